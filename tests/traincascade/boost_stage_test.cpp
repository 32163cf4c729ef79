/*
 * Tests the cascade stage booster from end to end: the goal check that picks a stage threshold
 * from summed tree responses, training on evaluator tables, the progress observer that can stop a
 * training, the tolerance in predict, and reading stage files. Stages are either read from
 * hand-built XML whose trees give known sums (ScoreStage), or trained on tables through
 * TrainedStage, which captures standard output so the printed progress table can be compared.
 * Results across thread counts and cache budgets are compared through the written stage XML, which
 * must match byte for byte.
 */
#include "StageTestSupport.h"
#include "traincascade/TrainerThreads.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <limits>

namespace boost_stage_test {

using stagetests::CaughtError;
using stagetests::CoutCapture;
using stagetests::FunctionEvaluator;
using stagetests::Labels;
using stagetests::NodeXml;
using stagetests::ReadBack;
using stagetests::ReadStage;
using stagetests::StageNodeXml;
using stagetests::StageXml;
using stagetests::TableEvaluator;
using stagetests::TempFile;
using stagetests::TreeXml;
using stagetests::TwoClassSet;
using stagetests::TwoClassTable;
using stagetests::ExpectVerdictsAreLabels;

// The booster's goal check, on a stage read from a file whose sample set is
// the evaluator's.
class GoalStage : public CvCascadeBoost
{
public:
    using CvCascadeBoost::checkStageGoal;
    // Overwrites the sample count in the stage's train data. The cast holds only if that data is a
    // CvCascadeBoostTrainData. ScoreStage sets the count to its number of labels.
    void useSamples(int count) { static_cast<CvCascadeBoostTrainData*>(train_data.get())->sample_count = count; }
};

// A stage whose summed response on sample s is code[s] / 64 exactly: tree j
// splits on variable j, which is bit j of the code, and adds 2^j / 64.
struct ScoreStage {
    // Evaluator variable v on sample s is bit v of code[s]. Tree j splits variable j at 0.5 and
    // has leaves 0 and 2^(j-6), so it adds 2^j/64 when that bit is set. Example: code 5 sets bits
    // 0 and 2, giving 1/64 + 4/64 = 5/64. The evaluator's lambda reads code through this, which
    // works because code is declared, and so initialised, before evaluator.
    ScoreStage(const std::vector<int>& labels, std::vector<int> _code, int trees, float minHitRate,
               float maxFalseAlarm)
        : code(std::move(_code)),
          evaluator(trees, labels, [this](int v, int s) { return static_cast<float>((code[s] >> v) & 1); })
    {
        std::vector<std::string> treeXml;
        for (int j = 0; j < trees; ++j)
            treeXml.push_back(
                TreeXml("0 -1 " + std::to_string(j) + " 0.5", cv::format("0. %.17g", std::ldexp(1.0, j - 6))));
        CvCascadeBoostParams params;
        params.minHitRate = minHitRate;
        params.maxFalseAlarm = maxFalseAlarm;
        // The stage threshold is read as 0, and checkStageGoal then sets it.
        ReadStage(stage, StageNodeXml("0.", treeXml), evaluator, params);
        stage.useSamples(static_cast<int>(labels.size()));
    }
    std::vector<int> code;
    FunctionEvaluator evaluator;
    GoalStage stage;
};

std::vector<int> Shuffled(int from, int count, uint64_t seed)
{
    // Fisher-Yates shuffle of the values from through from+count-1. rng.uniform(0, i + 1) picks an
    // index in [0, i], and the fixed seed gives the same order on every run.
    std::vector<int> values(static_cast<size_t>(count));
    std::iota(values.begin(), values.end(), from);
    cv::RNG rng(seed);
    for (int i = count - 1; i > 0; --i)
        std::swap(values[static_cast<size_t>(i)], values[static_cast<size_t>(rng.uniform(0, i + 1))]);
    return values;
}

// What follows the precalculation line in a training's output.
std::string Table(const std::string& output)
{
    // rfind at position 0 tests for a prefix. The substring after the first newline drops the
    // timing line, whose time varies from run to run.
    EXPECT_EQ(output.rfind("Precalculation time: ", 0), 0u) << output;
    return output.substr(output.find('\n') + 1);
}

// The three-line table head a training prints after its precalculation line, with columns for tree
// count, hit rate and false alarm rate.
const char* const Header = "+----+---------+---------+\n|  N |    HR   |    FA   |\n+----+---------+---------+\n";

TEST(CascadeBoost, ThresholdKeepsTheAskedShareOfPositivesInSinglePrecision)
{
    // 1000 positives with distinct scores 1 .. 1000; 1000 negatives, half of
    // which score above every positive.
    std::vector<int> code = Shuffled(1, 1000, 7);
    // Odd-numbered negatives score 2000/64, above the highest positive at 1000/64, so exactly 500
    // of the 1000 pass any threshold chosen here and the false alarm rate is 0.5.
    for (int i = 0; i < 1000; ++i)
        code.push_back(i % 2 ? 2000 : 0);
    const struct
    {
        float minHitRate;
        float maxFalseAlarm;
        int thresholdCode; // k + 1: k positives may be lost
        float hitRate;
        bool goal;
    } cases[] = {
        {0.995f, 0.5f, 5, 0.996f, true}, // 1 - 0.995f is 0.004999995: k = 4, not 5
        {0.95f, 0.5f, 51, 0.95f, true},  // k = 50
        {0.95f, 0.499f, 51, 0.95f, false},
        {1.0f, 0.5f, 1, 1.0f, true}, // every positive kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minHitRate);
        // Eleven trees cover bits 0 through 10, which is enough for codes up to 2047, so a score
        // of 2000 can be expressed.
        ScoreStage score(stagetests::Labels(1000, 1000), code, 11, c.minHitRate, c.maxFalseAlarm);
        CoutCapture out;
        // In the third case the false alarm rate of 0.5 exceeds 0.499, and the goal check fails
        // even though the hit rate is met.
        EXPECT_EQ(score.stage.checkStageGoal(), c.goal);
        // The threshold is the score of the (k+1)th lowest positive. For 0.95, k = 50 and the 51st
        // lowest score is 51, so the threshold is 51/64 and 950 of 1000 positives are kept.
        EXPECT_EQ(score.stage.getThreshold(), c.thresholdCode / 64.f);
        // The row is printed for the current tree count, with the hit rate padded to the column
        // width by %9g.
        EXPECT_EQ(out.text(), cv::format("|  11|%9g|      0.5|\n+----+---------+---------+\n", c.hitRate));
    }
}

TEST(CascadeBoost, PositivesTiedWithTheThresholdCountAsHitsAndTheRowIsPrintedAsTheTableHasIt)
{
    // 100 positives, ten of them tied at the lowest score: k = 5 (0.05000001
    // x 100 in single precision) lands in the tie, and all ten count, so the
    // hit rate is 1, not 0.95.
    std::vector<int> code(10, 3);
    for (int i = 10; i < 100; ++i)
        code.push_back(i);
    // The resize appends ten negatives scoring 0, below every positive, so none of them pass.
    code.resize(110, 0);
    // Seven trees cover codes up to 127, which includes the highest score of 99.
    ScoreStage tied(Labels(100, 10), code, 7, 0.95f, 0.5f);
    CoutCapture out;
    EXPECT_TRUE(tied.stage.checkStageGoal());
    EXPECT_EQ(tied.stage.getThreshold(), 3 / 64.f);
    EXPECT_EQ(out.text(), "|   7|        1|        0|\n+----+---------+---------+\n");

    // Three trees, 249 of 250 positives kept, 12 of 25 negatives passing.
    std::vector<int> rowCode(250, 5);
    // For 0.995, k is 1 (0.005 x 250 = 1.25). The lone positive at 0 is lost and the threshold
    // becomes 5/64. That gives 249/250 = 0.996, and the 12 negatives scoring 7 pass, giving 12/25
    // = 0.48.
    rowCode[17] = 0;
    for (int i = 0; i < 25; ++i)
        rowCode.push_back(i < 12 ? 7 : 0);
    ScoreStage row(Labels(250, 25), rowCode, 3, 0.995f, 0.5f);
    CoutCapture rowOut;
    EXPECT_TRUE(row.stage.checkStageGoal());
    EXPECT_EQ(rowOut.text(), "|   3|    0.996|     0.48|\n+----+---------+---------+\n");
}

// Trains a stage on a table of variables x samples.
struct TrainedStage {
    // The capture spans the whole training, so output holds the precalculation line and every
    // progress row. The observer is set before train so that it hears every step. The evaluator is
    // built from the member table, which member order initialises first.
    TrainedStage(const cv::Mat& _table, const std::vector<int>& labels, const CvCascadeBoostParams& params,
                 int valueMb = 16, int indexMb = 16, CvCascadeStageObserver observer = {})
        : table(_table), evaluator(TableEvaluator(table, labels))
    {
        CoutCapture capture;
        stage.setProgressObserver(std::move(observer));
        trained = stage.train(&evaluator, static_cast<int>(labels.size()), valueMb, indexMb, params);
        output = capture.text();
    }
    cv::Mat table;
    FunctionEvaluator evaluator;
    CvCascadeBoost stage;
    bool trained = false;
    std::string output;
};

TEST(CascadeBoost, AStageWhoseFirstTreeMeetsTheGoalHasOneTreeAndOneRow)
{
    const std::vector<int> labels = Labels(30, 30);
    cv::Mat table(3, 60, CV_32FC1);
    cv::RNG rng(4);
    rng.fill(table, cv::RNG::UNIFORM, 0.f, 1.f);
    // Variable 1 is the label times 2 plus variable 0's value in [0, 1). Positives therefore lie
    // in [2, 3) and negatives in [0, 1), and a single stump on variable 1 separates them.
    for (int s = 0; s < 60; ++s)
        table.at<float>(1, s) = static_cast<float>(labels[static_cast<size_t>(s)]) * 2.f + table.at<float>(0, s);
    TrainedStage one(table, labels, CvCascadeBoostParams());
    ASSERT_TRUE(one.trained);
    EXPECT_EQ(one.stage.getWeakCount(), 1);
    EXPECT_EQ(Table(one.output), std::string(Header) + "|   1|        1|        0|\n+----+---------+---------+\n");
    ReadBack written(StageXml(one.stage));
    // The written maxWeakCount is the number of trees the stage kept, not the parameter's 100.
    EXPECT_EQ(static_cast<int>(written.node()["maxWeakCount"]), 1);
    ExpectVerdictsAreLabels(one.stage, labels);
}

TEST(CascadeBoost, GentleBoostingGrowsRegressionTreesOnUnitTargetsWithWeightsSummingToOne)
{
    TwoClassSet set(200, 200, 30, 4, 0.8f, 0.f, 21);
    const std::vector<int>& labels = set.labels;
    CvCascadeBoost stage;
    int rows = 0;
    // This runs after each tree is trained. Gentle boosting grows regression trees, so the data is
    // not a classifier while training, and the targets are the labels mapped to +1 and -1.
    stage.setProgressObserver([&](const CvCascadeStageProgress& progress) {
        if (progress.step != CvCascadeStageProgress::TreeTrained)
            return true;
        ++rows;
        const CvCascadeBoostTrainData* data = static_cast<const CvCascadeBoostTrainData*>(stage.get_data());
        EXPECT_FALSE(data->is_classifier);
        const float* targets = data->responses_clone.ptr<float>();
        for (int s = 0; s < 400; ++s)
            EXPECT_EQ(targets[s], labels[static_cast<size_t>(s)] ? 1.f : -1.f);
        EXPECT_NEAR(cv::sum(stage.get_sample_weights())[0], 1.0, 1e-12);
        const CvDTreeVertex* root = stage.getWeakTree(progress.weakCount - 1).get_root();
        for (const CvDTreeVertex* leaf : {root->left, root->right})
            EXPECT_TRUE(leaf->value >= -1 && leaf->value <= 1) << leaf->value;
        EXPECT_EQ(progress.maxWeakCount, 100);
        return true;
    });
    CvCascadeBoostParams params;
    // A false alarm goal of 0.05 needs more than two trees on this overlapping set.
    params.maxFalseAlarm = 0.05f;
    CoutCapture out;
    ASSERT_TRUE(stage.train(&set.evaluator, 400, 16, 16, params));
    EXPECT_GT(rows, 2);
    EXPECT_EQ(rows, stage.getWeakCount());
    // Training's buffers are gone; predictions ask the evaluator.
    EXPECT_TRUE(static_cast<const CvCascadeBoostTrainData*>(stage.get_data())->valueCache.empty());
    EXPECT_TRUE(stage.get_data()->is_classifier);
}

TEST(CascadeBoost, EveryBoostingTypePredictsTheSameAfterWritingAndReadingTheStage)
{
    const std::vector<int> labels = Labels(300, 500);
    const cv::Mat table = TwoClassTable(labels, 60, 6, 0.7f, 0.125f, 33);
    for (int type = CvBoost::DiscreteAdaboost; type <= CvBoost::GentleAdaboost; ++type) {
        SCOPED_TRACE(type);
        // Depth-2 trees, at most 12 of them, with a 0.2 false alarm goal.
        const CvCascadeBoostParams params(type, 0.99f, 0.2f, 0.95, 2, 12);
        TrainedStage trained(table, labels, params);
        ASSERT_TRUE(trained.trained);
        const std::string xml = StageXml(trained.stage);
        ReadBack written(xml);
        EXPECT_EQ(static_cast<int>(written.node()["maxWeakCount"]), trained.stage.getWeakCount());
        EXPECT_LE(trained.stage.getWeakCount(), 12);

        CvCascadeBoost read;
        ReadStage(read, xml, trained.evaluator, params);
        EXPECT_EQ(read.getThreshold(), trained.stage.getThreshold());
        int passed = 0;
        for (int s = 0; s < 800; ++s) {
            // Both forms of predict, with and without the second argument, must agree between the
            // trained stage and the stage read back, for every sample.
            ASSERT_EQ(read.predict(s, true), trained.stage.predict(s, true)) << s;
            ASSERT_EQ(read.predict(s), trained.stage.predict(s)) << s;
            passed += trained.stage.predict(s) != 0.f;
        }
        // passed counts the nonzero verdicts. The stage must pass some samples but not all of
        // them.
        EXPECT_GT(passed, 250);
        EXPECT_LT(passed, 800);
        // Writing the stage that was read back must reproduce the same XML.
        EXPECT_EQ(StageXml(read), xml);
    }
}

TEST(CascadeBoost, StageFilesAreTheSameWhateverTheThreadsAndBudgets)
{
    // Values with ties, trees of depth 2 with trimming, and budgets that
    // leave features without cached values and without sorted lists.
    const std::vector<int> labels = Labels(1000, 1000);
    const cv::Mat table = TwoClassTable(labels, 400, 12, 0.6f, 0.25f, 99);
    const CvCascadeBoostParams params(CvBoost::GentleAdaboost, 0.995f, 0.1f, 0.9, 2, 8);
    // cv::setNumThreads is global, so the previous count is saved here and restored once the three
    // trainings are done.
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    TrainedStage one(table, labels, params, 1, 1);
    cv::setNumThreads(8);
    TrainedStage eight(table, labels, params, 1, 1);
    TrainedStage whole(table, labels, params, 8, 8);
    cv::setNumThreads(threads);
    ASSERT_TRUE(one.trained && eight.trained && whole.trained);
    EXPECT_GT(one.stage.getWeakCount(), 1);
    EXPECT_EQ(StageXml(one.stage), StageXml(eight.stage));
    EXPECT_EQ(StageXml(one.stage), StageXml(whole.stage));
    // Table strips the timing line, so the remaining rows must match exactly.
    EXPECT_EQ(Table(one.output), Table(eight.output));

    // As a training runs a stage: on a pool of its own, telling its observer.
    const traincascade::ScopedThreadCount pool(8);
    const auto goOn = [](const CvCascadeStageProgress&) { return true; };
    TrainedStage pooled(table, labels, params, 1, 1, goOn);
    TrainedStage pooledWhole(table, labels, params, 8, 8, goOn);
    ASSERT_TRUE(pooled.trained && pooledWhole.trained);
    EXPECT_EQ(StageXml(one.stage), StageXml(pooled.stage));
    EXPECT_EQ(StageXml(one.stage), StageXml(pooledWhole.stage));
}

TEST(CascadeBoost, ASplitBetweenNeighbouringFloatsKeepsItsLeftSampleLeft)
{
    // The halfway threshold between 4 and the next float rounds to 4; the
    // detector sends a value equal to the threshold right, so the stage
    // raises the threshold to the next float.
    const float four = 4.f;
    const float next = std::nextafter(four, 5.f);
    // Guards the premise of the test: on this platform the float midpoint of four and next does
    // round down to four.
    ASSERT_EQ((four + next) * 0.5f, four);
    const std::vector<int> labels = Labels(20, 20);
    cv::Mat table(1, 40, CV_32FC1);
    // Positives start at next and negatives end at four, so the only separating split lies between
    // these two neighbouring floats.
    const float positives[] = {next, 5.f, 6.f, 7.f};
    const float negatives[] = {1.f, 2.f, 3.f, four};
    for (int s = 0; s < 40; ++s)
        table.at<float>(0, s) = s < 20 ? positives[s % 4] : negatives[s % 4];
    TrainedStage trained(table, labels, CvCascadeBoostParams());
    ASSERT_TRUE(trained.trained);
    const CvDTreeVertex* root = trained.stage.getWeakTree(0).get_root();
    // With next as the stored threshold, a value of four compares below it and goes left with the
    // negatives.
    EXPECT_EQ(root->split->ord.threshold, next);
    ExpectVerdictsAreLabels(trained.stage, labels);
}

TEST(CascadeBoost, RefusesWhatNoStageCanBeTrainedWithBeforeComputingAnything)
{
    TwoClassSet set(20, 20, 5, 2, 2.f, 0.f, 1);
    FunctionEvaluator& evaluator = set.evaluator;
    // The same table with all 40 samples labelled positive.
    FunctionEvaluator onlyPositives = TableEvaluator(set.table, Labels(40, 0));
    FunctionEvaluator oddLabel = TableEvaluator(set.table, set.labels);
    // Sample 7 is given the label 2, which is not a class.
    oddLabel.setLabel(7, 2.f);
    // Returns default parameters with one change applied by the lambda.
    auto with = [](std::function<void(CvCascadeBoostParams&)> change) {
        CvCascadeBoostParams params;
        change(params);
        return params;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The value budget is given per case; the index budget is 1 MB throughout. Budget 0 with valid
    // parameters triggers the budget error. The last two cases show that 1 is accepted as the
    // upper end of both rates.
    const struct
    {
        const char* name;
        const FunctionEvaluator* evaluator;
        CvCascadeBoostParams params;
        int valueMb;
        const char* error; // null: trained
    } cases[] = {
        {"hit rate 0", &evaluator, with([](auto& p) { p.minHitRate = 0.f; }), 1,
         "minHitRate must lie in (0, 1]; it is 0"},
        {"hit rate 1.5", &evaluator, with([](auto& p) { p.minHitRate = 1.5f; }), 1,
         "minHitRate must lie in (0, 1]; it is 1.5"},
        {"hit rate NaN", &evaluator, with([nan](auto& p) { p.minHitRate = nan; }), 1,
         "minHitRate must lie in (0, 1]; it is nan"},
        {"false alarm 0", &evaluator, with([](auto& p) { p.maxFalseAlarm = 0.f; }), 1,
         "maxFalseAlarm must lie in (0, 1]; it is 0"},
        {"no trees", &evaluator, with([](auto& p) { p.max_weak_tree_count = 0; }), 1,
         "maxWeakCount must be at least 1; it is 0"},
        {"depth 0", &evaluator, with([](auto& p) { p.max_depth = 0; }), 1, "maxDepth must be at least 1; it is 0"},
        {"boost type 7", &evaluator, with([](auto& p) { p.boosting_type = 7; }), 1, "unsupported Boost type"},
        {"no budget", &evaluator, CvCascadeBoostParams(), 0, "the precalculation budgets of 0 MB"},
        {"no negatives", &onlyPositives, CvCascadeBoostParams(), 1,
         "a stage needs positive and negative samples; it was given 40 positive and 0 negative"},
        {"label 2", &oddLabel, CvCascadeBoostParams(), 1, "sample 7 has the class label 2"},
        {"hit rate 1", &evaluator, with([](auto& p) { p.minHitRate = 1.f; }), 1, nullptr},
        {"false alarm 1", &evaluator, with([](auto& p) { p.maxFalseAlarm = 1.f; }), 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CvCascadeBoost stage;
        CoutCapture out;
        if (!c.error) {
            EXPECT_TRUE(stage.train(c.evaluator, 40, c.valueMb, 1, c.params));
            continue;
        }
        const cv::Exception e = CaughtError([&] { stage.train(c.evaluator, 40, c.valueMb, 1, c.params); });
        // rfind at 0 tests that the message starts with the expected text; the rest of the message
        // may carry details.
        EXPECT_EQ(e.err.rfind(c.error, 0), 0u) << e.err;
        EXPECT_EQ(e.func, "CvCascadeBoost::train");
        // Refused before any precalculation: nothing was printed, no data was kept, and no tree
        // was grown.
        EXPECT_EQ(out.text(), "");
        EXPECT_EQ(stage.get_data(), nullptr);
        EXPECT_EQ(stage.getWeakCount(), 0);
    }
    // A trained stage keeps its data: it is not trained again.
    CvCascadeBoost stage;
    CoutCapture out;
    ASSERT_TRUE(stage.train(&evaluator, 40, 1, 1));
    // A second train on a stage that already holds data fails the assertion on data.
    EXPECT_EQ(CaughtError([&] { stage.train(&evaluator, 40, 1, 1); }).err, "!data");
}

TEST(CascadeBoost, TheObserverSeesEveryPrintedRowAndCanStopTheStage)
{
    TwoClassSet set(150, 150, 20, 3, 0.5f, 0.f, 12);
    CvCascadeBoostParams params;
    params.maxFalseAlarm = 0.01f;
    std::string rows;
    CvCascadeBoost stage;
    // rows rebuilds the printed rows from the observer, with the separator after each. Returning
    // false once weakCount reaches 3 stops the training after the third tree.
    stage.setProgressObserver([&](const CvCascadeStageProgress& progress) {
        if (progress.step != CvCascadeStageProgress::TreeTrained)
            return true;
        rows += progress.row + "\n+----+---------+---------+\n";
        EXPECT_EQ(progress.row, cv::format("|%4d|%9g|%9g|", progress.weakCount, progress.hitRate, progress.falseAlarm));
        return progress.weakCount < 3;
    });
    CoutCapture out;
    EXPECT_FALSE(stage.train(&set.evaluator, 300, 1, 1, params));
    EXPECT_TRUE(stage.wasStopped());
    // The printed table equals the head plus the rows the observer saw, so the row it stopped on
    // was still printed.
    EXPECT_EQ(Table(out.text()), Header + rows);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 6);
    // A stopped stage keeps neither trees nor data.
    EXPECT_EQ(stage.getWeakCount(), 0);
    EXPECT_EQ(stage.get_data(), nullptr);
}

// A stop is seen within a step: the observer hears of every chunk of the
// precalculation and of every tree's split search, not only of finished trees.
TEST(CascadeBoost, TheObserverIsAskedAtEveryChunkOfThePrecalculationAndOfEachSplitSearch)
{
    // One thread, so the steps reach the observer in order.
    const traincascade::ScopedThreadCount threads(1);
    TwoClassSet set(200, 200, 3000, 4, 0.4f, 0.f, 14);
    CvCascadeBoostParams params;
    params.maxFalseAlarm = 0.2f;
    std::vector<CvCascadeStageProgress> steps;
    CvCascadeBoost stage;
    stage.setProgressObserver([&](const CvCascadeStageProgress& progress) {
        steps.push_back(progress);
        return true;
    });
    CoutCapture out;
    ASSERT_TRUE(stage.train(&set.evaluator, 400, 16, 16, params));
    ASSERT_GE(stage.getWeakCount(), 2);

    std::vector<int> precalculated;
    // One list per tree: it starts with the list for the first tree, and each TreeTrained step
    // opens the next list.
    std::vector<std::vector<int>> searched(1);
    for (const CvCascadeStageProgress& step : steps) {
        switch (step.step) {
        case CvCascadeStageProgress::Precalculating:
            EXPECT_TRUE(searched.size() == 1 && searched[0].empty()) << "the precalculation comes first";
            EXPECT_EQ(step.total, 3000);
            precalculated.push_back(step.done);
            break;
        case CvCascadeStageProgress::SearchingSplit:
            // During a search, weakCount is the number of trees already finished.
            EXPECT_EQ(step.weakCount, static_cast<int>(searched.size()) - 1);
            EXPECT_EQ(step.total, 3000);
            searched.back().push_back(step.done);
            break;
        case CvCascadeStageProgress::TreeTrained:
            searched.emplace_back();
            break;
        }
    }
    ASSERT_GE(precalculated.size(), 5u);
    EXPECT_TRUE(std::is_sorted(precalculated.begin(), precalculated.end()));
    EXPECT_EQ(precalculated.back(), 3000);
    // One list per trained tree, plus the empty list opened after the last tree.
    ASSERT_EQ(searched.size(), static_cast<size_t>(stage.getWeakCount()) + 1);
    for (size_t tree = 0; tree + 1 < searched.size(); ++tree) {
        SCOPED_TRACE(tree);
        ASSERT_GE(searched[tree].size(), 5u);
        // Search steps report done before each chunk, starting at 0, so a search never reports
        // reaching the total.
        EXPECT_EQ(searched[tree].front(), 0);
        EXPECT_TRUE(std::is_sorted(searched[tree].begin(), searched[tree].end()));
        EXPECT_LT(searched[tree].back(), 3000);
    }

    // Stopped at any of those steps, the stage ends there: no row for a tree
    // cut short, nothing kept.
    const struct {
        const char* when;
        std::function<bool(const CvCascadeStageProgress&)> stop;
        int rows;
    } cases[] = {
        {"first precalculation step",
         [](const CvCascadeStageProgress& p) { return p.step == CvCascadeStageProgress::Precalculating; }, 0},
        {"third search step of the second tree",
         [calls = 0](const CvCascadeStageProgress& p) mutable {
             // The init-captured counter counts matching steps across calls of this mutable
             // lambda, so the stop falls on the third search step of the second tree.
             return p.step == CvCascadeStageProgress::SearchingSplit && p.weakCount == 1 && ++calls == 3;
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        CvCascadeBoost stopped;
        int calls = 0, callsAfterStop = 0;
        bool stop = false;
        // stop latches: once c.stop fires, every later call would add to callsAfterStop. That
        // counter must stay 0, so the stage asks nothing more after the observer returns false.
        stopped.setProgressObserver([&](const CvCascadeStageProgress& p) {
            ++calls;
            callsAfterStop += stop;
            stop = stop || c.stop(p);
            return !stop;
        });
        CoutCapture text;
        EXPECT_FALSE(stopped.train(&set.evaluator, 400, 16, 16, params));
        EXPECT_TRUE(stopped.wasStopped());
        EXPECT_EQ(callsAfterStop, 0);
        EXPECT_EQ(stopped.getWeakCount(), 0);
        // The precalculation's time, the table's head, and two lines a row.
        const std::string table = text.text();
        // One row gives 6 lines: the timing line, the three-line head, and a row plus its
        // separator. Stopping during the precalculation prints nothing at all, not even the timing
        // line.
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), c.rows == 0 ? 0 : 4 + 2 * c.rows) << table;
    }
}

TEST(CascadeBoost, PredictPassesSumsWithinTheToleranceBelowTheThreshold)
{
    // Every value is 1, so a tree splitting at 0.5 sends every sample right.
    FunctionEvaluator evaluator(1, Labels(1, 1), [](int, int) { return 1.f; });
    const struct
    {
        const char* threshold;
        std::vector<std::string> trees;
        float verdict;
    } cases[] = {
        {"1.000005", {TreeXml("0 -1 0 0.5", "0 1")}, 1.f}, // the sum is the threshold less 0.000005
        {"1.00002", {TreeXml("0 -1 0 0.5", "0 1")}, 0.f},
        {"1.", {TreeXml("0 -1 0 0.5", "0 1")}, 1.f},
        {"-0.5", {}, 1.f}, // no tree: the sum is 0
        {"0.000005", {}, 1.f},
        {"0.5", {}, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        CvCascadeBoost stage;
        // Leaves 0 and 1, so one tree sums to 1. A threshold of 1.00002 lies outside the
        // tolerance, while 1.000005 lies within it.
        ReadStage(stage, StageNodeXml(c.threshold, c.trees), evaluator);
        EXPECT_EQ(stage.predict(0), c.verdict);
    }
    CvCascadeBoost empty;
    // A stage with no trees asserts on weak instead of predicting.
    EXPECT_EQ(CaughtError([&] { empty.predict(0); }).err, "weak");
}

TEST(CascadeBoost, StageFilesAreReadThroughTheGuardedParserAndDamageIsATextNotACrash)
{
    const std::vector<int> labels = Labels(100, 100);
    const cv::Mat table = TwoClassTable(labels, 10, 3, 1.f, 0.f, 5);
    TrainedStage trained(table, labels, CvCascadeBoostParams(CvBoost::GentleAdaboost, 0.995f, 0.2f, 0.95, 2, 5));
    ASSERT_TRUE(trained.trained);
    TempFile file(".xml");
    {
        cv::FileStorage fs(file.path, cv::FileStorage::WRITE);
        // The stage is written inside a stage0 map in a real file, the form ReadCascadeStageFile
        // reads.
        fs << "stage0" << "{";
        trained.stage.write(fs, cv::Mat());
        fs << "}";
    }
    std::string text;
    {
        std::ifstream in(file.path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    CvCascadeBoost read;
    std::string error;
    ASSERT_TRUE(ReadCascadeStageFile(file.path, read, &trained.evaluator, CvCascadeBoostParams(), error)) << error;
    EXPECT_EQ(StageXml(read), StageXml(trained.stage));

    const struct
    {
        const char* name;
        std::string content; // empty: no file
        const char* error;
    } cases[] = {
        {"no file", "", "does not exist"},
        {"cut short", text.substr(0, text.find("<leafValues>")), "the file is cut"},
        {"not XML", "%YAML:1.0\n---\nstage0: 1\n", "only OpenCV XML files are read"},
        {"a damaged tree", std::string(text).insert(text.find("<internalNodes>") + 15, " 7 "),
         "not a positive multiple"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile damaged(".xml");
        // An empty content writes nothing, so the path names no file.
        if (!c.content.empty())
            std::ofstream(damaged.path, std::ios::binary) << c.content;
        std::string why;
        EXPECT_FALSE(ReadCascadeStageFile(damaged.path, read, &trained.evaluator, CvCascadeBoostParams(), why));
        // The message must name both the problem and the file's path.
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
        EXPECT_NE(why.find(damaged.path), std::string::npos) << why;
        // A failed read leaves the earlier contents of read unchanged.
        EXPECT_EQ(StageXml(read), StageXml(trained.stage));
    }
}

} // namespace boost_stage_test
