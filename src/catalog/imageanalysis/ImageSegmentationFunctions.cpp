#include "catalog/imageanalysis/ImageSegmentationFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/imgproc.hpp>

// The in/out matrices are worked on in deep copies (ItemMatrixCopy): a run
// never writes into a matrix its caller still holds.

int CImageAnalysisDistanceTransform::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = GetGrayMat(in.Matrix());
    const int distanceType = in.Choice();
    const int maskSize = in.Choice();
    const int labelType = in.Choice();
    cv::Mat distances, labels;
    cv::distanceTransform(src, distances, labels, distanceType, maskSize, labelType);
    out.Matrix(distances);
    if (labels.rows >= 1 && labels.cols >= 1)
        out.Matrix(labels);
    return 0;
}

int CImageAnalysisFloodFill::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix image = in.ItemMatrixCopy();
    const CRunArguments::SItemMatrix mask = in.ItemMatrixCopy();
    const cv::Point seed = in.Point();
    const cv::Scalar newVal = in.Scalar();
    const cv::Scalar loDiff = in.Scalar();
    const cv::Scalar upDiff = in.Scalar();
    const int neighbor = in.Int();
    const int maskValue = in.Int();
    // Only its own bits: another would land in the connectivity or the mask value.
    const int floodFlag = in.FlagSet();
    const int flags = (maskValue << 8) | neighbor | floodFlag;
    cv::Mat filled = image.matrix;
    cv::Mat workMask = mask.matrix;
    cv::Rect bounds(0, 0, 0, 0);
    cv::floodFill(filled, workMask, seed, newVal, &bounds, loDiff, upDiff, flags);
    out.Image(filled, image.Name());
    out.Matrix(workMask, mask.Name());
    return out.Rect(bounds);
}

int CImageAnalysisWatershed::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.Matrix();
    const CRunArguments::SItemMatrix markers = in.ItemMatrixCopy();
    cv::Mat labels = markers.matrix;
    cv::watershed(image, labels);
    return out.Matrix(labels, markers.Name());
}

int CImageAnalysisGrabCut::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.Matrix();
    const CRunArguments::SItemMatrix mask = in.ItemMatrixCopy();
    const cv::Rect rect = in.Rect();
    const CRunArguments::SItemMatrix bgdModel = in.ItemMatrixCopy();
    const CRunArguments::SItemMatrix fgdModel = in.ItemMatrixCopy();
    const int iterCount = in.Int();
    // Only a listed mode: the library crashes on one it does not know instead of rejecting it.
    const int mode = in.Choice();
    cv::Mat workMask = mask.matrix;
    cv::Mat workBgd = bgdModel.matrix;
    cv::Mat workFgd = fgdModel.matrix;
    cv::grabCut(image, workMask, rect, workBgd, workFgd, iterCount, mode);
    out.Matrix(workMask, mask.Name());
    out.Matrix(workBgd, bgdModel.Name());
    return out.Matrix(workFgd, fgdModel.Name());
}

int CImageAnalysisPyrMeanShiftFiltering::Run(CRunArguments& in, CRunResults& out)
{
    // The library answers an empty image with an empty image, not an error.
    const cv::Mat src = in.FilledMatrix();
    const double sp = in.Double();
    const double sr = in.Double();
    const int maxLevel = in.Int();
    const int termType = in.Choice();
    const int termMax = in.Int();
    const double termEpsilon = in.Double();
    cv::Mat dst;
    cv::pyrMeanShiftFiltering(src, dst, sp, sr, maxLevel, cv::TermCriteria(termType, termMax, termEpsilon));
    return out.Image(dst);
}
