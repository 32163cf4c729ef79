#pragma once
// Geometric and photometric image transforms.

#include "calls/CatalogueGroup.h"

class CImageTransformFunctions : public TFunctionGroup<CImageTransformFunctions, 118>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
