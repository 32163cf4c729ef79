#include "catalog/imageanalysis/ImageSegmentationFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/imgproc.hpp>

namespace {
// A deep copy of an in/out matrix, with the name of the item it came from, so
// that the run never writes into a matrix the caller still holds.
struct SWorkMatrix
{
    cv::Mat matrix;
    QString name;
};

SWorkMatrix ReadWorkMatrix(CRunArguments& in)
{
    const CRunArguments::SItemMatrix given = in.ItemMatrix();
    SWorkMatrix work;
    if (!given.matrix.empty()) {
        work.matrix = given.matrix.clone();
        work.name = given.Name();
    }
    return work;
}
}  // namespace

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
    const SWorkMatrix image = ReadWorkMatrix(in);
    const SWorkMatrix mask = ReadWorkMatrix(in);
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
    out.Image(filled, image.name);
    out.Matrix(workMask, mask.name);
    return out.Rect(bounds);
}

int CImageAnalysisWatershed::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.Matrix();
    const SWorkMatrix markers = ReadWorkMatrix(in);
    cv::Mat labels = markers.matrix;
    cv::watershed(image, labels);
    return out.Matrix(labels, markers.name);
}

int CImageAnalysisGrabCut::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.Matrix();
    const SWorkMatrix mask = ReadWorkMatrix(in);
    const cv::Rect rect = in.Rect();
    const SWorkMatrix bgdModel = ReadWorkMatrix(in);
    const SWorkMatrix fgdModel = ReadWorkMatrix(in);
    const int iterCount = in.Int();
    // Only a listed mode: the library crashes on one it does not know instead of rejecting it.
    const int mode = in.Choice();
    cv::Mat workMask = mask.matrix;
    cv::Mat workBgd = bgdModel.matrix;
    cv::Mat workFgd = fgdModel.matrix;
    cv::grabCut(image, workMask, rect, workBgd, workFgd, iterCount, mode);
    out.Matrix(workMask, mask.name);
    out.Matrix(workBgd, bgdModel.name);
    return out.Matrix(workFgd, fgdModel.name);
}

int CImageAnalysisPyrMeanShiftFiltering::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const double sp = in.Double();
    const double sr = in.Double();
    const int maxLevel = in.Int();
    const int termType = in.Choice();
    const int termMax = in.Int();
    const double termEpsilon = in.Double();
    // The library answers an empty image with an empty image, not an error.
    if (src.empty())
        return out.Refuse(QStringLiteral("the image is empty."));
    cv::Mat dst;
    cv::pyrMeanShiftFiltering(src, dst, sp, sr, maxLevel, cv::TermCriteria(termType, termMax, termEpsilon));
    return out.Image(dst);
}
