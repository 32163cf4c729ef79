/*
 * Fills the camera-model function group: RegisterFunctions hands the registrar each catalogue
 * function type of the group, covering point conversions, rotations, calibration patterns,
 * homography, calibration, pose and undistortion.
 */
#include "catalog/cameramodels/ImageCameraModelsFunctions.h"

#include "catalog/cameramodels/CalibrationPatternFunctions.h"
#include "catalog/cameramodels/PointGeometryFunctions.h"
#include "catalog/cameramodels/PoseFunctions.h"
#include "catalog/cameramodels/UndistortionFunctions.h"

// Each type is added once, by its class alone, with no instance or arguments; a function declared
// in the included headers but left out of this list is not added to the group.
void CImageCameraModelsFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CImageCameraModelsConvertPointsToHomogeneous>();
    registrar.Add<CImageCameraModelsConvertPointsFromHomogeneous>();
    registrar.Add<CImageCameraModelsRodrigues>();
    registrar.Add<CImageCameraModelsFindChessboardCorners>();
    registrar.Add<CImageCameraModelsDrawChessboardCorners>();
    registrar.Add<CImageCameraModelsFindCirclesGrid>();
    registrar.Add<CImageCameraModelsFindHomography>();
    registrar.Add<CImageCameraModelsCalibrateCamera>();
    registrar.Add<CImageCameraModelsSolvePnP>();
    registrar.Add<CImageCameraModelsSolvePnPRansac>();
    registrar.Add<CImageCameraModelsConvertMaps>();
    registrar.Add<CImageCameraModelsInitUndistortRectifyMap>();
    registrar.Add<CImageCameraModelsUndistort>();
    registrar.Add<CImageCameraModelsUndistortPoints>();
}
