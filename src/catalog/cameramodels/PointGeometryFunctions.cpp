/*
 * Runs four point-geometry catalogue functions. Each Run takes its arguments from in one after
 * another, in the order of its class's Declarations, and calls the matching calib3d routine. It
 * then writes its results to out in declared order and returns the status of the last write,
 * refusal or warning.
 */
#include "catalog/cameramodels/PointGeometryFunctions.h"

#include <opencv2/calib3d.hpp>

int CImageCameraModelsConvertPointsToHomogeneous::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    cv::Mat dst;
    cv::convertPointsToHomogeneous(src, dst);
    return out.Matrix(dst);
}

int CImageCameraModelsConvertPointsFromHomogeneous::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    cv::Mat dst;
    cv::convertPointsFromHomogeneous(src, dst);
    return out.Matrix(dst);
}

int CImageCameraModelsRodrigues::Run(CRunArguments& in, CRunResults& out)
{
    // A 3-element vector becomes a 3 x 3 matrix and a 3 x 3 matrix becomes a vector; the library
    // picks the direction from the shape.
    const cv::Mat src = in.Matrix();
    // Only whether it is given counts: the jacobian is computed afresh.
    const bool jacobianAsked = in.Item() != nullptr;
    cv::Mat dst, jacobian;
    cv::Rodrigues(src, dst, jacobian);
    out.Matrix(dst);
    return jacobianAsked ? out.Matrix(jacobian) : out.Empty();
}

int CImageCameraModelsFindHomography::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat srcPoints = in.Matrix();
    const cv::Mat dstPoints = in.Matrix();
    const int method = in.Choice();
    const double threshold = in.Double();
    const int maxIters = in.Int();
    const double confidence = in.Double();
    // checkVector(2) counts the points of a two-column or two-channel matrix and is -1 for other
    // shapes, which are left to the library; for example, 3 pairs are refused with "there are 3.".
    const int count = srcPoints.checkVector(2);
    if (count >= 0 && count < 4)
        return out.Refuse(QStringLiteral("src_points: a homography needs at least 4 point pairs; there are %1.")
                              .arg(count));
    cv::Mat mask;
    const cv::Mat homography = cv::findHomography(srcPoints, dstPoints, method, threshold, mask, maxIters, confidence);
    // The library answers points it cannot solve for with an empty matrix.
    if (homography.empty())
        return out.Warning(QStringLiteral("FindHomography: no homography fits these points."));
    out.Matrix(homography);
    return out.Matrix(mask);
}
