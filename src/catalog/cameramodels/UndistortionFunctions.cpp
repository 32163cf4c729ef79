#include "catalog/cameramodels/UndistortionFunctions.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace {
// The library reads the nine elements of the camera matrix (and writes into a
// copy of its shape) before it checks the size: any other shape is read or
// written past its end.
QString CameraMatrixShapeProblem(const cv::Mat& cameraMatrix)
{
    if (cameraMatrix.dims == 2 && cameraMatrix.rows == 3 && cameraMatrix.cols == 3 && cameraMatrix.channels() == 1)
        return QString();
    return QStringLiteral("camera_matrix: a camera matrix is 3 x 3 with one channel; it is %1 x %2 with %3.")
        .arg(cameraMatrix.rows)
        .arg(cameraMatrix.cols)
        .arg(cameraMatrix.channels());
}
}  // namespace

int CImageCameraModelsConvertMaps::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat map1 = in.Matrix();
    const cv::Mat map2 = in.Matrix();
    const int dstType = in.Choice();
    const bool nearest = in.Int() != 0;
    // The library reads the second map at the first's positions.
    if (!map2.empty() && map2.size() != map1.size())
        return out.Refuse(QStringLiteral("map2: it must have the size of map1 (%1 x %2); it is %3 x %4.")
                              .arg(map1.cols)
                              .arg(map1.rows)
                              .arg(map2.cols)
                              .arg(map2.rows));
    // Fixed-point maps to float pairs with nearest neighbours: the library writes a second map it never made.
    const bool fixedPoint = map1.type() == CV_16SC2 || map2.type() == CV_16SC2;
    if (fixedPoint && nearest && dstType == CV_32FC1)
        return out.Refuse(QStringLiteral(
            "nn_interpolation: CV_16SC2 maps become CV_32FC1 maps with their interpolation only; clear it."));
    cv::Mat dst1, dst2;
    cv::convertMaps(map1, map2, dst1, dst2, dstType, nearest);
    out.Matrix(dst1);
    return out.Matrix(dst2);
}

int CImageCameraModelsInitUndistortRectifyMap::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat cameraMatrix = in.Matrix();
    const cv::Mat distCoeffs = in.Matrix();
    const cv::Mat rotation = in.Matrix();
    const cv::Mat newCameraMatrix = in.Matrix();
    const cv::Size size = in.Size();
    const int mapType = in.Choice();
    if (const QString problem = CameraMatrixShapeProblem(cameraMatrix); !problem.isEmpty())
        return out.Refuse(problem);
    cv::Mat map1, map2;
    cv::initUndistortRectifyMap(cameraMatrix, distCoeffs, rotation, newCameraMatrix, size, mapType, map1, map2);
    out.Matrix(map1);
    return out.Matrix(map2);
}

int CImageCameraModelsUndistort::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const cv::Mat cameraMatrix = in.Matrix();
    const cv::Mat distCoeffs = in.Matrix();
    const cv::Mat newCameraMatrix = in.Matrix();
    if (const QString problem = CameraMatrixShapeProblem(cameraMatrix); !problem.isEmpty())
        return out.Refuse(problem);
    cv::Mat dst;
    cv::undistort(src, dst, cameraMatrix, distCoeffs, newCameraMatrix);
    return out.Image(dst);
}

int CImageCameraModelsUndistortPoints::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const cv::Mat cameraMatrix = in.Matrix();
    const cv::Mat distCoeffs = in.Matrix();
    const cv::Mat rotation = in.Matrix();
    const cv::Mat projection = in.Matrix();
    // A source that is no list of points the library transposes in place
    // before it refuses it: it gets a copy.
    const cv::Mat points = src.clone();
    cv::Mat dst;
    cv::undistortPoints(points, dst, cameraMatrix, distCoeffs, rotation, projection);
    return out.Matrix(dst);
}
