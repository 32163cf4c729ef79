#pragma once
// One stage of the cascade: its boosting parameters, its training data over
// the samples a feature evaluator holds, its weak trees and the booster that
// grows them, chooses the stage threshold and writes and reads the stage.
//
// A stage judges a sample exactly as OpenCV's CascadeClassifier judges the
// same window from the written file: a tree goes left when the feature value
// is below the split threshold (strictly), the leaf values it sums are the
// floats the file holds, and a window is rejected when the sum is below the
// stage threshold less 1e-5 (in single precision).

#include "traincascade/features.h"
#include "traincascade/TreeLearner.h"

#include <opencv2/core.hpp>

#include <functional>
#include <string>

// ---------------------------------------------------------------------------
// Stage boosting parameters

class CvCascadeBoostParams : public CvBoostParams
{
public:
    CvCascadeBoostParams();
    CvCascadeBoostParams(int _boostType, float _minHitRate, float _maxFalseAlarm, double _weightTrimRate,
                         int _maxDepth, int _maxWeakCount);
    virtual ~CvCascadeBoostParams() = default;
    CvCascadeBoostParams(const CvCascadeBoostParams&) = default;
    CvCascadeBoostParams& operator=(const CvCascadeBoostParams&) = default;

    virtual void printUsage() const;
    virtual void printAttrs() const;
    virtual bool parseOption(const std::string& optionName, const std::string& optionValue);

    // Writes the six entries into the map the storage has open.
    void write(cv::FileStorage& fs) const;
    // Reads them back; an unknown type or a value out of range raises -5.
    bool read(const cv::FileNode& node);

    float minHitRate;
    float maxFalseAlarm;
};

// ---------------------------------------------------------------------------
// Stage training data

// Told how many of `total` features are precalculated, every few of them
// (on the thread that runs the precalculation); returning false stops it.
using CvCascadePrecalcObserver = std::function<bool(int done, int total)>;

class CvCascadeBoostTrainData : public CvDTreeTrainData
{
public:
    // Reading form: the data of a stage read from a file; every value is
    // asked from the evaluator.
    CvCascadeBoostTrainData(const CvFeatureEvaluator* _featureEvaluator, const CvDTreeParams& _params);
    // Training form: samples 0 .. _numSamples - 1 of the evaluator, with
    // feature values and sorted sample lists precalculated within budgets
    // given in megabytes.
    // A precalculation the observer stops leaves the data unusable
    // (precalcStopped).
    CvCascadeBoostTrainData(const CvFeatureEvaluator* _featureEvaluator, int _numSamples, int _precalcValBufSize,
                            int _precalcIdxBufSize, const CvDTreeParams& _params = CvDTreeParams(),
                            const CvCascadePrecalcObserver& _observer = {});
    ~CvCascadeBoostTrainData() override;

    virtual void setData(const CvFeatureEvaluator* _featureEvaluator, int _numSamples, int _precalcValBufSize,
                         int _precalcIdxBufSize, const CvDTreeParams& _params = CvDTreeParams(),
                         const CvCascadePrecalcObserver& _observer = {});
    // Computes the features on the training's threads and tells the observer
    // between the blocks of features its own thread computes. False when it
    // stopped.
    bool runPrecalculation(const CvCascadePrecalcObserver& _observer = {});

    const float* get_node_responses(CvDTreeVertex* n, float* valuesBuf, int* sampleIndicesBuf) override;
    const int* get_node_labels(CvDTreeVertex* n, int* labelsBuf) override;
    const int* get_node_block(CvDTreeVertex* n, int vi, int* buf) override;
    void get_node_ordered_values(CvDTreeVertex* n, int vi, float* ordValuesBuf, int* sortedIndicesBuf,
                                 const float** ordValues, const int** sortedIndices,
                                 int* sampleIndicesBuf) override;
    void release_train_data() override;
    // Asks goOn after each chunk of variables.
    bool go_on_subsampling(int done, int total) override;

    // Variable vi on sample si: the cached value while the cache holds it,
    // else the evaluator's.
    virtual float getFeatureValue(int vi, int si) const;

    // Refuses, with a text, budgets that cannot hold one feature column of
    // _numSamples samples (negative ones with the library's -211).
    static void checkBudgets(int _numSamples, int _precalcValBufSize, int _precalcIdxBufSize, const char* function);

    const CvFeatureEvaluator* featureEvaluator = nullptr;
    cv::Mat valueCache; // numPrecalcVal x sample_count, CV_32FC1
    int numPrecalcVal = 0;
    int numPrecalcIdx = 0;
    double precalcSeconds = 0; // wall time of the last runPrecalculation
    bool precalcStopped = false; // the last runPrecalculation was stopped
    // Asked between chunks of a tree's subsample; the stage sets it.
    std::function<bool()> goOn;

private:
    void buildVarType();
};

// ---------------------------------------------------------------------------
// Stage weak tree

class CvCascadeBoostTree : public CvBoostTree
{
public:
    // The leaf that sample si of the stage's current sample set reaches.
    virtual CvDTreeVertex* predict(int sampleIdx) const;
    void split_node_data(CvDTreeVertex* n) override;
    // Searches a chunk of features at a time and asks the stage after each
    // chunk whether to go on.
    bool search_best_split(CvDTreeBestSplitFinder& finder, CvDTreeVertex* node) override;

    // Writes the tree as one map of the stage file's compact form; with a
    // used-feature map the feature indices are the map's entries.
    void write(cv::FileStorage& fs, const cv::Mat& featureMap) const;
    // Rebuilds a tree from such a map. The map is checked whole before a
    // node is made: a damaged tree raises a text (-212) and leaves the tree
    // as it was.
    void read(const cv::FileNode& node, CvBoost* _ensemble, CvCascadeBoostTrainData* _data);
    // Sets featureMap's entry of every feature a split uses to 1.
    void markUsedFeatures(cv::Mat& featureMap) const;

    using CvDTree::predict;
};

// ---------------------------------------------------------------------------
// Stage booster

// A step of a stage's training: a block of the precalculation, a chunk of
// the features searched for a tree's split, or a tree trained (a row of the
// stage's progress table: what is printed and what reaches the run's
// progress).
struct CvCascadeStageProgress
{
    enum Step { Precalculating, SearchingSplit, TreeTrained };
    Step step = TreeTrained;
    int weakCount = 0;    // trees in the stage so far
    int maxWeakCount = 0; // the most the stage may have
    // Features precalculated, or searched for the split of the root of the
    // tree in growth (all of them once it has deeper nodes), of `total`.
    int done = 0;
    int total = 0;
    float hitRate = 0.f; // TreeTrained only, as the row shows them
    float falseAlarm = 0.f;
    std::string row; // the printed row, without its line end
};

// Told of every step; returning false stops the training at once, and the
// stage in training is dropped.
using CvCascadeStageObserver = std::function<bool(const CvCascadeStageProgress&)>;

class CvCascadeBoost : public CvBoost
{
public:
    // Trains the stage on samples 0 .. _numSamples - 1 of the evaluator. True
    // when at least one tree was kept. Parameters no stage can be trained
    // with are refused with a text before anything is computed.
    virtual bool train(const CvFeatureEvaluator* _featureEvaluator, int _numSamples, int _precalcValBufSize,
                       int _precalcIdxBufSize, const CvCascadeBoostParams& _params = CvCascadeBoostParams());
    // With returnSum the summed tree responses of sample si, else 1 when the
    // stage passes it and 0 when it does not.
    virtual float predict(int sampleIdx, bool returnSum = false) const;

    void write(cv::FileStorage& fs, const cv::Mat& featureMap) const;
    // Rebuilds a trained stage from a stored one. The stage is checked whole
    // first: a damaged one raises a text (-212) and leaves the stage as it was.
    bool read(const cv::FileNode& node, const CvFeatureEvaluator* _featureEvaluator,
              const CvCascadeBoostParams& _params);
    void markUsedFeatures(cv::Mat& featureMap) const;

    float getThreshold() const { return stageThreshold; }
    int getWeakCount() const { return weak_trees ? static_cast<int>(weak_trees->size()) : 0; }
    const CvCascadeBoostTree& getWeakTree(int i) const;

    void setProgressObserver(CvCascadeStageObserver observer) { progressObserver = std::move(observer); }
    // True when the last train ended because the observer asked it to.
    bool wasStopped() const { return stopped; }
    // Asked by the stage's trees after each chunk of their split search:
    // tells the observer and says whether to go on.
    bool goOnSearching(int done, int total);
    // Wall seconds the last train spent precalculating feature values.
    double getPrecalcSeconds() const { return precalcSeconds; }

    using CvBoost::predict;
    // Takes the two rates of the stage parameters, then the rest.
    bool set_params(const CvCascadeBoostParams& _params);
    bool set_params(const CvBoostParams& _params) override;
    // The ensemble's weight update serves the stage: its labels come through
    // the stage data and a left-out sample's leaf through its features.
    const CvDTreeVertex* leaf_of_training_sample(const CvBoostTree& tree, int i) const override;

protected:
    virtual bool checkStageGoal();

    float stageThreshold = 0.f;
    float minHitRate = 0.f;
    float maxFalseAlarm = 0.f;

private:
    void checkTrainRequest(const CvFeatureEvaluator* _featureEvaluator, int _numSamples, int _precalcValBufSize,
                           int _precalcIdxBufSize, const CvCascadeBoostParams& _params) const;
    CvCascadeBoostTrainData* stageData() const;
    bool tell(const CvCascadeStageProgress& progress);

    CvCascadeStageObserver progressObserver;
    bool stopRequested = false;
    bool stopped = false;
    double precalcSeconds = 0;
};

// Reads stage file `path` (its first top-level map) into `stage` through the
// guarded way into the file parser. False with a text naming the file when
// the file cannot be read or the stage in it is damaged; never throws.
bool ReadCascadeStageFile(const std::string& path, CvCascadeBoost& stage, const CvFeatureEvaluator* evaluator,
                          const CvCascadeBoostParams& params, std::string& error);
