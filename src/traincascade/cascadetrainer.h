#pragma once
// The cascade trainer: trains stage after stage, each on positives that the
// stages before it accept and on background windows they still wrongly
// accept, writes every stage to its own file as soon as it is trained, and
// at the end the whole cascade in the layout OpenCV's CascadeClassifier
// loads. A folder that already holds a parameter file and stage files from
// an earlier run is resumed from its first missing stage.

#include "traincascade/boost.h"
#include "traincascade/cascadeclassifier.h"
#include "traincascade/features.h"
#include "traincascade/imagestorage.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where a training stands: told to the observer at every step of its
// loops: while positives or negatives are collected, while a stage's
// features are precalculated, while a tree's split is searched, after every
// weak tree and after every stage.
struct CvCascadeTrainingProgress
{
    enum Phase { CollectingPositives, CollectingNegatives, Precalculating, Boosting, StageWritten };
    Phase phase = CollectingPositives;
    int stage = 0;     // index of the stage being trained (or just written)
    int numStages = 0; // stages asked for
    int collected = 0; // samples collected so far in a collecting phase
    int wanted = 0;    // samples that phase asks for
    std::int64_t consumed = 0;
    int weakCount = 0; // trees in the stage so far (Boosting)
    int maxWeakCount = 0;
    // Features precalculated (Precalculating), or searched for the tree in
    // growth (Boosting; 0 once the tree is trained), of featureCount.
    int featuresDone = 0;
    int featureCount = 0;
    float hitRate = 0.f;
    float falseAlarm = 0.f;
    double acceptanceRatio = -1.0; // of the current stage's negatives, once known
};

// Returning false stops the training at once; the stage in training is
// dropped.
using CvCascadeTrainingObserver = std::function<bool(const CvCascadeTrainingProgress&)>;

// Wall seconds a stage spent in each of its parts.
struct CvCascadeStageTiming
{
    double positiveSeconds = 0;
    double negativeSeconds = 0; // negative mining
    double precalcSeconds = 0;
    double boostSeconds = 0; // the stage training less its precalculation
};

class CvCascadeClassifier
{
public:
    // The most stages a training may ask for: stage files are named stage0
    // to stage999.
    static constexpr int MaxStages = 1000;

    // Trains up to _numStages stages into _cascadeDirName and writes the
    // cascade file _cascadeFileName there. True when the cascade file step
    // was reached with at least one stage. Arguments no training can start
    // with (an empty name, counts or stages out of range, a vector file
    // whose sample size is not the window's or that is damaged or empty, an
    // empty background list, a folder of another window size) raise a text.
    // False, with failureText(), when the readers cannot be created, a file
    // cannot be written, no stage could be trained, or the observer stopped.
    bool train(const std::string _cascadeDirName, const std::string _cascadeFileName,
               const std::string _vecFileName, const std::string _bgfileName, int _numPos, int _numNeg,
               int _precalcValBufSize, int _precalcIdxBufSize, int _numStages,
               const CvCascadeParams& _cascadeParams, const CvFeatureParams& _featureParams,
               const CvCascadeBoostParams& _stageParams, double acceptanceRatioBreakValue = -1.0);

    void setProgressObserver(CvCascadeTrainingObserver observer) { progressObserver = std::move(observer); }
    // The threads the training's parallel loops run on, a pool of the
    // training's own for as long as it runs (counted as cv::setNumThreads
    // counts: 0 is one, a negative count the machine's processors). Unset,
    // the library's count when the training starts. The library's own count
    // is never changed: it is the whole program's, and trainings may overlap.
    void setThreadCount(int threads) { threadCount = threads; }
    // True when the last train ended because the observer asked it to.
    bool wasStopped() const { return stopped; }
    // True when the last train ended early because the vector file held too
    // few positives that the stages accept; the stages so far were saved.
    bool positivesRanOut() const { return ranOutOfPositives; }
    // Why the last train failed or ended early; empty otherwise.
    const std::string& failureText() const { return failure; }
    // Stages loaded from an earlier run at the start of the last train.
    int loadedStageCount() const { return loadedStages; }
    int stageCount() const { return static_cast<int>(stageList.size()); }
    const std::vector<CvCascadeStageTiming>& stageTimings() const { return timings; }

    // The cascade's verdict on the window in a slot: 1 when every stage
    // accepts it (and the detector's rule for the feature kind lets it
    // through), else 0.
    int predict(int sampleIdx);
    // The verdict on a window of the training size after a training, as
    // OpenCV's detector gives it for the written cascade. Uses slot 0.
    bool acceptsWindow(const cv::Mat& window);

    // Positives a stage may ask for when the vector file holds vecCount:
    // every stage rejects up to (1 - minHitRate) of them, so later stages
    // need more of the file than the count they ask for.
    static int PositivesPerStage(int vecCount, int numStages, float minHitRate);

private:
    bool load(const std::string cascadeDirName);
    bool readTrainingParams(const cv::FileNode& node);
    bool refillTrainingSamples(double requiredLeafFARate, double& acceptanceRatio, int stage);
    // Ends early, with the run of rejected samples that ended it in
    // rejectedRun, once (accepted + 1) / consumed falls to the minimum ratio.
    int collectAcceptedSamples(int first, int count, bool isPositive, double minimumAcceptanceRatio,
                               std::int64_t& consumed, int stage, std::int64_t& rejectedRun);
    bool report(const CvCascadeTrainingProgress& progress);

    void save(const std::string cascadeFileName);
    void writeTrainingParams(cv::FileStorage& fs) const;
    void writeStageList(cv::FileStorage& fs, const cv::Mat& featureMap) const;
    void writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& featureMap) const;
    void buildUsedFeatureMap(cv::Mat& featureMap) const;

    CvCascadeParams cascadeParams;
    cv::Ptr<CvFeatureParams> featureParams;
    cv::Ptr<CvCascadeBoostParams> stageParams;
    cv::Ptr<CvFeatureEvaluator> featureEvaluator;
    std::vector<cv::Ptr<CvCascadeBoost>> stageList;
    CvCascadeImageReader sampleReader;
    int numStages = 0;
    int stageSampleCount = 0;
    int numPos = 0;
    int numNeg = 0;

    CvCascadeTrainingObserver progressObserver;
    std::optional<int> threadCount;
    bool stopped = false;
    bool ranOutOfPositives = false;
    std::string failure;
    int loadedStages = 0;
    // Background windows rejected in a row at the end of the last negative
    // search when that run ended it (0 when the search ended otherwise).
    std::int64_t negativesRejectedInARow = 0;
    std::vector<CvCascadeStageTiming> timings;
};
