// Each function against the library call it wraps, on small matrices.

#include "catalog/CatalogueTestKit.h"
#include "catalog/imageanalysis/ImageAnalysisFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "support/TestData.h"

#include <opencv2/imgproc.hpp>

using ImageAnalysisTest = TCatalogueTest<CImageAnalysisFunctions, CMatrixOperationFunctions>;

namespace {

// A black colour image with two white lines and a ring.
cv::Mat DrawnImage()
{
    // 60 by 60, three channels, all zero. The first line is horizontal along row 10. The second is
    // a diagonal in a non-white colour, so it turns into a different gray level. The ring of
    // radius 15 is drawn two pixels thick.
    cv::Mat image(60, 60, CV_8UC3, cv::Scalar::all(0));
    cv::line(image, {5, 10}, {55, 10}, cv::Scalar(255, 255, 255), 1);
    cv::line(image, {8, 5}, {50, 50}, cv::Scalar(200, 220, 255), 1);
    cv::circle(image, {30, 35}, 15, cv::Scalar(255, 255, 255), 2);
    return image;
}

// The direct Hough and distance transform calls below are fed this single-channel copy of the
// three-channel images, which is the form the wrapped runs are expected to match.
cv::Mat Gray(const cv::Mat& image)
{
    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

// A colour image for GrabCut: noise with a bright square inside the rectangle.
cv::Mat SquareImage()
{
    // Noise from MakeTestImage with a filled 8 by 8 square of value 250 at (8, 8). The GrabCut
    // rectangle (6, 6, 12, 12) encloses it with a margin of two pixels.
    cv::Mat image = MakeTestImage(24, 24, CV_8UC3);
    cv::rectangle(image, cv::Rect(8, 8, 8, 8), cv::Scalar(250, 250, 250), cv::FILLED);
    return image;
}

// GrabCut seeds its clustering from the library's generator.
void SeedLibrary()
{
    // Setting the global generator to one fixed state before both the wrapped and the direct
    // grabCut makes both start their clustering alike, so their masks and models can be compared
    // exactly.
    cv::theRNG().state = 0x12345678;
}

// The library's outputs, each of which must hold elements: a case whose
// library call gives nothing would compare nothing.
std::vector<cv::Mat> Filled(std::vector<cv::Mat> outputs)
{
    // An empty output only records a failure. The outputs are still returned, so the comparison
    // runs and reports its own differences too.
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_FALSE(outputs[i].empty()) << "result " << i << " of a weak case";
    return outputs;
}

}  // namespace

TEST_F(ImageAnalysisTest, WrappersMatchTheDirectCalls)
{
    // The same small noise image serves several cases. Its sizes reappear in the flood fill mask,
    // which is two larger each way (11 by 13).
    const cv::Mat pattern = MakeTestImage(9, 11, CV_8UC3);
    const cv::Mat drawn = DrawnImage();
    // White everywhere except a black 2 by 2 block at x 3, y 4 and one black pixel at row 10,
    // column 9. The zero pixels are what the distance transform measures to, giving two separate
    // zero regions for the labels.
    const cv::Mat binary = [] {
        cv::Mat image(12, 12, CV_8UC3, cv::Scalar::all(255));
        image(cv::Rect(3, 4, 2, 2)).setTo(cv::Scalar::all(0));
        image.at<cv::Vec3b>(10, 9) = cv::Vec3b(0, 0, 0);
        return image;
    }();
    // Two seeds labelled 1 and 2 on a zero background, as watershed expects 32-bit signed markers.
    const cv::Mat markers = [] {
        cv::Mat m(9, 11, CV_32S, cv::Scalar(0));
        m.at<int>(1, 1) = 1;
        m.at<int>(7, 9) = 2;
        return m;
    }();

    // Each case gives a function name, a setup that feeds the runner its inputs and parameters,
    // and a lambda that computes the expected outputs with direct library calls. Parameters a
    // setup leaves out are expected to take their declared defaults, which the direct calls spell
    // out.
    const std::vector<SLibraryCase> cases = {
        {"integral", [&](CCatalogueRunner& r, CTestItems&) { r.Image("src", pattern); },
         [&] {
             cv::Mat sum, sqsum, tilted;
             // Depths of -1 let the library pick the default output depths, matching a wrapper
             // that sets none.
             cv::integral(pattern, sum, sqsum, tilted, -1, -1);
             return Filled({sum, sqsum, tilted});
         }},
        // The colour image itself, not a gray copy; any non-zero flag selects L2.
        {"canny",
         [&](CCatalogueRunner& r, CTestItems&) {
             // apertureSize is left at its default of 3. The L2gradient value 2 is matched by
             // passing true to the direct call.
             r.Image("image", pattern).Double("threshold1", 20).Double("threshold2", 60).Int("L2gradient", 2);
         },
         [&] { return Filled(LibraryOutput([&](cv::Mat& edges) { cv::Canny(pattern, edges, 20, 60, 3, true); })); }},
        {"houghlines",
         [&](CCatalogueRunner& r, CTestItems&) {
             // rho stays at its default of 1. max_theta's default of 3.141593 is passed to the
             // direct call as that exact number, not as CV_PI.
             r.Image("image", drawn).Double("theta", CV_PI / 180).Int("threshold", 30);
         },
         [&] {
             return Filled(LibraryOutput(
                 [&](cv::Mat& lines) { cv::HoughLines(Gray(drawn), lines, 1, CV_PI / 180, 30, 0, 0, 0, 3.141593); }));
         }},
        {"houghlinesp",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Image("image", drawn).Double("theta", CV_PI / 180).Int("threshold", 20).Double("minLineLength", 10)
                 .Double("maxLineGap", 2);
         },
         [&] {
             return Filled(LibraryOutput(
                 [&](cv::Mat& lines) { cv::HoughLinesP(Gray(drawn), lines, 1, CV_PI / 180, 20, 10, 2); }));
         }},
        {"houghcircles",
         [&](CCatalogueRunner& r, CTestItems&) {
             // param1 stays at its default of 100 and maxRadius at 0, which the direct call
             // repeats.
             r.Image("image", drawn).Double("dp", 1).Double("minDist", 20).Double("param2", 15).Int("minRadius", 10);
         },
         [&] {
             return Filled(LibraryOutput([&](cv::Mat& circles) {
                 cv::HoughCircles(Gray(drawn), circles, cv::HOUGH_GRADIENT, 1, 20, 100, 15, 10, 0);
             }));
         }},
        {"distancetransform",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Going by the option texts, these select DIST_L2, DIST_MASK_5 and DIST_LABEL_PIXEL,
             // and the direct call passes the same integers.
             r.Image("src", binary).Int("distancetype", 2).Int("masksize", 5).Int("labeltype", 1);
         },
         [&] {
             cv::Mat distances, labels;
             cv::distanceTransform(Gray(binary), distances, labels, 2, 5, 1);
             return Filled({distances, labels});
         }},
        {"floodfill",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // The mask is two pixels larger each way than the image, as the library requires.
             // maskvalue and floodflag keep their zero defaults, so the direct call's flags are
             // just 8.
             r.Image("image", pattern).Matrix("mask", cv::Mat::zeros(11, 13, CV_8U)).Int("neighbor", 8);
             r.Item("seedpoint", items.Point(4, 3)).Item("newval", items.Scalar(255, 0, 0));
             r.Item("lodiff", items.Scalar(40, 40, 40)).Item("updiff", items.Scalar(40, 40, 40));
         },
         [&] {
             cv::Mat image = pattern.clone();
             cv::Mat mask = cv::Mat::zeros(11, 13, CV_8U);
             // The bounding rectangle comes back as a third result. It is compared here as its
             // four numbers x, y, width and height.
             cv::Rect bounds;
             cv::floodFill(image, mask, {4, 3}, {255, 0, 0}, &bounds, {40, 40, 40}, {40, 40, 40}, 8);
             return Filled({image, mask,
                            Values({double(bounds.x), double(bounds.y), double(bounds.width), double(bounds.height)})});
         }},
        {"watershed", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", pattern).Matrix("markers", markers); },
         [&] {
             // watershed writes its labels into the markers, so the shared input is cloned first.
             cv::Mat labels = markers.clone();
             cv::watershed(pattern, labels);
             return Filled({labels});
         }},
        {"grabcut",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", SquareImage()).Item("rect", items.Rect({6, 6, 12, 12})).Int("itercount", 2);
             // Seeding inside the setup puts the generator in a known state before the wrapped
             // run. The direct call reseeds it, because the wrapped run has moved it on.
             SeedLibrary();
         },
         [&] {
             SeedLibrary();
             cv::Mat mask, bgd, fgd;
             cv::grabCut(SquareImage(), mask, {6, 6, 12, 12}, bgd, fgd, 2, cv::GC_INIT_WITH_RECT);
             return Filled({mask, bgd, fgd});
         }},
        {"pyrmeanshift",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Image("src", pattern).Double("sp", 3.5).Double("sr", 30).Int("maxlevel", 1);
         },
         [&] {
             return Filled(LibraryOutput([&](cv::Mat& dst) {
                 // The criteria 3, 20 and 0.03 are the declared defaults of termcri_type,
                 // termcri_max and termcri_epsi, which the setup leaves unset.
                 cv::pyrMeanShiftFiltering(pattern, dst, 3.5, 30, 1, cv::TermCriteria(3, 20, 0.03));
             }));
         }},
    };

    // Every case must name a function of the group, since Function looks it up by name.
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
}
