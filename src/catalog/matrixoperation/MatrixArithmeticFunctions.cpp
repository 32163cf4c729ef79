/*
 * Runs the six per-element arithmetic functions declared in MatrixArithmeticFunctions.h and
 * registers the matrix operations 0 to 23 taken from the four included headers. Each Run reads its
 * parameters in declaration order, calls one library function, and returns the status from
 * CRunResults.
 */
#include "catalog/matrixoperation/MatrixArithmeticFunctions.h"

#include "catalog/matrixoperation/MatrixArithmeticBitwise.h"
#include "catalog/matrixoperation/MatrixArithmeticLinearAlgebra.h"
#include "catalog/matrixoperation/MatrixArithmeticTransforms.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

int CMatrixAbs::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat dst = cv::abs(src);
    return out.Matrix(dst);
}

int CMatrixAbsDiff::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    cv::Mat dst;
    cv::absdiff(src1, src2, dst);
    return out.Matrix(dst);
}

int CMatrixAdd::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    const cv::Mat mask = in.Matrix();
    cv::Mat dst;
    // An empty mask lets every element be added. dtype -1 keeps the inputs' depth, so an 8-bit 200
    // + 100 saturates to 255.
    cv::add(src1, src2, dst, mask, -1);
    return out.Matrix(dst);
}

int CMatrixAddWeighted::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const double alpha = in.Double();
    const cv::Mat src2 = in.Matrix();
    const double beta = in.Double();
    const double gamma = in.Double();
    cv::Mat dst;
    // With the default weights alpha 1, beta 1 and gamma 1, elements 10 and 20 give 31.
    cv::addWeighted(src1, alpha, src2, beta, gamma, dst, -1);
    return out.Matrix(dst);
}

int CMatrixDivide::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    // With no src1 and scale 2, a float src2 element 4 gives 0.5. With a src1 element 6 it gives
    // 6*2/4 = 3.
    const double scale = in.Double();
    cv::Mat dst;
    // An item holding an empty matrix counts as no src1, like no item at all.
    if (src1.empty())
        cv::divide(scale, src2, dst, -1);
    else
        cv::divide(src1, src2, dst, scale, -1);
    return out.Matrix(dst);
}

int CMatrixExp::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    cv::Mat dst;
    cv::exp(src, dst);
    return out.Matrix(dst);
}

// Adds the 24 operations in a fixed order. carttopolar, dct and dft also get a text equal to their
// Name.
void RegisterMatrixOperations0To23(CCatalogueRegistrar& registrar)
{
    registrar.Add<CMatrixAbs>();
    registrar.Add<CMatrixAbsDiff>();
    registrar.Add<CMatrixAdd>();
    registrar.Add<CMatrixAddWeighted>();
    registrar.Add<CMatrixBitwiseAnd>();
    registrar.Add<CMatrixBitwiseNot>();
    registrar.Add<CMatrixBitwiseOr>();
    registrar.Add<CMatrixBitwiseXor>();
    registrar.Add<CMatrixCalcCovarMatrix>();
    registrar.Add<CMatrixCartToPolar>(QStringLiteral("carttopolar"));
    registrar.Add<CMatrixCheckRange>();
    registrar.Add<CMatrixCompare>();
    registrar.Add<CMatrixCompleteSymm>();
    registrar.Add<CMatrixConvertScaleAbs>();
    registrar.Add<CMatrixCountNonZero>();
    registrar.Add<CMatrixDCT>(QStringLiteral("dct"));
    registrar.Add<CMatrixDFT>(QStringLiteral("dft"));
    registrar.Add<CMatrixCvtColor>();
    registrar.Add<CMatrixDeterminant>();
    registrar.Add<CMatrixDivide>();
    registrar.Add<CMatrixEigen>();
    registrar.Add<CMatrixEigenNonSymmetric>();
    registrar.Add<CMatrixExp>();
    registrar.Add<CMatrixExtractChannel>();
}
