/*
 * Declares the projection and stereo function group; RegisterFunctions adds its nine functions.
 */
#pragma once
// Projection and stereo vision.

#include "calls/CatalogueGroup.h"

class CImageProjectionAndStereoFunctions : public TFunctionGroup<CImageProjectionAndStereoFunctions, 135>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
