// A person building background images at the running workbench: a video file
// opened into the Video zone feeds the MOG2 model, three photographs of one
// scene give their common background through the Apps group, and a running
// sum is accumulated and applied. The real main frame, its tree, the
// function-call dialog and the image windows are driven as a person drives
// them. IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives
// what the person sees at each step.

#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "data/MatrixData.h"
#include "datacontrols/CtrlGroupNewDataVideo.h"
#include "tours/TourSupport.h"

#include <QFile>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/background_segm.hpp>
#include <opencv2/videoio.hpp>

namespace {

const QString BackgroundGroup = QStringLiteral("Image background subtraction functions");
const QString AppsGroup = QStringLiteral("Apps");

// A still street: sky, two houses and a road; a red car drives through it once.
cv::Mat StreetScene()
{
    cv::Mat scene(120, 160, CV_8UC3, cv::Scalar(235, 200, 150));
    scene(cv::Rect(0, 80, 160, 40)).setTo(cv::Scalar(90, 90, 90));
    cv::rectangle(scene, cv::Rect(15, 35, 45, 45), cv::Scalar(60, 120, 200), cv::FILLED);
    cv::rectangle(scene, cv::Rect(95, 25, 50, 55), cv::Scalar(140, 150, 70), cv::FILLED);
    return scene;
}
// The car enters from the left in frame 5 and drives 10 pixels a frame, gone
// from frame 22 on: it stands on each pixel of the road in 2 frames only.
cv::Rect CarAt(int frame)
{
    return cv::Rect(10 * frame - 60, 88, 20, 14) & cv::Rect(0, 0, 160, 120);
}
cv::Mat StreetFrame(int frame)
{
    cv::Mat image = StreetScene();
    if (const cv::Rect car = CarAt(frame); !car.empty())
        image(car).setTo(cv::Scalar(30, 30, 230));
    return image;
}

class BackgroundTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // Two small float matrices the person saved earlier: a frame and the
        // running sum it is added to.
        ASSERT_NO_FATAL_FAILURE(WriteStore("matrix_data.dat", "0\tframe\t2\t2\t2\t1\t0\t1\t2\t3\t4\r\n"
                                                              "0\tsums\t2\t2\t2\t1\t0\t10\t10\t10\t10\r\n"));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
    }

    // The video file of the street, 40 frames.
    QString WriteStreetVideo()
    {
        const QString path = folder.filePath(QStringLiteral("street.avi"));
        cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10.0,
                               cv::Size(160, 120), true);
        EXPECT_TRUE(writer.isOpened());
        for (int i = 0; i < 40; ++i)
            writer.write(StreetFrame(i));
        return path;
    }

    // A double-click on the function's node under the group's own node in the
    // Method zone: a function two groups list has a node under each.
    IFunctionCall* ShowFunctionOfGroup(const QString& groupTitle, const QString& name)
    {
        QTreeWidgetItem* methods = pane->GetMethodZone();
        for (int g = 0; g < methods->childCount(); ++g) {
            QTreeWidgetItem* groupNode = methods->child(g);
            const CFunctionTreeNode* group = CViewTreeFunction::GetNodeRecord(groupNode);
            if (!group || group->kind != TREE_NODE_FUNCTION_GROUP ||
                static_cast<IFunctionGroup*>(group->ref)->GetName() != groupTitle)
                continue;
            for (int f = 0; f < groupNode->childCount(); ++f) {
                const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(groupNode->child(f));
                auto* function = record ? static_cast<IFunctionCall*>(record->ref) : nullptr;
                if (!function || function->GetName() != name)
                    continue;
                tree->expandItem(groupNode);
                DoubleClickNode(groupNode->child(f));
                EXPECT_TRUE(WaitFor([this] { return dialog->isVisible(); }));
                EXPECT_EQ(dialog->GetGroupCombo()->currentText(), groupTitle);
                EXPECT_EQ(dialog->GetFunctionCombo()->currentText(), name);
                return dialog->GetCurrentFunction() == function ? function : nullptr;
            }
        }
        ADD_FAILURE() << "no node " << groupTitle.toStdString() << " / " << name.toStdString();
        return nullptr;
    }

    // The newest line of the output pane.
    QString LastOutputLine() const
    {
        QAbstractItemModel* model = frame->GetOutputPane()->GetList()->model();
        const int row = model->rowCount() - 1;
        return row < 0 ? QString() : model->index(row, CRunningInfoList::COLUMN_CONTENT).data().toString();
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("background_%1.png").arg(name));
    }
};

TEST_F(BackgroundTour, AVideoFileFeedsTheMog2Model)
{
    const QString path = WriteStreetVideo();
    // "Open video" on the Video zone, answered with the file.
    dialogs.QueuePath(path);
    pane->OnCommand(ID_OPEN_VIDEO);
    ASSERT_EQ(pane->GetVideoZone()->childCount(), 1);
    QTreeWidgetItem* videoNode = pane->GetVideoZone()->child(0);
    EXPECT_EQ(videoNode->text(0), QStringLiteral("street"));

    ASSERT_NE(ShowFunction(BackgroundGroup, QStringLiteral("GetBGImageByMOG2")), nullptr);
    ICtrlGroupParameter* input = Input(QStringLiteral("video"));
    ASSERT_NE(input, nullptr);
    ScrollTo(input->GetMainControl());
    ASSERT_TRUE(DragNode(videoNode, input->GetMainControl()));
    // The player opened the video and shows its first frame.
    auto* player = dynamic_cast<CCtrlGroupNewDataVideo*>(input);
    ASSERT_NE(player, nullptr);
    auto* chip = dynamic_cast<CStaticNewDataVideo*>(player->GetMainControl());
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->IsCaptureOpen());
    EXPECT_EQ(chip->GetPosFrames(), 1);
    Shot(dialog, QStringLiteral("mog2_video"));

    Type(Edit(Parameter(QStringLiteral("history"))), QStringLiteral("30"));
    Run();
    EXPECT_EQ(ResultNames(), QStringList{"dst_mog2_background"});
    ICtrlGroupParameter* result = Result(QStringLiteral("dst_mog2_background"));
    EXPECT_TRUE(ShownAsImage(result));
    const cv::Mat background = MatrixOf(result);
    ASSERT_EQ(background.size(), cv::Size(160, 120));
    EXPECT_EQ(result->GetHeldItem()->GetName(), QStringLiteral("dst_mog2_background"));
    // The library learning frames 1 to 30 (the player had shown frame 0) gives the same picture.
    {
        cv::VideoCapture capture(path.toStdString(), cv::CAP_FFMPEG);
        const cv::Ptr<cv::BackgroundSubtractorMOG2> model = cv::createBackgroundSubtractorMOG2(30, 16, true);
        cv::Mat frame, foreground, expected;
        ASSERT_TRUE(capture.read(frame));
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(capture.read(frame));
            model->apply(frame, foreground, -1.0);
        }
        model->getBackgroundImage(expected);
        EXPECT_EQ(cv::norm(background, expected, cv::NORM_INF), 0.0);
    }
    // The road where the car drove shows grey road, not the red car.
    cv::Mat difference;
    cv::absdiff(background(cv::Rect(0, 88, 160, 14)), StreetScene()(cv::Rect(0, 88, 160, 14)), difference);
    double worst = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &worst);
    EXPECT_LT(worst, 30) << "the car is left on the road";
    EXPECT_EQ(chip->GetPosFrames(), 31);
    ScrollTo(result->GetMainControl());
    Shot(dialog, QStringLiteral("mog2_background"));

    // Saved as a picture of its own and opened.
    const QString saved = folder.filePath(QStringLiteral("street_background.png"));
    SaveResultImage(result, saved);
    ASSERT_NE(OpenImage(saved), nullptr);
    Shot(frame.get(), QStringLiteral("mog2_saved"));

    // The video has 9 frames left: a second run learns those and says so in
    // the output pane, as every warning of a run.
    Type(Edit(Parameter(QStringLiteral("history"))), QStringLiteral("20"));
    Run();
    EXPECT_EQ(LastOutputLine(), QStringLiteral("The video ended after 9 of the 20 frames of history; the background "
                                               "is learned from those 9 frames."));
    EXPECT_EQ(chip->GetPosFrames(), 40);
    Shot(frame.get(), QStringLiteral("mog2_short"));

    // At its end the video gives nothing more to learn: a message, and the text in the output pane.
    Click(dialog->GetRunButton());
    ASSERT_TRUE(WaitFor([this] { return dialog->GetCurrentFunction()->GetRunState() == RUN_STATE_IDLE; }));
    // The fixed text, and the run's reason beneath it.
    EXPECT_EQ(dialogs.messageTexts().last(),
              QStringLiteral("function call failed! please validate the parameters!\n\nGetBGImageByMOG2: video: no "
                             "frame is left to learn from; the video is at its end."));
    EXPECT_EQ(LastOutputLine(),
              QStringLiteral("GetBGImageByMOG2: video: no frame is left to learn from; the video is at its end."));
}

TEST_F(BackgroundTour, ThreePhotographsGiveTheStreetWithoutTheCarInTheApps)
{
    // Three photographs from one place, the car elsewhere in each.
    QStringList names;
    for (int shot : {8, 12, 16}) {
        const QString path = folder.filePath(QStringLiteral("photo%1.png").arg(shot));
        ASSERT_TRUE(cv::imwrite(path.toStdString(), StreetFrame(shot)));
        ASSERT_NE(OpenImage(path), nullptr);
        names << QStringLiteral("photo%1").arg(shot);
    }
    // Listed by the Apps group: the same object as the background group's.
    IFunctionCall* shown = ShowFunctionOfGroup(AppsGroup, QStringLiteral("GetStaticBGImage3"));
    ASSERT_NE(shown, nullptr);
    for (IFunctionGroup* group : FunctionGroupRegistry) {
        if (group->GetName() == BackgroundGroup) {
            EXPECT_EQ(group->GetFunction(7), shown);
        }
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Drag(names[i], Input(QStringLiteral("src%1").arg(i + 1))));
    Shot(dialog, QStringLiteral("static3_inputs"));
    Run();
    ICtrlGroupParameter* result = Result(QStringLiteral("dst_custom_static3_background"));
    EXPECT_TRUE(ShownAsImage(result));
    cv::Mat hsv, expected;
    cv::cvtColor(StreetScene(), hsv, cv::COLOR_BGR2HSV);
    cv::cvtColor(hsv, expected, cv::COLOR_HSV2BGR);
    EXPECT_EQ(cv::norm(MatrixOf(result), expected, cv::NORM_INF), 0.0) << "a car is left in the background";
    ScrollTo(result->GetMainControl());
    Shot(dialog, QStringLiteral("static3_background"));
}

// The running sum takes the frame on a copy; the item in the tree keeps its
// sums until the person applies the result to it.
TEST_F(BackgroundTour, AFrameIsAddedToTheRunningSumAndApplied)
{
    auto* sums = dynamic_cast<INewDataMatrix*>(pane->FindNewDataByName(QStringLiteral("sums")));
    ASSERT_NE(sums, nullptr);
    ASSERT_NE(ShowFunction(BackgroundGroup, QStringLiteral("accumulate")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("frame"), Parameter(QStringLiteral("src"))));
    ASSERT_TRUE(Drag(QStringLiteral("sums"), Parameter(QStringLiteral("accum"))));
    Run();
    ICtrlGroupParameter* result = Result(QStringLiteral("accum"));
    ASSERT_NE(result, nullptr);
    const cv::Mat added = MatrixOf(result);
    const cv::Mat expected = (cv::Mat_<float>(2, 2) << 11, 12, 13, 14);
    EXPECT_EQ(cv::norm(added, expected, cv::NORM_INF), 0.0) << added;
    EXPECT_EQ(result->GetHeldItem()->GetName(), QStringLiteral("sums"));
    EXPECT_EQ(cv::norm(sums->GetValue(), cv::Mat(2, 2, CV_32FC1, cv::Scalar(10)), cv::NORM_INF), 0.0);
    ScrollTo(result->GetMainControl());
    Shot(dialog, QStringLiteral("accumulate"));

    ClickButton(result, GROUP_COMMAND_APPLY);
    EXPECT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(cv::norm(sums->GetValue(), expected, cv::NORM_INF), 0.0) << sums->GetValue();
    Shot(frame.get(), QStringLiteral("accumulate_applied"));
}

}  // namespace
