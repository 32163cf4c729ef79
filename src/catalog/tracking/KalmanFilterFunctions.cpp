#include "catalog/tracking/KalmanFilterFunctions.h"

#include <opencv2/video/tracking.hpp>

namespace {

// The filter allocates square matrices of the state and measurement sizes and
// a state-by-control one: sizes beyond this would ask for more memory than a
// run may take.
constexpr int MaxKalmanDimension = 1024;

// Empty when the filter can be made of these sizes, else why not.
QString KalmanSizesProblem(int dynamParams, int measureParams, int controlParams)
{
    if (dynamParams < 1 || dynamParams > MaxKalmanDimension)
        return QStringLiteral("dynam_params %1 is outside 1 to %2.").arg(dynamParams).arg(MaxKalmanDimension);
    if (measureParams < 1 || measureParams > MaxKalmanDimension)
        return QStringLiteral("measure_params %1 is outside 1 to %2.").arg(measureParams).arg(MaxKalmanDimension);
    if (controlParams > MaxKalmanDimension)
        return QStringLiteral("control_params %1 is above %2.").arg(controlParams).arg(MaxKalmanDimension);
    return QString();
}

}  // namespace

// The filter gets copies of the items' matrices: predict writes into statePost
// and errorCovPost, which would otherwise be the user's items.
int CImageTrackingKalmanFilterPredict::Run(CRunArguments& in, CRunResults& out)
{
    const int dynamParams = in.Int();
    const int measureParams = in.Int();
    const int controlParams = in.Int();
    const cv::Mat transition = in.Matrix();
    const cv::Mat processNoise = in.Matrix();
    const cv::Mat errorCovPost = in.Matrix();
    const cv::Mat statePost = in.Matrix();
    if (const QString problem = KalmanSizesProblem(dynamParams, measureParams, controlParams); !problem.isEmpty())
        return out.Refuse(problem);
    cv::KalmanFilter filter(dynamParams, measureParams, controlParams, CV_32F);
    filter.transitionMatrix = transition.clone();
    filter.processNoiseCov = processNoise.clone();
    filter.errorCovPost = errorCovPost.clone();
    filter.statePost = statePost.clone();
    // No control input, whatever control_params says.
    const cv::Mat statePre = filter.predict();
    out.Matrix(statePre);
    return out.Matrix(filter.errorCovPre);
}

int CImageTrackingKalmanFilterCorrect::Run(CRunArguments& in, CRunResults& out)
{
    const int dynamParams = in.Int();
    const int measureParams = in.Int();
    const int controlParams = in.Int();
    const cv::Mat measurementMatrix = in.Matrix();
    const cv::Mat measurementNoise = in.Matrix();
    const cv::Mat errorCovPre = in.Matrix();
    const cv::Mat statePre = in.Matrix();
    const cv::Mat measurement = in.Matrix();
    if (const QString problem = KalmanSizesProblem(dynamParams, measureParams, controlParams); !problem.isEmpty())
        return out.Refuse(problem);
    cv::KalmanFilter filter(dynamParams, measureParams, controlParams, CV_32F);
    filter.measurementMatrix = measurementMatrix.clone();
    filter.measurementNoiseCov = measurementNoise.clone();
    filter.errorCovPre = errorCovPre.clone();
    filter.statePre = statePre.clone();
    const cv::Mat statePost = filter.correct(measurement);
    out.Matrix(statePost);
    out.Matrix(filter.errorCovPost);
    return out.Matrix(filter.gain);
}
