/*
 * Declares the group class whose RegisterFunctions adds the background-subtraction functions to
 * the catalogue.
 */
#pragma once
// Background subtraction and accumulation.

#include "calls/CatalogueGroup.h"

class CImageBackgroundSubtractionFunctions : public TFunctionGroup<CImageBackgroundSubtractionFunctions, 126>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
