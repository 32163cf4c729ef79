#include "catalog/backgroundsubtraction/AccumulatorFunctions.h"

#include <opencv2/imgproc.hpp>

// The accumulator arrives as the form's copy of the user's item: the library
// adds into that copy in place, and the result, named after the item, is what
// "<<apply" writes back. The library checks sizes, depths and the mask itself
// and never reallocates the accumulator.

int CImageBackgroundSubtractionAccumulate::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    CRunArguments::SItemMatrix accum = in.ItemMatrix();
    const cv::Mat mask = in.Matrix();
    cv::accumulate(src, accum.matrix, mask);
    return out.Matrix(accum.matrix, accum.Name());
}

int CImageBackgroundSubtractionAccumulateWeighted::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    CRunArguments::SItemMatrix accum = in.ItemMatrix();
    const double alpha = in.Double();
    const cv::Mat mask = in.Matrix();
    cv::accumulateWeighted(src, accum.matrix, alpha, mask);
    return out.Matrix(accum.matrix, accum.Name());
}

int CImageBackgroundSubtractionAccumulateSquare::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    CRunArguments::SItemMatrix accum = in.ItemMatrix();
    const cv::Mat mask = in.Matrix();
    cv::accumulateSquare(src, accum.matrix, mask);
    return out.Matrix(accum.matrix, accum.Name());
}

int CImageBackgroundSubtractionAccumulateProduct::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    CRunArguments::SItemMatrix accum = in.ItemMatrix();
    const cv::Mat mask = in.Matrix();
    cv::accumulateProduct(src1, src2, accum.matrix, mask);
    return out.Matrix(accum.matrix, accum.Name());
}
