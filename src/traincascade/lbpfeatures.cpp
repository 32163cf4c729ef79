/*
 * Builds every LBP feature the window allows, one for each placement and block size of a 3 x 3
 * grid. Each sample is stored as an integral image, and a feature's value is read from those
 * integrals. buildFeatureList fills the list after init; setImage must fill a sample's slot before
 * that sample is evaluated.
 */
#include "traincascade/lbpfeatures.h"

#include "traincascade/TrainerError.h"

#include <opencv2/imgproc.hpp>

namespace {

constexpr const char* LbpFeaturesUnit = "lbpfeatures";

// Placements of a grid 3w wide and 3h high, for every block size.
double LbpFeatureCount(cv::Size win)
{
    // For a 24-wide window the x placements are the sum of 25 - 3w for w = 1..8, which is 92. A 24
    // x 24 window therefore has 92 * 92 = 8464 features.
    double xs = 0, ys = 0;
    for (int w = 1; 3 * w <= win.width; ++w)
        xs += win.width - 3 * w + 1;
    for (int h = 1; 3 * h <= win.height; ++h)
        ys += win.height - 3 * h + 1;
    return xs * ys;
}

} // namespace

CvLBPFeatureParams::CvLBPFeatureParams()
{
    // LBP values are 256 categories, not numbers.
    maxCatCount = 256;
    name = "lbpFeatureParams";
}

CvLBPEvaluator::Feature::Feature(int offset, int x, int y, int _block_w, int _block_h)
    : rect(x, y, _block_w, _block_h)
{
    // Indices into a flattened integral whose row stride is offset (width + 1). The 16 points
    // bound the 9 blocks.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p[4 * r + c] = (x + c * _block_w) + (y + r * _block_h) * offset;
}

void CvLBPEvaluator::Feature::write(cv::FileStorage& fs) const
{
    fs << "rect" << "[:" << rect.x << rect.y << rect.width << rect.height << "]";
}

void CvLBPEvaluator::init(const CvFeatureParams* _featureParams, int _maxSampleCount, cv::Size _winSize)
{
    TRAINER_ASSERT(_maxSampleCount > 0, "CvLBPEvaluator::init", LbpFeaturesUnit);
    checkFeatureRecord("CvLBPEvaluator::init", LbpFeaturesUnit, "LBP", _featureParams, 256, 1);
    checkTableRequest("CvLBPEvaluator::init", LbpFeaturesUnit, "LBP", _maxSampleCount, _winSize, cv::Size(3, 3), 1, 0,
                      [&] { return LbpFeatureCount(_winSize); }, 1, sizeof(Feature));
    // One row per sample slot, holding a (w+1) x (h+1) int32 integral.
    sum.create(_maxSampleCount, (_winSize.width + 1) * (_winSize.height + 1), CV_32SC1);
    CvFeatureEvaluator::init(_featureParams, _maxSampleCount, _winSize);
}

void CvLBPEvaluator::setImage(const cv::Mat& img, uchar sampleLabel, int idx)
{
    CvFeatureEvaluator::setImage(img, sampleLabel, idx);
    cv::Mat innSum = slotTable(sum, idx);
    // The integral goes into this sample's slot of sum, which calc later reads as row sampleIdx.
    cv::integral(img, innSum);
}

float CvLBPEvaluator::operator()(int featureIdx, int sampleIdx) const
{
    checkValueIndices(featureIdx, featureCount, sampleIdx, "CvLBPEvaluator::operator()", LbpFeaturesUnit);
    return static_cast<float>(features[featureIdx].calc(sum.ptr<int>(sampleIdx)));
}

void CvLBPEvaluator::writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& usedFeatureMap) const
{
    writeFeatureEntries(fs, usedFeatureMap, [this](cv::FileStorage& out, int i) { features[i].write(out); });
}

void CvLBPEvaluator::buildFeatureList()
{
    const int offset = winSize.width + 1;
    features.clear();
    // Reserves exactly the count from LbpFeatureCount, because both use the same placement rule.
    features.reserve(static_cast<std::size_t>(LbpFeatureCount(winSize)));
    for (int x = 0; x < winSize.width; ++x)
        for (int y = 0; y < winSize.height; ++y)
            for (int w = 1; w <= winSize.width / 3; ++w)
                for (int h = 1; h <= winSize.height / 3; ++h)
                    if (x + 3 * w <= winSize.width && y + 3 * h <= winSize.height)
                        features.emplace_back(offset, x, y, w, h);
    featureCount = static_cast<int>(features.size());
}
