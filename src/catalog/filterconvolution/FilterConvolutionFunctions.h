/*
 * Declares the group whose RegisterFunctions adds each filter function to a registrar.
 */
#pragma once
// Filtering and convolution.

#include "calls/CatalogueGroup.h"

class CFilterConvolutionFunctions : public TFunctionGroup<CFilterConvolutionFunctions, 117>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
