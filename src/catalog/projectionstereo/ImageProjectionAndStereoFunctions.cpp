/*
 * Adds the group's nine functions to the registrar: fisheye point projection, the fundamental
 * matrix and epipolar lines, stereo calibration and the two rectifications, depths by block
 * matching and by semi-global block matching, and reprojection of an image to 3D.
 */
#include "catalog/projectionstereo/ImageProjectionAndStereoFunctions.h"

#include "catalog/projectionstereo/ProjectionEpipolarFunctions.h"
#include "catalog/projectionstereo/StereoCalibrationFunctions.h"
#include "catalog/projectionstereo/StereoMatchingFunctions.h"

void CImageProjectionAndStereoFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CImageProjectionAndStereoProjectPoints>();
    registrar.Add<CImageProjectionAndStereoFindFundamentalMat>();
    registrar.Add<CImageProjectionAndStereoComputeCorrespondEpilines>();
    registrar.Add<CImageProjectionAndStereoStereoCalibrate>();
    registrar.Add<CImageProjectionAndStereoStereoRectifyUncalibrated>();
    registrar.Add<CImageProjectionAndStereoStereoRectify>();
    registrar.Add<CImageProjectionAndStereoDepthsByStereoBM>();
    registrar.Add<CImageProjectionAndStereoDepthsByStereoSGBM>();
    registrar.Add<CImageProjectionAndStereoReprojectImageTo3D>();
}
