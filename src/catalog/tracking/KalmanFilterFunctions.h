#pragma once
// One step of a Kalman filter on state the user gives: a prediction or a
// correction by a measurement.

#include "calls/CatalogueFunction.h"

// The filter allocates square matrices of the state and measurement sizes and
// a state-by-control one: larger sizes would ask for more memory than a run
// may take. A control size below 1 means no control.
inline constexpr int KalmanMaxDimension = 1024;

class CImageTrackingKalmanFilterPredict final : public TCatalogueFunction<CImageTrackingKalmanFilterPredict>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KalmanFilterPredict";
    static constexpr const char16_t* Description =
        u"Computes a predicted state using KalmanFilter .\n"
        u"Tips: In the predict function src file, kalman, the function uses params(transitionMatrix, statePost, "
        u"errorCovPost, processNoiseCov) to results in params(statePre, errorCovPre).";
    static inline const SDeclaration Declarations[] = {
        IntNumber("dynam_params", "2").Between(1, KalmanMaxDimension),
        IntNumber("measure_params", "1").Between(1, KalmanMaxDimension),
        IntNumber("control_params", "0").AtMost(KalmanMaxDimension),
        MatrixParameter("transition_matrix"),
        MatrixParameter("process_noise_cov"),
        MatrixParameter("error_cov_post"),
        MatrixParameter("state_post"),
        MatrixResult("dst_kalman_predict_state_pre"),
        MatrixResult("dst_kalman_predict_error_cov_pre")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTrackingKalmanFilterCorrect final : public TCatalogueFunction<CImageTrackingKalmanFilterCorrect>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KalmanFilterCorrect";
    static constexpr const char16_t* Description =
        u"Updates the predicted state from the measurement using KalmanFilter .\n"
        u"Tips: In the correct function src file, kalman, the function uses params(measurementMatrix, "
        u"errorCovPre, measurementNoiseCov, statePre) and measured correct_matrix to results in params(gain, "
        u"statePost, errorCovPost).";
    static inline const SDeclaration Declarations[] = {
        IntNumber("dynam_params", "2").Between(1, KalmanMaxDimension),
        IntNumber("measure_params", "1").Between(1, KalmanMaxDimension),
        IntNumber("control_params", "0").AtMost(KalmanMaxDimension),
        MatrixParameter("measurement_matrix"),
        MatrixParameter("measurement_noise_cov"),
        MatrixParameter("error_cov_pre"),
        MatrixParameter("state_pre"),
        MatrixParameter("correct_matrix"),
        MatrixResult("dst_kalm_corr_state_post"),
        MatrixResult("dst_kalm_corr_error_cov_post"),
        MatrixResult("dst_kalm_corr_gain")};
    int Run(CRunArguments& in, CRunResults& out);
};
