/*
 * Registers the three SVD operations with the catalogue, one Add call for each.
 */
#include "catalog/svd/SVDFunctions.h"

#include "catalog/svd/SVDDecompositions.h"

void CSVDFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CSVDCompute>();
    registrar.Add<CSVDBackSubst>();
    registrar.Add<CSVDSolveZ>();
}
