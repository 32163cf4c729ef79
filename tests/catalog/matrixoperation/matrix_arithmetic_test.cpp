// Matrix operations 0 to 23: each run against the direct library call, the
// functions with rules of their own, the declarations and the group's order.

#include "catalog/matrixoperation/MatrixOperationFixture.h"

#include "calls/CatalogueRegistrar.h"
#include "data/PointData.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <functional>
#include <map>
#include <vector>

namespace {

// The registered names of indexes 0 to 23, in the group's order.
const char* const FirstTwentyFour[] = {
    "abs",          "absdiff",         "add",          "addweighted", "bitwiseand",  "bitwisenot",
    "bitwiseor",    "bitwisexor",      "calccovarmatrix", "carttopolar", "checkrange", "compare",
    "completesymm", "convertscaleabs", "countnonzero", "dct",         "dft",         "cvtcolor",
    "determinant",  "divide",          "eigen",        "eigenNonSymmetric", "exp",   "extractchannel"};

const cv::Mat A = (cv::Mat_<float>(3, 3) << -1, 2, -3.5f, 4, 0, 6, 7, -8, 9);
const cv::Mat B = (cv::Mat_<float>(3, 3) << 2, 2, 2, 1, 4, -2, 0.5f, 8, 3);
const cv::Mat U = (cv::Mat_<uchar>(3, 3) << 0, 1, 255, 7, 8, 9, 100, 0, 3);
const cv::Mat V = (cv::Mat_<uchar>(3, 3) << 255, 1, 0, 3, 12, 9, 1, 0, 250);
const cv::Mat Mask = (cv::Mat_<uchar>(3, 3) << 1, 0, 1, 0, 1, 0, 1, 0, 1);
const cv::Mat Symmetric = (cv::Mat_<double>(3, 3) << 4, 1, 2, 1, 3, 0, 2, 0, 5);
const cv::Mat Triangular = (cv::Mat_<double>(3, 3) << 2, 7, 1, 0, 3, 4, 0, 0, 5);
const cv::Mat Even = (cv::Mat_<float>(4, 4) << 1, 2, 3, 4, 0, 1, 0, 1, 5, 5, 5, 5, -1, 2, -3, 4);
const cv::Mat Samples = (cv::Mat_<float>(4, 3) << 1, 2, 3, 2, 2, 1, 0, 5, 3, 4, 1, 0);
const cv::Mat Bgr(2, 2, CV_8UC3, cv::Scalar(10, 120, 250));

cv::Mat Number(double value) { return cv::Mat(1, 1, CV_64F, cv::Scalar(value)); }

// The result values against the expected ones: matrices element by element,
// a number as a 1x1 CV_64F matrix.
void ExpectResults(const SCatalogueRun& run, const std::vector<cv::Mat>& expected)
{
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < run.Count(); ++i) {
        if (run.ItemAt(i))
            EXPECT_TRUE(MatrixIdentical(run.MatrixAt(i), expected[static_cast<size_t>(i)])) << "result " << i;
        else
            EXPECT_EQ(run.NumberAt(i), expected[static_cast<size_t>(i)].at<double>(0)) << "result " << i;
    }
}

struct SDirectCase
{
    const char* function;
    std::function<void(CCatalogueRunner&)> given;
    std::function<std::vector<cv::Mat>()> direct;
};

std::vector<cv::Mat> Call(const std::function<void(cv::Mat&)>& call)
{
    cv::Mat dst;
    call(dst);
    return {dst};
}

const SDirectCase DirectCases[] = {
    {"abs", [](CCatalogueRunner& r) { r.Matrix("src", A); }, [] { return std::vector<cv::Mat>{cv::abs(A)}; }},
    {"absdiff", [](CCatalogueRunner& r) { r.Matrix("src1", U).Matrix("src2", V); },
     [] { return Call([](cv::Mat& d) { cv::absdiff(U, V, d); }); }},
    {"add", [](CCatalogueRunner& r) { r.Matrix("src1", U).Matrix("src2", V).Matrix("mask", Mask); },
     [] { return Call([](cv::Mat& d) { cv::add(U, V, d, Mask); }); }},
    {"addweighted",
     [](CCatalogueRunner& r) {
         r.Matrix("src1", A).Double("alpha", 0.5).Matrix("src2", B).Double("beta", 2).Double("gamma", -1);
     },
     [] { return Call([](cv::Mat& d) { cv::addWeighted(A, 0.5, B, 2, -1, d); }); }},
    {"bitwiseand", [](CCatalogueRunner& r) { r.Matrix("src1", U).Matrix("src2", V).Matrix("mask", Mask); },
     [] { return Call([](cv::Mat& d) { cv::bitwise_and(U, V, d, Mask); }); }},
    {"bitwisenot", [](CCatalogueRunner& r) { r.Matrix("src1", U).Matrix("mask", Mask); },
     [] { return Call([](cv::Mat& d) { cv::bitwise_not(U, d, Mask); }); }},
    {"bitwiseor", [](CCatalogueRunner& r) { r.Matrix("src1", U).Matrix("src2", V); },
     [] { return Call([](cv::Mat& d) { cv::bitwise_or(U, V, d); }); }},
    {"bitwisexor", [](CCatalogueRunner& r) { r.Matrix("src1", U).Matrix("src2", V).Matrix("mask", Mask); },
     [] { return Call([](cv::Mat& d) { cv::bitwise_xor(U, V, d, Mask); }); }},
    {"calccovarmatrix",
     [](CCatalogueRunner& r) { r.Matrix("samples", Samples).Int("flags", cv::COVAR_NORMAL | cv::COVAR_ROWS); },
     [] {
         cv::Mat covar, mean;
         cv::calcCovarMatrix(Samples, covar, mean, cv::COVAR_NORMAL | cv::COVAR_ROWS, CV_64F);
         return std::vector<cv::Mat>{covar, mean};
     }},
    {"carttopolar", [](CCatalogueRunner& r) { r.Matrix("x", A).Matrix("y", B).Int("be_angle_in_degree", 1); },
     [] {
         cv::Mat magnitude, angle;
         cv::cartToPolar(A, B, magnitude, angle, true);
         return std::vector<cv::Mat>{magnitude, angle};
     }},
    {"compare", [](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", B).Int("compop", cv::CMP_GT); },
     [] { return Call([](cv::Mat& d) { cv::compare(A, B, d, cv::CMP_GT); }); }},
    {"completesymm", [](CCatalogueRunner& r) { r.Matrix("mtx", Triangular); },
     [] {
         cv::Mat completed = Triangular.clone();
         cv::completeSymm(completed, false);
         return std::vector<cv::Mat>{completed};
     }},
    {"convertscaleabs", [](CCatalogueRunner& r) { r.Matrix("src", A).Double("alpha", 20).Double("beta", 1); },
     [] { return Call([](cv::Mat& d) { cv::convertScaleAbs(A, d, 20, 1); }); }},
    {"countnonzero", [](CCatalogueRunner& r) { r.Matrix("src", U); },
     [] { return std::vector<cv::Mat>{Number(cv::countNonZero(U))}; }},
    {"dct", [](CCatalogueRunner& r) { r.Matrix("src", Even); },
     [] { return Call([](cv::Mat& d) { cv::dct(Even, d, 0); }); }},
    {"dft", [](CCatalogueRunner& r) { r.Matrix("src", Even).Int("flags", cv::DFT_COMPLEX_OUTPUT); },
     [] { return Call([](cv::Mat& d) { cv::dft(Even, d, cv::DFT_COMPLEX_OUTPUT, 0); }); }},
    {"cvtcolor", [](CCatalogueRunner& r) { r.Matrix("src", Bgr).Int("code", cv::COLOR_BGR2HSV); },
     [] { return Call([](cv::Mat& d) { cv::cvtColor(Bgr, d, cv::COLOR_BGR2HSV); }); }},
    {"determinant", [](CCatalogueRunner& r) { r.Matrix("src", Symmetric); },
     [] { return std::vector<cv::Mat>{Number(cv::determinant(Symmetric))}; }},
    {"divide", [](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", B).Double("scale", 3); },
     [] { return Call([](cv::Mat& d) { cv::divide(A, B, d, 3); }); }},
    {"eigen", [](CCatalogueRunner& r) { r.Matrix("src", Symmetric); },
     [] {
         cv::Mat values, vectors;
         cv::eigen(Symmetric, values, vectors);
         return std::vector<cv::Mat>{values, vectors};
     }},
    {"eigenNonSymmetric", [](CCatalogueRunner& r) { r.Matrix("src", Triangular); },
     [] {
         cv::Mat values, vectors;
         cv::eigenNonSymmetric(Triangular, values, vectors);
         return std::vector<cv::Mat>{values, vectors};
     }},
    {"exp", [](CCatalogueRunner& r) { r.Matrix("src", A); },
     [] { return Call([](cv::Mat& d) { cv::exp(A, d); }); }},
    {"extractchannel", [](CCatalogueRunner& r) { r.Matrix("src", Bgr).Int("coi", 2); },
     [] { return Call([](cv::Mat& d) { cv::extractChannel(Bgr, d, 2); }); }},
};

}  // namespace

TEST_F(MatrixOperationTest, ArithmeticRunsMatchTheLibrary)
{
    for (const SDirectCase& entry : DirectCases) {
        SCOPED_TRACE(entry.function);
        CCatalogueRunner runner(Function(entry.function));
        entry.given(runner);
        ExpectResults(runner.Run(), entry.direct());
    }
}

// ---------------------------------------------------------------- own rules

TEST_F(MatrixOperationTest, CompareTurnsASecondOperandOfAnotherSizeIntoAScalar)
{
    cv::Mat colour(3, 3, CV_32FC3, cv::Scalar(1, 2, 3));
    colour.at<cv::Vec3f>(1, 2) = cv::Vec3f(1, 9, 3);
    const cv::Mat column = (cv::Mat_<float>(4, 1) << 1, 5, 3, 0);
    const cv::Mat values = (cv::Mat_<float>(4, 1) << 1, 2, 3, 4);
    const cv::Mat zeroed = (cv::Mat_<float>(3, 3) << 0, 1, 0, 2, 0, 3, 0, 0, 0);
    const struct
    {
        const char* what;
        cv::Mat src1, src2, expected;
    } cases[] = {
        // Four rows of column 0 become the scalar's four values.
        {"4x1 against 3x3", colour, values, [&] {
             cv::Mat d;
             cv::compare(colour, cv::Scalar(1, 2, 3, 4), d, cv::CMP_EQ);
             return d;
         }()},
        // Fewer than four rows: the scalar stays zero.
        {"2x2 against 3x3", zeroed, cv::Mat::ones(2, 2, CV_32F), [&] {
             cv::Mat d;
             cv::compare(zeroed, cv::Scalar(0), d, cv::CMP_EQ);
             return d;
         }()},
        // 1x1 goes to the library unchanged, which takes it as one value.
        {"1x1 against 3x3", zeroed, (cv::Mat_<float>(1, 1) << 2), (cv::Mat_<uchar>(3, 3) << 0, 0, 0, 255, 0, 0, 0, 0, 0)},
        // Same size: element by element, even for a 4x1 pair.
        {"4x1 against 4x1", column, values, (cv::Mat_<uchar>(4, 1) << 255, 0, 255, 0)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const SCatalogueRun run =
            CCatalogueRunner(Function("compare")).Matrix("src1", entry.src1).Matrix("src2", entry.src2).Run();
        ExpectResults(run, {entry.expected});
    }
}

TEST_F(MatrixOperationTest, CheckRangeGivesAFlagAndThePositionOfTheFirstElementOutside)
{
    {
        SCOPED_TRACE("all inside");
        const SCatalogueRun run =
            CCatalogueRunner(Function("checkrange")).Matrix("src", A).Double("minval", -8).Double("maxval", 10).Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 2);
        EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_INT);
        EXPECT_EQ(run.ValueAt(0).GetInt(), 0);
        EXPECT_EQ(run.ValueAt(1).GetType(), VARIANT_TYPE_NULL);
    }
    const struct
    {
        const char* what;
        bool defaults;
        double minval, maxval;
        cv::Point position;
    } outside[] = {
        {"6 at row 1, column 2 is the first above 5", false, -4, 5, {2, 1}},
        {"the empty defaults read as [0, 0): the first element is outside", true, 0, 0, {0, 0}},
    };
    for (const auto& entry : outside) {
        SCOPED_TRACE(entry.what);
        CCatalogueRunner runner(Function("checkrange"));
        runner.Matrix("src", A);
        if (!entry.defaults)
            runner.Double("minval", entry.minval).Double("maxval", entry.maxval);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 2);
        EXPECT_EQ(run.ValueAt(0).GetInt(), 1);
        const auto* point = run.ItemAs<CNewDataPoint2i>(1);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->GetValue(), entry.position);
    }
    {
        SCOPED_TRACE("a matrix without elements has no position to report");
        const SCatalogueRun run = CCatalogueRunner(Function("checkrange")).Matrix("src", cv::Mat()).Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(run.Count(), 0);
        EXPECT_TRUE(run.error.contains("\"src\" is empty")) << run.error.toStdString();
    }
}

TEST_F(MatrixOperationTest, DivideWithoutSrc1DividesTheScaleByEachElement)
{
    cv::Mat reciprocal, twice, quotient;
    cv::divide(1.0, B, reciprocal);
    cv::divide(2.0, B, twice);
    cv::divide(A, B, quotient, 2.0);
    {
        SCOPED_TRACE("no item, default scale");
        ExpectResults(CCatalogueRunner(Function("divide")).Matrix("src2", B).Run(), {reciprocal});
    }
    {
        SCOPED_TRACE("an item holding an empty matrix counts as none");
        ExpectResults(
            CCatalogueRunner(Function("divide")).Matrix("src1", cv::Mat()).Matrix("src2", B).Double("scale", 2).Run(),
            {twice});
    }
    {
        SCOPED_TRACE("src1 given");
        ExpectResults(
            CCatalogueRunner(Function("divide")).Matrix("src1", A).Matrix("src2", B).Double("scale", 2).Run(),
            {quotient});
    }
}

TEST_F(MatrixOperationTest, AddWeightedWithItsDefaultsAddsOneToTheSum)
{
    const SCatalogueRun run = CCatalogueRunner(Function("addweighted")).Matrix("src1", A).Matrix("src2", B).Run();
    const cv::Mat expected = A + B + 1;
    ExpectResults(run, {expected});
}

TEST_F(MatrixOperationTest, AddWithoutMaskAddsEveryElement)
{
    cv::Mat sum;
    cv::add(U, V, sum);
    ExpectResults(CCatalogueRunner(Function("add")).Matrix("src1", U).Matrix("src2", V).Run(), {sum});
}

TEST_F(MatrixOperationTest, CompleteSymmReturnsACompletedCopyUnderTheItemsName)
{
    const cv::Mat upperToLower = (cv::Mat_<double>(3, 3) << 2, 7, 1, 7, 3, 4, 1, 4, 5);
    const cv::Mat lowerToUpper = cv::Mat::diag(cv::Mat(Triangular.diag()));
    const struct
    {
        int lowerToUpper;
        cv::Mat expected;
    } cases[] = {{0, upperToLower}, {1, lowerToUpper}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.lowerToUpper);
        const cv::Mat given = Triangular.clone();
        CNewDataMatrixData item;
        item.SetName(QStringLiteral("user_matrix"));
        item.SetValue(given);
        const SCatalogueRun run = CCatalogueRunner(Function("completesymm"))
                                      .Item("mtx", &item)
                                      .Int("be_lower_to_upper", entry.lowerToUpper)
                                      .Run();
        ExpectResults(run, {entry.expected});
        ASSERT_NE(run.ItemAt(0), &item);
        EXPECT_EQ(run.ItemAt(0)->GetName(), "user_matrix");
        EXPECT_TRUE(MatrixIdentical(item.GetValue(), Triangular));
        EXPECT_EQ(item.GetValue().data, given.data);
    }
}

TEST_F(MatrixOperationTest, CalcCovarMatrixUsesACopyOfTheGivenMean)
{
    const int rows = cv::COVAR_NORMAL | cv::COVAR_ROWS;
    const cv::Mat samples8u = (cv::Mat_<uchar>(4, 3) << 1, 2, 3, 2, 2, 1, 0, 5, 3, 4, 1, 0);
    const cv::Mat givenMean = (cv::Mat_<double>(1, 3) << 1, 1, 1);
    const cv::Mat original = givenMean.clone();
    for (const int flags : {rows | cv::COVAR_USE_AVG, rows}) {
        SCOPED_TRACE(flags);
        const SCatalogueRun run = CCatalogueRunner(Function("calccovarmatrix"))
                                      .Matrix("samples", samples8u)
                                      .Matrix("mean", givenMean)
                                      .Int("flags", flags)
                                      .Run();
        cv::Mat covar, mean = original.clone();
        cv::calcCovarMatrix(samples8u, covar, mean, flags, CV_64F);
        ExpectResults(run, {covar, mean});
        EXPECT_EQ(run.MatrixAt(0).depth(), CV_64F);
        // The library writes the computed mean into its mean argument: the
        // user's item must not be that argument.
        EXPECT_TRUE(MatrixIdentical(givenMean, original));
        // With COVAR_USE_AVG the given mean comes back as the mean used.
        if (flags & cv::COVAR_USE_AVG) {
            EXPECT_TRUE(MatrixIdentical(run.MatrixAt(1), original));
        }
    }
}

TEST_F(MatrixOperationTest, LibraryFailuresReturnMinusOneWithTheTextAndNoResults)
{
    const struct
    {
        const char* what;
        const char* function;
        std::function<void(CCatalogueRunner&)> given;
        const char* text;
    } cases[] = {
        {"add of unlike sizes", "add",
         [](CCatalogueRunner& r) { r.Matrix("src1", U).Matrix("src2", cv::Mat::zeros(2, 2, CV_8U)); }, "arithm_op"},
        {"calccovarmatrix with the default flags 0", "calccovarmatrix",
         [](CCatalogueRunner& r) { r.Matrix("samples", Samples); }, "calcCovarMatrix"},
        {"dct of an odd size", "dct", [](CCatalogueRunner& r) { r.Matrix("src", A); }, "Odd-size DCT"},
        {"extractchannel outside the channels", "extractchannel",
         [](CCatalogueRunner& r) { r.Matrix("src", Bgr).Int("coi", 3); }, "extractChannel"},
        {"completesymm of a matrix that is not square", "completesymm",
         [](CCatalogueRunner& r) { r.Matrix("mtx", Samples); }, "completeSymm"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        CCatalogueRunner runner(Function(entry.function));
        entry.given(runner);
        const SCatalogueRun run = runner.Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(run.Count(), 0);
        EXPECT_TRUE(run.error.contains(QLatin1String(entry.text))) << run.error.toStdString();
    }
}

TEST_F(MatrixOperationTest, CvtColorDefaultSwapsRedAndBlueAndGivesAMatrixDataItemForAnImage)
{
    const SCatalogueRun run = CCatalogueRunner(Function("cvtcolor")).Image("src", Bgr).Run();
    ExpectResults(run, {cv::Mat(2, 2, CV_8UC3, cv::Scalar(250, 120, 10))});
    ASSERT_NE(run.ItemAt(0), nullptr);
    EXPECT_EQ(run.ItemAt(0)->GetSubKind(), 1);
}

TEST_F(MatrixOperationTest, DftInverseWithScaleUndoesTheForwardTransform)
{
    const SCatalogueRun forward = CCatalogueRunner(Function("dft")).Matrix("src", Even).Run();
    ASSERT_EQ(forward.result, 0) << forward.error.toStdString();
    const SCatalogueRun back = CCatalogueRunner(Function("dft"))
                                   .Matrix("src", forward.MatrixAt(0))
                                   .Int("flags", cv::DFT_INVERSE | cv::DFT_SCALE | cv::DFT_REAL_OUTPUT)
                                   .Run();
    ASSERT_EQ(back.result, 0) << back.error.toStdString();
    EXPECT_LT(cv::norm(back.MatrixAt(0), Even, cv::NORM_INF), 1e-5);
}

// ------------------------------------------------------------- declarations

TEST_F(MatrixOperationTest, ArithmeticFunctionsStandFirstInTheGroupsOrder)
{
    const auto& functions = CMatrixOperationFunctions::GetInstance()->GetFunctions();
    ASSERT_GE(functions.size(), std::size(FirstTwentyFour));
    for (int i = 0; i < static_cast<int>(std::size(FirstTwentyFour)); ++i) {
        SCOPED_TRACE(i);
        const IFunctionCall* function = functions[static_cast<size_t>(i)];
        EXPECT_EQ(function->GetName(), FirstTwentyFour[i]);
        EXPECT_EQ(function->GetIndex(), i);
        EXPECT_EQ(function->m_nGroupCode, 2);
        EXPECT_TRUE(function->GetInputConfigs().empty());
    }
    // The three shared ones are the very objects of the group.
    for (const char* slot : {"carttopolar", "dct", "dft"})
        EXPECT_EQ(GetSharedFunction(slot), &Function(slot)) << slot;
}

TEST_F(MatrixOperationTest, ArithmeticDescriptionsKeepTheirTexts)
{
    for (const char* name : {"abs", "absdiff", "add", "bitwiseand", "bitwisenot", "bitwiseor", "bitwisexor",
                             "checkrange", "countnonzero"})
        EXPECT_TRUE(Function(name).GetDescription().isEmpty()) << name;
    const std::map<QString, QString> whole = {
        {"addweighted",
         "The function addWeighted calculates the weighted sum of two arrays as follows :\n"
         "\tdst = src1 * alpha + src2 * beta + gamma; "},
        {"eigen",
         "The function cv::eigen calculates just eigenvalues, or eigenvalues and eigenvectors of the symmetric "
         "matrix src :\t\n\tsrc*eigenvectors.row(i).t() = eigenvalues.at<srcType>(i)*eigenvectors.row(i).t()"},
        {"compare",
         "Performs the per-element comparison of two arrays or an array and scalar value.\nCustomized "
         "info::If src2 is not as same size as src1 and is not 1*1 matrix, src2 is changed as cv::Scalar innerly."},
        {"carttopolar",
         "The function cv::cartToPolar calculates either the magnitude, angle, or both for every 2D vector(x(I), "
         "y(I)) :"},
        {"extractchannel", "Extracts a single channel from src (coi is 0-based index)."},
    };
    for (const auto& [name, text] : whole)
        EXPECT_EQ(Function(name).GetDescription(), text) << name.toStdString();
    EXPECT_TRUE(Function("dct").GetDescription().endsWith(
        "\nTips:The function idct is not supported, as its function is implement by the flag DCT_INVERSE"));
    EXPECT_TRUE(Function("dft").GetDescription().endsWith(
        "\nThe reverse function idft is not supportted as its function is implemented by the flag DFT_INVERSE."));
    EXPECT_TRUE(Function("divide").GetDescription().startsWith(
        "The function cv::divide divides one array by another:dst(I) = saturate(src1(I)*scale / src2(I)) or a "
        "scalar by an array when there is no src1 : dst(I) = saturate(scale / src2(I))\n"));
}

TEST_F(MatrixOperationTest, ArithmeticDeclarationsKeepTheirRowsIdsAndOptionTexts)
{
    const std::string checks = "MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120}";
    // Declared rows, then the result list (results, then the in/out rows).
    const std::map<QString, std::vector<std::string>> expected = {
        {"addweighted",
         {"src1 0x1 0 21/1 22 [] {}", "alpha 0x1 5 0/0 2 [1] {}", "src2 0x1 0 21/1 22 [] {}",
          "beta 0x1 5 0/0 2 [1] {}", "gamma 0x1 5 0/0 2 [1] {}", "dst_addweighted 0x500 0 21/1 22 [] {}"}},
        {"divide",
         {"src1 0x1001 0 21/1 22 [] {}", "src2 0x1 0 21/1 22 [] {}", "scale 0x1 5 0/0 2 [1] {}",
          "dst_divide 0x500 0 21/1 22 [] {}"}},
        {"checkrange",
         {"src 0x1 0 21/1 22 [] {}", "minval 0x1 5 0/0 2 [] {}", "maxval 0x1 5 0/0 2 [] {}",
          "be_out_of_range 0x100 1 0/0 5 [] {}", "dst_first_pos 0x100 1 17/1 17 [] {}"}},
        {"compare",
         {"src1 0x1 0 21/1 22 [] {}", "src2 0x1 0 21/1 22 [] {}",
          "compop 0x1 1 0/0 4 [0] {COMBO_OPTION_NAME_VALUES=CMP_EQ:0|CMP_GT:1|CMP_GE:2|CMP_LT:3|CMP_LE:4|CMP_NE:5}",
          "dst_compare 0x500 0 21/1 22 [] {}"}},
        {"completesymm", {"mtx 0x603 0 21/1 22 [] {}", "be_lower_to_upper 0x1 1 0/0 5 [0] {}",
                          "mtx 0x603 0 21/1 22 [] {}"}},
        {"calccovarmatrix",
         {"samples 0x1 0 21/1 22 [] {}", "mean 0x1001 0 21/1 22 [] {}",
          "flags 0x1 1 0/0 6 [0] {MULTI_CHECKBOX_OPTION_NAME_VALUES=COVAR_NORMAL:1|COVAR_SCRAMBLED:0|COVAR_USE_AVG:2|"
          "COVAR_SCALE:4|COVAR_ROWS:8|COVAR_COLS:16," + checks,
          "dst_covar 0x500 0 21/1 22 [] {}", "dst_covar_outmean 0x500 0 21/1 22 [] {}"}},
        {"carttopolar",
         {"x 0x1 0 21/1 22 [] {}", "y 0x1 0 21/1 22 [] {}", "be_angle_in_degree 0x1 1 0/0 5 [0] {}",
          "dst_carttopolar_magnitude 0x500 0 21/1 22 [] {}", "dst_carttopolar_angle 0x500 0 21/1 22 [] {}"}},
        {"convertscaleabs",
         {"src 0x1 0 21/1 22 [] {}", "alpha 0x1 5 0/0 2 [1] {}", "beta 0x1 5 0/0 2 [0] {}",
          "dst_conv_scale_abs 0x500 0 21/1 22 [] {}"}},
        {"countnonzero", {"src 0x1 0 21/1 22 [] {}", "count 0x100 1 0/0 2 [] {}"}},
        {"dct",
         {"src 0x1 0 21/1 22 [] {}",
          "flags 0x1 1 0/0 6 [0] {MULTI_CHECKBOX_OPTION_NAME_VALUES=DCT_INVERSE:1|DCT_ROWS:4," + checks,
          "dst_dct 0x500 0 21/1 22 [] {}"}},
        {"dft",
         {"src 0x1 0 21/1 22 [] {}",
          "flags 0x1 1 0/0 6 [0] {MULTI_CHECKBOX_OPTION_NAME_VALUES=DFT_INVERSE:1|DFT_SCALE:2|DFT_ROWS:4|"
          "DFT_COMPLEX_OUTPUT:16|DFT_REAL_OUTPUT:32|DFT_COMPLEX_INPUT:64," + checks,
          "nonzerorows 0x1 1 0/0 2 [0] {}", "dst_dft 0x500 0 21/1 22 [] {}"}},
        {"cvtcolor",
         {"src 0x1 0 21/1 22 [] {}",
          "code 0x1 1 0/0 4 [4] {COMBO_OPTION_NAME_VALUES=COLOR_BGR2RGB:4|COLOR_RGB2BGR:4|COLOR_RGBA2BGRA:5|"
          "COLOR_BGRA2RGBA:5|COLOR_RGB2RGBA:0|COLOR_BGR2BGRA:0|COLOR_RGBA2RGB:1|COLOR_BGRA2BGR:1|COLOR_RGB2BGRA:2|"
          "COLOR_RGBA2BGR:3|COLOR_BGRA2RGB:3|COLOR_BGR2RGBA:2|COLOR_RGB2GRAY:7|COLOR_BGR2GRAY:6|COLOR_GRAY2RGB:8|"
          "COLOR_GRAY2BGR:8|COLOR_RGBA2GRAY:11|COLOR_BGRA2GRAY:10|COLOR_GRAY2RGBA:9|COLOR_GRAY2BGRA:9|"
          "COLOR_RGB2YCrCb:37|COLOR_BGR2YCrCb:36|COLOR_YCrCb2RGB:39|COLOR_YCrCb2BGR:38|COLOR_RGB2HSV:41|"
          "COLOR_BGR2HSV:40|COLOR_HSV2RGB:55|COLOR_HSV2BGR:54|COLOR_RGB2HLS:53|COLOR_BGR2HLS:52|COLOR_HLS2RGB:61|"
          "COLOR_HLS2BGR:60}",
          "dst_cvtcolor 0x500 0 21/1 22 [] {}"}},
        {"determinant", {"src 0x1 0 21/1 22 [] {}", "dst_determinant 0x100 5 0/0 2 [] {}"}},
        {"eigenNonSymmetric",
         {"src 0x1 0 21/1 22 [] {}", "dst_eigenNonSymmetricvalues 0x500 0 21/1 22 [] {}",
          "dst_eigenNonSymmetricvectors 0x500 0 21/1 22 [] {}"}},
        {"extractchannel",
         {"src 0x1 0 21/1 22 [] {}", "coi 0x1 1 0/0 2 [0] {}", "dst_extractchannel 0x500 0 21/1 22 [] {}"}},
    };
    for (const auto& [name, lines] : expected) {
        SCOPED_TRACE(name.toStdString());
        const IFunctionCall& function = Function(name);
        std::vector<std::string> actual;
        int id = 0;
        for (const ParameterConfigPtr& config : function.GetDeclaredConfigs()) {
            actual.push_back(DescribeDeclaration(*config));
            EXPECT_EQ(config->m_nId, id++) << config->m_strName.toStdString();
        }
        for (const ParameterConfigPtr& config : function.GetResultConfigs()) {
            actual.push_back(DescribeDeclaration(*config));
            if (!(config->m_nFlags & PARAMETER_FLAG_IN_OUT)) {
                EXPECT_EQ(config->m_nId, id++) << config->m_strName.toStdString();
            }
        }
        EXPECT_EQ(actual, lines);
    }
}
