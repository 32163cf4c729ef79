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
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        InstallImageDocuments(*frame);
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProfileFile(QString());
    }

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    std::unique_ptr<CMainFrame> frame;
};
