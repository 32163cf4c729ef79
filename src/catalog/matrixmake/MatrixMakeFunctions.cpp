/*
 * Registers the nine matrix-making functions: the one from MakeMatrixInMatrix.h and the eight from
 * MatrixBuilders.h, each added once by its class type.
 */
#include "catalog/matrixmake/MatrixMakeFunctions.h"

#include "catalog/matrixmake/MakeMatrixInMatrix.h"
#include "catalog/matrixmake/MatrixBuilders.h"

void CMatrixMakeFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CMakeMatrixInMatrix>();
    registrar.Add<CMatrixCrossProduct>();
    registrar.Add<CMatrixDotProduct>();
    registrar.Add<CMakeMatrixByMask>();
    registrar.Add<CMakeMatrixByConvert>();
    registrar.Add<CMakeMatrixBySetValue>();
    registrar.Add<CMakeMatrixByReshape>();
    registrar.Add<CMakeMatrixByAppend>();
    registrar.Add<CMakeMatrixByAdjust>();
}
