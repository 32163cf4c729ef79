// Each function against the direct library call, and the result kinds.

#include "catalog/CatalogueTestKit.h"
#include "catalog/histogramtemplate/ImageHistoAndTemplFunctions.h"

#include <opencv2/imgproc.hpp>

#include <vector>

using HistoTemplTest = TCatalogueTest<CImageHistoAndTemplFunctions>;

namespace {

// Range and TwoRanges are double matrices, whereas the rules tests use float, so a double
// ranges_mtx must be accepted too.
const cv::Mat Gray = TestMatrix(6, 7, CV_8UC1, 1);
const cv::Mat TwoChannel = TestMatrix(6, 7, CV_8UC2, 2);
const cv::Mat Mask = TestMatrix(6, 7, CV_8UC1, 3) > 100;
const cv::Mat Range = (cv::Mat_<double>(1, 2) << 0, 256);
const cv::Mat TwoRanges = (cv::Mat_<double>(2, 2) << 0, 256, 0, 256);
// Four edges bound three non-uniform bins: [0, 50), [50, 100) and [100, 256).
const cv::Mat Edges = (cv::Mat_<float>(1, 4) << 0, 50, 100, 256);

// Histogram i reads channel i and ranges[i]. Each range needs 2 values if uniform, or bins[i] + 1
// values otherwise. Accumulation is always off.
cv::Mat Hist(const cv::Mat& src, std::vector<int> bins, const std::vector<std::vector<float>>& ranges,
             bool uniform = true, const cv::Mat& mask = cv::Mat())
{
    std::vector<int> channels;
    std::vector<const float*> rows;
    for (size_t i = 0; i < bins.size(); ++i) {
        channels.push_back(static_cast<int>(i));
        rows.push_back(ranges[i].data());
    }
    cv::Mat hist;
    cv::calcHist(&src, 1, channels.data(), mask, hist, static_cast<int>(bins.size()), bins.data(), rows.data(),
                 uniform, false);
    return hist;
}

// Two 16-bin histograms of different matrices, used for the comparehist and calcbackproject cases.
const cv::Mat GrayHist = Hist(Gray, {16}, {{0, 256}});
const cv::Mat OtherHist = Hist(TestMatrix(6, 7, CV_8UC1, 9), {16}, {{0, 256}});

// EMD signatures: weight, then x.
const cv::Mat Signature1 = (cv::Mat_<float>(2, 2) << 1, 0, 1, 2);
// A weight of 2 at x 1.5, against the two unit weights of Signature1.
const cv::Mat Signature2 = (cv::Mat_<float>(1, 2) << 2, 1.5f);
// These signatures hold weights only. With DIST_USER, Cost gives the cost from each of the 2
// entries of Weights1 to each of the 3 entries of Weights2, which is why Cost is 2x3.
const cv::Mat Weights1 = (cv::Mat_<float>(2, 1) << 1, 1);
const cv::Mat Weights2 = (cv::Mat_<float>(3, 1) << 0.5f, 1, 0.5f);
const cv::Mat Cost = (cv::Mat_<float>(2, 3) << 0, 1, 2, 2, 1, 0);

const cv::Mat Scene = TestMatrix(9, 10, CV_8UC3, 4);
// The template is cut from Scene at x 3, y 2, 4 wide and 3 high, and cloned so it owns its data.
const cv::Mat Templ = Scene(cv::Rect(3, 2, 4, 3)).clone();
// The mask has the template's 3x4 size and three channels.
const cv::Mat TemplMask = TestMatrix(3, 4, CV_8UC3, 5);

const SLibraryCase LibraryCases[] = {
    {"calchist",
     [](CCatalogueRunner& r, CTestItems&) {
         // The bin count of 256 is given as a 1x1 integer matrix, and ranges_mtx as a double
         // matrix.
         r.Matrix("src", Gray).Matrix("mask", Mask).Matrix("size_mtx", (cv::Mat_<int>(1, 1) << 256));
         r.Matrix("ranges_mtx", Range);
     },
     [] { return std::vector<cv::Mat>{Hist(Gray, {256}, {{0, 256}}, true, Mask)}; }, 0.0,
     "1D histogram with a mask"},
    {"calchist",
     [](CCatalogueRunner& r, CTestItems&) {
         // Here the bin counts are given as a float matrix: 4 and 5 bins over the two channels.
         r.Matrix("src", TwoChannel).Int("dims", 2).Matrix("size_mtx", (cv::Mat_<float>(1, 2) << 4, 5));
         r.Matrix("ranges_mtx", TwoRanges);
     },
     [] { return std::vector<cv::Mat>{Hist(TwoChannel, {4, 5}, {{0, 256}, {0, 256}})}; }, 0.0, "2D histogram"},
    {"calchist",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Matrix("src", Gray).Matrix("size_mtx", (cv::Mat_<int>(1, 1) << 3)).Matrix("ranges_mtx", Edges);
         // Turning be_uniform off makes Edges be read as bin edges, so 3 bins need its 4 values.
         r.Int("be_uniform", 0);
     },
     [] { return std::vector<cv::Mat>{Hist(Gray, {3}, {{0, 50, 100, 256}}, false)}; }, 0.0, "non-uniform bins"},
    {"comparehist",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Matrix("H1", GrayHist).Matrix("H2", OtherHist).Int("method", cv::HISTCMP_CHISQR);
     },
     [] { return std::vector<cv::Mat>{Values({cv::compareHist(GrayHist, OtherHist, cv::HISTCMP_CHISQR)})}; }, 0.0,
     "chi-square"},
    {"emd",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Matrix("signature1", Signature1).Matrix("signature2", Signature2).Int("disttype", cv::DIST_L2);
         // 0.25 is given to the function and, in the expected outputs, passed by pointer to the
         // library call. The expected bound is whatever value that call leaves behind.
         r.Float("lowerbound", 0.25f);
     },
     [] {
         float bound = 0.25f;
         cv::Mat flow;
         const float distance = cv::EMD(Signature1, Signature2, cv::DIST_L2, cv::noArray(), &bound, flow);
         return std::vector<cv::Mat>{Values({distance}), Values({bound}), flow};
     },
     0.0, "given lower bound"},
    {"emd",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Matrix("signature1", Weights1).Matrix("signature2", Weights2).Int("disttype", cv::DIST_USER);
         // lowerbound 0.75 is given here, while the reference library call receives no lower bound
         // pointer.
         r.Matrix("cost", Cost).Float("lowerbound", 0.75f);
     },
     [] {
         cv::Mat flow;
         const float distance = cv::EMD(Weights1, Weights2, cv::DIST_USER, Cost, nullptr, flow);
         // No lower bound with a cost matrix: the parameter comes back.
         return std::vector<cv::Mat>{Values({distance}), Values({0.75}), flow};
     },
     0.0, "cost matrix"},
    {"calcbackproject",
     [](CCatalogueRunner& r, CTestItems&) {
         // Scale 2 corresponds to the library's scale argument, and uniform stays on by default.
         r.Matrix("src", Gray).Matrix("hist", GrayHist).Matrix("ranges_mtx", Range).Double("scale", 2);
     },
     [] {
         const int channel = 0;
         const float range[] = {0, 256};
         const float* ranges[] = {range};
         return LibraryOutput(
             [&](cv::Mat& projected) { cv::calcBackProject(&Gray, 1, &channel, GrayHist, projected, ranges, 2, true); });
     },
     0.0, "scaled back projection"},
    {"matchtemplate",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Image("image", Scene).Image("templ", Templ).Int("method", cv::TM_SQDIFF);
     },
     [] { return LibraryOutput([](cv::Mat& result) { cv::matchTemplate(Scene, Templ, result, cv::TM_SQDIFF); }); },
     0.0, "without a mask"},
    {"matchtemplate",
     [](CCatalogueRunner& r, CTestItems&) {
         r.Image("image", Scene).Image("templ", Templ).Int("method", cv::TM_CCORR_NORMED).Matrix("mask", TemplMask);
     },
     [] {
         return LibraryOutput(
             [](cv::Mat& result) { cv::matchTemplate(Scene, Templ, result, cv::TM_CCORR_NORMED, TemplMask); });
     },
     0.0, "with a mask"},
};

}  // namespace

TEST_F(HistoTemplTest, RunsMatchTheLibrary)
{
    // Each case is checked against the outputs its library lambda produces.
    for (const SLibraryCase& entry : LibraryCases)
        ExpectMatchesLibrary(Function(entry.function), entry);
}

// The back projection is an image item; every other matrix result a matrix
// data item, even from two images; numbers stay numbers.
TEST_F(HistoTemplTest, ResultsHaveTheDeclaredKinds)
{
    const SCatalogueRun projected = CCatalogueRunner(Function("calcbackproject"))
                                        .Matrix("src", Gray).Matrix("hist", GrayHist).Matrix("ranges_mtx", Range).Run();
    ASSERT_EQ(projected.result, 0) << projected.error.toStdString();
    EXPECT_NE(projected.ItemAs<CNewDataMatrixImage>(0), nullptr);

    const SCatalogueRun matched =
        CCatalogueRunner(Function("matchtemplate")).Image("image", Scene).Image("templ", Templ).Run();
    ASSERT_EQ(matched.result, 0) << matched.error.toStdString();
    EXPECT_NE(matched.ItemAs<CNewDataMatrixData>(0), nullptr);

    const SCatalogueRun compared =
        CCatalogueRunner(Function("comparehist")).Matrix("H1", GrayHist).Matrix("H2", OtherHist).Run();
    ASSERT_EQ(compared.result, 0) << compared.error.toStdString();
    ASSERT_EQ(compared.Count(), 1);
    // comparehist gives a single double.
    EXPECT_EQ(compared.ValueAt(0).GetType(), VARIANT_TYPE_DOUBLE);

    const SCatalogueRun distance = CCatalogueRunner(Function("emd"))
                                       .Matrix("signature1", Signature1).Matrix("signature2", Signature2).Run();
    ASSERT_EQ(distance.result, 0) << distance.error.toStdString();
    // emd gives two floats, distance and lower bound, followed by a matrix item for the flow.
    ASSERT_EQ(distance.Count(), 3);
    EXPECT_EQ(distance.ValueAt(0).GetType(), VARIANT_TYPE_FLOAT);
    EXPECT_EQ(distance.ValueAt(1).GetType(), VARIANT_TYPE_FLOAT);
    EXPECT_NE(distance.ItemAs<CNewDataMatrixData>(2), nullptr);
}
