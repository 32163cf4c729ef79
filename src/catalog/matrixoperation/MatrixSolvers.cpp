#include "catalog/matrixoperation/MatrixSolvers.h"

int CMatrixSolve::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.FilledMatrix();
    const cv::Mat src2 = in.Matrix();
    const int method = in.Choice();
    cv::Mat dst;
    const bool solved = cv::solve(src1, src2, dst, method);
    if (solved)
        return out.Matrix(dst);
    // The library says only false and leaves dst undefined: zeros and a word,
    // so that nothing passes for the solution.
    dst.setTo(cv::Scalar::all(0));
    out.Matrix(dst);
    return out.Warning(QStringLiteral(
        "The system has no unique solution (src1 is singular, or not positive definite for DECOMP_CHOLESKY): "
        "dst_solve holds zeros. DECOMP_SVD or DECOMP_QR give a least-squares solution."));
}

int CMatrixSolveCubic::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat coeffs = in.FilledMatrix();
    cv::Mat roots;
    cv::solveCubic(coeffs, roots);
    return out.Matrix(roots);
}

int CMatrixSolvePoly::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat coeffs = in.FilledMatrix();
    const int maxIters = in.Int();
    cv::Mat roots;
    cv::solvePoly(coeffs, roots, maxIters);
    out.Matrix(roots);
    // A single coefficient gives an empty roots matrix, which says nothing by itself.
    if (roots.empty())
        return out.Warning(QStringLiteral("The polynomial is a constant: it has no roots."));
    return 0;
}
