/*
 * Declares the group whose RegisterFunctions adds the camera-model catalogue functions.
 */
#pragma once
// Camera calibration and undistortion.

#include "calls/CatalogueGroup.h"

class CImageCameraModelsFunctions : public TFunctionGroup<CImageCameraModelsFunctions, 133>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
