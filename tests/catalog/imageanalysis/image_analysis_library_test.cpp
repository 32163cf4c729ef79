// Each function against the library call it wraps, on small matrices.

#include "catalog/imageanalysis/ImageAnalysisFixture.h"
#include "support/TestData.h"

#include <opencv2/imgproc.hpp>

#include <functional>

namespace {

// A black colour image with two white lines and a ring.
cv::Mat DrawnImage()
{
    cv::Mat image(60, 60, CV_8UC3, cv::Scalar::all(0));
    cv::line(image, {5, 10}, {55, 10}, cv::Scalar(255, 255, 255), 1);
    cv::line(image, {8, 5}, {50, 50}, cv::Scalar(200, 220, 255), 1);
    cv::circle(image, {30, 35}, 15, cv::Scalar(255, 255, 255), 2);
    return image;
}

cv::Mat Gray(const cv::Mat& image)
{
    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

// A colour image for GrabCut: noise with a bright square inside the rectangle.
cv::Mat SquareImage()
{
    cv::Mat image = MakeTestImage(24, 24, CV_8UC3);
    cv::rectangle(image, cv::Rect(8, 8, 8, 8), cv::Scalar(250, 250, 250), cv::FILLED);
    return image;
}

// GrabCut seeds its clustering from the library's generator.
void SeedLibrary()
{
    cv::theRNG().state = 0x12345678;
}

// A result as a matrix: the matrix of a matrix item, a rectangle as 1x4 ints.
cv::Mat ResultMatrix(const SCatalogueRun& run, int i)
{
    if (const auto* rect = run.ItemAs<CNewDataRect2i>(i)) {
        const cv::Rect value = rect->GetValue();
        return (cv::Mat_<int>(1, 4) << value.x, value.y, value.width, value.height);
    }
    return run.MatrixAt(i);
}

}  // namespace

struct SLibraryCase
{
    const char* function;
    std::function<void(CCatalogueRunner&)> given;
    std::function<std::vector<cv::Mat>()> direct;
};

TEST_F(ImageAnalysisTest, WrappersMatchTheDirectCalls)
{
    const cv::Mat pattern = MakeTestImage(9, 11, CV_8UC3);
    const cv::Mat drawn = DrawnImage();
    const cv::Mat binary = [] {
        cv::Mat image(12, 12, CV_8UC3, cv::Scalar::all(255));
        image(cv::Rect(3, 4, 2, 2)).setTo(cv::Scalar::all(0));
        image.at<cv::Vec3b>(10, 9) = cv::Vec3b(0, 0, 0);
        return image;
    }();
    const cv::Mat markers = [] {
        cv::Mat m(9, 11, CV_32S, cv::Scalar(0));
        m.at<int>(1, 1) = 1;
        m.at<int>(7, 9) = 2;
        return m;
    }();

    const std::vector<SLibraryCase> cases = {
        {"integral", [&](CCatalogueRunner& r) { r.Image("src", pattern); },
         [&] {
             cv::Mat sum, sqsum, tilted;
             cv::integral(pattern, sum, sqsum, tilted, -1, -1);
             return std::vector<cv::Mat>{sum, sqsum, tilted};
         }},
        // The colour image itself, not a gray copy; any non-zero flag selects L2.
        {"canny",
         [&](CCatalogueRunner& r) {
             r.Image("image", pattern).Double("threshold1", 20).Double("threshold2", 60).Int("L2gradient", 2);
         },
         [&] {
             cv::Mat edges;
             cv::Canny(pattern, edges, 20, 60, 3, true);
             return std::vector<cv::Mat>{edges};
         }},
        {"houghlines",
         [&](CCatalogueRunner& r) {
             r.Image("image", drawn).Double("theta", CV_PI / 180).Int("threshold", 30);
         },
         [&] {
             cv::Mat lines;
             cv::HoughLines(Gray(drawn), lines, 1, CV_PI / 180, 30, 0, 0, 0, 3.141593);
             return std::vector<cv::Mat>{lines};
         }},
        {"houghlinesp",
         [&](CCatalogueRunner& r) {
             r.Image("image", drawn).Double("theta", CV_PI / 180).Int("threshold", 20).Double("minLineLength", 10)
                 .Double("maxLineGap", 2);
         },
         [&] {
             cv::Mat lines;
             cv::HoughLinesP(Gray(drawn), lines, 1, CV_PI / 180, 20, 10, 2);
             return std::vector<cv::Mat>{lines};
         }},
        {"houghcircles",
         [&](CCatalogueRunner& r) {
             r.Image("image", drawn).Double("dp", 1).Double("minDist", 20).Double("param2", 15).Int("minRadius", 10);
         },
         [&] {
             cv::Mat circles;
             cv::HoughCircles(Gray(drawn), circles, cv::HOUGH_GRADIENT, 1, 20, 100, 15, 10, 0);
             return std::vector<cv::Mat>{circles};
         }},
        {"distancetransform",
         [&](CCatalogueRunner& r) {
             r.Image("src", binary).Int("distancetype", 2).Int("masksize", 5).Int("labeltype", 1);
         },
         [&] {
             cv::Mat distances, labels;
             cv::distanceTransform(Gray(binary), distances, labels, 2, 5, 1);
             return std::vector<cv::Mat>{distances, labels};
         }},
        {"floodfill",
         [&](CCatalogueRunner& r) {
             FloodFillValues(r.Image("image", pattern).Matrix("mask", cv::Mat::zeros(11, 13, CV_8U)), {4, 3},
                             {255, 0, 0}, {40, 40, 40})
                 .Int("neighbor", 8);
         },
         [&] {
             cv::Mat image = pattern.clone();
             cv::Mat mask = cv::Mat::zeros(11, 13, CV_8U);
             cv::Rect bounds;
             cv::floodFill(image, mask, {4, 3}, {255, 0, 0}, &bounds, {40, 40, 40}, {40, 40, 40}, 8);
             return std::vector<cv::Mat>{image, mask,
                                         (cv::Mat_<int>(1, 4) << bounds.x, bounds.y, bounds.width, bounds.height)};
         }},
        {"watershed", [&](CCatalogueRunner& r) { r.Image("image", pattern).Matrix("markers", markers); },
         [&] {
             cv::Mat labels = markers.clone();
             cv::watershed(pattern, labels);
             return std::vector<cv::Mat>{labels};
         }},
        {"grabcut",
         [&](CCatalogueRunner& r) {
             r.Image("image", SquareImage()).Item("rect", Rect({6, 6, 12, 12})).Int("itercount", 2);
             SeedLibrary();
         },
         [&] {
             SeedLibrary();
             cv::Mat mask, bgd, fgd;
             cv::grabCut(SquareImage(), mask, {6, 6, 12, 12}, bgd, fgd, 2, cv::GC_INIT_WITH_RECT);
             return std::vector<cv::Mat>{mask, bgd, fgd};
         }},
        {"pyrmeanshift",
         [&](CCatalogueRunner& r) { r.Image("src", pattern).Double("sp", 3.5).Double("sr", 30).Int("maxlevel", 1); },
         [&] {
             cv::Mat dst;
             cv::pyrMeanShiftFiltering(pattern, dst, 3.5, 30, 1, cv::TermCriteria(3, 20, 0.03));
             return std::vector<cv::Mat>{dst};
         }},
    };

    for (const SLibraryCase& c : cases) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner(Function(QString::fromLatin1(c.function)));
        c.given(runner);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        const std::vector<cv::Mat> expected = c.direct();
        ASSERT_EQ(run.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < run.Count(); ++i) {
            EXPECT_FALSE(expected[static_cast<size_t>(i)].empty()) << "result " << i << " of a weak case";
            EXPECT_TRUE(SameMatrix(ResultMatrix(run, i), expected[static_cast<size_t>(i)])) << "result " << i;
        }
    }
}
