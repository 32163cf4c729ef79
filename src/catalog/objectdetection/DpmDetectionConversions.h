#pragma once
// DPM detections as a matrix, one row per detection.

#include <opencv2/core.hpp>
#include <opencv2/dpm.hpp>

#include <vector>

// (Re)creates the matrix as N x 6 CV_32F: rect x, y, width, height, score,
// classID; returns the detection count.
int DpmDetectionsToMat(cv::Mat& matrix, const std::vector<cv::dpm::DPMDetector::ObjectDetection>& detections);
