/*
 * Runs the vector-transform functions. Each reads its inputs in declaration order, makes one
 * OpenCV call, and writes its outputs in the order their results are declared. The value returned
 * is that of the last write.
 */
#include "catalog/matrixoperation/MatrixVectorTransforms.h"

int CMatrixCartToPolar::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat x = in.Matrix();
    const cv::Mat y = in.Matrix();
    const bool inDegrees = in.Int() != 0;
    cv::Mat magnitude, angle;
    cv::cartToPolar(x, y, magnitude, angle, inDegrees);
    // magnitude is written before angle to match the order of dst_carttopolar_magnitude and
    // dst_carttopolar_angle in Declarations.
    out.Matrix(magnitude);
    return out.Matrix(angle);
}

int CMatrixMagnitude::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat x = in.Matrix();
    const cv::Mat y = in.Matrix();
    cv::Mat dst;
    cv::magnitude(x, y, dst);
    return out.Matrix(dst);
}

int CMatrixPhase::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat x = in.FilledMatrix();
    const cv::Mat y = in.Matrix();
    const bool inDegrees = in.Int() != 0;
    cv::Mat dst;
    cv::phase(x, y, dst, inDegrees);
    return out.Matrix(dst);
}

int CMatrixPolarToCart::Run(CRunArguments& in, CRunResults& out)
{
    // An empty magnitude is the library's "every magnitude is 1".
    const cv::Mat magnitude = in.Matrix();
    const cv::Mat angle = in.FilledMatrix();
    const bool inDegrees = in.Int() != 0;
    cv::Mat x, y;
    cv::polarToCart(magnitude, angle, x, y, inDegrees);
    // x goes out before y, in the order the two results are declared.
    out.Matrix(x);
    return out.Matrix(y);
}

int CMatrixPerspectiveTransform::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const cv::Mat m = in.Matrix();
    cv::Mat dst;
    cv::perspectiveTransform(src, dst, m);
    return out.Matrix(dst);
}

int CMatrixTransform::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const cv::Mat mtx = in.Matrix();
    cv::Mat dst;
    cv::transform(src, dst, mtx);
    return out.Matrix(dst);
}
