/*
 * Declares a function group whose RegisterFunctions hands its functions to a catalogue registrar.
 */
#pragma once
// Contours and shape analysis.

#include "calls/CatalogueGroup.h"

class CImageContourFunctions : public TFunctionGroup<CImageContourFunctions, 121>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
