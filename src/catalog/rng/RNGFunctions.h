/*
 * Function group whose RegisterFunctions adds the random-number catalogue functions.
 */
#pragma once
// Random numbers.

#include "calls/CatalogueGroup.h"

class CRNGFunctions : public TFunctionGroup<CRNGFunctions, 116>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
