// Speed of the cascade trainer's feature evaluation: every Haar feature
// (BASIC) of a 24 x 24 window on 2,000 samples, spread over 1, 2, 4 and 8
// OpenCV threads the way a stage's precalculation spreads it (one parallel
// loop over features, each feature over all samples).
//
// Target: with N threads up to the machine's free cores, at least 0.8 x N
// times the speed of one thread. Run pinned to the cores left free for work,
// e.g. taskset -c 2-7 (six cores: 8 threads cannot go past 6). The CPU
// column is the whole process's: on a machine shared with other work, CPU(1)
// / CPU(N) near 1 shows the loop itself scales when wall time cannot.
#include "traincascade/haarfeatures.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <vector>

namespace {

constexpr int FeatureBenchSamples = 2000;
const cv::Size FeatureBenchWindow(24, 24);

// One evaluator holding 2,000 reproducible random samples, built once.
struct FeatureBenchData
{
    FeatureBenchData()
    {
        evaluator.init(&params, FeatureBenchSamples, FeatureBenchWindow);
        cv::RNG rng(12345);
        cv::Mat img(FeatureBenchWindow, CV_8UC1);
        for (int s = 0; s < FeatureBenchSamples; ++s) {
            rng.fill(img, cv::RNG::UNIFORM, 0, 256);
            evaluator.setImage(img, static_cast<uchar>(s % 2), s);
        }
    }
    CvHaarFeatureParams params;
    CvHaarEvaluator evaluator;
};

FeatureBenchData& BenchData()
{
    static FeatureBenchData data;
    return data;
}

void BM_HaarBasic24x24AllFeaturesOn2000Samples(benchmark::State& state)
{
    const CvHaarEvaluator& evaluator = BenchData().evaluator;
    const int featureCount = evaluator.getFeatureCount();
    std::vector<double> featureSums(featureCount);
    const int previousThreads = cv::getNumThreads();
    cv::setNumThreads(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        cv::parallel_for_(cv::Range(0, featureCount), [&](const cv::Range& range) {
            std::vector<float> values(FeatureBenchSamples);
            for (int f = range.start; f < range.end; ++f) {
                for (int s = 0; s < FeatureBenchSamples; ++s)
                    values[s] = evaluator(f, s);
                double sum = 0;
                for (float v : values)
                    sum += v;
                featureSums[f] = sum;
            }
        });
        benchmark::DoNotOptimize(featureSums.data());
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(previousThreads);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(featureCount) * FeatureBenchSamples);
    state.counters["features"] = featureCount;
}
BENCHMARK(BM_HaarBasic24x24AllFeaturesOn2000Samples)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->ArgName("threads")
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
