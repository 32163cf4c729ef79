// SampleTrainCascade: from detector samples through SampleMakeVector to a
// cascade the detector loads and finds the object with; the background
// list, the program's thread count left as it is by overlapping trainings,
// the trainer's lines in the output, progress, stop and resume, and what it
// refuses.

#include "catalog/CatalogueTestKit.h"
#include "catalog/detectorsample/CascadeTraining.h"
#include "catalog/detectorsample/DetectorSampleFunctions.h"
#include "calls/RunContext.h"
#include "calls/RunResults.h"
#include "data/DetectorSampleData.h"
#include "support/RunningInfoRecorder.h"
#include "support/SampleEntries.h"
#include "support/SyntheticCascadeData.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/objdetect.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString TrainName = QStringLiteral("SampleTrainCascade");

// Acts once, when the `occurrence`th record with `text` arrives; keeps the
// run's progress as each record arrives.
class ActingRecorder : public RunningInfoRecorder
{
public:
    // The base recorder handles the message first, so the record it adds is already last in
    // `records` when the text is checked, and the progress pushed next belongs to that record.
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        const LRESULT result = RunningInfoRecorder::OnMessage(message, wParam, lParam);
        if (context)
            progress.push_back(context->GetProgress());
        // `occurrence` counts down only on records that contain `text`; with 2, the second
        // matching record acts and the first passes by.
        if (act && !records.empty() && records.back().m_strContent.contains(text) && --occurrence == 0)
            std::exchange(act, nullptr)();
        return result;
    }
    // Called at most once; empty means the recorder only records.
    std::function<void()> act;
    QString text;
    int occurrence = 1;
    // When set, the run's progress is read at each message; the progress test sets it to its own
    // run context.
    const CRunContext* context = nullptr;
    // One entry per message handled, which the progress test checks against the number of records.
    std::vector<int> progress; // at each record
};

// Runs events of this thread until `condition` holds, for a minute at most:
// a run on another thread sends its records here and waits for them.
bool PumpUntil(const std::function<bool()>& condition)
{
    // The limit is in milliseconds: one minute.
    QDeadlineTimer deadline(60000);
    // Each call handles events for at most 10 ms, so the condition is checked again at least that
    // often.
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is evaluated again, so it still counts if it came true just as the deadline
    // passed.
    return condition();
}

// Each test gets a fresh temporary folder with its own pictures, vector file and backgrounds.
class CascadeTrainingTest : public TCatalogueTest<CDetectorSampleFunctions>
{
protected:
    // Pictures with one object each, their entries, the vector file made
    // from them by SampleMakeVector, and a folder of backgrounds.
    void SetUp() override
    {
        // A fixed seed makes the pictures and backgrounds the same on every run. The exact counts
        // the tests read from the trainer's lines, such as 148 of 150 positives or 102 rejected
        // windows, rely on this.
        cv::RNG rng(5);
        std::vector<CDetectorSampleRecord> records;
        // There are 150 pictures, and each one's entry records the rectangle of its single object.
        for (int i = 0; i < 150; ++i) {
            cv::Rect object;
            const cv::Mat scene = synthcascade::Scene(cv::Size(48, 48), 20, rng, object);
            const QString path = dir.filePath(QStringLiteral("scene%1.png").arg(i));
            ASSERT_TRUE(cv::imwrite(path.toStdString(), scene));
            records.push_back(SampleEntry(path, {object}));
        }
        auto samples = std::make_unique<CNewDataDetectorSampleData>();
        samples->SetName(QStringLiteral("objects"));
        samples->GetRecords() = records;
        // `items` keeps the data alive for the whole test; `objects` only points into it.
        objects = static_cast<CNewDataDetectorSampleData*>(items.Own(std::move(samples)));
        // The vector file is made with 12 x 12 samples, the window every training here uses. The
        // refusal test relies on this: 12 x 12 = 144 pixels against 24 x 24 = 576.
        CCatalogueRunner make = Runner(QStringLiteral("SampleMakeVector"));
        make.Item("sample_data", objects).Int("width", 12).Int("height", 12);
        make.Value("vector_file", CVariantValue(Vec()));
        const SCatalogueRun made = make.Run();
        ASSERT_EQ(made.result, 0) << made.error.toStdString();

        // `mkpath` creates `bg` along with `bg/sub`, so the subfolder of the background folder
        // exists.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bg/sub")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
        // Twenty backgrounds of 120 x 90 are written into `bg`, where the trainings take their
        // negative windows.
        synthcascade::WriteBackgrounds(Bg().toStdString(), 20, cv::Size(120, 90), rng);
        // A file in a subfolder is not a background.
        cv::imwrite(dir.filePath(QStringLiteral("bg/sub/inner.png")).toStdString(),
                    synthcascade::Background(cv::Size(60, 60), rng));
    }
    QString Vec() const { return dir.filePath(QStringLiteral("objects.vec")); }
    QString Bg() const { return dir.filePath(QStringLiteral("bg")); }
    QString Out(const char* name = "cascade.xml") const
    {
        return dir.filePath(QStringLiteral("out/") + QLatin1String(name));
    }

    // The parameters of a training into `out` as the form gives them.
    NamedValues Parameters(const QString& out, int stages = 3, int threads = 2) const
    {
        // These are the values `Train` sets, as a map for calling `RunBody` directly. The overlap
        // test asks for 20 stages on 4 or 3 threads; every other test uses the defaults.
        return {{QStringLiteral("vector_file"), CVariantValue(Vec())},
                {QStringLiteral("width"), CVariantValue(12)},
                {QStringLiteral("height"), CVariantValue(12)},
                {QStringLiteral("bg_files_dir"), CVariantValue(Bg())},
                {QStringLiteral("stanges"), CVariantValue(stages)},
                {QStringLiteral("threads_num"), CVariantValue(threads)},
                {QStringLiteral("value_buffer_size"), CVariantValue(64)},
                {QStringLiteral("index_buffer_size"), CVariantValue(64)},
                {QStringLiteral("min_hit_rate"), CVariantValue(0.995f)},
                {QStringLiteral("max_false_alarm"), CVariantValue(0.3f)},
                {QStringLiteral("feature_type"), CVariantValue(0)},
                {QStringLiteral("seperator"), CVariantValue()},
                {QStringLiteral("trained_file"), CVariantValue(out)}};
    }

    // The refusal cases change one value of this runner after it is built; a later value with the
    // same name takes the place of this one.
    CCatalogueRunner Train(int stages = 3)
    {
        CCatalogueRunner runner = Runner(TrainName);
        runner.Value("vector_file", CVariantValue(Vec())).Int("width", 12).Int("height", 12);
        runner.Value("bg_files_dir", CVariantValue(Bg())).Int("stanges", stages).Int("threads_num", 2);
        runner.Int("value_buffer_size", 64).Int("index_buffer_size", 64);
        runner.Float("min_hit_rate", 0.995f).Float("max_false_alarm", 0.3f).Int("feature_type", 0);
        runner.Value("trained_file", CVariantValue(Out()));
        return runner;
    }

    // The folder and everything the tests write into it are removed when the test ends.
    QTemporaryDir dir;
    CTestItems items;
    CNewDataDetectorSampleData* objects = nullptr;
};

TEST_F(CascadeTrainingTest, TrainsACascadeThatFindsTheObjectInHeldOutScenes)
{
    RunningInfoRecorder info;
    // The library is set to one thread so the check after the run shows whether training changed
    // the program's count.
    cv::setNumThreads(1);
    const SCatalogueRun run = Train().Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString() << info.AllContents().toStdString();
    ASSERT_EQ(run.Count(), 1);
    // The single result of a finished training is the integer 1.
    EXPECT_EQ(run.results[0].m_value.GetInt(), 1);
    EXPECT_EQ(cv::getNumThreads(), 1) << "the thread count of the program is left as it is";

    // The trainer's lines are the output's, one record each.
    const QString text = info.AllContents();
    for (const char* line : {"PARAMETERS:", "===== TRAINING 0-stage =====", "featureType: HAAR", "sampleWidth: 12",
                             "numStages: 3"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
    EXPECT_TRUE(text.contains(QStringLiteral("Positives per stage: 148 of the 150 in the vector file; negatives per "
                                             "stage: 296.")))
        << text.toStdString();

    cv::CascadeClassifier detector;
    ASSERT_TRUE(detector.load(Out().toStdString()));
    // A second seed gives 20 scenes the training never saw, twice the size of the training
    // pictures.
    cv::RNG rng(77);
    int found = 0;
    for (int i = 0; i < 20; ++i) {
        cv::Rect object;
        const cv::Mat scene = synthcascade::Scene(cv::Size(96, 96), 24, rng, object);
        std::vector<cv::Rect> detections;
        // The arguments are scale step 1.1, at least 3 neighbouring hits, no flags, and a smallest
        // size of 12 x 12, the trained window.
        detector.detectMultiScale(scene, detections, 1.1, 3, 0, cv::Size(12, 12));
        // The bool adds 1 when any detection covers at least 0.4 of the scene's object by
        // `Overlap`.
        found += std::any_of(detections.begin(), detections.end(),
                             [&](const cv::Rect& r) { return synthcascade::Overlap(r, object) >= 0.4; });
    }
    // At least 16 of the 20 scenes, that is 80%, must be found.
    EXPECT_GE(found, 16);
}

// Stopped after its first stage, a training keeps that stage; the next run
// in the folder loads it and trains the rest.
TEST_F(CascadeTrainingTest, AStoppedTrainingIsResumedByTheNextRun)
{
    CRunContext context;
    NamedValues inputs, results;
    const NamedValues parameters = Parameters(Out());
    // Once stage 0 is written, a second training into the same folder is
    // refused while this one runs; then this one is stopped.
    ActingRecorder stopper;
    // This line comes after a stage ends; the first time it appears, stage 0 is on disk.
    stopper.text = QStringLiteral("Training until now has taken");
    QString second;
    // `act` runs inside the first training's message handling, so the second training starts while
    // the first is still running.
    stopper.act = [&] {
        CRunContext other;
        NamedValues otherResults;
        // The same parameters name the same output folder, so the second run is refused. `RunBody`
        // takes them as non-const.
        EXPECT_EQ(Function(TrainName).RunBody(other, inputs, const_cast<NamedValues&>(parameters), otherResults), -1);
        second = other.GetErrorText();
        context.RequestStop();
    };
    // The first training fails with -1 only because of the stop requested inside `act`.
    EXPECT_EQ(Function(TrainName).RunBody(context, inputs, const_cast<NamedValues&>(parameters), results), -1);
    EXPECT_TRUE(second.contains(QStringLiteral("trained_file: a training into \"%1\" is still running")
                                      .arg(dir.filePath(QStringLiteral("out")))))
        << second.toStdString();
    EXPECT_EQ(context.GetErrorText(), StoppedRunText);
    EXPECT_TRUE(results.empty());
    // The stopped run keeps its parameters file and the file of its finished stage.
    EXPECT_TRUE(QFile::exists(Out("params.xml")) && QFile::exists(Out("stage0.xml")));
    // Neither the next stage nor the final cascade was written.
    EXPECT_FALSE(QFile::exists(Out("stage1.xml")) || QFile::exists(Out()));

    RunningInfoRecorder info;
    // `Train` uses the same folder and 3 stages, so this run reads `params.xml` and `stage0.xml`
    // and starts at stage 1.
    const SCatalogueRun run = Train().Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    EXPECT_TRUE(info.AllContents().contains(QStringLiteral("Stage 0 is loaded")));
    EXPECT_FALSE(info.AllContents().contains(QStringLiteral("===== TRAINING 0-stage")));
    cv::CascadeClassifier detector;
    EXPECT_TRUE(detector.load(Out().toStdString()));
}

// The progress goes forward only: each stage starts at its share of the
// stages, and its precalculation and trees move it on.
TEST_F(CascadeTrainingTest, ProgressGoesForwardThroughTheStagesAndTheirSteps)
{
    CRunContext context;
    NamedValues inputs, results, parameters = Parameters(Out());
    ActingRecorder info;
    info.context = &context;
    ASSERT_EQ(Function(TrainName).RunBody(context, inputs, parameters, results), 0) << context.GetErrorText().toStdString();
    // Sizes are equal only if every message handled added exactly one record.
    ASSERT_EQ(info.records.size(), info.progress.size());
    int stages = 0, atNegatives = -1;
    for (std::size_t i = 0; i < info.records.size(); ++i) {
        const QString& line = info.records[i].m_strContent;
        SCOPED_TRACE(line.toStdString());
        if (i > 0) {
            EXPECT_GE(info.progress[i], info.progress[i - 1]);
        }
        if (line.startsWith(QStringLiteral("===== TRAINING "))) {
            EXPECT_EQ(line, QStringLiteral("===== TRAINING %1-stage =====").arg(stages));
            // Stage n starts at n * 100 / 3 in integer division: 0, 33 and 66 for stages 0, 1 and
            // 2.
            EXPECT_EQ(info.progress[i], stages * 100 / 3);
            ++stages;
        }
        if (line.startsWith(QStringLiteral("NEG count")))
            atNegatives = info.progress[i];
        if (line.startsWith(QStringLiteral("Precalculation time"))) {
            // The precalculation must move progress past the value it had at the NEG count line of
            // the same stage.
            EXPECT_GT(info.progress[i], atNegatives);
        }
        if (line.startsWith(QStringLiteral("Training until now has taken"))) {
            // `stages` was already counted up at the stage's header, so stages - 1 is the stage
            // being trained. For stage 1 this is 33 + 16 = 49.
            EXPECT_GE(info.progress[i], (stages - 1) * 100 / 3 + 100 / 6) << "half the stage and more";
        }
    }
    // The third stage finds the goal rate reached before it trains, and the
    // output says why.
    EXPECT_EQ(stages, 3);
    // The second sentence gives the count of rejected windows, 102 with this data, and is the
    // whole reason the third stage stops.
    EXPECT_TRUE(info.AllContents().contains(
        QStringLiteral("Required leaf false alarm rate achieved. Branch training terminated.\nThe search for negatives "
                       "ended after 102 background windows in a row were rejected by the stages trained so far; more "
                       "varied backgrounds let the training go on.")));
    // The context's last progress is at least the progress at the last record.
    EXPECT_GE(context.GetProgress(), info.progress.back());
}

// A stop while a stage is being trained ends the training at its next step:
// here before its first tree is done.
TEST_F(CascadeTrainingTest, AStopEndsTheStageInTrainingAtItsNextStep)
{
    CRunContext context;
    NamedValues inputs, results, parameters = Parameters(Out());
    ActingRecorder info;
    // `NEG count` comes before a stage's trees; stopping there leaves the first tree unfinished.
    info.text = QStringLiteral("NEG count");
    info.act = [&] { context.RequestStop(); };
    EXPECT_EQ(Function(TrainName).RunBody(context, inputs, parameters, results), -1);
    EXPECT_EQ(context.GetErrorText(), StoppedRunText);
    const QString text = info.AllContents();
    EXPECT_TRUE(text.contains(QStringLiteral("NEG count")));
    // This text is the first row of the tree table; its absence shows no tree was finished.
    EXPECT_FALSE(text.contains(QStringLiteral("|   1|"))) << text.toStdString();
    // At this step nothing has been written to the folder yet.
    EXPECT_FALSE(QFile::exists(Out("params.xml")));
}

// A stop after the last line before a file is written: after the last
// stage's trees (its stage file next) or once the goal is reached (the
// cascade file next). The run ends stopped with the folder as it was.
TEST_F(CascadeTrainingTest, AStopJustBeforeAFileIsWrittenWritesNoFile)
{
    // `occurrence` 2 picks the end of stage 1's trees. Stage 1 is the last stage trained, since
    // the third reaches the goal before training.
    const struct {
        const char* line;
        int occurrence;
        QStringList files;
    } cases[] = {
        {"END>", 2, {QStringLiteral("params.xml"), QStringLiteral("stage0.xml")}},
        {"Required leaf false alarm rate achieved",
         1,
         {QStringLiteral("params.xml"), QStringLiteral("stage0.xml"), QStringLiteral("stage1.xml")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case trains into a fresh folder, so files from the other case cannot show up in the
        // comparison.
        QTemporaryDir out;
        CRunContext context;
        NamedValues inputs, results, parameters = Parameters(out.filePath(QStringLiteral("cascade.xml")));
        ActingRecorder info;
        info.text = QLatin1String(c.line);
        info.occurrence = c.occurrence;
        info.act = [&] { context.RequestStop(); };
        EXPECT_EQ(Function(TrainName).RunBody(context, inputs, parameters, results), -1);
        EXPECT_EQ(context.GetErrorText(), StoppedRunText);
        EXPECT_TRUE(results.empty());
        // Hidden files are listed too and the list is sorted by name, so any leftover file,
        // temporary or not, breaks the equality.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), c.files);
    }
}

// Two trainings overlap, with 4 and 3 threads, while the program runs the
// library on 1; whichever is stopped first, the program's count is the
// same while they run and after both have ended.
TEST_F(CascadeTrainingTest, OverlappingTrainingsLeaveTheProgramsThreadCountWhicheverEndsFirst)
{
    cv::setNumThreads(1);
    RunningInfoRecorder info;
    // Counts how many trainings have logged the start of stage 0.
    const auto started = [&info] {
        return std::count_if(info.records.begin(), info.records.end(), [](const CRunningInfoRecord& r) {
            return r.m_strContent == QStringLiteral("===== TRAINING 0-stage =====");
        });
    };
    struct STraining
    {
        CRunContext context;
        NamedValues inputs, parameters, results;
        // This flag is written on the training's thread and read by `PumpUntil` on this one, so it
        // is atomic.
        std::atomic<bool> ended{false};
        int result = 0;
        std::thread thread;
    };
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the one of 4 threads is stopped first" : "the one of 3 is stopped first");
        // Records from the previous order would make `started` count too high.
        info.records.clear();
        STraining trainings[2];
        for (int i = 0; i < 2; ++i) {
            // Each training gets its own folder, so neither is refused as a training into a folder
            // still in use.
            const QString folder = QStringLiteral("overlap%1%2").arg(firstEndsFirst).arg(i);
            EXPECT_TRUE(QDir(dir.path()).mkpath(folder));
            STraining& t = trainings[i];
            // With 20 stages, neither training ends before it is stopped. The first gets 4
            // threads, the second 3.
            t.parameters = Parameters(dir.filePath(folder + QStringLiteral("/cascade.xml")), 20, i == 0 ? 4 : 3);
            // `RunBody` runs on its own thread. Its records reach this thread's event loop, so
            // this thread must pump events for the training to go on.
            t.thread = std::thread([this, &t] {
                t.result = Function(TrainName).RunBody(t.context, t.inputs, t.parameters, t.results);
                t.ended = true;
            });
            // The second starts once the first trains.
            EXPECT_TRUE(PumpUntil([&] { return started() > i || t.ended; }));
        }
        // Both trainings are running here with their own thread counts, and the program's count
        // must still be 1.
        EXPECT_EQ(cv::getNumThreads(), 1);
        STraining& first = trainings[firstEndsFirst ? 0 : 1];
        STraining& second = trainings[firstEndsFirst ? 1 : 0];
        first.context.RequestStop();
        EXPECT_TRUE(PumpUntil([&] { return first.ended.load(); }));
        // The join comes after the end is seen, so the thread is finished before its result is
        // read.
        first.thread.join();
        EXPECT_EQ(cv::getNumThreads(), 1);
        second.context.RequestStop();
        EXPECT_TRUE(PumpUntil([&] { return second.ended.load(); }));
        second.thread.join();
        EXPECT_EQ(first.result, -1);
        EXPECT_EQ(first.context.GetErrorText(), StoppedRunText);
        EXPECT_EQ(cv::getNumThreads(), 1);
    }
}

TEST_F(CascadeTrainingTest, RefusesWhatNoTrainingCanStartWith)
{
    QFile damaged(dir.filePath(QStringLiteral("damaged.vec")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Twelve bytes, written as a vector file the reader must refuse; the case only expects an
    // error that names `vector_file`.
    damaged.write(QByteArray("\x09\0\0\0\x90\0\0\0\0\0\0\0", 12));
    damaged.close();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("empty")));
    const struct {
        const char* what;
        std::function<void(CCatalogueRunner&)> change;
        QString text;
    } cases[] = {
        {"no vector file", [](CCatalogueRunner& r) { r.Value("vector_file", CVariantValue(QString())); },
         QStringLiteral("vector_file: no path was given.")},
        {"missing vector file",
         [&](CCatalogueRunner& r) { r.Value("vector_file", CVariantValue(dir.filePath(QStringLiteral("no.vec")))); },
         QStringLiteral("vector_file: The file")},
        {"damaged vector file", [&](CCatalogueRunner& r) { r.Value("vector_file", CVariantValue(damaged.fileName())); },
         QStringLiteral("vector_file: ")},
        {"another window", [](CCatalogueRunner& r) { r.Int("width", 24).Int("height", 24); },
         QStringLiteral("vector_file: its samples have 144 pixels, but width x height is 24 x 24 = 576")},
        {"0 stages", [](CCatalogueRunner& r) { r.Int("stanges", 0); },
         QStringLiteral("SampleTrainCascade: the parameter \"stanges\" must lie between 1 and 1000; it is 0.")},
        {"1001 stages", [](CCatalogueRunner& r) { r.Int("stanges", 1001); },
         QStringLiteral("SampleTrainCascade: the parameter \"stanges\" must lie between 1 and 1000; it is 1001.")},
        {"no window", [](CCatalogueRunner& r) { r.Int("height", 0); },
         QStringLiteral("SampleTrainCascade: the parameter \"height\" must be at least 1; it is 0.")},
        {"empty background folder",
         [&](CCatalogueRunner& r) { r.Value("bg_files_dir", CVariantValue(dir.filePath(QStringLiteral("empty")))); },
         QStringLiteral("bg_files_dir: \"%1\" holds no files.").arg(dir.filePath(QStringLiteral("empty")))},
        {"missing output folder",
         [&](CCatalogueRunner& r) {
             r.Value("trained_file", CVariantValue(dir.filePath(QStringLiteral("none/c.xml"))));
         },
         QStringLiteral("trained_file: the folder \"%1\" does not exist.").arg(dir.filePath(QStringLiteral("none")))},
    };
    // Each case starts from a valid training and changes one value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCatalogueRunner runner = Train();
        c.change(runner);
        EXPECT_TRUE(Refused(runner.Run(), c.text));
        // A refused training must leave no parameters file in the output folder.
        EXPECT_FALSE(QFile::exists(Out("params.xml")));
    }

    // A folder of files that are no pictures: the training says so and trains nothing.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("texts")));
    // `b.png` has a picture's name but not its contents. The training judges files by what the
    // library can read, not by their names.
    for (const char* name : {"a.txt", "b.png"}) {
        QFile file(dir.filePath(QStringLiteral("texts/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    CCatalogueRunner runner = Train();
    runner.Value("bg_files_dir", CVariantValue(dir.filePath(QStringLiteral("texts"))));
    // Both files are in the background list, but neither gives a window.
    EXPECT_TRUE(Refused(runner.Run(), QStringLiteral("No background window can be taken: none of the 2 files of the "
                                                     "background list is an image the library reads of at least 12 x "
                                                     "12 pixels.\nCascade classifier can't be trained.")));
    EXPECT_FALSE(QFile::exists(Out("params.xml")));
}

TEST(BackgroundList, ListsTheFilesOfTheFolderNotItsSubfolders)
{
    QTemporaryDir dir;
    // Opening each file for writing creates it empty; it is closed when the temporary goes away.
    for (const char* name : {"b.png", "a.png", "notes.txt"})
        QFile(dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    QFile(dir.filePath(QStringLiteral("sub/c.png"))).open(QIODevice::WriteOnly);
    // A name with a line break cannot be one line of a line-based list, so it is skipped and
    // counted.
    QFile(dir.filePath(QStringLiteral("line\nend.png"))).open(QIODevice::WriteOnly);
    QBuffer list;
    list.open(QIODevice::WriteOnly);
    int skipped = 0;
    // There are 3 lines: `a.png`, `b.png` and `notes.txt`. The subfolder's file is not read, and
    // the name with a line break is skipped.
    EXPECT_EQ(WriteBackgroundList(dir.path(), list, skipped), 3);
    EXPECT_EQ(skipped, 1);
    const QByteArray folder = QFile::encodeName(dir.path());
    // Lines are sorted by name, end in CR LF, and join the encoded folder path to each name with a
    // slash. `notes.txt` is listed: the list takes every file, and pictures are judged later.
    EXPECT_EQ(list.data(), folder + "/a.png\r\n" + folder + "/b.png\r\n" + folder + "/notes.txt\r\n");
}

} // namespace
