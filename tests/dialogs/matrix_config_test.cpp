/*
 * Drives the matrix configuration dialog through its modal run and checks what it hands back. Each
 * test passes a values struct and an action to the fixture's Show, which plays the action inside
 * the running dialog and cancels it if it is still open. The test then checks the answer, the
 * values written back, and the message boxes and file dialogs the recording service saw. The
 * fixture registers the data types, and one test releases them to show that OK needs them. XML
 * files written into a temporary folder feed the "from XML" path, including cut and hostile texts.
 */
#include "dialogs/DlgMatrixConfig.h"

#include "data/MatrixData.h"
#include "data/NewDataRegistry.h"
#include "data/PointData.h"
#include "dialogs_fixture.h"
#include "support/FakeWorkspaceHost.h"
#include "support/HostileFileStorageTexts.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh dialog, workspace, recording service and temporary folder, because gtest
// builds a new fixture object per test.
class MatrixConfigDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Releasing first starts every test from an empty registry, whatever an earlier test left;
        // TearDown releases again.
        ReleaseDataTypes();
        RegisterDataTypes();
        // WriteFile puts its files in this folder, so the XML tests depend on it existing.
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { ReleaseDataTypes(); }

    // answer is what ShowMatrixConfig returned; stayedOpen records that the action ended with the
    // dialog still visible.
    struct Run
    {
        int answer = 0;
        bool stayedOpen = false;
    };
    // One modal run with `act` played inside it; a dialog left open is cancelled.
    Run Show(SMatrixConfigValues& values, const std::function<void()>& act)
    {
        // The zero-delay timer fires inside the event loop that ShowMatrixConfig spins, so act
        // runs while the dialog is shown and modal.
        Run run;
        QTimer::singleShot(0, &dialog, [&] {
            // Waiting for activation lets key clicks and focus checks reach the dialog rather than
            // another window.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            act();
            run.stayedOpen = dialog.isVisible();
            // Rejecting ends the modal run, so a refused OK cannot hang the test; the answer is
            // then IDCANCEL, as the refusal cases expect.
            if (run.stayedOpen)
                dialog.reject();
        });
        // Blocks until the dialog is accepted or rejected; the lambda has finished by then, so run
        // is filled in.
        run.answer = dialog.ShowMatrixConfig(values);
        return run;
    }
    // Item texts in list order, for comparing whole lists.
    static QStringList Entries(const QComboBox* combo)
    {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }
    // Selecting all and deleting before typing replaces the old text through key events, as a
    // person would; empty text leaves the field empty.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The QFile closes when it goes out of scope, so the bytes are on disk before the dialog reads
    // the returned path.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    FakeWorkspaceHost workspace;
    // Declared last, so it is destroyed first, while the recording service, workspace and folder
    // still exist.
    CDlgMatrixConfig dialog;
};

TEST_F(MatrixConfigDialog, opens_with_the_values_given_and_cancel_leaves_them)
{
    SMatrixConfigValues values;
    values.name = QStringLiteral("Matrix_7");
    values.rows = 20;  // outside the list, shown all the same
    values.columns = 3;
    values.valueType = VARIANT_TYPE_INT;
    values.channels = 3;
    values.fillMode = MatrixFillOnes;
    // Typing a new name and then cancelling must leave values untouched.
    const Run run = Show(values, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Matrix Config"));
        EXPECT_EQ(dialog.GetNameEdit()->text(), QStringLiteral("Matrix_7"));
        EXPECT_EQ(QApplication::focusWidget(), dialog.GetNameEdit());
        // Both size lists hold 1 to 16; larger sizes are typed into the editable combo.
        QStringList sixteen;
        for (int n = 1; n <= 16; ++n)
            sixteen << QString::number(n);
        EXPECT_EQ(Entries(dialog.GetRowsCombo()), sixteen);
        EXPECT_EQ(Entries(dialog.GetColumnsCombo()), sixteen);
        // 20 is not in the list but still appears as the combo's text.
        EXPECT_EQ(dialog.GetRowsCombo()->currentText(), QStringLiteral("20"));
        EXPECT_EQ(dialog.GetColumnsCombo()->currentText(), QStringLiteral("3"));
        EXPECT_EQ(Entries(dialog.GetValueTypeCombo()), (QStringList{"BYTE", "INT", "FLOAT", "DOUBLE"}));
        EXPECT_EQ(dialog.GetValueTypeCombo()->currentText(), QStringLiteral("INT"));
        EXPECT_EQ(Entries(dialog.GetChannelsCombo()), (QStringList{"1", "2", "3", "4"}));
        EXPECT_EQ(dialog.GetChannelsCombo()->currentText(), QStringLiteral("3"));
        EXPECT_TRUE(dialog.GetFillRadio(MatrixFillOnes)->isChecked());
        EXPECT_FALSE(dialog.GetFromXmlBox()->isChecked());
        EXPECT_FALSE(dialog.GetBrowseButton()->isEnabled());
        EXPECT_TRUE(dialog.GetXmlPathEdit()->isReadOnly());
        EXPECT_TRUE(dialog.GetOkButton()->isDefault());
        Type(dialog.GetNameEdit(), QStringLiteral("other"));
        Click(dialog.GetCancelButton());
    });
    EXPECT_EQ(run.answer, IDCANCEL);
    EXPECT_FALSE(run.stayedOpen);
    // Cancel writes nothing back, so the typed "other" is lost.
    EXPECT_EQ(values.name, QStringLiteral("Matrix_7"));
    EXPECT_EQ(values.rows, 20);

    // No fill mode: no radio checked.
    values.fillMode = -1;
    // This action clicks nothing, so the dialog stays open and Show rejects it; checkedId is -1
    // when no radio is checked.
    Show(values, [&] { EXPECT_EQ(dialog.findChild<QButtonGroup*>()->checkedId(), -1); });
    // Neither run showed a message box.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MatrixConfigDialog, ok_reads_every_field_back)
{
    SMatrixConfigValues values;
    values.name = QStringLiteral("Matrix_0");
    const Run run = Show(values, [&] {
        Type(dialog.GetNameEdit(), QStringLiteral("big"));
        // 16384 is the largest size the validation accepts, so the upper bound itself passes.
        Type(dialog.GetRowsCombo()->lineEdit(), QStringLiteral("16384"));
        Type(dialog.GetColumnsCombo()->lineEdit(), QStringLiteral("16384"));
        // Index 3 is DOUBLE and channel index 1 is "2", by the lists checked in the first test.
        dialog.GetValueTypeCombo()->setCurrentIndex(3);
        dialog.GetChannelsCombo()->setCurrentIndex(1);
        Click(dialog.GetFillRadio(MatrixFillEye));
        // Return in the name edit triggers the default OK button.
        QTest::keyClick(dialog.GetNameEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(run.answer, IDOK);
    EXPECT_FALSE(run.stayedOpen);
    EXPECT_EQ(values.name, QStringLiteral("big"));
    EXPECT_EQ(values.rows, 16384);
    EXPECT_EQ(values.columns, 16384);
    EXPECT_EQ(values.valueType, VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(values.channels, 2);
    EXPECT_EQ(values.fillMode, MatrixFillEye);
    // The XML box was never checked.
    EXPECT_EQ(values.fromXml, 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MatrixConfigDialog, ok_refuses_with_the_message_of_the_first_bad_field_and_stays_open)
{
    // An item named "taken" in the workspace makes that name refused.
    auto* taken = new CNewDataPoint2i();
    taken->SetName(QStringLiteral("taken"));
    workspace.AddItem(taken);

    struct Case
    {
        const char* what;
        QString name;
        QString rows;
        QString columns;
        int channels;  // initial channel count: outside 1 to 4 none is selected
        QString message;
        int focus;  // 0 name, 1 rows, 2 columns, 3 channels
    };
    const QString rowsText = QStringLiteral("Matrix rows value should between 1 to 16384");
    const QString columnsText = QStringLiteral("Matrix columns value should between 1 to 16384");
    // Each case holds one fault, so its message is the only one. In the "taken" case the sizes are
    // 0 too, yet the name message wins: the name is checked first. 4294967297 is 2^32 + 1, beyond
    // int, so it gets the range message rather than the bounds message.
    const Case cases[] = {
        {"letters as rows", "m", "ab", "1", 1, "Matrix rows: \"ab\" is not a whole number.", 1},
        {"an exponent as rows", "m", "1e3", "1", 1, "Matrix rows: \"1e3\" is not a whole number.", 1},
        {"a decimal as columns", "m", "2", "2.5", 1, "Matrix columns: \"2.5\" is not a whole number.", 2},
        {"more rows than an int holds", "m", "4294967297", "1", 1,
         "Matrix rows: \"4294967297\" is out of range: whole numbers here go from -2147483648 to 2147483647.", 1},
        {"no rows", "m", "0", "1", 1, rowsText, 1},
        {"one row too many", "m", "16385", "1", 1, rowsText, 1},
        {"negative columns", "m", "2", "-3", 1, columnsText, 2},
        {"one column too many", "m", "2", "16385", 1, columnsText, 2},
        {"no channel count", "m", "2", "2", 0, "Matrix channels value should between 1 to 4", 3},
        {"a taken name, before the sizes", "taken", "0", "0", 1, "Data name is invalid", 0},
        {"an empty name", "", "2", "2", 1, "Data name is invalid", 0},
        {"a name that cannot name a file", "a\\b", "2", "2", 1, "Data name is invalid", 0},
        {"a name of 129 characters", QString(129, u'm'), "2", "2", 1, "Data name is too long", 0},
    };
    // dialogs.clear() lets each case expect exactly one message box of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        SMatrixConfigValues values;
        values.channels = c.channels;
        const Run run = Show(values, [&] {
            Type(dialog.GetNameEdit(), c.name);
            Type(dialog.GetRowsCombo()->lineEdit(), c.rows);
            Type(dialog.GetColumnsCombo()->lineEdit(), c.columns);
            Click(dialog.GetOkButton());
            const QWidget* focus[] = {dialog.GetNameEdit(), dialog.GetRowsCombo(), dialog.GetColumnsCombo(),
                                      dialog.GetChannelsCombo()};
            const QWidget* focused = QApplication::focusWidget();
            // A combo's focus can sit on its inner line edit, so either the widget or a direct
            // child counts.
            EXPECT_TRUE(focused && (focused == focus[c.focus] || focused->parentWidget() == focus[c.focus]));
            if (c.focus == 0) {
                // The whole bad name is selected, so typing replaces it.
                EXPECT_EQ(dialog.GetNameEdit()->selectedText(), c.name);
            }
        });
        // The refusal keeps the dialog open, so Show rejects it and the answer is IDCANCEL.
        EXPECT_TRUE(run.stayedOpen);
        EXPECT_EQ(run.answer, IDCANCEL);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, c.message);
        EXPECT_EQ(dialogs.messages()[0].type, MB_OK | MB_ICONWARNING);
    }

    // 128 characters are the most a name may have.
    dialogs.clear();
    SMatrixConfigValues values;
    const Run run = Show(values, [&] {
        Type(dialog.GetNameEdit(), QString(128, u'm'));
        Click(dialog.GetOkButton());
    });
    EXPECT_EQ(run.answer, IDOK);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MatrixConfigDialog, without_a_matrix_creator_ok_does_nothing)
{
    // With no data types registered, OK neither closes the dialog nor shows a warning.
    ReleaseDataTypes();
    SMatrixConfigValues values;
    values.name = QStringLiteral("m");
    const Run run = Show(values, [&] { Click(dialog.GetOkButton()); });
    EXPECT_TRUE(run.stayedOpen);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MatrixConfigDialog, locked_fields_stay_disabled_whatever_from_xml_says)
{
    struct Case
    {
        int lockMask;
        // Each flag is whether that control should be enabled while the XML box is unchecked.
        bool rows, columns, valueType, fill, channels, fromXml;  // enabled
    };
    const Case cases[] = {
        {0, true, true, true, true, true, true},
        {MatrixLockValueType, true, true, false, true, true, true},
        {MatrixLockColumns | MatrixLockValueType | MatrixLockChannels | MatrixLockFromXml, true, false, false, true,
         false, false},
        {MatrixLockAllButName, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lockMask);
        SMatrixConfigValues values;
        values.name = QStringLiteral("m");
        values.lockMask = c.lockMask;
        // A checked XML box disables the shape controls whatever the mask says and enables Browse;
        // the XML box follows only its lock, and the name is always editable.
        auto expectEnabled = [&](bool xml) {
            EXPECT_EQ(dialog.GetRowsCombo()->isEnabled(), c.rows && !xml);
            EXPECT_EQ(dialog.GetColumnsCombo()->isEnabled(), c.columns && !xml);
            EXPECT_EQ(dialog.GetValueTypeCombo()->isEnabled(), c.valueType && !xml);
            EXPECT_EQ(dialog.GetChannelsCombo()->isEnabled(), c.channels && !xml);
            // Modes 0 to 2 cover the three fill radios.
            for (int mode = 0; mode < 3; ++mode)
                EXPECT_EQ(dialog.GetFillRadio(mode)->isEnabled(), c.fill && !xml);
            EXPECT_EQ(dialog.GetFromXmlBox()->isEnabled(), c.fromXml);
            EXPECT_EQ(dialog.GetBrowseButton()->isEnabled(), xml);
            EXPECT_TRUE(dialog.GetNameEdit()->isEnabled());
        };
        Show(values, [&] {
            expectEnabled(false);
            // With the XML box locked it cannot be clicked, so only the unchecked state is
            // checked.
            if (!c.fromXml)
                return;
            // Clicking twice also shows that unchecking restores the lock-only state.
            Click(dialog.GetFromXmlBox());
            expectEnabled(true);
            Click(dialog.GetFromXmlBox());
            expectEnabled(false);
        });
    }
}

TEST_F(MatrixConfigDialog, from_xml_wants_a_chosen_file_that_reads_as_xml_and_leaves_the_shape_unchecked)
{
    // A well-formed OpenCV storage file holding one 1x1 matrix.
    const QString good = WriteFile(QStringLiteral("cam.xml"),
                                   "<?xml version=\"1.0\"?>\n<opencv_storage>\n<matrix_store type_id=\"opencv-matrix\">"
                                   "<rows>1</rows><cols>1</cols><dt>d</dt><data>1.</data></matrix_store>\n"
                                   "</opencv_storage>\n");
    // Cut off inside a tag, so reading it fails.
    const QString cut = WriteFile(QStringLiteral("cut.xml"), "<?xml version=\"1.0\"?>\n<opencv_storage>\n<matrix_st");

    // Answers are used in order: the first Browse gets the cut file, the second is cancelled, the
    // third gets the good one.
    dialogs.QueuePath(cut);
    dialogs.QueueCancel();
    dialogs.QueuePath(good);
    SMatrixConfigValues values;
    values.name = QStringLiteral("Matrix_0");
    const Run run = Show(values, [&] {
        // Rows of 0 would be refused normally; the final OK still succeeds, so shape fields go
        // unchecked in XML mode.
        Type(dialog.GetRowsCombo()->lineEdit(), QStringLiteral("0"));
        Click(dialog.GetFromXmlBox());
        // No file yet.
        Click(dialog.GetOkButton());
        EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("请选择xml文件！")});
        // A damaged file is named, and another can be chosen.
        Click(dialog.GetBrowseButton());
        // Choosing a file proposes its base name without extension as the data name.
        EXPECT_EQ(dialog.GetNameEdit()->text(), QStringLiteral("cut"));
        EXPECT_EQ(dialog.GetXmlPathEdit()->text(), cut);
        Click(dialog.GetOkButton());
        ASSERT_EQ(dialogs.messages().size(), 2u);
        // A failed read names the file and leaves the dialog open for another choice.
        EXPECT_TRUE(dialogs.messages()[1].text.startsWith(QStringLiteral("Load matrix xml file:\n\t") + cut));
        ASSERT_TRUE(dialog.isVisible());
        // A cancelled choice changes nothing.
        Click(dialog.GetBrowseButton());
        // A cancelled Browse keeps the earlier path.
        EXPECT_EQ(dialog.GetXmlPathEdit()->text(), cut);
        Click(dialog.GetBrowseButton());
        EXPECT_EQ(dialog.GetNameEdit()->text(), QStringLiteral("cam"));
        Click(dialog.GetOkButton());
    });
    EXPECT_EQ(run.answer, IDOK);
    EXPECT_FALSE(run.stayedOpen);
    EXPECT_EQ(values.fromXml, 1);
    EXPECT_EQ(values.xmlPath, good);
    EXPECT_EQ(values.name, QStringLiteral("cam"));
    // All three Browse clicks opened a file dialog, the cancelled one included.
    ASSERT_EQ(dialogs.fileDialogs().size(), 3u);
    EXPECT_EQ(dialogs.fileDialogs()[0].kind, RecordingDialogService::DialogKind::Open);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, QStringLiteral("xml file(*.xml)|*.xml||"));
    // The successful OK added no message to the two shown earlier.
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

// Chosen from the keyboard: Space on "...", then Enter confirms (it opened the
// file dialog again while "..." kept the focus); a name the person typed stays,
// a proposed or empty one takes the file's name.
TEST_F(MatrixConfigDialog, after_a_file_is_chosen_enter_confirms_and_a_typed_name_stays)
{
    const QString good = WriteFile(QStringLiteral("cam.xml"),
                                   "<?xml version=\"1.0\"?>\n<opencv_storage>\n<matrix_store type_id=\"opencv-matrix\">"
                                   "<rows>1</rows><cols>1</cols><dt>d</dt><data>1.</data></matrix_store>\n"
                                   "</opencv_storage>\n");
    const struct {
        const char* what;
        std::optional<QString> typed;  // none: the proposed name left as it is
        QString name;
    } cases[] = {
        {"a typed name", QStringLiteral("mine"), QStringLiteral("mine")},
        {"the proposed name", std::nullopt, QStringLiteral("cam")},
        {"an emptied name", QString(), QStringLiteral("cam")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        dialogs.QueuePath(good);
        SMatrixConfigValues values;
        values.name = QStringLiteral("Matrix_0");
        const Run run = Show(values, [&] {
            // A missing typed value leaves "Matrix_0" as it was; an empty one clears the field.
            if (c.typed)
                Type(dialog.GetNameEdit(), *c.typed);
            dialog.GetFromXmlBox()->setFocus();
            // Space toggles the focused check box, checking it.
            QTest::keyClick(dialog.GetFromXmlBox(), Qt::Key_Space);
            ASSERT_TRUE(dialog.GetFromXmlBox()->isChecked());
            dialog.GetBrowseButton()->setFocus();
            // Space on the focused Browse button presses it.
            QTest::keyClick(dialog.GetBrowseButton(), Qt::Key_Space);
            EXPECT_EQ(dialog.GetXmlPathEdit()->text(), good);
            EXPECT_EQ(dialog.GetNameEdit()->text(), c.name);
            // After a choice the focus moves to OK, so the Return below accepts rather than
            // pressing Browse again.
            EXPECT_EQ(QApplication::focusWidget(), dialog.GetOkButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(run.answer, IDOK);
        EXPECT_FALSE(run.stayedOpen);
        // A single file dialog shows that Return did not reopen it.
        EXPECT_EQ(dialogs.fileDialogs().size(), 1u);
        EXPECT_EQ(values.fromXml, 1);
        EXPECT_EQ(values.name, c.name);
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

TEST_F(MatrixConfigDialog, from_xml_refuses_every_text_the_library_crashes_or_hangs_on_and_stays_open)
{
    // Each hostile text goes into its own bad<i>.xml file.
    const std::vector<SHostileText> texts = HostileFileStorageTexts();
    std::vector<QString> paths;
    for (size_t i = 0; i < texts.size(); ++i) {
        paths.push_back(WriteFile(QStringLiteral("bad%1.xml").arg(i), QByteArray::fromStdString(texts[i].bytes)));
    }
    SMatrixConfigValues values;
    values.name = QStringLiteral("Matrix_0");
    const Run run = Show(values, [&] {
        // The box is checked once; each text then gets its own Browse and OK inside the same modal
        // run.
        Click(dialog.GetFromXmlBox());
        for (size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i].label);
            dialogs.clear();
            dialogs.QueuePath(paths[i]);
            Click(dialog.GetBrowseButton());
            Click(dialog.GetOkButton());
            ASSERT_EQ(dialogs.messages().size(), 1u);
            const QString text = dialogs.messages()[0].text;
            // The message names the path both in its heading and in a sentence about the file.
            EXPECT_TRUE(text.startsWith(QStringLiteral("Load matrix xml file:\n\t") + paths[i])) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\nThe file \"%1\" ").arg(paths[i]))) << text.toStdString();
            // If an OK closed the dialog, the loop stops here instead of clicking on a hidden
            // dialog.
            ASSERT_TRUE(dialog.isVisible());
        }
    });
    // Every OK was refused, so Show had to reject the dialog at the end.
    EXPECT_TRUE(run.stayedOpen);
}

TEST_F(MatrixConfigDialog, shows_every_control_whole)
{
    // Runs on the dialog as constructed, without a modal run.
    ExpectTidyLayout(dialog);
}

} // namespace
