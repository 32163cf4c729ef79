#include "catalog/tracking/OpticalFlowFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/optflow.hpp>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The number of grid points the sparse-to-dense interpolation gets: the
// library tracks a grid of the first frame with pyramidal Lucas-Kanade (its
// fixed 21 x 21 window, other settings at their defaults) and interpolates
// from the points found again. Run only when the library's own checks pass.
int SparseToDenseMatches(const cv::Mat& from, const cv::Mat& to, int gridStep)
{
    while ((from.cols / gridStep) * (from.rows / gridStep) > SHRT_MAX)
        gridStep *= 2;
    cv::Mat fromGray = from, toGray = to;
    if (from.channels() == 3) {
        cv::cvtColor(from, fromGray, cv::COLOR_BGR2GRAY);
        cv::cvtColor(to, toGray, cv::COLOR_BGR2GRAY);
    }
    std::vector<cv::Point2f> points, found;
    for (int y = 0; y < from.rows; y += gridStep)
        for (int x = 0; x < from.cols; x += gridStep)
            points.emplace_back(static_cast<float>(x), static_cast<float>(y));
    std::vector<unsigned char> status;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(fromGray, toGray, points, found, status, error, cv::Size(21, 21));
    return static_cast<int>(std::count_if(status.begin(), status.end(), [](unsigned char s) { return s != 0; }));
}

bool SparseToDenseFrame(const cv::Mat& frame)
{
    return !frame.empty() && frame.depth() == CV_8U && (frame.channels() == 1 || frame.channels() == 3);
}

}  // namespace

int CImageTrackingCalcOpticalFlowFarneback::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat pre = GetGrayMat(in.Matrix());
    const cv::Mat next = GetGrayMat(in.Matrix());
    // The flow a run computes starts from a copy of the given one.
    cv::Mat flow = in.MatrixCopy();
    const double pyrScale = in.Double();
    const int levels = in.Int();
    const int winSize = in.Int();
    const int iterations = in.Int();
    const int polyN = in.Int();
    const double polySigma = in.Double();
    const int flags = in.FlagSet();
    cv::calcOpticalFlowFarneback(pre, next, flow, pyrScale, levels, winSize, iterations, polyN, polySigma, flags);
    return out.Matrix(flow);
}

int CImageTrackingCalcOpticalFlowDualTVL1::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat pre = GetGrayMat(in.Matrix());
    const cv::Mat next = GetGrayMat(in.Matrix());
    cv::Mat flow = in.MatrixCopy();
    cv::Ptr<cv::optflow::DualTVL1OpticalFlow> tvl1 = cv::optflow::createOptFlow_DualTVL1();
    tvl1->setTau(in.Double());
    tvl1->setLambda(in.Double());
    tvl1->setTheta(in.Double());
    tvl1->setScalesNumber(in.Int());
    tvl1->setWarpingsNumber(in.Int());
    tvl1->setEpsilon(in.Double());
    tvl1->setInnerIterations(in.Int());
    tvl1->setOuterIterations(in.Int());
    tvl1->setScaleStep(in.Double());
    tvl1->setGamma(in.Double());
    tvl1->setMedianFiltering(in.Int());
    tvl1->setUseInitialFlow(in.Int() != 0);
    tvl1->calc(pre, next, flow);
    return out.Matrix(flow);
}

int CImageTrackingCalcOpticalFlowSF::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat pre = in.Matrix();
    const cv::Mat next = in.Matrix();
    const int layers = in.Int();
    const int averagingBlockSize = in.Int();
    const int maxFlow = in.Int();
    const double sigmaDist = in.Double();
    const double sigmaColor = in.Double();
    const int postprocessWindow = in.Int();
    const double sigmaDistFix = in.Double();
    const double sigmaColorFix = in.Double();
    const double occThr = in.Double();
    const int upscaleAveragingRadius = in.Int();
    const double upscaleSigmaDist = in.Double();
    const double upscaleSigmaColor = in.Double();
    const double speedUpThr = in.Double();
    cv::Mat flow;
    cv::optflow::calcOpticalFlowSF(pre, next, flow, layers, averagingBlockSize, maxFlow, sigmaDist, sigmaColor,
                                   postprocessWindow, sigmaDistFix, sigmaColorFix, occThr, upscaleAveragingRadius,
                                   upscaleSigmaDist, upscaleSigmaColor, speedUpThr);
    return out.Matrix(flow);
}

int CImageTrackingCalcOpticalFlowSparseToDense::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat pre = in.Matrix();
    const cv::Mat next = in.Matrix();
    const int gridStep = in.Int();
    const int k = in.Int();
    const float sigma = in.Float();
    const bool usePostProcessing = in.Int() != 0;
    const float fgsLambda = in.Float();
    const float fgsSigma = in.Float();
    // The interpolation reads past its arrays when it has fewer tracked points
    // than k neighbours to take (and crashes on a single point); none at all
    // it refuses itself. Counted only where the library's own checks would
    // pass, so that it still names what else is wrong.
    const bool accepted = gridStep > 1 && k > 3 && SparseToDenseFrame(pre) && SparseToDenseFrame(next)
                          && pre.size() == next.size() && pre.type() == next.type();
    if (accepted) {
        const int matches = SparseToDenseMatches(pre, next, gridStep);
        if (matches > 0 && matches < k)
            return out.Refuse(QStringLiteral("only %1 points of the grid (grid_step %2) were found again in "
                                             "next_image, fewer than k (%3); take a smaller k or grid_step.")
                                  .arg(matches)
                                  .arg(gridStep)
                                  .arg(k));
    }
    cv::Mat flow;
    cv::optflow::calcOpticalFlowSparseToDense(pre, next, flow, gridStep, k, sigma, usePostProcessing, fgsLambda,
                                              fgsSigma);
    return out.Matrix(flow);
}

int CImageTrackingCalcOpticalFlowDIS::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat pre = GetGrayMat(in.Matrix());
    const cv::Mat next = GetGrayMat(in.Matrix());
    cv::Mat flow = in.MatrixCopy();
    const int preset = in.Choice();
    const int finestScale = in.Int();
    const int patchSize = in.Int();
    const int patchStride = in.Int();
    const int descentIterations = in.Int();
    const int refinementIterations = in.Int();
    const float refinementAlpha = in.Float();
    const float refinementDelta = in.Float();
    const float refinementGamma = in.Float();
    const bool meanNormalization = in.Int() != 0;
    const bool spatialPropagation = in.Int() != 0;

    // A run that finds the kept object in use (an abandoned run still going)
    // computes with an object of its own.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    cv::Ptr<cv::DISOpticalFlow> dis;
    if (lock.owns_lock()) {
        if (!m_dis || m_nPreset != preset) {
            m_dis = cv::DISOpticalFlow::create(preset);
            m_nPreset = preset;
        }
        dis = m_dis;
    } else {
        dis = cv::DISOpticalFlow::create(preset);
    }
    dis->setFinestScale(finestScale);
    dis->setPatchSize(patchSize);
    dis->setPatchStride(patchStride);
    dis->setGradientDescentIterations(descentIterations);
    dis->setVariationalRefinementIterations(refinementIterations);
    dis->setVariationalRefinementAlpha(refinementAlpha);
    dis->setVariationalRefinementDelta(refinementDelta);
    dis->setVariationalRefinementGamma(refinementGamma);
    dis->setUseMeanNormalization(meanNormalization);
    dis->setUseSpatialPropagation(spatialPropagation);
    dis->calc(pre, next, flow);
    return out.Matrix(flow);
}

int CImageTrackingCalcOpticalFlowSparsePyrLK::Run(CRunArguments& in, CRunResults& out)
{
    // The library never returns on an empty frame.
    const cv::Mat pre = in.FilledMatrix();
    const cv::Mat next = in.FilledMatrix();
    const cv::Mat previousPoints = in.Matrix();
    cv::Mat nextPoints = in.MatrixCopy();
    const cv::Size winSize = in.Size();
    const int maxLevel = in.Int();
    const int termType = in.Choice();
    const int termMax = in.Int();
    const double termEpsilon = in.Double();
    const int flags = in.Int();
    const double minEigThreshold = in.Double();
    // The given next points seed the search when the flags ask for it, one per previous point.
    const int count = previousPoints.checkVector(2, CV_32F, true);
    if ((flags & cv::OPTFLOW_USE_INITIAL_FLOW) && count >= 0) {
        const int seeds = nextPoints.empty() ? 0 : nextPoints.checkVector(2, CV_32F, true);
        if (seeds != count)
            return out.Refuse(QStringLiteral("flags asks to start from next_pts, which must hold %1 float points "
                                             "(x, y) as prev_pts does; it holds %2.")
                                  .arg(count)
                                  .arg(nextPoints.empty() ? QStringLiteral("none")
                                       : seeds < 0           ? QStringLiteral("no such points")
                                                             : QString::number(seeds)));
    }
    // Not const: setTermCriteria takes a non-const reference.
    cv::TermCriteria criteria(termType, termMax, termEpsilon);

    // A run that finds the kept object in use (an abandoned run still going)
    // computes with an object of its own.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    cv::Ptr<cv::SparsePyrLKOpticalFlow> tracker;
    if (lock.owns_lock()) {
        if (!m_tracker)
            m_tracker = cv::SparsePyrLKOpticalFlow::create(winSize, maxLevel, criteria, flags, minEigThreshold);
        tracker = m_tracker;
    } else {
        tracker = cv::SparsePyrLKOpticalFlow::create();
    }
    tracker->setWinSize(winSize);
    tracker->setMaxLevel(maxLevel);
    tracker->setTermCriteria(criteria);
    tracker->setFlags(flags);
    tracker->setMinEigThreshold(minEigThreshold);
    cv::Mat status, error;
    tracker->calc(pre, next, previousPoints, nextPoints, status, error);
    out.Matrix(nextPoints);
    out.Matrix(status);
    return out.Matrix(error);
}

int CImageTrackingCalcOpticalFlowVariationalRefinement::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat pre = GetGrayMat(in.Matrix());
    const cv::Mat next = GetGrayMat(in.Matrix());
    // Refined in a copy: the result carries it under the item's name.
    CRunArguments::SItemMatrix flow = in.ItemMatrixCopy();
    cv::Ptr<cv::VariationalRefinement> refinement = cv::VariationalRefinement::create();
    refinement->setFixedPointIterations(in.Int());
    refinement->setSorIterations(in.Int());
    refinement->setAlpha(static_cast<float>(in.Double()));
    refinement->setDelta(static_cast<float>(in.Double()));
    refinement->setGamma(static_cast<float>(in.Double()));
    refinement->setOmega(static_cast<float>(in.Double()));
    refinement->calc(pre, next, flow.matrix);
    return out.Matrix(flow.matrix, flow.Name());
}
