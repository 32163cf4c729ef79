#include "platform/DialogService.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

TEST(MfcFilterToQtFilters, ConvertsPairsToQtEntries)
{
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
    for (const auto& c : cases)
        EXPECT_EQ(MfcFilterToQtFilters(c.mfc), c.qt) << c.mfc.toStdString();
}

// The converted entries do in a real Qt file dialog what the MFC filter did:
// the user sees the display text and only files matching its patterns.
TEST(MfcFilterToQtFilters, QtDialogShowsDisplayTextAndSelectsPatterns)
{
    TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"a.jpg", "b.jpeg", "c.tif", "d.tiff", "e.png", "noext"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList filters = MfcFilterToQtFilters("Jpeg file(*.jpg)|*.jpeg|Tiff file(*.tif)|*.tif;*.tiff|All(*.*)|*.*||");
    QFileDialog dialog;
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    dialog.setDirectory(folder.path());

    auto* combo = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Jpeg file(*.jpg)");
    EXPECT_EQ(combo->itemText(1), "Tiff file(*.tif)");
    EXPECT_EQ(combo->itemText(2), "All(*.*)");

    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    auto visibleFiles = [&] {
        QStringList names;
        const QModelIndex root = model->index(folder.path());
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->index(row, 0, root).data().toString();
        names.sort();
        return names;
    };
    const QStringList expected[] = {{"b.jpeg"}, {"c.tif", "d.tiff"}, {"a.jpg", "b.jpeg", "c.tif", "d.tiff", "e.png", "noext"}};
    for (int i = 0; i < 3; ++i) {
        dialog.selectNameFilter(filters[i]);
        EXPECT_TRUE(WaitFor([&] { return visibleFiles() == expected[i]; }))
            << i << ": " << visibleFiles().join(',').toStdString();
    }
}

TEST(DialogService, ShowMessageBoxGoesThroughTheInstalledService)
{
    RecordingDialogService dialogs;
    dialogs.QueueAnswer(IDNO);
    EXPECT_EQ(ShowMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ShowMessageBox("Data name is invalid"), IDOK); // empty queue answers IDOK
    EXPECT_EQ(ShowMessageBox("x", MB_OK, "Other caption"), IDOK);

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
    IDialogService& service = GetDialogService();
    ASSERT_EQ(&service, &dialogs);

    dialogs.QueuePath("/tmp/a.jpg");
    dialogs.QueueCancel();
    dialogs.QueuePath("/tmp/folder");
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
    IDialogService* real = &GetDialogService();
    {
        RecordingDialogService outer;
        {
            RecordingDialogService inner;
            EXPECT_EQ(&GetDialogService(), &inner);
        }
        EXPECT_EQ(&GetDialogService(), &outer);
        SetDialogService(nullptr);
        EXPECT_EQ(&GetDialogService(), real);
        SetDialogService(&outer);
    }
    EXPECT_EQ(&GetDialogService(), real);
}

// A worker thread never shows a dialog: it gets IDCANCEL / false at once and
// the installed service is not reached.
TEST(DialogService, WorkerThreadShowsNothing)
{
    int answer = 0;
    bool opened = true;
    QString path = "unchanged";
    // The Qt service itself refuses (a dialog here would block the test).
    std::thread([&] {
        answer = GetDialogService().MessageBox("from a worker", "Imagiscopia", MB_OK);
        opened = GetDialogService().GetOpenFilePath(path, QString(), QString());
        GetDialogService().Beep();
    }).join();
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(opened);
    EXPECT_EQ(path, "unchanged");

    RecordingDialogService dialogs;
    std::thread([&] { answer = ShowMessageBox("from a worker", MB_OK | MB_ICONERROR); }).join();
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(dialogs.messages().empty());
}

// The Qt service shows the buttons and icon the type asks for and maps the
// clicked button back to the Win32 answer.
TEST(DialogService, QtMessageBoxMatchesTypeAndAnswers)
{
    const struct
    {
        unsigned type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton click;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONERROR, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning,
         QMessageBox::Cancel, IDCANCEL},
        {MB_YESNO | MB_ICONINFORMATION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Information,
         QMessageBox::Yes, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Question, QMessageBox::No, IDNO},
    };
    for (const auto& c : cases) {
        QMessageBox::StandardButtons shownButtons;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        QString shownText, shownCaption;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            shownButtons = box->standardButtons();
            shownIcon = box->icon();
            shownText = box->text();
            shownCaption = box->windowTitle();
            if (QAbstractButton* button = box->button(c.click))
                button->click();
            else
                box->reject();
        });
        poll.start(5);
        // Closes anything left open, so a wrong mapping fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
        });
        guard.start(10000);
        EXPECT_EQ(ShowMessageBox("Question text", c.type, "Caption"), c.answer);
        EXPECT_EQ(shownButtons, c.buttons);
        EXPECT_EQ(shownIcon, c.icon);
        EXPECT_EQ(shownText, "Question text");
        EXPECT_EQ(shownCaption, "Caption");
    }
}
