/*
 * Runs flip, repeat, sort, sortidx and transpose; each reads its arguments in declaration order,
 * calls the library function into a fresh dst and returns that matrix as its single result.
 */
#include "catalog/matrixoperation/MatrixRearrangements.h"

namespace {
// sort and sortidx: the direction and the order joined into the library's flags.
int SortWith(CRunArguments& in, CRunResults& out, void (*sort)(cv::InputArray, cv::OutputArray, int))
{
    const cv::Mat src = in.FilledMatrix();
    const int direction = in.Choice();
    const int order = in.Choice();
    cv::Mat dst;
    // The direction and order constants sit in separate bits, so OR joins them: SORT_EVERY_COLUMN
    // (1) with SORT_DESCENDING (16) passes 17.
    sort(src, dst, direction | order);
    return out.Matrix(dst);
}
}  // namespace

int CMatrixFlip::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int flipCode = in.Int();
    cv::Mat dst;
    cv::flip(src, dst, flipCode);
    return out.Matrix(dst);
}

int CMatrixRepeat::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const int ny = in.Int();
    const int nx = in.Int();
    cv::Mat dst;
    cv::repeat(src, ny, nx, dst);
    return out.Matrix(dst);
}

int CMatrixSort::Run(CRunArguments& in, CRunResults& out)
{
    return SortWith(in, out, cv::sort);
}

int CMatrixSortIdx::Run(CRunArguments& in, CRunResults& out)
{
    return SortWith(in, out, cv::sortIdx);
}

int CMatrixTranspose::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    cv::Mat dst;
    cv::transpose(src, dst);
    return out.Matrix(dst);
}
