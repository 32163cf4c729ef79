#pragma once
// Helpers of the stage tests: an evaluator whose feature values are given by
// the test (a table or a function), synthetic two-class tables, stages read
// from hand-written nodes, and a cascade file written around stages so that
// OpenCV's CascadeClassifier can judge the same windows.

#include "FeatureTestSupport.h"
#include "traincascade/boost.h"
#include "traincascade/cascadeclassifier.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace stagetests {

using featuretests::CaughtError;
using featuretests::CoutCapture;
using featuretests::NodeXml;
using featuretests::ReadBack;
using featuretests::WrittenXml;

// Feature values chosen by the test: value(v, s) of variable v on slot s.
class FunctionEvaluator : public CvFeatureEvaluator
{
public:
    FunctionEvaluator(int varCount, const std::vector<int>& labels, std::function<float(int, int)> _value,
                      int maxCatCount = 0, int featSize = 1)
        : value(std::move(_value)), variables(varCount)
    {
        params.maxCatCount = maxCatCount;
        params.featSize = featSize;
        init(&params, static_cast<int>(labels.size()), cv::Size(1, 1));
        for (size_t i = 0; i < labels.size(); ++i)
            cls.at<float>(static_cast<int>(i), 0) = static_cast<float>(labels[i]);
    }
    // The evaluator points at its own parameter record: it is never copied.
    FunctionEvaluator(const FunctionEvaluator&) = delete;
    FunctionEvaluator& operator=(const FunctionEvaluator&) = delete;
    void writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& usedFeatureMap) const override
    {
        writeFeatureEntries(fs, usedFeatureMap, [](cv::FileStorage& out, int i) { out << "variable" << i; });
    }
    float operator()(int varIdx, int sampleIdx) const override
    {
        checkValueIndices(varIdx, variables, sampleIdx, "FunctionEvaluator", "test");
        return value(varIdx, sampleIdx);
    }
    void setLabel(int sampleIdx, float label) { cls.at<float>(sampleIdx, 0) = label; }

    std::function<float(int, int)> value;

protected:
    void buildFeatureList() override { featureCount = variables / params.featSize; }

private:
    CvFeatureParams params;
    int variables;
};

// An evaluator over a table of variables x samples (CV_32FC1); the table is
// shared, so a test may change it afterwards.
inline FunctionEvaluator TableEvaluator(const cv::Mat& table, const std::vector<int>& labels, int maxCatCount = 0)
{
    return FunctionEvaluator(table.rows, labels, [table](int v, int s) { return table.at<float>(v, s); },
                             maxCatCount);
}

// Labels of `positives` positives followed by `negatives` negatives, as the
// trainer loads its slots.
inline std::vector<int> Labels(int positives, int negatives)
{
    std::vector<int> labels(static_cast<size_t>(positives), 1);
    labels.resize(static_cast<size_t>(positives + negatives), 0);
    return labels;
}

// A table of vars x samples: the first `informative` variables shift
// positives by `shift` against unit noise; values are rounded to steps of
// `step` (0: not rounded) so that ties occur.
inline cv::Mat TwoClassTable(const std::vector<int>& labels, int vars, int informative, float shift, float step,
                             uint64_t seed)
{
    cv::RNG rng(seed);
    cv::Mat table(vars, static_cast<int>(labels.size()), CV_32FC1);
    for (int v = 0; v < vars; ++v)
        for (int s = 0; s < table.cols; ++s) {
            float x = static_cast<float>(rng.gaussian(1.0)) + (v < informative && labels[s] ? shift : 0.f);
            if (step > 0)
                x = std::round(x / step) * step;
            table.at<float>(v, s) = x;
        }
    return table;
}

// Labels, their table and an evaluator over it, as TwoClassTable makes them.
struct TwoClassSet {
    TwoClassSet(int positives, int negatives, int vars, int informative, float shift, float step, uint64_t seed)
        : labels(Labels(positives, negatives)), table(TwoClassTable(labels, vars, informative, shift, step, seed)),
          evaluator(TableEvaluator(table, labels))
    {
    }
    std::vector<int> labels;
    cv::Mat table;
    FunctionEvaluator evaluator;
};

// The stage's text in the stage file's form (raw feature indices).
inline std::string StageXml(const CvCascadeBoost& stage)
{
    return WrittenXml([&](cv::FileStorage& fs) { stage.write(fs, cv::Mat()); });
}

// Reads a stage from the text of a stage map.
inline void ReadStage(CvCascadeBoost& stage, const std::string& xml, const CvFeatureEvaluator& evaluator,
                      const CvCascadeBoostParams& params = CvCascadeBoostParams())
{
    ReadBack back(xml);
    stage.read(back.node(), &evaluator, params);
}

// The text of a stage map with the given threshold and trees (each the body
// of one weak tree map).
inline std::string StageNodeXml(const std::string& threshold, const std::vector<std::string>& trees)
{
    std::string body = "<maxWeakCount>" + std::to_string(trees.size()) + "</maxWeakCount><stageThreshold>" +
                       threshold + "</stageThreshold><weakClassifiers>";
    for (const std::string& tree : trees)
        body += "<_>" + tree + "</_>";
    return NodeXml(body + "</weakClassifiers>");
}

inline std::string TreeXml(const std::string& internalNodes, const std::string& leafValues)
{
    return "<internalNodes>" + internalNodes + "</internalNodes><leafValues>" + leafValues + "</leafValues>";
}

// A unique path for a temporary file; removed with the object.
class TempFile
{
public:
    explicit TempFile(const char* suffix) : path(cv::tempfile(suffix)) {}
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string path;
};

// Writes a cascade of the given stages in the layout CascadeClassifier reads:
// parameters, stages with compact feature indices, the used features.
inline void WriteCascade(const std::string& path, const std::vector<const CvCascadeBoost*>& stages,
                         const CvFeatureEvaluator& evaluator, const CvCascadeParams& cascadeParams,
                         const CvFeatureParams& featureParams,
                         const CvCascadeBoostParams& stageParams = CvCascadeBoostParams())
{
    cv::Mat used(1, evaluator.getFeatureCount() * evaluator.getFeatureLength(), CV_32SC1, cv::Scalar(-1));
    for (const CvCascadeBoost* stage : stages)
        stage->markUsedFeatures(used);
    for (int i = 0, next = 0; i < used.cols; ++i)
        if (used.at<int>(0, i) >= 0)
            used.at<int>(0, i) = next++;
    cv::FileStorage fs(path, cv::FileStorage::WRITE);
    fs << "cascade" << "{";
    cascadeParams.write(fs);
    fs << "stageParams" << "{";
    stageParams.write(fs);
    fs << "}" << "featureParams" << "{";
    featureParams.write(fs);
    fs << "}" << "stageNum" << static_cast<int>(stages.size()) << "stages" << "[";
    for (const CvCascadeBoost* stage : stages) {
        fs << "{";
        stage->write(fs, used);
        fs << "}";
    }
    fs << "]";
    evaluator.writeUsedFeatures(fs, used);
    fs << "}";
}

// The stage passes every positive and rejects every negative of the labels.
inline void ExpectVerdictsAreLabels(const CvCascadeBoost& stage, const std::vector<int>& labels)
{
    for (size_t s = 0; s < labels.size(); ++s)
        EXPECT_EQ(stage.predict(static_cast<int>(s)), static_cast<float>(labels[s])) << "sample " << s;
}

// CascadeClassifier's verdict on an image exactly the window's size.
inline bool LibraryAccepts(cv::CascadeClassifier& cascade, const cv::Mat& window)
{
    std::vector<cv::Rect> found;
    cascade.detectMultiScale(window, found, 1.1, 0, 0, window.size(), window.size());
    return !found.empty();
}

} // namespace stagetests
