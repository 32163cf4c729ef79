// Speed of one cascade stage: the precalculation of feature values and sorted
// sample lists, and the boosting of its weak trees.
//
// BM_StagePrecalculation: every Haar feature (BASIC) of a 24 x 24 window on
// 2,000 samples, all of them precalculated (1.3 GB of values, 0.65 GB of
// sorted lists), with 1, 2, 4 and 8 OpenCV threads. Target: with N threads,
// up to the machine's free cores, at least 0.8 x N times the speed of one.
// Run on a quiet machine (see uptime): the wall time is what scales.
//
// BM_StageBoosting / BM_MlBoostSameData: 100 depth-1 trees (Gentle AdaBoost)
// on the same precalculated values, every 16th Haar feature of the window
// (10,146 features x 2,000 samples), one thread each. Target: the stage's
// time per tree at most cv::ml::Boost's. The stage's time includes its own
// precalculation (copying and sorting the given values).
//
// Every benchmark reports its peak resident memory; run each in its own
// process, e.g. bench_traincascade_stage --benchmark_filter=BM_MlBoostSameData
#include "traincascade/boost.h"
#include "traincascade/haarfeatures.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

constexpr int StageBenchSamples = 2000;
constexpr int StageBenchPositives = 1000;
constexpr int StageBenchTrees = 100;
constexpr int StageBenchFeatureStep = 16;
const cv::Size StageBenchWindow(24, 24);

double StagePeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.;
}

// The stage prints its precalculation time and its table: kept out of the
// benchmark's output.
class QuietCout
{
public:
    QuietCout() : previous(std::cout.rdbuf(sink.rdbuf())) {}
    ~QuietCout() { std::cout.rdbuf(previous); }

private:
    std::ostringstream sink;
    std::streambuf* previous;
};

// 2,000 reproducible windows: positives carry a dark band across a brighter
// face under heavy noise, negatives are blurred noise; one negative in five
// is drawn as a positive, so that no stage reaches a false-alarm rate of 0
// and every boosting run grows all its trees.
struct HaarSamples
{
    HaarSamples()
    {
        evaluator.init(&params, StageBenchSamples, StageBenchWindow);
        cv::RNG rng(20261215);
        for (int s = 0; s < StageBenchSamples; ++s) {
            cv::Mat noise(StageBenchWindow, CV_32FC1);
            rng.fill(noise, cv::RNG::NORMAL, 0, 40);
            cv::Mat img(StageBenchWindow, CV_32FC1, cv::Scalar(rng.uniform(70, 190)));
            const bool positive = s < StageBenchPositives;
            if (positive || s % 5 == 0)
                cv::rectangle(img, cv::Rect(3 + rng.uniform(-2, 3), 6 + rng.uniform(-2, 3), 18, 4),
                              cv::Scalar(rng.uniform(40, 110)), cv::FILLED);
            else
                cv::GaussianBlur(noise, noise, cv::Size(5, 5), 1.2);
            cv::Mat window;
            cv::Mat(img + noise).convertTo(window, CV_8UC1);
            evaluator.setImage(window, positive ? 1 : 0, s);
        }
    }
    CvHaarFeatureParams params;
    CvHaarEvaluator evaluator;
};

HaarSamples& Samples()
{
    static HaarSamples samples;
    return samples;
}

// An evaluator over a table of feature values (features x samples).
class TableFeatures : public CvFeatureEvaluator
{
public:
    TableFeatures(const cv::Mat& _table, const cv::Mat& labels) : table(_table)
    {
        init(&params, table.cols, cv::Size(1, 1));
        labels.copyTo(cls);
    }
    void writeUsedFeatures(cv::FileStorage&, const cv::Mat&) const override {}
    float operator()(int varIdx, int sampleIdx) const override { return table.at<float>(varIdx, sampleIdx); }

protected:
    void buildFeatureList() override { featureCount = table.rows; }

private:
    CvFeatureParams params;
    cv::Mat table;
};

// Every 16th Haar feature's values on the 2,000 samples.
struct SameData
{
    SameData()
    {
        const CvHaarEvaluator& haar = Samples().evaluator;
        const int features = (haar.getFeatureCount() + StageBenchFeatureStep - 1) / StageBenchFeatureStep;
        table.create(features, StageBenchSamples, CV_32FC1);
        cv::parallel_for_(cv::Range(0, features), [&](const cv::Range& range) {
            for (int f = range.start; f < range.end; ++f)
                for (int s = 0; s < StageBenchSamples; ++s)
                    table.at<float>(f, s) = haar(f * StageBenchFeatureStep, s);
        });
        haar.getLabels().rowRange(0, StageBenchSamples).copyTo(labels);
    }
    cv::Mat table;  // features x samples
    cv::Mat labels; // samples x 1, 1 or 0
};

SameData& Data()
{
    static SameData data;
    return data;
}

void BM_StagePrecalculation(benchmark::State& state)
{
    const CvHaarEvaluator& evaluator = Samples().evaluator;
    const int threads = cv::getNumThreads();
    cv::setNumThreads(static_cast<int>(state.range(0)));
    QuietCout quiet;
    // Budgets that hold every feature: 1,239 MB of values, 620 MB of lists.
    CvCascadeBoostTrainData data(&evaluator, StageBenchSamples, 1240, 620);
    for (auto _ : state)
        data.runPrecalculation();
    cv::setNumThreads(threads);
    state.counters["features"] = data.numPrecalcIdx;
    state.counters["peak_MB"] = StagePeakResidentMegabytes();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(evaluator.getFeatureCount()) *
                            StageBenchSamples);
}
BENCHMARK(BM_StagePrecalculation)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->ArgName("threads")
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Runs one training per iteration on one thread; train returns its number
// of trees. Reports the time per tree.
void BoostOnOneThread(benchmark::State& state, const std::function<int()>& train)
{
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    int trees = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        trees = train();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    cv::setNumThreads(threads);
    state.counters["trees"] = trees;
    state.counters["features"] = Data().table.rows;
    state.counters["ms_per_tree"] = 1000.0 * seconds / (static_cast<double>(trees) * state.iterations());
    state.counters["peak_MB"] = StagePeakResidentMegabytes();
}

void BM_StageBoosting(benchmark::State& state)
{
    const SameData& data = Data();
    TableFeatures features(data.table, data.labels);
    // A false-alarm goal no stage of 100 stumps meets on these samples.
    const CvCascadeBoostParams params(CvBoost::GentleAdaboost, 0.995f, 1e-6f, 0.95, 1, StageBenchTrees);
    BoostOnOneThread(state, [&] {
        QuietCout quiet;
        CvCascadeBoost stage;
        stage.train(&features, StageBenchSamples, 2048, 2048, params);
        return stage.getWeakCount();
    });
}
BENCHMARK(BM_StageBoosting)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MlBoostSameData(benchmark::State& state)
{
    const SameData& data = Data();
    cv::Mat responses;
    data.labels.convertTo(responses, CV_32SC1);
    BoostOnOneThread(state, [&] {
        cv::Ptr<cv::ml::Boost> boost = cv::ml::Boost::create();
        boost->setBoostType(cv::ml::Boost::GENTLE);
        boost->setWeakCount(StageBenchTrees);
        boost->setMaxDepth(1);
        boost->setMinSampleCount(10);
        boost->setWeightTrimRate(0.95);
        boost->setUseSurrogates(false);
        boost->setCVFolds(0);
        boost->train(cv::ml::TrainData::create(data.table, cv::ml::COL_SAMPLE, responses));
        return static_cast<int>(boost->getRoots().size());
    });
}
BENCHMARK(BM_MlBoostSameData)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
