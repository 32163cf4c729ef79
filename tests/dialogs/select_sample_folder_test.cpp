/*
 * Drives the sample-folder dialog through RunModal with real mouse and key events, checks widget
 * state while it is modal, and checks its public fields m_strFolderPath, m_nJustEmpty and
 * m_nWholeImage once it has closed. A RecordingDialogService is created before the dialog, records
 * each message box and folder picker, and answers the next picker from what was queued with
 * QueuePath or QueueCancel.
 */
#include "dialogs/DlgSelectSampleFolder.h"

#include "dialogs_fixture.h"
#include "support/RecordingDialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A click on the box's indicator, where a person aims.
void Tick(QCheckBox* box)
{
    // Six pixels in from the left edge at half height; a box whose indicator were drawn elsewhere
    // would not toggle, and the checks on the flags would fail.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void Click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Typing and pasting both leave the path edit empty, so only the picker can fill it; Return then
// reaches the default OK button, which refuses an empty path.
TEST(SelectSampleFolderDialog, opens_clear_and_the_path_cannot_be_typed)
{
    RecordingDialogService dialogs;
    CDlgSelectSampleFolder dialog;
    EXPECT_EQ(dialog.m_strFolderPath, QString());
    EXPECT_EQ(dialog.m_nJustEmpty, 0);
    EXPECT_EQ(dialog.m_nWholeImage, 0);
    // RunModal runs the lambda while the dialog's modal loop is active; stayedOpen tells whether
    // the dialog was still showing after it.
    const ModalRun run = RunModal(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Sample Folder"));
        EXPECT_FALSE(dialog.GetWholeImageBox()->isChecked());
        EXPECT_FALSE(dialog.GetJustEmptyBox()->isChecked());
        EXPECT_EQ(dialog.focusWidget(), dialog.GetBrowseButton());
        QLineEdit* path = dialog.GetPathEdit();
        QTest::mouseClick(path, Qt::LeftButton);
        // Clicking into the edit must not take the default role away from OK, or the Return below
        // would not press it.
        EXPECT_TRUE(dialog.GetOkButton()->isDefault());
        QTest::keyClicks(path, QStringLiteral("/data"));
        QApplication::clipboard()->setText(QStringLiteral("/data"));
        QTest::keyClick(path, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(path->text(), QString());
        QTest::keyClick(path, Qt::Key_Return);
    });
    EXPECT_TRUE(run.stayedOpen);
    EXPECT_EQ(dialog.m_strFolderPath, QString());
    // Exactly one warning, from the Return, proves typing and pasting raised nothing.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Please Select Folder!")});
}

TEST(SelectSampleFolderDialog, ok_wants_a_folder_from_the_picker)
{
    RecordingDialogService dialogs;
    CDlgSelectSampleFolder dialog;
    const ModalRun run = RunModal(dialog, [&] {
        Click(dialog.GetOkButton());
        ASSERT_TRUE(dialog.isVisible());
        // The first OK, with no folder picked, must warn and keep the dialog up.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Please Select Folder!"));
        EXPECT_EQ(dialogs.messages()[0].type, MB_OK | MB_ICONWARNING);

        // The next picker returns nothing, so the edit stays empty and the OK after it warns a
        // second time.
        dialogs.QueueCancel();
        Click(dialog.GetBrowseButton());
        EXPECT_EQ(dialog.GetPathEdit()->text(), QString());
        Click(dialog.GetOkButton());
        ASSERT_TRUE(dialog.isVisible());

        dialogs.QueuePath(QStringLiteral("/data/samples"));
        Click(dialog.GetBrowseButton());
        EXPECT_EQ(dialog.GetPathEdit()->text(), QStringLiteral("/data/samples"));
        // Picking again and cancelling keeps the folder.
        dialogs.QueueCancel();
        Click(dialog.GetBrowseButton());
        EXPECT_EQ(dialog.GetPathEdit()->text(), QStringLiteral("/data/samples"));
        Click(dialog.GetOkButton());
    });
    EXPECT_FALSE(run.stayedOpen);
    EXPECT_EQ(run.result, QDialog::Accepted);
    EXPECT_EQ(dialog.m_strFolderPath, QStringLiteral("/data/samples"));
    EXPECT_EQ(dialog.m_nJustEmpty, 0);
    EXPECT_EQ(dialog.m_nWholeImage, 0);
    // Two warnings, from the OK clicks made before any folder was picked.
    EXPECT_EQ(dialogs.messages().size(), 2u);
    // Three pickers, one per Browse click, including both cancelled ones, and each of them asks
    // for a folder rather than a file.
    ASSERT_EQ(dialogs.fileDialogs().size(), 3u);
    for (const auto& picker : dialogs.fileDialogs())
        EXPECT_EQ(picker.kind, RecordingDialogService::DialogKind::Folder);
}

TEST(SelectSampleFolderDialog, just_empty_sample_data_needs_no_folder)
{
    RecordingDialogService dialogs;
    CDlgSelectSampleFolder dialog;
    const ModalRun run = RunModal(dialog, [&] {
        Tick(dialog.GetJustEmptyBox());
        EXPECT_TRUE(dialog.GetJustEmptyBox()->isChecked());
        Click(dialog.GetOkButton());
    });
    EXPECT_FALSE(run.stayedOpen);
    EXPECT_EQ(run.result, QDialog::Accepted);
    // With Just Empty ticked, OK accepts with no folder, no picker and no warning, and the flag
    // reads 1.
    EXPECT_EQ(dialog.m_nJustEmpty, 1);
    EXPECT_EQ(dialog.m_strFolderPath, QString());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.fileDialogs().empty());
}

TEST(SelectSampleFolderDialog, the_whole_image_flag_follows_its_box_at_once)
{
    RecordingDialogService dialogs;
    CDlgSelectSampleFolder dialog;
    const ModalRun run = RunModal(dialog, [&] {
        // Each tick toggles the box and the field must change before OK is pressed; three ticks
        // end checked, which is why 1 survives acceptance.
        for (const int expected : {1, 0, 1}) {
            Tick(dialog.GetWholeImageBox());
            EXPECT_EQ(dialog.m_nWholeImage, expected);
        }
        dialogs.QueuePath(QStringLiteral("/data/faces"));
        Click(dialog.GetBrowseButton());
        Click(dialog.GetOkButton());
    });
    EXPECT_EQ(run.result, QDialog::Accepted);
    EXPECT_EQ(dialog.m_nWholeImage, 1);
    EXPECT_EQ(dialog.m_strFolderPath, QStringLiteral("/data/faces"));
}

TEST(SelectSampleFolderDialog, shows_every_control_whole)
{
    CDlgSelectSampleFolder dialog;
    ExpectTidyLayout(dialog);
}

} // namespace
