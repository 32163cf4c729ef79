#pragma once
// The keypoint detectors of the "detector" option lists.

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

// The values of the "detector" option lists: the workbench's own numbering.
enum EFeature2DIndex {
    FEATURE_DETECTOR_SIMPLE_BLOB,
    FEATURE_DETECTOR_BRISK,
    FEATURE_DETECTOR_ORB,
    FEATURE_DETECTOR_MSER,
    FEATURE_DETECTOR_FAST,
    FEATURE_DETECTOR_AGAST,
    FEATURE_DETECTOR_KAZE,
    FEATURE_DETECTOR_AKAZE
};

// The detector of a "detector" option index with its fixed settings; empty
// for any other index.
cv::Ptr<cv::Feature2D> CreateFeature2DByIndex(int index);
