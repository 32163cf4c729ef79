#include "catalog/matrixoperation/MatrixOperationFunctions.h"

void CMatrixOperationFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    RegisterMatrixOperations0To23(registrar);
    RegisterMatrixOperations24To47(registrar);
    RegisterMatrixOperations48To70(registrar);
}
