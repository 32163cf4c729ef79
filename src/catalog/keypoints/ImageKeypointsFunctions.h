/*
 * Declares the keypoint, descriptor and matching function group and its registration entry.
 */
#pragma once
// Keypoints, descriptors and matching.

#include "calls/CatalogueGroup.h"

class CImageKeypointsFunctions : public TFunctionGroup<CImageKeypointsFunctions, 129>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
