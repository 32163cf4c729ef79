#pragma once
// The option tables only the keypoint group lists.

#include "calls/CatalogueDeclarations.h"

#include <opencv2/features2d.hpp>

namespace KeypointOptions {

// The three FAST neighbourhoods.
inline constexpr SOptionRow FastDetectorTypeRows[] = {
    {u"FAST_FEATURE_DETECTOR_TYPE_5_8", cv::FastFeatureDetector::TYPE_5_8},
    {u"FAST_FEATURE_DETECTOR_TYPE_7_12", cv::FastFeatureDetector::TYPE_7_12},
    {u"FAST_FEATURE_DETECTOR_TYPE_9_16", cv::FastFeatureDetector::TYPE_9_16}};

// How ORB ranks its keypoints.
inline constexpr SOptionRow OrbScoreTypeRows[] = {
    {u"ORB_HARRIS_SCORE", cv::ORB::HARRIS_SCORE}, {u"ORB_FAST_SCORE", cv::ORB::FAST_SCORE}};

// The drawing flags of keypoints and matches (an enum class in the library).
inline constexpr SOptionRow DrawFlagRows[] = {
    {u"CV_DRAW_DEFAULT", static_cast<int>(cv::DrawMatchesFlags::DEFAULT)},
    {u"CV_DRAW_OVER_OUTIMG", static_cast<int>(cv::DrawMatchesFlags::DRAW_OVER_OUTIMG)},
    {u"CV_DRAW_NOT_SINGLE_POINTS", static_cast<int>(cv::DrawMatchesFlags::NOT_DRAW_SINGLE_POINTS)},
    {u"CV_DRAW_RICH_KEYPOINTS", static_cast<int>(cv::DrawMatchesFlags::DRAW_RICH_KEYPOINTS)}};

// How the clustering indexes of FLANN choose their first centres.
inline constexpr SOptionRow FlannCentersInitRows[] = {
    {u"CV_FLANN_CENTERS_RANDOM", cvflann::FLANN_CENTERS_RANDOM},
    {u"CV_FLANN_CENTERS_GONZALES", cvflann::FLANN_CENTERS_GONZALES},
    {u"CV_FLANN_CENTERS_KMEANSPP", cvflann::FLANN_CENTERS_KMEANSPP},
    {u"CV_FLANN_CENTERS_GROUPWISE", cvflann::FLANN_CENTERS_GROUPWISE}};

}  // namespace KeypointOptions
