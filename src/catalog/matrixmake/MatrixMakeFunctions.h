#pragma once
// The functions that make matrices.

#include "calls/CatalogueGroup.h"

class CMatrixMakeFunctions : public TFunctionGroup<CMatrixMakeFunctions, 145>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
