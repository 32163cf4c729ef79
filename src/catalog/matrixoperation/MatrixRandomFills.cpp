#include "catalog/matrixoperation/MatrixRandomFills.h"

// The functions change the run's copy of the user's item in place and return
// it under the item's name; the user's item changes only when the result is
// applied to it.

namespace {
// randu and randn: the copy filled from two parameter matrices.
int FillCopy(CRunArguments& in, CRunResults& out, void (*fill)(cv::InputOutputArray, cv::InputArray, cv::InputArray))
{
    const CRunArguments::SItemMatrix src = in.FilledItemMatrix();
    const cv::Mat first = in.Matrix();
    const cv::Mat second = in.Matrix();
    cv::Mat filled = src.matrix;
    fill(filled, first, second);
    return out.Matrix(filled, src.Name());
}
}  // namespace

int CMatrixRandu::Run(CRunArguments& in, CRunResults& out)
{
    return FillCopy(in, out, cv::randu);
}

int CMatrixRandn::Run(CRunArguments& in, CRunResults& out)
{
    return FillCopy(in, out, cv::randn);
}

int CMatrixRandShuffle::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix src = in.FilledItemMatrix();
    const double iterFactor = in.Double();
    cv::Mat shuffled = src.matrix;
    cv::randShuffle(shuffled, iterFactor);
    return out.Matrix(shuffled, src.Name());
}
