// A person at a 1366 x 768 laptop screen and at a 1920 x 1080 desktop screen
// opens the function-call dialog on resize, dft, gaussianblur and
// matchtemplate, gives them a picture and a kernel and runs them: no field,
// option list, check box, caption, button, chip or description is cut, the
// columns share the room the dialog has, and they grow when the dialog is
// made wider.
//
// ctest runs it on two offscreen screens (screens.json beside this file).
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives a
// picture of the dialog for each screen and function.

#include "app/PixmorantDoc.h"
#include "app/PixmorantView.h"
#include "calls/FunctionGroup.h"
#include "platform/Profile.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "controls/SmallControls.h"
#include "datacontrols/StaticNewData.h"
#include "dialogs/DlgSelectSampleFolder.h"
#include "support/ModalDialogs.h"
#include "support/TestData.h"
#include "support/WaitFor.h"
#include "tours/TourSupport.h"
#include "LayoutChecks.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>

#include <memory>
#include <sstream>

namespace {

const char* const Functions[] = {"resize", "dft", "gaussianblur", "matchtemplate"};

class DialogLayoutTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pictures.isValid());
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(WriteStore(QStringLiteral("size_data.dat"), QStringLiteral("0\tkernel\t5\t5\r\n")));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        // File > Open puts a picture in the Image zone.
        const QString path = QDir(pictures.path()).filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(cv::imwrite(path.toStdString(), MakeTestImage(150, 200, CV_8UC3)));
        ASSERT_NE(OpenImage(path), nullptr);
        photo = pane->FindImageDataByName(QStringLiteral("photo"));
        kernel = frame->FindNewDataByName(QStringLiteral("kernel"));
        ASSERT_NE(photo, nullptr);
        ASSERT_NE(kernel, nullptr);
    }
    void TearDown() override
    {
        shown.reset();
        TourTest::TearDown();
    }

    // A dialog of its own on the screen, as the frame's opens on its screen.
    CDlgFunctionsCall& DialogOn(QScreen* screen)
    {
        shown.reset();
        // Opened for the first time: no place remembered from another screen.
        OpenProfile()->remove(FunctionsCallGeometryKey);
        shown = std::make_unique<CDlgFunctionsCall>();
        shown->setScreen(screen);
        shown->move(screen->availableGeometry().topLeft());
        return *shown;
    }

    static IFunctionCall* FindFunction(const QString& name, IFunctionGroup*& owner)
    {
        for (IFunctionGroup* group : FunctionGroupRegistry)
            for (IFunctionCall* function : group->GetFunctions())
                if (function->GetName() == name) {
                    owner = group;
                    return function;
                }
        return nullptr;
    }

    // The picture or the kernel in every empty chip that takes one, then Run.
    void FillAndRun(CDlgFunctionsCall& dialog)
    {
        for (CFormParametersCollect* form : {static_cast<CFormParametersCollect*>(dialog.GetInputsForm()),
                                             static_cast<CFormParametersCollect*>(dialog.GetParametersForm())})
            for (ICtrlGroupParameter* group : form->GetGroups())
                for (INewData* item : {photo, kernel})
                    if (!group->GetHeldItem() && group->AcceptsData(item)) {
                        CVariantValue value;
                        value.SetObjectPointer(item);
                        group->ShowValue(value, 0, 0);
                    }
        for (ICtrlGroupParameter* group : dialog.GetParametersForm()->GetGroups())
            if (group->GetConfig() && (group->GetConfig()->m_strName == QStringLiteral("fx") ||
                                       group->GetConfig()->m_strName == QStringLiteral("fy")))
                Type(qobject_cast<QLineEdit*>(group->GetMainControl()), QStringLiteral("0.5"));
        Click(dialog.GetRunButton());
        ASSERT_TRUE(WaitFor([&dialog] { return dialog.GetCurrentFunction()->GetRunState() == RUN_STATE_IDLE; }));
        QCoreApplication::processEvents();
    }

    QTemporaryDir pictures;
    INewData* photo = nullptr;
    INewData* kernel = nullptr;
    std::unique_ptr<CDlgFunctionsCall> shown;
};

} // namespace

TEST_F(DialogLayoutTour, FunctionsShowWholeAtLaptopAndDesktopSizesAndFollowTheDialogsWidth)
{
    for (const SScreenCase& s : Screens) {
        SCOPED_TRACE(s.name);
        QScreen* screen = ScreenOfSize(s.size);
        ASSERT_NE(screen, nullptr) << "run with QT_QPA_PLATFORM=offscreen:configfile=<this folder>/screens.json";
        CDlgFunctionsCall& dialog = DialogOn(screen);
        for (const char* name : Functions) {
            SCOPED_TRACE(name);
            IFunctionGroup* group = nullptr;
            IFunctionCall* function = FindFunction(QString::fromLatin1(name), group);
            ASSERT_NE(function, nullptr);
            dialog.ShowFunction(group, group->IndexOfFunction(function), 1, 0);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            ASSERT_EQ(dialog.GetCurrentFunction(), function);

            // The dialog takes the screen's room, up to three 480-wide columns.
            const QRect available = screen->availableGeometry();
            EXPECT_LE(dialog.frameGeometry().width(), available.width());
            EXPECT_LE(dialog.frameGeometry().height(), available.height());
            const QSize column = dialog.GetColumnSize();
            if (available.width() >= 1920)
                EXPECT_EQ(column.width(), 480);
            else
                EXPECT_GE(3 * column.width() + 2 * 30, available.width() - 60);
            EXPECT_EQ(dialog.GetDescription()->text(), function->GetDescription());

            ASSERT_NO_FATAL_FAILURE(FillAndRun(dialog));
            ExpectNothingCut(dialog);
            SaveScreenshot(&dialog, QStringLiteral("%1_%2.png").arg(QLatin1String(s.name), QLatin1String(name)));
        }

        // Made wider, the three columns share the new width.
        const QSize before = dialog.GetColumnSize();
        QWidget* number = nullptr;
        for (ICtrlGroupParameter* group : dialog.GetParametersForm()->GetGroups())
            if (qobject_cast<QLineEdit*>(group->GetMainControl()) || qobject_cast<QComboBox*>(group->GetMainControl()))
                number = group->GetMainControl();
        ASSERT_NE(number, nullptr);
        const int numberWidth = number->width();
        dialog.resize(dialog.width() + 300, dialog.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.GetColumnSize().width(), before.width() + 100);
        EXPECT_EQ(dialog.GetParametersForm()->width(), before.width() + 100);
        EXPECT_EQ(number->width(), numberWidth + 100);
        ExpectNothingCut(dialog);
    }
}

// The function-call dialog opens beside the workspace tree, from which every
// input is dragged, not over it; moved and resized, it opens there again, also
// after the program is started anew.
TEST_F(DialogLayoutTour, TheDialogOpensBesideTheTreeAndWhereItWasLeft)
{
    for (const SScreenCase& s : Screens) {
        SCOPED_TRACE(s.name);
        QScreen* screen = ScreenOfSize(s.size);
        ASSERT_NE(screen, nullptr) << "run with QT_QPA_PLATFORM=offscreen:configfile=<this folder>/screens.json";
        // A program started for the first time on this screen.
        const QString profile = folder.filePath(QStringLiteral("profile_%1.ini").arg(QLatin1String(s.name)));
        SetProfileFile(profile);
        auto startOn = [&] {
            frame.reset();
            ASSERT_NO_FATAL_FAILURE(ShowFrame(false));
            frame->setScreen(screen);
            frame->setGeometry(screen->availableGeometry());
            QCoreApplication::processEvents();
        };
        // The tree at its own width, and widened to 420 so that long item names show whole.
        for (const int treeWidth : {0, 420}) {
            SCOPED_TRACE(treeWidth);
            OpenProfile()->remove(FunctionsCallGeometryKey);
            ASSERT_NO_FATAL_FAILURE(startOn());
            if (treeWidth) {
                frame->resizeDocks({pane}, {treeWidth}, Qt::Horizontal);
                QCoreApplication::processEvents();
                ASSERT_GE(pane->width(), treeWidth - 10);
            }
            ASSERT_NE(ShowFunction(QStringLiteral("Filter and Convolution functions"), QStringLiteral("threshold")),
                      nullptr);
            const QRect tree(pane->mapToGlobal(QPoint(0, 0)), pane->size());
            const QRect opened = dialog->frameGeometry();
            EXPECT_FALSE(opened.intersects(tree)) << "over the tree";
            EXPECT_TRUE(screen->availableGeometry().contains(opened));
            ExpectNothingCut(*dialog);
            SaveScreenshot(frame.get(),
                           QStringLiteral("%1_tree%2_first_opening.png").arg(QLatin1String(s.name)).arg(treeWidth));
            // The longest function name shows whole too, with Run and the check box.
            ASSERT_NE(ShowFunction(QStringLiteral("Image keypoints functions"),
                                   QStringLiteral("DescriptorRadiusMatchByFlannWithHierarchicalClusteringIndex")),
                      nullptr);
            EXPECT_FALSE(dialog->frameGeometry().intersects(tree)) << "over the tree";
            QComboBox* functions = dialog->GetFunctionCombo();
            QStyleOptionComboBox option;
            option.initFrom(functions);
            const QRect field = functions->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                   QStyle::SC_ComboBoxEditField, functions);
            EXPECT_GE(field.width(), functions->fontMetrics().horizontalAdvance(functions->currentText()));
            const QWidget* topRow[] = {functions, dialog->GetRunButton(), dialog->GetAsynchronousBox()};
            for (const QWidget* control : topRow)
                EXPECT_TRUE(dialog->rect().contains(control->geometry())) << control->metaObject()->className();
            Click(dialog->GetCancelButton());
        }
        OpenProfile()->remove(FunctionsCallGeometryKey);
        ASSERT_NO_FATAL_FAILURE(startOn());
        ASSERT_NE(ShowFunction(QStringLiteral("Filter and Convolution functions"), QStringLiteral("threshold")), nullptr);

        // The user moves and narrows it and closes it; it opens there again.
        const QRect left(screen->availableGeometry().topLeft() + QPoint(40, 20),
                         QSize(dialog->minimumWidth() + 20, dialog->minimumHeight() + 40));
        dialog->setGeometry(left);
        QCoreApplication::processEvents();
        Click(dialog->GetCancelButton());
        ASSERT_TRUE(dialog->isHidden());
        ASSERT_NE(ShowFunction(QStringLiteral("Filter and Convolution functions"), QStringLiteral("blur")), nullptr);
        EXPECT_EQ(dialog->geometry(), left);

        // And after a restart.
        Click(dialog->GetCancelButton());
        ASSERT_NO_FATAL_FAILURE(startOn());
        ASSERT_NE(ShowFunction(QStringLiteral("Filter and Convolution functions"), QStringLiteral("blur")), nullptr);
        EXPECT_EQ(dialog->geometry(), left);
        frame.reset();
    }
}

// The sample editor's creation dialog opens beside the picture a rectangle is
// drawn on, not over it (it opened centred on the frame, over the picture).
TEST_F(DialogLayoutTour, TheSampleEditorsDialogLeavesThePictureInSight)
{
    const struct {
        const char* name;
        QSize screen;
        QSize picture;
    } cases[] = {{"1366x768", {1366, 768}, {400, 300}}, {"1920x1080", {1920, 1080}, {640, 480}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QScreen* screen = ScreenOfSize(c.screen);
        ASSERT_NE(screen, nullptr) << "run with QT_QPA_PLATFORM=offscreen:configfile=<this folder>/screens.json";
        const QDir folder(pictures.filePath(QLatin1String(c.name)));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        for (int i = 0; i < 2; ++i) {
            const QString path = folder.filePath(QStringLiteral("sample_%1.png").arg(i));
            ASSERT_TRUE(cv::imwrite(path.toStdString(),
                                    MakeTestImage(c.picture.height(), c.picture.width(), CV_8UC3)));
        }
        frame.reset();
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        frame->setScreen(screen);
        frame->setGeometry(screen->availableGeometry());
        QCoreApplication::processEvents();

        // New data > detector sample > sample data, from the folder of pictures.
        QAction* command = NewDataCommand(NewDataKindDetectorSample, 1);
        ASSERT_NE(command, nullptr);
        OnNextModal<CDlgSelectSampleFolder>([&](CDlgSelectSampleFolder& select) {
            dialogs.QueuePath(folder.path());
            Click(select.GetBrowseButton());
            Click(select.GetOkButton());
        });
        command->trigger();
        CDlgParametersCollect& creation = *frame->GetParametersDialog();
        ASSERT_TRUE(creation.isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
        auto* document =
            dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(folder.filePath(QStringLiteral("sample_0.png"))));
        ASSERT_NE(document, nullptr);
        ASSERT_FALSE(document->GetViews().empty());
        QCoreApplication::processEvents();
        const QRect picture = document->GetViews().front()->GetShownPictureArea();
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_EQ(picture.size(), c.picture);
        EXPECT_FALSE(creation.frameGeometry().intersects(picture)) << "over the picture";
        EXPECT_TRUE(screen->availableGeometry().contains(creation.frameGeometry()));
        SaveScreenshot(frame.get(), QStringLiteral("%1_sample_editor.png").arg(QLatin1String(c.name)));
        Click(creation.GetCancelButton());
        ASSERT_FALSE(creation.isVisible());
    }
}
