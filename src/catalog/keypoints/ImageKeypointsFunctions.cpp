/*
 * Builds the keypoint catalogue group: RegisterFunctions hands each keypoint function class, one
 * per line, to the registrar it is given, and does nothing else. The classes come from seven
 * headers covering corner tracking, detectors, descriptor extractors, point filters, brute-force
 * and FLANN matchers, and drawing. A function in this group is registered only by its own Add line
 * below.
 */
#include "catalog/keypoints/ImageKeypointsFunctions.h"

#include "catalog/keypoints/BruteForceMatchFunctions.h"
#include "catalog/keypoints/CornerFlowFunctions.h"
#include "catalog/keypoints/DescriptorExtractorFunctions.h"
#include "catalog/keypoints/FlannMatchFunctions.h"
#include "catalog/keypoints/KeypointDetectorFunctions.h"
#include "catalog/keypoints/KeypointDrawingFunctions.h"
#include "catalog/keypoints/KeypointFilterFunctions.h"

// Each Add call names its class only as a template argument; no arguments or instances are built
// here.
void CImageKeypointsFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    // The first three entries are the corner and optical-flow functions; the detectors defined in
    // KeypointDetectorFunctions.cpp start at the GFTT entry below.
    registrar.Add<CImageKeypointsGoodFeaturesToTrack>();
    registrar.Add<CImageKeypointsCornerSubPix>();
    registrar.Add<CImageKeypointsCalcOpticalFlowPyrLK>();
    registrar.Add<CImageKeypointsKeyPointDetectByGFTT>();
    registrar.Add<CImageKeypointsKeyPointDetectBySimpleBlob>();
    registrar.Add<CImageKeypointsKeyPointDetectByFastFeature>();
    registrar.Add<CImageKeypointsKeyPointDetectBySIFT>();
    registrar.Add<CImageKeypointsKeyPointDetectBySURF>();
    registrar.Add<CImageKeypointsKeyPointDetectByStarDetector>();
    // A descriptor extractor sits between the Star and BRISK detectors in this list; the BRISK and
    // ORB detectors that follow both detect keypoints and compute descriptors.
    registrar.Add<CImageKeypointsDescriptorComputeByBriefDescriptorExtractor>();
    registrar.Add<CImageKeypointsKeyPointDetectByBRISK>();
    registrar.Add<CImageKeypointsKeyPointDetectByORB>();
    registrar.Add<CImageKeypointsDescriptorComputeByFREAK>();
    // Point-list filters: image border, keypoint size, pixel mask, duplicate removal in a plain
    // and a sorted form, and keeping the best points.
    registrar.Add<CImageKeypointsKeyPointsFilterByImageBorder>();
    registrar.Add<CImageKeypointsKeyPointsFilterByKeyPointSize>();
    registrar.Add<CImageKeypointsKeyPointsFilterByPixelsMask>();
    registrar.Add<CImageKeypointsKeyPointsRemoveDuplicated>();
    registrar.Add<CImageKeypointsKeyPointsRemoveDuplicatedSorted>();
    registrar.Add<CImageKeypointsKeyPointsRetainBest>();
    // Matchers: three brute-force ones, then each FLANN index type with a plain, a k-nearest and a
    // radius variant, except the LSH index, which has no radius variant here.
    registrar.Add<CImageKeypointsDescriptorMatchByBF>();
    registrar.Add<CImageKeypointsDescriptorKNNMatchByBF>();
    registrar.Add<CImageKeypointsDescriptorRadiusMatchByBF>();
    registrar.Add<CImageKeypointsDescriptorMatchByFlannWithLinearIndex>();
    registrar.Add<CImageKeypointsDescriptorKNNMatchByFlannWithLinearIndex>();
    registrar.Add<CImageKeypointsDescriptorRadiusMatchByFlannWithLinearIndex>();
    registrar.Add<CImageKeypointsDescriptorMatchByFlannWithKDTreeIndex>();
    registrar.Add<CImageKeypointsDescriptorKNNMatchByFlannWithKDTreeIndex>();
    registrar.Add<CImageKeypointsDescriptorRadiusMatchByFlannWithKDTreeIndex>();
    registrar.Add<CImageKeypointsDescriptorMatchByFlannWithKMeansIndex>();
    registrar.Add<CImageKeypointsDescriptorKNNMatchByFlannWithKMeansIndex>();
    registrar.Add<CImageKeypointsDescriptorRadiusMatchByFlannWithKMeansIndex>();
    registrar.Add<CImageKeypointsDescriptorMatchByFlannWithCompositeIndex>();
    registrar.Add<CImageKeypointsDescriptorKNNMatchByFlannWithCompositeIndex>();
    registrar.Add<CImageKeypointsDescriptorRadiusMatchByFlannWithCompositeIndex>();
    registrar.Add<CImageKeypointsDescriptorMatchByFlannWithLSHIndex>();
    registrar.Add<CImageKeypointsDescriptorKNNMatchByFlannWithLSHIndex>();
    registrar.Add<CImageKeypointsDescriptorMatchByFlannWithAutotunedIndex>();
    registrar.Add<CImageKeypointsDescriptorKNNMatchByFlannWithAutotunedIndex>();
    registrar.Add<CImageKeypointsDescriptorRadiusMatchByFlannWithAutotunedIndex>();
    registrar.Add<CImageKeypointsDescriptorMatchByFlannWithHierarchicalClusteringIndex>();
    registrar.Add<CImageKeypointsDescriptorKNNMatchByFlannWithHierarchicalClusteringIndex>();
    registrar.Add<CImageKeypointsDescriptorRadiusMatchByFlannWithHierarchicalClusteringIndex>();
    // Drawing functions from KeypointDrawingFunctions.cpp: keypoints on one image, one match list,
    // and an array of match lists.
    registrar.Add<CImageKeypointsDrawKeypoints>();
    registrar.Add<CImageKeypointsDrawMatches>();
    registrar.Add<CImageKeypointsDrawArrayMatches>();
}
