/*
 * Runs the two pose catalogue functions. Both first read the five shared parameters through
 * ReadCameraModelsPnPInputs, which must come before their own reads because in yields arguments in
 * declared order. They then call solvePnP or solvePnPRansac. Each either warns with NoPoseText or
 * writes the rotation vector and the translation vector, plus the inlier indices for RANSAC.
 */
#include "catalog/cameramodels/PoseFunctions.h"

#include <opencv2/calib3d.hpp>

namespace {
// What a run says when the library finds no pose: it reports that by its
// return value, or by a pose of NaNs (AP3P and EPnP on degenerate points).
const QString NoPoseText = QStringLiteral("no pose was found for these points.");

// A pose counts only if the library reported success and both vectors are filled with finite
// values; checkRange with its default bounds fails on NaN or infinity.
bool CameraModelsIsPose(bool found, const cv::Mat& rvec, const cv::Mat& tvec)
{
    return found && !rvec.empty() && !tvec.empty() && cv::checkRange(rvec) && cv::checkRange(tvec);
}

// The values both pose functions begin with.
struct SCameraModelsPnPInputs
{
    cv::Mat objectPoints, imagePoints, cameraMatrix, distCoeffs;
    bool useGuess = false;
};
// The check box arrives as an int; any nonzero value sets the library's extrinsic-guess flag.
SCameraModelsPnPInputs ReadCameraModelsPnPInputs(CRunArguments& in)
{
    SCameraModelsPnPInputs inputs;
    inputs.objectPoints = in.Matrix();
    inputs.imagePoints = in.Matrix();
    inputs.cameraMatrix = in.Matrix();
    inputs.distCoeffs = in.Matrix();
    inputs.useGuess = in.Int() != 0;
    return inputs;
}
}  // namespace

int CImageCameraModelsSolvePnP::Run(CRunArguments& in, CRunResults& out)
{
    const SCameraModelsPnPInputs p = ReadCameraModelsPnPInputs(in);
    const int method = in.Choice();
    cv::Mat rvec, tvec;
    const bool found = cv::solvePnP(p.objectPoints, p.imagePoints, p.cameraMatrix, p.distCoeffs, rvec, tvec, p.useGuess,
                                    method);
    if (!CameraModelsIsPose(found, rvec, tvec))
        return out.Warning(GetName() + QStringLiteral(": ") + NoPoseText);
    out.Matrix(rvec);
    return out.Matrix(tvec);
}

int CImageCameraModelsSolvePnPRansac::Run(CRunArguments& in, CRunResults& out)
{
    const SCameraModelsPnPInputs p = ReadCameraModelsPnPInputs(in);
    const int iterations = in.Int();
    const float reprojectionError = in.Float();
    // confidence is declared as a float number, so it is read as one and widened to double.
    const double confidence = in.Float();
    const int method = in.Choice();
    cv::Mat rvec, tvec, inliers;
    const bool found = cv::solvePnPRansac(p.objectPoints, p.imagePoints, p.cameraMatrix, p.distCoeffs, rvec, tvec,
                                          p.useGuess, iterations, reprojectionError, confidence, inliers, method);
    if (!CameraModelsIsPose(found, rvec, tvec))
        return out.Warning(GetName() + QStringLiteral(": ") + NoPoseText);
    out.Matrix(rvec);
    out.Matrix(tvec);
    return out.Matrix(inliers);
}
