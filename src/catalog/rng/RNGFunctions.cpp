/*
 * Registers the uniform, gaussian and fill draws with the catalogue registrar.
 */
#include "catalog/rng/RNGFunctions.h"

#include "catalog/rng/RNGDraws.h"

void CRNGFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CRNGUniform>();
    registrar.Add<CRNGGaussian>();
    registrar.Add<CRNGFill>();
}
