#include "catalog/cameramodels/Feature2DByIndex.h"

cv::Ptr<cv::Feature2D> CreateFeature2DByIndex(int index)
{
    switch (index) {
    case 0: return cv::SimpleBlobDetector::create(cv::SimpleBlobDetector::Params());
    case 1: return cv::BRISK::create(30, 3, 1.0f);
    case 2: return cv::ORB::create(500, 1.2f, 8, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 20);
    case 3: return cv::MSER::create(5, 60, 14400, 0.25, 0.2, 200, 1.01, 0.003, 5);
    case 4: return cv::FastFeatureDetector::create(10, true, cv::FastFeatureDetector::TYPE_9_16);
    case 5: return cv::AgastFeatureDetector::create(10, true, cv::AgastFeatureDetector::OAST_9_16);
    case 6: return cv::KAZE::create(false, false, 0.001f, 4, 4, cv::KAZE::DIFF_PM_G2);
    case 7:
        return cv::AKAZE::create(cv::AKAZE::DESCRIPTOR_MLDB, 0, 3, 0.001f, 4, 4, cv::KAZE::DIFF_PM_G2);
    default: return {};
    }
}
