// A person trains a detector of their own at the running workbench: a folder
// of object pictures becomes a sample item (each whole picture a sample),
// SampleMakeVector writes the vector file, SampleTrainCascade trains a
// 3-stage cascade on a worker with its lines in the output pane, is stopped
// after its first stage and run again, going on from the stage it kept; the
// cascade is loaded into a new detector with CascadeLoad and finds the object
// in a held-out picture with CascadeDetectMultiScale1.
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives what
// the person sees at each step.

#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "data/DetectorSampleData.h"
#include "dialogs/DlgSelectSampleFolder.h"
#include "support/SyntheticCascadeData.h"
#include "tours/TourSupport.h"

#include <QCheckBox>
#include <opencv2/imgcodecs.hpp>

namespace {

const QString SampleGroup = QStringLiteral("Object detection functions");

class TrainingTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // A size of 0 x 0 (no bound) saved earlier, for the detection's sizes.
        ASSERT_NO_FATAL_FAILURE(WriteStore("size_data.dat", "0\tany\t0\t0\r\n"));
        cv::RNG rng(8);
        ASSERT_TRUE(QDir().mkpath(Path("objects")) && QDir().mkpath(Path("backgrounds")) &&
                    QDir().mkpath(Path("trained")));
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(cv::imwrite(Path(QStringLiteral("objects/object_%1.png").arg(i, 3, 10, QLatin1Char('0')))
                                        .toStdString(),
                                    synthcascade::PositiveWindow(cv::Size(24, 24), rng)));
        synthcascade::WriteBackgrounds(Path("backgrounds").toStdString(), 20, cv::Size(120, 90), rng);
        const cv::Mat scene = synthcascade::Scene(cv::Size(160, 120), 30, rng, object);
        ASSERT_TRUE(cv::imwrite(Path("scene.png").toStdString(), scene));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
    }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QString Path(const char* name) const { return Path(QLatin1String(name)); }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("training_%1.png").arg(name));
    }
    // Every line of the output pane, in order.
    QStringList OutputLines() const
    {
        QStringList lines;
        CRunningInfoList* list = frame->GetOutputPane()->GetList();
        for (int row = 0; row < list->model()->rowCount(); ++row)
            lines << list->GetRecord(row)->m_strContent;
        return lines;
    }

    cv::Rect object;
};

TEST_F(TrainingTour, ACascadeTrainedStoppedAndResumedFindsTheObject)
{
    // NEW_DATA › detector sample: the folder of objects, each whole picture a sample.
    QAction* command = NewDataCommand(NewDataKindDetectorSample, 1);
    ASSERT_NE(command, nullptr);
    bool asked = false;
    OnNextModal<CDlgSelectSampleFolder>([&](CDlgSelectSampleFolder& select) {
        asked = true;
        dialogs.QueuePath(Path("objects"));
        Click(select.GetBrowseButton());
        Click(select.GetWholeImageBox());
        EXPECT_TRUE(select.GetWholeImageBox()->isChecked());
        Click(select.GetOkButton());
    });
    command->trigger();
    ASSERT_TRUE(asked);
    CDlgParametersCollect& creation = *frame->GetParametersDialog();
    ASSERT_TRUE(creation.isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    Type(Edit(creation.GetForm()->GetGroups().at(0)), QStringLiteral("objects"));
    Shot(&creation, QStringLiteral("01_objects_sampled"));
    Click(creation.GetOkButton());
    auto* samples = dynamic_cast<CNewDataDetectorSampleData*>(pane->FindNewDataByName(QStringLiteral("objects")));
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->GetRectCount(), 150);

    // SampleMakeVector: 12 x 12 samples.
    ASSERT_NE(ShowFunction(SampleGroup, QStringLiteral("SampleMakeVector")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("objects"), Parameter(QStringLiteral("sample_data"))));
    Type(Edit(Parameter(QStringLiteral("width"))), QStringLiteral("12"));
    Type(Edit(Parameter(QStringLiteral("height"))), QStringLiteral("12"));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("vector_file"), Path("objects.vec")));
    Run();
    EXPECT_EQ(NumberShown(QStringLiteral("sample_vectors")), 150);

    // SampleTrainCascade: the parameters typed and browsed as a person does.
    IFunctionCall* train = ShowFunction(SampleGroup, QStringLiteral("SampleTrainCascade"));
    ASSERT_NE(train, nullptr);
    EXPECT_TRUE(dialog->GetAsynchronousBox()->isChecked());
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("vector_file"), Path("objects.vec")));
    EXPECT_EQ(dialogs.fileDialogs().back().kind, RecordingDialogService::DialogKind::Open);
    for (const auto& [name, value] : {std::pair{"width", "12"}, {"height", "12"}, {"stanges", "3"},
                                      {"threads_num", "2"}, {"value_buffer_size", "64"}, {"index_buffer_size", "64"},
                                      {"min_hit_rate", "0.995"}, {"max_false_alarm", "0.3"}})
        Type(Edit(Parameter(QLatin1String(name))), QLatin1String(value));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("bg_files_dir"), Path("backgrounds")));
    EXPECT_EQ(dialogs.fileDialogs().back().kind, RecordingDialogService::DialogKind::Folder);
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("trained_file"), Path("trained/objects.xml")));
    EXPECT_EQ(dialogs.fileDialogs().back().kind, RecordingDialogService::DialogKind::Save);
    Shot(dialog, QStringLiteral("02_training_parameters"));

    // Run, and Stop once the first stage is written.
    Click(dialog->GetRunButton());
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Path("trained/stage0.xml")); }, 60000));
    // Stop asks first; the run is abandoned at once and the trainer ends at its next step.
    dialogs.QueueAnswer(IDYES);
    Click(dialog->GetStopButton());
    ASSERT_EQ(dialogs.messageTexts(), QStringList{FunctionCallStopQuestionText});
    dialogs.clear();
    EXPECT_EQ(train->GetRunState(), RUN_STATE_IDLE);
    ASSERT_TRUE(WaitFor([&] { return !train->HasRunningThread(); }, 60000));
    EXPECT_FALSE(QFile::exists(Path("trained/objects.xml")));
    EXPECT_FALSE(QFile::exists(Path("trained/stage2.xml")));
    EXPECT_TRUE(OutputLines().contains(QStringLiteral("===== TRAINING 0-stage =====")));
    EXPECT_TRUE(OutputLines().contains(FunctionCallTerminatedText));
    Shot(frame.get(), QStringLiteral("03_stopped"));

    // Run again: the stage kept is loaded and the rest trained.
    const int before = static_cast<int>(OutputLines().size());
    Run();
    EXPECT_EQ(NumberShown(QStringLiteral("train_result")), 1);
    const QStringList resumed = OutputLines().mid(before);
    EXPECT_TRUE(resumed.contains(QStringLiteral("Stage 0 is loaded")) ||
                resumed.contains(QStringLiteral("Stages 0-1 are loaded")))
        << resumed.join(u'\n').toStdString();
    EXPECT_FALSE(resumed.contains(QStringLiteral("===== TRAINING 0-stage =====")));
    EXPECT_TRUE(QFile::exists(Path("trained/objects.xml")));
    EXPECT_EQ(cv::getNumThreads(), 1) << "the program's thread count is given back";
    Shot(frame.get(), QStringLiteral("04_trained"));

    // CascadeLoad into a new detector, then the held-out picture searched.
    ASSERT_NE(MakeCascadeDetector(QStringLiteral("mine")), nullptr);
    ASSERT_NE(ShowFunction(SampleGroup, QStringLiteral("CascadeLoad")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("mine"), Input(QStringLiteral("detector"))));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("trained_file"), Path("trained/objects.xml")));
    Run();
    ASSERT_NE(OpenImage(Path("scene.png")), nullptr);
    ChooseEntry(dialog->GetFunctionCombo(), QStringLiteral("CascadeDetectMultiScale1"));
    ASSERT_TRUE(Drag(QStringLiteral("mine"), Input(QStringLiteral("detector"))));
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("any"), Parameter(QStringLiteral("min_size"))));
    ASSERT_TRUE(Drag(QStringLiteral("any"), Parameter(QStringLiteral("max_size"))));
    Run();
    const cv::Mat found = MatrixOf(Result(QStringLiteral("rects_detected_objects")));
    bool hit = false;
    for (int i = 0; i < found.rows; ++i)
        hit = hit || synthcascade::Overlap(cv::Rect(found.at<int>(i, 0), found.at<int>(i, 1), found.at<int>(i, 2),
                                                    found.at<int>(i, 3)),
                                           object) >= 0.4;
    EXPECT_TRUE(hit) << found;
    Shot(dialog, QStringLiteral("05_found"));
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

} // namespace
