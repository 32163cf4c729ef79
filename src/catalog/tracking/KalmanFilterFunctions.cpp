/*
 * Runs one Kalman filter step on state given as matrix items, and keeps no filter between runs.
 * Each Run builds a fresh 32-bit float cv::KalmanFilter of the given sizes, loads the matrices its
 * step reads, and returns what the step produces. Predict's state_pre and error_cov_pre are the
 * inputs Correct takes, and Correct's state_post and error_cov_post feed the next Predict, so the
 * user chains the two by passing the items along.
 */
#include "catalog/tracking/KalmanFilterFunctions.h"

#include <opencv2/video/tracking.hpp>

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
    // The constructor sizes every matrix; the clones set below replace those defaults, so their
    // sizes must agree with dynam_params for predict's products to run.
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
    cv::KalmanFilter filter(dynamParams, measureParams, controlParams, CV_32F);
    filter.measurementMatrix = measurementMatrix.clone();
    filter.measurementNoiseCov = measurementNoise.clone();
    filter.errorCovPre = errorCovPre.clone();
    filter.statePre = statePre.clone();
    // correct reads only the four matrices set above; controlParams just sizes the control matrix,
    // which correct does not use.
    const cv::Mat statePost = filter.correct(measurement);
    out.Matrix(statePost);
    out.Matrix(filter.errorCovPost);
    return out.Matrix(filter.gain);
}
