#include "catalog/matrixoperation/MatrixArithmeticLinearAlgebra.h"

int CMatrixCalcCovarMatrix::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat samples = in.Matrix();
    const cv::Mat mean = in.Matrix();
    const int flags = in.Int();
    cv::Mat covar, outMean;
    // The library may write the mean it is given: hand it a copy, so that the
    // user's item stays as it is.
    if (!mean.empty())
        outMean = mean.clone();
    cv::calcCovarMatrix(samples, covar, outMean, flags, CV_64F);
    out.Matrix(covar);
    return out.Matrix(outMean);
}

int CMatrixCompleteSymm::Run(CRunArguments& in, CRunResults& out)
{
    // The form hands a copy of the user's item: complete it in place and
    // return it under the item's name, to be applied or saved.
    const CRunArguments::SItemMatrix mtx = in.ItemMatrix();
    const bool lowerToUpper = in.Int() != 0;
    cv::Mat matrix = mtx.matrix;
    cv::completeSymm(matrix, lowerToUpper);
    return out.Matrix(matrix, mtx.Name());
}

int CMatrixDeterminant::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    return out.Double(cv::determinant(src));
}

int CMatrixEigen::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    cv::Mat eigenvalues, eigenvectors;
    cv::eigen(src, eigenvalues, eigenvectors);
    out.Matrix(eigenvalues);
    return out.Matrix(eigenvectors);
}

int CMatrixEigenNonSymmetric::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    cv::Mat eigenvalues, eigenvectors;
    cv::eigenNonSymmetric(src, eigenvalues, eigenvectors);
    out.Matrix(eigenvalues);
    return out.Matrix(eigenvectors);
}
