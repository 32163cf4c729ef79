// Matrix operations flip ... normalize: each run against the direct library
// call, and the runs with rules of their own.

#include "catalog/CatalogueTestKit.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include "data/PointData.h"
#include "data/ScalarData.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

using MatrixOperationTest = TCatalogueTest<CMatrixOperationFunctions>;

// A case shows as its label in gtest's messages.
static void PrintTo(const SLibraryCase& c, std::ostream* os)
{
    *os << c.label;
}

namespace {

// Results that are not matrices as the kit compares them: numbers, scalars
// and points as rows of doubles.
cv::Mat ScalarValues(const cv::Scalar& scalar)
{
    // All four components go into the row, so the unused channels of a one- or three-channel mean,
    // which the library leaves at 0, are compared too.
    return Values({scalar[0], scalar[1], scalar[2], scalar[3]});
}
// x comes before y, so the row reads column then row, the reverse of the index columns that
// minmaxindex gives.
cv::Mat PointValues(const cv::Point& point)
{
    return Values({double(point.x), double(point.y)});
}
// The index results, and lists of channels, are integer columns.
cv::Mat IntColumn(std::initializer_list<int> values)
{
    // One CV_32S row per value. The new matrix is continuous, so the values can be copied straight
    // through its first row pointer.
    cv::Mat column(static_cast<int>(values.size()), 1, CV_32S);
    std::copy(values.begin(), values.end(), column.ptr<int>());
    return column;
}

// Small fixtures.
const cv::Mat A = (cv::Mat_<float>(2, 3) << 1, -2, 3, 4, 5, -6);
const cv::Mat B = (cv::Mat_<float>(2, 3) << 2, 2, -1, 0.5f, 7, 1);
const cv::Mat Positive = (cv::Mat_<float>(2, 3) << 1, 2, 0.5f, 10, 3, 7);
// det = 4*3 - 1*2 = 10, so Square is invertible, and its inverse is [0.3 -0.1; -0.2 0.4].
const cv::Mat Square = (cv::Mat_<double>(2, 2) << 4, 1, 2, 3);
// The zeros at (0,1) and (1,2) hide -2 and -6 of A. The masked elements are then 1, 3, 4 and 5.
const cv::Mat Mask = (cv::Mat_<uchar>(2, 3) << 1, 0, 1, 1, 1, 0);
// Holds the byte extremes 0 and 255, so that multiply and lut reach the ends of the range.
const cv::Mat Bytes = (cv::Mat_<uchar>(2, 3) << 0, 7, 255, 128, 3, 64);

cv::Mat Bytes3()
{
    // 2 x 2 pixels of 3 channels are 12 continuous bytes, filled by index.
    cv::Mat bytes(2, 2, CV_8UC3);
    for (int i = 0; i < 12; ++i)
        bytes.data[i] = static_cast<uchar>(i * 19 + 5);
    return bytes;
}

cv::Mat Bytes2()
{
    cv::Mat bytes(2, 2, CV_8UC2);
    for (int i = 0; i < 8; ++i)
        bytes.data[i] = static_cast<uchar>(i * 31 + 1);
    return bytes;
}

cv::Mat Spectrum(const cv::Mat& src)
{
    cv::Mat spectrum;
    // DFT_COMPLEX_OUTPUT gives a two-channel float spectrum of the source's size. For A that is 2
    // x 3 CV_32FC2, the input form that mulSpectrums takes.
    cv::dft(src, spectrum, cv::DFT_COMPLEX_OUTPUT);
    return spectrum;
}

// The direct call of a function with one matrix result, written into d.
std::function<std::vector<cv::Mat>()> Into(std::function<void(cv::Mat&)> call)
{
    // call is captured by copy, so the returned producer can run after the caller's lambdas have
    // gone out of scope.
    return [call] { return LibraryOutput(call); };
}

// Every case names the catalogue function, fills the runner's inputs, and gives the direct call
// whose outputs must match. Its label becomes the test name. The [=] captures copy the local
// matrices, which share their data, so the lambdas still work after this function returns.
std::vector<SLibraryCase> DirectCases()
{
    const cv::Mat bytes3 = Bytes3();
    const cv::Mat bytes2 = Bytes2();
    const cv::Mat zeros = cv::Mat::zeros(2, 3, CV_32F);
    // inRange includes both bounds, so A against [0, 4] gives 255 for 1, 3 and 4 and gives 0 for
    // -2, 5 and -6.
    const cv::Mat fours(2, 3, CV_32F, cv::Scalar(4));
    const cv::Mat ones(2, 3, CV_32F, cv::Scalar(1));
    // 3 x 2, the shape of A transposed times square2, which the transposed gemm produces. With
    // beta 0 it only has to fit that shape.
    const cv::Mat src3 = (cv::Mat_<float>(3, 2) << 1, 2, 3, 4, 5, 6);
    const cv::Mat square2 = (cv::Mat_<float>(2, 2) << 1, 2, -1, 3);
    const cv::Mat v1 = (cv::Mat_<double>(1, 3) << 1, 2, 3);
    const cv::Mat v2 = (cv::Mat_<double>(1, 3) << 0, 4, 1);
    // With v1 - v2 = (1, -2, 2), icovar times the difference is (2, -1, 5), and the dot product is
    // 2 + 2 + 10 = 14. The distance is sqrt(14), about 3.742.
    const cv::Mat icovar = (cv::Mat_<double>(3, 3) << 2, 0, 0, 0, 1, 0.5, 0, 0.5, 3);
    const cv::Mat lut = [] {
        cv::Mat table(1, 256, CV_8U);
        for (int i = 0; i < 256; ++i)
            table.at<uchar>(i) = static_cast<uchar>(255 - i);
        return table;
    }();
    const cv::Mat plane = (cv::Mat_<uchar>(2, 2) << 9, 8, 7, 6);
    // The zero at (0,1) leaves pixels (0,0), (1,0) and (1,1) for the masked mean.
    const cv::Mat mask2 = (cv::Mat_<uchar>(2, 2) << 1, 0, 1, 1);
    // Two from-to pairs, 0 to 1 and 1 to 0, which swap the two channels.
    const cv::Mat pairs = (cv::Mat_<int>(4, 1) << 0, 1, 1, 0);
    return {
        {"flip", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A).Int("flipcode", -1); },
            Into([=](cv::Mat& d) { cv::flip(A, d, -1); }), 0.0, "flip_both"},
        {"flip", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A); },
            Into([=](cv::Mat& d) { cv::flip(A, d, 0); }), 0.0, "flip_default_upside_down"},
        {"gemm",
            [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", square2).Matrix("src3", src3); },
            Into([=](cv::Mat& d) { cv::gemm(A, square2, 1, src3, 0, d, cv::GEMM_1_T); }),
            0.0, "gemm_defaults_transpose_src1"},
        {"gemm",
            [=](CCatalogueRunner& r, CTestItems&) {
                // A as src3 with GEMM_3_T becomes 3 x 2, the shape of A transposed times square2.
                r.Matrix("src1", A).Matrix("src2", square2).Double("alpha", 2).Matrix("src3", A).Double("beta", 0.5);
                r.Int("flags", cv::GEMM_1_T | cv::GEMM_3_T);
            },
            Into([=](cv::Mat& d) { cv::gemm(A, square2, 2, A, 0.5, d, cv::GEMM_1_T | cv::GEMM_3_T); }),
            0.0, "gemm_weighted_third_transposed"},
        {"inrange",
            [=](CCatalogueRunner& r, CTestItems&) {
                r.Matrix("src", A).Matrix("lowerb", zeros).Matrix("upperb", fours);
            },
            Into([=](cv::Mat& d) { cv::inRange(A, zeros, fours, d); }), 0.0, "inrange"},
        {"insertchannel",
            [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", plane).Matrix("dst", bytes3).Int("coi", 1); },
            [=] {
                // The direct call works on a clone. insertChannel writes in place, and bytes3 is
                // shared with the mean and meanstddev cases.
                cv::Mat d = bytes3.clone();
                cv::insertChannel(plane, d, 1);
                return std::vector{d};
            }, 0.0, "insertchannel"},
        {"invert", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Square); },
            Into([=](cv::Mat& d) { cv::invert(Square, d, cv::DECOMP_LU); }), 0.0, "invert"},
        {"log", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Positive); },
            Into([=](cv::Mat& d) { cv::log(Positive, d); }), 0.0, "log"},
        {"lut", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", Bytes).Matrix("lut", lut); },
            Into([=](cv::Mat& d) { cv::LUT(Bytes, lut, d); }), 0.0, "lut"},
        {"magnitude", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("x", A).Matrix("y", B); },
            Into([=](cv::Mat& d) { cv::magnitude(A, B, d); }), 0.0, "magnitude"},
        {"mahalanobis",
            [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("v1", v1).Matrix("v2", v2).Matrix("icovar", icovar); },
            [=] { return std::vector{Values({cv::Mahalanobis(v1, v2, icovar)})}; }, 0.0, "mahalanobis"},
        {"max", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B); },
            Into([=](cv::Mat& d) { cv::max(A, B, d); }), 0.0, "max"},
        {"min", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B); },
            Into([=](cv::Mat& d) { cv::min(A, B, d); }), 0.0, "min"},
        {"mean", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", bytes3).Matrix("mask", mask2); },
            [=] { return std::vector{ScalarValues(cv::mean(bytes3, mask2))}; }, 0.0, "mean_masked"},
        {"meanstddev", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", bytes3); },
            [=] {
                cv::Scalar mean;
                cv::Mat stddev;
                // The mean comes back as a Scalar and the deviation as a matrix, so the two
                // outputs are compared in different forms.
                cv::meanStdDev(bytes3, mean, stddev);
                return std::vector{ScalarValues(mean), stddev};
            }, 0.0, "meanstddev"},
        {"merge2",
            [=](CCatalogueRunner& r, CTestItems&) {
                // Two channels plus one give a three-channel result, which the label calls adding
                // up.
                r.Matrix("src1", bytes2).Matrix("src2", plane);
            }, Into([=](cv::Mat& d) {
                const cv::Mat s[] = {bytes2, plane};
                cv::merge(s, 2, d);
            }), 0.0, "merge2_channels_add_up"},
        {"merge3",
            [=](CCatalogueRunner& r, CTestItems&) {
                // plane * 2 and plane + 1 become new matrices. 9 * 2 = 18 stays within a byte.
                r.Matrix("src1", plane).Matrix("src2", plane * 2).Matrix("src3", plane + 1);
            },
            Into([=](cv::Mat& d) {
                const cv::Mat s[] = {plane, plane * 2, plane + 1};
                cv::merge(s, 3, d);
            }), 0.0, "merge3"},
        {"minmaxindex", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A).Matrix("mask", Mask); },
            [=] {
                double lo = 0, hi = 0;
                // A 2-D matrix takes two ints per index, row then column.
                int loIdx[2], hiIdx[2];
                // Within Mask the minimum is 1 at (0,0) and the maximum is 5 at (1,1). Without the
                // mask they would be -6 and 5.
                cv::minMaxIdx(A, &lo, &hi, loIdx, hiIdx, Mask);
                return std::vector{
                    Values({lo}), Values({hi}), IntColumn({loIdx[0], loIdx[1]}), IntColumn({hiIdx[0], hiIdx[1]})};
            }, 0.0, "minmaxindex_masked"},
        {"minmaxloc", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A).Matrix("mask", Mask); },
            [=] {
                double lo = 0, hi = 0;
                cv::Point loAt, hiAt;
                // Here the same extremes come as points: (0,0) and (1,1), with x the column.
                cv::minMaxLoc(A, &lo, &hi, &loAt, &hiAt, Mask);
                return std::vector{Values({lo}), Values({hi}), PointValues(loAt), PointValues(hiAt)};
            }, 0.0, "minmaxloc_masked"},
        {"mixchannels",
            [=](CCatalogueRunner& r, CTestItems&) {
                r.Matrix("src", bytes2)
                    .Matrix("dst", cv::Mat(2, 2, CV_8UC2, cv::Scalar(0)))
                    .Matrix("from_to_pair", pairs);
            },
            [=] {
                // The runner gets its own zero dst, so both sides start from the same all-zero
                // two-channel matrix.
                cv::Mat d(2, 2, CV_8UC2, cv::Scalar(0));
                const int fromTo[] = {0, 1, 1, 0};
                // fromTo holds two pairs, so the last argument is 2.
                cv::mixChannels(&bytes2, 1, &d, 1, fromTo, 2);
                return std::vector{d};
            }, 0.0, "mixchannels_swap"},
        {"mulspectrums",
            [=](CCatalogueRunner& r, CTestItems&) {
                // be_conj 1 maps to conjB true, with flags 0.
                r.Matrix("a", Spectrum(A)).Matrix("b", Spectrum(B)).Int("be_conj", 1);
            },
            Into([=](cv::Mat& d) { cv::mulSpectrums(Spectrum(A), Spectrum(B), d, 0, true); }),
            0.0, "mulspectrums_conjugate"},
        {"mulspectrums",
            [=](CCatalogueRunner& r, CTestItems&) {
                // DFT_ROWS treats each row as its own spectrum, and conjugation stays off.
                r.Matrix("a", Spectrum(A)).Matrix("b", Spectrum(B)).Int("flags", cv::DFT_ROWS);
            },
            Into([=](cv::Mat& d) { cv::mulSpectrums(Spectrum(A), Spectrum(B), d, cv::DFT_ROWS, false); }),
            0.0, "mulspectrums_rows"},
        {"multiply",
            [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B).Double("scale", 0.5); },
            Into([=](cv::Mat& d) { cv::multiply(A, B, d, 0.5, -1); }), 0.0, "multiply_scaled"},
        {"multiply", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", Bytes).Matrix("src2", Bytes); },
            Into([=](cv::Mat& d) { cv::multiply(Bytes, Bytes, d, 1, -1); }), 0.0, "multiply_saturates"},
        {"multransposed", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A); },
            Into([=](cv::Mat& d) { cv::mulTransposed(A, d, true, cv::noArray(), 1, -1); }),
            0.0, "multransposed_defaults"},
        {"multransposed",
            [=](CCatalogueRunner& r, CTestItems&) {
                // With aTa 0 the result is 2 * (A - 1)(A - 1)^T, a 2 x 2 matrix. Row 0 of A - 1 is
                // (0, -3, 2), whose square sum 13 gives 26 at (0,0). Rows 0 and 1 give -26, times
                // 2 is -52.
                r.Matrix("src", A).Int("aTa", 0).Matrix("delta", ones).Double("scale", 2);
            },
            Into([=](cv::Mat& d) { cv::mulTransposed(A, d, false, ones, 2, -1); }), 0.0, "multransposed_delta"},
        {"norm1",
            [=](CCatalogueRunner& r, CTestItems&) {
                // The masked L1 norm is 1 + 3 + 4 + 5 = 13.
                r.Matrix("src", A).Int("normtype", cv::NORM_L1).Matrix("mask", Mask);
            },
            [=] { return std::vector{Values({cv::norm(A, cv::NORM_L1, Mask)})}; }, 0.0, "norm1_l1_masked"},
        {"norm2", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B); },
            [=] { return std::vector{Values({cv::norm(A, B, cv::NORM_L2)})}; }, 0.0, "norm2_defaults"},
        {"norm2",
            [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", A).Matrix("src2", B).Int("is_relative", 1); },
            [=] { return std::vector{Values({cv::norm(A, B, cv::NORM_L2 | cv::NORM_RELATIVE)})}; },
            0.0, "norm2_relative"},
        {"normalize", [=](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", A); },
            Into([=](cv::Mat& d) { cv::normalize(A, d, 1, 0, cv::NORM_L2); }), 0.0, "normalize_defaults"},
        {"normalize",
            [=](CCatalogueRunner& r, CTestItems&) {
                // The minimum -6 maps to -2 and the maximum 5 to 8. The element 1 maps to -2 + 7 *
                // 10 / 11, about 4.36.
                r.Matrix("src", A).Double("alpha", -2).Double("beta", 8).Int("normtype", cv::NORM_MINMAX);
            },
            Into([=](cv::Mat& d) { cv::normalize(A, d, -2, 8, cv::NORM_MINMAX); }), 0.0, "normalize_minmax"},
    };
}

class MatrixStatisticsDirectTest : public MatrixOperationTest, public ::testing::WithParamInterface<SLibraryCase>
{
};

TEST_P(MatrixStatisticsDirectTest, MatchesTheLibrary)
{
    // The catalogue function named by the case runs with its inputs, and its outputs are checked
    // against the case's direct call.
    ExpectMatchesLibrary(Function(GetParam().function), GetParam());
}

// Several cases share a function, so the label names each test. gtest needs these names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Functions, MatrixStatisticsDirectTest, ::testing::ValuesIn(DirectCases()),
    [](const ::testing::TestParamInfo<SLibraryCase>& info) { return std::string(info.param.label); });

// ------------------------------------------------------------------ invert

TEST_F(MatrixOperationTest, InvertOfASingularMatrixWarnsAndStillGivesTheResult)
{
    // Row 3 is 2 * row 2 - row 1, so the matrix has rank 2.
    const cv::Mat singular = (cv::Mat_<float>(3, 3) << 1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Symmetric, not positive definite, and larger than 3 x 3, which the
    // library inverts by determinants whatever the method.
    const cv::Mat notDefinite = (cv::Mat_<double>(4, 4) << 1, 2, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    struct SCase
    {
        int method;
        cv::Mat src;
        // The text the warning must contain for this method.
        const char* text;
    };
    for (const SCase& c :
        {SCase{cv::DECOMP_LU, singular, "singular"}, SCase{cv::DECOMP_SVD, singular, "pseudo-inverse"},
            SCase{cv::DECOMP_CHOLESKY, notDefinite, "positive definite"}}) {
        SCOPED_TRACE(c.method);
        const SCatalogueRun run = Runner("invert").Matrix("src", c.src).Int("flag", c.method).Run();
        // 1 is the warning outcome. The valid cases below expect 0, and the failing merges expect
        // -1.
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.error.contains(QLatin1String(c.text))) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        cv::Mat direct;
        cv::invert(c.src, direct, c.method);
        // The warned result must equal the library's own output for the same method.
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), direct));
    }
    // An invertible matrix is a plain success under every method.
    for (int method : {cv::DECOMP_LU, cv::DECOMP_SVD, cv::DECOMP_CHOLESKY}) {
        // The trace is 7 and det = 11, so both eigenvalues are positive and Cholesky applies.
        const cv::Mat definite = (cv::Mat_<float>(2, 2) << 4, 1, 1, 3);
        const SCatalogueRun run =
            Runner("invert").Matrix("src", definite).Int("flag", method).Run();
        EXPECT_EQ(run.result, 0) << method << ": " << run.error.toStdString();
        EXPECT_EQ(run.Count(), 1);
    }
}

// --------------------------------------------------------- minima and maxima

TEST_F(MatrixOperationTest, MinMaxIndexGivesTwoDoublesThenTwoIndexColumns)
{
    cv::Mat src(3, 4, CV_8U, cv::Scalar(50));
    // One low and one high outlier among 50s keep both indices unambiguous.
    src.at<uchar>(2, 1) = 3;
    src.at<uchar>(1, 3) = 200;
    const SCatalogueRun run = Runner("minmaxindex").Matrix("src", src).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 4);
    // The extremes are doubles even though the source is CV_8U.
    EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(run.ValueAt(1).GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(run.NumberAt(0), 3.0);
    EXPECT_EQ(run.NumberAt(1), 200.0);
    const cv::Mat minIndex = run.MatrixAt(2);
    const cv::Mat maxIndex = run.MatrixAt(3);
    ASSERT_EQ(minIndex.type(), CV_32S);
    ASSERT_EQ(maxIndex.type(), CV_32S);
    // cv::Size(1, 2) is 1 wide and 2 high: a column of two.
    ASSERT_EQ(minIndex.size(), cv::Size(1, 2));
    ASSERT_EQ(maxIndex.size(), cv::Size(1, 2));
    // Row, then column.
    EXPECT_EQ(minIndex.at<int>(0), 2);
    EXPECT_EQ(minIndex.at<int>(1), 1);
    EXPECT_EQ(maxIndex.at<int>(0), 1);
    EXPECT_EQ(maxIndex.at<int>(1), 3);

    // The same elements as points: x the column, y the row.
    const SCatalogueRun located = Runner("minmaxloc").Matrix("src", src).Run();
    ASSERT_EQ(located.result, 0) << located.error.toStdString();
    ASSERT_EQ(located.Count(), 4);
    ASSERT_NE(located.ItemAs<CNewDataPoint2i>(2), nullptr);
    EXPECT_EQ(located.ItemAs<CNewDataPoint2i>(2)->GetValue(), cv::Point(1, 2));
    EXPECT_EQ(located.ItemAs<CNewDataPoint2i>(3)->GetValue(), cv::Point(3, 1));
}

TEST_F(MatrixOperationTest, ExtremesOfAMatrixWithoutElementsFail)
{
    // Both functions refuse an empty source with the same text.
    for (const char* name : {"minmaxindex", "minmaxloc"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Refused(Runner(name).Matrix("src", cv::Mat()).Run(), "no elements"));
    }
}

TEST_F(MatrixOperationTest, MeanAndStdDevOfThreeChannels)
{
    const cv::Mat src = Bytes3();
    const SCatalogueRun run = Runner("meanstddev").Matrix("src", src).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 2);
    const auto* mean = run.ItemAs<CNewDataScalar4d>(0);
    ASSERT_NE(mean, nullptr);
    // The source has three channels, so the fourth mean component is 0.
    EXPECT_EQ(mean->GetValue()[3], 0.0);
    EXPECT_EQ(mean->GetValue()[0], cv::mean(src)[0]);
    const cv::Mat stddev = run.MatrixAt(1);
    EXPECT_EQ(stddev.type(), CV_64F);
    // The deviation has one row per source channel, three here, unlike the four-component mean.
    EXPECT_EQ(stddev.size(), cv::Size(1, 3));

    const SCatalogueRun meanOnly = Runner("mean").Matrix("src", src).Run();
    ASSERT_EQ(meanOnly.Count(), 1);
    ASSERT_NE(meanOnly.ItemAs<CNewDataScalar4d>(0), nullptr);
    EXPECT_EQ(meanOnly.ItemAs<CNewDataScalar4d>(0)->GetValue(), cv::mean(src));
}

// ---------------------------------------------------------------- channels

TEST_F(MatrixOperationTest, MixChannelsWithoutAPairFails)
{
    const cv::Mat src = Bytes3();
    const cv::Mat dst(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    // A 0 x 1 column, an empty matrix and a single entry: none of them holds a full pair.
    for (const cv::Mat& pairs : {cv::Mat(0, 1, CV_32S), cv::Mat(), IntColumn({2})}) {
        SCOPED_TRACE(pairs.rows);
        const SCatalogueRun run =
            Runner("mixchannels").Matrix("src", src).Matrix("dst", dst).Matrix("from_to_pair", pairs).Run();
        EXPECT_TRUE(Refused(run, "from_to_pair"));
    }
}

TEST_F(MatrixOperationTest, MixChannelsSwapsIntoACopyOfDst)
{
    const cv::Mat src = Bytes3();
    const cv::Mat dst(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    const cv::Mat before = dst.clone();
    // An unpaired last entry is left out; only the first column is read.
    const cv::Mat odd = (cv::Mat_<int>(5, 1) << 0, 2, 2, 0, 1);
    // The float first column reads 0, 2, 2, 0, the same two pairs. The 9s are never read.
    const cv::Mat twoColumns = (cv::Mat_<float>(4, 2) << 0, 9, 2, 9, 2, 9, 0, 9);
    for (const cv::Mat& pairs : {odd, twoColumns}) {
        SCOPED_TRACE(pairs.cols);
        const SCatalogueRun run = Runner("mixchannels")
                                      .Matrix("src", src)
                                      .Matrix("dst", dst)
                                      .Matrix("from_to_pair", pairs)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        const cv::Mat mixed = run.MatrixAt(0);
        ASSERT_EQ(mixed.type(), CV_8UC3);
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                const cv::Vec3b from = src.at<cv::Vec3b>(r, c);
                // Channels 0 and 2 come from src swapped, and channel 1 is dst's original value.
                EXPECT_EQ(mixed.at<cv::Vec3b>(r, c), cv::Vec3b(from[2], 2, from[0]));
            }
        }
        // The result is a new matrix, and the dst input is left as it was.
        EXPECT_TRUE(SameMatrix(dst, before));
    }
}

TEST_F(MatrixOperationTest, MergeOfEmptySourcesFails)
{
    const cv::Mat one(1, 1, CV_8U, cv::Scalar(1));
    struct SCase
    {
        const char* function;
        std::vector<cv::Mat> sources;
    };
    // Every source empty, or one empty among valid ones: both must fail.
    for (const SCase& c : {SCase{"merge2", {cv::Mat(), cv::Mat()}}, SCase{"merge3", {cv::Mat(), cv::Mat(), cv::Mat()}},
             SCase{"merge2", {one, cv::Mat()}}, SCase{"merge3", {cv::Mat(), one, one}}}) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner = Runner(c.function);
        // Inputs are named src1, src2 and so on from the index plus one.
        for (size_t i = 0; i < c.sources.size(); ++i)
            runner.Matrix(QStringLiteral("src%1").arg(i + 1), c.sources[i]);
        const SCatalogueRun run = runner.Run();
        // A failure gives -1, an error text and no outputs.
        EXPECT_EQ(run.result, -1);
        EXPECT_FALSE(run.error.isEmpty());
        EXPECT_EQ(run.Count(), 0);
    }
}

TEST_F(MatrixOperationTest, InsertChannelReturnsACopyNamedAfterDst)
{
    const cv::Mat plane = (cv::Mat_<uchar>(2, 2) << 9, 8, 7, 6);
    const cv::Mat dst(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    const cv::Mat before = dst.clone();
    const SCatalogueRun run = Runner("insertchannel")
                                  .Matrix("src", plane)
                                  .Matrix("target", cv::Mat())
                                  .Matrix("dst", dst)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    EXPECT_EQ(run.ItemAt(0)->GetName(), "dst");
    cv::Mat first;
    // With no coi given, the plane lands in channel 0.
    cv::extractChannel(run.MatrixAt(0), first, 0);
    EXPECT_TRUE(SameMatrix(first, plane));
    EXPECT_TRUE(SameMatrix(dst, before));
}

// ---------------------------------------------------------------- failures

TEST_F(MatrixOperationTest, StatisticsLibraryRejectionsFailWithTheLibraryText)
{
    // CV_8U, a type the library's mahalanobis and gemm do not take.
    const cv::Mat bytes(2, 2, CV_8U, cv::Scalar(1));
    struct SCase
    {
        const char* function;
        std::function<void(CCatalogueRunner&)> setUp;
    };
    // Each setup breaks a library requirement. multiply gets sizes that differ, and lut a float
    // source and table. invert gets a non-square matrix, and norm1 Hamming on floats. mixchannels
    // asks for channel 5 of a three-channel source.
    const SCase cases[] = {
        {"multiply", [&](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", Square); }},
        {"mahalanobis",
            [&](CCatalogueRunner& r) { r.Matrix("v1", bytes).Matrix("v2", bytes).Matrix("icovar", bytes); }},
        {"gemm", [&](CCatalogueRunner& r) { r.Matrix("src1", bytes).Matrix("src2", bytes).Matrix("src3", bytes); }},
        {"lut", [&](CCatalogueRunner& r) { r.Matrix("src", A).Matrix("lut", A); }},
        {"invert", [&](CCatalogueRunner& r) { r.Matrix("src", A); }},
        {"norm1", [&](CCatalogueRunner& r) { r.Matrix("src", A).Int("normtype", cv::NORM_HAMMING); }},
        {"mixchannels",
            [&](CCatalogueRunner& r) {
                r.Matrix("src", Bytes3()).Matrix("dst", Bytes3()).Matrix("from_to_pair", IntColumn({5, 0}));
            }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner = Runner(c.function);
        c.setUp(runner);
        // The error must carry the library's own message, which mentions OpenCV.
        EXPECT_TRUE(Refused(runner.Run(), "OpenCV"));
    }
}

}  // namespace
