#pragma once
// Local binary patterns: a 3 x 3 grid of equal blocks whose value is the
// 8-bit code of which outer blocks sum to at least the centre block. The
// values are categories (256), not numbers.

#include "traincascade/features.h"

#include <vector>

class CvLBPFeatureParams : public CvFeatureParams
{
public:
    CvLBPFeatureParams();
};

class CvLBPEvaluator : public CvFeatureEvaluator
{
public:
    void init(const CvFeatureParams* _featureParams, int _maxSampleCount, cv::Size _winSize) override;
    void setImage(const cv::Mat& img, uchar sampleLabel, int idx) override;
    void writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& usedFeatureMap) const override;
    float operator()(int featureIdx, int sampleIdx) const override;

    class Feature
    {
    public:
        Feature() = default;
        Feature(int offset, int x, int y, int _block_w, int _block_h);
        uchar calc(const int* sumRow) const;
        void write(cv::FileStorage& fs) const;

        cv::Rect rect; // top-left corner of the grid and the size of one block
        int p[16] = {}; // p[4r + c]: the grid point (x + c*w, y + r*h)
    };

protected:
    void buildFeatureList() override;

    std::vector<Feature> features;
    cv::Mat sum; // per slot: integral image, int32
};

inline uchar CvLBPEvaluator::Feature::calc(const int* sumRow) const
{
    auto block = [this, sumRow](int r, int c) {
        return CvIntegralRectSum(sumRow, p[4 * r + c], p[4 * r + c + 1], p[4 * (r + 1) + c], p[4 * (r + 1) + c + 1]);
    };
    const int centre = block(1, 1);
    return static_cast<uchar>((block(0, 0) >= centre ? 128 : 0) | (block(0, 1) >= centre ? 64 : 0) |
                              (block(0, 2) >= centre ? 32 : 0) | (block(1, 2) >= centre ? 16 : 0) |
                              (block(2, 2) >= centre ? 8 : 0) | (block(2, 1) >= centre ? 4 : 0) |
                              (block(2, 0) >= centre ? 2 : 0) | (block(1, 0) >= centre ? 1 : 0));
}
