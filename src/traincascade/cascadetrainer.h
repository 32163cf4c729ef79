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

#include <chrono>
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
// dropped. Before each file it writes, the training asks again with the
// progress it told last, so that a stop after that word writes no file.
using CvCascadeTrainingObserver = std::function<bool(const CvCascadeTrainingProgress&)>;

// Wall seconds a stage spent in each of its parts.
struct CvCascadeStageTiming
{
    double positiveSeconds = 0;
    double negativeSeconds = 0; // negative mining
    double precalcSeconds = 0;
    double boostSeconds = 0; // the stage training less its precalculation
};

// What a training is given.
struct CvCascadeTrainingParams
{
    std::string cascadeDirName;  // folder of the parameter, stage and cascade files
    std::string cascadeFileName; // the cascade file's name in that folder
    std::string vecFileName;     // the positives
    std::string bgFileName;      // the list of background images
    int numPos = 0;              // positives per stage
    int numNeg = 0;              // negatives per stage
    int precalcValBufSize = 128; // MB of precalculated feature values
    int precalcIdxBufSize = 128; // MB of their sorted sample indices
    int numStages = 20;
    CvCascadeParams cascadeParams;
    // Of cascadeParams.featureType; null keeps that kind's defaults.
    cv::Ptr<CvFeatureParams> featureParams;
    CvCascadeBoostParams stageParams;
    double acceptanceRatioBreakValue = -1.0; // negative: no such limit
};

class CvCascadeClassifier
{
public:
    // The most stages a training may ask for: stage files are named stage0
    // to stage999.
    static constexpr int MaxStages = 1000;

    // Trains up to numStages stages into cascadeDirName and writes the
    // cascade file cascadeFileName there. True when the cascade file step
    // was reached with at least one stage. Arguments no training can start
    // with (an empty name, counts or stages out of range, a vector file
    // whose sample size is not the window's or that is damaged or empty, an
    // empty background list, a folder of another window size) raise a text.
    // False, with failureText(), when the readers cannot be created, a file
    // cannot be written, no stage could be trained, or the observer stopped.
    bool train(const CvCascadeTrainingParams& params);
    // The same with the vector file its caller has opened (and checked):
    // the training reads that one and does not open params.vecFileName,
    // which names it in the texts.
    bool train(const CvCascadeTrainingParams& params, CSampleVectorReader&& positives);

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
    static void CheckTrainingArguments(const CvCascadeTrainingParams& params);
    bool trainFrom(const CvCascadeTrainingParams& params, CSampleVectorReader* positives);
    // The steps of a training, in their order.
    bool openSamples(const CvCascadeTrainingParams& params, CSampleVectorReader* positives);
    // Loads the stages of an earlier run in the folder, or starts from the
    // parameters; raises when the window does not fit.
    void setUpStages(const CvCascadeTrainingParams& params, const std::string& dirName);
    void printParameters(const CvCascadeTrainingParams& params) const;
    // False when a stage's file cannot be written.
    bool trainStages(const CvCascadeTrainingParams& params, const std::string& dirName,
                     std::chrono::steady_clock::time_point started);
    // False when the stage loop ends here, with the reason printed.
    bool collectStageSamples(int stage, double requiredLeafFARate, double acceptanceRatioBreakValue,
                             double& leafFARate);
    // The trained stage; null when it was stopped or cannot be trained.
    cv::Ptr<CvCascadeBoost> trainStage(int stage, const CvCascadeTrainingParams& params, double leafFARate);
    bool writeStageFiles(int stage, const CvCascadeBoost& trained, const std::string& dirName);
    bool finishTraining(const std::string& cascadePath);

    bool load(const std::string cascadeDirName);
    bool readTrainingParams(const cv::FileNode& node);
    bool refillTrainingSamples(double requiredLeafFARate, double& acceptanceRatio, int stage);
    // Ends early, with the run of rejected samples that ended it in
    // rejectedRun, once (accepted + 1) / consumed falls to the minimum ratio.
    int collectAcceptedSamples(int first, int count, bool isPositive, double minimumAcceptanceRatio,
                               std::int64_t& consumed, int stage, std::int64_t& rejectedRun);
    bool report(const CvCascadeTrainingProgress& progress);
    // Asks the observer once more, with the progress it was last told, just
    // before a file is written: a stop after its last word writes nothing.
    bool goOnWriting();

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
    CvCascadeTrainingProgress lastProgress;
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
