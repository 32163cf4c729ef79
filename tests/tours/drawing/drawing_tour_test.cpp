// A person drawing on an image at the running workbench: a right click on the
// open picture, Draw › circle, the centre and colour dragged from the tree,
// the radius and thickness typed, Run, the drawn picture looked at and applied
// to the image window; then rectangles from a matrix of the workspace, one of
// them empty, drawn and saved to a file. IMAGISCOPIA_SCREENSHOT_DIR, when set,
// names the folder that receives what the person sees at each step.

#include "app/PixmorantView.h"
#include "tours/TourSupport.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString DrawingGroup = QStringLiteral("Image drawing functions");

// The picture drawn on: a grey gradient, so that every drawn pixel shows.
cv::Mat MakePicture()
{
    cv::Mat picture(150, 200, CV_8UC3);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b::all(static_cast<uchar>(40 + x / 4 + y / 4));
    return picture;
}
const cv::Point Centre(100, 75);
const cv::Scalar Red(40, 40, 230, 0);

class DrawingTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // The workspace saved earlier: the centre, an integer colour, and four
        // rectangles (left, top, width, height) of which the third is empty.
        ASSERT_NO_FATAL_FAILURE(WriteStore("point_data.dat",
                                           QStringLiteral("0\tcentre\t%1\t%2\r\n").arg(Centre.x).arg(Centre.y)));
        ASSERT_NO_FATAL_FAILURE(WriteStore("scalar_data.dat", "0\tred\t40\t40\t230\t0\r\n"));
        ASSERT_NO_FATAL_FAILURE(WriteStore("matrix_data.dat", "0\tboxes\t4\t4\t1\t1\t0\t"
                                                              "10\t10\t40\t30\t"
                                                              "120\t20\t60\t50\t"
                                                              "60\t100\t0\t30\t"
                                                              "20\t90\t30\t40\r\n"));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
        for (const char* name : {"centre", "red", "boxes"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;

        picturePath = folder.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(cv::imwrite(picturePath.toStdString(), MakePicture()));
    }
    void TearDown() override
    {
        CPixmorantView::SetMenuRunner({});
        TourTest::TearDown();
    }

    // A right click on the picture; the menu shows, Draw opens its list and the
    // entry named `function` is clicked.
    void RightClickDraw(CPixmorantDoc* document, const QString& function, const QString& shot)
    {
        bool clicked = false;
        int shown = 0;
        CPixmorantView::SetMenuRunner([&](QMenu& menu, const QPoint& at) {
            ++shown;
            menu.popup(at);
            QAction* draw = nullptr;
            for (QAction* entry : menu.actions()) {
                if (entry->text() == QStringLiteral("Draw"))
                    draw = entry;
            }
            ASSERT_NE(draw, nullptr);
            ASSERT_NE(draw->menu(), nullptr);
            menu.setActiveAction(draw);
            draw->menu()->popup(menu.mapToGlobal(menu.actionGeometry(draw).topRight()));
            QCoreApplication::processEvents();
            Shot(&menu, shot + QStringLiteral("_menu"));
            Shot(draw->menu(), shot + QStringLiteral("_draw_menu"));
            for (QAction* command : draw->menu()->actions()) {
                if (command->text() != function)
                    continue;
                clicked = true;
                draw->menu()->close();
                menu.close();
                command->trigger();
                break;
            }
        });
        QWidget* viewport = document->GetViews().front()->viewport();
        const QPoint at = viewport->rect().center();
        QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &event);
        CPixmorantView::SetMenuRunner({});
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(clicked) << "no Draw entry " << function.toStdString();
    }

    static QImage Picture(CPixmorantDoc* document)
    {
        return document->GetViews().front()->viewport()->grab().toImage();
    }
    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("drawing_%1.png").arg(name));
    }

    QString picturePath;
};

}  // namespace

TEST_F(DrawingTour, ACircleDrawnFromTheImagesMenuIsAppliedToItsWindow)
{
    CPixmorantDoc* picture = OpenImage(picturePath);
    ASSERT_NE(picture, nullptr);
    const QImage before = Picture(picture);

    // Right click › Draw › circle: the dialog shows "circle" with the picture in place.
    RightClickDraw(picture, QStringLiteral("circle"), QStringLiteral("circle"));
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_NE(dialog->GetCurrentFunction(), nullptr);
    EXPECT_EQ(dialog->GetGroupCombo()->currentText(), DrawingGroup);
    EXPECT_EQ(dialog->GetFunctionCombo()->currentText(), QStringLiteral("circle"));
    EXPECT_EQ(Input(QStringLiteral("image"))->GetHeldItem(), picture->GetImageItem());
    Shot(dialog, QStringLiteral("circle_opened"));

    ASSERT_TRUE(Drag(QStringLiteral("centre"), Parameter(QStringLiteral("center"))));
    ASSERT_TRUE(Drag(QStringLiteral("red"), Parameter(QStringLiteral("color"))));
    Type(Edit(Parameter(QStringLiteral("radius"))), QStringLiteral("40"));
    Type(Edit(Parameter(QStringLiteral("thickness"))), QStringLiteral("6"));
    Run();

    // The drawn picture, named after the picture, is the library's circle.
    ICtrlGroupParameter* drawn = Result(QStringLiteral("image"));
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(ShownAsImage(drawn));
    EXPECT_EQ(drawn->GetHeldItem()->GetName(), QStringLiteral("picture"));
    cv::Mat expected = MakePicture();
    cv::circle(expected, Centre, 40, Red, 6);
    const cv::Mat result = MatrixOf(drawn);
    ASSERT_EQ(result.size(), expected.size());
    EXPECT_EQ(cv::norm(result, expected, cv::NORM_INF), 0.0);
    // The open picture is untouched until the person applies the result.
    EXPECT_EQ(cv::norm(picture->GetImage()->GetValue(), MakePicture(), cv::NORM_INF), 0.0);
    Shot(dialog, QStringLiteral("circle_drawn"));

    ClickButton(drawn, GROUP_COMMAND_APPLY);
    EXPECT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(cv::norm(picture->GetImage()->GetValue(), expected, cv::NORM_INF), 0.0);
    EXPECT_TRUE(picture->IsModified());
    QCoreApplication::processEvents();
    // The window shows the circle: its picture changed where the ring runs.
    const QImage after = Picture(picture);
    EXPECT_NE(after, before);
    // Right of the centre, on the ring, where the window draws that pixel.
    const CPixmorantView* view = picture->GetViews().front();
    const QPoint ringAt(view->GetImageRect().left() + qRound((Centre.x + 40) / view->GetScaleX()),
                        view->GetImageRect().top() + qRound(Centre.y / view->GetScaleY()));
    const QColor ring = after.pixelColor(ringAt);
    EXPECT_GT(ring.red(), 180) << ring.name().toStdString();
    EXPECT_LT(ring.green(), 90) << ring.name().toStdString();
    Shot(frame.get(), QStringLiteral("circle_applied"));
}

TEST_F(DrawingTour, RectanglesFromAMatrixLeaveOutTheEmptyOneAndAreSavedToAFile)
{
    CPixmorantDoc* picture = OpenImage(picturePath);
    ASSERT_NE(picture, nullptr);
    RightClickDraw(picture, QStringLiteral("rectangles"), QStringLiteral("rectangles"));
    ASSERT_NE(dialog->GetCurrentFunction(), nullptr);
    EXPECT_EQ(dialog->GetFunctionCombo()->currentText(), QStringLiteral("rectangles"));
    EXPECT_EQ(Input(QStringLiteral("image"))->GetHeldItem(), picture->GetImageItem());

    ASSERT_TRUE(Drag(QStringLiteral("boxes"), Parameter(QStringLiteral("rects"))));
    ASSERT_TRUE(Drag(QStringLiteral("red"), Parameter(QStringLiteral("color"))));
    Type(Edit(Parameter(QStringLiteral("thickness"))), QStringLiteral("2"));
    Run();

    cv::Mat expected = MakePicture();
    for (const cv::Rect& box : {cv::Rect(10, 10, 40, 30), cv::Rect(120, 20, 60, 50), cv::Rect(20, 90, 30, 40)})
        cv::rectangle(expected, box, Red, 2);
    ICtrlGroupParameter* drawn = Result(QStringLiteral("image"));
    ASSERT_NE(drawn, nullptr);
    const cv::Mat result = MatrixOf(drawn);
    ASSERT_EQ(result.size(), expected.size());
    EXPECT_EQ(cv::norm(result, expected, cv::NORM_INF), 0.0);
    Shot(dialog, QStringLiteral("rectangles_drawn"));

    // "save..." writes the drawn picture to a file of the person's choice.
    const QString savedPath = folder.filePath(QStringLiteral("boxes.png"));
    dialogs.QueuePath(savedPath);
    ClickButton(drawn, GROUP_COMMAND_SAVE);
    ASSERT_TRUE(QFile::exists(savedPath)) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(cv::norm(cv::imread(savedPath.toStdString()), expected, cv::NORM_INF), 0.0);
    // Saved, not applied: the open picture is as it was.
    EXPECT_EQ(cv::norm(picture->GetImage()->GetValue(), MakePicture(), cv::NORM_INF), 0.0);
    ASSERT_NE(OpenImage(savedPath), nullptr);
    Shot(frame.get(), QStringLiteral("rectangles_saved"));
}
