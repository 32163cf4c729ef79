#pragma once
// Tools: the dataset unpackers.

#include "calls/CatalogueGroup.h"

class CToolFunctions : public TFunctionGroup<CToolFunctions, 146>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
