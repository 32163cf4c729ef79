/*
 * Tests the base control group through TestGroup, a minimal subclass, and through the number edit
 * group. The areas covered are row layout under flag combinations, control id allocation, option
 * string parsing and its effects at ApplyConfig, freezing, value ownership and release, item
 * notifications, and the group buttons. The fakes from controls_fixture record the form's requests
 * and the owner's callbacks, so each test checks what the group asked for. Configuration comes
 * first (SetConfig or SetParameterConfig), then ApplyConfig, then Layout and Show.
 */
#include "controls/CtrlGroupParameter.h"

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/GroupButton.h"
#include "controls_fixture.h"
#include "data/SharedNames.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The base with nothing of its own but a value that GetValue hands out.
class TestGroup : public ICtrlGroupParameter
{
public:
    // The code defaults to 99 unless a test passes its own, as the base-answer test (7) and the
    // image save test (21) do.
    TestGroup(QWidget* parent, ICtrlGroupParent* owner, int code = 99) : ICtrlGroupParameter(parent, owner, code) {}

    // Leaves the tab order untouched, so only base behaviour is exercised.
    QWidget* ChainTabOrder(QWidget* previous) override { return previous; }
    // Counts calls so tests can see whether ApplyConfig made the group read-only.
    int SetReadOnly() override
    {
        ++readOnlyCalls;
        return 0;
    }
    // Hands out the held value, unlike the base GetValue, which gives a null value as the
    // base-answer test shows.
    CVariantValue& GetValue(CVariantValue& out, int) override
    {
        out = m_value;
        return out;
    }
    // Records each command, then lets the base handle it; the base is what sends requests to the
    // form.
    int OnGroupButtonNotify(int commandId) override
    {
        commands.push_back(commandId);
        return ICtrlGroupParameter::OnGroupButtonNotify(commandId);
    }
    using ICtrlGroupParameter::AddChildControl;

    int readOnlyCalls = 0;
    std::vector<int> commands;
};

QRect Geometry(const QWidget* w)
{
    return w->geometry();
}

// ------------------------------------------------------------------ layout

struct LayoutCase
{
    int flags;
    QRect caption;
    // A CLayoutRect is left, top, right, bottom like the input rectangle, while the other expected
    // rectangles are QRect x, y, width, height.
    CLayoutRect controls;
    QRect tail;
    QRect save;
    QRect apply;
    const char* saveText;
    const char* applyText;
};

class GroupLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(GroupLayout, places_caption_tail_and_buttons_by_the_row_rules)
{
    const LayoutCase& c = GetParam();
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);

    // Worked for flags 0: the caption is 72 wide from 15, ending at 87. The controls start 5 later
    // at 92 and run 300 to 392, and the 30-wide tail starts 5 after them at 397. The hidden
    // buttons sit at 385 - 66 = 319.
    const CLayoutRect controls = group.Layout(CLayoutRect(15, 10, 385, 400), c.flags);

    // The returned rectangle is the space left for the subclass's own controls.
    EXPECT_EQ(controls, c.controls);
    EXPECT_EQ(Geometry(group.GetCaption()), c.caption);
    EXPECT_EQ(Geometry(group.GetTail()), c.tail);
    EXPECT_EQ(Geometry(group.GetSaveButton()), c.save);
    EXPECT_EQ(Geometry(group.GetApplyButton()), c.apply);
    EXPECT_EQ(group.GetSaveButton()->text(), QString::fromLatin1(c.saveText));
    EXPECT_EQ(group.GetApplyButton()->text(), QString::fromLatin1(c.applyText));
}

// Rectangle 15..385 (370 wide) from top 10 to 400.
INSTANTIATE_TEST_SUITE_P(
    RowRules, GroupLayout,
    ::testing::Values(
        // Caption 72, controls 300 wide from 92, tail 30 at 397; hidden buttons 0 x 0 at right - 66.
        LayoutCase{0, {15, 10, 72, 20}, {92, 10, 392, 400}, {397, 10, 30, 20}, {319, 10, 0, 0}, {319, 10, 0, 0}, "", ""},
        // The forms' 137: caption 120, controls stretched to 55 before the right edge, tail 50.
        LayoutCase{137, {15, 10, 120, 20}, {140, 10, 330, 400}, {335, 10, 50, 20}, {319, 10, 0, 0}, {319, 10, 0, 0}, "", ""},
        // 0x02 wins over 0x01.
        LayoutCase{0x03, {15, 10, 240, 20}, {260, 10, 560, 400}, {565, 10, 50, 20}, {319, 10, 0, 0}, {319, 10, 0, 0}, "", ""},
        // Tall groups (178): caption 240 on its own row, controls from the left edge 30 below, no tail.
        LayoutCase{178, {15, 10, 240, 20}, {15, 40, 385, 400}, {390, 40, 0, 20}, {319, 10, 0, 0}, {319, 10, 0, 0}, "", ""},
        LayoutCase{0x20, {15, 10, 72, 20}, {92, 10, 392, 400}, {397, 10, 0, 20}, {319, 10, 0, 0}, {319, 10, 0, 0}, "", ""},
        LayoutCase{0x80, {15, 10, 72, 20}, {92, 10, 350, 400}, {355, 10, 30, 20}, {319, 10, 0, 0}, {319, 10, 0, 0}, "", ""},
        // Both buttons: "save..." at right - 66, "<<apply" at right - 137.
        LayoutCase{0x300, {15, 10, 72, 20}, {92, 10, 392, 400}, {397, 10, 30, 20}, {319, 10, 66, 20}, {248, 10, 66, 20}, "save...", "<<apply"},
        // "<<apply" alone takes the place of "save...".
        LayoutCase{0x100, {15, 10, 72, 20}, {92, 10, 392, 400}, {397, 10, 30, 20}, {319, 10, 0, 0}, {319, 10, 66, 20}, "", "<<apply"},
        LayoutCase{0x200, {15, 10, 72, 20}, {92, 10, 392, 400}, {397, 10, 30, 20}, {319, 10, 66, 20}, {248, 10, 0, 0}, "save...", ""},
        // The buttons stay on the first row when the controls move down.
        LayoutCase{0x310, {15, 10, 72, 20}, {15, 40, 315, 400}, {320, 40, 30, 20}, {319, 10, 66, 20}, {248, 10, 66, 20}, "save...", "<<apply"}));

// Worked: standard layout puts the caption at 120 wide, so the edit starts at 15 + 120 + 5 = 140
// and is 190 wide, and the answer starts one 20-pixel row lower at 30. In tall layout the edit
// sits on its own row at 40, spanning the full 370, and the answer starts at 60.
TEST(GroupLayout, one_row_group_puts_its_edit_in_the_control_rectangle_and_answers_the_row_below)
{
    FakeForm form;
    FakeGroupParent owner;
    CCtrlGroupParameterNumberEdit group(&form, &owner);

    EXPECT_EQ(group.Layout(CLayoutRect(15, 10, 385, 400), GROUP_LAYOUT_STANDARD), CLayoutRect(15, 30, 385, 400));
    EXPECT_EQ(Geometry(group.GetEdit()), QRect(140, 10, 190, 20));

    EXPECT_EQ(group.Layout(CLayoutRect(15, 10, 385, 400), GROUP_LAYOUT_TALL), CLayoutRect(15, 60, 385, 400));
    EXPECT_EQ(Geometry(group.GetEdit()), QRect(15, 40, 370, 20));
}

// ------------------------------------------------------------- control ids

TEST(ControlIds, children_take_consecutive_ids_and_statics_take_0xFFFF)
{
    // Ids come from one counter shared across groups; each number edit takes three in a row (save,
    // apply, edit), so the second group's save and edit are save + 3 and save + 5.
    FakeForm form;
    FakeGroupParent owner;
    CCtrlGroupParameterNumberEdit first(&form, &owner);
    CCtrlGroupParameterNumberEdit second(&form, &owner);

    // Only a lower bound is possible here, because earlier tests in this process have already
    // taken ids.
    const int save = GetCtrlId(first.GetSaveButton());
    EXPECT_GE(save, CTRL_ID_FIRST);
    EXPECT_EQ(GetCtrlId(first.GetApplyButton()), save + 1);
    EXPECT_EQ(GetCtrlId(first.GetEdit()), save + 2);
    EXPECT_EQ(GetCtrlId(second.GetSaveButton()), save + 3);
    EXPECT_EQ(GetCtrlId(second.GetEdit()), save + 5);
    // The caption and tail labels take no counter id; they get 0xFFFF instead.
    EXPECT_EQ(GetCtrlId(first.GetCaption()), 0xFFFF);
    EXPECT_EQ(GetCtrlId(first.GetTail()), 0xFFFF);
    // Ids are never reused: a new group after these continues the count.
    TestGroup later(&form, &owner);
    EXPECT_EQ(GetCtrlId(later.GetSaveButton()), save + 6);
}

// Run in a process of its own by the test below; skipped otherwise.
TEST(ControlIdsFreshProcess, first_control_of_the_process_takes_4096)
{
    // Runs only when the parent test below has set the variable for a child process.
    if (qEnvironmentVariableIsEmpty("IMAGISCOPIA_FRESH_CTRL_IDS"))
        GTEST_SKIP() << "runs only in its own process";
    FakeForm form;
    FakeGroupParent owner;
    CCtrlGroupParameterNumberEdit group(&form, &owner);
    // In a fresh process the counter starts at 4096, so this group's three controls take 4096 to
    // 4098.
    EXPECT_EQ(GetCtrlId(group.GetSaveButton()), 4096);
    EXPECT_EQ(GetCtrlId(group.GetApplyButton()), 4097);
    EXPECT_EQ(GetCtrlId(group.GetEdit()), 4098);
}

TEST(ControlIds, counter_starts_at_4096_in_a_new_process)
{
    // Reruns this test binary filtered to the fresh-process test, with the offscreen platform so
    // no display is needed.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("IMAGISCOPIA_FRESH_CTRL_IDS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ControlIdsFreshProcess.*")});
    // Fails the test if the child takes more than 30 seconds.
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Google Test counts skipped tests apart from passed ones, so this line proves the child test
    // actually ran.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// ---------------------------------------------------------- option strings

TEST(GroupOptions, title_and_tail_with_a_trailing_comma)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    // Pieces are comma-separated key=value pairs; the empty piece after the trailing comma adds
    // nothing, leaving two options.
    group.SetConfig(QStringLiteral("PARAMETER_TITLE_TEXT=Width:,PARAMETER_TAIL_TEXT=px,"));
    group.ApplyConfig();

    EXPECT_EQ(group.GetCaption()->text(), QStringLiteral("Width:"));
    EXPECT_EQ(group.GetTail()->text(), QStringLiteral("px"));
    EXPECT_EQ(group.GetOptions().size(), 2u);
}

TEST(GroupOptions, pieces_without_exactly_one_equal_sign_are_ignored_and_the_first_value_of_a_key_stays)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    // Worked: "A=1=2" has two '=' and "B" has none, so both are dropped; "C=first" is stored; "D="
    // stores an empty value. The later C pieces do not replace "first".
    group.SetConfig(QStringLiteral("A=1=2,B,C=first, C = second ,D="));
    // SetConfig adds to the map; the first value still wins.
    group.SetConfig(QStringLiteral("C=third,c=lower"));

    EXPECT_EQ(group.FindOption(QStringLiteral("A")), nullptr);
    EXPECT_EQ(group.FindOption(QStringLiteral("B")), nullptr);
    ASSERT_NE(group.FindOption(QStringLiteral("C")), nullptr);
    // The stored option knows its own key.
    EXPECT_EQ(group.FindOption(QStringLiteral("C"))->ToText(), QStringLiteral("first"));
    EXPECT_EQ(group.FindOption(QStringLiteral("C"))->GetName(), QStringLiteral("C"));
    // Keys are case-sensitive; an empty value is still a value.
    ASSERT_NE(group.FindOption(QStringLiteral("c")), nullptr);
    ASSERT_NE(group.FindOption(QStringLiteral("D")), nullptr);
    EXPECT_EQ(group.FindOption(QStringLiteral("D"))->ToText(), QString());

    // Reset empties the option map.
    group.Reset();
    EXPECT_TRUE(group.GetOptions().empty());
}

TEST(GroupOptions, caption_from_the_declaration_marks_optional_and_title_text_drops_one_mark)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    // The caption shows the declared name followed by '-', the mark of an optional parameter,
    // while GetTitleText returns the name without that mark.
    CParameterConfig mask(QStringLiteral("mask"), 0x1008, 0, 21, 1, 0, 22, QString(), 1);
    group.SetParameterConfig(&mask);
    group.ApplyConfig();
    EXPECT_EQ(group.GetCaption()->text(), QStringLiteral("mask-"));
    EXPECT_EQ(group.GetTitleText(), QStringLiteral("mask"));

    // Only one trailing mark is dropped: "a--" reads back as "a-".
    group.SetTitleText(QStringLiteral("a--"));
    EXPECT_EQ(group.GetTitleText(), QStringLiteral("a-"));

    // An explicit title wins over the declaration's name.
    group.Reset();
    // Reset first clears the earlier declaration and options, so only this title and the
    // declaration apply.
    group.SetConfig(QStringLiteral("PARAMETER_TITLE_TEXT=Mask image:"));
    group.SetParameterConfig(&mask);
    group.ApplyConfig();
    EXPECT_EQ(group.GetTitleText(), QStringLiteral("Mask image:"));
}

TEST(GroupOptions, results_are_read_only_unless_the_option_says_0)
{
    FakeForm form;
    FakeGroupParent owner;
    // A result declaration with no read-only option makes ApplyConfig call SetReadOnly exactly
    // once.
    CParameterConfig result(QStringLiteral("dst"), 0x100, 0, 21, 1, 0, 22, QString(), 2);

    TestGroup plain(&form, &owner);
    plain.SetParameterConfig(&result);
    plain.ApplyConfig();
    EXPECT_EQ(plain.readOnlyCalls, 1);

    TestGroup editable(&form, &owner);
    // An explicit 0 keeps the result editable.
    editable.SetConfig(QStringLiteral("PARAMETER_GROUP_READONLY=0"));
    editable.SetParameterConfig(&result);
    editable.ApplyConfig();
    EXPECT_EQ(editable.readOnlyCalls, 0);

    // Text that is no number counts as 0; a non-zero value makes any group read-only.
    TestGroup word(&form, &owner);
    // "yes" parses as 0, so SetReadOnly is not called, even though there is no declaration.
    word.SetConfig(QStringLiteral("PARAMETER_GROUP_READONLY=yes"));
    word.ApplyConfig();
    EXPECT_EQ(word.readOnlyCalls, 0);
    TestGroup on(&form, &owner);
    // A value of 1 makes the group read-only without any declaration.
    on.SetConfig(QStringLiteral("PARAMETER_GROUP_READONLY=1"));
    on.ApplyConfig();
    EXPECT_EQ(on.readOnlyCalls, 1);
}

TEST(GroupOptions, shape_listener_keys_register_with_the_frame_until_reset)
{
    // Collects the listener registrations made while it exists, so the test can inspect them.
    CFakeNotifyRegistry registry;
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    group.SetConfig(QStringLiteral("PARAMETER_GROUP_SHAPE_CHANGED_LISTENER=1,PARAMETER_GROUP_SHAPE_REGION_LISTENER=1"));
    // Each listener key registers the group once, with a null first argument.
    group.ApplyConfig();
    ASSERT_EQ(registry.shapeChanged.size(), 1u);
    EXPECT_TRUE(registry.HearsShapeChanged(nullptr, &group));
    ASSERT_EQ(registry.shapeRegion.size(), 1u);
    EXPECT_TRUE(registry.HearsShapeRegion(nullptr, &group));

    // Reset removes both registrations.
    group.Reset();
    EXPECT_TRUE(registry.shapeChanged.empty());
    EXPECT_TRUE(registry.shapeRegion.empty());

    TestGroup off(&form, &owner);
    // "x" parses as 0, so nothing registers.
    off.SetConfig(QStringLiteral("PARAMETER_GROUP_SHAPE_CHANGED_LISTENER=x"));
    off.ApplyConfig();
    EXPECT_TRUE(registry.shapeChanged.empty());
}

TEST(GroupOptions, apply_config_disables_the_buttons_and_reset_clears_the_texts)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    group.SetConfig(QStringLiteral("PARAMETER_TITLE_TEXT=t,PARAMETER_TAIL_TEXT=u"));
    // ApplyConfig leaves both group buttons disabled.
    group.ApplyConfig();
    EXPECT_FALSE(group.GetSaveButton()->isEnabled());
    EXPECT_FALSE(group.GetApplyButton()->isEnabled());

    CParameterConfig decl(QStringLiteral("x"), 0x1, 1, 0, 0, 0, 2, QStringLiteral("0"), 1);
    group.SetParameterConfig(&decl);
    group.SetValue(CVariantValue(3));
    // Reset drops the texts, the declaration and the held value together.
    group.Reset();
    EXPECT_EQ(group.GetCaption()->text(), QString());
    EXPECT_EQ(group.GetTail()->text(), QString());
    EXPECT_FALSE(group.HasConfig());
    EXPECT_EQ(group.GetHeldValue().GetType(), VARIANT_TYPE_NULL);
}

// ---------------------------------------------------------------- freezing

TEST(GroupFreeze, unfreeze_restores_each_child_as_it_was)
{
    FakeForm form;
    FakeGroupParent owner;
    CCtrlGroupParameterNumberEdit group(&form, &owner);
    // The form is shown so that isHidden reflects only explicit hides.
    form.show();
    group.GetTail()->hide();
    group.GetApplyButton()->setEnabled(false);
    group.GetSaveButton()->setEnabled(true);
    const int key = 0;

    // Freezing records each child's enabled and visible state, then disables every child.
    group.Freeze(&key);
    EXPECT_EQ(group.IsFrozen(), 1);
    for (QWidget* child : group.GetChildren())
        EXPECT_FALSE(child->isEnabled());

    // The form detaches the groups and later shows them frozen again.
    group.Hide();
    // ShowFrozen shows only the children that were visible before freezing, and keeps them
    // disabled, so the tail stays hidden.
    group.ShowFrozen();
    EXPECT_TRUE(group.GetTail()->isHidden());
    EXPECT_FALSE(group.GetEdit()->isHidden());
    EXPECT_FALSE(group.GetCaption()->isHidden());
    EXPECT_FALSE(group.GetEdit()->isEnabled());
    EXPECT_EQ(group.IsFrozen(), 1);

    // Unfreeze restores each child's own state: save enabled, apply disabled, as set before
    // freezing.
    group.Unfreeze();
    EXPECT_EQ(group.IsFrozen(), 0);
    EXPECT_TRUE(group.GetTail()->isHidden());
    EXPECT_TRUE(group.GetEdit()->isEnabled());
    EXPECT_TRUE(group.GetSaveButton()->isEnabled());
    EXPECT_FALSE(group.GetApplyButton()->isEnabled());
    EXPECT_TRUE(group.GetCaption()->isEnabled());
}

TEST(GroupFreeze, a_group_hidden_before_freezing_stays_hidden)
{
    FakeForm form;
    FakeGroupParent owner;
    CCtrlGroupParameterNumberEdit group(&form, &owner);
    // Hidden before freezing, so unfreezing re-enables the children without showing them.
    group.Hide();
    const int key = 0;
    group.Freeze(&key);
    group.Unfreeze();
    for (QWidget* child : group.GetChildren()) {
        EXPECT_TRUE(child->isHidden());
        EXPECT_TRUE(child->isEnabled());
    }
}

TEST(GroupFreeze, subclass_children_join_the_freeze)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    auto* extra = new QWidget(&form);
    extra->show();
    group.AddChildControl(extra);
    // The base owns four children (caption, tail, save, apply), and the added widget makes five.
    EXPECT_EQ(group.GetChildren().size(), 5u);

    const int key = 0;
    group.Freeze(&key);
    EXPECT_FALSE(extra->isEnabled());
    group.Unfreeze();
    EXPECT_TRUE(extra->isEnabled());
}

TEST(GroupFreeze, a_frozen_group_objects_to_overwriting_or_deleting_its_item)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    TrackedItem<NewDataKindMatrix> item;
    TrackedItem<NewDataKindMatrix> other;
    group.SetValue(ValueCarrying(&item));
    item.AddChangeListener(&group);

    // Before freezing, query 2 meets no objection.
    EXPECT_EQ(item.QueryListeners(2), 0);
    const int run = 0;
    group.Freeze(&run);
    // While frozen, the group objects to queries 1 and 2 but not 6. A query about a different item
    // gets 0.
    EXPECT_NE(item.QueryListeners(1), 0);
    EXPECT_NE(item.QueryListeners(2), 0);
    EXPECT_EQ(item.QueryListeners(6), 0);
    EXPECT_EQ(group.OnNewDataQuery(2, &other), 0);

    group.Unfreeze();
    // Unfreezing withdraws the objection.
    EXPECT_EQ(item.QueryListeners(2), 0);
    item.RemoveChangeListener(&group);
}

// ------------------------------------------------------------------ values

TEST(GroupValues, release_temporary_value_deletes_only_a_temporary_item)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);

    // Without the new-item flag the item is kept by ReleaseTemporaryValue and stays held; the test
    // deletes it itself at the end.
    bool workspaceDeleted = false;
    auto* workspace = new TrackedItem<NewDataKindPoint>(&workspaceDeleted);
    group.SetValue(ValueCarrying(workspace));
    group.ReleaseTemporaryValue();
    EXPECT_FALSE(workspaceDeleted);
    EXPECT_EQ(group.GetHeldItem(), workspace);

    bool temporaryDeleted = false;
    auto* temporary = new TrackedItem<NewDataKindPoint>(&temporaryDeleted);
    // Flag 1 makes the item temporary: releasing deletes it and leaves a null value.
    temporary->SetNewItemFlag(1);
    group.SetValue(ValueCarrying(temporary));
    group.ReleaseTemporaryValue();
    EXPECT_TRUE(temporaryDeleted);
    EXPECT_EQ(group.GetHeldValue().GetType(), VARIANT_TYPE_NULL);

    // A plain value is kept.
    group.SetValue(CVariantValue(7));
    // A plain value carries no item, so it is kept.
    group.ReleaseTemporaryValue();
    EXPECT_EQ(group.GetHeldValue().GetInt(), 7);
    delete workspace;
}

TEST(GroupValues, release_value_deletes_any_carried_item)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    bool deleted = false;
    group.SetValue(ValueCarrying(new TrackedItem<NewDataKindPoint>(&deleted)));
    // ClearValue answers 0 and deletes the carried item.
    EXPECT_EQ(group.ClearValue(), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(group.GetHeldValue().GetType(), VARIANT_TYPE_NULL);

    group.SetValue(CVariantValue(QStringLiteral("text")));
    // ReleaseValue also empties a plain text value.
    group.ReleaseValue();
    EXPECT_EQ(group.GetHeldValue().GetType(), VARIANT_TYPE_NULL);
}

TEST(GroupValues, a_released_item_is_announced_before_it_is_deleted)
{
    // Records each notification code it receives.
    struct CWatcher : INewDataChangeListener {
        std::vector<int> codes;
        int OnNewDataChanged(int code, INewData*) override
        {
            codes.push_back(code);
            return 0;
        }
    };
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    CWatcher watcher;
    bool deleted = false;
    auto* temporary = new TrackedItem<NewDataKindPoint>(&deleted);
    temporary->SetNewItemFlag(1);
    temporary->AddChangeListener(&watcher);
    group.SetValue(ValueCarrying(temporary));
    group.ReleaseTemporaryValue();
    EXPECT_TRUE(deleted);
    // The temporary item was announced with NewDataEventDeleting before its deletion.
    EXPECT_EQ(watcher.codes, std::vector<int>{NewDataEventDeleting});

    // Reuses the deleted flag; ReleaseValue sends the same announcement even for an item without
    // the new-item flag.
    auto* carried = new TrackedItem<NewDataKindPoint>(&deleted);
    carried->AddChangeListener(&watcher);
    group.SetValue(ValueCarrying(carried));
    group.ReleaseValue();
    EXPECT_EQ(watcher.codes, (std::vector<int>{NewDataEventDeleting, NewDataEventDeleting}));
}

TEST(GroupValues, copy_value_copies_item_content_and_notifies_or_stores_the_value)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    TrackedItem<NewDataKindPoint> held;
    TrackedItem<NewDataKindPoint> given;
    given.GetValue().x = 42;
    group.SetValue(ValueCarrying(&held));
    held.AddChangeListener(&group);

    // Content is copied into the held item rather than replacing the pointer, and the held item is
    // notified.
    group.CopyValue(ValueCarrying(&given), 0);
    EXPECT_EQ(held.GetValue().x, 42);
    EXPECT_EQ(held.GetDirtyFlag(), 1);  // notified with code 1
    EXPECT_EQ(group.GetHeldItem(), &held);
    held.RemoveChangeListener(&group);

    // With a plain value, CopyValue stores it as the held value.
    group.CopyValue(CVariantValue(5), 0);
    EXPECT_EQ(group.GetHeldValue().GetInt(), 5);
}

TEST(GroupValues, item_notifications_show_the_created_item_or_none)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner);
    TrackedItem<NewDataKindPoint> item;
    // Worked sequence: code 3 makes the group hold the item, 1 leaves it held, and 2 clears it.
    // Code 3 again followed by 4 also leaves nothing held.
    group.OnNewDataChanged(3, &item);
    EXPECT_EQ(group.GetHeldItem(), &item);
    group.OnNewDataChanged(1, &item);
    EXPECT_EQ(group.GetHeldItem(), &item);
    group.OnNewDataChanged(2, &item);
    EXPECT_EQ(group.GetHeldItem(), nullptr);
    group.OnNewDataChanged(3, &item);
    group.OnNewDataChanged(4, &item);
    EXPECT_EQ(group.GetHeldItem(), nullptr);
}

TEST(GroupValues, base_answers_of_the_other_operations)
{
    FakeForm form;
    FakeGroupParent owner;
    TestGroup group(&form, &owner, 7);
    CVariantValue out(3);
    // The base GetValue yields null even though out held 3; the remaining lines are the base
    // defaults.
    EXPECT_EQ(group.ICtrlGroupParameter::GetValue(out, 1).GetType(), VARIANT_TYPE_NULL);
    EXPECT_EQ(group.IsValid(), 1);
    EXPECT_EQ(group.SetDropEffect(1), -1);
    EXPECT_EQ(group.AcceptsData(nullptr), 0);
    EXPECT_EQ(group.EditData(0), 0);
    EXPECT_EQ(group.GetControlCode(), 7);
    EXPECT_EQ(group.GetOwner(), &owner);
    EXPECT_EQ(group.GetParentWindow(), &form);
}

// ----------------------------------------------------------- group buttons

class GroupButtons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shown and exposed so that real mouse clicks reach the buttons.
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void Prepare(TestGroup& group, INewData* item, CParameterConfig* config)
    {
        group.SetParameterConfig(config);
        group.SetValue(ValueCarrying(item));
        // 0x300 lays out both buttons, as the layout table shows.
        group.Layout(CLayoutRect(15, 10, 415, 400), GROUP_LAYOUT_TALL | 0x300);
        group.Show();
        // Enabled explicitly, so that each click reaches the command handler.
        group.GetSaveButton()->setEnabled(true);
        group.GetApplyButton()->setEnabled(true);
    }

    FakeForm form;
    FakeGroupParent owner;
};

TEST_F(GroupButtons, apply_asks_the_form_with_the_declared_kind)
{
    TestGroup group(&form, &owner);
    TrackedItem<NewDataKindMatrix> item;
    CParameterConfig result(QStringLiteral("dst"), 0x300, 0, 21, 2, 0, 22, QString(), 1);
    Prepare(group, &item, &result);

    // The apply click sends command 2; the form receives the item with the declaration's 21 and 2
    // as kind and sub-kind.
    QTest::mouseClick(group.GetApplyButton(), Qt::LeftButton);
    ASSERT_EQ(group.commands, std::vector<int>{2});
    ASSERT_EQ(form.requests.size(), 1u);
    EXPECT_EQ(form.requests[0].what, QStringLiteral("apply"));
    EXPECT_EQ(form.requests[0].item, &item);
    EXPECT_EQ(form.requests[0].a, 21);
    EXPECT_EQ(form.requests[0].b, 2);
    EXPECT_EQ(form.requests[0].c, 1);  // sub-kind 2 is an image
}

TEST_F(GroupButtons, save_asks_for_new_data_with_the_in_out_and_template_flags)
{
    TestGroup group(&form, &owner);
    TrackedItem<NewDataKindDetectorSample> samples;
    CParameterConfig inOut(QStringLiteral("samples"), 0x402, 0, 96, 1, 0, 28, QString(), 1);
    Prepare(group, &samples, &inOut);

    // Save sends a new-data request, not an image save; the flags combine 1 and 4, the in-out and
    // template flags the test name refers to.
    QTest::mouseClick(group.GetSaveButton(), Qt::LeftButton);
    ASSERT_EQ(form.requests.size(), 1u);
    EXPECT_EQ(form.requests[0].what, QStringLiteral("newData"));
    EXPECT_EQ(form.requests[0].a, 1 + 4);
}

TEST_F(GroupButtons, save_of_an_image_group_saves_the_image)
{
    TestGroup group(&form, &owner, 21);
    TrackedItem<NewDataKindMatrix> image;
    CParameterConfig result(QStringLiteral("dst"), 0x500, 0, 21, 2, 0, 21, QString(), 1);
    Prepare(group, &image, &result);

    // With code 21 and this declaration, save asks for an image save with flags 0.
    QTest::mouseClick(group.GetSaveButton(), Qt::LeftButton);
    ASSERT_EQ(form.requests.size(), 1u);
    EXPECT_EQ(form.requests[0].what, QStringLiteral("saveImage"));
    EXPECT_EQ(form.requests[0].a, 0);
}

TEST_F(GroupButtons, other_commands_and_empty_groups_ask_nothing)
{
    TestGroup group(&form, &owner);
    CParameterConfig result(QStringLiteral("dst"), 0x300, 0, 21, 1, 0, 22, QString(), 1);
    Prepare(group, nullptr, &result);
    // With no item held, the apply command still reaches the group but sends no request.
    group.SetValue(CVariantValue());
    QTest::mouseClick(group.GetApplyButton(), Qt::LeftButton);
    EXPECT_EQ(group.commands, std::vector<int>{2});

    TrackedItem<NewDataKindMatrix> item;
    group.SetValue(ValueCarrying(&item));
    // A button with id 9 forwards command 9 to the group, which the base ignores.
    CGroupButton ignored(9, &group, &form);
    ignored.setGeometry(20, 100, 60, 20);
    ignored.show();
    QTest::mouseClick(&ignored, Qt::LeftButton);
    EXPECT_EQ(group.commands, (std::vector<int>{2, 9}));
    EXPECT_TRUE(form.requests.empty());
}

TEST_F(GroupButtons, enter_in_a_position_edit_fires_once_and_inserts_nothing)
{
    TestGroup group(&form, &owner);
    // A position edit with command id 24 belonging to the group.
    CEditArrayPosition position(24, &group, &form);
    position.setGeometry(20, 100, 60, 20);
    position.show();

    QTest::keyClicks(&position, QStringLiteral("12"));
    // Enter sends command 24 exactly once and leaves the text unchanged; the later Backspace edits
    // normally without sending another command.
    QTest::keyClick(&position, Qt::Key_Return);
    EXPECT_EQ(group.commands, std::vector<int>{24});
    EXPECT_EQ(position.text(), QStringLiteral("12"));
    QTest::keyClick(&position, Qt::Key_Backspace);
    EXPECT_EQ(position.text(), QStringLiteral("1"));
    EXPECT_EQ(group.commands.size(), 1u);
}

} // namespace
