// The cascade trainer end to end on synthetic data: the files it writes, the
// detector that loads them, the agreement of its verdict with the
// detector's, stop and resume, and what it refuses.

#include "TrainerTestSupport.h"
#include "traincascade/TrainerThreads.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace trainertests;
using featuretests::CaughtError;
using featuretests::EntryNames;
using stagetests::LibraryAccepts;

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Window-sized crops of held-out scenes, each scaled so that its object is
// about a window wide: a third around the object, the rest anywhere.
std::vector<cv::Mat> HeldOutCrops(cv::Size window, int count, uint64_t seed)
{
    // Scenes come from one seeded generator, so the same seed gives the same crops.
    cv::RNG rng(seed);
    std::vector<cv::Mat> crops;
    while (static_cast<int>(crops.size()) < count) {
        cv::Rect object;
        const cv::Mat scene = synthcascade::Scene(cv::Size(96, 96), 24, rng, object);
        // The factor makes the object about a window wide, with a tenth of jitter either way. For
        // example, a 24-pixel object and a 12-pixel window give a factor between 0.45 and 0.55.
        const double f = window.width / static_cast<double>(object.width) * rng.uniform(0.9, 1.1);
        cv::Mat scaled;
        cv::resize(scene, scaled, cv::Size(), f, f, cv::INTER_AREA);
        // Up to 100 crops are cut from each scene before a new scene is drawn, stopping once count
        // is reached.
        for (int i = 0; i < 100 && static_cast<int>(crops.size()) < count; ++i) {
            // Top-left corners range over every position where the whole window fits.
            cv::Point at = synthcascade::RandomPoint(scaled.size() - window + cv::Size(1, 1), rng);
            if (i % 3 == 0) {
                // dy is drawn first so that only one random draw remains in the next expression,
                // whose argument order the language leaves open. This keeps the sequence of draws
                // the same on every compiler.
                const int dy = rng.uniform(-1, 2);
                at = cv::Point(cvRound(object.x * f) + rng.uniform(-1, 2), cvRound(object.y * f) + dy);
                // Clamping keeps a window placed at the object's scaled corner, give or take a
                // pixel, inside the image.
                at.x = std::clamp(at.x, 0, scaled.cols - window.width);
                at.y = std::clamp(at.y, 0, scaled.rows - window.height);
            }
            // clone makes each crop own its pixels rather than view the scaled scene.
            crops.push_back(scaled(cv::Rect(at, window)).clone());
        }
    }
    return crops;
}

// Trained once for the suite: a 5-stage Haar cascade on 12 x 12 windows.
class TrainedHaarCascade : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Training runs once for every case of the suite; trained records whether it succeeded, so
        // each case asserts that before looking at the files.
        set = std::make_unique<TrainingSet>(cv::Size(12, 12), 160, 30, 7);
        training = std::make_unique<Training>(*set, set->folder / "out");
        training->numStages = 5;
        std::filesystem::create_directory(training->dir);
        trained = training->Run();
    }
    static void TearDownTestSuite()
    {
        // The training and then its set are released, in the reverse of their creation order.
        training.reset();
        set.reset();
    }
    static inline std::unique_ptr<TrainingSet> set;
    static inline std::unique_ptr<Training> training;
    static inline bool trained = false;
};

TEST_F(TrainedHaarCascade, WritesTheParameterStageAndCascadeFilesInTheirLayout)
{
    ASSERT_TRUE(trained) << training->text;
    const std::string out = training->dir + "/";
    // Five stages asked for; the chain reaches the goal rate 0.3^5 after four.
    const int stages = training->trainer.stageCount();
    EXPECT_EQ(stages, 4) << training->text;
    // Stage 4 found no negative the four stages accept.
    EXPECT_NE(training->text.find("NEG count : acceptanceRatio    0 : 0\n"
                                  "Required leaf false alarm rate achieved. Branch training terminated.\n"
                                  "The search for negatives ended after "),
              std::string::npos);
    // Stage files 0 to 3 exist along with the two summary files; no file is written for the stage
    // that found no negatives.
    for (const std::string name : {"params.xml", "stage0.xml", "stage3.xml", "cascade.xml"})
        EXPECT_TRUE(Exists(out + name)) << name;
    EXPECT_FALSE(Exists(out + "stage4.xml"));

    cv::FileStorage params(out + "params.xml", cv::FileStorage::READ);
    const cv::FileNode top = params.getFirstTopLevelNode();
    EXPECT_EQ(top.name(), "params");
    // The parameter file lists the cascade parameters, then the stage and feature parameter maps,
    // in this order.
    EXPECT_EQ(EntryNames(top),
              (std::vector<std::string>{"stageType", "featureType", "height", "width", "stageParams", "featureParams"}));
    EXPECT_EQ(EntryNames(top["stageParams"]), (std::vector<std::string>{"boostType", "minHitRate", "maxFalseAlarm",
                                                                         "weightTrimRate", "maxDepth", "maxWeakCount"}));
    EXPECT_EQ(EntryNames(top["featureParams"]), (std::vector<std::string>{"maxCatCount", "featSize", "mode"}));

    cv::FileStorage stage(out + "stage1.xml", cv::FileStorage::READ);
    EXPECT_EQ(stage.getFirstTopLevelNode().name(), "stage1");
    EXPECT_EQ(EntryNames(stage.getFirstTopLevelNode()),
              (std::vector<std::string>{"maxWeakCount", "stageThreshold", "weakClassifiers"}));

    cv::FileStorage cascade(out + "cascade.xml", cv::FileStorage::READ);
    const cv::FileNode root = cascade.getFirstTopLevelNode();
    EXPECT_EQ(root.name(), "cascade");
    EXPECT_EQ(EntryNames(root), (std::vector<std::string>{"stageType", "featureType", "height", "width", "stageParams",
                                                          "featureParams", "stageNum", "stages", "features"}));
    // The stage count and the stage list in the cascade agree with the trainer's count.
    EXPECT_EQ(static_cast<int>(root["stageNum"]), stages);
    EXPECT_EQ(static_cast<int>(root["stages"].size()), stages);
    // Features are listed once and every split names one of them.
    int used = 0;
    for (const cv::FileNode& s : root["stages"])
        for (const cv::FileNode& tree : s["weakClassifiers"]) {
            const cv::FileNode nodes = tree["internalNodes"];
            for (std::size_t k = 2; k < nodes.size(); k += 4)
                used = std::max(used, static_cast<int>(nodes[static_cast<int>(k)]) + 1);
        }
    EXPECT_EQ(static_cast<int>(root["features"].size()), used);
    // The cascade text marks each stage with an XML comment.
    EXPECT_NE(FileText(out + "cascade.xml").find("<!-- stage 3 -->"), std::string::npos);

    EXPECT_NE(training->text.find("===== TRAINING 3-stage ====="), std::string::npos);
    EXPECT_NE(training->text.find("POS count : consumed   120 : "), std::string::npos);
    EXPECT_NE(training->text.find("Number of unique features given windowSize [12,12] : "), std::string::npos);
}

// The trainer's own verdict (every stage, with the detector's contrast rule)
// is the detector's on the written cascade, crop by crop.
TEST_F(TrainedHaarCascade, ItsVerdictIsTheDetectorsOnTenThousandHeldOutCrops)
{
    ASSERT_TRUE(trained) << training->text;
    cv::CascadeClassifier detector;
    ASSERT_TRUE(detector.load(training->dir + "/cascade.xml"));
    int accepted = 0;
    const std::vector<cv::Mat> crops = HeldOutCrops(set->window, 10000, 11);
    // A single disagreement stops the check at that crop and names it.
    for (std::size_t i = 0; i < crops.size(); ++i) {
        const bool trainer = training->trainer.acceptsWindow(crops[i]);
        ASSERT_EQ(LibraryAccepts(detector, crops[i]), trainer) << "crop " << i;
        accepted += trainer;
    }
    // Accepted counts well away from 0 and 10000 make the agreement cover both verdicts.
    EXPECT_GT(accepted, 500);
    EXPECT_LT(accepted, 9000);
}

TEST_F(TrainedHaarCascade, FindsTheObjectInHeldOutScenes)
{
    ASSERT_TRUE(trained) << training->text;
    cv::CascadeClassifier detector;
    ASSERT_TRUE(detector.load(training->dir + "/cascade.xml"));
    cv::RNG rng(12);
    int found = 0, falseAlarms = 0;
    const int scenes = 30;
    for (int i = 0; i < scenes; ++i) {
        cv::Rect object;
        const cv::Mat scene = synthcascade::Scene(cv::Size(96, 96), 24, rng, object);
        std::vector<cv::Rect> detections;
        // Scale step 1.1, 3 neighbours to keep a detection, and no window smaller than the trained
        // 12 x 12.
        detector.detectMultiScale(scene, detections, 1.1, 3, 0, cv::Size(12, 12));
        bool hit = false;
        for (const cv::Rect& r : detections) {
            // A detection overlapping the object by 0.4 or more is a hit, and every other
            // detection counts as a false alarm. A scene counts once however many hits it has.
            const bool match = synthcascade::Overlap(r, object) >= 0.4;
            hit = hit || match;
            falseAlarms += !match;
        }
        found += hit;
    }
    // At least 24 of the 30 scenes have to be found.
    EXPECT_GE(found, scenes * 8 / 10);
    // Four small stages; the benchmark's larger training meets the real goal.
    EXPECT_LE(falseAlarms, scenes * 3);
}

TEST(CascadeTrainer, LbpCascadesLoadInTheDetectorAndAgreeWithIt)
{
    TrainingSet set(cv::Size(12, 12), 160, 20, 17);
    Training training(set, set.folder / "lbp/", CvFeatureParams::LBP);
    training.numStages = 2;
    std::filesystem::create_directory(training.dir);
    ASSERT_TRUE(training.Run()) << training.text;
    cv::FileStorage stage(training.dir + "stage0.xml", cv::FileStorage::READ);
    const cv::FileNode nodes = stage.getFirstTopLevelNode()["weakClassifiers"][0]["internalNodes"];
    EXPECT_EQ(nodes.size(), 11u) << "two child codes, the feature and 8 subset words";
    cv::CascadeClassifier detector;
    ASSERT_TRUE(detector.load(training.dir + "cascade.xml"));
    // Agreement is required on each of 2000 held-out crops.
    for (const cv::Mat& crop : HeldOutCrops(set.window, 2000, 18))
        ASSERT_EQ(LibraryAccepts(detector, crop), training.trainer.acceptsWindow(crop));
}

// A vector file its caller has opened (and checked) is the one trained on:
// the path is not opened again, and the files are those a training from the
// path writes.
TEST(CascadeTrainer, TrainsFromAVectorFileItsCallerOpenedAsFromItsPath)
{
    TrainingSet set(cv::Size(12, 12), 130, 10, 61);
    Training fromPath(set, set.folder / "path/");
    Training fromOpened(set, set.folder / "opened/");
    for (Training* t : {&fromPath, &fromOpened}) {
        t->numStages = 2;
        std::filesystem::create_directory(t->dir);
    }
    ASSERT_TRUE(fromPath.Run()) << fromPath.text;

    CSampleVectorReader positives;
    std::string error;
    // The reader opens the file and then the file is deleted, so the second training can reach the
    // positives only through the reader it is handed.
    ASSERT_TRUE(positives.Open(set.vec, error)) << error;
    std::filesystem::remove(set.vec);
    ASSERT_TRUE(fromOpened.Run(std::move(positives))) << fromOpened.text;
    // The four files have to match, byte for byte, those of the training from the path.
    for (const char* name : {"params.xml", "stage0.xml", "stage1.xml", "cascade.xml"})
        EXPECT_EQ(FileText(fromOpened.dir + name), FileText(fromPath.dir + name)) << name;
    // The non-empty check keeps two missing files from passing as equal.
    EXPECT_FALSE(FileText(fromOpened.dir + "cascade.xml").empty());
}

TEST(CascadeTrainer, HogCascadesAreWrittenThoughTheDetectorCannotLoadThem)
{
    TrainingSet set(cv::Size(16, 16), 60, 10, 19);
    Training training(set, set.folder / "hog", CvFeatureParams::HOG);
    training.numStages = 1;
    training.numPos = 50;
    training.numNeg = 100;
    std::filesystem::create_directory(training.dir);
    ASSERT_TRUE(training.Run()) << training.text;
    cv::FileStorage cascade(training.dir + "/cascade.xml", cv::FileStorage::READ);
    // The written cascade names HOG as its feature type.
    EXPECT_EQ(static_cast<std::string>(cascade.getFirstTopLevelNode()["featureType"]), "HOG");
    // The 4.6 detector throws rather than refusing.
    cv::CascadeClassifier detector;
    // Only the text of the thrown message is checked.
    const cv::Exception e = CaughtError([&] { detector.load(training.dir + "/cascade.xml"); });
    EXPECT_NE(e.msg.find("HOG cascade is not supported"), std::string::npos) << e.msg;
}

// A stop after stage 1 keeps the parameter and stage files and writes no
// cascade; the next run loads stages 0-1 and trains only stage 2.
TEST(CascadeTrainer, AStoppedTrainingResumesFromItsStageFiles)
{
    TrainingSet set(cv::Size(12, 12), 160, 20, 23);
    Training first(set, set.folder / "out");
    std::filesystem::create_directory(first.dir);
    // Returning false stops the training; this observer does so once stage 1 has been written.
    first.trainer.setProgressObserver([](const CvCascadeTrainingProgress& p) {
        return !(p.phase == CvCascadeTrainingProgress::StageWritten && p.stage == 1);
    });
    // A stopped run reports failure, is marked as stopped, and says so in its failure text.
    EXPECT_FALSE(first.Run());
    EXPECT_TRUE(first.trainer.wasStopped());
    EXPECT_NE(first.trainer.failureText().find("stopped"), std::string::npos);
    const std::string out = first.dir + "/";
    EXPECT_TRUE(Exists(out + "params.xml") && Exists(out + "stage0.xml") && Exists(out + "stage1.xml"));
    EXPECT_FALSE(Exists(out + "stage2.xml") || Exists(out + "cascade.xml"));
    const std::string stage0 = FileText(out + "stage0.xml");

    // The second run uses the same folder, with its parameter and stage files.
    Training second(set, first.dir);
    ASSERT_TRUE(second.Run()) << second.text;
    EXPECT_EQ(second.trainer.loadedStageCount(), 2);
    EXPECT_NE(second.text.find("Training parameters are pre-loaded from the parameter file in data folder!"),
              std::string::npos);
    EXPECT_NE(second.text.find("Stages 0-1 are loaded"), std::string::npos);
    EXPECT_EQ(second.text.find("===== TRAINING 1-stage"), std::string::npos);
    EXPECT_NE(second.text.find("===== TRAINING 2-stage"), std::string::npos);
    // Stage 0's file is left as it was, not rewritten.
    EXPECT_EQ(FileText(out + "stage0.xml"), stage0);
    cv::CascadeClassifier detector;
    ASSERT_TRUE(detector.load(out + "cascade.xml"));

    // All stages there: nothing is trained, the cascade is written again;
    // fewer asked for: only those are loaded.
    Training again(set, first.dir);
    again.numStages = 2;
    ASSERT_TRUE(again.Run());
    // No stage is trained in this run.
    EXPECT_EQ(again.text.find("===== TRAINING"), std::string::npos);
    cv::FileStorage cascade(out + "cascade.xml", cv::FileStorage::READ);
    // The rewritten cascade holds only the two stages asked for.
    EXPECT_EQ(static_cast<int>(cascade.getFirstTopLevelNode()["stageNum"]), 2);
}

TEST(CascadeTrainer, AStopWhileBoostingDropsTheStageInTraining)
{
    TrainingSet set(cv::Size(12, 12), 130, 10, 29);
    // The set's folder itself serves as the output folder.
    Training training(set, set.folder.path);
    int trees = 0;
    training.trainer.setProgressObserver([&](const CvCascadeTrainingProgress& p) {
        // Each Boosting step adds one, and the second makes the observer return false before any
        // stage is written.
        trees += p.phase == CvCascadeTrainingProgress::Boosting;
        return trees < 2;
    });
    EXPECT_FALSE(training.Run());
    EXPECT_TRUE(training.trainer.wasStopped());
    // The count is exactly 2, so the stop takes effect at the step that asked for it.
    EXPECT_EQ(trees, 2);
    // Neither the parameter file nor stage 0 exists, so the stage being boosted is dropped.
    EXPECT_FALSE(Exists(set.folder / "params.xml") || Exists(set.folder / "stage0.xml"));
}

std::set<std::string> FileNames(const std::string& folder)
{
    // Only file names are kept, so sets from different folders can be compared.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A stop that comes just after the observer's last word before a stage file
// or the cascade file is written leaves the folder as it was at the stop:
// the trainer asks once more before it writes a file.
TEST(CascadeTrainer, AStopAfterTheLastStepBeforeAFileWritesNothingAfterIt)
{
    TrainingSet set(cv::Size(12, 12), 130, 10, 59);
    // The goal is the stage false alarm rate that a Training starts with.
    const float goal = Training(set, set.folder.path).stageParams.maxFalseAlarm;
    // The row of the tree that ends the stage.
    const auto lastTreeOf = [goal](int stage) {
        return [goal, stage](const CvCascadeTrainingProgress& p) {
            return p.phase == CvCascadeTrainingProgress::Boosting && p.stage == stage && p.hitRate > 0.f &&
                   (p.falseAlarm <= goal || p.weakCount == p.maxWeakCount);
        };
    };
    const struct {
        const char* when;
        std::function<bool(const CvCascadeTrainingProgress&)> stopAfter;
        std::set<std::string> files;
    } cases[] = {
        {"the last tree of stage 0", lastTreeOf(0), {}},
        {"the last tree of stage 1", lastTreeOf(1), {"params.xml", "stage0.xml"}},
        {"stage 1, the last, written",
         [](const CvCascadeTrainingProgress& p) {
             return p.phase == CvCascadeTrainingProgress::StageWritten && p.stage == 1;
         },
         {"params.xml", "stage0.xml", "stage1.xml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        TempFolder out;
        Training training(set, out.path);
        training.numStages = 2;
        bool stop = false;
        std::set<std::string> atStop;
        // The first matching step is let through, and the folder's names are taken at that moment.
        // Every later call returns false, so the trainer's next ask, which comes before it writes
        // a file, stops it.
        training.trainer.setProgressObserver([&](const CvCascadeTrainingProgress& p) {
            if (!stop && c.stopAfter(p)) {
                stop = true;
                atStop = FileNames(out.path);
                return true;
            }
            return !stop;
        });
        EXPECT_FALSE(training.Run());
        ASSERT_TRUE(stop);
        EXPECT_TRUE(training.trainer.wasStopped());
        EXPECT_EQ(atStop, c.files);
        // The folder at the end has to equal the folder at the stop.
        EXPECT_EQ(FileNames(out.path), c.files);
        // The stages it says it kept are the stage files there.
        const int kept = static_cast<int>(std::count_if(c.files.begin(), c.files.end(), [](const std::string& name) {
            return name.rfind("stage", 0) == 0;
        }));
        // The trainer's stage count and its failure text both have to give the number of stage
        // files kept.
        EXPECT_EQ(training.trainer.stageCount(), kept);
        EXPECT_NE(training.trainer.failureText().find(std::to_string(kept) + " stage(s) are kept"), std::string::npos)
            << training.trainer.failureText();
    }
}

// Every phase of a stage reaches the observer, in order, step by step: a
// stop is seen within a few windows, a chunk of the precalculation or a
// chunk of a tree's split search.
TEST(CascadeTrainer, TheObserverHearsEveryStepOfEachStageInOrder)
{
    TrainingSet set(cv::Size(12, 12), 130, 10, 59);
    Training training(set, set.folder.path);
    training.numStages = 2;
    std::vector<CvCascadeTrainingProgress> steps;
    training.trainer.setProgressObserver([&](const CvCascadeTrainingProgress& p) {
        // Every step is recorded, and the observer never stops the run.
        steps.push_back(p);
        return true;
    });
    ASSERT_TRUE(training.Run()) << training.text;
    ASSERT_EQ(training.trainer.stageCount(), 2);
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        // Only this stage's steps are kept, in the order they were heard.
        std::vector<CvCascadeTrainingProgress> own;
        std::copy_if(steps.begin(), steps.end(), std::back_inserter(own),
                     [&](const CvCascadeTrainingProgress& p) { return p.stage == stage; });
        ASSERT_FALSE(own.empty());
        std::map<CvCascadeTrainingProgress::Phase, int> count;
        for (std::size_t i = 0; i < own.size(); ++i) {
            ++count[own[i].phase];
            if (i == 0)
                continue;
            const CvCascadeTrainingProgress& before = own[i - 1];
            // Phases never go back within a stage, judged by their order in the enum.
            EXPECT_LE(before.phase, own[i].phase) << i;
            if (before.phase == own[i].phase && own[i].phase == CvCascadeTrainingProgress::CollectingNegatives) {
                // Negative collection reports at least once every 64 windows consumed.
                EXPECT_LE(own[i].consumed - before.consumed, 64) << i;
            }
            if (before.phase == own[i].phase && own[i].phase == CvCascadeTrainingProgress::Precalculating) {
                // Each precalculation report has more features done than the one before it.
                EXPECT_LT(before.featuresDone, own[i].featuresDone) << i;
            }
        }
        // Each chunked phase is heard at least twice.
        EXPECT_GE(count[CvCascadeTrainingProgress::CollectingNegatives], 2);
        EXPECT_GE(count[CvCascadeTrainingProgress::Precalculating], 2);
        // The search steps of every tree and a row after each.
        EXPECT_GE(count[CvCascadeTrainingProgress::Boosting], 3 * own.back().weakCount);
        // The last step of each stage is the report that its file was written.
        EXPECT_EQ(own.back().phase, CvCascadeTrainingProgress::StageWritten);
    }
    // The last precalculation report covers every feature.
    const auto precalculated = std::find_if(steps.rbegin(), steps.rend(), [](const CvCascadeTrainingProgress& p) {
        return p.phase == CvCascadeTrainingProgress::Precalculating;
    });
    EXPECT_EQ(precalculated->featuresDone, precalculated->featureCount);
}

// Two trainings given 4 and 3 threads overlap while the library is at 1;
// whichever is stopped first, the other goes on on its own threads, and the
// library's count is never changed.
TEST(CascadeTrainer, OverlappingTrainingsRunOnTheirOwnThreadsWhicheverEndsFirst)
{
    TrainingSet set(cv::Size(12, 12), 160, 20, 47);
    // The library's thread count is saved, set to 1 for the check, and restored at the end.
    const int library = cv::getNumThreads();
    cv::setNumThreads(1);
    // State of one training shared between its own thread and the main thread; the atomics are set
    // on one side and read on the other.
    struct Held {
        Held(const TrainingSet& set, const std::string& dir, int _count) : training(set, dir), count(_count) {}
        Training training;
        int count;
        std::atomic<int> steps{0};
        std::atomic<bool> held{false}, release{false}, stop{false}, ended{false};
        std::vector<int> pool, libraryCounts; // written by the training's thread only
    };
    // Polls every millisecond for up to 60 seconds and returns the condition's final value, so a
    // hang fails the expectation instead of blocking forever.
    const auto waitFor = [](const std::function<bool()>& condition) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return condition();
    };
    for (const bool fourEndsFirst : {true, false}) {
        SCOPED_TRACE(fourEndsFirst ? "4 ends first" : "3 ends first");
        TempFolder outA, outB;
        Held a(set, outA.path, 4), b(set, outB.path, 3);
        for (Held* h : {&a, &b}) {
            h->training.trainer.setThreadCount(h->count);
            // Each holds in its first precalculation until released.
            h->training.trainer.setProgressObserver([h](const CvCascadeTrainingProgress& p) {
                h->pool.push_back(traincascade::ThreadCount());
                h->libraryCounts.push_back(cv::getNumThreads());
                ++h->steps;
                if (p.phase == CvCascadeTrainingProgress::Precalculating) {
                    h->held = true;
                    while (!h->release && !h->stop)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Once stop is set the observer returns false and the training ends.
                return !h->stop;
            });
        }
        const auto run = [](Held* h) {
            h->training.Run();
            h->ended = true;
        };
        std::thread ta(run, &a), tb(run, &b);
        // Both being held at once shows that the two trainings overlap.
        EXPECT_TRUE(waitFor([&] { return a.held && b.held; }));
        Held& first = fourEndsFirst ? a : b;
        Held& second = fourEndsFirst ? b : a;
        std::thread& firstThread = fourEndsFirst ? ta : tb;
        std::thread& secondThread = fourEndsFirst ? tb : ta;
        first.stop = true;
        firstThread.join();
        EXPECT_TRUE(first.training.trainer.wasStopped());
        // Stopping one training leaves the library count at 1.
        EXPECT_EQ(cv::getNumThreads(), 1);
        // The other goes on for some steps before it is stopped.
        const int stepsBefore = second.steps;
        // Releasing the second lets it go on; ten more steps before it ends show it still runs
        // after the first has gone.
        second.release = true;
        EXPECT_TRUE(waitFor([&] { return second.steps >= stepsBefore + 10 || second.ended; }));
        // It must not have finished on its own within those steps.
        EXPECT_FALSE(second.ended) << second.training.text;
        second.stop = true;
        secondThread.join();
        EXPECT_EQ(cv::getNumThreads(), 1);
        for (Held* h : {&a, &b}) {
            // Each training saw only its own thread count, and always saw the library at 1.
            EXPECT_EQ(std::count(h->pool.begin(), h->pool.end(), h->count), static_cast<long>(h->pool.size()))
                << h->count;
            EXPECT_EQ(std::count(h->libraryCounts.begin(), h->libraryCounts.end(), 1),
                      static_cast<long>(h->libraryCounts.size()));
        }
    }
    cv::setNumThreads(library);
}

// Backgrounds too flat for any Haar window: every window is rejected, and
// the search gives up once one more accepted window could not lift the
// ratio above the goal 0.3^3 = 0.027: after 38.
TEST(CascadeTrainer, ASearchForNegativesThatEndsOnARunOfRejectedWindowsSaysSo)
{
    TrainingSet set(cv::Size(12, 12), 130, 1, 53);
    TempFolder flat;
    std::string list;
    // Three uniform images, at grey levels 100, 120 and 140, give no contrast in any window.
    for (int i = 0; i < 3; ++i) {
        const std::string path = flat / ("flat" + std::to_string(i) + ".png");
        ASSERT_TRUE(cv::imwrite(path, cv::Mat(90, 120, CV_8UC1, cv::Scalar(100 + 20 * i))));
        list += path + "\n";
    }
    std::ofstream(flat / "bg.txt") << list;
    Training training(set, set.folder.path);
    // The background list is replaced by the list of flat images.
    training.list = flat / "bg.txt";
    // The run reports failure, and its text gives the reason the search ended.
    EXPECT_FALSE(training.Run());
    EXPECT_NE(training.text.find("Required leaf false alarm rate achieved. Branch training terminated.\n"
                                 "The search for negatives ended after 38 background windows in a row were rejected "
                                 "by the stages trained so far; more varied backgrounds let the training go on.\n"),
              std::string::npos)
        << training.text;
}

TEST(CascadeTrainer, WhenPositivesRunOutTheStagesSoFarAreSaved)
{
    // Exactly the positives a stage asks for: once a stage rejects one, the
    // next stage cannot be filled.
    TrainingSet set(cv::Size(12, 12), 120, 20, 31);
    Training training(set, set.folder / "out");
    std::filesystem::create_directory(training.dir);
    training.numStages = 4;
    // A hit rate of 0.95 lets stages reject positives, which uses up the exact supply sooner.
    training.stageParams.minHitRate = 0.95f;
    ASSERT_TRUE(training.Run()) << training.text;
    EXPECT_TRUE(training.trainer.positivesRanOut());
    EXPECT_NE(training.text.find("Positives ran out at stage "), std::string::npos) << training.text;
    EXPECT_NE(training.trainer.failureText().find("Positives ran out"), std::string::npos);
    cv::FileStorage cascade(training.dir + "/cascade.xml", cv::FileStorage::READ);
    // The cascade still holds every stage that was kept, between one and three.
    EXPECT_EQ(static_cast<int>(cascade.getFirstTopLevelNode()["stageNum"]), training.trainer.stageCount());
    EXPECT_GE(training.trainer.stageCount(), 1);
    EXPECT_LT(training.trainer.stageCount(), 4);
}

TEST(CascadeTrainer, PositivesPerStageLeaveRoomForTheOnesStagesReject)
{
    // 1000 positives over 20 stages at hit rate 0.995 leave 913 per stage. A single stage takes
    // all 1000, 3 positives over 1000 stages still give 1 per stage, and no positives give 0.
    EXPECT_EQ(CvCascadeClassifier::PositivesPerStage(1000, 20, 0.995f), 913);
    EXPECT_EQ(CvCascadeClassifier::PositivesPerStage(1000, 1, 0.995f), 1000);
    EXPECT_EQ(CvCascadeClassifier::PositivesPerStage(3, 1000, 0.5f), 1);
    EXPECT_EQ(CvCascadeClassifier::PositivesPerStage(0, 20, 0.995f), 0);
}

// What no training can start with is refused with a text before a file is
// written.
TEST(CascadeTrainer, RefusesWhatNoTrainingCanStartWith)
{
    TrainingSet set(cv::Size(12, 12), 20, 2, 37);
    TempFolder other;
    cv::RNG rng(1);
    // One vector file holds 24 x 24 samples, and one announces 25 samples it does not hold.
    synthcascade::WriteVectorFile(other / "24.vec", synthcascade::PositiveWindows(cv::Size(24, 24), 3, rng));
    synthcascade::WriteVectorFile(other / "short.vec", set.samples, 25);
    // A list with only a comment line names no image.
    std::ofstream(other / "empty.txt") << "# nothing\r\n";
    struct Case {
        const char* name;
        std::function<void(Training&)> change;
        const char* text;
    } cases[] = {
        {"no folder", [](Training& t) { t.dir.clear(); }, "_cascadeDirName or _bgfileName or _vecFileName is NULL"},
        {"no list", [](Training& t) { t.list.clear(); }, "_cascadeDirName or _bgfileName or _vecFileName is NULL"},
        {"0 stages", [](Training& t) { t.numStages = 0; }, "between 1 and 1000; 0 was given"},
        {"1001 stages", [](Training& t) { t.numStages = 1001; }, "between 1 and 1000; 1001 was given"},
        {"no positives", [](Training& t) { t.numPos = 0; }, "at least one positive and one negative"},
        {"sample size", [&](Training& t) { t.vec = other / "24.vec"; },
         "have 576 pixels, but the training window 12 x 12 has 144"},
        {"short vector file", [&](Training& t) { t.vec = other / "short.vec"; }, "announces 25 samples"},
        {"empty list", [&](Training& t) { t.list = other / "empty.txt"; }, "names no image"},
    };
    // Each change has to throw with its text and leave no parameter file behind.
    for (const Case& c : cases) {
        Training training(set, set.folder.path);
        c.change(training);
        const cv::Exception e = CaughtError([&] { training.Run(); });
        EXPECT_NE(e.msg.find(c.text), std::string::npos) << c.name << ": " << e.msg;
        EXPECT_FALSE(Exists(set.folder / "params.xml")) << c.name;
    }

    // A missing vector file does not throw: Run returns false and writes a text.
    Training missing(set, set.folder.path);
    missing.vec = other / "missing.vec";
    EXPECT_FALSE(missing.Run());
    EXPECT_NE(missing.text.find("Image reader can not be created from -vec " + missing.vec), std::string::npos);
    EXPECT_NE(missing.trainer.failureText().find("does not exist"), std::string::npos);
}

// A folder that holds a training of another window is not mixed with this one.
TEST(CascadeTrainer, AResumedFolderOfAnotherWindowIsRefused)
{
    TrainingSet set(cv::Size(12, 12), 130, 10, 41);
    Training first(set, set.folder.path);
    first.numStages = 1;
    ASSERT_TRUE(first.Run()) << first.text;
    const std::string params = FileText(set.folder / "params.xml");
    std::string changed = params;
    const std::size_t at = changed.find("<width>12</width>");
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of "<width>12</width>"; the window in the file becomes 14 wide while the
    // set's stays 12.
    changed.replace(at, 17, "<width>14</width>");
    std::ofstream(set.folder / "params.xml", std::ios::binary | std::ios::trunc) << changed;
    Training second(set, set.folder.path);
    // Resuming from the changed folder throws, and the message names both windows.
    const cv::Exception e = CaughtError([&] { second.Run(); });
    EXPECT_NE(e.msg.find("holds a training with the window 14 x 12, not 12 x 12"), std::string::npos) << e.msg;
}

TEST(CascadeTrainer, ItsTextGoesToTheThreadsStreamNotToStandardOutput)
{
    TrainingSet set(cv::Size(12, 12), 130, 10, 43);
    Training training(set, set.folder.path);
    training.numStages = 1;
    // Standard output is captured for the run; all of the training's text has to go to its own
    // stream.
    featuretests::CoutCapture cout;
    ASSERT_TRUE(training.Run());
    EXPECT_EQ(cout.text(), "");
    EXPECT_NE(training.text.find("PARAMETERS:"), std::string::npos);
    // The text holds the parameter list, the header of the stage table, and the elapsed-time line.
    EXPECT_NE(training.text.find("|  N |    HR   |    FA   |"), std::string::npos);
    EXPECT_NE(training.text.find("Training until now has taken 0 days 0 hours 0 minutes "), std::string::npos);
}

} // namespace
