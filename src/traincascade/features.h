#pragma once
// What the three feature families of the cascade trainer share: the feature
// parameter record, the evaluator base that keeps per-sample tables in
// numbered slots, and the factories that pick a family by its type code.

#include "traincascade/cascadeclassifier.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>

class CvFeatureParams : public CvParams
{
public:
    enum { HAAR = 0, LBP = 1, HOG = 2 };

    CvFeatureParams();

    // Copies the values of another record of the same family.
    virtual void init(const CvFeatureParams& fp);
    void write(cv::FileStorage& fs) const override;
    bool read(const cv::FileNode& node) override;

    // A new record of the family with its defaults; empty for an unknown code.
    static cv::Ptr<CvFeatureParams> create(int featureType);

    int maxCatCount; // 0: values are numbers; else category codes 0 .. maxCatCount - 1
    int featSize;    // values per feature
};

class CvFeatureEvaluator
{
public:
    virtual ~CvFeatureEvaluator() = default;

    // Sets the evaluator up for a window and a number of sample slots, and
    // generates the family's features. The record is not owned: the caller
    // keeps it alive as long as the evaluator.
    virtual void init(const CvFeatureParams* _featureParams, int _maxSampleCount, cv::Size _winSize);
    // Loads an 8-bit grey window of exactly the window size into slot idx.
    virtual void setImage(const cv::Mat& img, uchar sampleLabel, int idx);
    // Writes "features": one map per variable of usedFeatureMap that is >= 0.
    virtual void writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& usedFeatureMap) const = 0;
    // The value of a variable on the sample in a slot. Only reads: the stage
    // training calls it from several threads at once.
    virtual float operator()(int varIdx, int sampleIdx) const = 0;
    // False for a window that OpenCV's detector rejects before any stage (as
    // it does Haar windows of too little contrast); the cascade's verdict
    // then rejects it too.
    virtual bool acceptsWindow(int sampleIdx) const
    {
        (void)sampleIdx;
        return true;
    }

    // A new, uninitialised evaluator of the family; empty for an unknown code.
    static cv::Ptr<CvFeatureEvaluator> create(int featureType);

    int getFeatureCount() const { return featureCount; }
    int getCategoryCount() const { return featureParams ? featureParams->maxCatCount : 0; }
    int getFeatureLength() const { return featureParams ? featureParams->featSize : 0; }
    const cv::Mat& getLabels() const { return cls; }
    float getLabels(int si) const { return cls.at<float>(si, 0); }

protected:
    virtual void buildFeatureList() = 0;

    // The checks every family's init makes before it allocates anything.
    // First: a parameter record of the family's shape (the trainer and the
    // tables rely on its category count and feature length).
    static void checkFeatureRecord(const char* function, const char* unit, const char* family,
                                   const CvFeatureParams* params, int expectedCatCount, int expectedFeatSize);
    // Then: a window the family places at least one feature in, int tables
    // whose sums cannot overflow, and tables and features that fit in memory.
    // intTables and floatTables count the family's per-slot integral tables;
    // featureCount is asked only once the window is known to be sane.
    static void checkTableRequest(const char* function, const char* unit, const char* family, int maxSampleCount,
                                  cv::Size winSize, cv::Size minWinSize, int intTables, int floatTables,
                                  const std::function<double()>& featureCount, int valuesPerFeature,
                                  std::size_t bytesPerFeature);

    // The frame shared by the families' writeUsedFeatures: "features", then a
    // map per used variable, filled by writeEntry.
    void writeFeatureEntries(cv::FileStorage& fs, const cv::Mat& usedFeatureMap,
                             const std::function<void(cv::FileStorage&, int)>& writeEntry) const;

    // Row idx of a per-slot table seen as the slot's (H + 1) x (W + 1) integral image.
    cv::Mat slotTable(cv::Mat& table, int idx) const;

    // Variable indices also come from stage files read back: an index past
    // the features or the slots is refused rather than read.
    void checkValueIndices(int varIdx, int varCount, int sampleIdx, const char* function, const char* unit) const
    {
        if (static_cast<unsigned>(varIdx) >= static_cast<unsigned>(varCount) ||
            static_cast<unsigned>(sampleIdx) >= static_cast<unsigned>(cls.rows))
            raiseIndexError(varIdx, varCount, sampleIdx, function, unit);
    }
    [[noreturn]] void raiseIndexError(int varIdx, int varCount, int sampleIdx, const char* function,
                                      const char* unit) const;

    int featureCount = 0;
    cv::Size winSize;
    const CvFeatureParams* featureParams = nullptr;
    cv::Mat cls;
};

// The columns of an upright rectangle's four corners in a slot's integral
// image whose rows are offset (W + 1) entries long.
struct CvRectCorners
{
    int p0 = 0, p1 = 0, p2 = 0, p3 = 0; // top left, top right, bottom left, bottom right
};

inline CvRectCorners CvUprightCorners(const cv::Rect& r, int offset)
{
    return {r.x + r.y * offset, r.x + r.width + r.y * offset, r.x + (r.y + r.height) * offset,
            r.x + r.width + (r.y + r.height) * offset};
}

// The pixel sum of a rectangle from the four corner columns of an integral
// image. The sum always fits an int; the partial differences might not, so
// they wrap as unsigned.
inline int CvIntegralRectSum(const int* table, int p0, int p1, int p2, int p3)
{
    return static_cast<int>(static_cast<uint32_t>(table[p0]) - static_cast<uint32_t>(table[p1]) -
                            static_cast<uint32_t>(table[p2]) + static_cast<uint32_t>(table[p3]));
}

inline int CvIntegralRectSum(const int* table, const CvRectCorners& c)
{
    return CvIntegralRectSum(table, c.p0, c.p1, c.p2, c.p3);
}
