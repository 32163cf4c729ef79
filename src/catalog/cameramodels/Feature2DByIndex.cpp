/*
 * Builds a new OpenCV keypoint detector for a detector option index, one case for each
 * EFeature2DIndex value, each with settings fixed in the call. Every call gives a fresh object,
 * and callers must test the pointer, because an unlisted index yields none.
 */
#include "catalog/cameramodels/Feature2DByIndex.h"

cv::Ptr<cv::Feature2D> CreateFeature2DByIndex(int index)
{
    switch (index) {
    case FEATURE_DETECTOR_SIMPLE_BLOB: return cv::SimpleBlobDetector::create(cv::SimpleBlobDetector::Params());
    case FEATURE_DETECTOR_BRISK: return cv::BRISK::create(30, 3, 1.0f);
    case FEATURE_DETECTOR_ORB: return cv::ORB::create(500, 1.2f, 8, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 20);
    case FEATURE_DETECTOR_MSER: return cv::MSER::create(5, 60, 14400, 0.25, 0.2, 200, 1.01, 0.003, 5);
    case FEATURE_DETECTOR_FAST: return cv::FastFeatureDetector::create(10, true, cv::FastFeatureDetector::TYPE_9_16);
    case FEATURE_DETECTOR_AGAST:
        return cv::AgastFeatureDetector::create(10, true, cv::AgastFeatureDetector::OAST_9_16);
    case FEATURE_DETECTOR_KAZE: return cv::KAZE::create(false, false, 0.001f, 4, 4, cv::KAZE::DIFF_PM_G2);
    case FEATURE_DETECTOR_AKAZE:
        return cv::AKAZE::create(cv::AKAZE::DESCRIPTOR_MLDB, 0, 3, 0.001f, 4, 4, cv::KAZE::DIFF_PM_G2);
    // Any other index, negative ones included, gives a null cv::Ptr.
    default: return {};
    }
}
