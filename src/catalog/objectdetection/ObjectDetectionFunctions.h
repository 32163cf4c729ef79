#pragma once
// Object detection with cascade and DPM detectors.

#include "calls/CatalogueGroup.h"

class CObjectDetectionFunctions : public TFunctionGroup<CObjectDetectionFunctions, 140>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
