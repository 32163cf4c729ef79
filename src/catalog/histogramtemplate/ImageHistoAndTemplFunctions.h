/*
 * Declares the function group for histograms and template matching.
 */
#pragma once
// Histograms and template matching.

#include "calls/CatalogueGroup.h"

class CImageHistoAndTemplFunctions : public TFunctionGroup<CImageHistoAndTemplFunctions, 120>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
