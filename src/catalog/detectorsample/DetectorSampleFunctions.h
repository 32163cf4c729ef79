#pragma once
// Detector samples, vector files and cascade training.

#include "calls/CatalogueGroup.h"

class CDetectorSampleFunctions : public TFunctionGroup<CDetectorSampleFunctions, 141>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
