/*
 * Declares the PCA function group; RegisterFunctions adds its two functions.
 */
#pragma once
// Principal component analysis.

#include "calls/CatalogueGroup.h"

class CPCAFunctions : public TFunctionGroup<CPCAFunctions, 114>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
