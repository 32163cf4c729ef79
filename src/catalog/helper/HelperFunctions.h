#pragma once
// The workbench's own helper functions.

#include "calls/CatalogueGroup.h"

class CHelperFunctions : public TFunctionGroup<CHelperFunctions, 134>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
