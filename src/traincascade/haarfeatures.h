#pragma once
// Haar-like features: weighted sums of two or three rectangle sums, upright
// or (mode ALL) turned by 45 degrees, normalised by the contrast of the
// sample window.

#include "traincascade/features.h"

#include <vector>

class CvHaarFeatureParams : public CvFeatureParams
{
public:
    enum { BASIC = 0, CORE = 1, ALL = 2 };

    CvHaarFeatureParams();

    // Takes mode from another Haar record; any other record is refused.
    void init(const CvFeatureParams& fp) override;
    void write(cv::FileStorage& fs) const override;
    bool read(const cv::FileNode& node) override;
    void printUsage() const override;
    void printAttrs() const override;
    bool parseOption(const std::string& optionName, const std::string& optionValue) override;

    int mode;
};

class CvHaarEvaluator : public CvFeatureEvaluator
{
public:
    void init(const CvFeatureParams* _featureParams, int _maxSampleCount, cv::Size _winSize) override;
    void setImage(const cv::Mat& img, uchar sampleLabel, int idx) override;
    void writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& usedFeatureMap) const override;
    float operator()(int featureIdx, int sampleIdx) const override;
    // The detector's contrast rule: the window less its border must have a
    // standard deviation above 10 (n / sqrt(n·Q - S·S) < 0.1 in the detector's
    // float arithmetic).
    bool acceptsWindow(int sampleIdx) const override;

    enum { MaxRects = 3 };

    class Feature
    {
    public:
        Feature() = default;
        Feature(int offset, bool _tilted, int x0, int y0, int w0, int h0, float wt0, int x1, int y1, int w1, int h1,
                float wt1, int x2 = 0, int y2 = 0, int w2 = 0, int h2 = 0, float wt2 = 0.0f);
        float calc(const int* sumRow, const int* tiltedRow) const;
        void write(cv::FileStorage& fs) const;

        bool tilted = false;
        struct
        {
            cv::Rect r;
            float weight = 0.0f;
        } rect[MaxRects];
        CvRectCorners fastRect[MaxRects];
    };

protected:
    void buildFeatureList() override;

    std::vector<Feature> features;
    cv::Mat sum;        // per slot: integral image, int32
    cv::Mat tiltedSum;  // per slot: tilted integral image (mode ALL), int32
    // 1 x slots: the inverse of the contrast normalisation factor, rounded to
    // float from double as OpenCV's detector rounds it (0 for a flat window)
    cv::Mat windowNorm;
};

inline float CvHaarEvaluator::Feature::calc(const int* sumRow, const int* tiltedRow) const
{
    const int* table = tilted ? tiltedRow : sumRow;
    float value = rect[0].weight * static_cast<float>(CvIntegralRectSum(table, fastRect[0])) +
                  rect[1].weight * static_cast<float>(CvIntegralRectSum(table, fastRect[1]));
    if (rect[2].weight != 0.0f)
        value += rect[2].weight * static_cast<float>(CvIntegralRectSum(table, fastRect[2]));
    return value;
}
