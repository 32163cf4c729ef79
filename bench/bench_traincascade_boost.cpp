// Speed of the trainer's boosted-tree learner: 100 depth-1 trees (Gentle
// AdaBoost, the trainer's kind) on 2,000 samples x 5,000 ordered variables,
// against cv::ml::Boost with the same parameters on the same data.
//
// Target: BM_MlBoost / BM_TrainerBoost >= 0.5 (at least half the library's
// speed). Peak memory is the process's resident peak (getrusage), so run each
// benchmark in its own process:
//   taskset -c 2-7 bench_traincascade_boost --benchmark_filter=BM_TrainerBoost
//   taskset -c 2-7 bench_traincascade_boost --benchmark_filter=BM_MlBoost
#include "BenchMain.h"
#include "traincascade/TreeLearner.h"

#include <opencv2/ml.hpp>

#include <sys/resource.h>

namespace {

constexpr int SampleCount = 2000;
constexpr int VariableCount = 5000;
constexpr int TreeCount = 100;

// Builds the 2,000 x 5,000 samples with random 0/1 labels. Each value is Gaussian noise with
// standard deviation 1, and only every 250th variable (20 of them: 0, 250, ..., 4750) is shifted
// by 0.6 on label-1 rows, so only those variables carry any signal.
struct BoostBenchData {
    cv::Mat samples;
    cv::Mat labels; // 0 or 1, as floats

    BoostBenchData()
    {
        // The fixed seed gives the same data in every process, so the two benchmarks, each run
        // separately, train on identical samples.
        cv::RNG rng(20261215);
        samples.create(SampleCount, VariableCount, CV_32FC1);
        labels.create(SampleCount, 1, CV_32FC1);
        for (int i = 0; i < SampleCount; ++i) {
            const int label = rng.uniform(0, 2);
            labels.at<float>(i, 0) = static_cast<float>(label);
            float* row = samples.ptr<float>(i);
            for (int j = 0; j < VariableCount; ++j)
                row[j] = static_cast<float>(rng.gaussian(1.0)) + (j % 250 == 0 ? 0.6f * label : 0.f);
        }
    }
};

// The function-local static builds the data once, on first use, and shares it with both
// benchmarks.
const BoostBenchData& Data()
{
    static const BoostBenchData data;
    return data;
}

// Declared here so both benchmarks can call it before its definition further down.
void ReportCounters(benchmark::State& state, size_t trees, int wrong, double base_megabytes);

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // getrusage reports ru_maxrss in kilobytes on Linux, so dividing by 1024 gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.;
}

void BM_TrainerBoost(benchmark::State& state)
{
    const BoostBenchData& data = Data();
    // Taken after Data(), so it already includes the 40 MB of samples (2,000 x 5,000 floats of 4
    // bytes).
    const double base = PeakResidentMegabytes();
    CvBoostParams params;
    params.boosting_type = CvBoost::GentleAdaboost;
    params.max_weak_tree_count = TreeCount;
    params.max_depth = 1;
    params.min_sample_count = 10;
    params.weight_trim_rate = 0.95;
    params.use_surrogates = false;
    params.cv_folds = 0;
    size_t trees = 0;
    int wrong = 0;
    for (auto _ : state) {
        // A new learner each iteration, so no trees carry over from the previous one.
        CvBoost boost;
        boost.train(data.samples, data.labels, params);
        // Counting training errors is kept out of the timing. Only the last iteration's counts
        // reach the counters.
        state.PauseTiming();
        trees = boost.get_weak_trees()->size();
        wrong = 0;
        for (int i = 0; i < SampleCount; ++i)
            wrong += boost.predict(data.samples.row(i)) != data.labels.at<float>(i, 0);
        state.ResumeTiming();
    }
    ReportCounters(state, trees, wrong, base);
}

void BM_MlBoost(benchmark::State& state)
{
    const BoostBenchData& data = Data();
    const double base = PeakResidentMegabytes();
    cv::Mat int_labels;
    // The labels are converted to CV_32SC1 so that TrainData takes the responses as class labels
    // rather than regression targets.
    data.labels.convertTo(int_labels, CV_32SC1);
    size_t trees = 0;
    int wrong = 0;
    for (auto _ : state) {
        // Set to the same parameters as BM_TrainerBoost so the two timings compare like with like.
        cv::Ptr<cv::ml::Boost> boost = cv::ml::Boost::create();
        boost->setBoostType(cv::ml::Boost::GENTLE);
        boost->setWeakCount(TreeCount);
        boost->setMaxDepth(1);
        boost->setMinSampleCount(10);
        boost->setWeightTrimRate(0.95);
        boost->setUseSurrogates(false);
        boost->setCVFolds(0);
        boost->train(cv::ml::TrainData::create(data.samples, cv::ml::ROW_SAMPLE, int_labels));
        state.PauseTiming();
        trees = boost->getRoots().size();
        cv::Mat predicted;
        // Predicts every row in one call, one float per row in predicted.
        boost->predict(data.samples, predicted);
        wrong = 0;
        for (int i = 0; i < SampleCount; ++i)
            wrong += predicted.at<float>(i, 0) != data.labels.at<float>(i, 0);
        state.ResumeTiming();
    }
    ReportCounters(state, trees, wrong, base);
}

void ReportCounters(benchmark::State& state, size_t trees, int wrong, double base_megabytes)
{
    state.counters["trees"] = static_cast<double>(trees);
    // A fraction of the samples, e.g. 100 wrong gives 100 / 2000 = 0.05.
    state.counters["train_error"] = static_cast<double>(wrong) / SampleCount;
    state.counters["peak_MB"] = PeakResidentMegabytes();
    state.counters["before_MB"] = base_megabytes; // the process with its data, before training
}

BENCHMARK(BM_TrainerBoost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MlBoost)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QCoreApplication>(argc, argv); }
