// A person's tour with one picture: the real main frame opens a PNG through
// File > Open, the function-call dialog blurs, thresholds, resizes and warps it
// with items dragged out of the workspace tree onto the chips, the results are
// looked at as images, a rotation matrix is kept as a new item, and one result
// is saved to a file.
//
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives a
// picture of the dialog after each run and of the image window.

#include "app/PixmorantView.h"
#include "data/MatrixData.h"
#include "datacontrols/CtrlGroupNewDataPoly.h"
#include "datacontrols/StaticNewData.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "support/TestData.h"
#include "tours/TourSupport.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString FilterGroup = QStringLiteral("Filter and Convolution functions");
const QString TransformGroup = QStringLiteral("Image transform functions");

// The values the chips take, as a workspace saved earlier holds them.
const QString SizeStore = QStringLiteral("0\tkernel\t5\t5\r\n"
                                         "0\thalf\t100\t75\r\n"
                                         "0\tfull\t200\t150\r\n");
const QString PointStore = QStringLiteral("1\tcentre\t100\t75\r\n");
const QString ScalarStore = QStringLiteral("2\tblack\t0\t0\t0\t0\r\n");

double Difference(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return -1;
    return cv::norm(a, b, cv::NORM_INF);
}

class ImageTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pictures.isValid());
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(WriteStore(QStringLiteral("size_data.dat"), SizeStore));
        ASSERT_NO_FATAL_FAILURE(WriteStore(QStringLiteral("point_data.dat"), PointStore));
        ASSERT_NO_FATAL_FAILURE(WriteStore(QStringLiteral("scalar_data.dat"), ScalarStore));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        for (const char* name : {"kernel", "half", "full", "centre", "black"})
            ASSERT_NE(frame->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;
    }
    CDlgFunctionsCall& Dialog() { return *dialog; }

    QTreeWidgetItem* NodeOf(const QString& name) const
    {
        INewData* item = TreeItem(name);
        return item ? pane->FindNodeOfItem(item) : nullptr;
    }
    // The result at that place in the results form.
    ICtrlGroupParameter* ResultAt(int index)
    {
        const auto& groups = Dialog().GetResultsForm()->GetGroups();
        return index < int(groups.size()) ? groups[index] : nullptr;
    }

    // Drag, and then the chip holds the item (nothing when it refused it).
    bool DragHeld(const QString& name, ICtrlGroupParameter* group)
    {
        const bool dropped = Drag(name, group);
        if (group) {
            EXPECT_EQ(group->GetHeldItem(), dropped ? TreeItem(name) : nullptr) << name.toStdString();
        }
        return dropped;
    }

    // Types into a number field of the parameters form.
    void Type(const char* parameter, const QString& text)
    {
        ICtrlGroupParameter* group = Parameter(parameter);
        ASSERT_NE(group, nullptr);
        auto* edit = qobject_cast<QLineEdit*>(group->GetMainControl());
        ASSERT_NE(edit, nullptr) << parameter;
        ::Type(edit, text);
    }

    // Run, until the results form holds the results (a worker run too).
    void RunToResults()
    {
        Run([this] { return ResultAt(0) && ResultAt(0)->GetHeldItem(); });
    }

    // The result's chip draws the result itself: grabbed where the chip says
    // the picture lies and brought back to the result's size, it matches the
    // result's pixels (a chip showing a line of text would not).
    void ExpectShownAsImage(ICtrlGroupParameter* result)
    {
        ASSERT_NE(result, nullptr);
        const std::string what = result->GetTitleText().toStdString();
        CStaticNewDataMatrixImage* chip = dynamic_cast<CStaticNewDataMatrixImage*>(result->GetMainControl());
        if (auto* poly = dynamic_cast<CCtrlGroupNewDataPolyMatrix*>(result))
            chip = poly->GetImageGroup() ? poly->GetImageGroup()->GetChip() : nullptr;
        ASSERT_NE(chip, nullptr) << what;
        EXPECT_TRUE(chip->isVisible()) << what;
        const QImage shot = chip->grab().toImage().convertToFormat(QImage::Format_RGB888);
        const QRect picture = chip->GetImageRect();
        ASSERT_FALSE(picture.isEmpty()) << what;
        EXPECT_TRUE(chip->rect().contains(picture)) << what;
        const cv::Mat expected = MatrixOf(result->GetHeldItem());
        ASSERT_EQ(expected.type(), CV_8UC3) << what;
        const QImage shown = shot.copy(picture);
        const cv::Mat rgb(shown.height(), shown.width(), CV_8UC3, const_cast<uchar*>(shown.constBits()),
                          size_t(shown.bytesPerLine()));
        cv::Mat bgr, back;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        cv::resize(bgr, back, expected.size(), 0, 0, cv::INTER_AREA);
        cv::Mat difference;
        cv::absdiff(back, expected, difference);
        EXPECT_LT(cv::mean(difference)[0], 24) << what << " drawn at " << picture.width() << "x" << picture.height();
    }

    QTemporaryDir pictures;
};

TEST_F(ImageTour, APictureIsBlurredThresholdedResizedWarpedAndSaved)
{
    // ---- File > Open: the picture lands in the Image zone and in its window.
    const cv::Mat picture = MakeTestImage(150, 200, CV_8UC3);
    const QString path = QDir(pictures.path()).filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(cv::imwrite(path.toStdString(), picture));
    CPixmorantDoc* document = OpenImage(path);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(frame->GetDocuments().size(), 1u) << dialogs.messageTexts().join(u'|').toStdString();
    ASSERT_EQ(frame->GetActiveDocument(), document);
    INewData* photo = frame->GetTreePane()->FindImageDataByName(QStringLiteral("photo"));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo, document->GetImage());
    EXPECT_EQ(Difference(MatrixOf(photo), picture), 0);
    ASSERT_NE(NodeOf(QStringLiteral("photo")), nullptr);
    EXPECT_EQ(NodeOf(QStringLiteral("photo"))->parent(), frame->GetTreePane()->GetImageZone());
    ASSERT_EQ(document->GetViews().size(), 1u);
    EXPECT_TRUE(document->GetViews().front()->isVisible());
    EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("photo")));
    EXPECT_EQ(frame->GetRecentFiles().value(0), path);
    SaveScreenshot(frame.get(), QStringLiteral("01_frame_with_photo.png"));

    // ---- gaussianblur, chosen from its group in the Method zone.
    tree->expandAll();
    ASSERT_NE(ShowFunction(FilterGroup, QStringLiteral("gaussianblur")), nullptr);

    ASSERT_TRUE(DragHeld(QStringLiteral("photo"), Input("src")));
    ASSERT_TRUE(DragHeld(QStringLiteral("kernel"), Parameter("ksize")));
    Type("sigmaX", QStringLiteral("1.5"));
    RunToResults();
    cv::Mat blurred;
    cv::GaussianBlur(picture, blurred, cv::Size(5, 5), 1.5, 0, cv::BORDER_DEFAULT);
    ExpectShownAsImage(ResultAt(0));
    EXPECT_EQ(ResultAt(0)->GetHeldItem()->GetName(), QStringLiteral("dst_gaussianblur"));
    EXPECT_EQ(Difference(MatrixOf(ResultAt(0)->GetHeldItem()), blurred), 0);
    // The source is untouched by the run.
    EXPECT_EQ(Difference(MatrixOf(photo), picture), 0);
    SaveScreenshot(&Dialog(), QStringLiteral("02_gaussianblur.png"));

    // ---- threshold, from the dialog's own function list.
    ChooseEntry(Dialog().GetFunctionCombo(), QStringLiteral("threshold"));
    ASSERT_EQ(Dialog().GetCurrentFunction()->GetName(), QStringLiteral("threshold"));
    ASSERT_TRUE(DragHeld(QStringLiteral("photo"), Input("src")));
    Type("thresh", QStringLiteral("120"));
    Type("maxval", QStringLiteral("255"));
    RunToResults();
    cv::Mat thresholded;
    cv::threshold(picture, thresholded, 120, 255, cv::THRESH_BINARY);
    INewData* thresholdResult = ResultAt(0)->GetHeldItem();
    EXPECT_EQ(thresholdResult->GetName(), QStringLiteral("threshold_of_photo"));
    EXPECT_NE(dynamic_cast<CNewDataMatrixImage*>(thresholdResult), nullptr);
    ExpectShownAsImage(ResultAt(0));
    EXPECT_EQ(Difference(MatrixOf(thresholdResult), thresholded), 0);
    SaveScreenshot(&Dialog(), QStringLiteral("03_threshold.png"));

    // ---- resize to the half size, in the image transform group.
    ChooseEntry(Dialog().GetGroupCombo(), TransformGroup);
    ChooseEntry(Dialog().GetFunctionCombo(), QStringLiteral("resize"));
    ASSERT_EQ(Dialog().GetCurrentFunction()->GetName(), QStringLiteral("resize"));
    ASSERT_TRUE(DragHeld(QStringLiteral("photo"), Input("src")));
    ASSERT_TRUE(DragHeld(QStringLiteral("half"), Parameter("dsize")));
    RunToResults();
    cv::Mat halved;
    cv::resize(picture, halved, cv::Size(100, 75), 0, 0, cv::INTER_LINEAR);
    ExpectShownAsImage(ResultAt(0));
    EXPECT_EQ(MatrixOf(ResultAt(0)->GetHeldItem()).size(), cv::Size(100, 75));
    EXPECT_EQ(Difference(MatrixOf(ResultAt(0)->GetHeldItem()), halved), 0);
    SaveScreenshot(&Dialog(), QStringLiteral("04_resize.png"));

    // ---- getrotationmatrix2d, its matrix kept as a new matrix item.
    ChooseEntry(Dialog().GetFunctionCombo(), QStringLiteral("getrotationmatrix2d"));
    ASSERT_EQ(Dialog().GetCurrentFunction()->GetName(), QStringLiteral("getrotationmatrix2d"));
    ASSERT_TRUE(DragHeld(QStringLiteral("centre"), Parameter("center")));
    Type("angle", QStringLiteral("30"));
    RunToResults();
    const cv::Mat rotation = cv::getRotationMatrix2D(cv::Point2f(100, 75), 30, 1);
    EXPECT_EQ(Difference(MatrixOf(ResultAt(0)->GetHeldItem()), rotation), 0);
    SaveScreenshot(&Dialog(), QStringLiteral("05_getrotationmatrix2d.png"));

    QString kept;
    OnNextModal<CDlgMatrixConfig>([&kept](CDlgMatrixConfig& config) {
        kept = config.GetNameEdit()->text();
        Click(config.GetOkButton());
    });
    Click(ResultAt(0)->GetSaveButton());
    EXPECT_FALSE(kept.isEmpty());
    CDlgParametersCollect* creation = frame->GetParametersDialog();
    ASSERT_TRUE(creation->isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    SaveScreenshot(creation, QStringLiteral("06_save_matrix_as_item.png"));
    Click(creation->GetOkButton());
    EXPECT_FALSE(creation->isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    INewData* matrixItem = frame->FindNewDataByName(kept);
    ASSERT_NE(matrixItem, nullptr) << kept.toStdString();
    EXPECT_EQ(Difference(MatrixOf(matrixItem), rotation), 0);
    ASSERT_NE(NodeOf(kept), nullptr);

    // ---- warpaffine with the picture and the kept matrix.
    ChooseEntry(Dialog().GetFunctionCombo(), QStringLiteral("warpaffine"));
    ASSERT_EQ(Dialog().GetCurrentFunction()->GetName(), QStringLiteral("warpaffine"));
    ASSERT_TRUE(DragHeld(QStringLiteral("photo"), Input("src")));
    ASSERT_TRUE(DragHeld(kept, Parameter("M")));
    ASSERT_TRUE(DragHeld(QStringLiteral("full"), Parameter("dsize")));
    ASSERT_TRUE(DragHeld(QStringLiteral("black"), Parameter("borderValue")));
    RunToResults();
    cv::Mat warped;
    cv::warpAffine(picture, warped, rotation, cv::Size(200, 150), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar());
    ICtrlGroupParameter* warpResult = ResultAt(0);
    ExpectShownAsImage(warpResult);
    EXPECT_EQ(Difference(MatrixOf(warpResult->GetHeldItem()), warped), 0);
    SaveScreenshot(&Dialog(), QStringLiteral("07_warpaffine.png"));

    // ---- "save..." writes the warped picture as a PNG of the answered path.
    const QString saved = QDir(pictures.path()).filePath(QStringLiteral("warped.png"));
    dialogs.QueuePath(saved);
    const size_t fileDialogs = dialogs.fileDialogs().size();
    Click(warpResult->GetSaveButton());
    ASSERT_EQ(dialogs.fileDialogs().size(), fileDialogs + 1);
    EXPECT_EQ(dialogs.fileDialogs().back().kind, RecordingDialogService::DialogKind::Save);
    EXPECT_TRUE(dialogs.fileDialogs().back().initial.endsWith(QStringLiteral("/dst_warpaffine")))
        << dialogs.fileDialogs().back().initial.toStdString();
    ASSERT_TRUE(QFile::exists(saved)) << dialogs.messageTexts().join(u'|').toStdString();
    const cv::Mat reread = cv::imread(saved.toStdString(), cv::IMREAD_UNCHANGED);
    EXPECT_EQ(Difference(reread, MatrixOf(warpResult->GetHeldItem())), 0);
    EXPECT_EQ(Difference(reread, warped), 0);

    // The image window still shows the untouched picture.
    CPixmorantView* view = document->GetViews().front();
    frame->GetDocumentArea()->setActiveSubWindow(frame->GetDocumentArea()->subWindowList().value(0));
    EXPECT_EQ(Difference(MatrixOf(document->GetImage()), picture), 0);
    EXPECT_TRUE(view->isVisible());
    SaveScreenshot(view, QStringLiteral("08_image_window.png"));
    SaveScreenshot(frame.get(), QStringLiteral("09_frame_at_the_end.png"));
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

}  // namespace
