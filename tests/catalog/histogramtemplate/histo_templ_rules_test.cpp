// The rules of the histogram and distance functions beyond the library call:
// lists checked before the library reads them, three-dimensional histograms as
// arrays of planes, histograms given as arrays, the empty outcome, the
// earth mover's distance without a lower bound, and the row readers.

#include "catalog/CatalogueTestKit.h"
#include "catalog/histogramtemplate/HistogramArguments.h"
#include "catalog/histogramtemplate/ImageHistoAndTemplFunctions.h"

#include <opencv2/imgproc.hpp>

#include <functional>

using HistoTemplTest = TCatalogueTest<CImageHistoAndTemplFunctions>;

namespace {

// These share one size but differ in channels: one for Gray and two for TwoChannel. Colour has
// three channels and is larger.
const cv::Mat Gray = TestMatrix(5, 6, CV_8UC1, 11);
const cv::Mat TwoChannel = TestMatrix(5, 6, CV_8UC2, 12);
const cv::Mat Colour = TestMatrix(7, 8, CV_8UC3, 13);
// Range is one uniform row covering 0 to 256. ThreeRanges repeats that row once for each of three
// dimensions.
const cv::Mat Range = (cv::Mat_<float>(1, 2) << 0, 256);
const cv::Mat ThreeRanges = (cv::Mat_<float>(3, 2) << 0, 256, 0, 256, 0, 256);

// Builds a one-row 32-bit integer matrix. Passing true copies the values out of the temporary
// vector, which matters because a column built from a vector would otherwise point into memory
// freed at return. reshape(1, 1) then turns that N-by-1 column into 1-by-N, so Row({8, 8, 8})
// gives a 1x3 matrix.
cv::Mat Row(std::initializer_list<int> values)
{
    return cv::Mat(std::vector<int>(values), true).reshape(1, 1);
}

}  // namespace

// An 8x8x8 histogram over Colour's three channels must come back as one unnamed array item of
// eight 8x8 float planes.
TEST_F(HistoTemplTest, ThreeDimensionalHistogramComesBackAsAnArrayOfPlanes)
{
    const SCatalogueRun run = CCatalogueRunner(Function("calchist"))
                                  .Matrix("src", Colour)
                                  .Int("dims", 3)
                                  .Matrix("size_mtx", Row({8, 8, 8}))
                                  .Matrix("ranges_mtx", ThreeRanges)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    const auto* array = run.ItemAs<CNewDataArray>(0);
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->GetName().isEmpty());

    const int channels[] = {0, 1, 2}, bins[] = {8, 8, 8};
    const float range[] = {0, 256};
    const float* ranges[] = {range, range, range};
    cv::Mat expected;
    // The reference histogram comes from calling the library directly with the same bins and one
    // [0, 256) range per channel.
    cv::calcHist(&Colour, 1, channels, cv::Mat(), expected, 3, bins, ranges);
    ASSERT_EQ(array->GetMatrixCount(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // In a three-dimensional matrix, ptr<float>(i) points at the start of slice i. This header
        // wraps those 64 floats without copying them, so plane i of the array must equal the bins
        // whose first index is i.
        const cv::Mat plane(8, 8, CV_32F, expected.ptr<float>(i));
        EXPECT_TRUE(SameMatrix(array->GetMatrices()[static_cast<size_t>(i)], plane));
    }
    // Each of Colour's 7*8 = 56 pixels falls into exactly one bin, so the bins add up to 56.
    EXPECT_DOUBLE_EQ(cv::sum(expected)[0], Colour.total());
}

// A bin count of 0 yields an empty histogram, and the run is refused with exactly this text as its
// error.
TEST_F(HistoTemplTest, ZeroBinsGiveTheEmptyHistogramText)
{
    const SCatalogueRun run = CCatalogueRunner(Function("calchist"))
                                  .Matrix("src", Gray)
                                  .Matrix("size_mtx", Row({0}))
                                  .Matrix("ranges_mtx", Range)
                                  .Run();
    EXPECT_TRUE(Refused(run, "Get a empty histogram matrix!"));
    EXPECT_EQ(run.error, QStringLiteral("Get a empty histogram matrix!"));
}

namespace {

using Given = std::function<void(CCatalogueRunner&)>;

// The lambda captures every argument by value, so each entry in a case table keeps its own
// matrices. be_uniform is always set, even when it holds its declared default of 1.
Given CalcHistGiven(const cv::Mat& src, int dims, const cv::Mat& sizes, const cv::Mat& ranges, int uniform = 1)
{
    return [=](CCatalogueRunner& r) {
        r.Matrix("src", src).Int("dims", dims).Matrix("size_mtx", sizes).Matrix("ranges_mtx", ranges);
        r.Int("be_uniform", uniform);
    };
}

// A single matrix is passed as a matrix item. Any other count, zero included, is passed as an
// array, which is how the empty-array case is built.
Given BackProjectGiven(const cv::Mat& src, const std::vector<cv::Mat>& hist, const cv::Mat& ranges, int uniform = 1)
{
    return [=](CCatalogueRunner& r) {
        r.Matrix("src", src).Matrix("ranges_mtx", ranges).Int("be_uniform", uniform);
        if (hist.size() == 1)
            r.Matrix("hist", hist.front());
        else
            r.Array("hist", hist);
    };
}

}  // namespace

// The library reads as many entries of each list as the histogram has
// dimensions, and every bin as a float, unchecked: such input is refused
// before the call.
TEST_F(HistoTemplTest, ListsAndHistogramsTheLibraryWouldMisreadAreRefused)
{
    // The same uniform plane is used three times to make a three-plane, three-dimensional
    // histogram.
    const cv::Mat plane(4, 4, CV_32F, cv::Scalar(1));
    // This matrix has 40 channels, more than the 33 dimensions asked for, so a shortage of
    // channels cannot be why dims 33 is refused.
    const cv::Mat forty(2, 2, CV_8UC(40), cv::Scalar(0));
    // These are three bin edges. Non-uniform bins need one edge more than the bin count, so 4 bins
    // need 5 values. A uniform row needs only 2 values.
    const cv::Mat edges = (cv::Mat_<float>(1, 3) << 0, 100, 256);
    const struct
    {
        const char* what;
        const char* function;
        Given given;
        const char* text;
    } cases[] = {
        {"more dimensions than channels", "calchist", CalcHistGiven(Gray, 2, Row({4, 4}), ThreeRanges),
         "The source has 1 channel(s), fewer than the 2 dimensions"},
        {"dims 0", "calchist", CalcHistGiven(Gray, 0, Row({4}), Range),
         "calchist: the parameter \"dims\" must be one of DIM_1D (1), DIM_2D (2), DIM_3D (3); it is 0."},
        {"dims past the library's limit", "calchist", CalcHistGiven(forty, 33, Row({4}), Range),
         "calchist: the parameter \"dims\" must be one of DIM_1D (1), DIM_2D (2), DIM_3D (3); it is 33."},
        {"one bin count for two dimensions", "calchist", CalcHistGiven(TwoChannel, 2, Row({4}), ThreeRanges),
         "The first row of size_mtx holds 1 bin count(s); the histogram needs 2."},
        {"empty size_mtx", "calchist", CalcHistGiven(Gray, 1, cv::Mat(), Range), "holds 0 bin count(s)"},
        {"one range row for two dimensions", "calchist", CalcHistGiven(TwoChannel, 2, Row({4, 4}), Range),
         "ranges_mtx has no row 1"},
        {"empty ranges_mtx", "calchist", CalcHistGiven(Gray, 1, Row({4}), cv::Mat()), "ranges_mtx has no row 0"},
        {"one value for a uniform range", "calchist", CalcHistGiven(Gray, 1, Row({4}), cv::Mat(1, 1, CV_32F, 256.0)),
         "Row 0 of ranges_mtx holds 1 value(s); 2 are needed."},
        {"too few bin edges", "calchist", CalcHistGiven(Gray, 1, Row({4}), edges, 0),
         "Row 0 of ranges_mtx holds 3 value(s); 5 are needed."},
        {"3D histogram on one channel", "calcbackproject", BackProjectGiven(Gray, {plane, plane, plane}, ThreeRanges),
         "fewer than the 3 dimensions"},
        {"2D histogram with one range row", "calcbackproject",
         BackProjectGiven(TwoChannel, {cv::Mat(4, 5, CV_32F, cv::Scalar(1))}, Range), "ranges_mtx has no row 1"},
        {"bin edges fewer than the histogram's bins", "calcbackproject",
         BackProjectGiven(Gray, {cv::Mat(4, 1, CV_32F, cv::Scalar(1))}, edges, 0),
         "Row 0 of ranges_mtx holds 3 value(s); 5 are needed."},
        {"empty array as the histogram", "calcbackproject", BackProjectGiven(Gray, {}, Range),
         "The histogram hist is empty."},
        {"8-bit histogram", "calcbackproject", BackProjectGiven(Gray, {cv::Mat(4, 1, CV_8U, cv::Scalar(1))}, Range),
         "must hold 32-bit floats of one channel"},
        {"two-channel histogram", "calcbackproject",
         BackProjectGiven(TwoChannel, {cv::Mat(4, 5, CV_32FC2, cv::Scalar(1))}, ThreeRanges),
         "must hold 32-bit floats of one channel"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.function) + ": " + entry.what);
        // Each case gets a fresh runner, so no parameter set by one case carries over into the
        // next.
        CCatalogueRunner runner(Function(entry.function));
        entry.given(runner);
        EXPECT_TRUE(Refused(runner.Run(), QString::fromLatin1(entry.text)));
    }
}

TEST_F(HistoTemplTest, RangeRowsBeyondTheChannelsAreNotRead)
{
    // Rows 1 and 2 would be refused by the library as ranges.
    const cv::Mat ranges = (cv::Mat_<float>(3, 2) << 0, 256, 9, 1, 9, 1);
    // With one channel and one bin count, only row 0 of ranges_mtx is read. The result equals a
    // 16-bin histogram built from row 0 alone.
    const SCatalogueRun run = CCatalogueRunner(Function("calchist"))
                                  .Matrix("src", Gray)
                                  .Matrix("size_mtx", Row({16}))
                                  .Matrix("ranges_mtx", ranges)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    const int channel = 0, bins = 16;
    const float range[] = {0, 256};
    const float* rangeList[] = {range};
    cv::Mat expected;
    cv::calcHist(&Gray, 1, &channel, cv::Mat(), expected, 1, &bins, rangeList);
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
}

// Two separate runs both ask for accumulation. The second still counts each of Gray's 5*6 = 30
// pixels exactly once and equals the first, so nothing is carried over between runs.
TEST_F(HistoTemplTest, AccumulateNeverAddsToAnEarlierRun)
{
    const auto run = [this] {
        return CCatalogueRunner(Function("calchist"))
            .Matrix("src", Gray)
            .Matrix("size_mtx", Row({8}))
            .Matrix("ranges_mtx", Range)
            .Int("be_accumulate", 1)
            .Run();
    };
    const SCatalogueRun first = run();
    const SCatalogueRun second = run();
    ASSERT_EQ(first.result, 0) << first.error.toStdString();
    ASSERT_EQ(second.result, 0) << second.error.toStdString();
    EXPECT_EQ(cv::sum(second.MatrixAt(0))[0], Gray.total());
    EXPECT_TRUE(SameMatrix(second.MatrixAt(0), first.MatrixAt(0)));
}

TEST_F(HistoTemplTest, ArrayHistogramIsStackedIntoPlanesAndLeftUnchanged)
{
    const std::vector<cv::Mat> planes = {TestMatrix(4, 4, CV_32F, 21), TestMatrix(4, 4, CV_32F, 22),
                                         TestMatrix(4, 4, CV_32F, 23)};
    CTestItems items;
    // The item gets clones, so the planes kept by the test stay a separate reference. Any write
    // made through the item during the run would then show up in the final comparison.
    INewData* arrayItem =
        items.Array({planes[0].clone(), planes[1].clone(), planes[2].clone()}, QStringLiteral("planes"));
    const SCatalogueRun run = CCatalogueRunner(Function("calcbackproject"))
                                  .Matrix("src", Colour)
                                  .Item("hist", arrayItem)
                                  .Matrix("ranges_mtx", ThreeRanges)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();

    const int sizes[] = {3, 4, 4};
    // The reference is a 3x4x4 float histogram. Plane i fills slice i, which mirrors how the
    // function stacks an array.
    cv::Mat stacked(3, sizes, CV_32F);
    for (int i = 0; i < 3; ++i)
        planes[static_cast<size_t>(i)].copyTo(cv::Mat(4, 4, CV_32F, stacked.ptr<float>(i)));
    const int channels[] = {0, 1, 2};
    const float range[] = {0, 256};
    const float* ranges[] = {range, range, range};
    cv::Mat expected;
    cv::calcBackProject(&Colour, 1, channels, stacked, expected, ranges);
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));

    // After the run, the array item still holds its three planes, unchanged.
    const auto& array = dynamic_cast<const CNewDataArray&>(*arrayItem);
    ASSERT_EQ(array.GetMatrixCount(), 3);
    for (size_t i = 0; i < planes.size(); ++i)
        EXPECT_TRUE(SameMatrix(array.GetMatrices()[i], planes[i])) << "matrix " << i;
}

// In the first case the matrices differ in rows (4 against 3); in the second, in element type
// (float against double). Both comparehist and calcbackproject refuse such arrays.
TEST_F(HistoTemplTest, ArrayOfUnlikeMatricesIsRefused)
{
    const cv::Mat hist(4, 1, CV_32F, cv::Scalar(1));
    const struct
    {
        const char* what;
        std::vector<cv::Mat> matrices;
    } cases[] = {
        {"sizes differ", {hist, cv::Mat(3, 1, CV_32F, cv::Scalar(1))}},
        {"types differ", {hist, cv::Mat(4, 1, CV_64F, cv::Scalar(1))}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const SCatalogueRun compared =
            CCatalogueRunner(Function("comparehist")).Array("H1", entry.matrices).Matrix("H2", hist).Run();
        EXPECT_TRUE(Refused(compared, "cannot be stacked into one histogram"));
        // The comparehist error also names the parameter in quotes, here "H1".
        EXPECT_TRUE(compared.error.contains("\"H1\"")) << compared.error.toStdString();
        const SCatalogueRun projected = CCatalogueRunner(Function("calcbackproject"))
                                            .Matrix("src", Gray)
                                            .Array("hist", entry.matrices)
                                            .Matrix("ranges_mtx", Range)
                                            .Run();
        EXPECT_TRUE(Refused(projected, "cannot be stacked into one histogram"));
    }
}

TEST_F(HistoTemplTest, CompareHistReadsOneItemTwice)
{
    const cv::Mat hist = (cv::Mat_<float>(4, 1) << 1, 5, 2, 0);
    CTestItems items;
    INewData* item = items.Matrix(hist.clone());
    // The same item is given as both H1 and H2. A histogram correlated with itself gives exactly
    // 1, and the item's matrix must be unchanged afterwards.
    const SCatalogueRun run = CCatalogueRunner(Function("comparehist"))
                                  .Item("H1", item)
                                  .Item("H2", item)
                                  .Int("method", cv::HISTCMP_CORREL)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    EXPECT_DOUBLE_EQ(run.NumberAt(0), 1.0);
    EXPECT_TRUE(SameMatrix(dynamic_cast<const INewDataMatrix&>(*item).GetValue(), hist));
}

// Two unit weights at 0 and 2 against a weight of 2 at 1: the mass centres
// coincide (lower bound 0) while the earth mover's distance is 1.
TEST_F(HistoTemplTest, EmdWithoutALowerBoundComputesTheDistance)
{
    // Each row holds a weight and then x: a weight of 1 at x 0 and a weight of 1 at x 2.
    const cv::Mat first = (cv::Mat_<float>(2, 2) << 1, 0, 1, 2);
    const auto run = [&](const cv::Mat& second) {
        return CCatalogueRunner(Function("emd"))
            .Matrix("signature1", first)
            .Matrix("signature2", second)
            .Int("disttype", cv::DIST_L1)
            .Run();
    };
    // A weight of 2 at x 1. Both signatures total 2, so the run reports three results: distance,
    // lower bound and flow.
    const cv::Mat second = (cv::Mat_<float>(1, 2) << 2, 1);
    const SCatalogueRun balanced = run(second);
    ASSERT_EQ(balanced.result, 0) << balanced.error.toStdString();
    ASSERT_EQ(balanced.Count(), 3);
    EXPECT_FLOAT_EQ(balanced.NumberAt(0), 1.0f);
    EXPECT_FLOAT_EQ(balanced.NumberAt(1), 0.0f);
    cv::Mat flow;
    // The reference flow is computed without a lower bound pointer.
    cv::EMD(first, second, cv::DIST_L1, cv::noArray(), nullptr, flow);
    EXPECT_TRUE(SameMatrix(balanced.MatrixAt(2), flow));

    // Unequal total weights give no lower bound: the parameter comes back.
    const cv::Mat heavier = (cv::Mat_<float>(1, 2) << 3, 1);
    const SCatalogueRun unequal = run(heavier);
    ASSERT_EQ(unequal.result, 0) << unequal.error.toStdString();
    // The totals are 4 against 2, and the distance still matches a direct library call.
    EXPECT_FLOAT_EQ(unequal.NumberAt(0), cv::EMD(first, heavier, cv::DIST_L1));
    // 0 is the declared default of lowerbound, and it comes back unchanged.
    EXPECT_EQ(unequal.NumberAt(1), 0.0);
}
