/*
 * A function group whose registration adds the three SVD functions.
 */
#pragma once
// Singular value decomposition.

#include "calls/CatalogueGroup.h"

class CSVDFunctions : public TFunctionGroup<CSVDFunctions, 115>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
