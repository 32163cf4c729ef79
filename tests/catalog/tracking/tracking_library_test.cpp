// Each function against the library call it wraps, on small frames.

#include "catalog/CatalogueTestKit.h"
#include "catalog/tracking/ImageTrackingFunctions.h"
#include "catalog/tracking/TrackingTestFrames.h"

#include <opencv2/optflow.hpp>
#include <opencv2/optflow/motempl.hpp>
#include <opencv2/video/tracking.hpp>

#include <set>
#include <string>

using TrackingLibraryTest = TCatalogueTest<CImageTrackingFunctions>;

namespace {

// Colour gives a BGR copy of the gray frame, so colour runs can be compared to library calls on
// the gray frames.
cv::Mat Colour(const cv::Mat& gray)
{
    cv::Mat colour;
    cv::cvtColor(gray, colour, cv::COLOR_GRAY2BGR);
    return colour;
}

// The library's outputs, each of which must hold elements: a case whose
// library call gives nothing would compare nothing.
std::vector<cv::Mat> FilledOutputs(std::vector<cv::Mat> outputs)
{
    // A call that yields an empty output is flagged here, as a comparison against it would pass
    // without checking anything.
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_FALSE(outputs[i].empty()) << "result " << i << " of a weak case";
    return outputs;
}

cv::Mat RectValues(const cv::Rect& r)
{
    // The four values come in the order x, y, width, height.
    return Values({double(r.x), double(r.y), double(r.width), double(r.height)});
}

// A motion history with two overlapping steps of a square's motion.
cv::Mat History()
{
    cv::Mat history(24, 24, CV_32F, cv::Scalar(0));
    // The older step, at time 4, covers 4..11 on both axes.
    cv::rectangle(history, cv::Rect(4, 4, 8, 8), cv::Scalar(4), cv::FILLED);
    // The newer step, at time 5, is drawn second, so where the squares overlap the later time
    // wins.
    cv::rectangle(history, cv::Rect(7, 6, 8, 8), cv::Scalar(5), cv::FILLED);
    return history;
}

}  // namespace

TEST_F(TrackingLibraryTest, WrappersMatchTheDirectCalls)
{
    const cv::Mat pre = TexturedFrame(40, 48);
    // The rows and columns of the 40 x 48 frames differ, so swapped axes would show in the
    // results.
    const cv::Mat next = ShiftedFrame(pre, {2, 1});
    const cv::Mat preColour = Colour(pre), nextColour = Colour(next);
    // The constant initial flow (1.5, 0.5) has the frames' size, as Farneback requires with the
    // initial-flow flag.
    const cv::Mat initialFlow(40, 48, CV_32FC2, cv::Scalar(1.5f, 0.5f));
    const cv::Mat points = (cv::Mat_<float>(3, 2) << 12, 10, 30, 20, 24, 30);
    // cv::Size is width first, so the blob frame matches the 40-row, 48-column frames.
    const cv::Mat blob = BlobFrame({48, 40}, {30, 22});
    const cv::Mat history = History();
    cv::Mat mask, orientation;
    // The direct call with delta1 0.5, delta2 2 and aperture 3 gives the mask and orientation that
    // the global orientation case needs as inputs.
    cv::motempl::calcMotionGradient(history, mask, orientation, 0.5, 2.0, 3);
    const cv::Mat transition = (cv::Mat_<float>(2, 2) << 1, 1, 0, 1);
    const cv::Mat processNoise = cv::Mat::eye(2, 2, CV_32F) * 0.01;
    const cv::Mat errorCov = (cv::Mat_<float>(2, 2) << 2, 0.5, 0.5, 1);
    const cv::Mat state = (cv::Mat_<float>(2, 1) << 3, 1);
    // The measurement matrix [1, 0] observes only the first of the two state values.
    const cv::Mat measurementMatrix = (cv::Mat_<float>(1, 2) << 1, 0);
    const cv::Mat measurementNoise = (cv::Mat_<float>(1, 1) << 0.25);
    const cv::Mat measurement = (cv::Mat_<float>(1, 1) << 4.5);
    const auto frames = [&](CCatalogueRunner& r, const cv::Mat& a, const cv::Mat& b) {
        r.Image("pre_image", a).Image("next_image", b);
    };

    // Each case names a function, a setup of its runner, a lambda giving the library's outputs,
    // and optionally a tolerance and a label.
    const std::vector<SLibraryCase> cases = {
        // 56 grid points, k below that.
        {"CalcOpticalFlowSparseToDense",
         [&](CCatalogueRunner& r, CTestItems&) {
             frames(r, pre, next);
             r.Int("grid_step", 6).Int("k", 40).Int("be_use_post_proc", 0);
         },
         [&] {
             return FilledOutputs(LibraryOutput([&](cv::Mat& flow) {
                 // The library arguments are grid step 6, k 40, sigma 0.05, no post-processing,
                 // then the fast global smoother's lambda 500 and sigma 1.5.
                 cv::optflow::calcOpticalFlowSparseToDense(pre, next, flow, 6, 40, 0.05f, false, 500.0f, 1.5f);
             }));
         },
         1e-5},
        // A colour pair is computed on gray frames.
        {"CalcOpticalFlowFarneback", [&](CCatalogueRunner& r, CTestItems&) { frames(r, preColour, nextColour); },
         [&] {
             return FilledOutputs(LibraryOutput([&](cv::Mat& flow) {
                 // The wrapper got colour frames, but the reference runs on gray with pyramid
                 // scale 0.5, 3 levels, window 15, 3 iterations, poly_n 5, poly_sigma 1.2 and
                 // flags 0.
                 cv::calcOpticalFlowFarneback(pre, next, flow, 0.5, 3, 15, 3, 5, 1.2, 0);
             }));
         },
         1e-5, "colour"},
        {"CalcOpticalFlowFarneback",
         [&](CCatalogueRunner& r, CTestItems&) {
             frames(r, pre, next);
             // 4 | 256 joins OPTFLOW_USE_INITIAL_FLOW and OPTFLOW_FARNEBACK_GAUSSIAN.
             r.Matrix("flow", initialFlow).Int("opticalflowflag", 4 | 256).Int("levels", 2).Int("win_size", 9);
         },
         [&] {
             // The flow is read as the start and then overwritten, so the reference works on a
             // copy of the shared initial flow.
             cv::Mat flow = initialFlow.clone();
             cv::calcOpticalFlowFarneback(pre, next, flow, 0.5, 2, 9, 3, 5, 1.2, 4 | 256);
             return FilledOutputs({flow});
         },
         1e-5, "initial flow, gaussian"},
        {"CalcOpticalFlowDualTVL1",
         [&](CCatalogueRunner& r, CTestItems&) {
             frames(r, preColour, nextColour);
             r.Int("nscales", 3).Int("warps", 3).Double("gamma", 0.1).Int("median_filtering", 3);
         },
         [&] {
             cv::Ptr<cv::optflow::DualTVL1OpticalFlow> tvl1 = cv::optflow::createOptFlow_DualTVL1();
             tvl1->setTau(0.25);
             tvl1->setLambda(0.15);
             tvl1->setTheta(0.3);
             tvl1->setScalesNumber(3);
             tvl1->setWarpingsNumber(3);
             tvl1->setEpsilon(0.01);
             tvl1->setInnerIterations(30);
             tvl1->setOuterIterations(10);
             tvl1->setScaleStep(0.8);
             tvl1->setGamma(0.1);
             tvl1->setMedianFiltering(3);
             tvl1->setUseInitialFlow(false);
             cv::Mat flow;
             // The wrapper received colour frames, yet the reference runs on gray, so TV-L1 must
             // match a gray computation.
             tvl1->calc(pre, next, flow);
             return FilledOutputs({flow});
         },
         1e-5},
        // Colour frames reach the library as they are.
        {"CalcOpticalFlowSF", [&](CCatalogueRunner& r, CTestItems&) { frames(r, preColour, nextColour); },
         [&] {
             return FilledOutputs(LibraryOutput([&](cv::Mat& flow) {
                 cv::optflow::calcOpticalFlowSF(preColour, nextColour, flow, 3, 2, 4, 4.1, 25.5, 18, 55, 25.5, 0.35,
                                                18, 55, 255, 10);
             }));
         },
         1e-5},
        {"CalcOpticalFlowDIS",
         [&](CCatalogueRunner& r, CTestItems&) {
             frames(r, preColour, nextColour);
             // A be_use_mean_norm of 7 is expected to act as true, as the reference sets below.
             r.Int("DIS_Type", 2).Int("patch_size", 6).Int("patch_stride", 2).Int("be_use_mean_norm", 7);
         },
         [&] {
             cv::Ptr<cv::DISOpticalFlow> dis = cv::DISOpticalFlow::create(2);
             dis->setFinestScale(1);
             dis->setPatchSize(6);
             dis->setPatchStride(2);
             dis->setGradientDescentIterations(3);
             dis->setVariationalRefinementIterations(5);
             dis->setVariationalRefinementAlpha(1);
             dis->setVariationalRefinementDelta(0.5);
             dis->setVariationalRefinementGamma(0.2f);
             dis->setUseMeanNormalization(true);
             dis->setUseSpatialPropagation(false);
             cv::Mat flow;
             // As with TV-L1, the DIS reference runs on the gray frames.
             dis->calc(pre, next, flow);
             return FilledOutputs({flow});
         },
         1e-5},
        {"CalcOpticalFlowSparsePyrLK",
         [&](CCatalogueRunner& r, CTestItems& items) {
             frames(r, pre, next);
             r.Matrix("prev_pts", points).Item("win_size", items.Size(15, 15)).Int("max_level", 2);
         },
         [&] {
             cv::Mat found, status, error;
             cv::calcOpticalFlowPyrLK(pre, next, points, found, status, error, {15, 15}, 2,
                                      cv::TermCriteria(3, 30, 0.001), 0, 0.0001);
             return FilledOutputs({found, status, error});
         },
         1e-5},
        {"CalcOpticalFlowVariationalRefinement",
         [&](CCatalogueRunner& r, CTestItems&) {
             frames(r, preColour, nextColour);
             r.Matrix("refine_flow", initialFlow).Double("omega", 1.5);
         },
         [&] {
             cv::Ptr<cv::VariationalRefinement> refinement = cv::VariationalRefinement::create();
             refinement->setFixedPointIterations(5);
             refinement->setSorIterations(5);
             refinement->setAlpha(1);
             refinement->setDelta(0.5);
             refinement->setGamma(0.2f);
             refinement->setOmega(1.5);
             // Refinement works in place on its flow, so it gets a copy.
             cv::Mat flow = initialFlow.clone();
             refinement->calc(pre, next, flow);
             return FilledOutputs({flow});
         },
         1e-5},
        {"MeanShift",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Matrix("prob_image", blob).Item("window", items.Rect({16, 12, 14, 14}));
         },
         [&] {
             cv::Rect window(16, 12, 14, 14);
             // meanShift moves the window in place and returns its iteration count; the case
             // compares both.
             const int n = cv::meanShift(blob, window, cv::TermCriteria(3, 20, 0.03));
             return std::vector<cv::Mat>{Values({double(n)}), RectValues(window)};
         }},
        {"CamShift",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // termcri_type 1 is TermCriteria::COUNT, so only the 20 iterations bound the search.
             r.Matrix("prob_image", blob).Item("window", items.Rect({16, 12, 14, 14})).Int("termcri_type", 1);
         },
         [&] {
             cv::Rect window(16, 12, 14, 14);
             const cv::RotatedRect box = cv::CamShift(blob, window, cv::TermCriteria(1, 20, 0.03));
             // The box becomes five values: centre x, centre y, width, height and angle.
             return std::vector<cv::Mat>{
                 Values({box.center.x, box.center.y, box.size.width, box.size.height, box.angle}),
                 RectValues(window)};
         },
         1e-4},
        {"UpdateMotionHistory",
         [&](CCatalogueRunner& r, CTestItems&) {
             frames(r, preColour, nextColour);
             r.Int("diff_threshold", 20).Double("timestamp", 7).Double("duration", 3);
         },
         [&] {
             cv::Mat silhouette;
             cv::absdiff(pre, next, silhouette);
             // THRESH_BINARY with maximum 1 turns each difference above 20 into 1 and any other
             // into 0, which gives the silhouette.
             cv::threshold(silhouette, silhouette, 20, 1, cv::THRESH_BINARY);
             cv::Mat history = cv::Mat::zeros(pre.size(), CV_32F);
             cv::motempl::updateMotionHistory(silhouette, history, 7, 3);
             return FilledOutputs({history});
         }},
        {"CalcMotionGradient",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Only delta2 and the aperture are set; the reference expects delta1 to stay 0.5.
             r.Matrix("mhi", history).Double("delta2", 2.0).Int("aperture_size", 5);
         },
         [&] {
             cv::Mat m, o;
             cv::motempl::calcMotionGradient(history, m, o, 0.5, 2.0, 5);
             return FilledOutputs({m, o});
         }},
        {"SegmentMotion", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("mhi", history).Double("timestamp", 5); },
         [&] {
             cv::Mat segments;
             std::vector<cv::Rect> bounds;
             cv::motempl::segmentMotion(history, segments, bounds, 5, 0.5);
             // One row per bound, in the same 32-bit integer layout that the wrapper's rows use.
             cv::Mat rows(static_cast<int>(bounds.size()), 4, CV_32S);
             for (int i = 0; i < rows.rows; ++i)
                 RectValues(bounds[static_cast<size_t>(i)]).convertTo(rows.row(i), CV_32S);
             return FilledOutputs({segments, rows});
         }},
        {"CalcGlobalOrientation",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("orientation", orientation).Matrix("motion_mask", mask).Matrix("mhi", history);
             r.Double("timestamp", 5).Double("duration", 3);
         },
         [&] {
             return std::vector<cv::Mat>{
                 Values({cv::motempl::calcGlobalOrientation(orientation, mask, history, 5, 3)})};
         },
         1e-9},
        {"KalmanFilterPredict",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("transition_matrix", transition).Matrix("process_noise_cov", processNoise);
             r.Matrix("error_cov_post", errorCov).Matrix("state_post", state);
         },
         [&] {
             // The filter has 2 state values, 1 measurement and no control inputs, in 32-bit
             // float.
             cv::KalmanFilter filter(2, 1, 0, CV_32F);
             filter.transitionMatrix = transition.clone();
             filter.processNoiseCov = processNoise.clone();
             filter.errorCovPost = errorCov.clone();
             filter.statePost = state.clone();
             // predict returns the filter's statePre, so it is cloned before the outputs are
             // gathered.
             const cv::Mat predicted = filter.predict().clone();
             return FilledOutputs({predicted, filter.errorCovPre.clone()});
         },
         1e-6},
        {"KalmanFilterCorrect",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("measurement_matrix", measurementMatrix).Matrix("measurement_noise_cov", measurementNoise);
             r.Matrix("error_cov_pre", errorCov).Matrix("state_pre", state).Matrix("correct_matrix", measurement);
         },
         [&] {
             cv::KalmanFilter filter(2, 1, 0, CV_32F);
             filter.measurementMatrix = measurementMatrix.clone();
             filter.measurementNoiseCov = measurementNoise.clone();
             filter.errorCovPre = errorCov.clone();
             filter.statePre = state.clone();
             const cv::Mat corrected = filter.correct(measurement).clone();
             // The corrected state, the posterior error covariance and the Kalman gain are the
             // three outputs compared.
             return FilledOutputs({corrected, filter.errorCovPost.clone(), filter.gain.clone()});
         },
         1e-6},
    };

    // Farneback has two cases but counts once, because a set keeps distinct names.
    std::set<std::string> covered;
    for (const SLibraryCase& c : cases) {
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
        covered.insert(c.function);
    }
    // Equal counts mean that every function in the group has at least one case.
    EXPECT_EQ(covered.size(), static_cast<size_t>(TheGroup().GetFunctionCount()));
}
