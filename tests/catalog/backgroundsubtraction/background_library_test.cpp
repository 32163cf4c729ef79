// Each function of the group against the library calls it stands for, on the
// same inputs.

#include "catalog/CatalogueTestKit.h"
#include "catalog/backgroundsubtraction/BackgroundTestVideos.h"
#include "catalog/backgroundsubtraction/ImageBackgroundSubtractionFunctions.h"

#include <QTemporaryDir>
#include <opencv2/video/background_segm.hpp>

using BackgroundLibraryTest = TCatalogueTest<CImageBackgroundSubtractionFunctions>;

namespace {

// The KNN model draws on the thread's generator: both runs start from this state.
constexpr uint64 KnnSeed = 0x2545F491;

// The background a model learns from the first `frames` frames of the video.
cv::Mat LibraryBackground(const cv::Ptr<cv::BackgroundSubtractor>& model, const QString& path, int frames)
{
    // Opens its own capture with the same FFMPEG backend the video item uses, so this model reads
    // the same decoded frames, from frame 0, that the function reads from a freshly opened item.
    cv::VideoCapture capture(path.toStdString(), cv::CAP_FFMPEG);
    for (int i = 0; i < frames; ++i) {
        cv::Mat frame, foreground;
        // The video has 24 frames and no case reads more than 20, so every read should succeed;
        // the frame index in the message shows which one failed.
        EXPECT_TRUE(capture.read(frame)) << "frame " << i;
        // A negative learning rate lets the library choose the rate from the model's history, so
        // both sides learn at the same pace.
        model->apply(frame, foreground, -1.0);
    }
    cv::Mat background;
    // Asked for only once, after the last frame, so the background reflects the whole stretch of
    // frames.
    model->getBackgroundImage(background);
    EXPECT_FALSE(background.empty());
    return background;
}

// The expected results for GetStaticBGImage3 pass through this conversion to HSV and back, so any
// rounding of the round trip shows up in the expected image as well.
cv::Mat Hsv2Bgr(const cv::Mat& bgr)
{
    cv::Mat hsv, back;
    cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV);
    cv::cvtColor(hsv, back, cv::COLOR_HSV2BGR);
    return back;
}

}  // namespace

TEST_F(BackgroundLibraryTest, FunctionsMatchTheLibrary)
{
    // The folder and its video must outlive every case, because the case lambdas capture `path` by
    // reference.
    QTemporaryDir videos;
    const QString path = videos.filePath(QStringLiteral("scene.avi"));
    // The 24 frames cover the longest history used below, 20 frames.
    ASSERT_TRUE(WriteBackgroundTestVideo(path, 24));

    const cv::Mat src8 = TestMatrix(6, 7, CV_8UC3, 1);
    const cv::Mat other8 = TestMatrix(6, 7, CV_8UC3, 2);
    const cv::Mat src32 = TestMatrix(6, 7, CV_32FC1, 3);
    const cv::Mat accum32 = TestMatrix(6, 7, CV_32FC3, 4);
    const cv::Mat accum64 = TestMatrix(6, 7, CV_64FC1, 5);
    // The comparison yields an 8-bit mask of 0 and 255, which is the mask type the library's
    // accumulate functions accept.
    cv::Mat mask = TestMatrix(6, 7, CV_8UC1, 6) > 128;
    const cv::Mat accum32c1 = TestMatrix(6, 7, CV_32FC1, 8);
    const cv::Mat colour32 = TestMatrix(6, 7, CV_32FC3, 9) / 256.0;

    // The library adds into a copy of the accumulator.
    const auto added = [](const cv::Mat& accum, const std::function<void(cv::Mat&)>& call) {
        // The accumulator and the call are captured by value because this lambda outlives `added`.
        // Each run clones the accumulator, so a shared one such as accum32 starts every case with
        // its original sums.
        return [accum, call] {
            cv::Mat dst = accum.clone();
            call(dst);
            return std::vector<cv::Mat>{dst};
        };
    };
    // Each case gives a function name, a lambda that fills the runner's inputs, and a lambda that
    // computes the library's result. An optional tolerance and label may follow.
    const std::vector<SLibraryCase> cases = {
        {"accumulate", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", src8).Matrix("accum", accum32); },
         added(accum32, [&](cv::Mat& dst) { cv::accumulate(src8, dst); })},
        {"accumulate", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", src32).Matrix("accum", accum64).Matrix("mask", mask); },
         added(accum64, [&](cv::Mat& dst) { cv::accumulate(src32, dst, mask); }), 0.0, "masked, double sums"},
        {"accumulateWeighted",
         [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", src8).Matrix("accum", accum32).Double("alpha", 0.25); },
         added(accum32, [&](cv::Mat& dst) { cv::accumulateWeighted(src8, dst, 0.25); })},
        {"accumulateWeighted",
         [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", src32).Matrix("accum", accum32c1).Matrix("mask", mask); },
         added(accum32c1, [&](cv::Mat& dst) { cv::accumulateWeighted(src32, dst, 1.0, mask); }), 0.0, "masked, alpha 1"},
        {"accumulateSquare", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", src8).Matrix("accum", accum32); },
         added(accum32, [&](cv::Mat& dst) { cv::accumulateSquare(src8, dst); })},
        {"accumulateSquare", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", src32).Matrix("accum", accum64).Matrix("mask", mask); },
         added(accum64, [&](cv::Mat& dst) { cv::accumulateSquare(src32, dst, mask); }), 0.0, "masked"},
        {"accumulateProduct",
         [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src1", src8).Matrix("src2", other8).Matrix("accum", accum32); },
         added(accum32, [&](cv::Mat& dst) { cv::accumulateProduct(src8, other8, dst); })},
        {"accumulateProduct",
         [&](CCatalogueRunner& r, CTestItems&) {
             // src32 is passed as both sources, so the accumulated product is its square.
             r.Matrix("src1", src32).Matrix("src2", src32).Matrix("accum", accum64).Matrix("mask", mask);
         },
         added(accum64, [&](cv::Mat& dst) { cv::accumulateProduct(src32, src32, dst, mask); }), 0.0, "masked"},
        {"GetBGImageByMOG2",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Each case owns a freshly opened video item at frame 0, so the function learns from
             // the same first 20 frames as LibraryBackground.
             r.Item("video", items.Own(BackgroundTestVideoItem(path))).Int("history", 20);
         },
         [&] { return std::vector<cv::Mat>{LibraryBackground(cv::createBackgroundSubtractorMOG2(20, 16, true), path, 20)}; }},
        {"GetBGImageByMOG2",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // A threshold of 9 and shadow detection set to 0 correspond to the library call
             // createBackgroundSubtractorMOG2(12, 9, false) in the second lambda.
             r.Item("video", items.Own(BackgroundTestVideoItem(path)))
                 .Int("history", 12)
                 .Double("threshold", 9)
                 .Int("be_detectshadows", 0);
         },
         [&] { return std::vector<cv::Mat>{LibraryBackground(cv::createBackgroundSubtractorMOG2(12, 9, false), path, 12)}; },
         0.0, "no shadows"},
        {"GetBGImageByKNN",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // The thread's generator is set to the same state here and before the library model
             // is built, so both KNN models draw the same random sequence.
             cv::theRNG().state = KnnSeed;
             r.Item("video", items.Own(BackgroundTestVideoItem(path))).Int("history", 20);
         },
         [&] {
             cv::theRNG().state = KnnSeed;
             return std::vector<cv::Mat>{LibraryBackground(cv::createBackgroundSubtractorKNN(20, 400, true), path, 20)};
         }},
        {"GetBGImageByKNN",
         [&](CCatalogueRunner& r, CTestItems& items) {
             cv::theRNG().state = KnnSeed;
             // The 100 here matches the KNN model's distance threshold, and the history of 7
             // matches the 7 frames the library side reads.
             r.Item("video", items.Own(BackgroundTestVideoItem(path)))
                 .Int("history", 7)
                 .Double("threshold", 100)
                 .Int("be_detectshadows", 0);
         },
         [&] {
             cv::theRNG().state = KnnSeed;
             return std::vector<cv::Mat>{LibraryBackground(cv::createBackgroundSubtractorKNN(7, 100, false), path, 7)};
         },
         0.0, "no shadows"},
        // The masked pixels from src2, the others from src1.
        {"GetStaticBGImage",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("src1", src8).Image("src2", other8).Matrix("mask", mask); },
         [&] {
             // Starting from src1, every pixel where the mask is non-zero is overwritten with
             // other8's pixel.
             cv::Mat dst = src8.clone();
             other8.copyTo(dst, mask);
             return std::vector<cv::Mat>{dst};
         }},
        // Three agreeing images give the first one through HSV and back.
        {"GetStaticBGImage3",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("src1", src8).Image("src2", src8).Image("src3", src8); },
         [&] { return std::vector<cv::Mat>{Hsv2Bgr(src8)}; }},
        {"GetStaticBGImage3",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("src1", colour32).Image("src2", colour32).Image("src3", colour32); },
         [&] { return std::vector<cv::Mat>{Hsv2Bgr(colour32)}; }, 1e-6, "float"},
    };
    // Several cases share a function name; each is looked up by name and run against that same
    // function object in turn.
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
}
