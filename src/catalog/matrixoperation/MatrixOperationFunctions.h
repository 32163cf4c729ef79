#pragma once
// The matrix operations: 71 wrappers of the core matrix calls. Eight of them
// are kept in shared slots for the groups that list them again.

#include "calls/CatalogueGroup.h"

class CMatrixOperationFunctions : public TFunctionGroup<CMatrixOperationFunctions, 113>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
