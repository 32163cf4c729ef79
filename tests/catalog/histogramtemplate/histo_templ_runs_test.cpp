// Each function against the direct library call, and the result kinds.

#include "catalog/histogramtemplate/HistoTemplFixture.h"

#include <opencv2/imgproc.hpp>

#include <functional>
#include <variant>
#include <vector>

namespace {

const cv::Mat Gray = Noise(6, 7, CV_8UC1, 1);
const cv::Mat TwoChannel = Noise(6, 7, CV_8UC2, 2);
const cv::Mat Mask = Noise(6, 7, CV_8UC1, 3) > 100;
const cv::Mat Range = (cv::Mat_<double>(1, 2) << 0, 256);
const cv::Mat TwoRanges = (cv::Mat_<double>(2, 2) << 0, 256, 0, 256);
const cv::Mat Edges = (cv::Mat_<float>(1, 4) << 0, 50, 100, 256);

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

const cv::Mat GrayHist = Hist(Gray, {16}, {{0, 256}});
const cv::Mat OtherHist = Hist(Noise(6, 7, CV_8UC1, 9), {16}, {{0, 256}});

// EMD signatures: weight, then x.
const cv::Mat Signature1 = (cv::Mat_<float>(2, 2) << 1, 0, 1, 2);
const cv::Mat Signature2 = (cv::Mat_<float>(1, 2) << 2, 1.5f);
const cv::Mat Weights1 = (cv::Mat_<float>(2, 1) << 1, 1);
const cv::Mat Weights2 = (cv::Mat_<float>(3, 1) << 0.5f, 1, 0.5f);
const cv::Mat Cost = (cv::Mat_<float>(2, 3) << 0, 1, 2, 2, 1, 0);

const cv::Mat Scene = Noise(9, 10, CV_8UC3, 4);
const cv::Mat Templ = Scene(cv::Rect(3, 2, 4, 3)).clone();
const cv::Mat TemplMask = Noise(3, 4, CV_8UC3, 5);

using Expected = std::variant<cv::Mat, double>;

struct SDirectCase
{
    const char* what;
    const char* function;
    std::function<void(CCatalogueRunner&)> given;
    std::function<std::vector<Expected>()> direct;
};

const SDirectCase DirectCases[] = {
    {"1D histogram with a mask", "calchist",
     [](CCatalogueRunner& r) {
         r.Matrix("src", Gray).Matrix("mask", Mask).Matrix("size_mtx", (cv::Mat_<int>(1, 1) << 256));
         r.Matrix("ranges_mtx", Range);
     },
     [] { return std::vector<Expected>{Hist(Gray, {256}, {{0, 256}}, true, Mask)}; }},
    {"2D histogram", "calchist",
     [](CCatalogueRunner& r) {
         r.Matrix("src", TwoChannel).Int("dims", 2).Matrix("size_mtx", (cv::Mat_<float>(1, 2) << 4, 5));
         r.Matrix("ranges_mtx", TwoRanges);
     },
     [] { return std::vector<Expected>{Hist(TwoChannel, {4, 5}, {{0, 256}, {0, 256}})}; }},
    {"non-uniform bins", "calchist",
     [](CCatalogueRunner& r) {
         r.Matrix("src", Gray).Matrix("size_mtx", (cv::Mat_<int>(1, 1) << 3)).Matrix("ranges_mtx", Edges);
         r.Int("be_uniform", 0);
     },
     [] { return std::vector<Expected>{Hist(Gray, {3}, {{0, 50, 100, 256}}, false)}; }},
    {"chi-square", "comparehist",
     [](CCatalogueRunner& r) { r.Matrix("H1", GrayHist).Matrix("H2", OtherHist).Int("method", cv::HISTCMP_CHISQR); },
     [] { return std::vector<Expected>{cv::compareHist(GrayHist, OtherHist, cv::HISTCMP_CHISQR)}; }},
    {"given lower bound", "emd",
     [](CCatalogueRunner& r) {
         r.Matrix("signature1", Signature1).Matrix("signature2", Signature2).Int("disttype", cv::DIST_L2);
         r.Float("lowerbound", 0.25f);
     },
     [] {
         float bound = 0.25f;
         cv::Mat flow;
         const float distance = cv::EMD(Signature1, Signature2, cv::DIST_L2, cv::noArray(), &bound, flow);
         return std::vector<Expected>{double(distance), double(bound), flow};
     }},
    {"cost matrix", "emd",
     [](CCatalogueRunner& r) {
         r.Matrix("signature1", Weights1).Matrix("signature2", Weights2).Int("disttype", cv::DIST_USER);
         r.Matrix("cost", Cost).Float("lowerbound", 0.75f);
     },
     [] {
         cv::Mat flow;
         const float distance = cv::EMD(Weights1, Weights2, cv::DIST_USER, Cost, nullptr, flow);
         // No lower bound with a cost matrix: the parameter comes back.
         return std::vector<Expected>{double(distance), 0.75, flow};
     }},
    {"scaled back projection", "calcbackproject",
     [](CCatalogueRunner& r) {
         r.Matrix("src", Gray).Matrix("hist", GrayHist).Matrix("ranges_mtx", Range).Double("scale", 2);
     },
     [] {
         const int channel = 0;
         const float range[] = {0, 256};
         const float* ranges[] = {range};
         cv::Mat projected;
         cv::calcBackProject(&Gray, 1, &channel, GrayHist, projected, ranges, 2, true);
         return std::vector<Expected>{projected};
     }},
    {"without a mask", "matchtemplate",
     [](CCatalogueRunner& r) { r.Image("image", Scene).Image("templ", Templ).Int("method", cv::TM_SQDIFF); },
     [] {
         cv::Mat result;
         cv::matchTemplate(Scene, Templ, result, cv::TM_SQDIFF);
         return std::vector<Expected>{result};
     }},
    {"with a mask", "matchtemplate",
     [](CCatalogueRunner& r) {
         r.Image("image", Scene).Image("templ", Templ).Int("method", cv::TM_CCORR_NORMED).Matrix("mask", TemplMask);
     },
     [] {
         cv::Mat result;
         cv::matchTemplate(Scene, Templ, result, cv::TM_CCORR_NORMED, TemplMask);
         return std::vector<Expected>{result};
     }},
};

}  // namespace

TEST_F(HistoTemplTest, RunsMatchTheLibrary)
{
    for (const SDirectCase& entry : DirectCases) {
        SCOPED_TRACE(std::string(entry.function) + ": " + entry.what);
        CCatalogueRunner runner(Function(entry.function));
        entry.given(runner);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        const std::vector<Expected> expected = entry.direct();
        ASSERT_EQ(run.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < run.Count(); ++i) {
            if (const auto* matrix = std::get_if<cv::Mat>(&expected[static_cast<size_t>(i)]))
                EXPECT_TRUE(SameMatrix(run.MatrixAt(i), *matrix)) << "result " << i;
            else
                EXPECT_EQ(run.NumberAt(i), std::get<double>(expected[static_cast<size_t>(i)])) << "result " << i;
        }
    }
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
    EXPECT_EQ(compared.ValueAt(0).GetType(), VARIANT_TYPE_DOUBLE);

    const SCatalogueRun distance = CCatalogueRunner(Function("emd"))
                                       .Matrix("signature1", Signature1).Matrix("signature2", Signature2).Run();
    ASSERT_EQ(distance.result, 0) << distance.error.toStdString();
    ASSERT_EQ(distance.Count(), 3);
    EXPECT_EQ(distance.ValueAt(0).GetType(), VARIANT_TYPE_FLOAT);
    EXPECT_EQ(distance.ValueAt(1).GetType(), VARIANT_TYPE_FLOAT);
    EXPECT_NE(distance.ItemAs<CNewDataMatrixData>(2), nullptr);
}
