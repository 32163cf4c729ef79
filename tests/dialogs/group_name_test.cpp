/*
 * Tests the group-name dialog against a fake workspace host that holds two families and a dialog
 * service that records each message box. Each test builds a CDlgGroupName and sets its mode fields
 * before RunModal. Inside the modal callback it drives the name edit and the buttons with
 * simulated input. Afterwards it checks the result, whether the dialog stayed open, the stored
 * name and the recorded messages. The fixture's SetUp runs first, so "Cells" and "Masks" exist in
 * every test.
 */
#include "dialogs/DlgGroupName.h"

#include "dialogs_fixture.h"
#include "support/FakeWorkspaceHost.h"
#include "support/RecordingDialogService.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The two kinds are distinct keys, so a name taken in one family can be tried against the other.
constexpr int ImageKind = 1;
constexpr int MaskKind = 2;

// Two families: images with the group "Cells", masks with the group "Masks".
class GroupNameDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.AddGroup(ImageKind, QStringLiteral("Cells"));
        host.AddGroup(MaskKind, QStringLiteral("Masks"));
    }
    // Refusing "Cells" in the later tests depends on this pointer being set as m_pTypeNode.
    void* ImageNode() { return &host.Family(ImageKind); }

    RecordingDialogService dialogs;
    FakeWorkspaceHost host;
};

// Replaces the selected text as a person types it; a tab or a line end can only be pasted.
void Enter(QLineEdit* edit, const QString& text)
{
    // The dialog opens with its text selected, so either path replaces that text. The later test
    // calls selectAll before entering a second name for the same reason.
    if (text.contains(u'\t') || text.contains(u'\n')) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(edit, text);
    }
}

TEST_F(GroupNameDialog, opens_with_the_caption_of_its_mode_and_the_name_ready_to_replace)
{
    struct Case
    {
        int rename;
        QString name;
        QString caption;
    };
    // Rename 0 with a null name gives "New group", and rename 1 with "Cells" gives "Modify group
    // name". Because the title still reads "Dialog" before the run, the caption must be set when
    // the dialog is shown.
    for (const Case& c : {Case{0, QString(), QStringLiteral("New group")},
                          Case{1, QStringLiteral("Cells"), QStringLiteral("Modify group name")}}) {
        SCOPED_TRACE(c.rename);
        CDlgGroupName dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
        dialog.m_nRename = c.rename;
        dialog.m_strName = c.name;
        const ModalRun run = RunModal(dialog, [&] {
            EXPECT_EQ(dialog.windowTitle(), c.caption);
            EXPECT_EQ(dialog.GetNameEdit()->text(), c.name);
            EXPECT_EQ(dialog.GetNameEdit()->selectedText(), c.name);
            EXPECT_EQ(dialog.focusWidget(), dialog.GetNameEdit());
            EXPECT_TRUE(dialog.GetOkButton()->isDefault());
            QTest::mouseClick(dialog.GetCancelButton(), Qt::LeftButton);
        });
        // Cancel ends the modal run, so the result is Rejected and the dialog does not stay open.
        EXPECT_EQ(run.result, QDialog::Rejected);
        EXPECT_FALSE(run.stayedOpen);
    }
}

TEST_F(GroupNameDialog, renaming_checks_every_family_and_an_unchanged_name_cancels)
{
    struct Case
    {
        const char* what;
        QString typed; // null: nothing typed
        bool stayedOpen;
        int result;
        QString name;
    };
    // "cells" is accepted as a change even though it differs only in case. "Cells " is refused
    // even though it trims to the current name, while leaving the text untouched cancels without a
    // message. "Masks" is refused with no m_pTypeNode set, so renaming checks the other family
    // too.
    const Case cases[] = {
        {"unchanged", QString(), false, QDialog::Rejected, QStringLiteral("Cells")},
        {"only the case changed", QStringLiteral("cells"), false, QDialog::Accepted, QStringLiteral("cells")},
        {"a blank added: its trimmed form is the group's own name", QStringLiteral("Cells "), true,
         QDialog::Rejected, QStringLiteral("Cells")},
        {"the name of a group of another family", QStringLiteral("Masks"), true, QDialog::Rejected,
         QStringLiteral("Cells")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        CDlgGroupName dialog;
        dialog.m_nRename = 1;
        dialog.m_strName = QStringLiteral("Cells");
        const ModalRun run = RunModal(dialog, [&] {
            if (!c.typed.isNull())
                Enter(dialog.GetNameEdit(), c.typed);
            QTest::keyClick(dialog.GetNameEdit(), Qt::Key_Return);
        });
        EXPECT_EQ(run.stayedOpen, c.stayedOpen);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(dialog.m_strName, c.name);
        // A refusal records exactly one warning; closing records none.
        EXPECT_EQ(dialogs.messageTexts(),
                  c.stayedOpen ? QStringList{QStringLiteral("Group name is invalid")} : QStringList());
    }
}

TEST_F(GroupNameDialog, refuses_an_empty_taken_or_unrecordable_name_and_stays_open)
{
    // Each of these is empty, all blanks, the taken name bare or wrapped in blanks and a tab, or a
    // name containing a tab or a line end.
    const QString refused[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("Cells"),
        QStringLiteral("  Cells\t"),
        QStringLiteral("Cel\tls"),
        QStringLiteral("Cel\nls"),
    };
    for (const QString& typed : refused) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.clear();
        CDlgGroupName dialog;
        dialog.m_pTypeNode = ImageNode();
        const ModalRun run = RunModal(dialog, [&] {
            Enter(dialog.GetNameEdit(), typed);
            QTest::mouseClick(dialog.GetOkButton(), Qt::LeftButton);
            // The refused text stays in the edit so it can be corrected in place.
            EXPECT_EQ(dialog.GetNameEdit()->text(), typed);
        });
        EXPECT_TRUE(run.stayedOpen);
        EXPECT_EQ(run.result, QDialog::Rejected);
        // A refused entry leaves m_strName at its null default.
        EXPECT_EQ(dialog.m_strName, QString());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Group name is invalid"));
        EXPECT_EQ(dialogs.messages()[0].type, MB_OK | MB_ICONWARNING);
    }
}

TEST_F(GroupNameDialog, accepts_a_corrected_name_untrimmed_when_its_trimmed_form_is_free_under_the_node)
{
    CDlgGroupName dialog;
    dialog.m_pTypeNode = ImageNode();
    const ModalRun run = RunModal(dialog, [&] {
        // " Cells " trims to "Cells", which is taken under the image node, so Return warns once
        // and the dialog stays visible.
        Enter(dialog.GetNameEdit(), QStringLiteral(" Cells "));
        QTest::keyClick(dialog.GetNameEdit(), Qt::Key_Return);
        ASSERT_TRUE(dialog.isVisible());
        // "Masks" belongs to another family only.
        dialog.GetNameEdit()->selectAll();
        Enter(dialog.GetNameEdit(), QStringLiteral("  Masks "));
        QTest::keyClick(dialog.GetNameEdit(), Qt::Key_Return);
    });
    EXPECT_FALSE(run.stayedOpen);
    EXPECT_EQ(run.result, QDialog::Accepted);
    // The accepted name is stored untrimmed, with its blanks intact.
    EXPECT_EQ(dialog.m_strName, QStringLiteral("  Masks "));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Group name is invalid")});
}

TEST_F(GroupNameDialog, cancel_and_escape_keep_the_name)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        CDlgGroupName dialog;
        dialog.m_nRename = 1;
        dialog.m_strName = QStringLiteral("Cells");
        const ModalRun run = RunModal(dialog, [&] {
            // "Nuclei" is valid, so any change to m_strName here could only come from the closing
            // path.
            Enter(dialog.GetNameEdit(), QStringLiteral("Nuclei"));
            if (escape)
                QTest::keyClick(dialog.GetNameEdit(), Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.GetCancelButton(), Qt::LeftButton);
        });
        EXPECT_FALSE(run.stayedOpen);
        EXPECT_EQ(run.result, QDialog::Rejected);
        EXPECT_EQ(dialog.m_strName, QStringLiteral("Cells"));
    }
    // The service is not cleared in the loop, so this covers both the Cancel and the Escape runs.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(GroupNameDialog, shows_every_control_whole)
{
    // Built with no mode fields set.
    CDlgGroupName dialog;
    ExpectTidyLayout(dialog);
}

} // namespace
