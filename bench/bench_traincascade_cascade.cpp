// A whole cascade training on synthetic data, as SampleTrainCascade runs it:
// 10 Haar stages (BASIC, 20 x 20 window, Gentle AdaBoost stumps, minimum hit
// rate 0.995, maximum false alarm 0.5, and 0.4 once more) with 1,000
// positives and 2,000 negatives per stage, cut from 300 cluttered
// backgrounds, on 1 and 8 threads of the trainer's own. The training ends early when the
// chain's false-alarm rate reaches 0.5^10 (0.4^10). Every stage's wall time is printed split into positive
// collection, negative mining, precalculation and boosting.
//
// Then the cascade looks for the object in 200 held-out 160 x 120 scenes with
// one object each (24 to 40 pixels): found = a detection overlapping it by
// at least 0.4 (intersection over union); every other detection is a false
// alarm. Target: at least 95 % found at under 1 false alarm per image.
//
// BM_StopLatency: the same training on 4 threads of the trainer's own,
// stopped (its observer's flag set) at a random moment of its first 30
// seconds, 12 times: the time from setting the flag to the training's
// return. Target: the worst at most 0.5 s.
//
// Run on a quiet machine (see uptime); each argument in its own process:
// bench_traincascade_cascade --benchmark_filter='BM_CascadeTraining/8/40'
#include "../tests/support/SyntheticCascadeData.h"
#include "traincascade/TrainerOutput.h"
#include "traincascade/cascadetrainer.h"
#include "traincascade/haarfeatures.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/objdetect.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

namespace {

const cv::Size CascadeBenchWindow(20, 20);
constexpr int CascadeBenchPositives = 1000;
constexpr int CascadeBenchNegatives = 2000;
constexpr int CascadeBenchStages = 10;
constexpr int CascadeBenchScenes = 200;

double CascadePeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.;
}

// The samples and backgrounds of the trainings, and their parameters.
struct CascadeBenchSet
{
    CascadeBenchSet()
    {
        cv::RNG rng(2049);
        // Room for the positives that stages reject (as the training function leaves it).
        const std::vector<cv::Mat> samples = synthcascade::PositiveWindows(CascadeBenchWindow, 1050, rng);
        synthcascade::WriteVectorFile(folder / "samples.vec", samples);
        std::filesystem::create_directory(folder / "bg");
        synthcascade::WriteBackgrounds(folder / "bg", 300, cv::Size(160, 120), rng, folder / "bg.txt");
    }
    // A training into the empty folder `out` of the set's folder.
    CvCascadeTrainingParams Params(float maxFalseAlarm, const std::string& out) const
    {
        std::filesystem::remove_all(folder / out);
        std::filesystem::create_directory(folder / out);
        CvCascadeParams cascadeParams;
        cascadeParams.winSize = CascadeBenchWindow;
        CvCascadeTrainingParams params;
        params.cascadeDirName = folder / out;
        params.cascadeFileName = "cascade.xml";
        params.vecFileName = folder / "samples.vec";
        params.bgFileName = folder / "bg.txt";
        params.numPos = CascadeBenchPositives;
        params.numNeg = CascadeBenchNegatives;
        params.precalcValBufSize = params.precalcIdxBufSize = 1024;
        params.numStages = CascadeBenchStages;
        params.cascadeParams = cascadeParams;
        params.featureParams = cv::makePtr<CvHaarFeatureParams>();
        params.stageParams.minHitRate = 0.995f;
        params.stageParams.maxFalseAlarm = maxFalseAlarm;
        return params;
    }
    synthcascade::TempFolder folder;
};

void BM_CascadeTraining(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const float maxFalseAlarm = static_cast<float>(state.range(1)) / 100.f;
    const CascadeBenchSet set;
    const synthcascade::TempFolder& folder = set.folder;
    const CvCascadeTrainingParams params = set.Params(maxFalseAlarm, "out");
    CvCascadeClassifier trainer;
    trainer.setThreadCount(threads);
    std::ostringstream text;
    bool trained = false;
    for (auto _ : state) {
        traincascade::ScopedOutput quiet(text);
        trained = trainer.train(params);
    }
    if (!trained) {
        state.SkipWithError(("training failed: " + trainer.failureText()).c_str());
        return;
    }

    std::fprintf(stderr, "threads %d, max false alarm %.2f: stage | positives s | mining s | precalculation s | boosting s\n",
                 threads, maxFalseAlarm);
    CvCascadeStageTiming total;
    for (std::size_t i = 0; i < trainer.stageTimings().size(); ++i) {
        const CvCascadeStageTiming& t = trainer.stageTimings()[i];
        std::fprintf(stderr, "  %2zu | %7.2f | %7.2f | %7.2f | %7.2f\n", i, t.positiveSeconds, t.negativeSeconds,
                     t.precalcSeconds, t.boostSeconds);
        total.positiveSeconds += t.positiveSeconds;
        total.negativeSeconds += t.negativeSeconds;
        total.precalcSeconds += t.precalcSeconds;
        total.boostSeconds += t.boostSeconds;
    }
    const std::string all = text.str();
    const std::size_t end = all.rfind("Branch training terminated.");
    if (end != std::string::npos)
        std::fprintf(stderr, "  ended early: %s\n",
                     all.substr(all.rfind('\n', end) + 1, end - all.rfind('\n', end) + 26).c_str());

    cv::CascadeClassifier detector;
    if (!detector.load(folder / "out/cascade.xml")) {
        state.SkipWithError("the cascade does not load");
        return;
    }
    // Detections grouped with 3 neighbours (the workbench's default) and with 1.
    cv::RNG heldOut(4096);
    int found = 0, falseAlarms = 0, found1 = 0, falseAlarms1 = 0;
    for (int i = 0; i < CascadeBenchScenes; ++i) {
        cv::Rect object;
        const cv::Mat scene =
            synthcascade::Scene(cv::Size(160, 120), heldOut.uniform(24, 34), heldOut, object);
        for (const int neighbours : {3, 1}) {
            std::vector<cv::Rect> detections;
            detector.detectMultiScale(scene, detections, 1.1, neighbours, 0, CascadeBenchWindow);
            bool hit = false;
            for (const cv::Rect& r : detections) {
                const bool match = !hit && synthcascade::Overlap(r, object) >= 0.4;
                hit = hit || match;
                (neighbours == 3 ? falseAlarms : falseAlarms1) += !match;
            }
            (neighbours == 3 ? found : found1) += hit;
        }
    }
    state.counters["stages"] = trainer.stageCount();
    state.counters["positives_s"] = total.positiveSeconds;
    state.counters["mining_s"] = total.negativeSeconds;
    state.counters["precalc_s"] = total.precalcSeconds;
    state.counters["boosting_s"] = total.boostSeconds;
    state.counters["found_pct"] = 100.0 * found / CascadeBenchScenes;
    state.counters["false_alarms_per_image"] = static_cast<double>(falseAlarms) / CascadeBenchScenes;
    state.counters["found_pct_n1"] = 100.0 * found1 / CascadeBenchScenes;
    state.counters["false_alarms_per_image_n1"] = static_cast<double>(falseAlarms1) / CascadeBenchScenes;
    state.counters["peak_MB"] = CascadePeakResidentMegabytes();
}

void BM_StopLatency(benchmark::State& state)
{
    constexpr int stops = 12;
    const CascadeBenchSet set;
    cv::RNG rng(77);
    std::vector<double> latencies;
    for (auto _ : state) {
        for (int i = 0; i < stops; ++i) {
            const CvCascadeTrainingParams params = set.Params(0.5f, "stopped");
            CvCascadeClassifier trainer;
            trainer.setThreadCount(4);
            std::atomic<bool> stop{false};
            std::atomic<int> phase{-1}; // of the last step told
            trainer.setProgressObserver([&](const CvCascadeTrainingProgress& p) {
                phase = p.phase;
                return !stop.load();
            });
            std::thread training([&] {
                std::ostringstream text;
                traincascade::ScopedOutput quiet(text);
                trainer.train(params);
            });
            std::this_thread::sleep_for(std::chrono::duration<double>(rng.uniform(0., 30.)));
            const auto stopped = std::chrono::steady_clock::now();
            stop = true;
            training.join();
            latencies.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count());
            static const char* const phases[] = {"positives", "negatives", "precalculation", "boosting",
                                                 "stage written"};
            std::fprintf(stderr, "stop %d: %.3f s, in %s, %d stage(s) kept\n", i, latencies.back(),
                         phase < 0 ? "set-up" : phases[phase], trainer.stageCount());
        }
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["worst_s"] = latencies.back();
    state.counters["median_s"] = latencies[latencies.size() / 2];
}
BENCHMARK(BM_StopLatency)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

// Arguments: threads, maximum false alarm of a stage in hundredths.
BENCHMARK(BM_CascadeTraining)
    ->Args({1, 50})
    ->Args({8, 50})
    ->Args({8, 40})
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
