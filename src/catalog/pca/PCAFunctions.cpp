/*
 * Adds the project and backproject functions to the registrar.
 */
#include "catalog/pca/PCAFunctions.h"

#include "catalog/pca/PCAProjections.h"

void CPCAFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CPCAProject>();
    registrar.Add<CPCABackProject>();
}
