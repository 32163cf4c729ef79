/*
 * Drives the three option groups (option list, single check box, multiple check boxes) through the
 * same steps a form uses: optional held value, option string, optional declaration, apply, lay out
 * and show on a visible fake form. Each test then reads the group's value back as an int, or pokes
 * the Qt widgets it exposes with real mouse and key events. Parameterised cases pin how an option
 * string is parsed into items and how check boxes wrap into rows. Later tests cover reuse after
 * Reset, the Tab chain, read-only and freeze states. The last test lays out one of each group,
 * plus a file path group, and checks the layout geometry.
 */
#include "controls/CtrlGroupOption.h"
#include "controls/CtrlGroupFilePath.h"

#include "calls/ParameterConfig.h"
#include "controls_fixture.h"

#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class OptionGroups : public ::testing::Test
{
protected:
    // The form must be exposed before any test sends mouse or key events, or QTest clicks and key
    // presses would reach widgets that are not yet mapped.
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // A group configured, laid out and shown as the forms do.
    template <class Group>
    std::unique_ptr<Group> Make(const QString& options, CParameterConfig* config = nullptr,
                                const CVariantValue* held = nullptr)
    {
        // Every group is parented to the shared form and owner, so its widgets live as long as the
        // fixture's form does.
        auto group = std::make_unique<Group>(&form, &owner);
        Configure(*group, options, config, held);
        return group;
    }
    // Steps run in the order a form uses: a held value before SetConfig becomes the initial value
    // (the second Reset case checks this), and ApplyConfig must follow SetConfig and
    // SetParameterConfig so it sees both. The band starts at x 15, y 10 and ends at 415, 400.
    template <class Group>
    void Configure(Group& group, const QString& options, CParameterConfig* config = nullptr,
                   const CVariantValue* held = nullptr)
    {
        if (held)
            group.SetValue(*held);
        group.SetConfig(options);
        group.SetParameterConfig(config);
        group.ApplyConfig();
        group.Layout(CLayoutRect(15, 10, 415, 400), GROUP_LAYOUT_STANDARD);
        group.Show();
    }
    // Reads index 0 and fails the test, without aborting, if the group reports anything other than
    // an int; every group in this file is expected to report an int.
    static int Read(ICtrlGroupParameter& group)
    {
        CVariantValue value;
        group.GetValue(value, 0);
        EXPECT_EQ(value.GetType(), VARIANT_TYPE_INT);
        return value.GetInt();
    }
    // Builds an int declaration that differs only in name, default text, flags and code. The tests
    // pair 0x1 with an editable control and 0x100 with one they expect to be read-only.
    static CParameterConfig Declaration(const QString& name, const QString& defaultText, unsigned flags = 0x1,
                                        int code = 4)
    {
        return CParameterConfig(name, flags, VARIANT_TYPE_INT, 0, 0, 0, code, defaultText, 1);
    }
    // Clicks a check box on its indicator, as a person does.
    static void Click(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2)); }

    FakeForm form;
    FakeGroupParent owner;
};

// ---------------------------------------------------------------- option list

struct ComboCase
{
    // Case name, used as the gtest suffix by the name generator below.
    const char* what;
    const char* list;
    // When null, the group gets no declaration at all; the empty-text config built in the test is
    // then unused.
    const char* defaultText; // nullptr: no declaration
    int expectedCount;
    // -1 means nothing selected, and then the group must report itself invalid.
    int expectedIndex;
    int expectedValue;
};

class ComboCases : public OptionGroups, public ::testing::WithParamInterface<ComboCase>
{
};

TEST_P(ComboCases, selects_by_item_data)
{
    const ComboCase& c = GetParam();
    // The config is built even for null-default cases so it can outlive the group; it is only
    // passed when a default exists.
    CParameterConfig config = Declaration(QStringLiteral("method"), QString::fromLatin1(c.defaultText ? c.defaultText : ""));
    auto group = Make<CCtrlGroupParameterComboSelect>(
        QStringLiteral("COMBO_OPTION_NAME_VALUES=") + QString::fromLatin1(c.list), c.defaultText ? &config : nullptr);
    EXPECT_EQ(group->GetList()->count(), c.expectedCount);
    EXPECT_EQ(group->GetList()->currentIndex(), c.expectedIndex);
    // Validity tracks selection exactly: selected means 1, no selection means 0.
    EXPECT_EQ(group->IsValid(), c.expectedIndex >= 0 ? 1 : 0);
    EXPECT_EQ(Read(*group), c.expectedValue);
}

// Worked cases: "NAME_A:2|NAME_B:0" with default 0 selects index 1, because matching is on item
// data, not on position. "A:1|bad|C:3|D:4:5" keeps two items, so C lands at index 1. "7px" reads
// as 7 and "08" as 8, so default 8 selects B. Without a value or declaration the value is -1,
// which selects "B:-1" when present and nothing otherwise.
INSTANTIATE_TEST_SUITE_P(
    Lists, ComboCases,
    ::testing::Values(
        ComboCase{"by_data_not_position", "NAME_A:2|NAME_B:0", "0", 2, 1, 0},
        ComboCase{"first_of_equal_values", "A:1|B:1|C:3", "1", 3, 0, 1},
        ComboCase{"default_matching_nothing", "A:1|B:2", "5", 2, -1, -1},
        ComboCase{"no_value_no_declaration_is_minus_one", "A:0|B:-1", nullptr, 2, 1, -1},
        ComboCase{"no_value_matching_minus_one_selects_nothing", "A:0|B:1", nullptr, 2, -1, -1},
        ComboCase{"malformed_pieces_skipped", "A:1|bad|C:3|D:4:5", "3", 2, 1, 3},
        ComboCase{"pieces_trimmed", " TERM_CRITER_MAX : 1 | TERM_CRITER_EPS : 2 ", "2", 2, 1, 2},
        ComboCase{"value_read_as_wtoi", "A:7px|B:08", "8", 2, 1, 8}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(OptionGroups, option_list_follows_the_keyboard_and_keeps_its_selection_for_unknown_values)
{
    const QString options = QStringLiteral("COMBO_OPTION_NAME_VALUES=TERM_CRITER_MAX:1|TERM_CRITER_EPS:2|"
                                           "TERM_CRITER_MAX_EPS:3");
    // Default 9 matches none of 1, 2 or 3, so the group starts invalid with the message below.
    CParameterConfig config = Declaration(QStringLiteral("type"), QStringLiteral("9"));
    auto group = Make<CCtrlGroupParameterComboSelect>(options, &config);
    QComboBox* list = group->GetList();
    EXPECT_EQ(list->itemText(2), QStringLiteral("TERM_CRITER_MAX_EPS"));
    EXPECT_EQ(group->IsValid(), 0);
    EXPECT_EQ(group->GetInvalidText(), QStringLiteral("choose one of the list's entries."));

    // The user picks with the keyboard.
    list->setFocus();
    // With nothing selected, the first Down selects index 0, whose data is 1.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(group->IsValid(), 1);
    EXPECT_TRUE(group->GetInvalidText().isEmpty());
    EXPECT_EQ(Read(*group), 1);
    // Two more Downs reach index 2, TERM_CRITER_MAX_EPS, with data 3.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Read(*group), 3);

    // A remembered value not in the list leaves the selection as it is.
    group->ShowValue(CVariantValue(42), 0, 0);
    EXPECT_EQ(Read(*group), 3);
    // A string value is matched by its number, so "2" selects the item with data 2 at index 1.
    group->ShowValue(CVariantValue(QStringLiteral("2")), 0, 0);
    EXPECT_EQ(list->currentIndex(), 1);

    // Focus on the group is forwarded to its combo box.
    group->SetFocus();
    EXPECT_TRUE(list->hasFocus());
}

TEST_F(OptionGroups, option_list_reset_empties_it_and_lifts_read_only)
{
    // With flags 0x100 the test expects the list disabled and out of the Tab chain, while still
    // showing the default 2.
    CParameterConfig result = Declaration(QStringLiteral("kind"), QStringLiteral("2"), 0x100);
    auto group = Make<CCtrlGroupParameterComboSelect>(QStringLiteral("COMBO_OPTION_NAME_VALUES=A:1|B:2"), &result);
    EXPECT_FALSE(group->GetList()->isEnabled());
    EXPECT_FALSE(group->GetList()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(Read(*group), 2);

    // Reset clears the items and validity and undoes the read-only state, so a later declaration
    // starts from an editable control.
    group->Reset();
    EXPECT_EQ(group->GetList()->count(), 0);
    EXPECT_EQ(group->IsValid(), 0);
    EXPECT_TRUE(group->GetList()->isEnabled());
    EXPECT_TRUE(group->GetList()->focusPolicy() & Qt::TabFocus);

    // Refilled for the next declaration, without the old items.
    Configure(*group, QStringLiteral("COMBO_OPTION_NAME_VALUES=X:5|Y:6"));
    EXPECT_EQ(group->GetList()->count(), 2);
    EXPECT_EQ(group->GetList()->itemText(0), QStringLiteral("X"));
    EXPECT_EQ(group->IsValid(), 0);
    // A value given before the configuration is the initial value.
    group->Reset();
    const CVariantValue held(6);
    Configure(*group, QStringLiteral("COMBO_OPTION_NAME_VALUES=X:5|Y:6"), nullptr, &held);
    EXPECT_EQ(Read(*group), 6);
}

// ------------------------------------------------------------------ check box

TEST_F(OptionGroups, check_box_label_comes_from_the_declaration_or_the_title)
{
    // When a declaration is given, its name labels the box and the title text is not shown
    // anywhere; the caption stays empty.
    CParameterConfig optional = Declaration(QStringLiteral("useHarris"), QStringLiteral("1"), 0x1001, 5);
    auto group = Make<CCtrlGroupParameterCheckBox>(QStringLiteral("PARAMETER_TITLE_TEXT=Harris"), &optional);
    EXPECT_EQ(group->GetBox()->text(), QStringLiteral("useHarris"));
    EXPECT_EQ(group->GetCaption()->text(), QString());
    EXPECT_TRUE(group->GetBox()->isChecked());
    EXPECT_EQ(Read(*group), 1);

    // Without a declaration, the title text goes onto the box itself.
    auto titled = Make<CCtrlGroupParameterCheckBox>(QStringLiteral("PARAMETER_TITLE_TEXT=Fill holes"));
    EXPECT_EQ(titled->GetBox()->text(), QStringLiteral("Fill holes"));
    EXPECT_EQ(titled->GetCaption()->text(), QString());
    // No value and no declaration: -1, shown unchecked.
    EXPECT_FALSE(titled->GetBox()->isChecked());
    // Unlike the option list, an unset check box still counts as valid.
    EXPECT_EQ(titled->IsValid(), 1);
}

TEST_F(OptionGroups, check_box_toggles_on_click_and_space)
{
    // Default 0 starts the box unchecked.
    CParameterConfig config = Declaration(QStringLiteral("closed"), QStringLiteral("0"), 0x1, 5);
    auto group = Make<CCtrlGroupParameterCheckBox>(QString(), &config);
    EXPECT_EQ(Read(*group), 0);
    // A click turns 0 into 1, Space turns it back to 0, and ShowValue(1) sets it directly.
    Click(group->GetBox());
    EXPECT_EQ(Read(*group), 1);
    group->SetFocus();
    EXPECT_TRUE(group->GetBox()->hasFocus());
    QTest::keyClick(group->GetBox(), Qt::Key_Space);
    EXPECT_EQ(Read(*group), 0);
    group->ShowValue(CVariantValue(1), 0, 0);
    EXPECT_EQ(Read(*group), 1);
}

TEST_F(OptionGroups, read_only_check_box_keeps_its_state_and_is_skipped_by_tab)
{
    // The line edits around the group give Tab somewhere to come from and go to.
    auto before = std::make_unique<QLineEdit>(&form);
    CParameterConfig result = Declaration(QStringLiteral("found"), QStringLiteral("1"), 0x100, 5);
    auto group = Make<CCtrlGroupParameterCheckBox>(QString(), &result);
    auto after = std::make_unique<QLineEdit>(&form);
    before->show();
    after->show();
    // Key events only move focus in the active window, so the form is activated before Tab is
    // pressed.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // ChainTabOrder links the group's controls after 'before' and returns the last one, so 'after'
    // follows the group.
    QWidget::setTabOrder(group->ChainTabOrder(before.get()), after.get());

    // Unlike the read-only option list, the read-only box stays enabled, yet neither a click nor
    // Space changes its value of 1.
    EXPECT_TRUE(group->GetBox()->isEnabled());
    Click(group->GetBox());
    QTest::keyClick(group->GetBox(), Qt::Key_Space);
    EXPECT_EQ(Read(*group), 1);

    before->setFocus();
    // Tab from 'before' goes straight to 'after', skipping the read-only box.
    QTest::keyClick(before.get(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());

    // Reused for an editable declaration, the box toggles and takes Tab again.
    group->Reset();
    CParameterConfig param = Declaration(QStringLiteral("closed"), QStringLiteral("0"), 0x1, 5);
    // The tab order set above is not rebuilt, yet the box takes Tab again once the declaration is
    // editable.
    Configure(*group, QString(), &param);
    Click(group->GetBox());
    EXPECT_EQ(Read(*group), 1);
    before->setFocus();
    QTest::keyClick(before.get(), Qt::Key_Tab);
    EXPECT_TRUE(group->GetBox()->hasFocus());
}

// ------------------------------------------------------- multiple check boxes

const QString DftFlags = QStringLiteral("MULTI_CHECKBOX_OPTION_NAME_VALUES=DFT_INVERSE:1|DFT_SCALE:2|DFT_ROWS:4|"
                                        "DFT_COMPLEX_OUTPUT:16|DFT_REAL_OUTPUT:32|DFT_COMPLEX_INPUT:64");

TEST_F(OptionGroups, multiple_check_boxes_or_their_values)
{
    // DFT_INVERSE to DFT_COMPLEX_INPUT sit at indexes 0 to 5, so DFT_COMPLEX_OUTPUT (16) is box 3.
    CParameterConfig config = Declaration(QStringLiteral("flags"), QStringLiteral("18"), 0x1, 6);
    auto group = Make<CCtrlGroupParameterMultiCheckBox>(
        DftFlags + QStringLiteral(",MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120"), &config);
    ASSERT_EQ(group->GetCountInUse(), 6);
    const auto& boxes = group->GetBoxes();
    EXPECT_EQ(boxes[3].box->text(), QStringLiteral("DFT_COMPLEX_OUTPUT"));
    // 18 = DFT_SCALE | DFT_COMPLEX_OUTPUT.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(boxes[i].box->isChecked(), i == 1 || i == 3) << i;
    EXPECT_EQ(Read(*group), 18);

    // Checking boxes 0 and 5 adds 1 and 64 to 18, giving 83.
    Click(boxes[0].box);
    Click(boxes[5].box);
    EXPECT_EQ(Read(*group), 1 | 2 | 16 | 64);
    // Unchecking box 1 removes 2, leaving 81.
    Click(boxes[1].box);
    EXPECT_EQ(Read(*group), 1 | 16 | 64);
    EXPECT_EQ(group->IsValid(), 1);
}

TEST_F(OptionGroups, multiple_check_boxes_with_zero_options_and_no_value)
{
    // No value and no declaration: -1 checks every option with a non-zero value.
    auto group = Make<CCtrlGroupParameterMultiCheckBox>(
        QStringLiteral("MULTI_CHECKBOX_OPTION_NAME_VALUES=CV_DRAW_DEFAULT:0|DRAW_OVER_OUTIMG:1|"
                       "NOT_DRAW_SINGLE_POINTS:2|DRAW_RICH_KEYPOINTS:4"));
    // -1 has every bit set, so each box whose value is non-zero is checked. The value read back is
    // the OR of those boxes, 1|2|4 = 7, not -1.
    const auto& boxes = group->GetBoxes();
    EXPECT_FALSE(boxes[0].box->isChecked());
    EXPECT_TRUE(boxes[1].box->isChecked());
    EXPECT_TRUE(boxes[3].box->isChecked());
    EXPECT_EQ(Read(*group), 7);

    // Checking the zero option does not change the value.
    Click(boxes[0].box);
    EXPECT_TRUE(boxes[0].box->isChecked());
    EXPECT_EQ(Read(*group), 7);
    // Showing 0 leaves the zero option's box unchecked as well.
    group->ShowValue(CVariantValue(0), 0, 0);
    EXPECT_FALSE(boxes[0].box->isChecked());
    EXPECT_EQ(Read(*group), 0);
}

struct GridCase
{
    const char* what;
    int options;
    const char* perRow; // nullptr: key absent
    const char* width;  // nullptr: key absent
    // Each row is 20 high, so rows = expectedHeight / 20.
    int expectedHeight; // result bottom - control top
    int secondColumnDx; // x of box 1 - x of box 0 (0 when box 1 is on the next row)
    int lastBoxDy;      // y of the last box - control top
};

class GridCases : public OptionGroups, public ::testing::WithParamInterface<GridCase>
{
};

// Each option gets its own bit, 1 << i, so the values never collide.
TEST_P(GridCases, wraps_by_options_per_row)
{
    const GridCase& c = GetParam();
    QStringList pieces;
    for (int i = 0; i < c.options; ++i)
        pieces << QStringLiteral("FLAG_%1:%2").arg(i).arg(1 << i);
    QString options = QStringLiteral("MULTI_CHECKBOX_OPTION_NAME_VALUES=") + pieces.join(QLatin1Char('|'));
    if (c.perRow)
        options += QStringLiteral(",MULTI_CHECKBOX_LINE_OPTION_COUNT=") + QString::fromLatin1(c.perRow);
    if (c.width)
        options += QStringLiteral(",MULTI_CHECKBOX_CHECK_WIDTH=") + QString::fromLatin1(c.width);
    // Built by hand, without Show or a declaration, because only the geometry from Layout is
    // checked.
    auto group = std::make_unique<CCtrlGroupParameterMultiCheckBox>(&form, &owner);
    group->SetConfig(options);
    group->ApplyConfig();
    // Standard flags: caption 120, so the controls start at 15 + 125 = 140.
    const CLayoutRect used = group->Layout(CLayoutRect(15, 10, 415, 400), GROUP_LAYOUT_STANDARD);
    // Layout returns the band with its top moved down past the rows it used, leaving left, right
    // and bottom unchanged.
    EXPECT_EQ(used, CLayoutRect(15, 10 + c.expectedHeight, 415, 400));
    if (c.options == 0)
        return;
    const auto& boxes = group->GetBoxes();
    // 80 is the box width the test expects when MULTI_CHECKBOX_CHECK_WIDTH is absent.
    const int width = c.width ? QString::fromLatin1(c.width).toInt() : 80;
    EXPECT_EQ(boxes[0].box->geometry(), QRect(140, 10, width, 20));
    if (c.options > 1) {
        EXPECT_EQ(boxes[1].box->x() - boxes[0].box->x(), c.secondColumnDx);
    }
    EXPECT_EQ(boxes[c.options - 1].box->y() - 10, c.lastBoxDy);
}

// Worked cases: five 120-wide boxes at two a row make three rows, 60 high, with columns 125 apart
// (120 plus a 5 gap), and box 4 on row three at +40. No options still take one row of 20. A
// per-row count of 0 acts as 1, so three options take 60.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridCases,
    ::testing::Values(GridCase{"five_two_per_row", 5, "2", "120", 60, 125, 40},
                      GridCase{"five_one_per_row", 5, "1", nullptr, 100, 0, 80},
                      // Two boxes of 180 would run past the band: one a row.
                      GridCase{"width_180", 4, "2", "180", 80, 0, 60},
                      GridCase{"defaults_two_per_row_80_wide", 3, nullptr, nullptr, 40, 85, 20},
                      GridCase{"no_options_one_row", 0, nullptr, nullptr, 20, 0, 0},
                      GridCase{"zero_per_row_means_one", 3, "0", nullptr, 60, 0, 40}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(OptionGroups, reused_multiple_check_boxes_keep_their_pool_and_settings)
{
    auto group = Make<CCtrlGroupParameterMultiCheckBox>(
        DftFlags + QStringLiteral(",MULTI_CHECKBOX_LINE_OPTION_COUNT=1,MULTI_CHECKBOX_CHECK_WIDTH=200"));
    // One box per piece is created on first configuration.
    ASSERT_EQ(group->GetPoolSize(), 6);
    std::vector<QWidget*> pool;
    for (const auto& option : group->GetBoxes())
        pool.push_back(option.box);

    // The form clears: Reset and Hide, then reuse for fewer options.
    group->Reset();
    group->Hide();
    // This string omits the per-row and width keys, so the earlier 1 and 200 stay in force. "bad"
    // is skipped, leaving two options.
    Configure(*group, QStringLiteral("MULTI_CHECKBOX_OPTION_NAME_VALUES=CALIB_FIX_K1:32|bad|CALIB_FIX_K2:64"));
    EXPECT_EQ(group->GetPoolSize(), 6);
    EXPECT_EQ(group->GetCountInUse(), 2);
    EXPECT_EQ(group->GetOptionsPerRow(), 1);
    EXPECT_EQ(group->GetCheckWidth(), 200);
    const auto& boxes = group->GetBoxes();
    // The same widget objects are reused, in the same order; only the first two get new text and
    // values.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(boxes[i].box.data(), pool[i]) << i;
    EXPECT_EQ(boxes[1].box->text(), QStringLiteral("CALIB_FIX_K2"));
    EXPECT_EQ(boxes[1].value, 64);
    EXPECT_FALSE(boxes[0].box->isHidden());
    EXPECT_FALSE(boxes[1].box->isHidden());
    // Pool boxes beyond the options in use are hidden, not destroyed.
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(boxes[i].box->isHidden()) << i;
    // No value and no declaration: every option starts checked.
    EXPECT_EQ(Read(*group), 32 | 64);
    Click(boxes[1].box);
    EXPECT_EQ(Read(*group), 32);

    // A longer list grows the pool by its pieces, malformed ones included.
    group->Reset();
    // Eight pieces, two malformed, grow the pool to 8, but only the six well-formed ones are used.
    Configure(*group, DftFlags + QStringLiteral("|x|y"));
    EXPECT_EQ(group->GetPoolSize(), 8);
    EXPECT_EQ(group->GetCountInUse(), 6);
}

TEST_F(OptionGroups, multiple_check_boxes_chain_and_read_only)
{
    auto group = Make<CCtrlGroupParameterMultiCheckBox>(DftFlags);
    auto before = std::make_unique<QLineEdit>(&form);
    // The returned widget is the last box, and the chain runs from 'before' through the boxes in
    // list order.
    EXPECT_EQ(group->ChainTabOrder(before.get()), group->GetBoxes()[5].box.data());
    EXPECT_EQ(before->nextInFocusChain(), group->GetBoxes()[0].box.data());
    EXPECT_EQ(group->GetBoxes()[0].box->nextInFocusChain(), group->GetBoxes()[1].box.data());

    auto empty = Make<CCtrlGroupParameterMultiCheckBox>(QString());
    // With no boxes the chain ends where it started, at the widget passed in.
    EXPECT_EQ(empty->ChainTabOrder(before.get()), before.get());

    group->SetReadOnly();
    for (const auto& option : group->GetBoxes())
        EXPECT_FALSE(option.box->isEnabled());
    // Reset re-enables every box that SetReadOnly disabled.
    group->Reset();
    for (const auto& option : group->GetBoxes())
        EXPECT_TRUE(option.box->isEnabled());
}

// ------------------------------------------------------------ freeze, unfreeze

TEST_F(OptionGroups, freeze_and_unfreeze_restore_each_control)
{
    auto list = Make<CCtrlGroupParameterComboSelect>(QStringLiteral("COMBO_OPTION_NAME_VALUES=A:1|B:2"));
    auto check = Make<CCtrlGroupParameterCheckBox>(QString());
    auto multi = Make<CCtrlGroupParameterMultiCheckBox>(DftFlags);
    const auto& boxes = multi->GetBoxes();
    // One hidden box and one disabled box set up states that Unfreeze must put back as they were,
    // rather than showing and enabling everything.
    boxes[2].box->hide();
    boxes[4].box->setEnabled(false);
    check->GetBox()->hide();
    const int valueBefore = Read(*multi);
    // Freeze receives this local's address.
    const int key = 0;

    for (ICtrlGroupParameter* group : {static_cast<ICtrlGroupParameter*>(list.get()),
                                       static_cast<ICtrlGroupParameter*>(check.get()),
                                       static_cast<ICtrlGroupParameter*>(multi.get())})
        group->Freeze(&key);
    // Freezing disables every control of every group, whatever its state before.
    EXPECT_FALSE(list->GetList()->isEnabled());
    EXPECT_FALSE(check->GetBox()->isEnabled());
    for (const auto& option : boxes)
        EXPECT_FALSE(option.box->isEnabled());
    // While frozen a click changes nothing.
    Click(boxes[0].box);
    EXPECT_EQ(Read(*multi), valueBefore);

    // ShowFrozen after Hide shows the boxes again but keeps them disabled, and box 2, hidden
    // before the freeze, stays hidden.
    multi->Hide();
    multi->ShowFrozen();
    EXPECT_TRUE(boxes[2].box->isHidden());
    EXPECT_FALSE(boxes[3].box->isHidden());
    EXPECT_FALSE(boxes[3].box->isEnabled());

    list->Unfreeze();
    check->Unfreeze();
    multi->Unfreeze();
    EXPECT_EQ(multi->IsFrozen(), 0);
    EXPECT_TRUE(list->GetList()->isEnabled());
    // The single box comes back enabled but still hidden, as it was before Freeze.
    EXPECT_TRUE(check->GetBox()->isHidden());
    EXPECT_TRUE(check->GetBox()->isEnabled());
    EXPECT_TRUE(boxes[2].box->isHidden());
    // Box 4 was disabled before the freeze and stays so; box 5 was untouched and returns to
    // enabled and visible.
    EXPECT_FALSE(boxes[4].box->isEnabled());
    EXPECT_TRUE(boxes[5].box->isEnabled());
    EXPECT_FALSE(boxes[5].box->isHidden());
}

// --------------------------------------------------------------- the picture

TEST(OptionGroupsPicture, a_form_with_every_option_group_lays_out_cleanly)
{
    FakeForm form;
    FakeGroupParent owner;
    form.resize(480, 200);
    // Each declaration's last argument differs, 1 to 4, across the four groups.
    CParameterConfig method(QStringLiteral("criteria type"), 0x1, VARIANT_TYPE_INT, 0, 0, 0, 4, QStringLiteral("3"), 1);
    CParameterConfig harris(QStringLiteral("useHarrisDetector"), 0x1, VARIANT_TYPE_INT, 0, 0, 0, 5,
                            QStringLiteral("1"), 2);
    CParameterConfig flags(QStringLiteral("flags"), 0x1, VARIANT_TYPE_INT, 0, 0, 0, 6, QStringLiteral("6"), 3);
    CParameterConfig file(QStringLiteral("cascade file"), 0x1, VARIANT_TYPE_WCHAR, 0, 0, 0, 8,
                          QStringLiteral("/data/cascades/frontal_face.xml"), 4);

    CCtrlGroupParameterComboSelect list(&form, &owner);
    CCtrlGroupParameterCheckBox check(&form, &owner);
    CCtrlGroupParameterMultiCheckBox multi(&form, &owner);
    CCtrlGroupParameterFilePath path(&form, &owner);
    const std::vector<std::pair<ICtrlGroupParameter*, std::pair<CParameterConfig*, QString>>> groups = {
        {&list, {&method, QStringLiteral("COMBO_OPTION_NAME_VALUES=TERM_CRITER_MAX:1|TERM_CRITER_EPS:2|"
                                         "TERM_CRITER_MAX_EPS:3")}},
        {&check, {&harris, QString()}},
        // The catalogue's setting: two per row, 120 wide.
        {&multi, {&flags, QStringLiteral("MULTI_CHECKBOX_OPTION_NAME_VALUES=DFT_INVERSE:1|DFT_SCALE:2|DFT_ROWS:4,"
                                         "MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120")}},
        {&path, {&file, QStringLiteral("FILE_PATH_FILTER=xml file(*.xml)|*.xml||")}},
    };
    // The band is 465 wide here. Each group starts 10 below where the previous one ended.
    CLayoutRect rect(15, 10, 465, 200);
    for (const auto& [group, setup] : groups) {
        group->SetConfig(setup.second);
        group->SetParameterConfig(setup.first);
        group->ApplyConfig();
        const CLayoutRect used = group->Layout(rect, GROUP_LAYOUT_STANDARD);
        rect.top = used.top + 10;
        group->Show();
    }
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Three options at two a row put box 2 on the second row, one row height (20) below box 0.
    EXPECT_EQ(multi.GetBoxes()[2].box->y(), multi.GetBoxes()[0].box->y() + 20);

    // Nothing overlaps or leaves the form, and every text fits its control.
    std::vector<QWidget*> shown;
    for (const auto& [group, setup] : groups) {
        // Hidden and zero-size children are skipped, since they cannot overlap anything on screen.
        for (QWidget* child : group->GetChildren())
            if (!child->isHidden() && child->width() > 0 && child->height() > 0)
                shown.push_back(child);
    }
    // The multiple check box's boxes are added to the overlap check separately.
    for (const auto& option : multi.GetBoxes())
        shown.push_back(option.box);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(form.rect().contains(shown[i]->geometry())) << i;
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry())) << i << " " << j;
    }
    // Each label must fit inside its widget, otherwise the text would be clipped in the picture.
    for (const auto& option : multi.GetBoxes())
        EXPECT_LE(option.box->sizeHint().width(), option.box->width()) << option.box->text().toStdString();
    EXPECT_LE(check.GetBox()->sizeHint().width(), check.GetBox()->width());
    EXPECT_LE(list.GetList()->sizeHint().width(), list.GetList()->width());
    EXPECT_LE(list.GetCaption()->fontMetrics().horizontalAdvance(list.GetCaption()->text()), list.GetCaption()->width());

    const QPixmap picture = form.grab();
    EXPECT_FALSE(picture.isNull());
    // The picture is written only when the screenshot folder variable is set, so normal runs leave
    // no files behind.
    if (const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR"); !folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("option_groups.png"))));
    }
}

} // namespace
