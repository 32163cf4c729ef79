#include "controls/QtDialogService.h"
#include "platform/DialogService.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <thread>

namespace {

// The Qt dialogs as the default service for one test.
struct CQtDefaultDialogs
{
    CQtDefaultDialogs() { InstallQtDialogService(); }
    ~CQtDefaultDialogs() { SetDefaultDialogService(nullptr); }
};

// Shows a message box through `show` and lets `act` answer it once it is up;
// a box still open after ten seconds is closed, so that a wrong mapping fails
// instead of hanging. Answers what `show` answered.
int AnswerMessageBox(const std::function<int()>& show, const std::function<void(QMessageBox&)>& act)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        act(*box);
    });
    poll.start(5);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
    });
    guard.start(10000);
    return show();
}

} // namespace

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

// A worker thread never shows a dialog: it gets IDCANCEL / false at once and
// the installed service is not reached.
TEST(QtDialogService, WorkerThreadShowsNothing)
{
    int answer = 0;
    bool opened = true;
    QString path = "unchanged";
    // The Qt service itself refuses (a dialog here would block the test).
    std::thread([&] {
        answer = GetQtDialogService().MessageBox("from a worker", "Imagiscopia", MB_OK);
        opened = GetQtDialogService().GetOpenFilePath(path, QString(), QString());
        GetQtDialogService().Beep();
    }).join();
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(opened);
    EXPECT_EQ(path, "unchanged");

}

// The Qt service shows the buttons and icon the type asks for and maps the
// clicked button back to the Win32 answer.
TEST(QtDialogService, MessageBoxMatchesTypeAndAnswers)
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
    CQtDefaultDialogs qtDefault;
    for (const auto& c : cases) {
        QMessageBox::StandardButtons shownButtons;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        QString shownText, shownCaption;
        const int answer = AnswerMessageBox([&] { return ShowMessageBox("Question text", c.type, "Caption"); },
                                            [&](QMessageBox& box) {
                                                shownButtons = box.standardButtons();
                                                shownIcon = box.icon();
                                                shownText = box.text();
                                                shownCaption = box.windowTitle();
                                                if (QAbstractButton* button = box.button(c.click))
                                                    button->click();
                                                else
                                                    box.reject();
                                            });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(shownButtons, c.buttons);
        EXPECT_EQ(shownIcon, c.icon);
        EXPECT_EQ(shownText, "Question text");
        EXPECT_EQ(shownCaption, "Caption");
    }
}

// A short message under a long title: the box is as wide as its title needs,
// so that no window manager shortens the title to "Im...pia".
TEST(QtDialogService, AShortMessageKeepsItsTitleWhole)
{
    CQtDefaultDialogs qtDefault;
    const QString caption = QStringLiteral("Imagiscopia - the title of a short message box");
    int shownWidth = 0;
    QFont titleFont;
    AnswerMessageBox([&] { return ShowMessageBox("Done.", MB_OK, caption); },
                     [&](QMessageBox& box) {
                         shownWidth = box.width();
                         titleFont = box.font();
                         box.accept();
                     });
    titleFont.setBold(true);
    // The title, its frame's icon and three buttons.
    EXPECT_GE(shownWidth, QFontMetrics(titleFont).horizontalAdvance(caption) + 100);
}

// A name typed without an extension in the save dialog gets the extension of
// the file type the person chose, not a fixed one: "out" under "png file"
// is saved as out.png; under the first type it takes that type's.
TEST(QtDialogService, TheSaveDialogAddsTheChosenTypesExtension)
{
    TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    CQtDefaultDialogs qtDefault;
    const QString filter = QStringLiteral(
        "Jpeg file(*.jpg)|*.jpeg|Tiff file(*.tif)|*.tif;*.tiff|png file(*.png)|*.png|All Files (*.*)|*.*||");
    const struct
    {
        const char* type;  // chosen with the keyboard in the type list; none keeps the first
        const char* typed;
        const char* saved;
    } cases[] = {
        {"png file(*.png)", "out", "out.png"},
        {"Tiff file(*.tif)", "scan", "scan.tif"},
        {nullptr, "photo", "photo.jpg"},
        {"png file(*.png)", "kept.bmp", "kept.bmp"},
        {"All Files (*.*)", "plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTimer poll;
        bool answered = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            poll.stop();
            if (c.type) {
                auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                ASSERT_NE(types, nullptr);
                types->setFocus();
                while (types->currentText() != QString::fromLatin1(c.type) && types->currentIndex() + 1 < types->count())
                    QTest::keyClick(types, Qt::Key_Down);
                ASSERT_EQ(types->currentText(), QString::fromLatin1(c.type));
            }
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QString::fromLatin1(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->reject();
        });
        poll.start(5);
        QString path;
        const bool saved = GetDialogService().GetSaveFilePath(path, filter, folder.filePath(QStringLiteral("proposed")));
        poll.stop();
        ASSERT_TRUE(answered);
        ASSERT_TRUE(saved);
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromLatin1(c.saved));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    }
}
