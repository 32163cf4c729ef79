/*
 * Trains a cascade of boosted stages one at a time into a folder, then writes the finished cascade
 * file. train checks its arguments and opens the positive and background samples. It then either
 * resumes from params.xml and the stage files already in the folder, or sets up fresh parameters
 * and a feature evaluator. For each stage it refills the sample slots with windows that every
 * stage so far still accepts, boosts a new stage and writes its file before keeping it. Every step
 * reports to an observer through report, which latches stopped once the observer says no. Files
 * are built in memory and land through a temporary file renamed into place.
 */
#include "traincascade/cascadetrainer.h"

#include "cvfile/GuardedFileStorage.h"
#include "traincascade/TrainerError.h"
#include "traincascade/TrainerOutput.h"
#include "traincascade/TrainerThreads.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* CascadeTrainerUnit = "cascadeclassifier";
constexpr const char* TrainFunction = "CvCascadeClassifier::train";

// How many candidate samples pass between two looks at the observer while a
// set is collected: late stages examine millions of background windows, at
// a few microseconds each.
constexpr std::int64_t CollectCheckInterval = 64;

// Uses the steady clock, so a change of the wall clock does not skew the timings.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Writes `text` to `path` through a temporary file beside it renamed over
// it, so that a stop or a crash never leaves a cut stage or cascade file for
// the next run to trip over. False when the folder cannot take the file, or
// when goOn, asked just before the file takes its name, says no: a training
// stopped meanwhile writes nothing more.
bool WriteTrainerFile(const std::string& path, const std::string& text, const std::function<bool()>& goOn)
{
    // mkstemp replaces the six X's in place with a unique suffix and creates the file. The
    // temporary sits beside the target, so the later rename stays within one folder.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const char* data = text.data();
    std::size_t left = text.size();
    bool written = true;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. EINTR is
    // retried, and a zero or failed write ends the loop with written false.
    while (left > 0 && written) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written) {
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // mkstemp makes the file for its owner alone; the trainer's files are
    // ordinary documents.
    written = written && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // close runs even after a failed write, and its own failure also counts as not written.
    written = ::close(fd) == 0 && written;
    // goOn is asked only after the data is synced, just before the rename. If it declines, the old
    // file stays as it was. std::rename replaces an existing target on POSIX systems. On any
    // failure the temporary is removed, so no leftover .XXXXXX file remains.
    if (!written || !goOn() || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// A storage in memory whose top-level map is named as `path` would name it.
cv::FileStorage OpenTrainerStorage(const std::string& path)
{
    // MEMORY makes the storage collect its text in a string, and the ".xml" name selects the XML
    // format. The top-level map is named after the file name, for example "stage3" for
    // ".../stage3.xml".
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    fs << cv::FileStorage::getDefaultObjectName(path) << "{";
    return fs;
}

bool CloseTrainerStorage(cv::FileStorage& fs, const std::string& path, const std::function<bool()>& goOn)
{
    // Closes the top-level map opened by OpenTrainerStorage; releaseAndGetString then yields the
    // whole document.
    fs << "}";
    return WriteTrainerFile(path, fs.releaseAndGetString(), goOn);
}

std::string StageFileName(int stage)
{
    // Stage 12 gives "stage12"; callers add ".xml".
    return cv::format("%s%d", "stage", stage);
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

// Estimates how many positives a stage can use from a vector file of vecCount samples. Each stage
// after the first is taken to lose up to 1 - minHitRate of the file. Example: 1000 samples, 20
// stages and minHitRate 0.995 give rejected = 19 * 0.005 = 0.095 and floor(1000 / 1.095) = 913.
int CvCascadeClassifier::PositivesPerStage(int vecCount, int stages, float minHitRate)
{
    if (vecCount <= 0)
        return 0;
    // minHitRate is clamped to 0..1 and a single stage rejects nothing, so the divisor lies
    // between 1 and stages.
    const double rejected = std::max(0, stages - 1) * (1.0 - std::clamp(static_cast<double>(minHitRate), 0.0, 1.0));
    // Any non-empty file gives at least 1.
    return std::max(1, static_cast<int>(std::floor(vecCount / (1.0 + rejected))));
}

bool CvCascadeClassifier::report(const CvCascadeTrainingProgress& progress)
{
    // Once stopped, the observer is not asked again, and every later report returns false.
    if (stopped)
        return false;
    // The latest step is kept so that goOnWriting can ask the observer again with it.
    lastProgress = progress;
    if (progressObserver && !progressObserver(progress))
        stopped = true;
    return !stopped;
}

bool CvCascadeClassifier::goOnWriting()
{
    // Asks the observer with the latest progress just before a file takes its name. A stop
    // requested while a file is being written therefore still keeps that file from landing.
    return report(lastProgress);
}

void CvCascadeClassifier::CheckTrainingArguments(const CvCascadeTrainingParams& params)
{
    if (params.cascadeDirName.empty() || params.vecFileName.empty() || params.bgFileName.empty())
        traincascade::RaiseError(cv::Error::StsBadArg, "_cascadeDirName or _bgfileName or _vecFileName is NULL",
                                 TrainFunction, CascadeTrainerUnit);
    // Stage files are named stage0 to stage999; the evaluator needs a slot
    // for every sample of a stage.
    if (params.numStages < 1 || params.numStages > MaxStages)
        traincascade::RaiseError(cv::Error::StsOutOfRange,
                                 "The number of stages must lie between 1 and 1000; " +
                                     std::to_string(params.numStages) + " was given.",
                                 TrainFunction, CascadeTrainerUnit);
    // Rejects numPos + numNeg overflowing int, since that sum sizes the evaluator's sample slots.
    if (params.numPos < 1 || params.numNeg < 1 || params.numPos > INT32_MAX - params.numNeg)
        traincascade::RaiseError(cv::Error::StsOutOfRange,
                                 "A stage needs at least one positive and one negative sample; " +
                                     std::to_string(params.numPos) + " positives and " +
                                     std::to_string(params.numNeg) + " negatives were given.",
                                 TrainFunction, CascadeTrainerUnit);
}

bool CvCascadeClassifier::train(const CvCascadeTrainingParams& params)
{
    return trainFrom(params, nullptr);
}

bool CvCascadeClassifier::train(const CvCascadeTrainingParams& params, CSampleVectorReader&& positives)
{
    // The reader is moved into the sample reader, so the vector file is not opened.
    // params.vecFileName must still be non-empty for the checks and appears only in messages.
    return trainFrom(params, &positives);
}

bool CvCascadeClassifier::trainFrom(const CvCascadeTrainingParams& params, CSampleVectorReader* positives)
{
    // The clock starts before the checks, so the elapsed time printed later covers the whole run.
    const auto started = std::chrono::steady_clock::now();
    // Per-run state is reset, so the same object can train again.
    stopped = ranOutOfPositives = false;
    failure.clear();
    timings.clear();
    loadedStages = 0;
    CheckTrainingArguments(params);

    // The run uses threadCount when it is set, else the library's current thread count.
    traincascade::ScopedThreadCount threads(threadCount ? *threadCount : cv::getNumThreads());
    // back() is valid because CheckTrainingArguments refused an empty folder name. A trailing
    // slash or backslash is kept; otherwise one is added, so "out" becomes "out/".
    const char last = params.cascadeDirName.back();
    const std::string dirName =
        last == '/' || last == '\\' ? params.cascadeDirName : params.cascadeDirName + "/";
    numPos = params.numPos;
    numNeg = params.numNeg;
    numStages = params.numStages;
    stageList.clear();

    // A reader that cannot be created gives false with failure set. Argument errors found later
    // raise instead.
    if (!openSamples(params, positives))
        return false;
    setUpStages(params, dirName);
    printParameters(params);
    if (!trainStages(params, dirName, started))
        return false;
    return finishTraining(dirName + params.cascadeFileName);
}

bool CvCascadeClassifier::openSamples(const CvCascadeTrainingParams& params, CSampleVectorReader* positives)
{
    const cv::Size window = params.cascadeParams.winSize;
    // With a moved reader, only the background list is opened by name.
    const bool opened = positives ? sampleReader.create(std::move(*positives), params.bgFileName, window)
                                  : sampleReader.create(params.vecFileName, params.bgFileName, window);
    if (!opened) {
        const std::string line =
            "Image reader can not be created from -vec " + params.vecFileName + " and -bg " + params.bgFileName + ".";
        traincascade::Output() << line << std::endl;
        // The reader's own text, when it has one, follows on a second line.
        failure = line + (sampleReader.errorText().empty() ? "" : "\n" + sampleReader.errorText());
        return false;
    }
    // A list naming no image would make every negative search fail, so it is refused before any
    // stage.
    if (sampleReader.backgroundCount() == 0)
        traincascade::RaiseError(cv::Error::StsBadArg,
                                 "The background list " + Quoted(params.bgFileName) + " names no image.",
                                 TrainFunction, CascadeTrainerUnit);
    return true;
}

void CvCascadeClassifier::setUpStages(const CvCascadeTrainingParams& params, const std::string& dirName)
{
    // When resuming, load fills the cascade, stage and feature parameters, the evaluator and
    // stageList from the folder. The parameters given for this run are then not used, except the
    // window checks below.
    if (load(dirName)) {
        const std::string dashes(81, '-');
        traincascade::Output() << dashes << std::endl
                               << "Training parameters are pre-loaded from the parameter file in data folder!"
                               << std::endl
                               << "Please empty this folder if you want to use a NEW set of training parameters."
                               << std::endl
                               << dashes << std::endl;
    } else {
        cascadeParams = params.cascadeParams;
        featureParams = CvFeatureParams::create(cascadeParams.featureType);
        if (!featureParams)
            traincascade::RaiseError(cv::Error::StsBadArg,
                                     "Unknown feature type " + std::to_string(cascadeParams.featureType) + ".",
                                     TrainFunction, CascadeTrainerUnit);
        // Given feature parameters override the defaults of the chosen kind; without them the
        // defaults stay.
        if (params.featureParams)
            featureParams->init(*params.featureParams);
        // The stage parameters are copied into an object the classifier owns.
        stageParams = cv::makePtr<CvCascadeBoostParams>();
        *stageParams = params.stageParams;
        featureEvaluator = CvFeatureEvaluator::create(cascadeParams.featureType);
        // The evaluator gets numPos + numNeg sample slots, as load gives it. Positives fill the
        // first slots and negatives follow them.
        featureEvaluator->init(featureParams.get(), numPos + numNeg, cascadeParams.winSize);
        stageList.reserve(static_cast<std::size_t>(numStages));
    }
    // The samples are cut at the window the training uses; a window of
    // another size than the vector file's samples (or than the one of the
    // resumed folder) can only fail at the first sample.
    const cv::Size asked = params.cascadeParams.winSize;
    // Compared after either branch: after load, cascadeParams holds the stored window, so a
    // resumed folder is checked too.
    if (cascadeParams.winSize != asked)
        traincascade::RaiseError(
            cv::Error::StsBadArg,
            "The folder " + Quoted(params.cascadeDirName) + " holds a training with the window " +
                std::to_string(cascadeParams.winSize.width) + " x " + std::to_string(cascadeParams.winSize.height) +
                ", not " + std::to_string(asked.width) + " x " + std::to_string(asked.height) +
                ": train with that size to go on with it, or empty the folder.",
            TrainFunction, CascadeTrainerUnit);
    // The vector file's samples are known only by their pixel count, so the window's area is
    // compared; a 24 x 24 window needs 576 pixels.
    if (sampleReader.positiveSampleSize() != cascadeParams.winSize.area())
        traincascade::RaiseError(cv::Error::StsBadArg,
                                 "The samples of the vector file " + Quoted(params.vecFileName) + " have " +
                                     std::to_string(sampleReader.positiveSampleSize()) +
                                     " pixels, but the training window " +
                                     std::to_string(cascadeParams.winSize.width) + " x " +
                                     std::to_string(cascadeParams.winSize.height) + " has " +
                                     std::to_string(cascadeParams.winSize.area()) +
                                     ": make the vector file with the window's size.",
                                 TrainFunction, CascadeTrainerUnit);
}

void CvCascadeClassifier::printParameters(const CvCascadeTrainingParams& params) const
{
    std::ostream& out = traincascade::Output();
    out << "PARAMETERS:" << std::endl;
    out << "cascadeDirName: " << params.cascadeDirName << std::endl;
    out << "vecFileName: " << params.vecFileName << std::endl;
    out << "bgFileName: " << params.bgFileName << std::endl;
    out << "numPos: " << params.numPos << std::endl;
    out << "numNeg: " << params.numNeg << std::endl;
    out << "numStages: " << numStages << std::endl;
    out << "precalcValBufSize[Mb] : " << params.precalcValBufSize << std::endl;
    out << "precalcIdxBufSize[Mb] : " << params.precalcIdxBufSize << std::endl;
    out << "acceptanceRatioBreakValue : " << params.acceptanceRatioBreakValue << std::endl;
    cascadeParams.printAttrs();
    stageParams->printAttrs();
    featureParams->printAttrs();
    // The count comes from the evaluator, which init sized for the window and feature parameters.
    out << "Number of unique features given windowSize [" << params.cascadeParams.winSize.width << ","
        << params.cascadeParams.winSize.height << "] : " << featureEvaluator->getFeatureCount() << std::endl;
}

bool CvCascadeClassifier::trainStages(const CvCascadeTrainingParams& params, const std::string& dirName,
                                      std::chrono::steady_clock::time_point started)
{
    std::ostream& out = traincascade::Output();
    // Stages loaded from the folder are not trained again; training starts at the first missing
    // stage.
    const int startStage = static_cast<int>(stageList.size());
    loadedStages = startStage;
    // Where a training that has all its stages already stands.
    lastProgress = {CvCascadeTrainingProgress::CollectingPositives, startStage, numStages};
    if (startStage > 1)
        out << std::endl << "Stages 0-" << startStage - 1 << " are loaded" << std::endl;
    else if (startStage == 1)
        out << std::endl << "Stage 0 is loaded" << std::endl;

    // The overall goal spread over the leaves. Example: maxFalseAlarm 0.5, 20 stages and max_depth
    // 1 give 0.5^20, about 9.5e-7. Training ends once the negatives' acceptance ratio falls to it.
    const double requiredLeafFARate = std::pow(static_cast<double>(stageParams->maxFalseAlarm), numStages) /
                                      static_cast<double>(stageParams->max_depth);
    for (int i = startStage; i < numStages; ++i) {
        double leafFARate = 0;
        // A false result ends the loop without an error (a stop, the goal met, or samples
        // exhausted). What was kept so far is still saved by finishTraining.
        if (!collectStageSamples(i, requiredLeafFARate, params.acceptanceRatioBreakValue, leafFARate))
            break;
        const cv::Ptr<CvCascadeBoost> stage = trainStage(i, params, leafFARate);
        // Null when the run was stopped or the stage kept no tree.
        if (!stage)
            break;
        // A stage counts as kept once its file is there.
        if (!writeStageFiles(i, *stage, dirName))
            return stopped;
        // Kept only after its file is written, so stageList always matches the stage files in the
        // folder.
        stageList.push_back(stage);

        const int seconds = static_cast<int>(Seconds(started));
        // Example: 93784 seconds print as 1 days 2 hours 3 minutes 4 seconds.
        out << "Training until now has taken " << seconds / 60 / 60 / 24 << " days " << (seconds / 3600) % 24
            << " hours " << (seconds / 60) % 60 << " minutes " << seconds % 60 << " seconds." << std::endl;
        CvCascadeTrainingProgress written{CvCascadeTrainingProgress::StageWritten, i, numStages};
        written.acceptanceRatio = leafFARate;
        written.weakCount = stage->getWeakCount();
        // The observer may end the training after any stage; the break still leads to saving.
        if (!report(written))
            break;
    }
    return true;
}

bool CvCascadeClassifier::collectStageSamples(int stage, double requiredLeafFARate, double acceptanceRatioBreakValue,
                                              double& leafFARate)
{
    std::ostream& out = traincascade::Output();
    if (!report({CvCascadeTrainingProgress::CollectingPositives, stage, numStages}))
        return false;
    out << std::endl << "===== TRAINING " << stage << "-stage =====" << std::endl;
    out << "<BEGIN" << std::endl;
    // One timing row per attempted stage; refillTrainingSamples and trainStage fill it in.
    timings.emplace_back();
    if (!refillTrainingSamples(requiredLeafFARate, leafFARate, stage)) {
        if (stopped)
            return false;
        if (ranOutOfPositives) {
            out << failure << std::endl;
            return false;
        }
        out << "Train dataset for temp stage can not be filled. Branch training terminated." << std::endl;
        if (!failure.empty())
            out << failure << std::endl;
        return false;
    }
    // The goal is judged on the negatives' acceptance ratio of this refill, before any tree is
    // grown for the stage.
    if (leafFARate <= requiredLeafFARate) {
        out << "Required leaf false alarm rate achieved. Branch training terminated." << std::endl;
        // The rate is that of the windows examined: a search that gave up
        // after a long run of rejected windows may only have met
        // backgrounds too alike.
        if (negativesRejectedInARow > 0)
            out << "The search for negatives ended after " << negativesRejectedInARow
                << " background windows in a row were rejected by the stages trained so far; more varied "
                   "backgrounds let the training go on."
                << std::endl;
        return false;
    }
    // A negative break value turns this check off.
    if (acceptanceRatioBreakValue >= 0 && leafFARate <= acceptanceRatioBreakValue) {
        out << "The required acceptanceRatio for the model has been reached to avoid overfitting of "
               "trainingdata. Branch training terminated."
            << std::endl;
        return false;
    }
    return true;
}

cv::Ptr<CvCascadeBoost> CvCascadeClassifier::trainStage(int stage, const CvCascadeTrainingParams& params,
                                                        double leafFARate)
{
    cv::Ptr<CvCascadeBoost> trained = cv::makePtr<CvCascadeBoost>();
    // The lambda captures this, so it is cleared before the stage is kept and the kept stage holds
    // no reference to the classifier.
    trained->setProgressObserver([this, stage, leafFARate](const CvCascadeStageProgress& step) {
        const bool precalculating = step.step == CvCascadeStageProgress::Precalculating;
        CvCascadeTrainingProgress progress{precalculating ? CvCascadeTrainingProgress::Precalculating
                                                          : CvCascadeTrainingProgress::Boosting,
                                           stage, numStages};
        progress.weakCount = step.weakCount;
        progress.maxWeakCount = step.maxWeakCount;
        // A TreeTrained row carries no features-done count, so it reports 0.
        progress.featuresDone = step.step == CvCascadeStageProgress::TreeTrained ? 0 : step.done;
        progress.featureCount = step.total;
        progress.hitRate = step.hitRate;
        progress.falseAlarm = step.falseAlarm;
        progress.acceptanceRatio = leafFARate;
        return report(progress);
    });
    const auto boostStarted = std::chrono::steady_clock::now();
    // stageSampleCount comes from the last refill: positives first, then negatives, in slots 0
    // onward.
    const bool isStageTrained = trained->train(featureEvaluator.get(), stageSampleCount, params.precalcValBufSize,
                                               params.precalcIdxBufSize, *stageParams);
    timings.back().precalcSeconds = trained->getPrecalcSeconds();
    // Boosting time is the stage's time less its precalculation, clamped so it is never shown
    // negative.
    timings.back().boostSeconds = std::max(0.0, Seconds(boostStarted) - timings.back().precalcSeconds);
    traincascade::Output() << "END>" << std::endl;
    // A stop from the stage's observer or from the classifier discards the stage.
    if (trained->wasStopped() || stopped) {
        stopped = true;
        return {};
    }
    if (!isStageTrained)
        return {};
    trained->setProgressObserver({});
    return trained;
}

bool CvCascadeClassifier::writeStageFiles(int stage, const CvCascadeBoost& trained, const std::string& dirName)
{
    // params.xml is written only with the first stage; a folder resumed past stage 0 already has
    // it.
    if (stage == 0) {
        const std::string paramsFilename = dirName + "params.xml";
        cv::FileStorage fs = OpenTrainerStorage(paramsFilename);
        writeTrainingParams(fs);
        // When goOnWriting declines, no file lands and stopped is set, so no failure text is
        // recorded.
        if (!CloseTrainerStorage(fs, paramsFilename, [this] { return goOnWriting(); })) {
            if (stopped)
                return false;
            failure = "Parameters can not be written, because file " + paramsFilename + " can not be opened.";
            traincascade::Output() << failure << std::endl;
            return false;
        }
    }
    const std::string stageFilename = dirName + StageFileName(stage) + ".xml";
    cv::FileStorage fs = OpenTrainerStorage(stageFilename);
    // An empty map makes the stage write the evaluator's own feature indices rather than the
    // cascade file's compact ones.
    trained.write(fs, cv::Mat());
    if (!CloseTrainerStorage(fs, stageFilename, [this] { return goOnWriting(); })) {
        if (stopped)
            return false;
        failure = "Current stage can not be written, because file " + stageFilename + " can not be opened.";
        traincascade::Output() << failure << std::endl;
        return false;
    }
    return true;
}

bool CvCascadeClassifier::finishTraining(const std::string& cascadePath)
{
    // Nothing was kept and no stop was asked: the line is appended to any earlier failure text.
    if (!stopped && stageList.empty()) {
        const std::string line = "Cascade classifier can't be trained. Check the used training parameters.";
        traincascade::Output() << line << std::endl;
        failure = failure.empty() ? line : failure + "\n" + line;
        return false;
    }
    if (!stopped)
        save(cascadePath);
    if (stopped) {
        // The stage files written so far are what the next run resumes from;
        // a cascade file is written once a training ends on its own.
        failure = "The training was stopped; " + std::to_string(stageList.size()) +
                  " stage(s) are kept in the folder and the next training there goes on from them.";
        return false;
    }
    return true;
}

bool CvCascadeClassifier::refillTrainingSamples(double requiredLeafFARate, double& acceptanceRatio, int stage)
{
    std::ostream& out = traincascade::Output();
    // posRejectedRun only receives the positives' run of rejections; negativesRejectedInARow keeps
    // the negatives' run for the message in collectStageSamples.
    std::int64_t posConsumed = 0, negConsumed = 0, posRejectedRun = 0;
    negativesRejectedInARow = 0;
    sampleReader.restart();
    const auto posStarted = std::chrono::steady_clock::now();
    // Positives go into slots 0 .. numPos - 1. With a minimum ratio of 0 the early exit of
    // collectAcceptedSamples never fires, so only a stop or an exhausted reader ends it early.
    const int posCount = collectAcceptedSamples(0, numPos, true, 0.0, posConsumed, stage, posRejectedRun);
    timings.back().positiveSeconds = Seconds(posStarted);
    if (stopped)
        return false;
    if (posCount < numPos) {
        // Every stage needs its full set of positives: training on fewer
        // would lower the hit rate of every stage after it.
        ranOutOfPositives = true;
        failure = "Positives ran out at stage " + std::to_string(stage) + ": only " + std::to_string(posCount) +
                  " of the " + std::to_string(numPos) + " positives a stage needs pass the stages trained so far (" +
                  std::to_string(posConsumed) +
                  " samples of the vector file read). Training stops with the stages trained so far; a vector "
                  "file with more samples, or a higher minimum hit rate, lets it go further.";
        return false;
    }
    out << "POS count : consumed   " << posCount << " : " << static_cast<int>(posConsumed) << std::endl;

    // posCount equals numPos here, so this gives numNeg.
    const int proNumNeg = cvRound((static_cast<double>(numNeg) * posCount) / numPos);
    const auto negStarted = std::chrono::steady_clock::now();
    // Negatives fill the slots after the positives. The search ends early once the acceptance
    // ratio can no longer stay above the required rate.
    const int negCount = collectAcceptedSamples(posCount, proNumNeg, false, requiredLeafFARate, negConsumed, stage,
                                                negativesRejectedInARow);
    timings.back().negativeSeconds = Seconds(negStarted);
    if (stopped)
        return false;
    // The text about unreadable backgrounds is set only when not one window was read.
    if (negCount <= 0) {
        if (negConsumed == 0)
            failure = "No background window can be taken: none of the " +
                      std::to_string(sampleReader.backgroundCount()) +
                      " files of the background list is an image the library reads of at least " +
                      std::to_string(cascadeParams.winSize.width) + " x " +
                      std::to_string(cascadeParams.winSize.height) + " pixels.";
        // A search that ended because even one more acceptance would meet the goal still succeeds.
        // Example: 0 negatives after 2,000,000 windows, with a goal of 9.5e-7, gives 1 / 2e6 =
        // 5e-7. The ratio reported is then 0 and the training ends as having reached its goal.
        if (!(negConsumed > 0 && (negCount + 1.0) / static_cast<double>(negConsumed) <= requiredLeafFARate))
            return false;
    }
    stageSampleCount = posCount + negCount;
    // Negatives accepted per window examined; 1000 of 40000 give 0.025.
    acceptanceRatio = negConsumed == 0 ? 0 : static_cast<double>(negCount) / static_cast<double>(negConsumed);
    out << "NEG count : acceptanceRatio    " << negCount << " : " << acceptanceRatio << std::endl;
    return true;
}

int CvCascadeClassifier::collectAcceptedSamples(int first, int count, bool isPositive,
                                                double minimumAcceptanceRatio, std::int64_t& consumed, int stage,
                                                std::int64_t& rejectedRun)
{
    // One buffer is reused for every candidate; the evaluator takes each one into its slot.
    cv::Mat img(cascadeParams.winSize, CV_8UC1);
    int getcount = 0;
    std::int64_t rejected = 0; // in a row since the last accepted sample
    rejectedRun = 0;
    CvCascadeTrainingProgress progress{isPositive ? CvCascadeTrainingProgress::CollectingPositives
                                                  : CvCascadeTrainingProgress::CollectingNegatives,
                                       stage, numStages};
    progress.wanted = count;
    for (int i = first; i < first + count; ++i) {
        for (;;) {
            // Stops once even one more acceptance would leave the ratio at or below the minimum.
            // Example: minimum 1e-6, 0 accepted and 1,000,000 examined give 1 / 1e6, so it stops.
            // The run of rejections is then handed back.
            if (consumed > 0 && (getcount + 1.0) / static_cast<double>(consumed) <= minimumAcceptanceRatio) {
                rejectedRun = rejected;
                return getcount;
            }
            // The observer is asked every 64 candidates rather than on acceptances alone, so a
            // long run of rejected windows still reaches it.
            if (consumed % CollectCheckInterval == 0 && consumed > 0) {
                progress.collected = getcount;
                progress.consumed = consumed;
                // A stop returns the count so far; the caller notices it through stopped.
                if (!report(progress))
                    return getcount;
            }
            const bool isGetImg = isPositive ? sampleReader.nextPositive(img) : sampleReader.nextNegative(img);
            // The reader has no more samples: the count returned is below the one asked for.
            if (!isGetImg)
                return getcount;
            ++consumed;
            // The candidate is written into slot i with label 1 for a positive and 0 for a
            // negative. A rejected candidate is overwritten in the same slot by the next one.
            featureEvaluator->setImage(img, isPositive ? 1 : 0, i);
            // i advances only when every stage kept so far accepts the window, so each filled slot
            // holds an accepted sample.
            if (predict(i) == 1) {
                ++getcount;
                rejected = 0;
                break;
            }
            ++rejected;
        }
    }
    return getcount;
}

int CvCascadeClassifier::predict(int sampleIdx)
{
    // The detector rejects some windows before any stage (Haar windows of
    // too little contrast); so does the chain, or the trainer would learn
    // from and count windows the cascade can never be asked about.
    if (!featureEvaluator->acceptsWindow(sampleIdx))
        return 0;
    // The first stage that rejects ends the check; with no stages every window the evaluator
    // accepts passes.
    for (const cv::Ptr<CvCascadeBoost>& stage : stageList)
        if (stage->predict(sampleIdx) == 0.f)
            return 0;
    return 1;
}

bool CvCascadeClassifier::acceptsWindow(const cv::Mat& window)
{
    TRAINER_ASSERT(featureEvaluator, "CvCascadeClassifier::acceptsWindow", CascadeTrainerUnit);
    // Slot 0 of the evaluator is used for the window, replacing the sample it held.
    featureEvaluator->setImage(window, 0, 0);
    return predict(0) == 1;
}

bool CvCascadeClassifier::load(const std::string cascadeDirName)
{
    const std::string paramsPath = cascadeDirName + "params.xml";
    // A folder without a parameter file is a new training.
    if (!CheckRegularFile(paramsPath, failure)) {
        // A folder without a parameter file is not an error, so the check's text is cleared.
        failure.clear();
        return false;
    }
    cv::FileStorage fs;
    std::string error;
    // A parameter file that exists but cannot be opened or parsed raises rather than starting a
    // new training over it.
    if (!OpenFileStorageRead(paramsPath, fs, error))
        traincascade::RaiseError(cv::Error::StsParseError, error, "CvCascadeClassifier::load", CascadeTrainerUnit);
    bool read = false;
    // Parser errors inside the guarded call come back as error text and are raised here as parse
    // errors.
    if (!GuardFileStorageRead([&] { read = readTrainingParams(fs.getFirstTopLevelNode()); }, paramsPath, error))
        traincascade::RaiseError(cv::Error::StsParseError, error, "CvCascadeClassifier::load", CascadeTrainerUnit);
    // A parsed file with invalid content returns false, and setUpStages then sets up the given
    // parameters as for a new training.
    if (!read)
        return false;
    featureEvaluator = CvFeatureEvaluator::create(cascadeParams.featureType);
    // The sample slots are sized from this run's numPos and numNeg, not from the file.
    featureEvaluator->init(featureParams.get(), numPos + numNeg, cascadeParams.winSize);
    fs.release();

    // Stages are read in order up to this run's numStages, stopping at the first missing or
    // damaged file; later stage files are overwritten as training goes on.
    for (int si = 0; si < numStages; ++si) {
        const std::string stagePath = cascadeDirName + StageFileName(si) + ".xml";
        if (!CheckRegularFile(stagePath, error))
            break;
        cv::Ptr<CvCascadeBoost> tempStage = cv::makePtr<CvCascadeBoost>();
        if (!ReadCascadeStageFile(stagePath, *tempStage, featureEvaluator.get(), *stageParams, error)) {
            // A damaged stage is trained again, with every stage after it.
            traincascade::Output() << error << std::endl
                                   << "Training goes on from stage " << si << "." << std::endl;
            break;
        }
        stageList.push_back(tempStage);
    }
    return true;
}

bool CvCascadeClassifier::readTrainingParams(const cv::FileNode& node)
{
    // All three parts are read into temporaries and assigned only when every one succeeds, so a
    // false result leaves the classifier as it was.
    if (node.empty() || !node.isMap())
        return false;
    CvCascadeParams readCascadeParams;
    if (!readCascadeParams.read(node))
        return false;
    cv::Ptr<CvCascadeBoostParams> readStageParams = cv::makePtr<CvCascadeBoostParams>();
    const cv::FileNode stageNode = node["stageParams"];
    if (!stageNode.isMap() || !readStageParams->read(stageNode))
        return false;
    cv::Ptr<CvFeatureParams> readFeatureParams = CvFeatureParams::create(readCascadeParams.featureType);
    if (!readFeatureParams || !readFeatureParams->read(node["featureParams"]))
        return false;
    cascadeParams = readCascadeParams;
    stageParams = readStageParams;
    featureParams = readFeatureParams;
    return true;
}

void CvCascadeClassifier::save(const std::string filename)
{
    cv::Mat featureMap;
    // The map is built first, so the stages write feature indices into the compact list written
    // after them.
    buildUsedFeatureMap(featureMap);
    cv::FileStorage fs = OpenTrainerStorage(filename);
    writeTrainingParams(fs);
    // The count of kept stages, which can be fewer than numStages.
    fs << "stageNum" << static_cast<int>(stageList.size());
    writeStageList(fs, featureMap);
    writeUsedFeatures(fs, featureMap);
    // A cascade file that cannot be written is not a failure of the
    // training (the stage files hold it all); the caller is told through
    // failureText().
    if (!CloseTrainerStorage(fs, filename, [this] { return goOnWriting(); }) && !stopped)
        failure = "The cascade file " + Quoted(filename) + " can not be written.";
}

void CvCascadeClassifier::writeTrainingParams(cv::FileStorage& fs) const
{
    cascadeParams.write(fs);
    fs << "stageParams" << "{";
    stageParams->write(fs);
    fs << "}";
    fs << "featureParams" << "{";
    featureParams->write(fs);
    fs << "}";
}

void CvCascadeClassifier::writeStageList(cv::FileStorage& fs, const cv::Mat& featureMap) const
{
    fs << "stages" << "[";
    for (std::size_t i = 0; i < stageList.size(); ++i) {
        // Each stage's map is preceded by a comment such as "stage 0".
        fs.writeComment(cv::format("stage %d", static_cast<int>(i)), false);
        fs << "{";
        stageList[i]->write(fs, featureMap);
        fs << "}";
    }
    fs << "]";
}

void CvCascadeClassifier::writeUsedFeatures(cv::FileStorage& fs, const cv::Mat& featureMap) const
{
    featureEvaluator->writeUsedFeatures(fs, featureMap);
}

void CvCascadeClassifier::buildUsedFeatureMap(cv::Mat& featureMap) const
{
    // One entry per variable: the feature count times each feature's length.
    const int varCount = featureEvaluator->getFeatureCount() * featureEvaluator->getFeatureLength();
    featureMap.create(1, varCount, CV_32SC1);
    // -1 marks an unused variable; markUsedFeatures sets each used one to 1.
    featureMap.setTo(cv::Scalar(-1));
    for (const cv::Ptr<CvCascadeBoost>& stage : stageList)
        stage->markUsedFeatures(featureMap);
    // Used entries are renumbered in order, so [-1, 1, -1, 1, 1] becomes [-1, 0, -1, 1, 2].
    int idx = 0;
    for (int fi = 0; fi < varCount; ++fi)
        if (featureMap.at<int>(0, fi) >= 0)
            featureMap.at<int>(0, fi) = idx++;
}
