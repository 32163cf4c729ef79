/*
 * Implements the parameter record and the evaluator base shared by the Haar, LBP and HOG families,
 * plus factories that map a type code to a new family object. A family's init runs
 * checkFeatureRecord and then checkTableRequest before it allocates its per-slot tables. It then
 * calls the base init, which records the window and parameters and calls the family's
 * buildFeatureList. setImage fills one sample slot at a time, operator() reads values back after
 * checkValueIndices, and writeFeatureEntries frames the used features when a stage is saved.
 */
#include "traincascade/features.h"

#include "traincascade/HOGfeatures.h"
#include "traincascade/TrainerError.h"
#include "traincascade/TrainerMemory.h"
#include "traincascade/haarfeatures.h"
#include "traincascade/lbpfeatures.h"

#include <climits>
#include <sstream>

namespace {

// Unit name passed with every error raised from this file.
constexpr const char* FeaturesUnit = "features";

} // namespace

// The defaults describe numeric values, one value per feature.
CvFeatureParams::CvFeatureParams() : maxCatCount(0), featSize(1)
{
    name = "featureParams";
}

void CvFeatureParams::init(const CvFeatureParams& fp)
{
    maxCatCount = fp.maxCatCount;
    featSize = fp.featSize;
}

void CvFeatureParams::write(cv::FileStorage& fs) const
{
    fs << "maxCatCount" << maxCatCount;
    fs << "featSize" << featSize;
}

bool CvFeatureParams::read(const cv::FileNode& node)
{
    // A missing or non-map node is refused before any entry is read.
    if (node.empty() || !node.isMap())
        return false;
    maxCatCount = readIntEntry(node, "maxCatCount");
    featSize = readIntEntry(node, "featSize");
    // Succeeds only for a non-negative category count and at least one value per feature; the
    // fields keep what was read even when this returns false.
    return maxCatCount >= 0 && featSize >= 1;
}

cv::Ptr<CvFeatureParams> CvFeatureParams::create(int featureType)
{
    switch (featureType) {
    case HAAR:
        return cv::makePtr<CvHaarFeatureParams>();
    case LBP:
        return cv::makePtr<CvLBPFeatureParams>();
    case HOG:
        return cv::makePtr<CvHOGFeatureParams>();
    default:
        // An unknown type code yields an empty pointer, which callers must test.
        return {};
    }
}

cv::Ptr<CvFeatureEvaluator> CvFeatureEvaluator::create(int featureType)
{
    switch (featureType) {
    case CvFeatureParams::HAAR:
        return cv::makePtr<CvHaarEvaluator>();
    case CvFeatureParams::LBP:
        return cv::makePtr<CvLBPEvaluator>();
    case CvFeatureParams::HOG:
        return cv::makePtr<CvHOGEvaluator>();
    default:
        return {};
    }
}

void CvFeatureEvaluator::init(const CvFeatureParams* _featureParams, int _maxSampleCount, cv::Size _winSize)
{
    TRAINER_ASSERT(_maxSampleCount > 0, "CvFeatureEvaluator::init", FeaturesUnit);
    featureParams = _featureParams;
    winSize = _winSize;
    // Reset here so the family sets the count from the list it generates; featureParams and
    // winSize are set first because buildFeatureList reads them.
    featureCount = 0;
    // One float label per sample slot, so cls.rows is the slot count that the index checks compare
    // against.
    cls.create(_maxSampleCount, 1, CV_32FC1);
    buildFeatureList();
}

void CvFeatureEvaluator::setImage(const cv::Mat& img, uchar sampleLabel, int idx)
{
    TRAINER_ASSERT(img.cols == winSize.width, "CvFeatureEvaluator::setImage", FeaturesUnit);
    TRAINER_ASSERT(img.rows == winSize.height, "CvFeatureEvaluator::setImage", FeaturesUnit);
    TRAINER_ASSERT(idx < cls.rows, "CvFeatureEvaluator::setImage", FeaturesUnit);
    TRAINER_ASSERT(idx >= 0, "CvFeatureEvaluator::setImage", FeaturesUnit);
    // The tables are integrals of one grey channel; other types would make
    // OpenCV reallocate the slot headers and leave the slot stale.
    TRAINER_ASSERT(img.type() == CV_8UC1, "CvFeatureEvaluator::setImage", FeaturesUnit);
    // The label byte is stored as a float in the slot's row of cls.
    cls.at<float>(idx, 0) = static_cast<float>(sampleLabel);
}

void CvFeatureEvaluator::checkFeatureRecord(const char* function, const char* unit, const char* family,
                                            const CvFeatureParams* params, int expectedCatCount,
                                            int expectedFeatSize)
{
    if (!params)
        traincascade::RaiseError(cv::Error::StsNullPtr, std::string("the ") + family + " feature parameters are missing",
                                 function, unit);
    // The shape must match exactly; for Haar that is 0 categories and 1 value per feature.
    if (params->maxCatCount != expectedCatCount || params->featSize != expectedFeatSize) {
        std::ostringstream text;
        text << family << " features need maxCatCount " << expectedCatCount << " and featSize " << expectedFeatSize
             << ", the parameters give " << params->maxCatCount << " and " << params->featSize;
        traincascade::RaiseError(cv::Error::StsBadArg, text.str(), function, unit);
    }
}

void CvFeatureEvaluator::checkTableRequest(const char* function, const char* unit, const char* family,
                                           int maxSampleCount, cv::Size winSize, cv::Size minWinSize, int intTables,
                                           int floatTables, const std::function<double()>& featureCount,
                                           int valuesPerFeature, std::size_t bytesPerFeature)
{
    if (winSize.width < minWinSize.width || winSize.height < minWinSize.height) {
        std::ostringstream text;
        text << "the window " << winSize.width << "x" << winSize.height << " is too small for " << family
             << " features, which need at least " << minWinSize.width << "x" << minWinSize.height;
        traincascade::RaiseError(cv::Error::StsOutOfRange, text.str(), function, unit);
    }
    // Entries in one (W + 1) x (H + 1) integral table; a 24 x 24 window gives 625.
    const double cells = (static_cast<double>(winSize.width) + 1) * (static_cast<double>(winSize.height) + 1);
    // An int integral holds up to 255 per pixel of the whole window.
    const bool sumsFit = intTables == 0 || static_cast<double>(winSize.width) * winSize.height * 255.0 <= INT_MAX;
    // cells is checked so that an int can index a table row; sumsFit keeps the largest possible
    // rectangle sum, 255 per pixel, within an int.
    if (cells > INT_MAX || !sumsFit) {
        std::ostringstream text;
        text << "the window " << winSize.width << "x" << winSize.height << " is too large for " << family
             << " features";
        traincascade::RaiseError(cv::Error::StsOutOfRange, text.str(), function, unit);
    }
    // Four bytes per entry for each int or float table of each slot, plus eight bytes per label;
    // Haar at 24 x 24 needs 625 * 4 * 2 = 5000 table bytes per slot.
    const double tableBytes = static_cast<double>(maxSampleCount) * cells * 4.0 * (intTables + floatTables);
    const double labelBytes = static_cast<double>(maxSampleCount) * 8.0;
    // Counted only now, after the window has passed both size checks.
    const double features = featureCount();
    const double needed = tableBytes + labelBytes + features * static_cast<double>(bytesPerFeature);
    const double available = traincascade::PhysicalMemoryBytes();
    // Variable indices are ints.
    if (features * valuesPerFeature > INT_MAX) {
        std::ostringstream text;
        text << "the window " << winSize.width << "x" << winSize.height << " gives more " << family
             << " features than the trainer can number";
        traincascade::RaiseError(cv::Error::StsOutOfRange, text.str(), function, unit);
    }
    // A memory reading of zero or less skips this check.
    if (available > 0 && needed > available) {
        std::ostringstream text;
        text.setf(std::ios::fixed);
        text.precision(1);
        text << family << " features of a " << winSize.width << "x" << winSize.height << " window for "
             << maxSampleCount << " samples need " << needed / 1048576.0 << " MB, more than the "
             << available / 1048576.0 << " MB of memory";
        traincascade::RaiseError(cv::Error::StsNoMem, text.str(), function, unit);
    }
}

void CvFeatureEvaluator::writeFeatureEntries(cv::FileStorage& fs, const cv::Mat& usedFeatureMap,
                                             const std::function<void(cv::FileStorage&, int)>& writeEntry) const
{
    // Counts variables, not features: each feature contributes getFeatureLength() values.
    const int varCount = featureCount * getFeatureLength();
    TRAINER_ASSERT(usedFeatureMap.type() == CV_32SC1 && usedFeatureMap.rows == 1 && usedFeatureMap.cols == varCount,
                   "CvFeatureEvaluator::writeUsedFeatures", FeaturesUnit);
    fs << "features" << "[";
    const int* used = usedFeatureMap.ptr<int>(0);
    for (int i = 0; i < varCount; ++i) {
        // Negative entries mark unused variables and are skipped; writeEntry receives the variable
        // index.
        if (used[i] < 0)
            continue;
        fs << "{";
        writeEntry(fs, i);
        fs << "}";
    }
    fs << "]";
}

cv::Mat CvFeatureEvaluator::slotTable(cv::Mat& table, int idx) const
{
    // A header over row idx with no copy, so anything written through it lands in the table; the
    // row must hold (H + 1) * (W + 1) entries of the table's type.
    return cv::Mat(winSize.height + 1, winSize.width + 1, table.type(), table.ptr(idx));
}

void CvFeatureEvaluator::raiseIndexError(int varIdx, int varCount, int sampleIdx, const char* function,
                                         const char* unit) const
{
    std::ostringstream text;
    // Reports both indices with their bounds, the slot bound being cls.rows.
    text << "variable " << varIdx << " of " << varCount << " on sample slot " << sampleIdx << " of " << cls.rows
         << " is out of range";
    traincascade::RaiseError(cv::Error::StsOutOfRange, text.str(), function, unit);
}
