// The video group (code 24) and its chip: binding a video item, the player's
// frame positions, the playback timer and its steps through the form, the
// snapshot, refused files and the group's destruction while playing.

#include "datacontrols_fixture.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/FormParametersCollect.h"
#include "data/FunctionTreeNode.h"
#include "data/NewData.h"
#include "datacontrols/CtrlGroupNewDataVideo.h"
#include "datacontrols/DataCtrlGroupMakers.h"
#include "platform/Messages.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

// Frame i of a test video is a uniform grey of this level: far enough apart to
// survive the compression.
int FrameLevel(int index)
{
    return 10 + 20 * index;
}

// The index of the frame a picture shows; -1 for an empty one.
int FrameIndexOf(const cv::Mat& frame)
{
    if (frame.empty())
        return -1;
    return static_cast<int>(std::lround((cv::mean(frame)[0] - FrameLevel(0)) / 20.0));
}

// A 64 x 48 MJPG video of `frames` frames at `fps` in the folder; empty when
// it could not be written.
QString WriteVideo(const QString& folder, const QString& name, int frames, double fps)
{
    const QString path = QDir(folder).filePath(name);
    {
        cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps, cv::Size(64, 48),
                               true);
        if (!writer.isOpened())
            return QString();
        for (int i = 0; i < frames; ++i)
            writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(FrameLevel(i))));
    }
    return path;
}

// Stands in for the parameter form: hands WM_VIDEO_STEP to its video group as
// the form does, counts the steps, and takes snapshot requests.
class FakeForm : public QWidget, public IFormParametersRequests, public IMessageHandler
{
public:
    struct Snapshot
    {
        QString name;
        int shownIndex = -1;  // what the saved pixels show
        int flags = -1;
    };

    LRESULT OnMessage(unsigned message, WPARAM, LPARAM) override
    {
        if (message != WM_VIDEO_STEP)
            return 0;
        ++steps;
        if (group)
            group->OnPlayTimer();
        return 0;
    }
    void RequestSaveImage(INewData* item, int flags) override
    {
        // The save dialog's own event loop: playback goes on meanwhile.
        if (whileSaving)
            whileSaving();
        auto* image = dynamic_cast<CNewDataMatrixImage*>(item);
        snapshots.push_back({item->GetName(), image ? FrameIndexOf(image->GetValue()) : -1, flags});
    }
    void RequestApplyToNewData(INewData*, int, int, int) override {}
    void RequestNewDataFromValue(INewData*, int) override {}
    void RequestCloseDocument(const QString&) override {}
    void RequestOpenDocument(const QString&) override {}

    IVideoPlayTimer* group = nullptr;
    int steps = 0;
    std::function<void()> whileSaving;
    std::vector<Snapshot> snapshots;
};

class VideoGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form.resize(430, 400);
        video.SetName(WriteVideo(folder.path(), QStringLiteral("ten.avi"), 10, 25));
        ASSERT_FALSE(video.GetName().isEmpty()) << "no MJPG writer";
    }

    // A shown group on the fake form; with `steps` the form hands it the timer's steps.
    std::unique_ptr<CCtrlGroupNewDataVideo> Make(bool steps = false)
    {
        auto group = std::make_unique<CCtrlGroupNewDataVideo>(&form, &owner);
        group->SetParameterConfig(&config);
        group->ApplyConfig();
        group->Layout(CLayoutRect(10, 10, 410, 390), GROUP_LAYOUT_TALL);
        group->Show();
        if (steps)
            form.group = group.get();
        return group;
    }
    static int Shown(CCtrlGroupNewDataVideo& group)
    {
        cv::Mat frame;
        group.GetChip()->GetFrame(frame);
        return FrameIndexOf(frame);
    }
    static void Type(CCtrlGroupNewDataVideo& group, int frame)
    {
        group.GetFrameEdit()->setText(QString::number(frame));
    }
    static std::vector<bool> Enabled(CCtrlGroupNewDataVideo& group)
    {
        return {group.GetPlayButton()->isEnabled(),     group.GetStopButton()->isEnabled(),
                group.GetSnapshotButton()->isEnabled(), group.GetPreviousButton()->isEnabled(),
                group.GetFrameEdit()->isEnabled(),      group.GetNextButton()->isEnabled(),
                group.GetSlider()->isEnabled()};
    }

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    FakeForm form;
    RecordingOwner owner;
    CParameterConfig config = Declaration(NewDataKindVideo, 0);
    CNewDataVideo video;
};

// A real input form over the host with one video input, built by the factory;
// the declarations live as long as the form.
struct InputForm
{
    explicit InputForm(QWidget& host)
        : configs{std::make_shared<CParameterConfig>(QStringLiteral("video"), PARAMETER_FLAG_INPUT, 0,
                                                     NewDataKindVideo, 0, 0, CTRL_GROUP_VIDEO, QString(), 0)}
    {
        RegisterDataCtrlGroupMakers();
        form = std::make_unique<CFormParametersCollect>(FORM_TAG_PARAMETERS, &host);
        form->setGeometry(0, 0, host.width(), host.height());
        form->BuildGroups(configs, PARAMETER_FLAG_INPUT, 0, 1, nullptr);
    }
    ~InputForm() { form->ResetGroups(); }
    CCtrlGroupNewDataVideo* Group() const { return dynamic_cast<CCtrlGroupNewDataVideo*>(form->GetGroups().at(0)); }

    ParameterConfigList configs;
    std::unique_ptr<CFormParametersCollect> form;
};

const std::vector<bool> LoadedControls{true, false, true, true, true, true, true};
const std::vector<bool> PlayingControls{true, true, true, true, true, true, true};
const std::vector<bool> NoControls(7, false);

TEST_F(VideoGroup, DroppedVideoShowsItsFirstFrameAndFrameCount)
{
    auto group = Make();
    EXPECT_EQ(group->GetState(), 0);
    EXPECT_EQ(Enabled(*group), NoControls);
    EXPECT_EQ(ChipText(group->GetChip()).text, VideoChipPrompt);
    // No video yet: no place in one to show.
    EXPECT_EQ(group->GetSlider()->maximum(), 0);

    TreeDrag drag(TREE_NODE_VIDEO, &video);
    const DragOutcome outcome = DragAndDrop(group->GetChip(), drag.Data());
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(group->GetHeldItem(), &video);
    EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED);
    EXPECT_EQ(Shown(*group), 0);
    EXPECT_EQ(group->GetFrameCountText()->text(), "10");
    EXPECT_EQ(group->GetFirstFrameText()->text(), "0");
    EXPECT_EQ(group->GetFrameEdit()->text(), "0");
    EXPECT_EQ(group->GetSlider()->minimum(), 0);
    EXPECT_EQ(group->GetSlider()->maximum(), 10);
    EXPECT_EQ(group->GetSlider()->pageStep(), 25 * 60);
    EXPECT_EQ(Enabled(*group), LoadedControls);
    EXPECT_FALSE(group->ShowsPauseLook());
    EXPECT_TRUE(video.GetValue().isOpened());
    EXPECT_TRUE(dialogs.messages().empty());

    // A second video while the first plays: the first stops and is released.
    CNewDataVideo second;
    second.SetName(WriteVideo(folder.path(), QStringLiteral("five.avi"), 5, 10));
    ASSERT_EQ(group->OnGroupButtonNotify(VIDEO_COMMAND_PLAY_PAUSE), 0);
    ASSERT_NE(group->GetState() & VIDEO_STATE_PLAYING, 0);
    TreeDrag secondDrag(TREE_NODE_VIDEO, &second);
    EXPECT_TRUE(DragAndDrop(group->GetChip(), secondDrag.Data()).dropAccepted);
    EXPECT_FALSE(video.GetValue().isOpened());
    EXPECT_EQ(group->GetPlayPeriod(), -1);
    EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED);
    EXPECT_EQ(group->GetFrameCountText()->text(), "5");

    // After a run froze and unfroze the form, drops are taken again.
    group->Freeze(this);
    EXPECT_EQ(group->GetChip()->OnDragOver(drag.Data(), Qt::NoModifier, QPoint()), DROPEFFECT_NONE);
    group->Unfreeze();
    EXPECT_EQ(group->GetChip()->OnDragOver(drag.Data(), Qt::NoModifier, QPoint()), DROPEFFECT_LINK);
    EXPECT_EQ(Enabled(*group), LoadedControls);

    // Reset unbinds and closes; the slider shows no thumb of the video that went.
    group->GetSlider()->setValue(3);
    group->Reset();
    EXPECT_EQ(group->GetState(), 0);
    EXPECT_FALSE(second.GetValue().isOpened());
    EXPECT_EQ(Enabled(*group), NoControls);
    EXPECT_EQ(group->GetFrameCountText()->text(), "0");
    EXPECT_EQ(group->GetSlider()->value(), 0);
    EXPECT_EQ(group->GetSlider()->maximum(), 0);
}

// "<", ">", Enter and the slider, from a known frame; the frame shown, the
// edit and the slider agree afterwards, and a read past the end stops.
TEST_F(VideoGroup, SteppingFollowsTheFramePositionRules)
{
    auto group = Make();
    group->ShowValue(Carrying(&video), 1, 0);
    ASSERT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED);

    struct Case
    {
        const char* what;
        int typed;
        std::function<void(CCtrlGroupNewDataVideo&)> action;
        int shown;  // when stopped: the frame that stays, the slider's place after the stop
        bool stopped;
    };
    const auto command = [](int id) { return [id](CCtrlGroupNewDataVideo& g) { g.OnGroupButtonNotify(id); }; };
    // The thumb put at a position by the user: the slider reports the move itself.
    const auto move = [](int position) {
        return [position](CCtrlGroupNewDataVideo& g) { g.GetSlider()->setSliderPosition(position); };
    };
    const auto track = [](int position) {
        return [position](CCtrlGroupNewDataVideo& g) {
            g.GetSlider()->setValue(position);
            g.OnSliderScroll(SLIDER_SCROLL_THUMB_TRACK);
        };
    };
    const Case cases[] = {
        {"< from 5", 5, command(VIDEO_COMMAND_PREVIOUS), 4, false},
        {"< from 0 reads frame 0 again", 0, command(VIDEO_COMMAND_PREVIOUS), 0, false},
        {"> from 3", 3, command(VIDEO_COMMAND_NEXT), 4, false},
        {"Enter on 6 shows the frame after it", 6, command(VIDEO_COMMAND_FRAME_EDIT), 7, false},
        {"slider at 4 shows frame 5", 2, move(4), 5, false},
        {"dragging the thumb reads too", 2, track(6), 7, false},
        {"> from the last frame stops", 9, command(VIDEO_COMMAND_NEXT), 9, true},
        {"Enter beyond the end stops", 25, command(VIDEO_COMMAND_FRAME_EDIT), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from frame 2, playing and paused, so a stop is seen.
        group->GetChip()->SetPosFrames(2);
        group->GetChip()->ReadFrame(nullptr);
        ASSERT_EQ(group->Play(), 1);
        ASSERT_EQ(group->Pause(), 1);
        Type(*group, c.typed);
        c.action(*group);
        if (c.stopped) {
            EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED | VIDEO_STATE_STOPPED);
            EXPECT_EQ(Shown(*group), 2);
            // ">" shows the position again after stopping; Enter only stops.
            EXPECT_EQ(group->GetSlider()->sliderPosition(), c.shown);
            EXPECT_FALSE(group->GetStopButton()->isEnabled());
            continue;
        }
        EXPECT_EQ(Shown(*group), c.shown);
        EXPECT_EQ(group->GetFrameEdit()->text(), QString::number(c.shown));
        EXPECT_EQ(group->GetSlider()->sliderPosition(), c.shown);
        // Stepping does not stop a running timer.
        EXPECT_EQ(group->GetState() & (VIDEO_STATE_PLAYING | VIDEO_STATE_PAUSED),
                  VIDEO_STATE_PLAYING | VIDEO_STATE_PAUSED);
        group->Stop();
    }
    // The thumb dragged: tracking until it is let go.
    group->OnSliderScroll(SLIDER_SCROLL_THUMB_TRACK);
    EXPECT_EQ(group->GetTracking(), 1);
    group->OnSliderScroll(SLIDER_SCROLL_END_TRACK);
    EXPECT_EQ(group->GetTracking(), 0);
}

TEST_F(VideoGroup, PlayPauseAndStop)
{
    auto group = Make();
    group->ShowValue(Carrying(&video), 1, 0);

    group->OnGroupButtonNotify(VIDEO_COMMAND_PLAY_PAUSE);
    EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED | VIDEO_STATE_PLAYING);
    EXPECT_EQ(Enabled(*group), PlayingControls);
    EXPECT_TRUE(group->ShowsPauseLook());
    // Steps read on from the first frame.
    group->OnPlayTimer();
    group->OnPlayTimer();
    EXPECT_EQ(Shown(*group), 2);
    EXPECT_EQ(group->GetFrameEdit()->text(), "2");
    EXPECT_EQ(group->GetSlider()->sliderPosition(), 2);

    // Pause keeps the timer; play/pause again resumes it.
    group->OnGroupButtonNotify(VIDEO_COMMAND_PLAY_PAUSE);
    EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED | VIDEO_STATE_PLAYING | VIDEO_STATE_PAUSED);
    EXPECT_EQ(group->GetPlayPeriod(), 40);
    EXPECT_FALSE(group->ShowsPauseLook());
    group->OnGroupButtonNotify(VIDEO_COMMAND_PLAY_PAUSE);
    EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED | VIDEO_STATE_PLAYING);
    EXPECT_TRUE(group->ShowsPauseLook());

    // Stop: no timer, slider at 0, the capture and the edit stay where they were.
    group->OnGroupButtonNotify(VIDEO_COMMAND_STOP);
    EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED | VIDEO_STATE_STOPPED);
    EXPECT_EQ(group->GetPlayPeriod(), -1);
    EXPECT_EQ(group->GetSlider()->sliderPosition(), 0);
    EXPECT_EQ(group->GetFrameEdit()->text(), "2");
    EXPECT_EQ(group->GetChip()->GetPosFrames(), 3);
    EXPECT_EQ(Enabled(*group), LoadedControls);
    // A step that arrives after the stop does nothing.
    group->OnPlayTimer();
    EXPECT_EQ(Shown(*group), 2);

    // Played to the end, the player stops by itself.
    group->Play();
    for (int i = 0; i < 20 && (group->GetState() & VIDEO_STATE_PLAYING); ++i)
        group->OnPlayTimer();
    EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED | VIDEO_STATE_STOPPED);
    EXPECT_EQ(Shown(*group), 9);
}

// The user's typing in the frame edit is not overwritten by playback.
TEST_F(VideoGroup, PlaybackLeavesAFocusedFrameEditAlone)
{
    auto group = Make();
    group->ShowValue(Carrying(&video), 1, 0);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    group->Play();
    group->GetFrameEdit()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return group->GetFrameEdit()->hasFocus(); }));
    QTest::keyClicks(group->GetFrameEdit(), "7");
    group->OnPlayTimer();
    EXPECT_EQ(group->GetFrameEdit()->text(), "07");
    EXPECT_EQ(group->GetSlider()->value(), 1);
}

// The timer's period is the frame interval; below 2 fps nothing plays.
TEST_F(VideoGroup, TimerTicksAtTheFrameInterval)
{
    struct Case
    {
        double fps;
        int period;  // -1: does not play
        int page;
    };
    const Case cases[] = {{25, 40, 1500}, {29.97, 34, 1740}, {10, 100, 600}, {1, -1, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        CNewDataVideo item;
        item.SetName(WriteVideo(folder.path(), QStringLiteral("fps%1.avi").arg(c.fps), 4, c.fps));
        auto group = Make();
        group->ShowValue(Carrying(&item), 1, 0);
        ASSERT_EQ(group->GetState(), VIDEO_STATE_BOUND | VIDEO_STATE_LOADED);
        EXPECT_EQ(group->GetSlider()->pageStep(), c.page);
        EXPECT_EQ(group->Play(), c.period > 0 ? 1 : 0);
        EXPECT_EQ(group->GetPlayPeriod(), c.period);
        EXPECT_EQ((group->GetState() & VIDEO_STATE_PLAYING) != 0, c.period > 0);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// Through the form: the timer posts steps, the form hands them back; paused
// or with the thumb held, nothing is posted.
TEST_F(VideoGroup, PlaybackStepsThroughTheForm)
{
    auto group = Make(true);
    group->ShowValue(Carrying(&video), 1, 0);
    group->Play();
    ASSERT_TRUE(WaitFor([&] { return Shown(*group) >= 3; }));
    EXPECT_EQ(group->GetFrameEdit()->text(), QString::number(Shown(*group)));

    group->Pause();
    QCoreApplication::processEvents();
    int steps = form.steps;
    EXPECT_FALSE(WaitFor([&] { return form.steps > steps; }, 200));
    group->Play();
    group->OnSliderScroll(SLIDER_SCROLL_THUMB_TRACK);
    QCoreApplication::processEvents();
    steps = form.steps;
    EXPECT_FALSE(WaitFor([&] { return form.steps > steps; }, 200));
    group->OnSliderScroll(SLIDER_SCROLL_END_TRACK);

    ASSERT_TRUE(WaitFor([&] { return (group->GetState() & VIDEO_STATE_PLAYING) == 0; }));
    EXPECT_EQ(Shown(*group), 9);
    EXPECT_EQ(group->GetSlider()->sliderPosition(), 0);
    form.group = nullptr;
}

// The saved pixels are those of the frame the name gives, though playback
// reads on while the save dialog is open.
TEST_F(VideoGroup, SnapshotWhilePlayingSavesTheFrameItNames)
{
    auto group = Make(true);
    group->ShowValue(Carrying(&video), 1, 0);
    group->Play();
    ASSERT_TRUE(WaitFor([&] { return Shown(*group) >= 2; }));
    int named = -1;
    form.whileSaving = [&] {
        named = Shown(*group);
        EXPECT_TRUE(WaitFor([&] { return Shown(*group) >= named + 2; }));
    };
    group->OnGroupButtonNotify(VIDEO_COMMAND_SNAPSHOT);
    ASSERT_EQ(form.snapshots.size(), 1u);
    EXPECT_EQ(form.snapshots[0].name, QString::number(named));
    EXPECT_EQ(form.snapshots[0].shownIndex, named);
    EXPECT_EQ(form.snapshots[0].flags, 0);

    // Stopped on a stepped-to frame.
    group->Stop();
    form.whileSaving = nullptr;
    Type(*group, 5);
    group->OnGroupButtonNotify(VIDEO_COMMAND_PREVIOUS);
    group->OnGroupButtonNotify(VIDEO_COMMAND_SNAPSHOT);
    ASSERT_EQ(form.snapshots.size(), 2u);
    EXPECT_EQ(form.snapshots[1].name, "4");
    EXPECT_EQ(form.snapshots[1].shownIndex, 4);
    form.group = nullptr;
}

// Only existing regular files are opened, and as files: anything else gets
// the group's message, stays bound but not loaded, and nothing plays.
TEST_F(VideoGroup, RefusesWhatIsNoVideoFile)
{
    const QString text = folder.filePath(QStringLiteral("notes.avi"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("these are no frames\n");
    }
    // Opening a pipe would wait for a writer for ever.
    const QString pipe = folder.filePath(QStringLiteral("pipe.avi"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString names[] = {folder.filePath(QStringLiteral("missing.avi")), text,
                             QStringLiteral("videotestsrc ! appsink"), folder.path(), pipe, QString()};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        CNewDataVideo item;
        item.SetName(name);
        auto group = Make();
        const size_t before = dialogs.messages().size();
        group->ShowValue(Carrying(&item), 1, 0);
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        EXPECT_EQ(dialogs.messages().back().text, VideoOpenFailedText);
        EXPECT_EQ(dialogs.messages().back().type & 0xF0, MB_ICONWARNING);
        EXPECT_EQ(group->GetHeldItem(), &item);
        EXPECT_EQ(group->GetState(), VIDEO_STATE_BOUND);
        EXPECT_EQ(Enabled(*group), NoControls);
        EXPECT_EQ(ChipText(group->GetChip()).text, VideoChipNotOpenedText);
        EXPECT_EQ(group->GetFrameCountText()->text(), "0");
        EXPECT_EQ(group->Play(), 0);
        group->OnGroupButtonNotify(VIDEO_COMMAND_NEXT);
        group->OnGroupButtonNotify(VIDEO_COMMAND_SNAPSHOT);
        EXPECT_TRUE(form.snapshots.empty());
        EXPECT_FALSE(item.GetValue().isOpened());
        group->Reset();
    }
}

// The destroyed group's timer posts nothing more to the form.
TEST_F(VideoGroup, DestructionStopsTheTimer)
{
    auto group = Make(true);
    group->ShowValue(Carrying(&video), 1, 0);
    group->Play();
    ASSERT_TRUE(WaitFor([&] { return form.steps >= 2; }));
    form.group = nullptr;
    group.reset();
    QCoreApplication::processEvents();
    const int steps = form.steps;
    EXPECT_FALSE(WaitFor([&] { return form.steps > steps; }, 300));
    EXPECT_FALSE(video.GetValue().isOpened());
}

// The forms build the video group for code 24, and the real form hands it the
// timer's steps.
TEST_F(VideoGroup, FormsBuildAndStepTheVideoGroup)
{
    RegisterDataCtrlGroupMakers();
    std::unique_ptr<ICtrlGroupParameter> made(CreateCtrlGroup(CTRL_GROUP_VIDEO, &form, &owner));
    EXPECT_NE(dynamic_cast<CCtrlGroupNewDataVideo*>(made.get()), nullptr);
    made.reset();

    QWidget host;
    host.resize(460, 420);
    InputForm real(host);
    CCtrlGroupNewDataVideo* group = real.Group();
    ASSERT_NE(group, nullptr);
    group->ShowValue(Carrying(&video), 1, 0);
    group->Play();
    EXPECT_TRUE(WaitFor([&] { return Shown(*group) >= 3; }));
}

// Renders an input form with a paused player for a person to look at:
// writes video_group.png into the folder IMAGISCOPIA_SCREENSHOT_DIR names.
TEST_F(VideoGroup, ScreenshotOnRequest)
{
    const QString shots = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set IMAGISCOPIA_SCREENSHOT_DIR to a folder for the picture";

    // A ball crossing a gradient, so the frame is plainly a picture.
    CNewDataVideo clip;
    clip.SetName(QDir(folder.path()).filePath(QStringLiteral("ball.avi")));
    {
        cv::VideoWriter writer(clip.GetName().toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                               cv::Size(320, 200), true);
        ASSERT_TRUE(writer.isOpened());
        for (int i = 0; i < 40; ++i) {
            cv::Mat frame(200, 320, CV_8UC3);
            for (int y = 0; y < frame.rows; ++y)
                frame.row(y).setTo(cv::Scalar(200 - y / 2, 120 + y / 3, 60));
            const cv::Point centre(20 + 7 * i, 100 + static_cast<int>(50 * std::sin(i / 6.0)));
            for (int y = -18; y <= 18; ++y) {
                for (int x = -18; x <= 18; ++x) {
                    const cv::Point p = centre + cv::Point(x, y);
                    if (x * x + y * y <= 18 * 18 && p.inside(cv::Rect(0, 0, 320, 200)))
                        frame.at<cv::Vec3b>(p) = cv::Vec3b(30, 60, 230);
                }
            }
            writer.write(frame);
        }
    }
    QWidget host;
    host.resize(460, 420);
    InputForm real(host);
    CCtrlGroupNewDataVideo* group = real.Group();
    ASSERT_NE(group, nullptr);
    group->ShowValue(Carrying(&clip), 1, 0);
    group->Play();
    ASSERT_TRUE(WaitFor([&] { return group->GetChip()->GetPosFrames() >= 15; }));
    group->Pause();
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_TRUE(host.grab().save(QDir(shots).filePath(QStringLiteral("video_group.png"))));
}

} // namespace
