/*
 * Drives a CCtrlGroupParameterFilePath on a shown FakeForm and checks which file dialog its browse
 * button asks for, what value it reports, and how it lays out, freezes and keeps or drops its
 * configuration. RecordingDialogService records each dialog request and answers it from what the
 * test queued. Every group is built by Make, which calls Configure in the order SetConfig,
 * SetParameterConfig, ApplyConfig, Layout, Show. DialogCases reruns one browse scenario for each
 * option string.
 */
#include "controls/CtrlGroupFilePath.h"

#include "calls/ParameterConfig.h"
#include "controls_fixture.h"
#include "support/RecordingDialogService.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = RecordingDialogService::DialogKind;

class FilePathGroup : public ::testing::Test
{
protected:
    // Fails the test in SetUp if the form never becomes exposed, so no later click or focus change
    // runs against a window that is not on screen.
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Returns an owned group whose widget parent is form and whose group parent is owner; config
    // may be null, in which case no parameter declaration is attached.
    std::unique_ptr<CCtrlGroupParameterFilePath> Make(const QString& options, CParameterConfig* config = nullptr)
    {
        auto group = std::make_unique<CCtrlGroupParameterFilePath>(&form, &owner);
        Configure(*group, options, config);
        return group;
    }
    // The same sequence also reconfigures a group that already exists; the band from 15 to 415 at
    // top 10 is the base for the layout test's numbers.
    void Configure(CCtrlGroupParameterFilePath& group, const QString& options, CParameterConfig* config = nullptr)
    {
        group.SetConfig(options);
        group.SetParameterConfig(config);
        group.ApplyConfig();
        group.Layout(CLayoutRect(15, 10, 415, 400), GROUP_LAYOUT_STANDARD);
        group.Show();
    }
    // Reads value 0 and also checks that it is wide text, so every path comparison checks the
    // variant type too; a failed type check is recorded but the text is still returned.
    static QString Read(ICtrlGroupParameter& group)
    {
        CVariantValue value;
        group.GetValue(value, 0);
        EXPECT_EQ(value.GetType(), VARIANT_TYPE_WCHAR);
        return value.GetText();
    }
    // Clicks the real button, so the dialog opens through the group's own click handling rather
    // than through a direct call.
    static void Browse(CCtrlGroupParameterFilePath& group)
    {
        QTest::mouseClick(group.GetBrowseButton(), Qt::LeftButton);
    }

    FakeForm form;
    FakeGroupParent owner;
    // Answers each dialog with what the test queued through QueuePath or QueueCancel, and records
    // each request's kind, filter and initial path for the checks.
    RecordingDialogService dialogs;
};

// One row of the parameterised browse test: what names the instance, options is the
// comma-separated KEY=value string given to SetConfig, and the other two fields are the dialog
// kind and filter the group must ask for.
struct DialogCase
{
    const char* what;
    const char* options;
    Kind expectedKind;
    const char* expectedFilter;
};

class DialogCases : public FilePathGroup, public ::testing::WithParamInterface<DialogCase>
{
};

// Browses once with a queued path and then once with a cancel. The first browse must set the edit
// and the value and make the group valid; the second must ask with the same kind of dialog and
// leave the path unchanged.
TEST_P(DialogCases, the_flags_choose_the_dialog_and_cancel_keeps_the_path)
{
    const DialogCase& c = GetParam();
    auto group = Make(QString::fromLatin1(c.options));
    // Before any path is chosen, the group reports itself invalid.
    EXPECT_EQ(group->IsValid(), 0);

    dialogs.QueuePath(QStringLiteral("/data/train/samples.vec"));
    Browse(*group);
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    const auto& asked = dialogs.fileDialogs()[0];
    EXPECT_EQ(asked.kind, c.expectedKind);
    EXPECT_EQ(asked.filter, QString::fromLatin1(c.expectedFilter));
    // The dialogs do not start at the current path.
    EXPECT_EQ(asked.initial, QString());
    EXPECT_EQ(group->GetEdit()->text(), QStringLiteral("/data/train/samples.vec"));
    EXPECT_EQ(Read(*group), QStringLiteral("/data/train/samples.vec"));
    EXPECT_EQ(group->IsValid(), 1);

    dialogs.QueueCancel();
    Browse(*group);
    ASSERT_EQ(dialogs.fileDialogs().size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs()[1].kind, c.expectedKind);
    EXPECT_EQ(Read(*group), QStringLiteral("/data/train/samples.vec"));
}

// Rows: no keys gives Open with an empty filter; FILE_READ_FLAG 1 gives Open and 0 gives Save, and
// each passes its filter through unchanged; SELECT_FOLDER_FLAG beats a read flag of 0; a folder
// flag of 2x still selects Folder; and a non-numeric read flag behaves like 0, so it selects Save.
INSTANTIATE_TEST_SUITE_P(
    Flags, DialogCases,
    ::testing::Values(
        DialogCase{"no_keys_open_without_filter", "", Kind::Open, ""},
        DialogCase{"read_flag_1_open", "FILE_PATH_FILTER=sample vector file(*.vec)|*.vec||,FILE_READ_FLAG=1",
                   Kind::Open, "sample vector file(*.vec)|*.vec||"},
        DialogCase{"read_flag_0_save", "FILE_PATH_FILTER=trained file(*.xml)|*.xml||,FILE_READ_FLAG=0", Kind::Save,
                   "trained file(*.xml)|*.xml||"},
        DialogCase{"folder_wins_over_save", "SELECT_FOLDER_FLAG=1,FILE_READ_FLAG=0", Kind::Folder, ""},
        DialogCase{"folder_flag_read_as_wtoi", "SELECT_FOLDER_FLAG=2x", Kind::Folder, ""},
        DialogCase{"non_numeric_read_flag_is_save", "FILE_READ_FLAG=no", Kind::Save, ""}),
    [](const auto& info) { return std::string(info.param.what); });

// The default path of the declaration shows at once, keystrokes never change it, ShowValue
// replaces it, and after Reset a value set before reconfiguring survives ApplyConfig in place of
// the default.
TEST_F(FilePathGroup, the_path_cannot_be_typed_and_a_remembered_path_is_kept)
{
    // The declaration's default text is what Read must return before any browse.
    CParameterConfig config(QStringLiteral("cascade"), 0x1, VARIANT_TYPE_WCHAR, 0, 0, 0, 8,
                            QStringLiteral("/nowhere/cascade.xml"), 1);
    auto group = Make(QString(), &config);
    EXPECT_EQ(Read(*group), QStringLiteral("/nowhere/cascade.xml"));

    // The edit has focus and receives the keys, yet the value does not change, so the path can
    // only come from a dialog or from code.
    group->GetEdit()->setFocus();
    QTest::keyClicks(group->GetEdit(), QStringLiteral("abc"));
    QTest::keyClick(group->GetEdit(), Qt::Key_Backspace);
    EXPECT_EQ(Read(*group), QStringLiteral("/nowhere/cascade.xml"));

    group->ShowValue(CVariantValue(QStringLiteral("/gone/old file.vec")), 0, 0);
    EXPECT_EQ(Read(*group), QStringLiteral("/gone/old file.vec"));

    // A value held before the configuration wins over the default.
    group->Reset();
    // Reset empties the value, so the value set next is the only one the group holds when
    // Configure runs.
    EXPECT_EQ(Read(*group), QString());
    group->SetValue(CVariantValue(QStringLiteral("/kept/bg")));
    Configure(*group, QString(), &config);
    EXPECT_EQ(Read(*group), QStringLiteral("/kept/bg"));
}

// Commands 1, 2, 16 and 18 return 0, open no file dialog, send no request to the form and leave
// the shown path alone, even with a path queued that a dialog would have taken.
TEST_F(FilePathGroup, only_the_browse_command_does_anything)
{
    auto group = Make(QStringLiteral("FILE_READ_FLAG=0"));
    group->ShowValue(CVariantValue(QStringLiteral("/a/b.xml")), 0, 0);
    dialogs.QueuePath(QStringLiteral("/x"));
    for (int command : {1, 2, 16, 18})
        EXPECT_EQ(group->OnGroupButtonNotify(command), 0);
    EXPECT_TRUE(dialogs.fileDialogs().empty());
    EXPECT_TRUE(form.requests.empty());
    EXPECT_EQ(Read(*group), QStringLiteral("/a/b.xml"));
    // The browse button's control id is the edit's id plus one.
    EXPECT_EQ(GetCtrlId(group->GetBrowseButton()), GetCtrlId(group->GetEdit()) + 1);
}

TEST_F(FilePathGroup, layout_puts_the_button_at_the_right_end)
{
    // The group has never been configured, and Layout still places both controls.
    auto group = std::make_unique<CCtrlGroupParameterFilePath>(&form, &owner);
    // Standard flags: caption 120, tail 50; controls from 140 to 360.
    const CLayoutRect used = group->Layout(CLayoutRect(15, 10, 415, 400), GROUP_LAYOUT_STANDARD);
    // The edit runs from 140 to 335 and is 195 wide; after a 5-pixel gap the 20-wide button ends
    // at 360, which leaves the 50-wide tail to its right.
    EXPECT_EQ(group->GetEdit()->geometry(), QRect(140, 10, 195, 20));
    EXPECT_EQ(group->GetBrowseButton()->geometry(), QRect(340, 10, 20, 20));
    EXPECT_EQ(group->GetBrowseButton()->text(), QStringLiteral("..."));
    // The returned rect is the band after the row it used: its top moves from 10 to 30, the height
    // of one 20-pixel row.
    EXPECT_EQ(used, CLayoutRect(15, 30, 415, 400));
    // On its own row the controls start 30 lower at the left edge.
    const CLayoutRect tall = group->Layout(CLayoutRect(15, 10, 415, 400), 0x10);
    EXPECT_EQ(group->GetEdit()->geometry(), QRect(15, 40, 275, 20));
    // A returned top of 60 is the row at 40 plus its 20-pixel height.
    EXPECT_EQ(tall.top, 60);
    // A column too narrow for a readable path beside the caption (a form 285
    // wide would leave it 50 pixels): the path takes a row of its own, the
    // width of the band, and shows whole on hover.
    const CLayoutRect narrow = group->Layout(CLayoutRect(15, 10, 270, 400), GROUP_LAYOUT_STANDARD);
    // The band from 15 to 270 is 255 wide: 230 for the edit, a 5-pixel gap, then the 20-wide
    // button starting at 250.
    EXPECT_EQ(group->GetEdit()->geometry(), QRect(15, 40, 230, 20));
    EXPECT_EQ(group->GetBrowseButton()->geometry(), QRect(250, 40, 20, 20));
    EXPECT_GE(group->GetEdit()->width(), MinimumPathFieldWidth);
    EXPECT_EQ(narrow.top, 60);
    // The tooltip carries the whole path, so a path too long for the edit can still be read.
    group->ShowValue(CVariantValue(QStringLiteral("/home/someone/pictures/fruits.jpg")), 0, 0);
    EXPECT_EQ(group->GetEdit()->toolTip(), QStringLiteral("/home/someone/pictures/fruits.jpg"));
}

// This configuration makes the group read-only. Tab from before skips the group and goes straight
// to after, yet a click on the button still browses. After Reset the button is back in the tab
// chain, and SetFocus lands on it.
TEST_F(FilePathGroup, read_only_keeps_a_clickable_button_out_of_the_tab_order)
{
    auto before = std::make_unique<QLineEdit>(&form);
    CParameterConfig result(QStringLiteral("output"), 0x100, VARIANT_TYPE_WCHAR, 0, 0, 0, 8, QString(), 1);
    auto group = Make(QStringLiteral("SELECT_FOLDER_FLAG=1"), &result);
    auto after = std::make_unique<QLineEdit>(&form);
    before->show();
    after->show();
    // Tab navigation needs an active window, so the test stops here if the form is never
    // activated.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // ChainTabOrder links the group's widgets after before and returns the last one it linked,
    // here the button, so the caller can link the next widget after it.
    QWidget* last = group->ChainTabOrder(before.get());
    EXPECT_EQ(last, group->GetBrowseButton());
    QWidget::setTabOrder(last, after.get());

    before->setFocus();
    QTest::keyClick(before.get(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());

    // Even when read-only, the group opens the folder dialog and takes the chosen path.
    dialogs.QueuePath(QStringLiteral("/data/backgrounds"));
    Browse(*group);
    EXPECT_EQ(Read(*group), QStringLiteral("/data/backgrounds"));

    // Reset puts the button back in the tab order.
    group->Reset();
    before->setFocus();
    QTest::keyClick(before.get(), Qt::Key_Tab);
    EXPECT_TRUE(group->GetBrowseButton()->hasFocus());
    group->SetFocus();
    EXPECT_TRUE(group->GetBrowseButton()->hasFocus());
}

// After Reset and Hide, options that name no filter keep the old filter, while the read flag falls
// back to 1 and the folder flag to 0; the Show inside Configure makes the edit visible again.
TEST_F(FilePathGroup, a_reused_group_keeps_its_filter_but_not_its_flags)
{
    auto group = Make(QStringLiteral("FILE_PATH_FILTER=xml file(*.xml)|*.xml|All Files (*.*)|*.*||,FILE_READ_FLAG=0"));
    EXPECT_EQ(group->GetReadFlag(), 0);
    group->Reset();
    group->Hide();
    Configure(*group, QStringLiteral("PARAMETER_TITLE_TEXT=labels"));
    EXPECT_EQ(group->GetFilter(), QStringLiteral("xml file(*.xml)|*.xml|All Files (*.*)|*.*||"));
    EXPECT_EQ(group->GetReadFlag(), 1);
    EXPECT_EQ(group->GetSelectFolderFlag(), 0);
    EXPECT_FALSE(group->GetEdit()->isHidden());

    Browse(*group); // cancelled: nothing queued
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs()[0].kind, Kind::Open);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, QStringLiteral("xml file(*.xml)|*.xml|All Files (*.*)|*.*||"));
}

// Freeze disables the button, so a click opens nothing, and ShowFrozen shows a hidden group that
// is still disabled. Unfreeze enables the button again but leaves the edit disabled, as it was
// before Freeze.
TEST_F(FilePathGroup, freeze_disables_edit_and_button_and_unfreeze_restores_them)
{
    auto group = Make(QString());
    group->GetEdit()->setEnabled(false);
    const int key = 0;
    group->Freeze(&key);
    EXPECT_FALSE(group->GetBrowseButton()->isEnabled());
    Browse(*group);
    EXPECT_TRUE(dialogs.fileDialogs().empty());

    group->Hide();
    group->ShowFrozen();
    EXPECT_FALSE(group->GetBrowseButton()->isHidden());
    EXPECT_FALSE(group->GetBrowseButton()->isEnabled());

    group->Unfreeze();
    EXPECT_TRUE(group->GetBrowseButton()->isEnabled());
    EXPECT_FALSE(group->GetEdit()->isEnabled());
    EXPECT_FALSE(group->GetEdit()->isHidden());
}

} // namespace
