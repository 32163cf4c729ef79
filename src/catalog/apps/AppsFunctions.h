/*
 * Declares the applications function group and its registration hook.
 */
#pragma once
// The applications.

#include "calls/CatalogueGroup.h"

class CAppsFunctions : public TFunctionGroup<CAppsFunctions, 147>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
