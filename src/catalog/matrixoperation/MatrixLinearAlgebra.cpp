#include "catalog/matrixoperation/MatrixLinearAlgebra.h"

#include <cfloat>

int CMatrixCalcCovarMatrix::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat samples = in.Matrix();
    // The library may write the mean it is given: hand it a copy, so that the
    // user's item stays as it is.
    cv::Mat outMean = in.MatrixCopy();
    const int flags = in.FlagSet();
    cv::Mat covar;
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

int CMatrixInvert::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int method = in.Choice();
    cv::Mat dst;
    const double outcome = cv::invert(src, dst, method);
    out.Matrix(dst);
    // LU and Cholesky give 0 for a matrix they cannot invert; SVD gives the
    // inverse condition number, below the depth's precision for a singular one.
    if (method == cv::DECOMP_SVD) {
        const double precision = src.depth() == CV_32F ? FLT_EPSILON : DBL_EPSILON;
        if (outcome < precision)
            return out.Warning(QStringLiteral("The matrix src is singular: dst_invert holds its pseudo-inverse."));
        return 0;
    }
    if (outcome != 0)
        return 0;
    if (method == cv::DECOMP_CHOLESKY) {
        return out.Warning(QStringLiteral("The matrix src is not symmetric positive definite: DECOMP_CHOLESKY cannot "
                                          "invert it, and dst_invert holds zeros."));
    }
    return out.Warning(QStringLiteral("The matrix src is singular: it has no inverse, and dst_invert holds zeros."));
}

int CMatrixSetIdentity::Run(CRunArguments& in, CRunResults& out)
{
    // Like completesymm: the run's copy of the item, returned under its name.
    const CRunArguments::SItemMatrix mtx = in.FilledItemMatrix();
    const cv::Scalar s = in.Scalar();
    cv::Mat identity = mtx.matrix;
    cv::setIdentity(identity, s);
    return out.Matrix(identity, mtx.Name());
}

int CMatrixTrace::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    return out.Scalar(cv::trace(src));
}
