/*
 * Computes HOG block features for cascade training from integral images of gradient magnitude.
 * init sizes nine per-bin tables and one magnitude table, one row per sample slot, each row a
 * flattened (width+1) x (height+1) integral. setImage fills a slot's rows through
 * integralHistogram. operator() splits a variable index into a block and one of its 36 components,
 * and Feature::calc reads that value from the integrals. buildFeatureList must walk blocks in the
 * same order and number that HogFeatureCount counts them, since that count is what init's table
 * check sees.
 */
#include "traincascade/HOGfeatures.h"

#include "traincascade/TrainerError.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

constexpr const char* HogFeaturesUnit = "HOGfeatures";

// The three block shapes for a cell size t, as (block width, block height,
// cell width, cell height).
struct HogBlockShape
{
    int bw, bh, cw, ch;
};

// The block is always two cells wide and two cells high. Shape 0 has square cells, shape 1 tall
// cells and any other shape wide cells; for t = 8, shape 1 gives a 16 x 32 block of 8 x 16 cells.
HogBlockShape HogShape(int t, int shape)
{
    switch (shape) {
    case 0:
        return {2 * t, 2 * t, t, t};
    case 1:
        return {2 * t, 4 * t, t, 2 * t};
    default:
        return {4 * t, 2 * t, 2 * t, t};
    }
}

// Placements of every block of every cell size on the 4-pixel grid.
double HogFeatureCount(cv::Size win)
{
    // A double keeps the product of placements from overflowing for large windows. For a 24 x 24
    // window only t = 8 runs: shape 0 (16 x 16) has (24-16)/4+1 = 3 placements per axis, 9 in all,
    // and the 16 x 32 and 32 x 16 shapes do not fit, so the count is 9.
    double count = 0;
    for (int t = 8; t <= win.width / 2; t += 8)
        for (int shape = 0; shape < 3; ++shape) {
            const HogBlockShape b = HogShape(t, shape);
            if (b.bw <= win.width && b.bh <= win.height)
                count += static_cast<double>((win.width - b.bw) / 4 + 1) * ((win.height - b.bh) / 4 + 1);
        }
    return count;
}

} // namespace

CvHOGFeatureParams::CvHOGFeatureParams()
{
    maxCatCount = 0;
    featSize = CvHOGEvaluator::FeatureLength;
    name = "HOGFeatureParams";
}

CvHOGEvaluator::Feature::Feature(int offset, int x, int y, int cellW, int cellH)
{
    // All four cells have the same size and adjoin each other, so rect[0] alone fixes the block.
    rect[0] = cv::Rect(x, y, cellW, cellH);
    rect[1] = cv::Rect(x + cellW, y, cellW, cellH);
    rect[2] = cv::Rect(x, y + cellH, cellW, cellH);
    rect[3] = cv::Rect(x + cellW, y + cellH, cellW, cellH);
    // The corners are precomputed as offsets into a flattened integral row whose stride is
    // `offset`.
    for (int i = 0; i < CellsPerBlock; ++i)
        fastRect[i] = CvUprightCorners(rect[i], offset);
}

float CvHOGEvaluator::Feature::calc(const std::vector<cv::Mat>& _hists, const cv::Mat& _normSum, size_t y,
                                    int featComponent) const
{
    // Components 0..35 are cell-major: component 20 is bin 2 of cell 2, the bottom left cell.
    const int bin = featComponent % NumBins;
    const int cell = featComponent / NumBins;
    const float* hist = _hists[bin].ptr<float>(static_cast<int>(y));
    // Four corner lookups give this cell's magnitude in this bin.
    const float res = hist[fastRect[cell].p0] - hist[fastRect[cell].p1] - hist[fastRect[cell].p2] +
                      hist[fastRect[cell].p3];
    const float* normRow = _normSum.ptr<float>(static_cast<int>(y));
    // The outer corners of the four cells are the block's own corners, so this is the block's
    // whole magnitude and the result is the cell's share of it.
    const float normFactor = normRow[fastRect[0].p0] - normRow[fastRect[1].p1] - normRow[fastRect[2].p2] +
                             normRow[fastRect[3].p3];
    // Also cuts the small negative results of float sums.
    return res > 0.001f ? res / (normFactor + 0.001f) : 0.0f;
}

void CvHOGEvaluator::Feature::write(cv::FileStorage& fs, int varIdx) const
{
    // Only rect[0] is written, followed by the component index, since the other three cells follow
    // from it.
    fs << "rect" << "[:" << rect[0].x << rect[0].y << rect[0].width << rect[0].height << varIdx << "]";
}

void CvHOGEvaluator::init(const CvFeatureParams* _featureParams, int _maxSampleCount, cv::Size _winSize)
{
    TRAINER_ASSERT(_maxSampleCount > 0, "CvHOGEvaluator::init", HogFeaturesUnit);
    // The value operator splits variables by 36: another feature length
    // would address features that do not exist.
    checkFeatureRecord("CvHOGEvaluator::init", HogFeaturesUnit, "HOG", _featureParams, 0, FeatureLength);
    // The minimum window is 16 x 16, the smallest block, and NumBins + 1 tables are asked for: one
    // per bin plus the magnitude.
    checkTableRequest("CvHOGEvaluator::init", HogFeaturesUnit, "HOG", _maxSampleCount, _winSize, cv::Size(16, 16), 0,
                      NumBins + 1, [&] { return HogFeatureCount(_winSize); }, FeatureLength,
                      sizeof(Feature));
    // Each slot row holds a whole integral image; a 24 x 24 window gives 25 x 25 = 625 floats.
    const int cells = (_winSize.width + 1) * (_winSize.height + 1);
    binIntegrals.clear();
    for (int bin = 0; bin < NumBins; ++bin)
        binIntegrals.emplace_back(_maxSampleCount, cells, CV_32FC1);
    magnitudeIntegral.create(_maxSampleCount, cells, CV_32FC1);
    CvFeatureEvaluator::init(_featureParams, _maxSampleCount, _winSize);
}

void CvHOGEvaluator::setImage(const cv::Mat& img, uchar sampleLabel, int idx)
{
    // integralHistogram asserts each matrix is (rows + 1) x (cols + 1) float, so the slot views
    // must have that shape.
    CvFeatureEvaluator::setImage(img, sampleLabel, idx);
    std::vector<cv::Mat> integralHist;
    for (int bin = 0; bin < NumBins; ++bin)
        integralHist.push_back(slotTable(binIntegrals[bin], idx));
    cv::Mat integralNorm = slotTable(magnitudeIntegral, idx);
    integralHistogram(img, integralHist, integralNorm, NumBins);
}

float CvHOGEvaluator::operator()(int varIdx, int sampleIdx) const
{
    checkValueIndices(varIdx, featureCount * FeatureLength, sampleIdx, "CvHOGEvaluator::operator()",
                      HogFeaturesUnit);
    // With 36 values per feature, varIdx 75 is component 3 of feature 2.
    const int featureIdx = varIdx / FeatureLength;
    const int componentIdx = varIdx % FeatureLength;
    return features[featureIdx].calc(binIntegrals, magnitudeIntegral, sampleIdx, componentIdx);
}

void CvHOGEvaluator::writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& usedFeatureMap) const
{
    const int featSize = getFeatureLength();
    // Each used variable i is written by its block i / featSize, with the component i % featSize.
    writeFeatureEntries(fs, usedFeatureMap,
                        [this, featSize](cv::FileStorage& out, int i) { features[i / featSize].write(out, i % featSize); });
}

void CvHOGEvaluator::buildFeatureList()
{
    // The stride of a flattened integral row, matching the layout that init allocates.
    const int offset = winSize.width + 1;
    features.clear();
    features.reserve(static_cast<std::size_t>(HogFeatureCount(winSize)));
    // The same loops as HogFeatureCount, with y innermost, so a feature's index is its position in
    // this walk.
    for (int t = 8; t <= winSize.width / 2; t += 8)
        for (int shape = 0; shape < 3; ++shape) {
            const HogBlockShape b = HogShape(t, shape);
            for (int x = 0; x <= winSize.width - b.bw; x += 4)
                for (int y = 0; y <= winSize.height - b.bh; y += 4)
                    features.emplace_back(offset, x, y, b.cw, b.ch);
        }
    featureCount = static_cast<int>(features.size());
}

void CvHOGEvaluator::integralHistogram(const cv::Mat& img, std::vector<cv::Mat>& histogram, cv::Mat& norm,
                                       int nbins) const
{
    TRAINER_ASSERT(img.type() == CV_8U || img.type() == CV_8UC3, "CvHOGEvaluator::integralHistogram",
                   HogFeaturesUnit);
    TRAINER_ASSERT(nbins > 0 && nbins <= 256 && static_cast<int>(histogram.size()) >= nbins,
                   "CvHOGEvaluator::integralHistogram", HogFeaturesUnit);
    for (int bin = 0; bin < nbins; ++bin) {
        const cv::Mat& hist = histogram[bin];
        TRAINER_ASSERT(hist.rows == img.rows + 1 && hist.cols == img.cols + 1 && hist.type() == CV_32F,
                       "CvHOGEvaluator::integralHistogram", HogFeaturesUnit);
    }
    // Gradients are taken on one grey channel; a colour image read one byte
    // per pixel would mix its channels along the row.
    cv::Mat grey = img;
    if (img.type() == CV_8UC3)
        cv::cvtColor(img, grey, cv::COLOR_BGR2GRAY);

    const int width = grey.cols;
    const int height = grey.rows;
    // One extra entry on each side lets x - 1 and x + 1 at the edges map to the replicated edge
    // pixel: xmap[-1] is 0 and xmap[width] is width - 1.
    std::vector<int> xmapStore(width + 2), ymapStore(height + 2);
    int* xmap = xmapStore.data() + 1;
    int* ymap = ymapStore.data() + 1;
    for (int x = -1; x <= width; ++x)
        xmap[x] = cv::borderInterpolate(x, width, cv::BORDER_REPLICATE);
    for (int y = -1; y <= height; ++y)
        ymap[y] = cv::borderInterpolate(y, height, cv::BORDER_REPLICATE);

    // One buffer holds the four row arrays, each a view of its own quarter.
    cv::Mat dbuf(1, width * 4, CV_32F);
    cv::Mat Dx(1, width, CV_32F, dbuf.ptr<float>());
    cv::Mat Dy(1, width, CV_32F, dbuf.ptr<float>() + width);
    cv::Mat Mag(1, width, CV_32F, dbuf.ptr<float>() + width * 2);
    cv::Mat Angle(1, width, CV_32F, dbuf.ptr<float>() + width * 3);
    cv::Mat qangle(height, width, CV_8U);
    cv::Mat magnitude(height, width, CV_32F);
    // cartToPolar gives angles in [0, 2π), so a spans about [-0.5, 18). The wrap below folds
    // opposite directions into one bin: π/2 gives 4.5 - 0.5 = 4, 3π/2 gives 13 - 9 = 4, and 0
    // gives -1 + 9 = 8.
    const float angleScale = static_cast<float>(nbins / CV_PI);

    for (int y = 0; y < height; ++y) {
        const uchar* currPtr = grey.ptr<uchar>(ymap[y]);
        const uchar* prevPtr = grey.ptr<uchar>(ymap[y - 1]);
        const uchar* nextPtr = grey.ptr<uchar>(ymap[y + 1]);
        float* dx = Dx.ptr<float>();
        float* dy = Dy.ptr<float>();
        for (int x = 0; x < width; ++x) {
            // These are central differences, with replicated pixels at the borders.
            dx[x] = static_cast<float>(currPtr[xmap[x + 1]] - currPtr[xmap[x - 1]]);
            dy[x] = static_cast<float>(nextPtr[xmap[x]] - prevPtr[xmap[x]]);
        }
        cv::cartToPolar(Dx, Dy, Mag, Angle, false);
        const float* mag = Mag.ptr<float>();
        const float* angle = Angle.ptr<float>();
        uchar* qanglePtr = qangle.ptr<uchar>(y);
        float* magPtr = magnitude.ptr<float>(y);
        for (int x = 0; x < width; ++x) {
            const float a = angle[x] * angleScale - 0.5f;
            int bin = cvFloor(a);
            if (bin < 0)
                bin += nbins;
            else if (bin >= nbins)
                bin -= nbins;
            qanglePtr[x] = static_cast<uchar>(bin);
            magPtr[x] = mag[x];
        }
    }

    // norm is the plain integral of the magnitude, the source of each block's normaliser.
    cv::integral(magnitude, norm, CV_32F);

    // Each row adds its running prefix sum to the row above, so a cell holds the sum over the
    // rectangle above and to the left. Row 0 and column 0 stay zero, which the corner lookups
    // need.
    for (int bin = 0; bin < nbins; ++bin) {
        cv::Mat& hist = histogram[bin];
        float* histRow = hist.ptr<float>(0);
        std::fill(histRow, histRow + width + 1, 0.0f);
        for (int y = 0; y < height; ++y) {
            const float* prevRow = hist.ptr<float>(y);
            float* row = hist.ptr<float>(y + 1);
            const uchar* binPtr = qangle.ptr<uchar>(y);
            const float* magPtr = magnitude.ptr<float>(y);
            row[0] = 0.0f;
            float runningSum = 0.0f;
            for (int x = 0; x < width; ++x) {
                if (binPtr[x] == bin)
                    runningSum += magPtr[x];
                row[x + 1] = prevRow[x + 1] + runningSum;
            }
        }
    }
}
