// Matrix operations flip ... normalize: each run against the direct library
// call, the runs with rules of their own, the declarations, and a sweep over
// small odd inputs.

#include "calls/CatalogueRegistrar.h"
#include "catalog/matrixoperation/MatrixOperationFixture.h"
#include "data/PointData.h"
#include "data/ScalarData.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The functions in the group's order.
const char* const kFunctions[] = {"flip", "gemm", "inrange", "insertchannel", "invert", "log", "lut", "magnitude",
    "mahalanobis", "max", "mean", "meanstddev", "merge2", "merge3", "min", "minmaxindex", "minmaxloc", "mixchannels",
    "mulspectrums", "multiply", "multransposed", "norm1", "norm2", "normalize"};

// Every result as a matrix, so that runs and direct calls compare alike:
// numbers 1x1 CV_64F, scalars 4x1 CV_64F, points (x, y) 2x1 CV_32S.
cv::Mat Number(double value)
{
    return cv::Mat(1, 1, CV_64F, cv::Scalar(value));
}
cv::Mat ScalarMat(const cv::Scalar& scalar)
{
    return (cv::Mat_<double>(4, 1) << scalar[0], scalar[1], scalar[2], scalar[3]);
}
cv::Mat IntColumn(std::initializer_list<int> values)
{
    cv::Mat column(static_cast<int>(values.size()), 1, CV_32S);
    std::copy(values.begin(), values.end(), column.ptr<int>());
    return column;
}
cv::Mat PointMat(const cv::Point& point)
{
    return IntColumn({point.x, point.y});
}

cv::Mat ResultAsMat(const SCatalogueRun& run, int i)
{
    if (const auto* scalar = run.ItemAs<CNewDataScalar4d>(i))
        return ScalarMat(scalar->GetValue());
    if (const auto* point = run.ItemAs<CNewDataPoint2i>(i))
        return PointMat(point->GetValue());
    if (run.ItemAt(i))
        return run.MatrixAt(i);
    return Number(run.NumberAt(i));
}

// Small fixtures.
const cv::Mat A = (cv::Mat_<float>(2, 3) << 1, -2, 3, 4, 5, -6);
const cv::Mat B = (cv::Mat_<float>(2, 3) << 2, 2, -1, 0.5f, 7, 1);
const cv::Mat Positive = (cv::Mat_<float>(2, 3) << 1, 2, 0.5f, 10, 3, 7);
const cv::Mat Square = (cv::Mat_<double>(2, 2) << 4, 1, 2, 3);
const cv::Mat Mask = (cv::Mat_<uchar>(2, 3) << 1, 0, 1, 1, 1, 0);
const cv::Mat Bytes = (cv::Mat_<uchar>(2, 3) << 0, 7, 255, 128, 3, 64);

cv::Mat Bytes3()
{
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
    cv::dft(src, spectrum, cv::DFT_COMPLEX_OUTPUT);
    return spectrum;
}

struct SDirectCase
{
    std::string name;
    std::string function;
    std::function<void(CCatalogueRunner&)> setUp;
    std::function<std::vector<cv::Mat>()> direct;
};

// The direct call of a function with one matrix result, written into d.
std::function<std::vector<cv::Mat>()> Into(std::function<void(cv::Mat&)> call)
{
    return [call] {
        cv::Mat d;
        call(d);
        return std::vector<cv::Mat>{d};
    };
}

void PrintTo(const SDirectCase& item, std::ostream* os)
{
    *os << item.name;
}

std::vector<SDirectCase> DirectCases()
{
    const cv::Mat bytes3 = Bytes3();
    const cv::Mat bytes2 = Bytes2();
    const cv::Mat zeros = cv::Mat::zeros(2, 3, CV_32F);
    const cv::Mat fours(2, 3, CV_32F, cv::Scalar(4));
    const cv::Mat ones(2, 3, CV_32F, cv::Scalar(1));
    const cv::Mat src3 = (cv::Mat_<float>(3, 2) << 1, 2, 3, 4, 5, 6);
    const cv::Mat square2 = (cv::Mat_<float>(2, 2) << 1, 2, -1, 3);
    const cv::Mat v1 = (cv::Mat_<double>(1, 3) << 1, 2, 3);
    const cv::Mat v2 = (cv::Mat_<double>(1, 3) << 0, 4, 1);
    const cv::Mat icovar = (cv::Mat_<double>(3, 3) << 2, 0, 0, 0, 1, 0.5, 0, 0.5, 3);
    const cv::Mat lut = [] {
        cv::Mat table(1, 256, CV_8U);
        for (int i = 0; i < 256; ++i)
            table.at<uchar>(i) = static_cast<uchar>(255 - i);
        return table;
    }();
    const cv::Mat plane = (cv::Mat_<uchar>(2, 2) << 9, 8, 7, 6);
    const cv::Mat mask2 = (cv::Mat_<uchar>(2, 2) << 1, 0, 1, 1);
    const cv::Mat pairs = (cv::Mat_<int>(4, 1) << 0, 1, 1, 0);
    return {
        {"flip_both", "flip", [=](CCatalogueRunner& r) { r.Matrix("src", A).Int("flipcode", -1); },
            Into([=](cv::Mat& d) { cv::flip(A, d, -1); })},
        {"flip_default_upside_down", "flip", [=](CCatalogueRunner& r) { r.Matrix("src", A); },
            Into([=](cv::Mat& d) { cv::flip(A, d, 0); })},
        {"gemm_defaults_transpose_src1", "gemm",
            [=](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", square2).Matrix("src3", src3); },
            Into([=](cv::Mat& d) { cv::gemm(A, square2, 1, src3, 0, d, cv::GEMM_1_T); })},
        {"gemm_weighted_third_transposed", "gemm",
            [=](CCatalogueRunner& r) {
                r.Matrix("src1", A).Matrix("src2", square2).Double("alpha", 2).Matrix("src3", A).Double("beta", 0.5);
                r.Int("flags", cv::GEMM_1_T | cv::GEMM_3_T);
            },
            Into([=](cv::Mat& d) { cv::gemm(A, square2, 2, A, 0.5, d, cv::GEMM_1_T | cv::GEMM_3_T); })},
        {"inrange", "inrange",
            [=](CCatalogueRunner& r) { r.Matrix("src", A).Matrix("lowerb", zeros).Matrix("upperb", fours); },
            Into([=](cv::Mat& d) { cv::inRange(A, zeros, fours, d); })},
        {"insertchannel", "insertchannel",
            [=](CCatalogueRunner& r) { r.Matrix("src", plane).Matrix("dst", bytes3).Int("coi", 1); },
            [=] {
                cv::Mat d = bytes3.clone();
                cv::insertChannel(plane, d, 1);
                return std::vector{d};
            }},
        {"invert", "invert", [=](CCatalogueRunner& r) { r.Matrix("src", Square); },
            Into([=](cv::Mat& d) { cv::invert(Square, d, cv::DECOMP_LU); })},
        {"log", "log", [=](CCatalogueRunner& r) { r.Matrix("src", Positive); },
            Into([=](cv::Mat& d) { cv::log(Positive, d); })},
        {"lut", "lut", [=](CCatalogueRunner& r) { r.Matrix("src", Bytes).Matrix("lut", lut); },
            Into([=](cv::Mat& d) { cv::LUT(Bytes, lut, d); })},
        {"magnitude", "magnitude", [=](CCatalogueRunner& r) { r.Matrix("x", A).Matrix("y", B); },
            Into([=](cv::Mat& d) { cv::magnitude(A, B, d); })},
        {"mahalanobis", "mahalanobis",
            [=](CCatalogueRunner& r) { r.Matrix("v1", v1).Matrix("v2", v2).Matrix("icovar", icovar); },
            [=] { return std::vector{Number(cv::Mahalanobis(v1, v2, icovar))}; }},
        {"max", "max", [=](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", B); },
            Into([=](cv::Mat& d) { cv::max(A, B, d); })},
        {"min", "min", [=](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", B); },
            Into([=](cv::Mat& d) { cv::min(A, B, d); })},
        {"mean_masked", "mean", [=](CCatalogueRunner& r) { r.Matrix("src", bytes3).Matrix("mask", mask2); },
            [=] { return std::vector{ScalarMat(cv::mean(bytes3, mask2))}; }},
        {"meanstddev", "meanstddev", [=](CCatalogueRunner& r) { r.Matrix("src", bytes3); },
            [=] {
                cv::Scalar mean;
                cv::Mat stddev;
                cv::meanStdDev(bytes3, mean, stddev);
                return std::vector{ScalarMat(mean), stddev};
            }},
        {"merge2_channels_add_up", "merge2",
            [=](CCatalogueRunner& r) { r.Matrix("src1", bytes2).Matrix("src2", plane); }, Into([=](cv::Mat& d) {
                const cv::Mat s[] = {bytes2, plane};
                cv::merge(s, 2, d);
            })},
        {"merge3", "merge3",
            [=](CCatalogueRunner& r) { r.Matrix("src1", plane).Matrix("src2", plane * 2).Matrix("src3", plane + 1); },
            Into([=](cv::Mat& d) {
                const cv::Mat s[] = {plane, plane * 2, plane + 1};
                cv::merge(s, 3, d);
            })},
        {"minmaxindex_masked", "minmaxindex", [=](CCatalogueRunner& r) { r.Matrix("src", A).Matrix("mask", Mask); },
            [=] {
                double lo = 0, hi = 0;
                int loIdx[2], hiIdx[2];
                cv::minMaxIdx(A, &lo, &hi, loIdx, hiIdx, Mask);
                return std::vector{
                    Number(lo), Number(hi), IntColumn({loIdx[0], loIdx[1]}), IntColumn({hiIdx[0], hiIdx[1]})};
            }},
        {"minmaxloc_masked", "minmaxloc", [=](CCatalogueRunner& r) { r.Matrix("src", A).Matrix("mask", Mask); },
            [=] {
                double lo = 0, hi = 0;
                cv::Point loAt, hiAt;
                cv::minMaxLoc(A, &lo, &hi, &loAt, &hiAt, Mask);
                return std::vector{Number(lo), Number(hi), PointMat(loAt), PointMat(hiAt)};
            }},
        {"mixchannels_swap", "mixchannels",
            [=](CCatalogueRunner& r) {
                r.Matrix("src", bytes2)
                    .Matrix("dst", cv::Mat(2, 2, CV_8UC2, cv::Scalar(0)))
                    .Matrix("from_to_pair", pairs);
            },
            [=] {
                cv::Mat d(2, 2, CV_8UC2, cv::Scalar(0));
                const int fromTo[] = {0, 1, 1, 0};
                cv::mixChannels(&bytes2, 1, &d, 1, fromTo, 2);
                return std::vector{d};
            }},
        {"mulspectrums_conjugate", "mulspectrums",
            [=](CCatalogueRunner& r) { r.Matrix("a", Spectrum(A)).Matrix("b", Spectrum(B)).Int("be_conj", 1); },
            Into([=](cv::Mat& d) { cv::mulSpectrums(Spectrum(A), Spectrum(B), d, 0, true); })},
        {"mulspectrums_rows", "mulspectrums",
            [=](CCatalogueRunner& r) {
                r.Matrix("a", Spectrum(A)).Matrix("b", Spectrum(B)).Int("flags", cv::DFT_ROWS);
            },
            Into([=](cv::Mat& d) { cv::mulSpectrums(Spectrum(A), Spectrum(B), d, cv::DFT_ROWS, false); })},
        {"multiply_scaled", "multiply",
            [=](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", B).Double("scale", 0.5); },
            Into([=](cv::Mat& d) { cv::multiply(A, B, d, 0.5, -1); })},
        {"multiply_saturates", "multiply", [=](CCatalogueRunner& r) { r.Matrix("src1", Bytes).Matrix("src2", Bytes); },
            Into([=](cv::Mat& d) { cv::multiply(Bytes, Bytes, d, 1, -1); })},
        {"multransposed_defaults", "multransposed", [=](CCatalogueRunner& r) { r.Matrix("src", A); },
            Into([=](cv::Mat& d) { cv::mulTransposed(A, d, true, cv::noArray(), 1, -1); })},
        {"multransposed_delta", "multransposed",
            [=](CCatalogueRunner& r) { r.Matrix("src", A).Int("aTa", 0).Matrix("delta", ones).Double("scale", 2); },
            Into([=](cv::Mat& d) { cv::mulTransposed(A, d, false, ones, 2, -1); })},
        {"norm1_l1_masked", "norm1",
            [=](CCatalogueRunner& r) { r.Matrix("src", A).Int("normtype", cv::NORM_L1).Matrix("mask", Mask); },
            [=] { return std::vector{Number(cv::norm(A, cv::NORM_L1, Mask))}; }},
        {"norm2_defaults", "norm2", [=](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", B); },
            [=] { return std::vector{Number(cv::norm(A, B, cv::NORM_L2))}; }},
        {"norm2_relative", "norm2",
            [=](CCatalogueRunner& r) { r.Matrix("src1", A).Matrix("src2", B).Int("is_relative", 1); },
            [=] { return std::vector{Number(cv::norm(A, B, cv::NORM_L2 | cv::NORM_RELATIVE))}; }},
        {"normalize_defaults", "normalize", [=](CCatalogueRunner& r) { r.Matrix("src", A); },
            Into([=](cv::Mat& d) { cv::normalize(A, d, 1, 0, cv::NORM_L2); })},
        {"normalize_minmax", "normalize",
            [=](CCatalogueRunner& r) {
                r.Matrix("src", A).Double("alpha", -2).Double("beta", 8).Int("normtype", cv::NORM_MINMAX);
            },
            Into([=](cv::Mat& d) { cv::normalize(A, d, -2, 8, cv::NORM_MINMAX); })},
    };
}

class MatrixStatisticsDirectTest : public MatrixOperationTest, public ::testing::WithParamInterface<SDirectCase>
{
};

TEST_P(MatrixStatisticsDirectTest, MatchesTheLibrary)
{
    const SDirectCase& item = GetParam();
    CCatalogueRunner runner(Function(QString::fromStdString(item.function)));
    item.setUp(runner);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    const std::vector<cv::Mat> expected = item.direct();
    ASSERT_EQ(run.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < run.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(MatrixIdentical(ResultAsMat(run, i), expected[static_cast<size_t>(i)]));
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, MatrixStatisticsDirectTest, ::testing::ValuesIn(DirectCases()),
    [](const ::testing::TestParamInfo<SDirectCase>& info) { return info.param.name; });

// ------------------------------------------------------------------ invert

TEST_F(MatrixOperationTest, InvertOfASingularMatrixWarnsAndStillGivesTheResult)
{
    const cv::Mat singular = (cv::Mat_<float>(3, 3) << 1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Symmetric, not positive definite, and larger than 3 x 3, which the
    // library inverts by determinants whatever the method.
    const cv::Mat notDefinite = (cv::Mat_<double>(4, 4) << 1, 2, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    struct SCase
    {
        int method;
        cv::Mat src;
        const char* text;
    };
    for (const SCase& c :
        {SCase{cv::DECOMP_LU, singular, "singular"}, SCase{cv::DECOMP_SVD, singular, "pseudo-inverse"},
            SCase{cv::DECOMP_CHOLESKY, notDefinite, "positive definite"}}) {
        SCOPED_TRACE(c.method);
        const SCatalogueRun run = CCatalogueRunner(Function("invert")).Matrix("src", c.src).Int("flag", c.method).Run();
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.error.contains(QLatin1String(c.text))) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        cv::Mat direct;
        cv::invert(c.src, direct, c.method);
        EXPECT_TRUE(MatrixIdentical(run.MatrixAt(0), direct));
    }
    // An invertible matrix is a plain success under every method.
    for (int method : {cv::DECOMP_LU, cv::DECOMP_SVD, cv::DECOMP_CHOLESKY}) {
        const cv::Mat definite = (cv::Mat_<float>(2, 2) << 4, 1, 1, 3);
        const SCatalogueRun run =
            CCatalogueRunner(Function("invert")).Matrix("src", definite).Int("flag", method).Run();
        EXPECT_EQ(run.result, 0) << method << ": " << run.error.toStdString();
        EXPECT_EQ(run.Count(), 1);
    }
}

// --------------------------------------------------------- minima and maxima

TEST_F(MatrixOperationTest, MinMaxIndexGivesTwoDoublesThenTwoIndexColumns)
{
    cv::Mat src(3, 4, CV_8U, cv::Scalar(50));
    src.at<uchar>(2, 1) = 3;
    src.at<uchar>(1, 3) = 200;
    const SCatalogueRun run = CCatalogueRunner(Function("minmaxindex")).Matrix("src", src).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 4);
    EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(run.ValueAt(1).GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(run.NumberAt(0), 3.0);
    EXPECT_EQ(run.NumberAt(1), 200.0);
    const cv::Mat minIndex = run.MatrixAt(2);
    const cv::Mat maxIndex = run.MatrixAt(3);
    ASSERT_EQ(minIndex.type(), CV_32S);
    ASSERT_EQ(maxIndex.type(), CV_32S);
    ASSERT_EQ(minIndex.size(), cv::Size(1, 2));
    ASSERT_EQ(maxIndex.size(), cv::Size(1, 2));
    // Row, then column.
    EXPECT_EQ(minIndex.at<int>(0), 2);
    EXPECT_EQ(minIndex.at<int>(1), 1);
    EXPECT_EQ(maxIndex.at<int>(0), 1);
    EXPECT_EQ(maxIndex.at<int>(1), 3);

    // The same elements as points: x the column, y the row.
    const SCatalogueRun located = CCatalogueRunner(Function("minmaxloc")).Matrix("src", src).Run();
    ASSERT_EQ(located.result, 0) << located.error.toStdString();
    ASSERT_EQ(located.Count(), 4);
    ASSERT_NE(located.ItemAs<CNewDataPoint2i>(2), nullptr);
    EXPECT_EQ(located.ItemAs<CNewDataPoint2i>(2)->GetValue(), cv::Point(1, 2));
    EXPECT_EQ(located.ItemAs<CNewDataPoint2i>(3)->GetValue(), cv::Point(3, 1));
}

TEST_F(MatrixOperationTest, ExtremesOfAMatrixWithoutElementsFail)
{
    for (const char* name : {"minmaxindex", "minmaxloc"}) {
        SCOPED_TRACE(name);
        const SCatalogueRun run = CCatalogueRunner(Function(name)).Matrix("src", cv::Mat()).Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_TRUE(run.error.contains(QLatin1String("no elements"))) << run.error.toStdString();
        EXPECT_EQ(run.Count(), 0);
    }
}

TEST_F(MatrixOperationTest, MeanAndStdDevOfThreeChannels)
{
    const cv::Mat src = Bytes3();
    const SCatalogueRun run = CCatalogueRunner(Function("meanstddev")).Matrix("src", src).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 2);
    const auto* mean = run.ItemAs<CNewDataScalar4d>(0);
    ASSERT_NE(mean, nullptr);
    EXPECT_EQ(mean->GetValue()[3], 0.0);
    EXPECT_EQ(mean->GetValue()[0], cv::mean(src)[0]);
    const cv::Mat stddev = run.MatrixAt(1);
    EXPECT_EQ(stddev.type(), CV_64F);
    EXPECT_EQ(stddev.size(), cv::Size(1, 3));

    const SCatalogueRun meanOnly = CCatalogueRunner(Function("mean")).Matrix("src", src).Run();
    ASSERT_EQ(meanOnly.Count(), 1);
    ASSERT_NE(meanOnly.ItemAs<CNewDataScalar4d>(0), nullptr);
    EXPECT_EQ(meanOnly.ItemAs<CNewDataScalar4d>(0)->GetValue(), cv::mean(src));
}

// ---------------------------------------------------------------- channels

TEST_F(MatrixOperationTest, MixChannelsWithoutAPairFails)
{
    const cv::Mat src = Bytes3();
    const cv::Mat dst(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    for (const cv::Mat& pairs : {cv::Mat(0, 1, CV_32S), cv::Mat(), IntColumn({2})}) {
        SCOPED_TRACE(pairs.rows);
        const SCatalogueRun run = CCatalogueRunner(Function("mixchannels"))
                                      .Matrix("src", src)
                                      .Matrix("dst", dst)
                                      .Matrix("from_to_pair", pairs)
                                      .Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_TRUE(run.error.contains(QLatin1String("from_to_pair"))) << run.error.toStdString();
        EXPECT_EQ(run.Count(), 0);
    }
}

TEST_F(MatrixOperationTest, MixChannelsSwapsIntoACopyOfDst)
{
    const cv::Mat src = Bytes3();
    const cv::Mat dst(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    const cv::Mat before = dst.clone();
    // An unpaired last entry is left out; only the first column is read.
    const cv::Mat odd = (cv::Mat_<int>(5, 1) << 0, 2, 2, 0, 1);
    const cv::Mat twoColumns = (cv::Mat_<float>(4, 2) << 0, 9, 2, 9, 2, 9, 0, 9);
    for (const cv::Mat& pairs : {odd, twoColumns}) {
        SCOPED_TRACE(pairs.cols);
        const SCatalogueRun run = CCatalogueRunner(Function("mixchannels"))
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
                EXPECT_EQ(mixed.at<cv::Vec3b>(r, c), cv::Vec3b(from[2], 2, from[0]));
            }
        }
        EXPECT_TRUE(MatrixIdentical(dst, before));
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
    for (const SCase& c : {SCase{"merge2", {cv::Mat(), cv::Mat()}}, SCase{"merge3", {cv::Mat(), cv::Mat(), cv::Mat()}},
             SCase{"merge2", {one, cv::Mat()}}, SCase{"merge3", {cv::Mat(), one, one}}}) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner(Function(c.function));
        for (size_t i = 0; i < c.sources.size(); ++i)
            runner.Matrix(QStringLiteral("src%1").arg(i + 1), c.sources[i]);
        const SCatalogueRun run = runner.Run();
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
    const SCatalogueRun run = CCatalogueRunner(Function("insertchannel"))
                                  .Matrix("src", plane)
                                  .Matrix("target", cv::Mat())
                                  .Matrix("dst", dst)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    EXPECT_EQ(run.ItemAt(0)->GetName(), "dst");
    cv::Mat first;
    cv::extractChannel(run.MatrixAt(0), first, 0);
    EXPECT_TRUE(MatrixIdentical(first, plane));
    EXPECT_TRUE(MatrixIdentical(dst, before));
}

// ---------------------------------------------------------------- failures

TEST_F(MatrixOperationTest, StatisticsLibraryRejectionsFailWithTheLibraryText)
{
    const cv::Mat bytes(2, 2, CV_8U, cv::Scalar(1));
    struct SCase
    {
        const char* function;
        std::function<void(CCatalogueRunner&)> setUp;
    };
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
        CCatalogueRunner runner(Function(c.function));
        c.setUp(runner);
        const SCatalogueRun run = runner.Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_TRUE(run.error.contains(QLatin1String("OpenCV"))) << run.error.toStdString();
        EXPECT_EQ(run.Count(), 0);
    }
}

// ------------------------------------------------------------ declarations

TEST_F(MatrixOperationTest, StatisticsFunctionsStandInTheGroupOrder)
{
    IFunctionCall& first = Function("flip");
    for (int i = 0; i < static_cast<int>(std::size(kFunctions)); ++i) {
        SCOPED_TRACE(kFunctions[i]);
        IFunctionCall* function = CMatrixOperationFunctions::GetInstance()->GetFunction(first.GetIndex() + i);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->GetName(), kFunctions[i]);
        EXPECT_EQ(function->GetIndex(), first.GetIndex() + i);
    }
    // Kept for the groups that list them again.
    EXPECT_EQ(GetSharedFunction(QStringLiteral("mahalanobis")), &Function("mahalanobis"));
    EXPECT_EQ(GetSharedFunction(QStringLiteral("mulspectrums")), &Function("mulspectrums"));
    EXPECT_TRUE(Function("max").GetDescription().isEmpty());
    EXPECT_TRUE(Function("minmaxloc").GetDescription().isEmpty());
    EXPECT_EQ(Function("magnitude").GetDescription(),
        "The function cv::magnitude calculates the magnitude of 2D vectors formed from the corresponding elements "
        "of x and y arrays :\n\tdst(I) = sqrt(x(I) ^ 2 + y(I) ^ 2 )");
    EXPECT_TRUE(Function("mixchannels").GetDescription().endsWith(QLatin1String("rows. ")));
}

const CParameterConfig* ConfigById(const IFunctionCall& function, int id)
{
    for (const ParameterConfigList* list : {&function.GetDeclaredConfigs(), &function.GetResultConfigs()})
        for (const ParameterConfigPtr& config : *list)
            if (config->m_nId == id)
                return config.get();
    return nullptr;
}

// The declarations in id order, one line each.
std::vector<std::string> DeclarationLines(const IFunctionCall& function)
{
    std::vector<std::string> lines;
    for (int id = 0; const CParameterConfig* config = ConfigById(function, id); ++id)
        lines.push_back(DescribeDeclaration(*config));
    return lines;
}

using Lines = std::vector<std::string>;

TEST_F(MatrixOperationTest, StatisticsDeclarationsOfRepresentativeFunctions)
{
    const std::string normTypes =
        "{COMBO_OPTION_NAME_VALUES=NORM_INF:1|NORM_L1:2|NORM_L2:4|NORM_L2SQR:5|NORM_HAMMING:6|NORM_HAMMING2:7}";
    EXPECT_EQ(DeclarationLines(Function("gemm")),
        (Lines{"src1 0x1 0 21/1 22 [] {}", "src2 0x1 0 21/1 22 [] {}", "alpha 0x1 5 0/0 2 [1] {}",
            "src3 0x1 0 21/1 22 [] {}", "beta 0x1 5 0/0 2 [0] {}",
            "flags 0x1 1 0/0 6 [1] {MULTI_CHECKBOX_OPTION_NAME_VALUES=GEMM_1_T:1|GEMM_2_T:2|GEMM_3_T:4,"
            "MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120}",
            "dst_gemm 0x500 0 21/1 22 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("invert")),
        (Lines{"src 0x1 0 21/1 22 [] {}",
            "flag 0x1 1 0/0 4 [0] {COMBO_OPTION_NAME_VALUES=DECOMP_LU:0|DECOMP_SVD:1|DECOMP_CHOLESKY:3}",
            "dst_invert 0x500 0 21/1 22 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("insertchannel")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "dst 0x603 0 21/1 22 [] {}", "coi 0x1 1 0/0 2 [0] {}"}));
    EXPECT_EQ(DeclarationLines(Function("mixchannels")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "dst 0x1 0 21/1 22 [] {}", "from_to_pair 0x1 1 0/0 22 [] {}",
            "dst_mixchannels 0x500 0 21/1 22 [] {}"}));
    EXPECT_EQ(ConfigById(Function("mixchannels"), 2)->m_nMatrixFlag, 1);
    EXPECT_EQ(DeclarationLines(Function("mean")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "mask 0x1001 0 21/1 22 [] {}", "dst_mean 0x500 5 18/3 18 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("meanstddev")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "mask 0x1001 0 21/1 22 [] {}", "dst_meanstddev_mean 0x500 5 18/3 18 [] {}",
            "dst_meanstddev_stddev 0x500 0 21/1 22 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("minmaxindex")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "mask 0x1001 0 21/1 22 [] {}", "min 0x100 5 0/0 2 [] {}",
            "max 0x100 5 0/0 2 [] {}", "dst_minidx 0x500 1 21/1 22 [] {}", "dst_maxidx 0x500 1 21/1 22 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("minmaxloc")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "mask 0x1001 0 21/1 22 [] {}", "min 0x100 5 0/0 2 [] {}",
            "max 0x100 5 0/0 2 [] {}", "dst_minloc 0x500 1 17/1 17 [] {}", "dst_maxloc 0x500 1 17/1 17 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("mahalanobis")),
        (Lines{"v1 0x1 0 21/1 22 [] {}", "v2 0x1 0 21/1 22 [] {}", "icovar 0x1 0 21/1 22 [] {}",
            "dst_malalanobis 0x100 5 0/0 2 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("mulspectrums")),
        (Lines{"a 0x1 0 21/1 22 [] {}", "b 0x1 0 21/1 22 [] {}",
            "flags 0x1 1 0/0 6 [0] {MULTI_CHECKBOX_OPTION_NAME_VALUES=DFT_ROWS:4,"
            "MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120}",
            "be_conj 0x1 1 0/0 5 [0] {}", "dst_mulspectrums 0x500 0 21/1 22 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("multransposed")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "aTa 0x1 1 0/0 5 [1] {}", "delta 0x1001 0 21/1 22 [] {}",
            "scale 0x1 5 0/0 2 [1] {}", "dst_multransposed 0x500 0 21/1 22 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("norm1")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "normtype 0x1 1 0/0 4 [4] " + normTypes, "mask 0x1001 0 21/1 22 [] {}",
            "norm 0x100 5 0/0 2 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("norm2")),
        (Lines{"src1 0x1 0 21/1 22 [] {}", "src2 0x1 0 21/1 22 [] {}", "normtype 0x1 1 0/0 4 [4] " + normTypes,
            "is_relative 0x1 1 0/0 5 [0] {}", "mask 0x1001 0 21/1 22 [] {}", "norm 0x100 5 0/0 2 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("normalize")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "alpha 0x1 5 0/0 2 [1] {}", "beta 0x1 5 0/0 2 [0] {}",
            "normtype 0x1 1 0/0 4 [4] {COMBO_OPTION_NAME_VALUES=NORM_INF:1|NORM_L1:2|NORM_L2:4|NORM_MINMAX:32}",
            "mask 0x1001 0 21/1 22 [] {}", "dst_normalize 0x500 0 21/1 22 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("flip")),
        (Lines{"src 0x1 0 21/1 22 [] {}", "flipcode 0x1 1 0/0 2 [0] {}", "dst_flip 0x500 0 21/1 22 [] {}"}));
    EXPECT_EQ(DeclarationLines(Function("multiply")),
        (Lines{"src1 0x1 0 21/1 22 [] {}", "src2 0x1 0 21/1 22 [] {}", "scale 0x1 5 0/0 2 [1] {}",
            "dst_multiply 0x500 0 21/1 22 [] {}"}));
    // No function of the group has inputs; the in/out dst stands last among the results.
    for (const char* name : kFunctions)
        EXPECT_TRUE(Function(name).GetInputConfigs().empty()) << name;
    ASSERT_FALSE(Function("insertchannel").GetResultConfigs().empty());
    EXPECT_EQ(Function("insertchannel").GetResultConfigs().back()->m_strName, "dst");
}

}  // namespace
