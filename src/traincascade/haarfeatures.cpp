/*
 * Generates, evaluates and saves Haar-like features for the cascade trainer. HaarFeatureCount
 * predicts how many features buildFeatureList will make for a window and mode, so init can check
 * memory and reserve the list before generating it. setImage fills a slot's integral tables and
 * stores the inverse contrast factor of the window. operator() evaluates a feature's weighted
 * rectangle sums on those tables and scales the result by that factor, and acceptsWindow applies
 * the detector's contrast rule to the same factor. The parameter record carries its mode as a name
 * when it is written and read.
 */
#include "traincascade/haarfeatures.h"

#include "traincascade/TrainerError.h"
#include "traincascade/TrainerOutput.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

constexpr const char* HaarFeaturesUnit = "haarfeatures";
// Indexed by mode, so the order must match the BASIC, CORE and ALL values.
constexpr const char* HaarModeNames[] = {"BASIC", "CORE", "ALL"};

std::string HaarModeName(int mode)
{
    // An empty name marks a mode outside BASIC to ALL; callers use it as the validity test.
    return mode >= 0 && mode <= CvHaarFeatureParams::ALL ? HaarModeNames[mode] : std::string();
}

// Placements of an upright template a*dx wide and b*dy high: the sum over
// dx of the x positions times the sum over dy of the y positions.
double HaarUprightCount(cv::Size win, int a, int b)
{
    // For a 24 x 24 window with a = 2 and b = 1: xs = 23 + 21 + ... + 1 = 144 and ys = 24 + 23 +
    // ... + 1 = 300, giving 43200 placements.
    double xs = 0, ys = 0;
    for (int dx = 1; a * dx <= win.width; ++dx)
        xs += win.width - a * dx + 1;
    for (int dy = 1; b * dy <= win.height; ++dy)
        ys += win.height - b * dy + 1;
    return xs * ys;
}

// Placements of a tilted template with the conditions x + a*dx <= W,
// y + c*dx + d*dy <= H and x - e*dy >= 0.
double HaarTiltedCount(cv::Size win, int a, int c, int d, int e)
{
    // For each size, x runs from e*dy to W - a*dx and y from 0 to H - c*dx - d*dy; the max turns
    // an empty x range into zero.
    double count = 0;
    for (int dx = 1; a * dx <= win.width; ++dx)
        for (int dy = 1; e * dy <= win.width && c * dx + d * dy <= win.height; ++dy)
            count += std::max(0.0, static_cast<double>(win.width - a * dx - e * dy + 1)) *
                     static_cast<double>(win.height - c * dx - d * dy + 1);
    return count;
}

// How many features buildFeatureList generates, without generating them, so
// that a window too large for memory is refused before any work.
double HaarFeatureCount(cv::Size win, int mode)
{
    // Each term mirrors one template condition in buildFeatureList, so the two must change
    // together, or the reservation and the memory check drift from the real list.
    double count = HaarUprightCount(win, 2, 1) + HaarUprightCount(win, 1, 2) + HaarUprightCount(win, 3, 1) +
                   HaarUprightCount(win, 1, 3) + HaarUprightCount(win, 2, 2);
    if (mode != CvHaarFeatureParams::BASIC)
        count += HaarUprightCount(win, 4, 1) + HaarUprightCount(win, 1, 4) + HaarUprightCount(win, 3, 3);
    if (mode == CvHaarFeatureParams::ALL)
        count += HaarTiltedCount(win, 2, 2, 1, 1) + HaarTiltedCount(win, 1, 1, 2, 2) +
                 HaarTiltedCount(win, 3, 3, 1, 1) + HaarTiltedCount(win, 1, 1, 3, 3) +
                 HaarTiltedCount(win, 4, 4, 1, 1) + HaarTiltedCount(win, 1, 1, 4, 4);
    return count;
}

} // namespace

CvHaarFeatureParams::CvHaarFeatureParams() : mode(BASIC)
{
    name = "haarFeatureParams";
}

void CvHaarFeatureParams::init(const CvFeatureParams& fp)
{
    // Reading mode from a record of another family would read past it.
    const auto* haar = dynamic_cast<const CvHaarFeatureParams*>(&fp);
    // Refused before anything is copied, so a failed init leaves the record unchanged.
    if (!haar)
        traincascade::RaiseError(cv::Error::StsBadArg, "the feature parameters are not Haar feature parameters",
                                 "CvHaarFeatureParams::init", HaarFeaturesUnit);
    CvFeatureParams::init(fp);
    mode = haar->mode;
}

void CvHaarFeatureParams::write(cv::FileStorage& fs) const
{
    // Checked before anything is written, so that a bad mode leaves no
    // half-written record behind.
    const std::string modeStr = HaarModeName(mode);
    TRAINER_ASSERT(!modeStr.empty(), "CvHaarFeatureParams::write", HaarFeaturesUnit);
    CvFeatureParams::write(fs);
    fs << "mode" << modeStr;
}

bool CvHaarFeatureParams::read(const cv::FileNode& node)
{
    if (!CvFeatureParams::read(node))
        return false;
    const cv::FileNode modeNode = node["mode"];
    if (!modeNode.isString())
        return false;
    const std::string modeStr = static_cast<std::string>(modeNode);
    // On an unknown name, mode is left at -1 and read fails; names are compared exactly, case
    // included.
    mode = -1;
    for (int m = BASIC; m <= ALL; ++m)
        if (modeStr == HaarModeNames[m])
            mode = m;
    return mode != -1;
}

void CvHaarFeatureParams::printUsage() const
{
    // Prints the attributes of a fresh record, that is, the default mode.
    CvHaarFeatureParams().printAttrs();
}

void CvHaarFeatureParams::printAttrs() const
{
    const std::string modeStr = HaarModeName(mode);
    // A mode no reader or constructor makes is shown by its number.
    traincascade::Output() << "mode: " << (modeStr.empty() ? std::to_string(mode) : modeStr) << std::endl;
}

bool CvHaarFeatureParams::parseOption(const std::string&, const std::string&)
{
    // No option is recognised by this record.
    return false;
}

CvHaarEvaluator::Feature::Feature(int offset, bool _tilted, int x0, int y0, int w0, int h0, float wt0, int x1, int y1,
                                  int w1, int h1, float wt1, int x2, int y2, int w2, int h2, float wt2)
    : tilted(_tilted)
{
    rect[0].r = cv::Rect(x0, y0, w0, h0);
    rect[0].weight = wt0;
    rect[1].r = cv::Rect(x1, y1, w1, h1);
    rect[1].weight = wt1;
    rect[2].r = cv::Rect(x2, y2, w2, h2);
    rect[2].weight = wt2;
    // Stops at the first zero weight, so a two-rectangle feature leaves fastRect[2] at its zero
    // default; calc skips it by the same test.
    for (int j = 0; j < MaxRects && rect[j].weight != 0.0f; ++j) {
        const cv::Rect& r = rect[j].r;
        if (!tilted) {
            fastRect[j] = CvUprightCorners(r, offset);
        } else {
            // w runs down and to the right, h down and to the left
            fastRect[j].p0 = r.x + r.y * offset;
            // The corners are the top, left, right and bottom of the turned rectangle; for r = (5,
            // 0, 2, 1) and offset 25 they are 5, 29, 57 and 81.
            fastRect[j].p1 = r.x - r.height + (r.y + r.height) * offset;
            fastRect[j].p2 = r.x + r.width + (r.y + r.width) * offset;
            fastRect[j].p3 = r.x + r.width - r.height + (r.y + r.width + r.height) * offset;
        }
    }
}

void CvHaarEvaluator::Feature::write(cv::FileStorage& fs) const
{
    fs << "rects" << "[";
    // Each rectangle is an inline list of x, y, width, height and weight; the list ends at the
    // first zero width.
    for (int j = 0; j < MaxRects && rect[j].r.width != 0; ++j)
        fs << "[:" << rect[j].r.x << rect[j].r.y << rect[j].r.width << rect[j].r.height << rect[j].weight << "]";
    fs << "]";
    fs << "tilted" << (tilted ? 1 : 0);
}

void CvHaarEvaluator::init(const CvFeatureParams* _featureParams, int _maxSampleCount, cv::Size _winSize)
{
    TRAINER_ASSERT(_maxSampleCount > 0, "CvHaarEvaluator::init", HaarFeaturesUnit);
    // The trainer relies on Haar values being single numbers, with no categories and one value per
    // feature.
    checkFeatureRecord("CvHaarEvaluator::init", HaarFeaturesUnit, "Haar", _featureParams, 0, 1);
    const auto* haarParams = dynamic_cast<const CvHaarFeatureParams*>(_featureParams);
    if (!haarParams || HaarModeName(haarParams->mode).empty())
        traincascade::RaiseError(cv::Error::StsBadArg, "Haar features need Haar feature parameters with a known mode",
                                 "CvHaarEvaluator::init", HaarFeaturesUnit);
    // A 2 x 2 window is the smallest whose norm rectangle (the window less a
    // one-pixel border) is not of negative size.
    checkTableRequest("CvHaarEvaluator::init", HaarFeaturesUnit, "Haar", _maxSampleCount, _winSize, cv::Size(2, 2), 2,
                      0, [&] { return HaarFeatureCount(_winSize, haarParams->mode); }, 1, sizeof(Feature));
    // Both int tables are allocated in every mode, matching the two int tables declared to
    // checkTableRequest, though tiltedSum is filled only in mode ALL.
    const int cells = (_winSize.width + 1) * (_winSize.height + 1);
    sum.create(_maxSampleCount, cells, CV_32SC1);
    tiltedSum.create(_maxSampleCount, cells, CV_32SC1);
    windowNorm.create(1, _maxSampleCount, CV_32FC1);
    // Called last, because it generates the features from the mode of the record just checked.
    CvFeatureEvaluator::init(_featureParams, _maxSampleCount, _winSize);
}

void CvHaarEvaluator::setImage(const cv::Mat& img, uchar sampleLabel, int idx)
{
    CvFeatureEvaluator::setImage(img, sampleLabel, idx);
    // innSum is a header over the slot's row of sum, so cv::integral writes straight into the
    // table; innSqSum is a fresh local buffer used only for the norm.
    cv::Mat innSum = slotTable(sum, idx);
    cv::Mat innSqSum;
    if (static_cast<const CvHaarFeatureParams*>(featureParams)->mode == CvHaarFeatureParams::ALL) {
        cv::Mat innTilted = slotTable(tiltedSum, idx);
        cv::integral(img, innSum, innSqSum, innTilted);
    } else {
        cv::integral(img, innSum, innSqSum);
    }

    // n times the standard deviation of the window less a one-pixel border.
    const cv::Rect normRect(1, 1, winSize.width - 2, winSize.height - 2);
    // For a 24 x 24 window, normRect is (1, 1, 22, 22) with area 484, and the corners are columns
    // 26, 48, 576 and 598.
    const CvRectCorners c = CvUprightCorners(normRect, winSize.width + 1);
    const int valSum = CvIntegralRectSum(sum.ptr<int>(idx), c);
    const double* sq = innSqSum.ptr<double>(0);
    const double valSqSum = sq[c.p0] - sq[c.p1] - sq[c.p2] + sq[c.p3];
    // area * Q - S * S below equals the area squared times the pixel variance, so its inverse
    // square root is 1 / (area * standard deviation).
    const double area = static_cast<double>(normRect.width * normRect.height);
    // The difference is exact for windows of ordinary size; clamping keeps a
    // rounding below zero from becoming NaN in very large ones.
    const double variance = std::max(0.0, area * valSqSum - static_cast<double>(valSum) * valSum);
    // The detector multiplies by this inverse rather than dividing by the
    // factor; the two differ in the last bit of about half the values, which
    // is enough to put a window on the other side of a split.
    windowNorm.at<float>(0, idx) = variance > 0 ? static_cast<float>(1.0 / std::sqrt(variance)) : 0.0f;
}

float CvHaarEvaluator::operator()(int featureIdx, int sampleIdx) const
{
    checkValueIndices(featureIdx, featureCount, sampleIdx, "CvHaarEvaluator::operator()", HaarFeaturesUnit);
    const float inverseNorm = windowNorm.at<float>(0, sampleIdx);
    // A flat window gives every feature the value 0.
    if (inverseNorm == 0.0f)
        return 0.0f;
    // The tilted table is passed in every mode; only tilted features, which mode ALL alone
    // creates, read it.
    return features[featureIdx].calc(sum.ptr<int>(sampleIdx), tiltedSum.ptr<int>(sampleIdx)) * inverseNorm;
}

bool CvHaarEvaluator::acceptsWindow(int sampleIdx) const
{
    // Only the slot index is checked; the variable bounds 0 and 1 always pass. A flat window, with
    // a factor of 0, is refused below.
    checkValueIndices(0, 1, sampleIdx, "CvHaarEvaluator::acceptsWindow", HaarFeaturesUnit);
    const float inverseNorm = windowNorm.at<float>(0, sampleIdx);
    if (inverseNorm == 0.0f)
        return false;
    const float area = static_cast<float>((winSize.width - 2) * (winSize.height - 2));
    return area * inverseNorm < 1e-1;
}

void CvHaarEvaluator::writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& usedFeatureMap) const
{
    // With one value per feature, the variable index is the feature index.
    writeFeatureEntries(fs, usedFeatureMap, [this](cv::FileStorage& out, int i) { features[i].write(out); });
}

void CvHaarEvaluator::buildFeatureList()
{
    // The static cast relies on init having refused any record that is not Haar.
    const int mode = static_cast<const CvHaarFeatureParams*>(featureParams)->mode;
    const int W = winSize.width;
    const int H = winSize.height;
    const int offset = W + 1;
    features.clear();
    // Reserves the predicted count so the vector does not reallocate while it fills.
    features.reserve(static_cast<std::size_t>(HaarFeatureCount(winSize, mode)));
    // Feature indices follow this loop order and the template order within it; stage files refer
    // to features by index, so reordering renumbers them.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            for (int dx = 1; dx <= W; ++dx)
                for (int dy = 1; dy <= H; ++dy) {
                    // upright templates of every mode
                    if (x + dx * 2 <= W && y + dy <= H)
                        features.emplace_back(offset, false, x, y, dx * 2, dy, -1.0f, x + dx, y, dx, dy, +2.0f);
                    if (x + dx <= W && y + dy * 2 <= H)
                        features.emplace_back(offset, false, x, y, dx, dy * 2, -1.0f, x, y + dy, dx, dy, +2.0f);
                    if (x + dx * 3 <= W && y + dy <= H)
                        features.emplace_back(offset, false, x, y, dx * 3, dy, -1.0f, x + dx, y, dx, dy, +3.0f);
                    if (x + dx <= W && y + dy * 3 <= H)
                        features.emplace_back(offset, false, x, y, dx, dy * 3, -1.0f, x, y + dy, dx, dy, +3.0f);
                    if (mode != CvHaarFeatureParams::BASIC) {
                        if (x + dx * 4 <= W && y + dy <= H)
                            features.emplace_back(offset, false, x, y, dx * 4, dy, -1.0f, x + dx, y, dx * 2, dy,
                                                  +2.0f);
                        if (x + dx <= W && y + dy * 4 <= H)
                            features.emplace_back(offset, false, x, y, dx, dy * 4, -1.0f, x, y + dy, dx, dy * 2,
                                                  +2.0f);
                    }
                    // -1 for the whole square and +2 for the top-left and bottom-right quarters
                    // gives one diagonal pair of quarters minus the other.
                    if (x + dx * 2 <= W && y + dy * 2 <= H)
                        features.emplace_back(offset, false, x, y, dx * 2, dy * 2, -1.0f, x, y, dx, dy, +2.0f,
                                              x + dx, y + dy, dx, dy, +2.0f);
                    if (mode != CvHaarFeatureParams::BASIC) {
                        if (x + dx * 3 <= W && y + dy * 3 <= H)
                            features.emplace_back(offset, false, x, y, dx * 3, dy * 3, -1.0f, x + dx, y + dy, dx, dy,
                                                  +9.0f);
                    }
                    if (mode == CvHaarFeatureParams::ALL) {
                        // tilted templates
                        if (x + 2 * dx <= W && y + 2 * dx + dy <= H && x - dy >= 0)
                            features.emplace_back(offset, true, x, y, dx * 2, dy, -1.0f, x, y, dx, dy, +2.0f);
                        if (x + dx <= W && y + dx + 2 * dy <= H && x - 2 * dy >= 0)
                            features.emplace_back(offset, true, x, y, dx, 2 * dy, -1.0f, x, y, dx, dy, +2.0f);
                        if (x + 3 * dx <= W && y + 3 * dx + dy <= H && x - dy >= 0)
                            features.emplace_back(offset, true, x, y, dx * 3, dy, -1.0f, x + dx, y + dx, dx, dy,
                                                  +3.0f);
                        if (x + dx <= W && y + dx + 3 * dy <= H && x - 3 * dy >= 0)
                            features.emplace_back(offset, true, x, y, dx, 3 * dy, -1.0f, x - dy, y + dy, dx, dy,
                                                  +3.0f);
                        if (x + 4 * dx <= W && y + 4 * dx + dy <= H && x - dy >= 0)
                            features.emplace_back(offset, true, x, y, dx * 4, dy, -1.0f, x + dx, y + dx, dx * 2, dy,
                                                  +2.0f);
                        if (x + dx <= W && y + dx + 4 * dy <= H && x - 4 * dy >= 0)
                            features.emplace_back(offset, true, x, y, dx, 4 * dy, -1.0f, x - dy, y + dy, dx, dy * 2,
                                                  +2.0f);
                    }
                }
    // Fits an int, because checkTableRequest refused any window whose predicted count exceeds
    // INT_MAX.
    featureCount = static_cast<int>(features.size());
}
