/*
 * Registers the fifteen tracking functions with the tracking catalogue group: seven optical-flow
 * variants, mean shift and CAMSHIFT, four motion-template steps, and the Kalman predict and
 * correct steps.
 */
#include "catalog/tracking/ImageTrackingFunctions.h"

#include "catalog/tracking/KalmanFilterFunctions.h"
#include "catalog/tracking/MeanShiftFunctions.h"
#include "catalog/tracking/MotionTemplateFunctions.h"
#include "catalog/tracking/OpticalFlowFunctions.h"

// Each Add names only a type; its name, description and parameter rows come from that class's
// static members.
void CImageTrackingFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CImageTrackingCalcOpticalFlowFarneback>();
    registrar.Add<CImageTrackingCalcOpticalFlowDualTVL1>();
    registrar.Add<CImageTrackingCalcOpticalFlowSF>();
    registrar.Add<CImageTrackingCalcOpticalFlowSparseToDense>();
    registrar.Add<CImageTrackingCalcOpticalFlowDIS>();
    registrar.Add<CImageTrackingCalcOpticalFlowSparsePyrLK>();
    registrar.Add<CImageTrackingCalcOpticalFlowVariationalRefinement>();
    registrar.Add<CImageTrackingMeanShift>();
    registrar.Add<CImageTrackingCamShift>();
    registrar.Add<CImageTrackingUpdateMotionHistory>();
    registrar.Add<CImageTrackingCalcMotionGradient>();
    registrar.Add<CImageTrackingSegmentMotion>();
    registrar.Add<CImageTrackingCalcGlobalOrientation>();
    registrar.Add<CImageTrackingKalmanFilterPredict>();
    registrar.Add<CImageTrackingKalmanFilterCorrect>();
}
