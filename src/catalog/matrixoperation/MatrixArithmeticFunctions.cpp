#include "catalog/matrixoperation/MatrixArithmeticFunctions.h"

#include "catalog/matrixoperation/MatrixOperationFunctions.h"

int CMatrixAbs::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat dst = cv::abs(src);
    return out.Matrix(dst);
}

void RegisterMatrixOperations0To23(CCatalogueRegistrar& registrar)
{
    registrar.Add<CMatrixAbs>();
}
