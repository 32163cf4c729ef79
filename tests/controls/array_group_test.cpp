/*
 * Tests the array editor group inside a parameter-collecting form. The fixture builds a form with
 * a name text group and an array group holding a temporary array of matrices. For the current
 * element the form adds exactly one extra matrix-edit group, which shares that element's data. The
 * previous and next buttons, or a typed position confirmed with Enter, replace that extra group.
 * Edits in its grid land in the held array. Two tests work without the fixture's form: one checks
 * factory creation, and one checks that the group deletes any array it replaces or releases.
 */
#include "controls/CtrlGroupArray.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/FormParametersCollect.h"
#include "controls_fixture.h"
#include "data/ArrayData.h"
#include "data/SharedNames.h"
#include "form_test_fakes.h"
#include "support/RecordingDialogService.h"
#include "support/TestData.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Joins key and value with '=' into one option piece with no trailing comma, so each parameter
// built here carries a single option.
QString Option(const QString& key, const QString& value)
{
    return key + QLatin1Char('=') + value;
}

// An array that tells when it is deleted.
class TrackedArray : public CNewDataArray
{
public:
    // The flag pointer may be null, in which case deletion goes unreported; the ownership test
    // passes locals that outlive every deletion it triggers.
    explicit TrackedArray(bool* deleted = nullptr) : m_pDeleted(deleted) {}
    ~TrackedArray() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }

private:
    // Not owned; only written once, from the destructor.
    bool* m_pDeleted;
};

// The array creator's dialog: a name field and the array editor on a temporary
// clone, the shown element below them.
class ArrayGroup : public ::testing::Test
{
protected:
    // The form's parent is the host, which owns and deletes it; the 430 x 400 geometry fixes the
    // widths the layout assertions depend on, and waiting for exposure lets synthetic clicks and
    // keys reach real widgets.
    void SetUp() override
    {
        form = new CFormParametersCollect(FORM_TAG_NONE, &host);
        form->setGeometry(0, 0, 430, 400);
        form->SetHostLevel(1);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Shows an array of `count` 3 x 4 matrices (element i filled with i, two channels for i = 0).
    void Build(int count)
    {
        // Only element 0 is a 3 x 4 two-channel int matrix; every later element is a 2 x 2
        // single-channel float filled with its index, so elements can be told apart by shape,
        // channel count and value.
        auto* array = new CNewDataArray();
        array->SetName(QStringLiteral("A"));
        // Flag 1 marks the array as a temporary item, the kind that ReleaseTemporaryValue deletes
        // in the base group tests.
        array->SetNewItemFlag(1);
        for (int i = 0; i < count; ++i)
            array->GetMatrices().push_back(i == 0 ? MakeTestImage(3, 4, CV_32SC2) : cv::Mat(2, 2, CV_32F, cv::Scalar(i)));
        // Non-owning pointer kept for assertions; the array group takes ownership, as the
        // ownership test shows, so the fixture never deletes it.
        held = array;

        // Order matters: the name group becomes group 0 and the array editor group 1, the index
        // Array() reads.
        CParameterValue name(VARIANT_TYPE_WCHAR, CTRL_GROUP_TEXT);
        name.m_strOptions = Option(PARAMETER_TITLE_TEXT, "Name:");
        name.m_value = CVariantValue(QStringLiteral("A_copy"));
        CParameterValue editor(VARIANT_TYPE_OBJECT, CTRL_GROUP_ARRAY);
        editor.m_strOptions = Option(PARAMETER_TITLE_TEXT, "Array:");
        // The editor's value carries this array's pointer, which the value check later reads back
        // and compares with held.
        editor.m_value.SetObjectPointer(array);
        form->BuildGroupsFromValues({name, editor}, 0);
    }
    // Valid only after Build, because it relies on the array editor being group 1.
    CCtrlGroupParameterArray& Array() { return *dynamic_cast<CCtrlGroupParameterArray*>(form->GetGroups().at(1)); }
    // The one extra group: the shown element.
    CCtrlGroupParameterMatrixEdit* Element()
    {
        // Each call also asserts there is exactly one extra group, so every use checks that a move
        // replaced the element group instead of adding one; returns null when there is none so
        // callers can ASSERT_NE.
        EXPECT_EQ(form->GetExtraGroups().size(), 1u);
        return form->GetExtraGroups().empty() ? nullptr
                                              : dynamic_cast<CCtrlGroupParameterMatrixEdit*>(form->GetExtraGroups()[0]);
    }
    cv::Mat ElementMatrix()
    {
        CCtrlGroupParameterMatrixEdit* element = Element();
        // Empty Mat when there is no element group or its held item is not a matrix item; tests
        // compare the .data pointer with held's matrices to prove the element shares the array's
        // buffer.
        auto* item = element ? dynamic_cast<INewDataMatrix*>(element->GetHeldItem()) : nullptr;
        return item ? item->GetValue() : cv::Mat();
    }
    QString Position() { return Array().GetPositionEdit()->text(); }
    void Previous() { QTest::mouseClick(Array().GetPreviousButton(), Qt::LeftButton); }
    void Next() { QTest::mouseClick(Array().GetNextButton(), Qt::LeftButton); }
    // Selecting everything first makes the digits replace the old index; without Enter the text is
    // left pending in the field.
    void TypePosition(const QString& digits, bool enter)
    {
        CEditArrayPosition* edit = Array().GetPositionEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, digits);
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
    }

    // Declared before host, so they are destroyed after it and still exist while host deletes the
    // form.
    RecordingDialogService dialogs;
    FakeFormMainFrame frame;
    FakeDataParametersHost host;  // owns the form
    CFormParametersCollect* form = nullptr;
    // Non-owning; points into the form's array group.
    CNewDataArray* held = nullptr;
};

// unique_ptr owns the made group; the dynamic_cast proves the concrete class, not just the
// interface.
TEST_F(ArrayGroup, the_factory_makes_it_for_code_7)
{
    FakeForm parent;
    FakeGroupParent owner;
    std::unique_ptr<ICtrlGroupParameter> made(CreateCtrlGroup(CTRL_GROUP_ARRAY, &parent, &owner));
    EXPECT_NE(dynamic_cast<CCtrlGroupParameterArray*>(made.get()), nullptr);
}

TEST_F(ArrayGroup, the_first_element_is_shown_below_as_a_matrix_group_sharing_its_data)
{
    Build(3);
    // The tail reads "total:" plus the element count, and the position starts at index 0.
    EXPECT_EQ(Array().GetTail()->text(), QStringLiteral("total:3"));
    EXPECT_EQ(Position(), QStringLiteral("0"));
    EXPECT_EQ(Array().GetCurrentIndex(), 0);
    EXPECT_EQ(form->GetActiveArrayGroup(), &Array());
    ASSERT_NE(Element(), nullptr);
    EXPECT_EQ(Element()->GetTitleText(), QStringLiteral("Matrix:"));
    EXPECT_EQ(ElementMatrix().data, held->GetMatrices()[0].data);
    EXPECT_EQ(Element()->GetChannels(), 2);
    // The grid's cell (3, 4) shows matrix element (2, 3), channel 0, so grid coordinates run one
    // past matrix indices.
    EXPECT_EQ(Element()->GetGrid()->GetCellText(3, 4),
              QString::number(held->GetMatrices()[0].at<cv::Vec2i>(2, 3)[0]));

    // "<", the position edit and ">" on the control row; the element 10 below the used 40.
    const QRect previous = Array().GetPreviousButton()->geometry();
    EXPECT_EQ(previous.size(), QSize(20, 20));
    // Worked gaps: "<" is 20 wide, so the edit starts 25 after it (20 + 5); the right() values are
    // inclusive, hence the +1 before each 5-pixel gap.
    EXPECT_EQ(Array().GetPositionEdit()->x(), previous.x() + 25);
    EXPECT_EQ(Array().GetNextButton()->x(), Array().GetPositionEdit()->geometry().right() + 1 + 5);
    // The element's first channel button sits 50 below the control row: 40 taken by the array
    // group plus a 10 gap.
    EXPECT_EQ(Element()->GetChannelButton(0)->y(), previous.y() + 40 + 10);
    EXPECT_TRUE(Element()->GetGrid()->isVisible());
}

TEST_F(ArrayGroup, the_position_edit_fits_the_largest_index_and_the_count_follows_the_buttons)
{
    // 12345 elements make the largest index 12344 five digits long.
    const int count = 12345;
    Build(count);
    const CEditArrayPosition* edit = Array().GetPositionEdit();
    const QRect name = form->GetGroups().at(0)->GetMainControl()->geometry();
    EXPECT_EQ(edit->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(edit->height(), 20);
    // The largest index inside frame and text margins; compact beside a
    // full-width field such as the name above.
    const int largest = edit->fontMetrics().horizontalAdvance(QString::number(count - 1));
    // Worked bounds: the edit is at least 8 wider than the index text and at most the larger of
    // text + 40 or a quarter of the name field; a 300-wide name field caps it at max(text + 40,
    // 75).
    EXPECT_GE(edit->width(), largest + 8);
    EXPECT_LE(edit->width(), std::max(largest + 40, name.width() / 4));

    const QRect next = Array().GetNextButton()->geometry();
    const QLabel* tail = Array().GetTail();
    EXPECT_EQ(next.x(), edit->geometry().right() + 1 + 5);
    // The tail keeps the 5-pixel gap after ">", stays on the same row and ends inside the form.
    EXPECT_EQ(tail->x(), next.right() + 1 + 5);
    EXPECT_EQ(tail->y(), next.y());
    EXPECT_GE(tail->width(), tail->sizeHint().width());
    EXPECT_LE(tail->geometry().right(), form->width());
}

TEST_F(ArrayGroup, previous_next_and_enter_move_within_the_array)
{
    Build(3);
    Previous();  // already at 0
    EXPECT_EQ(Position(), QStringLiteral("0"));
    // Each step moves by one, and the element group then shares element 1's buffer.
    Next();
    EXPECT_EQ(Position(), QStringLiteral("1"));
    EXPECT_EQ(ElementMatrix().data, held->GetMatrices()[1].data);
    Next();
    Next();  // at the last index
    EXPECT_EQ(Position(), QStringLiteral("2"));
    EXPECT_EQ(Array().GetCurrentIndex(), 2);
    // Moving replaces the element group rather than adding one.
    ASSERT_NE(Element(), nullptr);
    EXPECT_EQ(ElementMatrix().data, held->GetMatrices()[2].data);

    // Enter jumps straight to the typed index; element 0 is back, with its two channels.
    TypePosition(QStringLiteral("0"), true);
    EXPECT_EQ(Array().GetCurrentIndex(), 0);
    EXPECT_EQ(Element()->GetChannels(), 2);
    // Beyond the count: refused, the field shows the current index again.
    TypePosition(QStringLiteral("7"), true);
    EXPECT_EQ(Position(), QStringLiteral("0"));
    // A number typed without Enter is the start of the step.
    TypePosition(QStringLiteral("1"), false);
    // Worked: the uncommitted "1" is the starting point, so Next goes from 1 to 2 rather than from
    // 0 to 1.
    Next();
    EXPECT_EQ(Position(), QStringLiteral("2"));
    EXPECT_EQ(form->GetExtraGroups().size(), 1u);
    // The refused index 7 produced no message box.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ArrayGroup, cell_edits_land_in_the_held_array)
{
    Build(2);
    const cv::Mat before = held->GetMatrices()[0].clone();
    // Taken while element 0 is shown and used only before Next replaces the element group.
    CViewVarMatrix* grid = Element()->GetGrid();
    // Channel 2 of element 0, data cell (1, 2).
    QTest::mouseClick(Element()->GetChannelButton(1), Qt::LeftButton);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->GetCellRect(2, 3).center());
    // '9' opens the cell editor holding 9, and '1' goes to that editor, giving "91". Next commits
    // it to channel 1 of matrix element (1, 2), the data cell under grid cell (2, 3).
    QTest::keyClick(grid, '9');
    QTest::keyClick(grid->GetEditor(), '1');
    Next();
    cv::Mat expected = before.clone();
    expected.at<cv::Vec2i>(1, 2)[1] = 91;
    // A zero infinity norm means every value matches, so exactly that one channel value changed.
    EXPECT_EQ(cv::norm(held->GetMatrices()[0], expected, cv::NORM_INF), 0);

    // The shown element's edits are taken on OK (the dialog commits the extra groups).
    Element()->GetGrid()->WriteCellText(1, 1, QStringLiteral("-3"), 0);
    // Grid cell (1, 1) is element 1's (0, 0), a 2 x 2 float; committing the extra groups writes -3
    // there.
    form->CommitExtraGroups();
    EXPECT_EQ(held->GetMatrices()[1].at<float>(0, 0), -3.0f);

    // The group keeps the array as its value.
    CVariantValue value;
    // Navigation does not replace the group's value: it still carries the held array.
    Array().GetValue(value, 0);
    EXPECT_EQ(value.GetObjectPointer(), held);
}

TEST_F(ArrayGroup, an_empty_array_shows_no_element)
{
    // An empty array starts with an empty position field and no element group. Pressing a button
    // writes the current index, -1, and still adds no group.
    Build(0);
    EXPECT_EQ(Array().GetTail()->text(), QStringLiteral("total:0"));
    EXPECT_EQ(Position(), QString());
    EXPECT_TRUE(form->GetExtraGroups().empty());
    Previous();
    EXPECT_EQ(Position(), QStringLiteral("-1"));
    Next();
    EXPECT_EQ(Position(), QStringLiteral("-1"));
    EXPECT_EQ(Array().GetCurrentIndex(), -1);
    EXPECT_TRUE(form->GetExtraGroups().empty());
}

TEST_F(ArrayGroup, the_group_owns_the_array_it_holds)
{
    FakeForm parent;
    FakeGroupParent owner;
    // A group with plain fakes as parent and owner, not inside a collecting form.
    CCtrlGroupParameterArray group(&parent, &owner);
    bool firstDeleted = false;
    bool secondDeleted = false;
    auto* first = new TrackedArray(&firstDeleted);
    auto* second = new TrackedArray(&secondDeleted);
    // Setting a different item deletes the one held before; setting the held pointer again keeps
    // it.
    group.SetValue(ValueCarrying(first));
    group.SetValue(ValueCarrying(second));
    EXPECT_TRUE(firstDeleted);
    group.SetValue(ValueCarrying(second));  // the same item again stays
    EXPECT_FALSE(secondDeleted);

    // Outside a form nothing is switched: only the position is written.
    second->GetMatrices().push_back(cv::Mat::eye(2, 2, CV_8U));
    // ApplyConfig refreshes the tail to the new count of 1, but the index stays -1 and the save
    // command answers -1.
    group.ApplyConfig();
    EXPECT_EQ(group.GetTail()->text(), QStringLiteral("total:1"));
    EXPECT_EQ(group.GetPositionEdit()->text(), QStringLiteral("-1"));
    EXPECT_EQ(group.OnGroupButtonNotify(GROUP_COMMAND_SAVE), -1);

    // Releasing deletes the held array; afterwards only the flag is read, never second itself.
    group.ReleaseValue();
    EXPECT_TRUE(secondDeleted);
}

} // namespace
