#pragma once
// The option tables only the keypoint group lists.

#include "calls/CatalogueDeclarations.h"

namespace KeypointOptions {

// The three FAST neighbourhoods.
inline constexpr SOptionRow FastDetectorTypeRows[] = {{u"FAST_FEATURE_DETECTOR_TYPE_5_8", 0},
                                                      {u"FAST_FEATURE_DETECTOR_TYPE_7_12", 1},
                                                      {u"FAST_FEATURE_DETECTOR_TYPE_9_16", 2}};
inline constexpr int FastDetectorTypeDefault = 2;

// How ORB ranks its keypoints.
inline constexpr SOptionRow OrbScoreTypeRows[] = {{u"ORB_HARRIS_SCORE", 0}, {u"ORB_FAST_SCORE", 1}};
inline constexpr int OrbScoreTypeDefault = 0;

// The drawing flags of keypoints and matches.
inline constexpr SOptionRow DrawFlagRows[] = {{u"CV_DRAW_DEFAULT", 0},
                                              {u"CV_DRAW_OVER_OUTIMG", 1},
                                              {u"CV_DRAW_NOT_SINGLE_POINTS", 2},
                                              {u"CV_DRAW_RICH_KEYPOINTS", 4}};
inline constexpr int DrawFlagOverOutImage = 1;

// The termination criteria of the corner refiner and the tracker: both bits.
inline constexpr int TermCriteriaTypeDefault = 3;

// How the clustering indexes of FLANN choose their first centres.
inline constexpr SOptionRow FlannCentersInitRows[] = {{u"CV_FLANN_CENTERS_RANDOM", 0},
                                                      {u"CV_FLANN_CENTERS_GONZALES", 1},
                                                      {u"CV_FLANN_CENTERS_KMEANSPP", 2},
                                                      {u"CV_FLANN_CENTERS_GROUPWISE", 3}};
inline constexpr int FlannCentersInitDefault = 0;

}  // namespace KeypointOptions
