/*
 * Flattens DPM detections into a float matrix, one row per detection.
 */
#include "catalog/objectdetection/DpmDetectionConversions.h"

int DpmDetectionsToMat(cv::Mat& matrix, const std::vector<cv::dpm::DPMDetector::ObjectDetection>& detections)
{
    const int n = static_cast<int>(detections.size());
    // Reassigning drops what the matrix held, and no detections gives a 0 x 6 matrix.
    matrix = cv::Mat(n, 6, CV_32F);
    for (int i = 0; i < n; ++i) {
        const auto& detection = detections[i];
        float* row = matrix.ptr<float>(i);
        row[0] = static_cast<float>(detection.rect.x);
        row[1] = static_cast<float>(detection.rect.y);
        row[2] = static_cast<float>(detection.rect.width);
        row[3] = static_cast<float>(detection.rect.height);
        row[4] = detection.score;
        // classID is stored as a float, which is exact for ids below 2^24.
        row[5] = static_cast<float>(detection.classID);
    }
    return n;
}
