/*
 * Runs OpenCV keypoint detectors on an image with an optional mask. Each Run reads its arguments
 * from CRunArguments in the order of its class's Declarations, some first refuse values the
 * library cannot take, then build the detector with its create call and hand it to one of two
 * shared helpers. Detect checks the mask against the image and emits one keypoint matrix;
 * DetectAndCompute does the same check and then emits the keypoints followed by the descriptor
 * matrix. SURF and the Star detector are built only when OpenCV has xfeatures2d; without it their
 * Run still reads its arguments and then refuses with MissingAlgorithmText.
 */
#include "catalog/keypoints/KeypointDetectorFunctions.h"

#include "catalog/keypoints/KeypointMatrices.h"

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/opencv_modules.hpp>
#ifdef HAVE_OPENCV_XFEATURES2D
#include <opencv2/xfeatures2d.hpp>
#endif

#include <vector>

namespace KeypointDetectors {
namespace {

// The images are read filled (the library answers an empty one with nothing);
// a mask of another size or type it would read past its end.
int Detect(cv::Feature2D& detector, const cv::Mat& image, const cv::Mat& mask, CRunResults& out)
{
    // ImageMaskProblem returns an empty text when the mask suits the image; any other text becomes
    // the refusal and the detector never runs.
    if (const QString problem = KeypointMatrices::ImageMaskProblem(mask, image, QStringLiteral("mask"));
        !problem.isEmpty())
        return out.Refuse(problem);
    std::vector<cv::KeyPoint> keypoints;
    // detect fills the keypoint list itself; KeyPointMatrix then turns the list into the result
    // matrix, whose layout the header gives as N x 7 CV_32F.
    detector.detect(image, keypoints, mask);
    return out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
}

// Like Detect, but computes descriptors in the same pass and emits two results.
int DetectAndCompute(cv::Feature2D& detector, const cv::Mat& image, const cv::Mat& mask, CRunResults& out)
{
    if (const QString problem = KeypointMatrices::ImageMaskProblem(mask, image, QStringLiteral("mask"));
        !problem.isEmpty())
        return out.Refuse(problem);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    // The last argument false makes the library find the keypoints itself rather than compute
    // descriptors for a list passed in; the descriptors come back one row per keypoint.
    detector.detectAndCompute(image, mask, keypoints, descriptors, false);
    // Keypoints go out first and descriptors second, matching the two MatrixResult entries in each
    // such class's Declarations; the run returns what the second Matrix call returns.
    out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
    return out.Matrix(descriptors);
}

// An upper limit on the blob detector's thresholds: it binarises and traces the
// image once per threshold, so an infinite or hair-fine range never ends.
constexpr double MostBlobThresholds = 10000.0;

}  // namespace
}  // namespace KeypointDetectors

// Reads the GFTT arguments, refuses a block size that LargerThanImageProblem rejects for this
// image, then detects; the result is a keypoint matrix only.
int CImageKeypointsKeyPointDetectByGFTT::Run(CRunArguments& in, CRunResults& out)
{
    // The image is read with FilledMatrix and the optional mask with Matrix, matching ImageInput
    // and OptionalMatrixParameter in the declarations.
    const cv::Mat image = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    const int maxCorners = in.Int();
    const double qualityLevel = in.Double();
    const double minDistance = in.Double();
    const int blockSize = in.Int();
    const int gradientSize = in.Int();
    // Any non-zero checkbox value turns the Harris measure on.
    const bool useHarris = in.Int() != 0;
    const double k = in.Double();
    // Checked before the detector is built, so a refused run creates no detector.
    if (const QString problem = KeypointMatrices::LargerThanImageProblem(blockSize, image, QStringLiteral("blocksize"));
        !problem.isEmpty())
        return out.Refuse(problem);
    // create returns a cv::Ptr that owns the detector; it is released when this Run returns.
    const cv::Ptr<cv::GFTTDetector> detector =
        cv::GFTTDetector::create(maxCorners, qualityLevel, minDistance, blockSize, gradientSize, useHarris, k);
    return KeypointDetectors::Detect(*detector, image, mask, out);
}

// Copies the reads into SimpleBlobDetector::Params field by field, in declaration order, and
// refuses a threshold range that would need more than MostBlobThresholds passes.
int CImageKeypointsKeyPointDetectBySimpleBlob::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    cv::SimpleBlobDetector::Params params;
    params.thresholdStep = in.Float();
    params.minThreshold = in.Float();
    params.maxThreshold = in.Float();
    // Stored as given: a negative count becomes a huge one, which no blob reaches.
    params.minRepeatability = static_cast<size_t>(in.Int());
    params.minDistBetweenBlobs = in.Float();
    params.filterByColor = in.Int() != 0;
    // Only the low byte is kept, so 300 becomes 44 and -1 becomes 255.
    params.blobColor = static_cast<uchar>(in.Int() & 0xff);
    params.filterByArea = in.Int() != 0;
    params.minArea = in.Float();
    params.maxArea = in.Float();
    params.filterByCircularity = in.Int() != 0;
    params.minCircularity = in.Float();
    params.maxCircularity = in.Float();
    params.filterByInertia = in.Int() != 0;
    params.minInertiaRatio = in.Float();
    params.maxInertiaRatio = in.Float();
    params.filterByConvexity = in.Int() != 0;
    params.minConvexity = in.Float();
    params.maxConvexity = in.Float();
    // The library refuses a step that is not positive itself.
    const double thresholds =
        (static_cast<double>(params.maxThreshold) - params.minThreshold) / params.thresholdStep;
    // With a zero step the quotient is infinite; the step > 0 test keeps that case out of this
    // refusal.
    if (params.thresholdStep > 0 && thresholds > KeypointDetectors::MostBlobThresholds)
        return out.Refuse(QStringLiteral("thresholdstep %1 from min_threshold %2 to max_threshold %3 makes more "
                                         "than %4 thresholds.")
                              .arg(static_cast<double>(params.thresholdStep), 0, 'g', 6)
                              .arg(static_cast<double>(params.minThreshold), 0, 'g', 6)
                              .arg(static_cast<double>(params.maxThreshold), 0, 'g', 6)
                              .arg(KeypointDetectors::MostBlobThresholds));
    const cv::Ptr<cv::SimpleBlobDetector> detector = cv::SimpleBlobDetector::create(params);
    return KeypointDetectors::Detect(*detector, image, mask, out);
}

// FAST takes no extra checks here: threshold, suppression flag and detector type go straight to
// create.
int CImageKeypointsKeyPointDetectByFastFeature::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    const int threshold = in.Int();
    const bool nonmaxSuppression = in.Int() != 0;
    // The type is read as the cv::FastFeatureDetector::DetectorType enum from the option declared
    // with KeypointOptions::FastDetectorTypeRows.
    const auto type = in.Enum<cv::FastFeatureDetector::DetectorType>();
    const cv::Ptr<cv::FastFeatureDetector> detector = cv::FastFeatureDetector::create(threshold, nonmaxSuppression, type);
    return KeypointDetectors::Detect(*detector, image, mask, out);
}

// SIFT refuses a sigma that LargerThanImageProblem rejects for this image, then detects and
// computes descriptors, giving two results.
int CImageKeypointsKeyPointDetectBySIFT::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    const int features = in.Int();
    const int octaveLayers = in.Int();
    const double contrastThreshold = in.Double();
    const double edgeThreshold = in.Double();
    const double sigma = in.Double();
    if (const QString problem = KeypointMatrices::LargerThanImageProblem(sigma, image, QStringLiteral("sigma"));
        !problem.isEmpty())
        return out.Refuse(problem);
    const cv::Ptr<cv::SIFT> detector = cv::SIFT::create(features, octaveLayers, contrastThreshold, edgeThreshold, sigma);
    return KeypointDetectors::DetectAndCompute(*detector, image, mask, out);
}

// All SURF arguments are read before the xfeatures2d test, so the run takes the same inputs
// whether or not the module is present.
int CImageKeypointsKeyPointDetectBySURF::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    const double hessianThreshold = in.Double();
    const int octaves = in.Int();
    const int octaveLayers = in.Int();
    const bool extended = in.Int() != 0;
    const bool upright = in.Int() != 0;
#ifdef HAVE_OPENCV_XFEATURES2D
    const cv::Ptr<cv::xfeatures2d::SURF> detector =
        cv::xfeatures2d::SURF::create(hessianThreshold, octaves, octaveLayers, extended, upright);
    return KeypointDetectors::DetectAndCompute(*detector, image, mask, out);
#else
    (void)image, (void)mask, (void)hessianThreshold, (void)octaves, (void)octaveLayers, (void)extended, (void)upright;
    // Without xfeatures2d the run is refused; the (void) casts above keep the unused locals from
    // drawing unused-variable warnings.
    return out.Refuse(KeypointMatrices::MissingAlgorithmText(QStringLiteral("SURF")));
#endif
}

// The Star detector gives keypoints only, through Detect; like SURF it depends on xfeatures2d.
int CImageKeypointsKeyPointDetectByStarDetector::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    const int maxSize = in.Int();
    const int responseThreshold = in.Int();
    const int lineThresholdProjected = in.Int();
    const int lineThresholdBinarized = in.Int();
    const int suppressNonmaxSize = in.Int();
#ifdef HAVE_OPENCV_XFEATURES2D
    const cv::Ptr<cv::xfeatures2d::StarDetector> detector = cv::xfeatures2d::StarDetector::create(
        maxSize, responseThreshold, lineThresholdProjected, lineThresholdBinarized, suppressNonmaxSize);
    return KeypointDetectors::Detect(*detector, image, mask, out);
#else
    (void)image, (void)mask, (void)maxSize, (void)responseThreshold, (void)lineThresholdProjected,
        (void)lineThresholdBinarized, (void)suppressNonmaxSize;
    return out.Refuse(KeypointMatrices::MissingAlgorithmText(QStringLiteral("The Star detector")));
#endif
}

// BRISK detects and computes binary descriptors; its octave count is bounded in the declarations
// by AtLeast(0), not here.
int CImageKeypointsKeyPointDetectByBRISK::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    const int thresh = in.Int();
    const int octaves = in.Int();
    const float patternScale = in.Float();
    const cv::Ptr<cv::BRISK> detector = cv::BRISK::create(thresh, octaves, patternScale);
    return KeypointDetectors::DetectAndCompute(*detector, image, mask, out);
}

// ORB passes nine arguments straight to create; the pyramid level count is bounded in the
// declarations by AtLeast(1).
int CImageKeypointsKeyPointDetectByORB::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    const int features = in.Int();
    const float scaleFactor = in.Float();
    const int levels = in.Int();
    const int edgeThreshold = in.Int();
    const int firstLevel = in.Int();
    const int wtaK = in.Int();
    // The score type is read as cv::ORB::ScoreType from the option declared with
    // KeypointOptions::OrbScoreTypeRows.
    const auto scoreType = in.Enum<cv::ORB::ScoreType>();
    const int patchSize = in.Int();
    const int fastThreshold = in.Int();
    const cv::Ptr<cv::ORB> detector = cv::ORB::create(features, scaleFactor, levels, edgeThreshold, firstLevel, wtaK,
                                                      scoreType, patchSize, fastThreshold);
    return KeypointDetectors::DetectAndCompute(*detector, image, mask, out);
}
