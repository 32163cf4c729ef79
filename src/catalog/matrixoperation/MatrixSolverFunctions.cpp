#include "catalog/matrixoperation/MatrixOperationFunctions.h"

void RegisterMatrixOperations48To70(CCatalogueRegistrar&) {}
