#pragma once
// Histograms of oriented gradients: blocks of 2 x 2 cells on a 4-pixel grid,
// 36 values each (9 orientation bins per cell), every value the share of the
// block's gradient magnitude that one cell has in one bin.

#include "traincascade/features.h"

#include <vector>

class CvHOGFeatureParams : public CvFeatureParams
{
public:
    CvHOGFeatureParams();
};

class CvHOGEvaluator : public CvFeatureEvaluator
{
public:
    enum { NumBins = 9, CellsPerBlock = 4, FeatureLength = NumBins * CellsPerBlock };

    void init(const CvFeatureParams* _featureParams, int _maxSampleCount, cv::Size _winSize) override;
    void setImage(const cv::Mat& img, uchar sampleLabel, int idx) override;
    void writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& usedFeatureMap) const override;
    float operator()(int varIdx, int sampleIdx) const override;
    // Fills the per-bin integrals of the gradient magnitude and the integral
    // of the whole magnitude of img (8-bit; three channels are taken as grey).
    virtual void integralHistogram(const cv::Mat& img, std::vector<cv::Mat>& histogram, cv::Mat& norm,
                                   int nbins) const;

    class Feature
    {
    public:
        Feature() = default;
        Feature(int offset, int x, int y, int cellW, int cellH);
        float calc(const std::vector<cv::Mat>& _hists, const cv::Mat& _normSum, size_t y, int featComponent) const;
        void write(cv::FileStorage& fs, int varIdx) const;

        // cells in the order top left, top right, bottom left, bottom right
        cv::Rect rect[CellsPerBlock];
        CvRectCorners fastRect[CellsPerBlock];
    };

protected:
    void buildFeatureList() override;

    std::vector<Feature> features;
    cv::Mat magnitudeIntegral;          // per slot: integral of the gradient magnitude, float
    std::vector<cv::Mat> binIntegrals;  // per bin, per slot: integral of the magnitude in that bin
};
