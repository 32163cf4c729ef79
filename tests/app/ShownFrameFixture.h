#pragma once
// A main frame created, given its image documents and shown at 1280 x 800,
// with its profile in a temporary program folder and the recording dialog
// service answering its questions.

#include "app/MainFrame.h"
#include "app/PixmorantDoc.h"
#include "platform/Profile.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class ShownFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProfileFile(folder.filePath(QStringLiteral("profile.ini")));
        Start(false);
    }
    // A new frame on the same profile, as after a restart; with the window
    // state saved and restored as the application does it.
    void Restart(bool windowState = false)
    {
        if (windowState)
            frame->SaveWindowState();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Start(windowState);
    }
    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProfileFile(QString());
    }

    void Start(bool windowState)
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        InstallImageDocuments(*frame);
        frame->resize(1280, 800);
        if (windowState)
            frame->RestoreWindowState();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    std::unique_ptr<CMainFrame> frame;
};
