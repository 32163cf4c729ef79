#include "catalog/keypoints/ImageKeypointsFunctions.h"

#include "catalog/keypoints/CornerFlowFunctions.h"
#include "catalog/keypoints/DescriptorExtractorFunctions.h"
#include "catalog/keypoints/KeypointDetectorFunctions.h"
#include "catalog/keypoints/KeypointDrawingFunctions.h"
#include "catalog/keypoints/KeypointFilterFunctions.h"

void CImageKeypointsFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CImageKeypointsGoodFeaturesToTrack>();
    registrar.Add<CImageKeypointsCornerSubPix>();
    registrar.Add<CImageKeypointsCalcOpticalFlowPyrLK>();
    registrar.Add<CImageKeypointsKeyPointDetectByGFTT>();
    registrar.Add<CImageKeypointsKeyPointDetectBySimpleBlob>();
    registrar.Add<CImageKeypointsKeyPointDetectByFastFeature>();
    registrar.Add<CImageKeypointsKeyPointDetectBySIFT>();
    registrar.Add<CImageKeypointsKeyPointDetectBySURF>();
    registrar.Add<CImageKeypointsKeyPointDetectByStarDetector>();
    registrar.Add<CImageKeypointsDescriptorComputeByBriefDescriptorExtractor>();
    registrar.Add<CImageKeypointsKeyPointDetectByBRISK>();
    registrar.Add<CImageKeypointsKeyPointDetectByORB>();
    registrar.Add<CImageKeypointsDescriptorComputeByFREAK>();
    registrar.Add<CImageKeypointsKeyPointsFilterByImageBorder>();
    registrar.Add<CImageKeypointsKeyPointsFilterByKeyPointSize>();
    registrar.Add<CImageKeypointsKeyPointsFilterByPixelsMask>();
    registrar.Add<CImageKeypointsKeyPointsRemoveDuplicated>();
    registrar.Add<CImageKeypointsKeyPointsRemoveDuplicatedSorted>();
    registrar.Add<CImageKeypointsKeyPointsRetainBest>();
    // The brute-force and FLANN matchers come here, before the drawing functions.
    registrar.Add<CImageKeypointsDrawKeypoints>();
    registrar.Add<CImageKeypointsDrawMatches>();
    registrar.Add<CImageKeypointsDrawArrayMatches>();
}
