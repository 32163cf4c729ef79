/*
 * Runs three OpenCV stereo routines as catalogue functions. Each Run reads its arguments from
 * CRunArguments in the order of its class's Declarations and calls the library once. It then
 * writes the results to CRunResults in the order of the result rows and returns what the last
 * write returns. A changed Declarations row needs the matching read or write changed here too.
 */
#include "catalog/projectionstereo/StereoCalibrationFunctions.h"

#include <opencv2/calib3d.hpp>

int CImageProjectionAndStereoStereoCalibrate::Run(CRunArguments& in, CRunResults& out)
{
    const std::vector<cv::Mat> objectPoints = in.Matrices();
    const std::vector<cv::Mat> imagePoints1 = in.Matrices();
    const std::vector<cv::Mat> imagePoints2 = in.Matrices();
    // The library refines these in place: copies, so that the items stay as they are.
    cv::Mat cameraMatrix1 = in.MatrixCopy();
    cv::Mat distCoeffs1 = in.MatrixCopy();
    cv::Mat cameraMatrix2 = in.MatrixCopy();
    cv::Mat distCoeffs2 = in.MatrixCopy();
    const cv::Size imageSize = in.Size();
    // R and T are copied as well, since the library writes the estimated pose of the second camera
    // into them.
    cv::Mat R = in.MatrixCopy();
    cv::Mat T = in.MatrixCopy();
    const int flags = in.FlagSet();
    // The choice, count and epsilon become one cv::TermCriteria; the declared defaults are 30
    // iterations and an epsilon of 1e-6.
    const int criteriaType = in.Choice();
    const int maxCount = in.Int();
    const double epsilon = in.Double();
    cv::Mat E, F, perViewErrors;
    // The RMS reprojection error that the library returns is not passed on; the per-view errors
    // are.
    cv::stereoCalibrate(objectPoints, imagePoints1, imagePoints2, cameraMatrix1, distCoeffs1, cameraMatrix2,
                        distCoeffs2, imageSize, R, T, E, F, perViewErrors, flags,
                        cv::TermCriteria(criteriaType, maxCount, epsilon));
    out.Matrix(cameraMatrix1);
    out.Matrix(distCoeffs1);
    out.Matrix(cameraMatrix2);
    out.Matrix(distCoeffs2);
    out.Matrix(R);
    out.Matrix(T);
    out.Matrix(E);
    out.Matrix(F);
    return out.Matrix(perViewErrors);
}

int CImageProjectionAndStereoStereoRectifyUncalibrated::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat points1 = in.Matrix();
    const cv::Mat points2 = in.Matrix();
    const cv::Mat fundamental = in.Matrix();
    const cv::Size imageSize = in.Size();
    // A threshold of zero or less makes the library keep every point pair.
    const double threshold = in.Double();
    cv::Mat H1, H2;
    // On false the library leaves H1 and H2 without a usable transformation.
    if (!cv::stereoRectifyUncalibrated(points1, points2, fundamental, imageSize, H1, H2, threshold))
        return out.Refuse(QStringLiteral("found no rectification: too few of points1 and points2 lie within "
                                         "threshold of their epipolar lines under F."));
    out.Matrix(H1);
    return out.Matrix(H2);
}

int CImageProjectionAndStereoStereoRectify::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat cameraMatrix1 = in.Matrix();
    const cv::Mat distCoeffs1 = in.Matrix();
    const cv::Mat cameraMatrix2 = in.Matrix();
    const cv::Mat distCoeffs2 = in.Matrix();
    const cv::Size imageSize = in.Size();
    const cv::Mat R = in.Matrix();
    const cv::Mat T = in.Matrix();
    const int flags = in.FlagSet();
    const double alpha = in.Double();
    const cv::Size newImageSize = in.Size();
    cv::Mat R1, R2, P1, P2, Q;
    // The library fills these through the pointers with the rectangles of valid pixels in each
    // rectified image.
    cv::Rect validRoi1, validRoi2;
    cv::stereoRectify(cameraMatrix1, distCoeffs1, cameraMatrix2, distCoeffs2, imageSize, R, T, R1, R2, P1, P2, Q,
                      flags, alpha, newImageSize, &validRoi1, &validRoi2);
    out.Matrix(R1);
    out.Matrix(R2);
    out.Matrix(P1);
    out.Matrix(P2);
    out.Matrix(Q);
    out.Rect(validRoi1);
    return out.Rect(validRoi2);
}
