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
// BM_PrecalculationPairs: the precalculation as a training runs it (on the
// trainer's own pool, telling the stage's observer how far it is between the
// blocks its calling thread computes) against the form it had before it
// looked at a stop flag (one cv::parallel_for_ per loop on the library's
// threads, which the data runs without an observer and without a pool of the
// trainer's), in interleaved pairs on the same data: every Haar feature
// (BASIC) of a 20 x 20 window on 3,000 samples, the size of a stage of
// bench_traincascade_cascade. Reports the medians of both, and the median,
// least and greatest of the pairs' ratios new / old. Target on 4 threads:
// new / old at most 1.05. Pin it to as many cores as threads, e.g.
// taskset -c 0-3 bench_traincascade_stage --benchmark_filter=BM_PrecalculationPairs
//
// Every benchmark reports its peak resident memory; run each in its own
// process, e.g. bench_traincascade_stage --benchmark_filter=BM_MlBoostSameData
#include "traincascade/TrainerThreads.h"
#include "traincascade/boost.h"
#include "traincascade/haarfeatures.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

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

// Reproducible windows, a third or half of them positive: positives carry a
// dark band across a brighter face under heavy noise, negatives are blurred
// noise; one negative in five is drawn as a positive, so that no stage
// reaches a false-alarm rate of 0 and every boosting run grows all its trees.
struct HaarSamples
{
    HaarSamples(cv::Size window, int samples, int positives)
    {
        evaluator.init(&params, samples, window);
        cv::RNG rng(20261215);
        for (int s = 0; s < samples; ++s) {
            cv::Mat noise(window, CV_32FC1);
            rng.fill(noise, cv::RNG::NORMAL, 0, 40);
            cv::Mat img(window, CV_32FC1, cv::Scalar(rng.uniform(70, 190)));
            const bool positive = s < positives;
            if (positive || s % 5 == 0) {
                const int x = 3 * window.width / 24 + rng.uniform(-2, 3);
                const int y = 6 * window.height / 24 + rng.uniform(-2, 3);
                cv::rectangle(img, cv::Rect(x, y, 18 * window.width / 24, 4), cv::Scalar(rng.uniform(40, 110)),
                              cv::FILLED);
            } else {
                cv::GaussianBlur(noise, noise, cv::Size(5, 5), 1.2);
            }
            cv::Mat windowImage;
            cv::Mat(img + noise).convertTo(windowImage, CV_8UC1);
            evaluator.setImage(windowImage, positive ? 1 : 0, s);
        }
    }
    CvHaarFeatureParams params;
    CvHaarEvaluator evaluator;
};

HaarSamples& Samples()
{
    static HaarSamples samples(StageBenchWindow, StageBenchSamples, StageBenchPositives);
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0. : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double SecondsOf(const std::function<void()>& run)
{
    const auto started = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_PrecalculationPairs(benchmark::State& state)
{
    constexpr int pairs = 9;
    const int threads = static_cast<int>(state.range(0));
    static HaarSamples samples(cv::Size(20, 20), 3000, 1000);
    const int library = cv::getNumThreads();
    cv::setNumThreads(threads);
    QuietCout quiet;
    // Budgets that hold every feature, as the cascade benchmark gives them.
    CvCascadeBoostTrainData data(&samples.evaluator, 3000, 1024, 1024);
    std::vector<double> olds, news, ratios;
    long looks = 0;
    for (auto _ : state) {
        for (int p = 0; p < pairs; ++p) {
            double before = 0, now = 0;
            const auto runOld = [&] { before = SecondsOf([&] { data.runPrecalculation(); }); };
            const auto runNew = [&] {
                const traincascade::ScopedThreadCount pool(threads);
                now = SecondsOf([&] {
                    data.runPrecalculation([&](int, int) {
                        ++looks;
                        return true;
                    });
                });
            };
            // Each goes first in every other pair.
            if (p % 2 == 0) {
                runOld();
                runNew();
            } else {
                runNew();
                runOld();
            }
            olds.push_back(before);
            news.push_back(now);
            ratios.push_back(now / before);
            std::fprintf(stderr, "pair %d: old %.3f s, new %.3f s, new/old %.3f\n", p, before, now, now / before);
        }
    }
    cv::setNumThreads(library);
    state.counters["old_s"] = Median(olds);
    state.counters["new_s"] = Median(news);
    state.counters["new_old"] = Median(ratios);
    state.counters["new_old_least"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["new_old_most"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["new_slower"] =
        static_cast<double>(std::count_if(ratios.begin(), ratios.end(), [](double r) { return r > 1.0; }));
    state.counters["looks_per_run"] = static_cast<double>(looks) / static_cast<double>(news.size());
    state.counters["features"] = data.numPrecalcIdx;
}
BENCHMARK(BM_PrecalculationPairs)
    ->Arg(4)
    ->Arg(1)
    ->ArgName("threads")
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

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
