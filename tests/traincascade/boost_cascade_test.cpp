// The stage judges a window as OpenCV's CascadeClassifier judges it from the
// written cascade: the library is the oracle.
#include "StageTestSupport.h"
#include "traincascade/haarfeatures.h"
#include "traincascade/lbpfeatures.h"

#include <opencv2/imgproc.hpp>

namespace boost_cascade_test {

using stagetests::CoutCapture;
using stagetests::LibraryAccepts;
using stagetests::ReadStage;
using stagetests::StageNodeXml;
using stagetests::TempFile;
using stagetests::TreeXml;
using stagetests::WriteCascade;

CvCascadeParams CascadeOf(int featureType, cv::Size window)
{
    CvCascadeParams params;
    params.featureType = featureType;
    params.winSize = window;
    return params;
}

TEST(StageAgainstTheLibrary, AWindowWhoseSumMeetsTheThresholdLessTheToleranceIsAccepted)
{
    // One LBP stump over a uniform 6 x 6 window: every block is equal, so the
    // code is 255, its category is in the subset and the sum is the left leaf.
    const cv::Size window(6, 6);
    const cv::Mat image(window, CV_8UC1, cv::Scalar(100));
    CvLBPFeatureParams lbpParams;
    CvLBPEvaluator evaluator;
    evaluator.init(&lbpParams, 1, window);
    evaluator.setImage(image, 1, 0);
    ASSERT_EQ(evaluator(0, 0), 255.f);
    const struct
    {
        const char* threshold;
        bool accepted;
    } cases[] = {
        {"0.4", true},
        {"0.5", true},       // the sum equals the threshold
        {"0.500005", true},  // within the tolerance of 1e-5
        {"0.50001", true},   // 0.50001f - 1e-5f is 0.5 in single precision: a tie, accepted
        {"0.5000101", false}, // the next float up: 0.5 is below the threshold less the tolerance
        {"0.50002", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        CvCascadeBoost stage;
        ReadStage(stage, StageNodeXml(c.threshold, {TreeXml("0 -1 0 0 0 0 0 0 0 0 -2147483648", "0.5 -1")}),
                  evaluator);
        EXPECT_EQ(stage.predict(0, true), 0.5f);
        EXPECT_EQ(stage.predict(0), c.accepted ? 1.f : 0.f);
        TempFile file(".xml");
        WriteCascade(file.path, {&stage}, evaluator, CascadeOf(CvFeatureParams::LBP, window), lbpParams);
        cv::CascadeClassifier cascade;
        ASSERT_TRUE(cascade.load(file.path));
        EXPECT_EQ(LibraryAccepts(cascade, image), c.accepted);
    }
}

// The standard deviation of a window less its one-pixel border.
double InnerContrast(const cv::Mat& window)
{
    cv::Scalar mean, deviation;
    cv::meanStdDev(window(cv::Rect(1, 1, window.cols - 2, window.rows - 2)), mean, deviation);
    return deviation[0];
}

// Windows with a dark band across a brighter face, jittered and noisy, and
// blurred noise of other brightness; all of more contrast than the detector
// asks of a window (see below).
std::vector<cv::Mat> Windows(cv::Size window, int positives, int negatives, uint64_t seed)
{
    cv::RNG rng(seed);
    std::vector<cv::Mat> windows;
    for (int i = 0; i < positives + negatives;) {
        cv::Mat noise(window, CV_32FC1);
        rng.fill(noise, cv::RNG::NORMAL, 0, 18);
        cv::Mat img(window, CV_32FC1, cv::Scalar(rng.uniform(60, 200)));
        if (i < positives) {
            const int dy = rng.uniform(-1, 2);
            const int dx = rng.uniform(-1, 2);
            img.setTo(cv::Scalar(rng.uniform(150, 210)));
            cv::rectangle(img, cv::Rect(2 + dx, window.height / 4 + dy, window.width - 4, window.height / 5),
                          cv::Scalar(rng.uniform(40, 90)), cv::FILLED);
        } else {
            cv::GaussianBlur(noise, noise, cv::Size(5, 5), 1.5);
            noise *= 3;
        }
        cv::Mat window8u;
        cv::Mat(img + noise).convertTo(window8u, CV_8UC1);
        if (InnerContrast(window8u) > 12) {
            windows.push_back(window8u);
            ++i;
        }
    }
    return windows;
}

// Trains a stump stage and a depth-2 stage on the first windows, writes the
// two-stage cascade and compares both verdicts on every window, held-out
// windows included.
void CompareWithTheLibrary(CvFeatureEvaluator& evaluator, const CvFeatureParams& featureParams, int featureType)
{
    const cv::Size window(12, 12);
    const int trainPositives = 150;
    const int trainNegatives = 250;
    const int train = trainPositives + trainNegatives;
    std::vector<cv::Mat> windows = Windows(window, trainPositives, trainNegatives, 41);
    const std::vector<cv::Mat> heldOut = Windows(window, 100, 100, 42);
    windows.insert(windows.end(), heldOut.begin(), heldOut.end());
    evaluator.init(&featureParams, static_cast<int>(windows.size()), window);
    for (size_t i = 0; i < windows.size(); ++i)
        evaluator.setImage(windows[i], static_cast<uchar>(i < trainPositives || (i >= train && i < train + 100)),
                           static_cast<int>(i));

    CvCascadeBoost stump;
    CvCascadeBoost deeper;
    {
        CoutCapture out;
        ASSERT_TRUE(stump.train(&evaluator, train, 64, 64,
                                CvCascadeBoostParams(CvBoost::GentleAdaboost, 0.995f, 0.3f, 0.95, 1, 20)));
        ASSERT_TRUE(deeper.train(&evaluator, train, 64, 64,
                                 CvCascadeBoostParams(CvBoost::GentleAdaboost, 0.995f, 0.2f, 0.95, 2, 20)));
    }
    TempFile file(".xml");
    WriteCascade(file.path, {&stump, &deeper}, evaluator, CascadeOf(featureType, window), featureParams);
    cv::CascadeClassifier cascade;
    ASSERT_TRUE(cascade.load(file.path));
    int accepted = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        const bool trainer = stump.predict(static_cast<int>(i)) != 0.f && deeper.predict(static_cast<int>(i)) != 0.f;
        ASSERT_EQ(LibraryAccepts(cascade, windows[i]), trainer) << "window " << i;
        accepted += trainer;
    }
    EXPECT_GT(accepted, 150);
    EXPECT_LT(accepted, static_cast<int>(windows.size()) - 100);
}

// Whether the detector sends window `image` right at a stump on feature f
// with the given threshold: a one-stump cascade that passes only right.
bool LibraryGoesRight(const CvFeatureEvaluator& evaluator, const CvFeatureParams& params, int featureType, int f,
                      float threshold, const cv::Mat& image)
{
    CvCascadeBoost stage;
    ReadStage(stage, StageNodeXml("0.", {TreeXml(cv::format("0 -1 %d %.9e", f, threshold), "-1 1")}), evaluator);
    TempFile file(".xml");
    WriteCascade(file.path, {&stage}, evaluator, CascadeOf(featureType, image.size()), params);
    cv::CascadeClassifier cascade;
    EXPECT_TRUE(cascade.load(file.path));
    return LibraryAccepts(cascade, image);
}

TEST(StageAgainstTheLibrary, HaarFeatureValuesAreTheDetectorsToTheLastBit)
{
    // The detector goes right at a threshold equal to the trainer's value and
    // left at the next float up: its value is the trainer's, bit for bit.
    const cv::Size window(12, 12);
    CvHaarFeatureParams params;
    CvHaarEvaluator evaluator;
    std::vector<cv::Mat> images;
    cv::RNG rng(5);
    for (int i = 0; i < 6; ++i) {
        images.emplace_back(window, CV_8UC1);
        rng.fill(images.back(), cv::RNG::UNIFORM, 0, 256);
    }
    evaluator.init(&params, static_cast<int>(images.size()), window);
    for (size_t i = 0; i < images.size(); ++i)
        evaluator.setImage(images[i], 0, static_cast<int>(i));
    for (int f : {0, 1, 156, 1000, 5029, 9000}) {
        for (int i = 0; i < static_cast<int>(images.size()); ++i) {
            const float value = evaluator(f, i);
            EXPECT_TRUE(LibraryGoesRight(evaluator, params, CvFeatureParams::HAAR, f, value, images[i]))
                << "feature " << f << " window " << i;
            EXPECT_FALSE(LibraryGoesRight(evaluator, params, CvFeatureParams::HAAR, f,
                                          std::nextafter(value, 1e9f), images[i]))
                << "feature " << f << " window " << i;
        }
    }
}

TEST(StageAgainstTheLibrary, TheDetectorRejectsHaarWindowsOfLittleContrastBeforeAnyStage)
{
    // A library rule, not a stage's: a Haar window whose inner standard
    // deviation is 10 or less never reaches the stages, even one that passes
    // every window. A cascade's verdict has to take it in.
    const cv::Size window(12, 12);
    CvHaarFeatureParams params;
    CvHaarEvaluator evaluator;
    evaluator.init(&params, 1, window);
    CvCascadeBoost stage;
    ReadStage(stage, StageNodeXml("0.", {TreeXml("0 -1 0 0.5", "1 1")}), evaluator);
    TempFile file(".xml");
    WriteCascade(file.path, {&stage}, evaluator, CascadeOf(CvFeatureParams::HAAR, window), params);
    cv::CascadeClassifier cascade;
    ASSERT_TRUE(cascade.load(file.path));
    for (int amplitude : {0, 9, 10, 11, 12}) {
        cv::Mat checker(window, CV_8UC1);
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x)
                checker.at<uchar>(y, x) = static_cast<uchar>(100 + ((x + y) % 2 ? amplitude : -amplitude));
        ASSERT_EQ(InnerContrast(checker), amplitude);
        evaluator.setImage(checker, 0, 0);
        EXPECT_EQ(stage.predict(0), 1.f);
        EXPECT_EQ(LibraryAccepts(cascade, checker), amplitude > 10) << amplitude;
    }
}

TEST(StageAgainstTheLibrary, TrainedHaarStagesJudgeEveryWindowAsTheDetectorDoes)
{
    CvHaarFeatureParams params;
    CvHaarEvaluator evaluator;
    CompareWithTheLibrary(evaluator, params, CvFeatureParams::HAAR);
}

TEST(StageAgainstTheLibrary, TrainedLbpStagesJudgeEveryWindowAsTheDetectorDoes)
{
    CvLBPFeatureParams params;
    CvLBPEvaluator evaluator;
    CompareWithTheLibrary(evaluator, params, CvFeatureParams::LBP);
}

} // namespace boost_cascade_test
