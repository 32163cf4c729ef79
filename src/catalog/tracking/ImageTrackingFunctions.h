#pragma once
// Optical flow and object tracking.

#include "calls/CatalogueGroup.h"

class CImageTrackingFunctions : public TFunctionGroup<CImageTrackingFunctions, 132>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
