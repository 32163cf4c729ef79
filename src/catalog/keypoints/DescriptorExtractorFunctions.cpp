/*
 * Runs the BRIEF and FREAK descriptor extractors on an image and on keypoints read from the run's
 * inputs, and appends two matrices: the keypoints that remain, then their descriptors. Each Run
 * reads its inputs in the order its Declarations list them. It refuses the run when the keypoint
 * matrix cannot be parsed. When the xfeatures2d module is built in, it hands a freshly created
 * extractor to the shared Compute helper; without that module it refuses with a missing-algorithm
 * message.
 */
#include "catalog/keypoints/DescriptorExtractorFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "catalog/keypoints/KeypointMatrices.h"

#include <opencv2/core.hpp>
#include <opencv2/opencv_modules.hpp>
#ifdef HAVE_OPENCV_XFEATURES2D
#include <opencv2/xfeatures2d.hpp>
#endif

#include <vector>

namespace KeypointExtractors {
namespace {
#ifdef HAVE_OPENCV_XFEATURES2D
// compute may drop keypoints it cannot describe and rewrites the vector, so the keypoint matrix is
// built only after the call and its rows line up with the descriptor rows; the run returns what
// the second append returns.
int Compute(cv::Feature2D& extractor, const cv::Mat& image, std::vector<cv::KeyPoint>& keypoints, CRunResults& out)
{
    cv::Mat descriptors;
    extractor.compute(image, keypoints, descriptors);
    out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
    return out.Matrix(descriptors);
}
#endif
}  // namespace
}  // namespace KeypointExtractors

int CImageKeypointsDescriptorComputeByBriefDescriptorExtractor::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    const int bytes = in.Int();
    // Any nonzero value counts as checked.
    const bool useOrientation = in.Int() != 0;
    std::vector<cv::KeyPoint> keypoints;
    if (const QString problem = KeypointMatrices::ReadKeyPoints(in.Matrix(), QStringLiteral("keypoints"), keypoints);
        !problem.isEmpty())
        return out.Refuse(problem);
#ifdef HAVE_OPENCV_XFEATURES2D
    const cv::Ptr<cv::xfeatures2d::BriefDescriptorExtractor> extractor =
        cv::xfeatures2d::BriefDescriptorExtractor::create(bytes, useOrientation);
    return KeypointExtractors::Compute(*extractor, image, keypoints, out);
#else
    (void)image, (void)bytes, (void)useOrientation;
    return out.Refuse(KeypointMatrices::MissingAlgorithmText(QStringLiteral("BRIEF")));
#endif
}

int CImageKeypointsDescriptorComputeByFREAK::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.FilledMatrix();
    std::vector<cv::KeyPoint> keypoints;
    if (const QString problem = KeypointMatrices::ReadKeyPoints(in.Matrix(), QStringLiteral("keypoints"), keypoints);
        !problem.isEmpty())
        return out.Refuse(problem);
    // FREAK reads the keypoints before its numeric options, following its own declaration order,
    // unlike BRIEF.
    const bool orientationNormalized = in.Int() != 0;
    const bool scaleNormalized = in.Int() != 0;
    const float patternScale = in.Float();
    const int octaves = in.Int();
    // Column 0 of the "selected_pairs" matrix becomes the list of pair indexes given to
    // FREAK::create.
    const std::vector<int> selectedPairs = MatColumnToIntArray(in.Matrix(), 0);
#ifdef HAVE_OPENCV_XFEATURES2D
    const cv::Ptr<cv::xfeatures2d::FREAK> extractor = cv::xfeatures2d::FREAK::create(
        orientationNormalized, scaleNormalized, patternScale, octaves, selectedPairs);
    return KeypointExtractors::Compute(*extractor, image, keypoints, out);
#else
    (void)image, (void)orientationNormalized, (void)scaleNormalized, (void)patternScale, (void)octaves,
        (void)selectedPairs;
    return out.Refuse(KeypointMatrices::MissingAlgorithmText(QStringLiteral("FREAK")));
#endif
}
