// Matrix operations from perspectivetransform to transpose: the results match
// the library's own calls, and the functions with rules of their own keep them.

#include "catalog/CatalogueTestKit.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include "data/ScalarData.h"

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <vector>

using MatrixOperationTest = TCatalogueTest<CMatrixOperationFunctions>;

namespace {

// The same random state before the run and before the direct call, so random
// fills can be compared too (the run is synchronous, on this thread).
constexpr uint64 Seed = 0x12345678;

// Three two-channel points, used where a function works per point: perspectivetransform, sum,
// transform, and the sort refusal, which rejects two channels.
const cv::Mat Points2 = (cv::Mat_<cv::Vec2f>(1, 3) << cv::Vec2f(1, 2), cv::Vec2f(-3, 4), cv::Vec2f(0.5f, 0));
// The bottom row is not (0, 0, 1), so the perspective divide changes the result and a plain matrix
// product would not match.
const cv::Mat Homography = (cv::Mat_<double>(3, 3) << 1, 0.2, 3, 0.1, 2, -1, 0.01, 0.02, 1);
// X has negative entries, so the sqrt case feeds it through cv::abs first.
const cv::Mat X = (cv::Mat_<float>(2, 2) << 1, -2, 0, 3.5f);
const cv::Mat Y = (cv::Mat_<float>(2, 2) << 2, 1, -1, -0.5f);
// Distinct values that order differently along rows and along columns. Example: reduce with dim 1
// and REDUCE_MAX gives the column (3, 9, 5).
const cv::Mat Grid = (cv::Mat_<float>(3, 3) << 3, 1, 2, 9, 7, 8, -1, 0, 5);
// Determinant 4*3 - 1*2 = 10, so LU solves it. With Rhs (1, 2) the solution is (0.1, 0.6).
const cv::Mat Square = (cv::Mat_<double>(2, 2) << 4, 1, 2, 3);
const cv::Mat Rhs = (cv::Mat_<double>(2, 1) << 1, 2);
// Coefficients highest degree first for solveCubic: x^3 - 6x^2 + 11x - 6 = (x-1)(x-2)(x-3), so the
// roots are 1, 2 and 3.
const cv::Mat Cubic = (cv::Mat_<double>(1, 4) << 1, -6, 11, -6);
// solvePoly takes coefficients lowest degree first: -4 + x^2, with roots 2 and -2.
const cv::Mat Quadratic = (cv::Mat_<double>(1, 3) << -4, 0, 1);
// An 8-bit mask selecting only the diagonal, so subtract writes just two of the four elements.
const cv::Mat Diagonal = (cv::Mat_<uchar>(2, 2) << 1, 0, 0, 1);
// A 2x3 matrix on two-channel points adds the last column as an offset. For example, (1, 2)
// becomes (1+4+3, 4+10+6) = (8, 20).
const cv::Mat Affine = (cv::Mat_<float>(2, 3) << 1, 2, 3, 4, 5, 6);

// Clones the start matrix so the shared constant is never filled in place, resets the global RNG
// to Seed and runs the fill on the clone. The single result is returned in the vector shape the
// library cases use for their expected outputs.
std::vector<cv::Mat> Seeded(const cv::Mat& start, const std::function<void(cv::Mat&)>& fill)
{
    cv::Mat m = start.clone();
    // This is the same seed the setup lambdas set just before the run, so randu, randn and
    // randShuffle draw the same sequence in both calls.
    cv::theRNG().state = Seed;
    fill(m);
    return {m};
}

// A scalar item's fields as the kit compares them.
cv::Mat ScalarValues(const cv::Scalar& scalar)
{
    // All four fields are passed even for single-channel input, where the unused ones are zero.
    // For example, trace(Grid) is 3 + 7 + 5 = 15 followed by three zeros, and sum(Points2) is (1 -
    // 3 + 0.5, 2 + 4 + 0) = (-1.5, 6, 0, 0).
    return Values({scalar[0], scalar[1], scalar[2], scalar[3]});
}

// Each case names a catalogue function, gives a setup that feeds its parameters to the runner, and
// gives a lambda that builds the expected outputs by calling the library directly on the same
// constants. Parameters the setup leaves unset are taken at their declared defaults.
const SLibraryCase LibraryCases[] = {
    {"perspectivetransform", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Points2).Matrix("m", Homography); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::perspectiveTransform(Points2, d, Homography); }); }},
    {"phase", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("x", X).Matrix("y", Y).Int("be_angle_in_degree", 1); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::phase(X, Y, d, true); }); }},
    {"polartocart", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("magnitude", X).Matrix("angle", Y); },
     [] { cv::Mat x, y; cv::polarToCart(X, Y, x, y, false); return std::vector{x, y}; }},
    {"pow", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", X).Double("power", 3); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::pow(X, 3, d); }); }},
    {"randu",
     [](CCatalogueRunner& r, CTestItems&) {
         // The runner gets its own zero matrix, equal to the one Seeded clones, so both sides
         // start from identical contents.
         r.Matrix("src", cv::Mat(3, 4, CV_32FC1, cv::Scalar(0)))
             .Matrix("low", cv::Mat(1, 1, CV_64F, cv::Scalar(-2)))
             .Matrix("high", cv::Mat(1, 1, CV_64F, cv::Scalar(5)));
         // The seed is set last, after all inputs are attached, so it is the state the run starts
         // from.
         cv::theRNG().state = Seed;
     },
     [] {
         return Seeded(cv::Mat(3, 4, CV_32FC1, cv::Scalar(0)), [](cv::Mat& m) {
             // Bounds of -2 and 5 are passed as 1x1 matrices, as the runner receives them.
             cv::randu(m, cv::Mat(1, 1, CV_64F, cv::Scalar(-2)), cv::Mat(1, 1, CV_64F, cv::Scalar(5)));
         });
     }},
    {"randn",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Matrix("src", cv::Mat(2, 5, CV_64FC1, cv::Scalar(0)))
             .Matrix("mean", cv::Mat(1, 1, CV_64F, cv::Scalar(10)))
             .Matrix("stddev", cv::Mat(1, 1, CV_64F, cv::Scalar(2)));
         cv::theRNG().state = Seed;
     },
     [] {
         return Seeded(cv::Mat(2, 5, CV_64FC1, cv::Scalar(0)), [](cv::Mat& m) {
             // Mean 10 and standard deviation 2, again as 1x1 matrices.
             cv::randn(m, cv::Mat(1, 1, CV_64F, cv::Scalar(10)), cv::Mat(1, 1, CV_64F, cv::Scalar(2)));
         });
     }},
    {"randShuffle",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Matrix("src", Grid).Double("iterfactor", 2);
         // With iterfactor 2, randShuffle makes about 2 * 9 = 18 random swaps on Grid. The result
         // depends on the seed set here.
         cv::theRNG().state = Seed;
     },
     [] { return Seeded(Grid, [](cv::Mat& m) { cv::randShuffle(m, 2); }); }},
    {"reduce", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Grid).Int("dim", 1).Int("reducetype", 2); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::reduce(Grid, d, 1, cv::REDUCE_MAX, -1); }); }},
    {"repeat", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", X).Int("ny", 1).Int("nx", 3); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::repeat(X, 1, 3, d); }); }},
    {"scaleadd", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", X).Double("alpha", 2).Matrix("src2", Y); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::scaleAdd(X, 2, Y, d); }); }},
    {"setidentity", [](CCatalogueRunner& r, CTestItems& items) { r.Matrix("mtx", Grid).Item("s", items.Scalar(7)); },
     [] { return Seeded(Grid, [](cv::Mat& m) { cv::setIdentity(m, cv::Scalar(7)); }); }},
    {"solve", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", Square).Matrix("src2", Rhs); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::solve(Square, Rhs, d, cv::DECOMP_LU); }); }},
    {"solvecubic", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("coeffs", Cubic); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::solveCubic(Cubic, d); }); }},
    {"solvepoly", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("coeffs", Quadratic).Int("maxiters", 50); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::solvePoly(Quadratic, d, 50); }); }},
    {"sortidx",
     [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Grid).Int("row_column", 1).Int("asc_desc", 16); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::sortIdx(Grid, d, 17); }); }},
    {"sqrt", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", cv::Mat(cv::abs(X))); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::sqrt(cv::abs(X), d); }); }},
    {"subtract",
     [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", X).Matrix("src2", Y).Matrix("mask", Diagonal); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::subtract(X, Y, d, Diagonal, -1); }); }},
    {"sum", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Points2); },
     [] { return std::vector{ScalarValues(cv::sum(Points2))}; }},
    {"trace", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Grid); },
     [] { return std::vector{ScalarValues(cv::trace(Grid))}; }},
    {"transform", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Points2).Matrix("mtx", Affine); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::transform(Points2, d, Affine); }); }},
    {"transpose", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Grid.colRange(0, 2)); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::transpose(Grid.colRange(0, 2), d); }); }},
};

}  // namespace

TEST_F(MatrixOperationTest, SolverGroupFunctionsMatchTheLibrary)
{
    // Each case is checked on its own, in table order.
    for (const SLibraryCase& c : LibraryCases)
        ExpectMatchesLibrary(Function(c.function), c);
}

TEST_F(MatrixOperationTest, SortJoinsDirectionAndOrderIntoTheLibraryFlags)
{
    // Rows and columns sort differently on this matrix, ascending and
    // descending too, so a wrong flag value shows.
    const struct
    {
        // direction is 0 for every row and 1 for every column; order is 0 for ascending and 16 for
        // descending. flags is their sum, as the library combines them, for example 1 + 16 = 17
        // for each column in descending order.
        int direction, order, flags;
    } cases[] = {{0, 0, 0}, {1, 16, 17}, {1, 0, 1}, {0, 16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        for (const char* name : {"sort", "sortidx"}) {
            CCatalogueRunner runner = Runner(name);
            runner.Matrix("src", Grid);
            // The all-zero case leaves both parameters unset, so it checks that the declared
            // defaults mean each row in ascending order.
            if (c.flags != 0)  // 0: the declared defaults
                runner.Int("row_column", c.direction).Int("asc_desc", c.order);
            const SCatalogueRun run = runner.Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            cv::Mat expected;
            // One runner path serves both functions. Only the library call that builds the
            // expected matrix differs.
            if (QString(name) == "sort")
                cv::sort(Grid, expected, c.flags);
            else
                cv::sortIdx(Grid, expected, c.flags);
            EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected)) << name;
        }
    }
}

TEST_F(MatrixOperationTest, SolveWarnsWhenTheSystemHasNoUniqueSolution)
{
    // The second row is twice the first (determinant 0), and Rhs (1, 2) is consistent with it, so
    // x + 2y = 1 has infinitely many solutions.
    const cv::Mat singular = (cv::Mat_<double>(2, 2) << 1, 2, 2, 4);

    // LU and Cholesky (and normal equations over LU) give up: a warning, and
    // the library's zeros.
    for (int method : {0, 3, 16}) {
        SCOPED_TRACE(method);
        const SCatalogueRun run =
            Runner("solve").Matrix("src1", singular).Matrix("src2", Rhs).Int("reducetype", method).Run();
        // Result 1 is a warning rather than a failure, so the run still yields its output.
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.error.contains("no unique solution")) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        // The output is the 2x1 zero matrix that the library leaves when it gives up.
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), cv::Mat::zeros(2, 1, CV_64F)));
    }

    // SVD gives the least-squares solution: a plain success.
    const SCatalogueRun svd = Runner("solve").Matrix("src1", singular).Matrix("src2", Rhs).Int("reducetype", 1).Run();
    ASSERT_EQ(svd.result, 0);
    cv::Mat expected;
    cv::solve(singular, Rhs, expected, cv::DECOMP_SVD);
    EXPECT_TRUE(SameMatrix(svd.MatrixAt(0), expected));
}

TEST_F(MatrixOperationTest, SolvePolyWarnsThatAConstantHasNoRoots)
{
    // A 1x1 coefficient list is a polynomial of degree zero.
    const SCatalogueRun run = Runner("solvepoly").Matrix("coeffs", cv::Mat(1, 1, CV_64F, 3.0)).Run();
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.error, "The polynomial is a constant: it has no roots.");
    // Even with the warning, one output item is produced.
    EXPECT_EQ(run.Count(), 1);
}

TEST_F(MatrixOperationTest, SplitGivesAtMostThreeChannels)
{
    // Every pixel holds 1, 2, 3 and 4 in its four channels, so each output channel can be checked
    // by its constant.
    const cv::Mat four(2, 3, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    const SCatalogueRun run = Runner("split").Matrix("src", four).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // Only the first three channels come out, and the fourth (value 4) is dropped.
    ASSERT_EQ(run.Count(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(run.MatrixAt(c).type(), CV_8UC1);
        // Output c must equal c + 1 everywhere; the mismatch mask has no nonzero element.
        EXPECT_EQ(cv::countNonZero(run.MatrixAt(c) != c + 1), 0) << "channel " << c;
    }

    // A single-channel input gives exactly one output, equal to the input.
    const SCatalogueRun single = Runner("split").Matrix("src", Grid).Run();
    ASSERT_EQ(single.result, 0);
    ASSERT_EQ(single.Count(), 1);
    EXPECT_TRUE(SameMatrix(single.MatrixAt(0), Grid));
}

TEST_F(MatrixOperationTest, InOutFunctionsReturnTheCopyUnderTheItemsNameAndLeaveTheItem)
{
    // A separate clone, so the item's buffer can be compared by pointer afterwards.
    const cv::Mat start = Grid.clone();
    CTestItems items;
    auto* item = dynamic_cast<INewDataMatrix*>(items.Matrix(start, QStringLiteral("my_matrix")));
    INewData* s = items.Scalar(5);
    // Values far outside Grid's range, so random fills cannot reproduce Grid. For setidentity, the
    // scalar 5 gives a diagonal of 5, 5, 5 where Grid has 3, 7, 5.
    const cv::Mat low(1, 1, CV_64F, cv::Scalar(100)), high(1, 1, CV_64F, cv::Scalar(200));

    const struct
    {
        const char* function;
        const char* inOut;
        std::function<void(CCatalogueRunner&)> rest;
    } cases[] = {
        {"randu", "src", [&](CCatalogueRunner& r) { r.Matrix("low", low).Matrix("high", high); }},
        {"randn", "src", [&](CCatalogueRunner& r) { r.Matrix("mean", low).Matrix("stddev", high); }},
        {"randShuffle", "src", [](CCatalogueRunner& r) { r.Double("iterfactor", 5); }},
        {"setidentity", "mtx", [&](CCatalogueRunner& r) { r.Item("s", s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner = Runner(c.function);
        // The same item is the in/out parameter in every case, so any in-place change would also
        // corrupt the later cases.
        runner.Item(c.inOut, item);
        c.rest(runner);
        // The seed is reset before each run, making the random cases repeatable.
        cv::theRNG().state = Seed;
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        // The output is a new item, not the input item.
        ASSERT_NE(run.ItemAt(0), item);
        EXPECT_EQ(run.ItemAt(0)->GetName(), "my_matrix");
        EXPECT_FALSE(SameMatrix(run.MatrixAt(0), Grid));
        EXPECT_TRUE(SameMatrix(item->GetValue(), Grid));
        // The item still points at its original buffer: it was neither written nor reallocated.
        EXPECT_EQ(item->GetValue().data, start.data);
    }
}

TEST_F(MatrixOperationTest, SolverGroupFailuresGiveATextAndNoResults)
{
    CTestItems items;
    // A scalar item of another element type than items.Scalar gives; setidentity must refuse it
    // and name "s".
    INewData* wrongScalar = items.Own(std::make_unique<CNewDataScalar4i>());
    const cv::Mat empty;
    // Each entry gives a function, a setup and the text its error must carry.
    ExpectRefused({
        // The library's own refusals.
        {"subtract", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", X).Matrix("src2", Grid); },
         "Sizes of input arguments do not match"},
        {"transform",
         [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Points2).Matrix("mtx", cv::Mat(2, 4, CV_32F, 0.0)); },
         "scn"},
        {"repeat", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", X).Int("ny", 0); }, "ny > 0"},
        {"sort", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Points2); }, "channels() == 1"},
        {"solvecubic", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("coeffs", X); }, "coeffs.size()"},
        // A value outside the declared options.
        {"reduce", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Grid).Int("reducetype", 4); },
         "reduce: the parameter \"reducetype\" must be one of REDUCE_SUM (0), REDUCE_AVG (1), REDUCE_MAX (2), "
         "REDUCE_MIN (3); it is 4."},
        // The library would take dim 2 as 1: refused here.
        {"reduce", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Grid).Int("dim", 2); },
         "reduce: the parameter \"dim\" must lie between 0 and 1; it is 2."},
        // Empty matrices: a text naming them, no silent empty result.
        {"transpose", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", empty); }, "The matrix \"src\" is empty"},
        {"split", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", empty); }, "The matrix \"src\" is empty"},
        {"randShuffle", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", empty); },
         "The matrix \"src\" is empty"},
        {"setidentity", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("mtx", empty); },
         "The matrix \"mtx\" is empty"},
        {"sortidx", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", empty); }, "The matrix \"src\" is empty"},
        // A scalar of another element type is not taken.
        {"setidentity", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("mtx", X).Item("s", wrongScalar); }, "\"s\""},
    });
}

TEST_F(MatrixOperationTest, PolarToCartTakesAnEmptyMagnitudeAsOnes)
{
    // An empty magnitude is taken as all ones here, not refused as the empty-matrix entries above
    // are. The outputs are then cos and sin of Y, in radians by default.
    ExpectMatchesLibrary(Function("polartocart"),
                         {"polartocart",
                          [](CCatalogueRunner& r, CTestItems&) { r.Matrix("magnitude", cv::Mat()).Matrix("angle", Y); },
                          [] {
                              cv::Mat x, y;
                              cv::polarToCart(cv::Mat(), Y, x, y);
                              return std::vector{x, y};
                          }});
}
