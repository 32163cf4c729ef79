#pragma once
// A small synthetic training set on disk (a vector file of jittered objects
// and a list of cluttered backgrounds) and a trainer run on it with its text
// kept, for the trainer tests.

#include "StageTestSupport.h"
#include "support/SyntheticCascadeData.h"
#include "traincascade/TrainerOutput.h"
#include "traincascade/cascadetrainer.h"
#include "traincascade/haarfeatures.h"
#include "traincascade/lbpfeatures.h"
#include "traincascade/HOGfeatures.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace trainertests {

using synthcascade::TempFolder;

struct TrainingSet {
    TrainingSet(cv::Size _window, int positives, int backgrounds, uint64_t seed) : window(_window)
    {
        cv::RNG rng(seed);
        samples = synthcascade::PositiveWindows(window, positives, rng);
        vec = folder / "samples.vec";
        synthcascade::WriteVectorFile(vec, samples);
        std::filesystem::create_directory(folder / "bg");
        synthcascade::WriteBackgrounds(folder / "bg", backgrounds, cv::Size(120, 90), rng, folder / "bg.txt");
        list = folder / "bg.txt";
    }
    cv::Size window;
    TempFolder folder;
    std::vector<cv::Mat> samples;
    std::string vec;
    std::string list;
};

// The arguments of one training; Run gives train's result and keeps the text.
struct Training {
    std::string dir;
    std::string cascadeName = "cascade.xml";
    std::string vec, list;
    int numPos = 120;
    int numNeg = 240;
    int numStages = 3;
    CvCascadeParams cascadeParams;
    cv::Ptr<CvFeatureParams> featureParams = CvFeatureParams::create(CvFeatureParams::HAAR);
    // A stage false-alarm rate low enough that three stages are trained
    // before the chain's rate reaches the goal.
    CvCascadeBoostParams stageParams{CvBoost::GentleAdaboost, 0.995f, 0.3f, 0.95, 1, 100};
    CvCascadeClassifier trainer;
    std::string text;

    Training(const TrainingSet& set, const std::string& _dir, int featureType = CvFeatureParams::HAAR)
        : dir(_dir), vec(set.vec), list(set.list)
    {
        cascadeParams.winSize = set.window;
        cascadeParams.featureType = featureType;
        featureParams = CvFeatureParams::create(featureType);
    }
    CvCascadeTrainingParams Params() const
    {
        CvCascadeTrainingParams params;
        params.cascadeDirName = dir;
        params.cascadeFileName = cascadeName;
        params.vecFileName = vec;
        params.bgFileName = list;
        params.numPos = numPos;
        params.numNeg = numNeg;
        params.precalcValBufSize = params.precalcIdxBufSize = 64;
        params.numStages = numStages;
        params.cascadeParams = cascadeParams;
        params.featureParams = featureParams;
        params.stageParams = stageParams;
        return params;
    }
    bool Run() { return Keeping([&] { return trainer.train(Params()); }); }
    // The same with the vector file opened by the caller.
    bool Run(CSampleVectorReader&& positives)
    {
        return Keeping([&] { return trainer.train(Params(), std::move(positives)); });
    }
    template <class Call> bool Keeping(Call call)
    {
        std::ostringstream out;
        traincascade::ScopedOutput scoped(out);
        const bool result = call();
        text = out.str();
        return result;
    }
};

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace trainertests
