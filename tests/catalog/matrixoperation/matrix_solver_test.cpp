// Matrix operations from perspectivetransform to transpose: the results match
// the library's own calls, the functions with rules of their own keep them,
// and the declarations are the ones saved files and users rely on.

#include "catalog/matrixoperation/MatrixOperationFixture.h"

#include "calls/CatalogueRegistrar.h"
#include "data/ScalarData.h"

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The functions in the group's order.
const QStringList SolverFunctionNames = {
    "perspectivetransform", "phase", "polartocart", "pow", "randu", "randn", "randShuffle", "reduce",
    "repeat", "scaleadd", "setidentity", "solve", "solvecubic", "solvepoly", "sort", "sortidx",
    "split", "sqrt", "subtract", "sum", "trace", "transform", "transpose"};

// A result as a matrix: matrix items as they are, scalar items as 4x1 doubles.
cv::Mat ResultMatrix(const SCatalogueRun& run, int i)
{
    if (const auto* scalar = run.ItemAs<CNewDataScalar4d>(i))
        return cv::Mat(scalar->GetValue());
    return run.MatrixAt(i);
}

std::unique_ptr<CNewDataScalar4d> ScalarItem(const cv::Scalar& value)
{
    auto item = std::make_unique<CNewDataScalar4d>();
    item->GetValue() = value;
    item->SetName("s");
    return item;
}

// The same random state before the run and before the direct call, so random
// fills can be compared too (the run is synchronous, on this thread).
constexpr uint64 Seed = 0x12345678;

struct SLibraryCase
{
    const char* name;
    std::function<void(CCatalogueRunner&)> arguments;
    std::function<std::vector<cv::Mat>()> direct;
};

const cv::Mat Points2 = (cv::Mat_<cv::Vec2f>(1, 3) << cv::Vec2f(1, 2), cv::Vec2f(-3, 4), cv::Vec2f(0.5f, 0));
const cv::Mat Homography = (cv::Mat_<double>(3, 3) << 1, 0.2, 3, 0.1, 2, -1, 0.01, 0.02, 1);
const cv::Mat X = (cv::Mat_<float>(2, 2) << 1, -2, 0, 3.5f);
const cv::Mat Y = (cv::Mat_<float>(2, 2) << 2, 1, -1, -0.5f);
const cv::Mat Values = (cv::Mat_<float>(3, 3) << 3, 1, 2, 9, 7, 8, -1, 0, 5);
const cv::Mat Square = (cv::Mat_<double>(2, 2) << 4, 1, 2, 3);
const cv::Mat Rhs = (cv::Mat_<double>(2, 1) << 1, 2);
const cv::Mat Cubic = (cv::Mat_<double>(1, 4) << 1, -6, 11, -6);
const cv::Mat Quadratic = (cv::Mat_<double>(1, 3) << -4, 0, 1);
const cv::Mat Diagonal = (cv::Mat_<uchar>(2, 2) << 1, 0, 0, 1);
const cv::Mat Affine = (cv::Mat_<float>(2, 3) << 1, 2, 3, 4, 5, 6);

std::vector<cv::Mat> Seeded(const cv::Mat& start, const std::function<void(cv::Mat&)>& fill)
{
    cv::Mat m = start.clone();
    cv::theRNG().state = Seed;
    fill(m);
    return {m};
}

const std::vector<SLibraryCase>& LibraryCases()
{
    static const std::vector<SLibraryCase> cases = {
        {"perspectivetransform", [](CCatalogueRunner& r) { r.Matrix("src", Points2).Matrix("m", Homography); },
         [] { cv::Mat d; cv::perspectiveTransform(Points2, d, Homography); return std::vector{d}; }},
        {"phase", [](CCatalogueRunner& r) { r.Matrix("x", X).Matrix("y", Y).Int("be_angle_in_degree", 1); },
         [] { cv::Mat d; cv::phase(X, Y, d, true); return std::vector{d}; }},
        {"polartocart", [](CCatalogueRunner& r) { r.Matrix("magnitude", X).Matrix("angle", Y); },
         [] { cv::Mat x, y; cv::polarToCart(X, Y, x, y, false); return std::vector{x, y}; }},
        {"pow", [](CCatalogueRunner& r) { r.Matrix("src", X).Double("power", 3); },
         [] { cv::Mat d; cv::pow(X, 3, d); return std::vector{d}; }},
        {"randu",
         [](CCatalogueRunner& r) {
             r.Matrix("src", cv::Mat(3, 4, CV_32FC1, cv::Scalar(0)))
                 .Matrix("low", cv::Mat(1, 1, CV_64F, cv::Scalar(-2)))
                 .Matrix("high", cv::Mat(1, 1, CV_64F, cv::Scalar(5)));
         },
         [] {
             return Seeded(cv::Mat(3, 4, CV_32FC1, cv::Scalar(0)), [](cv::Mat& m) {
                 cv::randu(m, cv::Mat(1, 1, CV_64F, cv::Scalar(-2)), cv::Mat(1, 1, CV_64F, cv::Scalar(5)));
             });
         }},
        {"randn",
         [](CCatalogueRunner& r) {
             r.Matrix("src", cv::Mat(2, 5, CV_64FC1, cv::Scalar(0)))
                 .Matrix("mean", cv::Mat(1, 1, CV_64F, cv::Scalar(10)))
                 .Matrix("stddev", cv::Mat(1, 1, CV_64F, cv::Scalar(2)));
         },
         [] {
             return Seeded(cv::Mat(2, 5, CV_64FC1, cv::Scalar(0)), [](cv::Mat& m) {
                 cv::randn(m, cv::Mat(1, 1, CV_64F, cv::Scalar(10)), cv::Mat(1, 1, CV_64F, cv::Scalar(2)));
             });
         }},
        {"randShuffle", [](CCatalogueRunner& r) { r.Matrix("src", Values).Double("iterfactor", 2); },
         [] { return Seeded(Values, [](cv::Mat& m) { cv::randShuffle(m, 2); }); }},
        {"reduce", [](CCatalogueRunner& r) { r.Matrix("src", Values).Int("dim", 1).Int("reducetype", 2); },
         [] { cv::Mat d; cv::reduce(Values, d, 1, cv::REDUCE_MAX, -1); return std::vector{d}; }},
        {"repeat", [](CCatalogueRunner& r) { r.Matrix("src", X).Int("ny", 1).Int("nx", 3); },
         [] { cv::Mat d; cv::repeat(X, 1, 3, d); return std::vector{d}; }},
        {"scaleadd", [](CCatalogueRunner& r) { r.Matrix("src1", X).Double("alpha", 2).Matrix("src2", Y); },
         [] { cv::Mat d; cv::scaleAdd(X, 2, Y, d); return std::vector{d}; }},
        {"setidentity",
         [](CCatalogueRunner& r) {
             static const auto s = ScalarItem(cv::Scalar(7));
             r.Matrix("mtx", Values).Item("s", s.get());
         },
         [] { return Seeded(Values, [](cv::Mat& m) { cv::setIdentity(m, cv::Scalar(7)); }); }},
        {"solve", [](CCatalogueRunner& r) { r.Matrix("src1", Square).Matrix("src2", Rhs); },
         [] { cv::Mat d; cv::solve(Square, Rhs, d, cv::DECOMP_LU); return std::vector{d}; }},
        {"solvecubic",
         [](CCatalogueRunner& r) { r.Matrix("coeffs", Cubic); },
         [] {
             cv::Mat d;
             cv::solveCubic(Cubic, d);
             return std::vector{d};
         }},
        {"solvepoly",
         [](CCatalogueRunner& r) { r.Matrix("coeffs", Quadratic).Int("maxiters", 50); },
         [] {
             cv::Mat d;
             cv::solvePoly(Quadratic, d, 50);
             return std::vector{d};
         }},
        {"sortidx",
         [](CCatalogueRunner& r) { r.Matrix("src", Values).Int("row_column", 1).Int("asc_desc", 16); },
         [] { cv::Mat d; cv::sortIdx(Values, d, 17); return std::vector{d}; }},
        {"sqrt", [](CCatalogueRunner& r) { r.Matrix("src", cv::Mat(cv::abs(X))); },
         [] { cv::Mat d; cv::sqrt(cv::abs(X), d); return std::vector{d}; }},
        {"subtract",
         [](CCatalogueRunner& r) {
             r.Matrix("src1", X).Matrix("src2", Y).Matrix("mask", Diagonal);
         },
         [] {
             cv::Mat d;
             cv::subtract(X, Y, d, Diagonal, -1);
             return std::vector{d};
         }},
        {"sum", [](CCatalogueRunner& r) { r.Matrix("src", Points2); },
         [] { return std::vector{cv::Mat(cv::sum(Points2))}; }},
        {"trace", [](CCatalogueRunner& r) { r.Matrix("src", Values); },
         [] { return std::vector{cv::Mat(cv::trace(Values))}; }},
        {"transform",
         [](CCatalogueRunner& r) { r.Matrix("src", Points2).Matrix("mtx", Affine); },
         [] {
             cv::Mat d;
             cv::transform(Points2, d, Affine);
             return std::vector{d};
         }},
        {"transpose", [](CCatalogueRunner& r) { r.Matrix("src", Values.colRange(0, 2)); },
         [] { cv::Mat d; cv::transpose(Values.colRange(0, 2), d); return std::vector{d}; }},
    };
    return cases;
}

}  // namespace

TEST_F(MatrixOperationTest, SolverGroupFunctionsMatchTheLibrary)
{
    for (const SLibraryCase& c : LibraryCases()) {
        SCOPED_TRACE(c.name);
        CCatalogueRunner runner(Function(c.name));
        c.arguments(runner);
        cv::theRNG().state = Seed;
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        const std::vector<cv::Mat> expected = c.direct();
        ASSERT_EQ(run.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < run.Count(); ++i)
            EXPECT_TRUE(MatrixIdentical(ResultMatrix(run, i), expected[static_cast<size_t>(i)])) << "result " << i;
    }
}

TEST_F(MatrixOperationTest, SortJoinsDirectionAndOrderIntoTheLibraryFlags)
{
    // Rows and columns sort differently on this matrix, ascending and
    // descending too, so a wrong flag value shows.
    const struct
    {
        int direction, order, flags;
    } cases[] = {{0, 0, 0}, {1, 16, 17}, {1, 0, 1}, {0, 16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        for (const char* name : {"sort", "sortidx"}) {
            CCatalogueRunner runner(Function(name));
            runner.Matrix("src", Values);
            if (c.flags != 0)  // 0: the declared defaults
                runner.Int("row_column", c.direction).Int("asc_desc", c.order);
            const SCatalogueRun run = runner.Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            cv::Mat expected;
            if (QString(name) == "sort")
                cv::sort(Values, expected, c.flags);
            else
                cv::sortIdx(Values, expected, c.flags);
            EXPECT_TRUE(MatrixIdentical(run.MatrixAt(0), expected)) << name;
        }
    }
}

TEST_F(MatrixOperationTest, SolveWarnsWhenTheSystemHasNoUniqueSolution)
{
    const cv::Mat singular = (cv::Mat_<double>(2, 2) << 1, 2, 2, 4);

    // LU and Cholesky (and normal equations over LU) give up: a warning, and
    // the library's zeros.
    for (int method : {0, 3, 16}) {
        SCOPED_TRACE(method);
        const SCatalogueRun run = CCatalogueRunner(Function("solve"))
                                      .Matrix("src1", singular)
                                      .Matrix("src2", Rhs)
                                      .Int("reducetype", method)
                                      .Run();
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.error.contains("no unique solution")) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        EXPECT_TRUE(MatrixIdentical(run.MatrixAt(0), cv::Mat::zeros(2, 1, CV_64F)));
    }

    // SVD gives the least-squares solution: a plain success.
    const SCatalogueRun svd =
        CCatalogueRunner(Function("solve")).Matrix("src1", singular).Matrix("src2", Rhs).Int("reducetype", 1).Run();
    ASSERT_EQ(svd.result, 0);
    cv::Mat expected;
    cv::solve(singular, Rhs, expected, cv::DECOMP_SVD);
    EXPECT_TRUE(MatrixIdentical(svd.MatrixAt(0), expected));
}

TEST_F(MatrixOperationTest, SolvePolyWarnsThatAConstantHasNoRoots)
{
    const SCatalogueRun run =
        CCatalogueRunner(Function("solvepoly")).Matrix("coeffs", cv::Mat(1, 1, CV_64F, 3.0)).Run();
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.error, "The polynomial is a constant: it has no roots.");
    EXPECT_EQ(run.Count(), 1);
}

TEST_F(MatrixOperationTest, SplitGivesAtMostThreeChannels)
{
    const cv::Mat four(2, 3, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    const SCatalogueRun run = CCatalogueRunner(Function("split")).Matrix("src", four).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(run.MatrixAt(c).type(), CV_8UC1);
        EXPECT_EQ(cv::countNonZero(run.MatrixAt(c) != c + 1), 0) << "channel " << c;
    }

    const SCatalogueRun single = CCatalogueRunner(Function("split")).Matrix("src", Values).Run();
    ASSERT_EQ(single.result, 0);
    ASSERT_EQ(single.Count(), 1);
    EXPECT_TRUE(MatrixIdentical(single.MatrixAt(0), Values));
}

TEST_F(MatrixOperationTest, InOutFunctionsReturnTheCopyUnderTheItemsNameAndLeaveTheItem)
{
    const cv::Mat start = Values.clone();
    auto item = std::make_unique<CNewDataMatrixData>();
    item->SetValue(start);
    item->SetName("my_matrix");
    const auto s = ScalarItem(cv::Scalar(5));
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
        {"setidentity", "mtx", [&](CCatalogueRunner& r) { r.Item("s", s.get()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner(Function(c.function));
        runner.Item(c.inOut, item.get());
        c.rest(runner);
        cv::theRNG().state = Seed;
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        ASSERT_NE(run.ItemAt(0), item.get());
        EXPECT_EQ(run.ItemAt(0)->GetName(), "my_matrix");
        EXPECT_FALSE(MatrixIdentical(run.MatrixAt(0), Values));
        EXPECT_TRUE(MatrixIdentical(item->GetValue(), Values));
        EXPECT_EQ(item->GetValue().data, start.data);
    }
}

TEST_F(MatrixOperationTest, SolverGroupFailuresGiveATextAndNoResults)
{
    const auto wrongScalar = std::make_unique<CNewDataScalar4i>();
    const cv::Mat empty;
    const struct
    {
        const char* function;
        std::function<void(CCatalogueRunner&)> arguments;
        const char* text;
    } cases[] = {
        // The library's own refusals.
        {"subtract", [](CCatalogueRunner& r) { r.Matrix("src1", X).Matrix("src2", Values); },
         "Sizes of input arguments do not match"},
        {"transform", [](CCatalogueRunner& r) { r.Matrix("src", Points2).Matrix("mtx", cv::Mat(2, 4, CV_32F, 0.0)); },
         "scn"},
        {"repeat", [](CCatalogueRunner& r) { r.Matrix("src", X).Int("ny", 0); }, "ny > 0"},
        {"reduce", [](CCatalogueRunner& r) { r.Matrix("src", Values).Int("reducetype", 4); }, "REDUCE_SUM"},
        // The library would take dim 2 as 1: refused here.
        {"reduce", [](CCatalogueRunner& r) { r.Matrix("src", Values).Int("dim", 2); }, "dim must be 0"},
        {"sort", [](CCatalogueRunner& r) { r.Matrix("src", Points2); }, "channels() == 1"},
        {"solvecubic", [](CCatalogueRunner& r) { r.Matrix("coeffs", X); }, "coeffs.size()"},
        // Empty matrices: a text naming them, no silent empty result.
        {"transpose", [&](CCatalogueRunner& r) { r.Matrix("src", empty); }, "The matrix \"src\" is empty"},
        {"split", [&](CCatalogueRunner& r) { r.Matrix("src", empty); }, "The matrix \"src\" is empty"},
        {"randShuffle", [&](CCatalogueRunner& r) { r.Matrix("src", empty); }, "The matrix \"src\" is empty"},
        {"setidentity", [&](CCatalogueRunner& r) { r.Matrix("mtx", empty); }, "The matrix \"mtx\" is empty"},
        {"sortidx", [&](CCatalogueRunner& r) { r.Matrix("src", empty); }, "The matrix \"src\" is empty"},
        // A scalar of another element type is not taken.
        {"setidentity", [&](CCatalogueRunner& r) { r.Matrix("mtx", X).Item("s", wrongScalar.get()); }, "\"s\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner(Function(c.function));
        c.arguments(runner);
        const SCatalogueRun run = runner.Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_TRUE(run.error.contains(c.text)) << run.error.toStdString();
        EXPECT_EQ(run.Count(), 0);
    }
}

TEST_F(MatrixOperationTest, PolarToCartTakesAnEmptyMagnitudeAsOnes)
{
    const SCatalogueRun run =
        CCatalogueRunner(Function("polartocart")).Matrix("magnitude", cv::Mat()).Matrix("angle", Y).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    cv::Mat x, y;
    cv::polarToCart(cv::Mat(), Y, x, y);
    ASSERT_EQ(run.Count(), 2);
    EXPECT_TRUE(MatrixIdentical(run.MatrixAt(0), x));
    EXPECT_TRUE(MatrixIdentical(run.MatrixAt(1), y));
}

// ------------------------------------------------------------ declarations

namespace {

// The fixture's line for each declaration with its id: parameters first, then
// the result list (in/out ones again at its end).
QStringList Signature(const IFunctionCall& function)
{
    QStringList lines;
    for (const auto* list : {&function.GetDeclaredConfigs(), &function.GetResultConfigs()})
        for (const ParameterConfigPtr& c : *list)
            lines << QString::fromStdString(DescribeDeclaration(*c)) + QStringLiteral(" #%1").arg(c->m_nId);
    return lines;
}

const QString DecompositionOptions = "COMBO_OPTION_NAME_VALUES=DECOMP_LU:0|DECOMP_SVD:1|DECOMP_EIG:2|"
                                     "DECOMP_CHOLESKY:3|DECOMP_QR:4|DECOMP_NORMAL:16";
const QString ReduceOptions = "COMBO_OPTION_NAME_VALUES=REDUCE_SUM:0|REDUCE_AVG:1|REDUCE_MAX:2|REDUCE_MIN:3";
const QString DirectionOptions = "COMBO_OPTION_NAME_VALUES=SORT_EVERY_ROW:0|SORT_EVERY_COLUMN:1";
const QString OrderOptions = "COMBO_OPTION_NAME_VALUES=CV_SORT_ASCENDING:0|CV_SORT_DESCENDING:16";

}  // namespace

TEST_F(MatrixOperationTest, SolverGroupDeclarationsAreTheSavedLayout)
{
    const std::map<QString, QStringList> expected = {
        {"perspectivetransform",
         {"src 0x1 0 21/1 22 [] {} #0", "m 0x1 0 21/1 22 [] {} #1", "dst_persp_trans 0x500 0 21/1 22 [] {} #2"}},
        {"phase",
         {"x 0x1 0 21/1 22 [] {} #0", "y 0x1 0 21/1 22 [] {} #1", "be_angle_in_degree 0x1 1 0/0 5 [0] {} #2",
          "dst_phase_angle 0x500 0 21/1 22 [] {} #3"}},
        {"polartocart",
         {"magnitude 0x1 0 21/1 22 [] {} #0", "angle 0x1 0 21/1 22 [] {} #1",
          "be_angle_in_degree 0x1 1 0/0 5 [0] {} #2", "dst_plartocart_x 0x500 0 21/1 22 [] {} #3",
          "dst_plartocart_y 0x500 0 21/1 22 [] {} #4"}},
        {"pow", {"src 0x1 0 21/1 22 [] {} #0", "power 0x1 5 0/0 2 [0] {} #1", "dst_pow 0x500 0 21/1 22 [] {} #2"}},
        {"randu",
         {"src 0x603 0 21/1 22 [] {} #0", "low 0x1 0 21/1 22 [] {} #1", "high 0x1 0 21/1 22 [] {} #2",
          "src 0x603 0 21/1 22 [] {} #0"}},
        {"randn",
         {"src 0x603 0 21/1 22 [] {} #0", "mean 0x1 0 21/1 22 [] {} #1", "stddev 0x1 0 21/1 22 [] {} #2",
          "src 0x603 0 21/1 22 [] {} #0"}},
        {"randShuffle",
         {"src 0x603 0 21/1 22 [] {} #0", "iterfactor 0x1 5 0/0 2 [1] {} #1", "src 0x603 0 21/1 22 [] {} #0"}},
        {"reduce",
         {"src 0x1 0 21/1 22 [] {} #0", "dim 0x1 1 0/0 2 [0] {} #1",
          "reducetype 0x1 1 0/0 4 [0] {" + ReduceOptions + "} #2", "dst_reduce 0x500 0 21/1 22 [] {} #3"}},
        {"repeat",
         {"src 0x1 0 21/1 22 [] {} #0", "ny 0x1 1 0/0 2 [2] {} #1", "nx 0x1 1 0/0 2 [2] {} #2",
          "dst_repeat 0x500 0 21/1 22 [] {} #3"}},
        {"scaleadd",
         {"src1 0x1 0 21/1 22 [] {} #0", "alpha 0x1 5 0/0 2 [1] {} #1", "src2 0x1 0 21/1 22 [] {} #2",
          "dst_scaleadd 0x500 0 21/1 22 [] {} #3"}},
        {"setidentity", {"mtx 0x603 0 21/1 22 [] {} #0", "s 0x1 5 18/3 18 [] {} #1", "mtx 0x603 0 21/1 22 [] {} #0"}},
        {"solve",
         {"src1 0x1 0 21/1 22 [] {} #0", "src2 0x1 0 21/1 22 [] {} #1",
          "reducetype 0x1 1 0/0 4 [0] {" + DecompositionOptions + "} #2", "dst_solve 0x500 0 21/1 22 [] {} #3"}},
        {"solvecubic", {"coeffs 0x1 0 21/1 22 [] {} #0", "dst_solvecubic_roots 0x500 0 21/1 22 [] {} #1"}},
        {"solvepoly",
         {"coeffs 0x1 0 21/1 22 [] {} #0", "maxiters 0x1 1 0/0 2 [300] {} #1",
          "dst_solvepoly_roots 0x500 0 21/1 22 [] {} #2"}},
        {"sort",
         {"src 0x1 0 21/1 22 [] {} #0", "row_column 0x1 1 0/0 4 [0] {" + DirectionOptions + "} #1",
          "asc_desc 0x1 1 0/0 4 [0] {" + OrderOptions + "} #2", "dst_sort 0x500 0 21/1 22 [] {} #3"}},
        {"sortidx",
         {"src 0x1 0 21/1 22 [] {} #0", "row_column 0x1 1 0/0 4 [0] {" + DirectionOptions + "} #1",
          "asc_desc 0x1 1 0/0 4 [0] {" + OrderOptions + "} #2", "dst_sortidx 0x500 0 21/1 22 [] {} #3"}},
        {"split",
         {"src 0x1 0 21/1 22 [] {} #0", "dst_split_channel_0 0x500 0 21/1 22 [] {} #1",
          "dst_split_channel_1 0x500 0 21/1 22 [] {} #2", "dst_split_channel_2 0x500 0 21/1 22 [] {} #3"}},
        {"sqrt", {"src 0x1 0 21/1 22 [] {} #0", "dst_sqrt 0x500 0 21/1 22 [] {} #1"}},
        {"subtract",
         {"src1 0x1 0 21/1 22 [] {} #0", "src2 0x1 0 21/1 22 [] {} #1", "mask 0x1001 0 21/1 22 [] {} #2",
          "dst_subtract 0x500 0 21/1 22 [] {} #3"}},
        {"sum", {"src 0x1 0 21/1 22 [] {} #0", "dst_sum 0x500 5 18/3 18 [] {} #1"}},
        {"trace", {"src 0x1 0 21/1 22 [] {} #0", "dst_trace 0x500 5 18/3 18 [] {} #1"}},
        {"transform",
         {"src 0x1 0 21/1 22 [] {} #0", "mtx 0x1 0 21/1 22 [] {} #1", "dst_transform 0x500 0 21/1 22 [] {} #2"}},
        {"transpose", {"src 0x1 0 21/1 22 [] {} #0", "dst_transpose 0x500 0 21/1 22 [] {} #1"}},
    };
    ASSERT_EQ(expected.size(), static_cast<size_t>(SolverFunctionNames.size()));
    for (const auto& [name, lines] : expected) {
        SCOPED_TRACE(name.toStdString());
        const IFunctionCall& function = Function(name);
        EXPECT_EQ(Signature(function).join('\n').toStdString(), lines.join('\n').toStdString());
        EXPECT_TRUE(function.GetInputConfigs().empty());
    }
}

TEST_F(MatrixOperationTest, SolverGroupDescriptions)
{
    // Given whole.
    const std::map<QString, QString> whole = {
        {"pow", ""},
        {"setidentity", ""},
        {"repeat", "The function cv::repeat duplicates the input array one or more times along each of the two axes."},
        {"solvecubic", "The function solveCubic finds the real roots of a cubic equation."},
        {"solvepoly", "The function cv::solvePoly finds real and complex roots of a polynomial equation."},
        {"sum",
         "The function cv::sum calculates and returns the sum of array elements, independently for each channel."},
        {"trace", "The function cv::trace returns the sum of the diagonal elements of the matrix mtx ."},
        {"transpose", "The function cv::transpose transposes the matrix src:\n\tdst(i, j) = src(j, i)"},
    };
    for (const auto& [name, text] : whole)
        EXPECT_EQ(Function(name).GetDescription().toStdString(), text.toStdString()) << name.toStdString();

    // Given by their first sentence.
    const std::map<QString, QString> opening = {
        {"perspectivetransform",
         "The function cv::perspectiveTransform transforms every element of src by treating it as a 2D or 3D vector, "
         "in the following way :\n\t(x, y, z) -> (x'/w, y' / w, z'/w)."},
        {"phase",
         "The function cv::phase calculates the rotation angle of each 2D vector that is formed from the "
         "corresponding elements of x and y :\n\t\tangle = atan2( y , x )."},
        {"polartocart",
         "The function cv::polarToCart calculates the Cartesian coordinates of each 2D vector represented by the "
         "corresponding elements of magnitude and angle:\n\t\t x = magnitude * cos(angle), y = magnitude * "
         "sin(angle)."},
        {"randu", "Generates a single uniformly-distributed random number or an array of random numbers."},
        {"randn",
         "The function cv::randn fills the matrix dst with normally distributed random numbers with the specified "
         "mean vector and the standard deviation matrix."},
        {"randShuffle",
         "The function cv::randShuffle shuffles the specified 1D array by randomly choosing pairs of elements and "
         "swapping them."},
        {"reduce",
         "The function #reduce reduces the matrix to a vector by treating the matrix rows/columns as a set of 1D "
         "vectors and performing the specified operation on the vectors until a single row/column is obtained."},
        {"scaleadd",
         "The function scaleAdd is one of the classical primitive linear algebra operations, known as DAXPY or SAXPY "
         "in[BLAS]."},
        {"solve",
         "The function cv::solve solves a linear system or least-squares problem (the latter is possible with SVD or "
         "QR methods, or by specifying the flag #DECOMP_NORMAL)."},
        {"sort", "The function cv::sort sorts each matrix row or each matrix column in ascending or descending order."},
        {"sortidx",
         "The function cv::sortIdx sorts each matrix row or each matrix column in the ascending or descending order."},
        {"split", "The function cv::split splits a multi-channel array into separate single-channel arrays."},
        {"sqrt", "The function cv::sqrt calculates a square root of each input array element."},
        {"subtract", "Calculates the per-element difference between two arrays or array and a scalar."},
        {"transform",
         "The function cv::transform performs the matrix transformation of every element of the array src and stores "
         "the results in dst."},
    };
    for (const auto& [name, text] : opening)
        EXPECT_TRUE(Function(name).GetDescription().startsWith(text)) << name.toStdString();
}

TEST_F(MatrixOperationTest, SolverGroupOrderAndSharedSlots)
{
    const std::vector<IFunctionCall*>& functions = CMatrixOperationFunctions::GetInstance()->GetFunctions();
    const int first = Function("perspectivetransform").GetIndex();
    for (int i = 0; i < SolverFunctionNames.size(); ++i) {
        ASSERT_LT(static_cast<size_t>(first + i), functions.size());
        const IFunctionCall& function = *functions[static_cast<size_t>(first + i)];
        EXPECT_EQ(function.GetName(), SolverFunctionNames[i]);
        EXPECT_EQ(function.GetIndex(), first + i);
    }
    // transpose closes the group.
    EXPECT_EQ(functions.back()->GetName(), "transpose");

    for (const char* slot : {"perspectivetransform", "polartocart", "transform"})
        EXPECT_EQ(GetSharedFunction(slot), &Function(slot)) << slot;
    for (const char* unshared : {"phase", "transpose", "solve"})
        EXPECT_EQ(GetSharedFunction(unshared), nullptr) << unshared;
}
