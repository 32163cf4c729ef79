/*
 * Tests the dialog layer: conversion of MFC-style filter strings into Qt name filters, and the
 * process-wide dialog service behind ShowMessageBox and the file and folder pickers. A
 * RecordingDialogService becomes the service returned by GetDialogService while it lives and
 * restores the previous one when it ends. It answers from queues the test fills and records each
 * request, so captions, types and filters can be checked without showing a window. Other tests
 * check the answers given with no recording service installed, and that a call from a worker
 * thread reaches no service.
 */
#include "platform/DialogService.h"
#include "support/RecordingDialogService.h"

#include <gtest/gtest.h>

#include <thread>

TEST(MfcFilterToQtFilters, ConvertsPairsToQtEntries)
{
    // Each case pairs an MFC filter string with the Qt filters expected from it: each label is
    // kept as written and followed by its ';'-separated patterns, joined with blanks inside
    // parentheses.
    const struct
    {
        QString mfc;
        QStringList qt;
    } cases[] = {
        {"Jpeg file(*.jpg)|*.jpeg|Tiff file(*.tif)|*.tif;*.tiff||",
         {"Jpeg file(*.jpg) (*.jpeg)", "Tiff file(*.tif) (*.tif *.tiff)"}},
        // "*.*" is every file, as on Windows.
        {"Avi file(*.avi)|*.avi|All Files (*.*)|*.*||", {"Avi file(*.avi) (*.avi)", "All Files (*.*) (*)"}},
        {"xml file(*.xml)|*.xml||", {"xml file(*.xml) (*.xml)"}},
        // Missing final "||", blanks around patterns, empty patterns.
        {"Images| *.png ; *.bmp ;", {"Images (*.png *.bmp)"}},
        // The list ends at the first "||".
        {"A|*.a||B|*.b||", {"A (*.a)"}},
        // Pairs without patterns and incomplete pairs are dropped.
        {"Nothing||", {}},
        {"Text|;|Raw|*.raw|Dangling", {"Raw (*.raw)"}},
        {"", {}},
    };
    // The MFC text is streamed into the failure message so a failing case can be told apart from
    // the others.
    for (const auto& c : cases)
        EXPECT_EQ(MfcFilterToQtFilters(c.mfc), c.qt) << c.mfc.toStdString();
}

TEST(DialogService, ShowMessageBoxGoesThroughTheInstalledService)
{
    RecordingDialogService dialogs;
    // Only the first message box takes the queued IDNO; after that the queue is empty.
    dialogs.QueueAnswer(IDNO);
    EXPECT_EQ(ShowMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ShowMessageBox("Data name is invalid"), IDOK); // empty queue answers IDOK
    EXPECT_EQ(ShowMessageBox("x", MB_OK, "Other caption"), IDOK);

    // All three calls are recorded in call order, including the two answered from the empty queue;
    // the first two used the default caption because none was passed.
    ASSERT_EQ(dialogs.messages().size(), 3u);
    EXPECT_EQ(dialogs.messages()[0].caption, "Imagiscopia");
    EXPECT_EQ(dialogs.messages()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(dialogs.messages()[1].type, MB_OK);
    EXPECT_EQ(dialogs.messages()[2].caption, "Other caption");
    EXPECT_EQ(dialogs.messageTexts(), QStringList({"Save changes?", "Data name is invalid", "x"}));
}

TEST(DialogService, RecordingServiceAnswersFileDialogsAndCountsBeeps)
{
    RecordingDialogService dialogs;
    // GetDialogService returns the recording service itself, so calls made directly on the
    // interface are recorded as well.
    IDialogService& service = GetDialogService();
    ASSERT_EQ(&service, &dialogs);

    // Answers are taken in queue order whatever kind of dialog asks: the open dialog gets the
    // first path, the save dialog the cancel, and the folder dialog the second path.
    dialogs.QueuePath("/tmp/a.jpg");
    dialogs.QueueCancel();
    dialogs.QueuePath("/tmp/folder");
    // The path is preset so the test can see that a cancelled dialog leaves it untouched.
    QString path = "unchanged";
    EXPECT_TRUE(service.GetOpenFilePath(path, "Jpeg|*.jpg||", "/tmp"));
    EXPECT_EQ(path, "/tmp/a.jpg");
    path = "unchanged";
    EXPECT_FALSE(service.GetSaveFilePath(path, "xml file(*.xml)|*.xml||", "/tmp/m.xml"));
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(service.GetFolderPath(path, "Choose"));
    EXPECT_EQ(path, "/tmp/folder");
    EXPECT_FALSE(service.GetOpenFilePath(path, QString(), QString())); // empty queue cancels
    service.Beep();
    service.Beep();

    // Four dialogs are recorded, including the one cancelled by the empty queue; for the folder
    // dialog the title passed in is stored in the initial field.
    ASSERT_EQ(dialogs.fileDialogs().size(), 4u);
    EXPECT_EQ(dialogs.fileDialogs()[1].kind, RecordingDialogService::DialogKind::Save);
    EXPECT_EQ(dialogs.fileDialogs()[1].filter, "xml file(*.xml)|*.xml||");
    EXPECT_EQ(dialogs.fileDialogs()[1].initial, "/tmp/m.xml");
    EXPECT_EQ(dialogs.fileDialogs()[2].kind, RecordingDialogService::DialogKind::Folder);
    EXPECT_EQ(dialogs.fileDialogs()[2].initial, "Choose");
    EXPECT_EQ(dialogs.beepCount(), 2);
}

TEST(DialogService, InstallingRestoresThePreviousService)
{
    // The service in place before any recording service exists.
    IDialogService* real = &GetDialogService();
    {
        RecordingDialogService outer;
        {
            RecordingDialogService inner;
            EXPECT_EQ(&GetDialogService(), &inner);
        }
        EXPECT_EQ(&GetDialogService(), &outer);
        // Passing nullptr goes back to the starting service even while outer still lives;
        // reinstalling outer before it ends lets the check after the block see its destructor
        // restore the starting service.
        SetDialogService(nullptr);
        EXPECT_EQ(&GetDialogService(), real);
        SetDialogService(&outer);
    }
    EXPECT_EQ(&GetDialogService(), real);
}

// Without a widget layer nothing is shown: message boxes are answered as
// closed and file dialogs cancelled, so a program without dialogs never blocks.
TEST(DialogService, HeadlessDefaultAnswersWithoutShowing)
{
    // With no recording service installed, each box gets the answer a closed box would give: IDOK
    // for MB_OK, IDNO for yes/no and IDCANCEL for yes/no/cancel.
    EXPECT_EQ(ShowMessageBox("note", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(ShowMessageBox("stop it?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ShowMessageBox("save?", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    QString path = "unchanged";
    EXPECT_FALSE(GetDialogService().GetOpenFilePath(path, QString(), QString()));
    EXPECT_FALSE(GetDialogService().GetSaveFilePath(path, QString(), QString()));
    EXPECT_FALSE(GetDialogService().GetFolderPath(path, QString()));
    EXPECT_EQ(path, "unchanged");
}

// A worker thread never reaches a service: ShowMessageBox answers IDCANCEL at once.
TEST(DialogService, WorkerThreadShowsNothing)
{
    // 0 differs from IDCANCEL, so the check below proves the worker's call returned that value.
    int answer = 0;
    RecordingDialogService dialogs;
    // join waits for the worker, so answer is read only after the worker has written it, and the
    // reference capture never outlives answer.
    std::thread([&] { answer = ShowMessageBox("from a worker", MB_OK | MB_ICONERROR); }).join();
    EXPECT_EQ(answer, IDCANCEL);
    // A recording service was installed, yet the worker's call never reached it.
    EXPECT_TRUE(dialogs.messages().empty());
}
