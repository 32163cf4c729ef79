// The program's start as a person meets it: the main window fits the screen
// and comes back where the user left it; an image file on the command line
// opens and works like one opened with File › Open.

#include "app/MainFrame.h"
#include "app/PixmorantApp.h"
#include "app/PixmorantDoc.h"
#include "platform/Profile.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

namespace {

bool MenuBarHas(const CMainFrame& frame, const QString& title)
{
    for (const QAction* action : frame.menuBar()->actions())
        if (action->text().remove(u'&').startsWith(title))
            return true;
    return false;
}

TEST(CommandLine, AnImageGivenOnTheCommandLineTakesTheImageCommands)
{
    TempProgramFolder folder;
    SetProfileFile(folder.filePath(QStringLiteral("profile.ini")));
    RecordingDialogService dialogs;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(cv::imwrite(path.toStdString(), MakeTestImage(60, 80, CV_8UC3)));

    {
        CPixmorantApp app;
        ASSERT_TRUE(app.InitInstance({QStringLiteral("imagiscopia"), path}));
        CMainFrame& frame = *app.GetMainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        QCoreApplication::processEvents();

        IImageDocument* document = frame.GetActiveDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetPathName(), path);
        EXPECT_TRUE(MenuBarHas(frame, QStringLiteral("Window"))) << "the Windows menu is gone";
        QAction* saveAs = frame.GetCommand(ID_FILE_SAVE_AS);
        ASSERT_NE(saveAs, nullptr);
        EXPECT_TRUE(saveAs->isEnabled());

        // The fit buttons and the rectangle tool act on the image.
        frame.GetCommand(ID_FIT_MODE_ORIGINAL)->trigger();
        EXPECT_EQ(document->GetFitMode(), IMAGE_FIT_ORIGINAL);
        EXPECT_TRUE(frame.GetCommand(ID_FIT_MODE_ORIGINAL)->isChecked());
        frame.GetCommand(ID_FIT_MODE_STRETCH)->trigger();
        EXPECT_EQ(document->GetFitMode(), IMAGE_FIT_STRETCH);
        EXPECT_FALSE(frame.GetCommand(ID_FIT_MODE_ORIGINAL)->isChecked());
        frame.GetCommand(ID_SELECT_RECTANGLE_TOOL)->trigger();
        EXPECT_EQ(document->GetToolType(), IMAGE_TOOL_RECTANGLE);
        EXPECT_TRUE(MenuBarHas(frame, QStringLiteral("Window")));
        EXPECT_TRUE(frame.GetCommand(ID_FILE_SAVE_AS)->isEnabled());

        frame.close();
        app.ExitInstance(0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A file that cannot be opened is reported and ends the program.
    {
        CPixmorantApp app;
        EXPECT_FALSE(app.InitInstance({QStringLiteral("imagiscopia"), folder.filePath(QStringLiteral("missing.png"))}));
        EXPECT_EQ(app.GetMainFrame(), nullptr);
        EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("open file failed")});
        app.ExitInstance(0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProfileFile(QString());
}

// The first start fits the screen's available area (the offscreen screen is
// smaller than the 1280 x 800 the window would like); the next start comes
// back at the size and place the user gave it.
TEST(MainWindowGeometry, FitsTheScreenAndComesBackWhereTheUserLeftIt)
{
    TempProgramFolder folder;
    SetProfileFile(folder.filePath(QStringLiteral("profile.ini")));
    RecordingDialogService dialogs;
    QRect placed;
    {
        CPixmorantApp app;
        ASSERT_TRUE(app.InitInstance({QStringLiteral("imagiscopia")}));
        CMainFrame& frame = *app.GetMainFrame();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        const QRect available = frame.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(frame.frameGeometry())) << "window at " << frame.frameGeometry().x() << "," << frame.frameGeometry().y() << " " << frame.frameGeometry().width() << "x"
                                                               << frame.frameGeometry().height() << " on a screen of "
                                                               << available.width() << "x" << available.height();
        frame.setGeometry(QRect(available.topLeft() + QPoint(30, 40), QSize(500, 400)));
        placed = frame.geometry();
        frame.close();
        app.ExitInstance(0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        CPixmorantApp app;
        ASSERT_TRUE(app.InitInstance({QStringLiteral("imagiscopia")}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.GetMainFrame()));
        EXPECT_EQ(app.GetMainFrame()->geometry(), placed);
        app.GetMainFrame()->close();
        app.ExitInstance(0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProfileFile(QString());
}

}  // namespace
