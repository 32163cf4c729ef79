/*
 * Defines a registration entry point whose body adds nothing to the registrar it receives.
 */
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

void RegisterMatrixOperations24To47(CCatalogueRegistrar&) {}
