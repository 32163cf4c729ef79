/*
 * Runs the matrix-making catalogue functions declared in MatrixBuilders.h. Each Run reads its
 * arguments from CRunArguments in declaration order, builds the matrix with one library call or by
 * hand, and passes the results to CRunResults. Append and Adjust build their result by hand: they
 * start from a zero matrix and copy into sub-rectangles of it, and Adjust first checks the new
 * size in 64 bits.
 */
#include "catalog/matrixmake/MatrixBuilders.h"

#include <algorithm>
#include <climits>
#include <cstdint>

int CMatrixCrossProduct::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat mat1 = in.Matrix();
    const cv::Mat mat2 = in.Matrix();
    return out.Matrix(mat1.cross(mat2));
}

int CMatrixDotProduct::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat mat1 = in.Matrix();
    const cv::Mat mat2 = in.Matrix();
    return out.Double(mat1.dot(mat2));
}

int CMakeMatrixByMask::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat mask = in.Matrix();
    cv::Mat dst;
    src.copyTo(dst, mask);
    return out.Matrix(dst);
}

int CMakeMatrixByConvert::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    // Only a listed depth: a negative code would keep the source's type.
    const int type = in.Choice();
    const double scale = in.Double();
    const double offset = in.Double();
    cv::Mat dst;
    // convertTo changes only the depth and keeps the channel count. Each element becomes
    // saturate(src*scale + offset), so an 8-bit 200 with scale 2 gives 255 in CV_8U.
    src.convertTo(dst, type, scale, offset);
    return out.Matrix(dst);
}

int CMakeMatrixBySetValue::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix src = in.ItemMatrix();
    const cv::Mat value = in.Matrix();
    const cv::Mat mask = in.Matrix();
    // target is a header over src.matrix's elements, so setTo writes into them. Where a mask is
    // given, only its nonzero positions change. The result goes out under the item's name.
    cv::Mat target = src.matrix;
    target.setTo(value, mask);
    return out.Matrix(target, src.Name());
}

int CMakeMatrixByReshape::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int channels = in.Int();
    const int rows = in.Int();
    // A count of 0 keeps the source's channels or rows. For example, a 4x6 one-channel matrix with
    // channels 3 and rows 0 becomes 4x2 with three channels.
    return out.Matrix(src.reshape(channels, rows));
}

int CMakeMatrixByAppend::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat mat1 = in.Matrix();
    const cv::Mat mat2 = in.Matrix();
    const int appendType = in.Choice();
    IFunctionCall::CHECK_MAT(mat1, mat2, CHECK_MAT_TYPE);
    // mat2 keeps the part that lines up with mat1; what it lacks stays zero.
    cv::Mat dst;
    if (appendType == APPEND_AS_ROWS) {
        const int width = std::min(mat1.cols, mat2.cols);
        dst = cv::Mat::zeros(mat1.rows + mat2.rows, mat1.cols, mat1.type());
        // For example, a 2x3 mat1 and a 1x5 mat2 give a 3x3 zero matrix. mat2's first three
        // columns fill row 2 and its last two are dropped.
        mat2(cv::Rect(0, 0, width, mat2.rows)).copyTo(dst(cv::Rect(0, mat1.rows, width, mat2.rows)));
    } else {
        const int height = std::min(mat1.rows, mat2.rows);
        dst = cv::Mat::zeros(mat1.rows, mat1.cols + mat2.cols, mat1.type());
        mat2(cv::Rect(0, 0, mat2.cols, height)).copyTo(dst(cv::Rect(mat1.cols, 0, mat2.cols, height)));
    }
    mat1.copyTo(dst(cv::Rect(0, 0, mat1.cols, mat1.rows)));
    return out.Matrix(dst);
}

int CMakeMatrixByAdjust::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int top = in.Int();
    const int bottom = in.Int();
    const int left = in.Int();
    const int right = in.Int();
    const int withMask = in.Int();
    // The sums are taken in 64 bits, so top INT_MAX with one source row gives INT_MAX + 1. That
    // reports the error instead of wrapping to a negative int size.
    const std::int64_t rows = std::int64_t{top} + src.rows + bottom;
    const std::int64_t cols = std::int64_t{left} + src.cols + right;
    if (rows > INT_MAX || cols > INT_MAX)
        return out.Error(MatrixBuilderTexts::AdjustedSize);
    const cv::Rect inner(left, top, src.cols, src.rows);
    cv::Mat dst = cv::Mat::zeros(static_cast<int>(rows), static_cast<int>(cols), src.type());
    src.copyTo(dst(inner));
    cv::Mat mask;
    if (withMask) {
        mask = cv::Mat::zeros(dst.size(), CV_8U);
        mask(inner).setTo(1);
    }
    out.Matrix(dst);
    // With the box checked, a second result marks the source area with 1 and the margins with 0.
    return withMask ? out.Matrix(mask) : 0;
}
