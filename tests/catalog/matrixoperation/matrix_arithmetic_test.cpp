// Matrix operations abs to extractchannel: each run against the direct
// library call, and the functions with rules of their own.

#include "catalog/CatalogueTestKit.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include "data/PointData.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <functional>
#include <vector>

using MatrixOperationTest = TCatalogueTest<CMatrixOperationFunctions>;

namespace {

// Mixed signs, a zero and a fraction, so abs, exp, compare and divide each meet a negative, a zero
// and a non-integer element.
const cv::Mat A = (cv::Mat_<float>(3, 3) << -1, 2, -3.5f, 4, 0, 6, 7, -8, 9);
// Its 0 at row 2, column 0 lies under A's 7, so the divide cases also cover division by zero.
const cv::Mat B = (cv::Mat_<float>(3, 3) << 2, 2, 2, 1, 4, -2, 0.5f, 8, 3);
// U and V are 8-bit and include the extremes 0 and 255, so absdiff (0 against 255 gives 255) and
// the bitwise operations work on whole bytes.
const cv::Mat U = (cv::Mat_<uchar>(3, 3) << 0, 1, 255, 7, 8, 9, 100, 0, 3);
const cv::Mat V = (cv::Mat_<uchar>(3, 3) << 255, 1, 0, 3, 12, 9, 1, 0, 250);
// Selects the four corners and the centre, so the masked add and bitwise cases leave the other
// five elements out.
const cv::Mat Mask = (cv::Mat_<uchar>(3, 3) << 1, 0, 1, 0, 1, 0, 1, 0, 1);
// Symmetric, as cv::eigen requires; its determinant and eigen results serve as reference values.
const cv::Mat Symmetric = (cv::Mat_<double>(3, 3) << 4, 1, 2, 1, 3, 0, 2, 0, 5);
// Upper triangular with zeros below the diagonal: completesymm copies one half onto the other, and
// eigenNonSymmetric gets a matrix that is not symmetric.
const cv::Mat Triangular = (cv::Mat_<double>(3, 3) << 2, 7, 1, 0, 3, 4, 0, 0, 5);
// 4x4, because the library refuses a DCT of odd size (see the 3x3 dct case among the failures
// below).
const cv::Mat Even = (cv::Mat_<float>(4, 4) << 1, 2, 3, 4, 0, 1, 0, 1, 5, 5, 5, 5, -1, 2, -3, 4);
// Four samples of three variables each, one per row, as COVAR_ROWS reads them.
const cv::Mat Samples = (cv::Mat_<float>(4, 3) << 1, 2, 3, 2, 2, 1, 0, 5, 3, 4, 1, 0);
// Three different channel values, so a channel swap or the pick of channel 2 (250) shows in the
// result.
const cv::Mat Bgr(2, 2, CV_8UC3, cv::Scalar(10, 120, 250));

// A run that succeeded with these results, compared as ExpectMatchesLibrary
// compares them; for the tests that look at the run's items too.
void ExpectResults(const SCatalogueRun& run, const std::vector<cv::Mat>& expected)
{
    // Stops here on failure and prints the run's error text, so a refused run is not reported as a
    // count mismatch.
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // The counts must agree before the loop indexes expected by the run's item index.
    ASSERT_EQ(run.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < run.Count(); ++i)
        EXPECT_TRUE(SameMatrix(ResultAsMatrix(run, i), expected[static_cast<size_t>(i)])) << "result " << i;
}

// Each entry names the function, fills the runner's parameters, and computes the expected matrices
// by calling the library directly with the same values; ArithmeticRunsMatchTheLibrary checks every
// entry in turn.
const SLibraryCase DirectCases[] = {
    {"abs", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A); },
     [] { return std::vector<cv::Mat>{cv::abs(A)}; }},
    {"absdiff", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", U).Matrix("src2", V); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::absdiff(U, V, d); }); }},
    {"add", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", U).Matrix("src2", V).Matrix("mask", Mask); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::add(U, V, d, Mask); }); }},
    {"addweighted",
     [](CCatalogueRunner& r, CTestItems&) {
         // Expected: each element is A*0.5 + B*2 - 1, for example the first is -1*0.5 + 2*2 - 1 =
         // 2.5.
         r.Matrix("src1", A).Double("alpha", 0.5).Matrix("src2", B).Double("beta", 2).Double("gamma", -1);
     },
     [] { return LibraryOutput([](cv::Mat& d) { cv::addWeighted(A, 0.5, B, 2, -1, d); }); }},
    {"bitwiseand", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", U).Matrix("src2", V).Matrix("mask", Mask); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::bitwise_and(U, V, d, Mask); }); }},
    {"bitwisenot", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", U).Matrix("mask", Mask); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::bitwise_not(U, d, Mask); }); }},
    {"bitwiseor", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", U).Matrix("src2", V); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::bitwise_or(U, V, d); }); }},
    {"bitwisexor", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", U).Matrix("src2", V).Matrix("mask", Mask); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::bitwise_xor(U, V, d, Mask); }); }},
    {"calccovarmatrix",
     [](CCatalogueRunner& r, CTestItems&) {
         // flags is set explicitly because its declared default 0 makes the library fail (see
         // LibraryFailuresReturnMinusOneWithTheTextAndNoResults).
         r.Matrix("samples", Samples).Int("flags", cv::COVAR_NORMAL | cv::COVAR_ROWS);
     },
     [] {
         cv::Mat covar, mean;
         // CV_64F as the result type, matching the CV_64F depth that
         // CalcCovarMatrixUsesACopyOfTheGivenMean requires of the run's covariance.
         cv::calcCovarMatrix(Samples, covar, mean, cv::COVAR_NORMAL | cv::COVAR_ROWS, CV_64F);
         // Same order as the result rows: dst_covar, then dst_covar_outmean.
         return std::vector<cv::Mat>{covar, mean};
     }},
    {"carttopolar",
     [](CCatalogueRunner& r, CTestItems&) { r.Matrix("x", A).Matrix("y", B).Int("be_angle_in_degree", 1); },
     [] {
         cv::Mat magnitude, angle;
         // true matches be_angle_in_degree 1; magnitude comes first and angle second, as the
         // result rows list them.
         cv::cartToPolar(A, B, magnitude, angle, true);
         return std::vector<cv::Mat>{magnitude, angle};
     }},
    {"compare",
     [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B).Int("compop", cv::CMP_GT); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::compare(A, B, d, cv::CMP_GT); }); }},
    {"completesymm", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("mtx", Triangular); },
     [] {
         // completeSymm works in place, so it gets a clone and the shared Triangular keeps its
         // zeros for the other cases.
         cv::Mat completed = Triangular.clone();
         // false copies the upper half into the lower half, the same as the declared default
         // be_lower_to_upper 0.
         cv::completeSymm(completed, false);
         return std::vector<cv::Mat>{completed};
     }},
    {"convertscaleabs",
     [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A).Double("alpha", 20).Double("beta", 1); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::convertScaleAbs(A, d, 20, 1); }); }},
    {"countnonzero", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", U); },
     [] { return std::vector<cv::Mat>{Values({double(cv::countNonZero(U))})}; }},
    {"dct", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Even); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::dct(Even, d, 0); }); }},
    {"dft", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Even).Int("flags", cv::DFT_COMPLEX_OUTPUT); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::dft(Even, d, cv::DFT_COMPLEX_OUTPUT, 0); }); }},
    {"cvtcolor", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Bgr).Int("code", cv::COLOR_BGR2HSV); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::cvtColor(Bgr, d, cv::COLOR_BGR2HSV); }); }},
    {"determinant", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Symmetric); },
     [] { return std::vector<cv::Mat>{Values({cv::determinant(Symmetric)})}; }},
    {"divide", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B).Double("scale", 3); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::divide(A, B, d, 3); }); }},
    {"eigen", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Symmetric); },
     [] {
         cv::Mat values, vectors;
         cv::eigen(Symmetric, values, vectors);
         // Eigenvalues first, then eigenvectors, as the run returns them.
         return std::vector<cv::Mat>{values, vectors};
     }},
    {"eigenNonSymmetric", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Triangular); },
     [] {
         cv::Mat values, vectors;
         cv::eigenNonSymmetric(Triangular, values, vectors);
         // Same order as the result rows dst_eigenNonSymmetricvalues and
         // dst_eigenNonSymmetricvectors.
         return std::vector<cv::Mat>{values, vectors};
     }},
    {"exp", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::exp(A, d); }); }},
    {"extractchannel", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Bgr).Int("coi", 2); },
     [] { return LibraryOutput([](cv::Mat& d) { cv::extractChannel(Bgr, d, 2); }); }},
};

}  // namespace

TEST_F(MatrixOperationTest, ArithmeticRunsMatchTheLibrary)
{
    // Function looks each entry up by its registered name, so a name missing from the group fails
    // here.
    for (const SLibraryCase& c : DirectCases)
        ExpectMatchesLibrary(Function(c.function), c);
}

// ---------------------------------------------------------------- own rules

TEST_F(MatrixOperationTest, CompareTurnsASecondOperandOfAnotherSizeIntoAScalar)
{
    // One element gets 9 in its second channel, so comparing with a scalar finds one pixel that
    // differs from the rest.
    cv::Mat colour(3, 3, CV_32FC3, cv::Scalar(1, 2, 3));
    colour.at<cv::Vec3f>(1, 2) = cv::Vec3f(1, 9, 3);
    // Compared element by element with values: 1 = 1 gives 255, 5 vs 2 gives 0, 3 = 3 gives 255, 0
    // vs 4 gives 0, which is the 4x1 expected result.
    const cv::Mat column = (cv::Mat_<float>(4, 1) << 1, 5, 3, 0);
    const cv::Mat values = (cv::Mat_<float>(4, 1) << 1, 2, 3, 4);
    // Against the 1x1 matrix holding 2, only the 2 at row 1, column 0 matches, so only the fourth
    // byte of the result is 255.
    const cv::Mat zeroed = (cv::Mat_<float>(3, 3) << 0, 1, 0, 2, 0, 3, 0, 0, 0);
    // Copies both matrices into the returned setup, so it stays usable after operands returns.
    const auto operands = [](const cv::Mat& src1, const cv::Mat& src2) {
        return [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", src1).Matrix("src2", src2); };
    };
    // compop is never set, so every run uses its declared default 0 (CMP_EQ), and the expected
    // calls use CMP_EQ too.
    const SLibraryCase cases[] = {
        // Four rows of column 0 become the scalar's four values.
        {"compare", operands(colour, values),
         [&] { return LibraryOutput([&](cv::Mat& d) { cv::compare(colour, cv::Scalar(1, 2, 3, 4), d, cv::CMP_EQ); }); },
         0.0, "4x1 against 3x3"},
        // Fewer than four rows: the scalar stays zero.
        {"compare", operands(zeroed, cv::Mat::ones(2, 2, CV_32F)),
         [&] { return LibraryOutput([&](cv::Mat& d) { cv::compare(zeroed, cv::Scalar(0), d, cv::CMP_EQ); }); }, 0.0,
         "2x2 against 3x3"},
        // 1x1 goes to the library unchanged, which takes it as one value.
        {"compare", operands(zeroed, (cv::Mat_<float>(1, 1) << 2)),
         [] { return std::vector<cv::Mat>{(cv::Mat_<uchar>(3, 3) << 0, 0, 0, 255, 0, 0, 0, 0, 0)}; }, 0.0,
         "1x1 against 3x3"},
        // Same size: element by element, even for a 4x1 pair.
        {"compare", operands(column, values),
         [] { return std::vector<cv::Mat>{(cv::Mat_<uchar>(4, 1) << 255, 0, 255, 0)}; }, 0.0, "4x1 against 4x1"},
    };
    // The expected lambdas capture colour and zeroed by reference; they run inside this loop,
    // while both still exist.
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(c.function), c);
}

// Results: an integer flag first, then the position of the first element outside the range, or no
// position when none is outside.
TEST_F(MatrixOperationTest, CheckRangeGivesAFlagAndThePositionOfTheFirstElementOutside)
{
    {
        SCOPED_TRACE("all inside");
        // A spans -8 to 9, so the range [-8, 10) holds every element.
        const SCatalogueRun run = Runner("checkrange").Matrix("src", A).Double("minval", -8).Double("maxval", 10).Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 2);
        EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_INT);
        EXPECT_EQ(run.ValueAt(0).GetInt(), 0);
        // When no element is outside, the second result is a null value, not a point.
        EXPECT_EQ(run.ValueAt(1).GetType(), VARIANT_TYPE_NULL);
    }
    const struct
    {
        const char* what;
        // When true, minval and maxval are left unset so that their declared empty defaults apply.
        bool defaults;
        double minval, maxval;
        // cv::Point holds the column then the row. With [-4, 5), row 0 (-1, 2, -3.5) passes, then
        // 4 and 0 pass, and 6 at column 2 of row 1 is the first outside, giving {2, 1}.
        cv::Point position;
    } outside[] = {
        {"6 at row 1, column 2 is the first above 5", false, -4, 5, {2, 1}},
        {"the empty defaults read as [0, 0): the first element is outside", true, 0, 0, {0, 0}},
    };
    for (const auto& entry : outside) {
        SCOPED_TRACE(entry.what);
        CCatalogueRunner runner = Runner("checkrange");
        runner.Matrix("src", A);
        // Skipped for the defaults entry, so the run sees only the declared defaults of minval and
        // maxval.
        if (!entry.defaults)
            runner.Double("minval", entry.minval).Double("maxval", entry.maxval);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 2);
        EXPECT_EQ(run.ValueAt(0).GetInt(), 1);
        // The position comes back as a 2D integer point item; the ASSERT stops the test before a
        // null pointer is used.
        const auto* point = run.ItemAs<CNewDataPoint2i>(1);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->GetValue(), entry.position);
    }
    {
        SCOPED_TRACE("a matrix without elements has no position to report");
        // The refusal text names the empty parameter.
        EXPECT_TRUE(Refused(Runner("checkrange").Matrix("src", cv::Mat()).Run(), "\"src\" is empty"));
    }
}

TEST_F(MatrixOperationTest, DivideWithoutSrc1DividesTheScaleByEachElement)
{
    // With no usable src1 the result is scale / src2 element by element, for example 2 / 0.5 = 4
    // at row 2, column 0 in the second case.
    const SLibraryCase cases[] = {
        {"divide", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src2", B); },
         [] { return LibraryOutput([](cv::Mat& d) { cv::divide(1.0, B, d); }); }, 0.0, "no item, default scale"},
        {"divide",
         [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", cv::Mat()).Matrix("src2", B).Double("scale", 2); },
         [] { return LibraryOutput([](cv::Mat& d) { cv::divide(2.0, B, d); }); }, 0.0,
         "an item holding an empty matrix counts as none"},
        {"divide", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B).Double("scale", 2); },
         [] { return LibraryOutput([](cv::Mat& d) { cv::divide(A, B, d, 2.0); }); }, 0.0, "src1 given"},
    };
    // An empty item and a missing one are both compared with the scalar form, so they must be
    // treated alike.
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(c.function), c);
}

TEST_F(MatrixOperationTest, AddWeightedWithItsDefaultsAddsOneToTheSum)
{
    // alpha, beta and gamma all default to 1, so the result is A*1 + B*1 + 1; the first element is
    // -1 + 2 + 1 = 2.
    ExpectMatchesLibrary(Function("addweighted"),
                         {"addweighted",
                          [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B); },
                          [] { return std::vector<cv::Mat>{A + B + 1}; }});
}

TEST_F(MatrixOperationTest, AddWithoutMaskAddsEveryElement)
{
    // Without a mask every element is summed; for example 100 + 1 = 101 at row 2, column 0.
    ExpectMatchesLibrary(Function("add"),
                         {"add", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", U).Matrix("src2", V); },
                          [] { return LibraryOutput([](cv::Mat& d) { cv::add(U, V, d); }); }});
}

TEST_F(MatrixOperationTest, CompleteSymmReturnsACompletedCopyUnderTheItemsName)
{
    // Triangular with its upper half copied down: row 1 becomes 7, 3, 4 and row 2 becomes 1, 4, 5.
    const cv::Mat upperToLower = (cv::Mat_<double>(3, 3) << 2, 7, 1, 7, 3, 4, 1, 4, 5);
    // Copying the zero lower half upward leaves only the diagonal 2, 3, 5.
    const cv::Mat lowerToUpper = cv::Mat::diag(cv::Mat(Triangular.diag()));
    const struct
    {
        int lowerToUpper;
        cv::Mat expected;
    } cases[] = {{0, upperToLower}, {1, lowerToUpper}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.lowerToUpper);
        // A separate clone, so the item's buffer address can be checked against it after the run.
        const cv::Mat given = Triangular.clone();
        CTestItems items;
        // The item carries the name user_matrix; the cast gives access to its matrix for the
        // checks after the run.
        auto* item = dynamic_cast<INewDataMatrix*>(items.Matrix(given, QStringLiteral("user_matrix")));
        const SCatalogueRun run =
            Runner("completesymm").Item("mtx", item).Int("be_lower_to_upper", entry.lowerToUpper).Run();
        ExpectResults(run, {entry.expected});
        // The completed matrix is a new item...
        ASSERT_NE(run.ItemAt(0), item);
        // ...that still carries the user's item name.
        EXPECT_EQ(run.ItemAt(0)->GetName(), "user_matrix");
        // The user's item keeps its triangular values and the same buffer, so the function
        // completed a copy and not the item's own matrix.
        EXPECT_TRUE(SameMatrix(item->GetValue(), Triangular));
        EXPECT_EQ(item->GetValue().data, given.data);
    }
}

TEST_F(MatrixOperationTest, CalcCovarMatrixUsesACopyOfTheGivenMean)
{
    const int rows = cv::COVAR_NORMAL | cv::COVAR_ROWS;
    // 8-bit samples with the same values as Samples, so the CV_64F depth of the result can only
    // come from the requested result type.
    const cv::Mat samples8u = (cv::Mat_<uchar>(4, 3) << 1, 2, 3, 2, 2, 1, 0, 5, 3, 4, 1, 0);
    const cv::Mat givenMean = (cv::Mat_<double>(1, 3) << 1, 1, 1);
    // Kept apart from givenMean to detect any write into the user's mean.
    const cv::Mat original = givenMean.clone();
    // With COVAR_USE_AVG the mean is an input to the library; without it the library computes the
    // mean and writes it out.
    for (const int flags : {rows | cv::COVAR_USE_AVG, rows}) {
        SCOPED_TRACE(flags);
        const SCatalogueRun run = Runner("calccovarmatrix")
                                      .Matrix("samples", samples8u)
                                      .Matrix("mean", givenMean)
                                      .Int("flags", flags)
                                      .Run();
        // The library call gets its own copy of the mean, just as the function must give it one.
        cv::Mat covar, mean = original.clone();
        cv::calcCovarMatrix(samples8u, covar, mean, flags, CV_64F);
        ExpectResults(run, {covar, mean});
        // 64-bit even though the samples are 8-bit.
        EXPECT_EQ(run.MatrixAt(0).depth(), CV_64F);
        // The library writes the computed mean into its mean argument: the
        // user's item must not be that argument.
        EXPECT_TRUE(SameMatrix(givenMean, original));
        // With COVAR_USE_AVG the given mean comes back as the mean used.
        if (flags & cv::COVAR_USE_AVG) {
            // Under COVAR_USE_AVG the returned mean is the given one of ones, unchanged.
            EXPECT_TRUE(SameMatrix(run.MatrixAt(1), original));
        }
    }
}

TEST_F(MatrixOperationTest, LibraryFailuresReturnMinusOneWithTheTextAndNoResults)
{
    // Each entry gives the function, its inputs, a text the library's error must contain, and a
    // label.
    ExpectRefused({
        {"add", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", U).Matrix("src2", cv::Mat::zeros(2, 2, CV_8U)); },
         "arithm_op", "of unlike sizes"},
        {"calccovarmatrix", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("samples", Samples); }, "calcCovarMatrix",
         "with the default flags 0"},
        {"dct", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A); }, "Odd-size DCT", "of an odd size"},
        {"extractchannel", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Bgr).Int("coi", 3); },
         "extractChannel", "outside the channels"},
        {"completesymm", [](CCatalogueRunner& r, CTestItems&) { r.Matrix("mtx", Samples); }, "completeSymm",
         "of a matrix that is not square"},
    });
}

TEST_F(MatrixOperationTest, CvtColorDefaultSwapsRedAndBlueAndGivesAMatrixDataItemForAnImage)
{
    // code is left at its declared default 4, COLOR_BGR2RGB, which swaps channels 0 and 2: (10,
    // 120, 250) becomes (250, 120, 10).
    const SCatalogueRun run = Runner("cvtcolor").Image("src", Bgr).Run();
    ExpectResults(run, {cv::Mat(2, 2, CV_8UC3, cv::Scalar(250, 120, 10))});
    ASSERT_NE(run.ItemAt(0), nullptr);
    // A source given as an image yields a result item of sub kind 1.
    EXPECT_EQ(run.ItemAt(0)->GetSubKind(), 1);
}

TEST_F(MatrixOperationTest, DftInverseWithScaleUndoesTheForwardTransform)
{
    // Default flags 0 on real input give the library's packed real spectrum of the same 4x4 size.
    const SCatalogueRun forward = Runner("dft").Matrix("src", Even).Run();
    ASSERT_EQ(forward.result, 0) << forward.error.toStdString();
    // DFT_REAL_OUTPUT reads that packed spectrum back into a real matrix, and DFT_SCALE divides by
    // the 16 elements to undo the forward gain.
    const SCatalogueRun back = Runner("dft")
                                   .Matrix("src", forward.MatrixAt(0))
                                   .Int("flags", cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT)
                                   .Run();
    ASSERT_EQ(back.result, 0) << back.error.toStdString();
    // The largest absolute difference from Even must stay within float rounding.
    EXPECT_LT(cv::norm(back.MatrixAt(0), Even, cv::NORM_INF), 1e-5);
}
