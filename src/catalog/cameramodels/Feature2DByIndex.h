#pragma once
// The keypoint detectors of the "detector" option lists.

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

// The detector of a "detector" option index (0 simple blob, 1 BRISK, 2 ORB,
// 3 MSER, 4 FAST, 5 AGAST, 6 KAZE, 7 AKAZE) with its fixed settings; empty for
// any other index.
cv::Ptr<cv::Feature2D> CreateFeature2DByIndex(int index);
