/*
 * Drives the parameters-collect dialog with Qt Test clicks and keystrokes, as a person would, and
 * checks what ends up in the workspace. Each test opens the dialog through the fixture's NewData
 * or frame->Modify, types into fields or matrix grid cells, and ends it with Ok, Cancel, Escape,
 * Enter or the close box. It then checks the created or changed item, the messages collected by
 * the fixture's dialogs member, the frame's editing counter and whether each creator is still
 * creating. Nested-dialog tests ask the outer form for an item through a TestRequester and check
 * that the outer dialog refuses to end until the nested one is done. ItemWatcher records the
 * change codes an item sends, so a test can tell a write from a deletion.
 */
#include "parameters_collect_fixture.h"

#include "controls/ColourContrast.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/CtrlGroupOption.h"
#include "controls/FormParametersCollect.h"
#include "controls/ViewVarMatrix.h"
#include "data/ArrayData.h"
#include "data/MatrixData.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>

#include <opencv2/core.hpp>

namespace {

// Types into a cell of a matrix group's grid: click, type, Enter. Grid
// coordinates: a full grid has its header row and column first, a scalar's none.
void TypeIntoCell(CCtrlGroupParameterMatrixEdit& group, int gridRow, int gridColumn, const QString& text)
{
    CViewVarMatrix& grid = *group.GetGrid();
    // A single click only selects the cell; the first key sent to the grid itself starts the
    // editor, as the in-view test shows with its click and one key on the grid.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.GetCellRect(gridRow, gridColumn).center());
    for (QChar ch : text) {
        // Each character goes to the editor once one is open and to the grid before that. For "55"
        // the first '5' goes to the grid and opens the editor, and the second '5' goes into that
        // editor.
        QWidget* target = grid.IsEditing() ? static_cast<QWidget*>(grid.GetEditor()) : &grid;
        QTest::keyClick(target, ch.toLatin1());
    }
    // Enter goes to whichever widget holds the edit. A refused text such as "1e-" leaves the
    // editor open afterwards, which the exponent tests rely on when they check IsEditing.
    QTest::keyClick(grid.IsEditing() ? static_cast<QWidget*>(grid.GetEditor()) : &grid, Qt::Key_Return);
}

// A double click on a cell as a person makes it: the second press comes
// before the double click.
void DoubleClickCell(CViewVarMatrix& grid, int gridRow, int gridColumn)
{
    // The point is taken from the unscrolled cell rectangle; the scalar grids this is used on keep
    // their vertical origin at zero, as the in-view test checks.
    const QPoint at = grid.GetCellRect(gridRow, gridColumn).center();
    // The first full click selects the cell, so the press and double click that follow land on a
    // cell that is already current.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

CCtrlGroupParameterMatrixEdit* MatrixGroupOf(ICtrlGroupParameter* group)
{
    // Yields null when the group is not a matrix edit group, so every caller checks the result
    // with ASSERT_NE before using it.
    return dynamic_cast<CCtrlGroupParameterMatrixEdit*>(group);
}

// Listens to an item as a view would, recording what it is told.
class ItemWatcher : public INewDataChangeListener
{
public:
    // Registers itself at construction, so events sent from then on are recorded, including those
    // caused by opening and ending dialogs.
    explicit ItemWatcher(INewData* item) : m_item(item) { item->AddChangeListener(this); }
    ~ItemWatcher() override
    {
        // m_item is null once a Deleting event arrived, so the destructor never unregisters from
        // an item that has gone away.
        if (m_item)
            m_item->RemoveChangeListener(this);
    }
    // Records every code in arrival order, so a test can require exactly one Changed or exactly
    // one Deleting and nothing else. It answers 0 to every event.
    int OnNewDataChanged(int code, INewData*) override
    {
        codes.push_back(code);
        // After this event the item may be destroyed, so the pointer is dropped here rather than
        // kept for the destructor.
        if (code == NewDataEventDeleting)
            m_item = nullptr;
        return 0;
    }
    // Codes received so far, oldest first; tests compare the whole vector.
    std::vector<int> codes;

private:
    // The watched item, or null once it reported that it is being deleted.
    INewData* m_item;
};

// No members of its own: the tests use the fixture's helpers and members under this suite name.
class ParametersCollectDialog : public ParametersCollectFixture
{
};

// ------------------------------------------------------------- creation

TEST_F(ParametersCollectDialog, each_value_command_opens_create_new_data_with_its_fields_and_ok_adds_the_item)
{
    // One creation command, what its dialog must show and what typing into it must produce.
    struct Case
    {
        // The command index handed to NewData.
        int flatIndex;
        // The exact description text expected above the fields.
        QString description;
        // Every caption in order, starting with the name field's.
        QStringList captions;
        // Texts typed into the value fields in order; the name field is never typed.
        QStringList typed;
        // The expected display of the created item. The text before its first '(' is also the
        // default name the dialog must propose, such as Point_0.
        QString display;
    };
    const QString name = QStringLiteral("Name:");
    // Default names count up per kind: the five point cases create Point_0 to Point_4 in turn,
    // because each Ok adds a point and the next opening takes the next free number. The rotated
    // rect shares the Rect numbering and gets Rect_2.
    const Case cases[] = {
        {1, "Point with 2 float values.", {name, "Point2f x:", "Point2f y:"}, {"1.5", "-2"},
         "Point_0(x:1.500000,y:-2.000000)"},
        {2, "Point with 2 double values.", {name, "Point2d x:", "Point2d y:"}, {"0.25", "3"},
         "Point_1(x:0.250000,y:3.000000)"},
        {3, "Point with 3 int values.", {name, "Point3i x:", "Point3i y:", "Point3i z:"}, {"1", "-2", "3"},
         "Point_2(x:1,y:-2,z:3)"},
        {4, "Point with 3 float values.", {name, "Point3f x:", "Point3f y:", "Point3f z:"}, {"1", "2", "0.5"},
         "Point_3(x:1.000000,y:2.000000,z:0.500000)"},
        {5, "Point with 3 double values.", {name, "Point3d x:", "Point3d y:", "Point3d z:"}, {"7", "8", "9"},
         "Point_4(x:7.000000,y:8.000000,z:9.000000)"},
        {9, "Size with 2 integer values.", {name, "Size2i width:", "Size2i height:"}, {"5", "3"}, "Size_0(5,3)"},
        {10, "Size with 2 float values.", {name, "Size2f width:", "Size2f height:"}, {"1.5", "2.25"},
         "Size_1(1.500000,2.250000)"},
        {11, "Size with 2 double values.", {name, "Size2d width:", "Size2d height:"}, {"640", "480"},
         "Size_2(640.000000,480.000000)"},
        {13, "Rect with left-top-width-height in float.",
         {name, "Rect2f left:", "Rect2f top:", "Rect2f width:", "Rect2f height:"}, {"10", "20", "30.5", "40"},
         "Rect_0(10.000000,20.000000,30.500000,40.000000)"},
        {14, "Rect with left-top-width-height in double.",
         {name, "Rect2d left:", "Rect2d top:", "Rect2d width:", "Rect2d height:"}, {"1", "2", "3", "4"},
         "Rect_1(1.000000,2.000000,3.000000,4.000000)"},
        {15, "Rotated Rect with center-size-angle in float.",
         {name, "RotatedRect center x:", "RotatedRect center y:", "RotatedRect size width:",
          "RotatedRect size height:", "RotatedRect angle(degree):"},
         {"1", "2", "3", "4", "45"}, "Rect_2(1.000000,2.000000,3.000000,4.000000,45.000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display.toStdString());
        // NewData returns 0 when the dialog opened for the command.
        ASSERT_EQ(NewData(c.flatIndex), 0);
        CDlgParametersCollect& dialog = Dialog();
        ASSERT_TRUE(dialog.isVisible());
        // Waiting for the window to be active makes the focus check below meaningful, since
        // focusWidget and key events depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create new data"));
        EXPECT_EQ(dialog.GetDescription()->GetText(), c.description);
        EXPECT_EQ(Captions(dialog), c.captions);
        for (ICtrlGroupParameter* group : Groups(dialog)) {
            // Every caption whole, every field wide enough for a number.
            EXPECT_GE(group->GetCaption()->width(), group->GetCaption()->sizeHint().width())
                << group->GetTitleText().toStdString();
            // 200 pixels is the width this test demands of every main control.
            EXPECT_GE(group->GetMainControl()->width(), 200);
        }
        // The next free default name, and no values yet.
        QStringList zeros(c.typed.size(), QStringLiteral("0"));
        // zeros holds one "0" per typed value; for the Point2f case the expected texts are
        // Point_0, 0 and 0.
        EXPECT_EQ(FieldTexts(dialog), QStringList{c.display.section(u'(', 0, 0)} + zeros);
        // The name field, group 0, holds the focus when a creation opens.
        EXPECT_EQ(QApplication::focusWidget(), EditOf(Groups(dialog)[0]));
        // The frame counts one open edit while the dialog collects; the check after Ok expects it
        // back at 0.
        EXPECT_EQ(frame->editing, 1);

        // Groups from index 1 are the value fields in caption order; group 0 is the name and stays
        // at its default.
        for (int i = 0; i < c.typed.size(); ++i)
            Type(EditOf(Groups(dialog)[1 + i]), c.typed[i]);
        Click(dialog.GetOkButton());

        // After Ok the dialog hides, stops collecting and drops all its groups.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.IsCollecting());
        EXPECT_TRUE(Groups(dialog).empty());
        EXPECT_EQ(frame->editing, 0);
        // The item is found under the default name, since no name was typed.
        INewData* created = workspace.FindNewDataByName(c.display.section(u'(', 0, 0));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(Display(*created), c.display);
        // Adding the item marks its workspace node as modified.
        EXPECT_TRUE(workspace.FindNode(created)->modified);
    }
    // No message box appeared in any of the cases.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, a_scalar_is_typed_into_a_four_row_grid_and_a_saved_result_proposes_its_copy_name)
{
    ASSERT_EQ(NewData(6), 0);  // cv::Scalar4i
    CDlgParametersCollect& dialog = Dialog();
    EXPECT_EQ(dialog.GetDescription()->GetText(), QStringLiteral("Scalar with 4 integer values,like Mat41i."));
    EXPECT_EQ(Captions(dialog), (QStringList{"Name:", "Scalar4i:"}));
    CCtrlGroupParameterMatrixEdit* grid = MatrixGroupOf(Groups(dialog)[1]);
    ASSERT_NE(grid, nullptr);
    // The four scalar values are laid out as 4 rows by 1 column.
    EXPECT_EQ(grid->GetRows(), 4);
    EXPECT_EQ(grid->GetColumns(), 1);
    for (int row = 0; row < 4; ++row) {
        // Compared as numbers, so the cell's number format does not matter.
        EXPECT_EQ(grid->GetGrid()->GetCellText(row, 0).toDouble(), 0.0);
        // A scalar's grid has no header row or column, so grid row r is value r; typing r + 1
        // fills 1, 2, 3 and 4.
        TypeIntoCell(*grid, row, 0, QString::number(row + 1));
    }
    Click(dialog.GetOkButton());
    INewData* created = workspace.FindNewDataByName(QStringLiteral("Scalar_0"));
    ASSERT_NE(created, nullptr);
    // Integer scalars display without decimals.
    EXPECT_EQ(Display(*created), QStringLiteral("Scalar_0(1,2,3,4)"));

    // A result saved as new data: its name with "_copy", its values in the grid.
    CNewDataScalar4d result;
    result.SetName(QStringLiteral("red"));
    result.GetValue() = cv::Scalar(0, 0, 255, 0);
    // CreateNewDataFromResult with NewDataCreateCopyName opens the creation dialog prefilled from
    // the given item.
    ASSERT_EQ(frame->CreateNewDataFromResult(&result, NewDataCreateCopyName), 0);
    // value(0) yields an empty string rather than failing when there are no fields, so the check
    // fails cleanly.
    EXPECT_EQ(FieldTexts(dialog).value(0), QStringLiteral("red_copy"));
    // The groups are rebuilt for every opening, so the grid is looked up again instead of reusing
    // the earlier pointer.
    grid = MatrixGroupOf(Groups(dialog)[1]);
    ASSERT_NE(grid, nullptr);
    // Row 2 is the third component of Scalar(0, 0, 255, 0), which is 255.
    EXPECT_EQ(grid->GetGrid()->GetCellText(2, 0).toDouble(), 255.0);
    Click(dialog.GetOkButton());
    created = workspace.FindNewDataByName(QStringLiteral("red_copy"));
    ASSERT_NE(created, nullptr);
    // A double scalar displays every value with six decimals, unlike the integer Scalar_0 above.
    EXPECT_EQ(Display(*created), QStringLiteral("red_copy(0.000000,0.000000,255.000000,0.000000)"));
    EXPECT_TRUE(dialogs.messages().empty());
}

// A scalar's grid is sized to its four cells, its frame counted: every cell
// is whole in view, so an edit of the last one scrolls nothing away.
TEST_F(ParametersCollectDialog, a_scalars_four_cells_stay_in_view_while_the_last_is_edited)
{
    // Both the integer and the double scalar grid are checked, since their cell texts have
    // different widths.
    for (const int command : {6, 8}) {  // cv::Scalar4i, cv::Scalar4d
        SCOPED_TRACE(command);
        ASSERT_EQ(NewData(command), 0);
        CDlgParametersCollect& dialog = Dialog();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        CCtrlGroupParameterMatrixEdit* group = MatrixGroupOf(Groups(dialog)[1]);
        ASSERT_NE(group, nullptr);
        CViewVarMatrix& grid = *group->GetGrid();
        // Each cell's rectangle, moved by the vertical origin into viewport coordinates, must fit
        // whole in the viewport, and the grid must still show row 0 first with no scroll offset.
        auto allInView = [&grid] {
            for (int row = 0; row < 4; ++row)
                if (!grid.viewport()->rect().contains(grid.GetCellRect(row, 0).translated(0, -int(grid.GetOriginY()))))
                    return false;
            return grid.GetFirstVisibleRow() == 0 && grid.GetOriginY() == 0;
        };
        EXPECT_TRUE(allInView());

        // Clicks the last cell, row 3, then one key on the grid starts its editor.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.GetCellRect(3, 0).center());
        QTest::keyClick(&grid, '4');
        ASSERT_TRUE(grid.IsEditing());
        EXPECT_TRUE(allInView());
        // The open editor must also lie inside the viewport's rectangle.
        EXPECT_TRUE(grid.viewport()->rect().contains(grid.GetEditor()->geometry()));
        QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_TRUE(allInView());
        // The typed 4 was written into row 3 when Return ended the edit.
        EXPECT_EQ(grid.GetCellText(3, 0).toDouble(), 4.0);
        // Cancel closes the dialog so the next command can open it afresh.
        Click(dialog.GetCancelButton());
        ASSERT_FALSE(dialog.isVisible());
    }
}

// Enter confirms the dialog from a field that has no use for it; in a grid it
// first ends the cell's edit, and a second Enter confirms.
TEST_F(ParametersCollectDialog, enter_confirms_the_dialog_and_first_ends_a_cells_edit)
{
    ASSERT_EQ(NewData(9), 0);  // cv::Size2i
    CDlgParametersCollect& dialog = Dialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Only the width is typed; the height keeps its default 0, which is why the size displays as
    // (5,0).
    Type(EditOf(Groups(dialog)[1]), QStringLiteral("5"));
    // Return in a plain number field confirms the whole dialog.
    QTest::keyClick(EditOf(Groups(dialog)[1]), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    INewData* size = workspace.FindNewDataByName(QStringLiteral("Size_0"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(Display(*size), QStringLiteral("Size_0(5,0)"));

    // The same dialog object opens again for the scalar, so the earlier reference is reused.
    ASSERT_EQ(NewData(6), 0);  // cv::Scalar4i
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CCtrlGroupParameterMatrixEdit* grid = MatrixGroupOf(Groups(dialog)[1]);
    ASSERT_NE(grid, nullptr);
    TypeIntoCell(*grid, 1, 0, QStringLiteral("7"));  // ends with Enter
    EXPECT_FALSE(grid->GetGrid()->IsEditing());
    EXPECT_TRUE(dialog.isVisible()) << "the first Enter ends the cell's edit only";
    // Qt::Key_Enter, the keypad key, confirms the dialog just as Return would.
    QTest::keyClick(grid->GetGrid(), Qt::Key_Enter);
    EXPECT_FALSE(dialog.isVisible());
    INewData* scalar = workspace.FindNewDataByName(QStringLiteral("Scalar_0"));
    ASSERT_NE(scalar, nullptr);
    // Only row 1 was typed, so the values are 0, 7, 0 and 0.
    EXPECT_EQ(Display(*scalar), QStringLiteral("Scalar_0(0,7,0,0)"));
    EXPECT_TRUE(dialogs.messages().empty());
}

// The description reads on the dialog's background in every look: a dark one
// moves it towards light, as far as 4.5 : 1 needs.
TEST_F(ParametersCollectDialog, the_description_reads_on_a_dark_look)
{
    CDlgParametersCollect& dialog = Dialog();
    // A copy of the dialog's own palette with just the background and text colours changed.
    QPalette dark = dialog.palette();
    dark.setColor(QPalette::Window, QColor(0x53, 0x53, 0x53));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    // The dialog is cancelled after each step, and the palette set in step 0 stays on it for step
    // 1.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "the look changes while the dialog is open" : "opened in the dark look");
        ASSERT_EQ(NewData(9), 0);
        if (step == 0)
            dialog.setPalette(dark);
        // The description's colour is measured against the dark window colour, whatever colour the
        // palette itself gives for text.
        const double ratio = ContrastRatio(dialog.GetDescription()->GetTextColor(), dark.color(QPalette::Window));
        EXPECT_GE(ratio, TextContrastRatio);
        Click(dialog.GetCancelButton());
    }
}

TEST_F(ParametersCollectDialog, cancel_escape_and_the_close_box_create_nothing_and_release_the_working_items)
{
    // The three ways a person can end the dialog without Ok.
    enum class How { Cancel, Escape, Close };
    for (const How how : {How::Cancel, How::Escape, How::Close}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The scalar dialog edits a working matrix item the form holds.
        ASSERT_EQ(NewData(8), 0);
        CDlgParametersCollect& dialog = Dialog();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        CCtrlGroupParameterMatrixEdit* grid = MatrixGroupOf(Groups(dialog)[1]);
        ASSERT_NE(grid, nullptr);
        // Watches the matrix item held by the scalar's grid group, to see whether it is discarded
        // when the dialog ends.
        ItemWatcher working(grid->GetHeldItem());
        // A typed name makes sure nothing is saved even when a valid name is present.
        Type(EditOf(Groups(dialog)[0]), QStringLiteral("never"));
        switch (how) {
        case How::Cancel:
            Click(dialog.GetCancelButton());
            break;
        case How::Escape:
            QTest::keyClick(EditOf(Groups(dialog)[0]), Qt::Key_Escape);
            break;
        case How::Close:
            // close() takes the same route as the window's close box.
            dialog.close();
            break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(Groups(dialog).empty());
        // Exactly one Deleting event and no Changed: the working item is discarded without being
        // written.
        EXPECT_EQ(working.codes, std::vector<int>{NewDataEventDeleting});
        EXPECT_EQ(frame->editing, 0);
        // The scalar creator is no longer in the middle of a creation after the dialog ended.
        EXPECT_FALSE(Creator(NewDataKindScalar, 3)->IsCreating());
    }
    // None of the three endings added a scalar.
    EXPECT_TRUE(workspace.Items(NewDataKindScalar).empty());
    // Each opening took a default name.
    ASSERT_EQ(NewData(8), 0);
    // The three openings took Scalar_0 to Scalar_2, so the fourth proposes Scalar_3 although
    // nothing was created.
    EXPECT_EQ(FieldTexts(Dialog()).value(0), QStringLiteral("Scalar_3"));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, a_refused_field_keeps_the_dialog_open_with_the_focus_on_it_and_the_creator_waiting)
{
    // An existing point named "taken", so typing that name collides with another item.
    auto* taken = new CNewDataPoint2f();
    taken->SetName(QStringLiteral("taken"));
    workspace.AddItem(taken);

    struct Case
    {
        const char* what;
        int field;
        QString typed;
        QString message;
    };
    // Each case names the field, the text typed there and the one message expected. 129 characters
    // is one over the longest name accepted further down.
    const Case cases[] = {
        {"a name another item has", 0, "taken", "Data name is invalid"},
        {"no name", 0, "", "Data name is invalid"},
        {"a name that cannot name a file", 0, "a/b", "Data name is invalid"},
        {"a name too long for the stores", 0, QString(129, u'n'), "Data name is too long"},
    };
    ASSERT_EQ(NewData(9), 0);  // cv::Size2i
    CDlgParametersCollect& dialog = Dialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the previous case's messages so each case sees only its own.
        dialogs.clear();
        // All three fields are first filled with acceptable text, and then only the case's field
        // is overwritten, so it alone can cause the refusal. Type replaces the field's earlier
        // text, which the empty-name case depends on.
        Type(EditOf(Groups(dialog)[0]), QStringLiteral("fine"));
        Type(EditOf(Groups(dialog)[1]), QStringLiteral("5"));
        Type(EditOf(Groups(dialog)[2]), QStringLiteral("3"));
        Type(EditOf(Groups(dialog)[c.field]), c.typed);
        Click(dialog.GetOkButton());
        // Exactly one message per refused Ok.
        EXPECT_EQ(dialogs.messageTexts(), QStringList{c.message});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.IsCollecting());
        // The focus returns to the refused field so it can be corrected at once.
        EXPECT_EQ(QApplication::focusWidget(), EditOf(Groups(dialog)[c.field]));
        // The size creator is still waiting and has added nothing to the workspace.
        EXPECT_TRUE(Creator(NewDataKindSize, 1)->IsCreating());
        EXPECT_TRUE(workspace.Items(NewDataKindSize).empty());
    }
    // A name of 128 characters is the longest taken.
    dialogs.clear();
    // 128 characters replaces the last case's 129.
    Type(EditOf(Groups(dialog)[0]), QString(128, u'n'));
    // The height is retyped; the width keeps the 5 typed in the last case, giving (5,3).
    Type(EditOf(Groups(dialog)[2]), QStringLiteral("3"));
    Click(dialog.GetOkButton());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(workspace.Items(NewDataKindSize).size(), 1u);
    // The whole 128-character name is kept.
    EXPECT_EQ(Display(*workspace.Items(NewDataKindSize)[0]), QString(128, u'n') + QStringLiteral("(5,3)"));
}

// Numbers typed with an exponent into a creation dialog's fields and a
// scalar's cells make the item hold exactly those numbers; a text that is not
// a number as typed keeps the dialog open with the field's reason.
TEST_F(ParametersCollectDialog, numbers_typed_with_an_exponent_are_created_as_typed_or_refused_with_the_reason)
{
    // The reason appended after the quoted text when an exponent has no digits.
    const QString openExponent = QStringLiteral(" is not a number: an exponent needs digits, as in 1e-5.");
    ASSERT_EQ(NewData(1), 0);  // cv::Point2f
    CDlgParametersCollect& dialog = Dialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // x gets an exponent with no digits, y a complete one with a negative mantissa and exponent.
    Type(EditOf(Groups(dialog)[1]), QStringLiteral("1e"));
    Type(EditOf(Groups(dialog)[2]), QStringLiteral("-1e-6"));
    Click(dialog.GetOkButton());
    // The message is the incomplete-parameters text, then after a blank line the refused field's
    // caption, its text in quotes and the reason.
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{FormParametersIncompleteText + QStringLiteral("\n\nPoint2f x: \"1e\"") + openExponent});
    ASSERT_TRUE(dialog.isVisible());
    // The focus goes to the refused x field.
    EXPECT_EQ(QApplication::focusWidget(), EditOf(Groups(dialog)[1]));
    dialogs.clear();
    // Only x is retyped; y keeps -1e-6 from before.
    Type(EditOf(Groups(dialog)[1]), QStringLiteral("3.25e7"));
    Click(dialog.GetOkButton());
    EXPECT_FALSE(dialog.isVisible());
    auto* point = dynamic_cast<CNewDataPoint2f*>(workspace.FindNewDataByName(QStringLiteral("Point_0")));
    ASSERT_NE(point, nullptr);
    // Compared exactly, so the parsed floats must equal the float literals.
    EXPECT_EQ(point->GetValue(), cv::Point2f(3.25e7f, -1e-6f));

    ASSERT_EQ(NewData(13), 0);  // cv::Rect2f
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Group 4 is the Rect2f height; 1e3 becomes 1000 while left, top and width stay 0.
    Type(EditOf(Groups(dialog)[4]), QStringLiteral("1e3"));
    Click(dialog.GetOkButton());
    auto* rect = dynamic_cast<CNewDataRect2f*>(workspace.FindNewDataByName(QStringLiteral("Rect_0")));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetValue(), cv::Rect2f(0, 0, 0, 1000));

    ASSERT_EQ(NewData(8), 0);  // cv::Scalar4d
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CCtrlGroupParameterMatrixEdit* grid = MatrixGroupOf(Groups(dialog)[1]);
    ASSERT_NE(grid, nullptr);
    // Row 0 gets a complete exponent; row 1 gets "1e-", and its Enter leaves the editor open.
    TypeIntoCell(*grid, 0, 0, QStringLiteral("1e-05"));
    TypeIntoCell(*grid, 1, 0, QStringLiteral("1e-"));  // Enter leaves it open
    ASSERT_TRUE(grid->GetGrid()->IsEditing());
    // Ok with a cell editor still open checks that editor's text too.
    Click(dialog.GetOkButton());
    // A refused cell is named by its row and column in the message.
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{FormParametersIncompleteText + QStringLiteral("\n\nScalar4d: the cell at row1, col0: \"1e-\"") +
                          openExponent});
    ASSERT_TRUE(dialog.isVisible());
    // The focus goes back into the open editor of the refused cell.
    EXPECT_EQ(QApplication::focusWidget(), grid->GetGrid()->GetEditor());
    dialogs.clear();
    // Typing 5 appends to "1e-", giving 1e-5, which Return now accepts.
    QTest::keyClick(grid->GetGrid()->GetEditor(), '5');
    QTest::keyClick(grid->GetGrid()->GetEditor(), Qt::Key_Return);
    Click(dialog.GetOkButton());
    EXPECT_FALSE(dialog.isVisible());
    auto* scalar = dynamic_cast<CNewDataScalar4d*>(workspace.FindNewDataByName(QStringLiteral("Scalar_0")));
    ASSERT_NE(scalar, nullptr);
    // Row 0 and row 1 both hold 1e-5.
    EXPECT_EQ(scalar->GetValue(), cv::Scalar(1e-05, 1e-5, 0, 0));
    EXPECT_TRUE(dialogs.messages().empty());
}

// A scalar's grid is narrower than the reason of a refused cell: after a
// double click on another cell the reason stays in view below the editor,
// whole inside the dialog, and what is typed next goes into the editor's cell.
TEST_F(ParametersCollectDialog, a_refused_cell_keeps_its_reason_in_view_when_another_cell_is_double_clicked)
{
    ASSERT_EQ(NewData(8), 0);  // cv::Scalar4d
    CDlgParametersCollect& dialog = Dialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    CCtrlGroupParameterMatrixEdit* group = MatrixGroupOf(Groups(dialog)[1]);
    ASSERT_NE(group, nullptr);
    CViewVarMatrix& grid = *group->GetGrid();
    // Row 0 is left open with the refused "1e-".
    TypeIntoCell(*group, 0, 0, QStringLiteral("1e-"));  // Enter leaves it open
    // A double click on row 2 while row 0 is refused.
    DoubleClickCell(grid, 2, 0);
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_TRUE(grid.IsEditing());
    // The edit stays on the refused row 0 instead of moving to row 2.
    EXPECT_EQ(grid.GetEditRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), grid.GetEditor());
    // The note shows the same refusal text the grid keeps.
    const QLabel* note = grid.GetEditRefusalNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), grid.GetEditRefusal());
    // The note is a child of the dialog, not of the grid, so it can be wider than the grid and
    // still be shown whole.
    EXPECT_EQ(note->parentWidget(), &dialog);
    EXPECT_TRUE(dialog.rect().contains(note->geometry()));
    EXPECT_GT(note->width(), grid.width());
    // The editor's rectangle mapped into dialog coordinates, to compare with the note's geometry.
    const QRect editor(grid.GetEditor()->mapTo(&dialog, QPoint()), grid.GetEditor()->size());
    // The note lies wholly above or wholly below the editor, never over it.
    EXPECT_TRUE(note->geometry().top() > editor.bottom() || note->geometry().bottom() < editor.top());

    // 7 appended to "1e-" in row 0 gives 1e-7.
    QTest::keyClick(QApplication::focusWidget(), '7');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Click(dialog.GetOkButton());
    EXPECT_FALSE(dialog.isVisible());
    auto* scalar = dynamic_cast<CNewDataScalar4d*>(workspace.FindNewDataByName(QStringLiteral("Scalar_0")));
    ASSERT_NE(scalar, nullptr);
    // Only row 0 changed; row 2 stays 0 despite the double click.
    EXPECT_EQ(scalar->GetValue(), cv::Scalar(1e-7, 0, 0, 0));
    EXPECT_TRUE(dialogs.messages().empty());
}

// Escape in a cell's editor drops that cell's edit only: the dialog stays
// open with the values already written; a second Escape cancels the dialog.
TEST_F(ParametersCollectDialog, escape_in_a_cell_drops_that_edit_and_a_second_escape_cancels)
{
    // Escape is checked with a valid text, "7", and with a text that would be refused, "7e".
    for (const QString& typed : {QStringLiteral("7"), QStringLiteral("7e")}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_EQ(NewData(8), 0);  // cv::Scalar4d
        CDlgParametersCollect& dialog = Dialog();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        CCtrlGroupParameterMatrixEdit* group = MatrixGroupOf(Groups(dialog)[1]);
        ASSERT_NE(group, nullptr);
        CViewVarMatrix& grid = *group->GetGrid();
        // Row 0 is committed first so there is a written value to keep.
        TypeIntoCell(*group, 0, 0, QStringLiteral("55"));
        ASSERT_FALSE(grid.IsEditing());
        // Starts an edit on row 2 by clicking it and typing.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.GetCellRect(2, 0).center());
        for (QChar ch : typed)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        ASSERT_TRUE(grid.IsEditing());

        // The first Escape goes to the open editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_FALSE(grid.IsEditing());
        // Row 0 keeps the committed 55, shown with six decimals, and row 2 keeps its 0 whether the
        // dropped text was valid or not.
        EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("55.000000"));
        EXPECT_EQ(grid.GetCellText(2, 0), QStringLiteral("0.000000"));

        // With no edit open, Escape reaches the dialog and cancels it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        // Cancel discarded row 0's 55 as well: no scalar was created.
        EXPECT_EQ(workspace.FindNewDataByName(QStringLiteral("Scalar_0")), nullptr);
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

// ---------------------------------------------------------- modification

TEST_F(ParametersCollectDialog, modifying_shows_modify_data_with_the_name_read_only_and_ok_changes_the_same_item)
{
    auto* point = new CNewDataPoint3f();
    point->SetName(QStringLiteral("p"));
    point->GetValue() = cv::Point3f(1.5f, 2, -3);
    workspace.AddItem(point);
    // Stands for a view of the item, recording every event it is sent.
    ItemWatcher view(point);

    // Modify returns 0 when the dialog opened for the item.
    ASSERT_EQ(frame->Modify(point), 0);
    CDlgParametersCollect& dialog = Dialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify data"));
    EXPECT_EQ(dialog.GetDescription()->GetText(), QStringLiteral("Point with 3 float values."));
    // The name field followed by the three values, as numbers.
    const QStringList shown = FieldTexts(dialog);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], QStringLiteral("p"));
    EXPECT_EQ(shown[1].toDouble(), 1.5);
    EXPECT_EQ(shown[2].toDouble(), 2.0);
    EXPECT_EQ(shown[3].toDouble(), -3.0);
    // The name cannot be changed while modifying.
    EXPECT_TRUE(EditOf(Groups(dialog)[0])->isReadOnly());
    // With the name read-only, the focus starts on the first value.
    EXPECT_EQ(QApplication::focusWidget(), EditOf(Groups(dialog)[1]));
    // While the dialog is open the item may be neither overwritten nor deleted.
    EXPECT_NE(point->QueryListeners(NewDataEventDeleting), 0);

    // Group 2 is y.
    Type(EditOf(Groups(dialog)[2]), QStringLiteral("7.25"));
    Click(dialog.GetOkButton());
    EXPECT_FALSE(dialog.isVisible());
    // The same object stays the only point: Ok writes into it, it does not add a new one.
    EXPECT_EQ(workspace.Items(NewDataKindPoint), std::vector<INewData*>{point});
    EXPECT_EQ(Display(*point), QStringLiteral("p(x:1.500000,y:7.250000,z:-3.000000)"));
    // Exactly one Changed event and no deletion.
    EXPECT_EQ(view.codes, std::vector<int>{NewDataEventChanged});
    // After Ok the item no longer objects to being deleted.
    EXPECT_EQ(point->QueryListeners(NewDataEventDeleting), 0);
    // The frame's editing counter is back at 0.
    EXPECT_EQ(frame->editing, 0);

    // Cancelled, a second modification leaves the item as it was.
    ASSERT_EQ(frame->Modify(point), 0);
    // x typed as 100 is discarded by the Cancel that follows.
    Type(EditOf(Groups(dialog)[1]), QStringLiteral("100"));
    Click(dialog.GetCancelButton());
    EXPECT_EQ(Display(*point), QStringLiteral("p(x:1.500000,y:7.250000,z:-3.000000)"));
    // No further event was sent, since Cancel wrote nothing.
    EXPECT_EQ(view.codes, std::vector<int>{NewDataEventChanged});
    // Cancel also releases the item.
    EXPECT_EQ(point->QueryListeners(NewDataEventDeleting), 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, a_second_creation_or_modification_while_one_is_open_is_refused_by_the_frame)
{
    auto* size = new CNewDataSize2i();
    size->SetName(QStringLiteral("k"));
    workspace.AddItem(size);

    ASSERT_EQ(NewData(1), 0);
    CDlgParametersCollect& dialog = Dialog();
    const QStringList captions = Captions(dialog);
    // A second creation and a Modify both return -1 while the first dialog is open.
    EXPECT_EQ(NewData(9), -1);
    EXPECT_EQ(frame->Modify(size), -1);
    // Each refusal shows one FrameEditingText message.
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{FrameEditingText, FrameEditingText}));
    // The message box is an OK box with the warning icon.
    EXPECT_EQ(dialogs.messages()[0].type, MB_OK | MB_ICONWARNING);
    // The open creation goes on as it was; the refused creators never started.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Captions(dialog), captions);
    // The size creator never started.
    EXPECT_FALSE(Creator(NewDataKindSize, 1)->IsCreating());
    EXPECT_EQ(frame->editing, 1);
    // Nor can records reach the dialog past the frame.
    EXPECT_EQ(dialog.OpenParameters(Creator(NewDataKindSize, 1), QStringLiteral("other"), {}, 0), -1);
    EXPECT_EQ(Captions(dialog), captions);

    Click(dialog.GetCancelButton());
    dialogs.clear();
    // Once the first dialog is cancelled, the frame accepts a modification again.
    EXPECT_EQ(frame->Modify(size), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify data"));
    EXPECT_TRUE(dialogs.messages().empty());
}

// ---------------------------------------------------------- nested dialogs

TEST_F(ParametersCollectDialog, a_group_asking_for_an_item_gets_it_from_a_nested_dialog_one_level_deeper)
{
    ASSERT_EQ(NewData(1), 0);  // the outer creation: a cv::Point2f
    CDlgParametersCollect& outer = Dialog();
    // The dialog opened by the frame is at level 1.
    EXPECT_EQ(outer.GetHostLevel(), 1);
    Type(EditOf(Groups(outer)[1]), QStringLiteral("4"));

    // An empty data group of the outer form asks for a cv::Size2i.
    TestRequester group;
    // The last two arguments are -1 here; the matrix request further down passes 2 last and gets
    // two columns locked.
    outer.GetForm()->RequestNewData(&group, 0, NewDataKindSize, 1, -1, -1);
    CDlgParametersCollect* nested = outer.GetNestedDialog();
    ASSERT_NE(nested, nullptr);
    ASSERT_TRUE(nested->isVisible());
    // The nested dialog and its form both report level 2.
    EXPECT_EQ(nested->GetHostLevel(), 2);
    EXPECT_EQ(nested->GetForm()->GetHostLevel(), 2);
    // The nested dialog is a child of the outer one.
    EXPECT_EQ(nested->parentWidget(), &outer);
    EXPECT_EQ(nested->windowTitle(), QStringLiteral("Create new data"));
    EXPECT_EQ(Captions(*nested), (QStringList{"Name:", "Size2i width:", "Size2i height:"}));
    // The outer dialog's own editing flag is 1 while its nested dialog collects, and the frame
    // still counts only the outer edit.
    EXPECT_EQ(outer.GetEditingFlag(), 1);
    EXPECT_EQ(frame->editing, 1);

    // Meanwhile the outer dialog refuses to end, and to start another creation.
    enum class How { Ok, Cancel, Escape, Close, Request };
    // Every way of ending the outer dialog, and a second request, must be refused the same way.
    for (const How how : {How::Ok, How::Cancel, How::Escape, How::Close, How::Request}) {
        SCOPED_TRACE(static_cast<int>(how));
        dialogs.clear();
        // The outer window is activated first so the clicks and keys reach it rather than the
        // nested one.
        outer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&outer));
        switch (how) {
        case How::Ok:
            Click(outer.GetOkButton());
            break;
        case How::Cancel:
            Click(outer.GetCancelButton());
            break;
        case How::Escape:
            QTest::keyClick(EditOf(Groups(outer)[0]), Qt::Key_Escape);
            break;
        case How::Close:
            outer.close();
            break;
        case How::Request:
            outer.GetForm()->RequestNewData(&group, 0, NewDataKindPoint, 2, -1, -1);
            break;
        }
        // One warning per attempt, naming the unfinished nested edit.
        EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Sub parameter is editing，complete it or quit!")});
        EXPECT_EQ(dialogs.messages()[0].type, MB_OK | MB_ICONWARNING);
        EXPECT_TRUE(outer.isVisible());
        EXPECT_TRUE(outer.IsCollecting());
        EXPECT_TRUE(nested->isVisible());
        // The nested dialog is made active again after the refusal.
        EXPECT_TRUE(QTest::qWaitForWindowActive(nested));
        // The nested dialog's fields are still those of the size.
        EXPECT_EQ(Captions(*nested)[1], QStringLiteral("Size2i width:"));
    }

    // The nested Ok hands the item to the group, not to the workspace.
    dialogs.clear();
    Type(EditOf(Groups(*nested)[1]), QStringLiteral("5"));
    Type(EditOf(Groups(*nested)[2]), QStringLiteral("3"));
    // Ok in the nested dialog completes the request.
    Click(nested->GetOkButton());
    EXPECT_FALSE(nested->isVisible());
    EXPECT_EQ(outer.GetEditingFlag(), 0);
    // The requester gets exactly one Created event and the new item.
    ASSERT_EQ(group.codes, std::vector<int>{NewDataEventCreated});
    ASSERT_EQ(group.received.size(), 1u);
    EXPECT_EQ(Display(*group.received[0]), QStringLiteral("Size_0(5,3)"));
    // The size does not enter the workspace.
    EXPECT_TRUE(workspace.Items(NewDataKindSize).empty());

    // Now the outer dialog ends as usual.
    Type(EditOf(Groups(outer)[2]), QStringLiteral("2"));
    // The outer dialog's groups are checked as usual.
    Click(outer.GetOkButton());
    EXPECT_FALSE(outer.isVisible());
    ASSERT_EQ(workspace.Items(NewDataKindPoint).size(), 1u);
    // x keeps the 4 typed before the nested dialog opened.
    EXPECT_EQ(Display(*workspace.Items(NewDataKindPoint)[0]), QStringLiteral("Point_0(x:4.000000,y:2.000000)"));
    // Back to 0: the frame counted only the outer edit.
    EXPECT_EQ(frame->editing, 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, nested_dialogs_nest_further_and_edit_items_of_their_groups)
{
    auto* size = new CNewDataSize2d();
    size->SetName(QStringLiteral("kernel"));
    size->GetValue() = cv::Size2d(3, 5);
    workspace.AddItem(size);
    // Records what the kernel item is told while a nested dialog edits it.
    ItemWatcher view(size);

    ASSERT_EQ(NewData(13), 0);
    CDlgParametersCollect& outer = Dialog();
    TestRequester group;
    // A group holding an item opens its editor in the nested dialog.
    outer.GetForm()->EditNewData(&group, size, nullptr);
    // Editing an item opens the same nested dialog a request would.
    CDlgParametersCollect* nested = outer.GetNestedDialog();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->windowTitle(), QStringLiteral("Modify data"));
    // As in the frame's own modification, the name is read-only.
    EXPECT_TRUE(EditOf(Groups(*nested)[0])->isReadOnly());
    EXPECT_EQ(FieldTexts(*nested).value(0), QStringLiteral("kernel"));

    // A group of the nested dialog asks in turn: level 3, owned by the nested one.
    TestRequester inner;
    // The nested dialog's form requests in turn, so a level 3 dialog opens.
    nested->GetForm()->RequestNewData(&inner, 0, NewDataKindPoint, 3, -1, -1);
    CDlgParametersCollect* deeper = nested->GetNestedDialog();
    ASSERT_NE(deeper, nullptr);
    // The deeper dialog is at level 3 and a child of the nested one.
    EXPECT_EQ(deeper->GetHostLevel(), 3);
    EXPECT_EQ(deeper->parentWidget(), nested);
    Click(deeper->GetCancelButton());
    EXPECT_FALSE(deeper->isVisible());
    // Cancel tells the inner requester nothing.
    EXPECT_TRUE(inner.codes.empty());
    // The nested dialog may end again once its deeper one is gone.
    EXPECT_EQ(nested->GetEditingFlag(), 0);

    // Group 1 is the width; the 3x5 kernel becomes 7x5.
    Type(EditOf(Groups(*nested)[1]), QStringLiteral("7"));
    Click(nested->GetOkButton());
    // The value is written into the same item.
    EXPECT_EQ(Display(*size), QStringLiteral("kernel(7.000000,5.000000)"));
    EXPECT_EQ(view.codes, std::vector<int>{NewDataEventChanged});
    // Editing an item the group already holds gives the group nothing new.
    EXPECT_TRUE(group.received.empty());
    // The outer dialog is free to end once the nested edit finished.
    EXPECT_EQ(outer.GetEditingFlag(), 0);
    // The nested dialog stays for the next request.
    EXPECT_EQ(outer.GetNestedDialog(), nested);
    // No message box appeared.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, a_request_for_a_kind_without_a_creator_does_nothing)
{
    ASSERT_EQ(NewData(1), 0);
    CDlgParametersCollect& outer = Dialog();
    TestRequester group;
    outer.GetForm()->RequestNewData(&group, 0, NewDataKindMatrix, 2, -1, -1);  // images have no creator
    // A kind of 99 finds no creator either.
    outer.GetForm()->RequestNewData(&group, 0, 99, 1, -1, -1);
    // A nested dialog object exists but was never shown.
    ASSERT_NE(outer.GetNestedDialog(), nullptr);
    EXPECT_FALSE(outer.GetNestedDialog()->isVisible());
    // Neither request left the outer dialog marked as editing.
    EXPECT_EQ(outer.GetEditingFlag(), 0);
    // The expected returns, 0 and then 1, each match the flag's value before the call, so the flag
    // was clear.
    EXPECT_EQ(outer.SetNewDataEditing(1), 0);
    EXPECT_EQ(outer.SetNewDataEditing(0), 1);
    // The requester was told nothing.
    EXPECT_TRUE(group.codes.empty());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, dialogs_going_away_mid_creation_end_their_creations)
{
    ASSERT_EQ(NewData(1), 0);
    TestRequester group;
    // The outer point creation and a nested scalar creation are both under way.
    Dialog().GetForm()->RequestNewData(&group, 0, NewDataKindScalar, 3, -1, -1);
    ASSERT_TRUE(Creator(NewDataKindScalar, 3)->IsCreating());
    // The frame goes away with both dialogs still collecting.
    frame.reset();
    // Neither creator is left creating after the frame is gone.
    EXPECT_FALSE(Creator(NewDataKindPoint, 2)->IsCreating());
    EXPECT_FALSE(Creator(NewDataKindScalar, 3)->IsCreating());
    // The requester got no event, so nothing half-made was handed over.
    EXPECT_TRUE(group.codes.empty());
}

// ------------------------------------------------------ arrays, matrices

TEST_F(ParametersCollectDialog, an_array_is_modified_or_copied_through_its_editor)
{
    auto* array = new CNewDataArray();
    array->SetName(QStringLiteral("A"));
    // Two elements: a 2x2 32-bit integer matrix of 1s and a 1x3 8-bit matrix of 9s.
    array->GetMatrices() = {cv::Mat(2, 2, CV_32S, cv::Scalar(1)), cv::Mat(1, 3, CV_8U, cv::Scalar(9))};
    workspace.AddItem(array);

    ASSERT_EQ(frame->Modify(array), 0);
    CDlgParametersCollect& dialog = Dialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify data"));
    EXPECT_EQ(dialog.GetDescription()->GetText(), QStringLiteral("Array of matrixs."));
    EXPECT_EQ(Captions(dialog), (QStringList{"Name:", "Array:"}));
    // The first element is shown below the array group.
    ASSERT_EQ(dialog.GetForm()->GetExtraGroups().size(), 1u);
    // The extra group is a matrix edit group over the first element.
    CCtrlGroupParameterMatrixEdit* element = MatrixGroupOf(dialog.GetForm()->GetExtraGroups()[0]);
    ASSERT_NE(element, nullptr);
    // An element's grid has a header row and column, so grid cell (2,1) is matrix row 1, column 0.
    TypeIntoCell(*element, 2, 1, QStringLiteral("6"));
    Click(dialog.GetOkButton());
    EXPECT_FALSE(dialog.isVisible());
    // The typed 6 went to (1,0); (0,0) keeps its 1.
    EXPECT_EQ(array->GetMatrices()[0].at<int>(1, 0), 6);
    EXPECT_EQ(array->GetMatrices()[0].at<int>(0, 0), 1);
    // Both elements are still there.
    EXPECT_EQ(array->GetMatrixCount(), 2);

    // Saved as new data: a copy of its own under "A_copy"; Cancel makes nothing.
    ASSERT_EQ(frame->CreateNewDataFromResult(array, NewDataCreateCopyName), 0);
    // Cancel on the copy dialog adds nothing.
    Click(dialog.GetCancelButton());
    EXPECT_EQ(workspace.Items(NewDataKindArray).size(), 1u);
    ASSERT_EQ(frame->CreateNewDataFromResult(array, NewDataCreateCopyName), 0);
    // The copy dialog proposes the item's name with "_copy" appended.
    EXPECT_EQ(FieldTexts(dialog).value(0), QStringLiteral("A_copy"));
    Click(dialog.GetOkButton());
    auto* copy = dynamic_cast<CNewDataArray*>(workspace.FindNewDataByName(QStringLiteral("A_copy")));
    ASSERT_NE(copy, nullptr);
    // The copy has both elements.
    ASSERT_EQ(copy->GetMatrixCount(), 2);
    // Writing to the copy leaves the original's 1 in place, so the two do not share matrix data.
    copy->GetMatrices()[0].at<int>(0, 0) = 42;
    EXPECT_EQ(array->GetMatrices()[0].at<int>(0, 0), 1);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, a_matrix_is_shaped_in_matrix_config_then_filled_in_the_parameters)
{
    bool configured = false;
    // OnNextModal runs the lambda on the next CDlgMatrixConfig shown and sets configured once it
    // has run.
    OnNextModal<CDlgMatrixConfig>(
        [](CDlgMatrixConfig& config) {
            // The config proposes the next free matrix name.
            EXPECT_EQ(config.GetNameEdit()->text(), QStringLiteral("Matrix_0"));
            Type(config.GetNameEdit(), QStringLiteral("m"));
            Type(config.GetRowsCombo()->lineEdit(), QStringLiteral("2"));
            Type(config.GetColumnsCombo()->lineEdit(), QStringLiteral("3"));
            // FLOAT is chosen by its text, not by a combo index.
            config.GetValueTypeCombo()->setCurrentIndex(config.GetValueTypeCombo()->findText(QStringLiteral("FLOAT")));
            // Fills every value with ones.
            Click(config.GetFillRadio(MatrixFillOnes));
            Click(config.GetOkButton());
        },
        &configured);
    // The matrix command returns 0 once the config has been accepted and the parameters dialog is
    // open.
    ASSERT_EQ(NewData(16), 0);
    EXPECT_TRUE(configured);
    CDlgParametersCollect& dialog = Dialog();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create new data"));
    // The description reads the name, shape, channel count and value type back from the config.
    EXPECT_EQ(dialog.GetDescription()->GetText(),
              QStringLiteral("Matrix m with rows:2 columns:3 channels:1 in FLOAT values."));
    EXPECT_EQ(Captions(dialog),
              (QStringList{"Name:", "Matrix Rows:", "Matrix Columns:", "Data Type:", "Channels:", "Matrix:"}));
    // Only the values can be changed here.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        QWidget* control = Groups(dialog)[i]->GetMainControl();
        auto* edit = qobject_cast<QLineEdit*>(control);
        EXPECT_TRUE(edit ? edit->isReadOnly() : !control->isEnabled());
        // A read-only field does not start with the caret in it.
        EXPECT_NE(dialog.focusWidget(), control);
    }
    CCtrlGroupParameterMatrixEdit* grid = MatrixGroupOf(Groups(dialog)[5]);
    ASSERT_NE(grid, nullptr);
    // Grid cell (1,1), past the headers, is matrix cell (0,0) and holds the 1 from the fill.
    EXPECT_EQ(grid->GetGrid()->GetCellText(1, 1).toDouble(), 1.0);
    // Grid cell (2,3) is matrix row 1, column 2.
    TypeIntoCell(*grid, 2, 3, QStringLiteral("2.5"));
    Click(dialog.GetOkButton());

    auto* created = dynamic_cast<CNewDataMatrixData*>(workspace.FindNewDataByName(QStringLiteral("m")));
    ASSERT_NE(created, nullptr);
    // A one-channel float matrix displays as CV_32F.
    EXPECT_EQ(Display(*created), QStringLiteral("m(r:2,c:3,ch1,CV_32F)"));
    EXPECT_EQ(created->GetValue().at<float>(0, 0), 1.0f);
    EXPECT_EQ(created->GetValue().at<float>(1, 2), 2.5f);

    // Modifying it goes straight to the parameters.
    ASSERT_EQ(frame->Modify(created), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify data"));
    grid = MatrixGroupOf(Groups(dialog)[5]);
    ASSERT_NE(grid, nullptr);
    // Grid cell (1,2) is matrix cell (0,1).
    TypeIntoCell(*grid, 1, 2, QStringLiteral("8"));
    Click(dialog.GetOkButton());
    // The modification wrote into the same item.
    EXPECT_EQ(workspace.FindNewDataByName(QStringLiteral("m")), created);
    EXPECT_EQ(created->GetValue().at<float>(0, 1), 8.0f);
    // The value typed at creation is kept.
    EXPECT_EQ(created->GetValue().at<float>(1, 2), 2.5f);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, a_matrix_a_group_asks_for_comes_with_the_shape_it_needs_locked)
{
    ASSERT_EQ(NewData(1), 0);
    CDlgParametersCollect& outer = Dialog();
    bool configured = false;
    OnNextModal<CDlgMatrixConfig>(
        [](CDlgMatrixConfig& config) {
            // The column count, value type and channel count the group asked for are preset and
            // locked, and the XML import is disabled; only the rows remain open.
            EXPECT_EQ(config.GetColumnsCombo()->currentText(), QStringLiteral("2"));
            EXPECT_EQ(config.GetValueTypeCombo()->currentText(), QStringLiteral("INT"));
            EXPECT_EQ(config.GetChannelsCombo()->currentText(), QStringLiteral("1"));
            EXPECT_TRUE(config.GetRowsCombo()->isEnabled());
            EXPECT_FALSE(config.GetColumnsCombo()->isEnabled());
            EXPECT_FALSE(config.GetValueTypeCombo()->isEnabled());
            EXPECT_FALSE(config.GetChannelsCombo()->isEnabled());
            EXPECT_FALSE(config.GetFromXmlBox()->isEnabled());
            Type(config.GetRowsCombo()->lineEdit(), QStringLiteral("3"));
            Click(config.GetOkButton());
        },
        &configured);
    TestRequester group;
    // VARIANT_TYPE_INT and the last argument 2 give an INT matrix of 2 columns.
    outer.GetForm()->RequestNewData(&group, VARIANT_TYPE_INT, NewDataKindMatrix, 1, -1, 2);
    // The config dialog opened for the request.
    EXPECT_TRUE(configured);
    CDlgParametersCollect* nested = outer.GetNestedDialog();
    ASSERT_NE(nested, nullptr);
    ASSERT_TRUE(nested->isVisible());
    // The nested description uses the default name and the 3 rows typed in the config.
    EXPECT_EQ(nested->GetDescription()->GetText(),
              QStringLiteral("Matrix Matrix_0 with rows:3 columns:2 channels:1 in INT values."));
    Click(nested->GetOkButton());
    ASSERT_EQ(group.received.size(), 1u);
    // A one-channel INT matrix displays as CV_32S.
    EXPECT_EQ(Display(*group.received[0]), QStringLiteral("Matrix_0(r:3,c:2,ch1,CV_32S)"));
    EXPECT_EQ(outer.GetEditingFlag(), 0);
    // The outer dialog is still open after the nested one ends.
    EXPECT_TRUE(outer.isVisible());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, matrix_config_cancelled_or_importing_xml_shows_no_parameters)
{
    bool ran = false;
    // Cancels the config as soon as it opens.
    OnNextModal<CDlgMatrixConfig>([](CDlgMatrixConfig& config) { Click(config.GetCancelButton()); }, &ran);
    // A cancelled config makes the command return -1, with no parameters dialog.
    EXPECT_EQ(NewData(16), -1);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(frame->editing, 0);

    // The XML file is written into the fixture's folder.
    const QString path = folder.filePath(QStringLiteral("cam.xml"));
    {
        // The storage writes its file when it is destroyed at the end of this block, before the
        // config reads it.
        cv::FileStorage storage(QFile::encodeName(path).toStdString(), cv::FileStorage::WRITE);
        // A 2x3 double matrix stored under the node name the import looks for.
        storage << MatrixXmlNodeName << cv::Mat(cv::Matx23d(1, 2, 3, 4, 5, 6));
    }
    // The path the browse button's file dialog will return.
    dialogs.QueuePath(path);
    ran = false;
    OnNextModal<CDlgMatrixConfig>(
        [](CDlgMatrixConfig& config) {
            Click(config.GetFromXmlBox());
            Click(config.GetBrowseButton());
            // The name proposed is the file's base name.
            EXPECT_EQ(config.GetNameEdit()->text(), QStringLiteral("cam"));
            Click(config.GetOkButton());
        },
        &ran);
    // Importing returns 0 and adds the matrix without a parameters dialog.
    EXPECT_EQ(NewData(16), 0);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(frame->editing, 0);
    auto* imported = dynamic_cast<CNewDataMatrixData*>(workspace.FindNewDataByName(QStringLiteral("cam")));
    ASSERT_NE(imported, nullptr);
    // The imported matrix keeps its 2x3 double shape, displayed as CV_64F.
    EXPECT_EQ(Display(*imported), QStringLiteral("cam(r:2,c:3,ch1,CV_64F)"));
    EXPECT_TRUE(dialogs.messages().empty());
}

// -------------------------------------------- composed point and rect fields

TEST_F(ParametersCollectDialog, integer_points_and_rects_are_edited_in_their_composed_group)
{
    // Registers a test maker for the composed point group for this test only.
    ScopedTestMaker pointMaker(CTRL_GROUP_COMPOSE_POINT, [](QWidget* parent, ICtrlGroupParent* owner) {
        return new TestComposeGroup<CNewDataPoint2i>(parent, owner, CTRL_GROUP_COMPOSE_POINT);
    });
    ScopedTestMaker rectMaker(CTRL_GROUP_COMPOSE_RECT, [](QWidget* parent, ICtrlGroupParent* owner) {
        return new TestComposeGroup<CNewDataRect2i>(parent, owner, CTRL_GROUP_COMPOSE_RECT);
    });
    // Registered is false when a maker of the kind already exists, and then the test is skipped.
    if (!pointMaker.Registered() || !rectMaker.Registered())
        GTEST_SKIP() << "the composed groups exist: their own tests cover this";

    ASSERT_EQ(NewData(0), 0);  // cv::Point2i
    CDlgParametersCollect& dialog = Dialog();
    EXPECT_EQ(dialog.GetDescription()->GetText(), QStringLiteral("Point with 2 integer values."));
    // The composed group shows the whole point as one text, "0,0".
    EXPECT_EQ(FieldTexts(dialog), (QStringList{"Point_0", "0,0"}));
    // Both coordinates are typed as one comma-separated text.
    Type(EditOf(Groups(dialog)[1]), QStringLiteral("3,-4"));
    Click(dialog.GetOkButton());
    INewData* point = workspace.FindNewDataByName(QStringLiteral("Point_0"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(Display(*point), QStringLiteral("Point_0(x:3,y:-4)"));

    auto* rect = new CNewDataRect2i();
    rect->SetName(QStringLiteral("r"));
    rect->GetValue() = cv::Rect(1, 2, 3, 4);
    workspace.AddItem(rect);
    // A modification of an integer rect uses the composed rect group.
    ASSERT_EQ(frame->Modify(rect), 0);
    EXPECT_EQ(dialog.GetDescription()->GetText(), QStringLiteral("Rect with left-top-width-height in integer."));
    // The rect's four values appear as one text.
    EXPECT_EQ(FieldTexts(dialog), (QStringList{"r", "1,2,3,4"}));
    Type(EditOf(Groups(dialog)[1]), QStringLiteral("5,6,7,8"));
    Click(dialog.GetOkButton());
    // Ok writes into the same rect.
    EXPECT_EQ(workspace.FindNewDataByName(QStringLiteral("r")), rect);
    EXPECT_EQ(Display(*rect), QStringLiteral("r(5,6,7,8)"));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ParametersCollectDialog, a_field_without_its_control_never_releases_the_item_being_modified)
{
    // This test runs only when no composed point group exists.
    if (HasCtrlGroupMaker(CTRL_GROUP_COMPOSE_POINT))
        GTEST_SKIP() << "the composed point group exists";
    auto* point = new CNewDataPoint2i();
    point->SetName(QStringLiteral("p"));
    point->GetValue() = cv::Point(3, 4);
    workspace.AddItem(point);
    // Records every event the point is sent.
    ItemWatcher view(point);

    // Once through Ok and once through Cancel.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        // Each run opens a modification of the same point.
        ASSERT_EQ(frame->Modify(point), 0);
        // The stand-in shows the item it was handed.
        EXPECT_EQ(Groups(Dialog())[1]->GetHeldItem(), point);
        // Neither run typed anything.
        Click(ok ? Dialog().GetOkButton() : Dialog().GetCancelButton());
        EXPECT_FALSE(Dialog().isVisible());
    }
    // After both runs the point is still the only one, unchanged.
    EXPECT_EQ(workspace.Items(NewDataKindPoint), std::vector<INewData*>{point});
    EXPECT_EQ(Display(*point), QStringLiteral("p(x:3,y:4)"));
    // Ok sent one Changed event and Cancel none; the item was never deleted.
    EXPECT_EQ(view.codes, std::vector<int>{NewDataEventChanged});
}

} // namespace

// ------------------------------------------------------------ looking at them

TEST_F(ParametersCollectDialog, shows_every_control_whole)
{
    // A dialog built directly, outside the frame, with only a description set.
    CDlgParametersCollect dialog;
    // The longest descriptions wrap within their two lines.
    dialog.GetDescription()->SetText(QStringLiteral("Matrix a_rather_long_matrix_name_for_the_test with rows:16384 "
                                                    "columns:16384 channels:4 in DOUBLE values."),
                                     Qt::black);
    ExpectTidyLayout(dialog);
    // The description is at least as tall as its text needs at its width.
    EXPECT_GE(dialog.GetDescription()->height(),
              dialog.GetDescription()->heightForWidth(dialog.GetDescription()->width()));
}

// Opt-in: IMAGISCOPIA_SCREENSHOT_DIR=<folder> writes what a person sees of the
// dialogs as PNG files there, to be looked at by eye.
TEST_F(ParametersCollectDialog, screenshots_when_asked_for)
{
    // The folder comes from the environment variable; without it the test is skipped.
    const QString folderPath = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (folderPath.isEmpty())
        GTEST_SKIP() << "set IMAGISCOPIA_SCREENSHOT_DIR to a folder to get the pictures";
    // Creates the folder, and any missing parents, when it is not there yet.
    QDir().mkpath(folderPath);
    // processEvents applies pending layout and painting, so the grab shows what a person would
    // see.
    const auto shoot = [&](QWidget& widget, const char* name) {
        QApplication::processEvents();
        EXPECT_TRUE(widget.grab().save(folderPath + u'/' + QLatin1String(name) + QStringLiteral(".png")));
    };

    // A point dialog with one value typed.
    ASSERT_EQ(NewData(5), 0);  // cv::Point3d
    Type(EditOf(Groups(Dialog())[1]), QStringLiteral("12.5"));
    shoot(Dialog(), "dlg_params_point");
    Click(Dialog().GetCancelButton());

    ASSERT_EQ(NewData(8), 0);  // cv::Scalar4d, a cell refused with its reason in view
    CCtrlGroupParameterMatrixEdit* scalarGrid = MatrixGroupOf(Groups(Dialog())[1]);
    ASSERT_NE(scalarGrid, nullptr);
    // Leaves row 0 refused so its reason is shown in the picture.
    TypeIntoCell(*scalarGrid, 0, 0, QStringLiteral("1e-"));
    shoot(Dialog(), "dlg_params_scalar_refused");
    Click(Dialog().GetCancelButton());

    ASSERT_EQ(NewData(6), 0);  // cv::Scalar4i
    shoot(Dialog(), "dlg_params_scalar");
    TestRequester group;
    // The requester lives to the end of the test, beyond the nested dialog it asked for.
    Dialog().GetForm()->RequestNewData(&group, 0, NewDataKindRect, 4, -1, -1);
    ASSERT_NE(Dialog().GetNestedDialog(), nullptr);
    // The picture is taken of the nested dialog, not the outer one.
    shoot(*Dialog().GetNestedDialog(), "dlg_params_nested");
    // The nested dialog is cancelled before the outer one, which would refuse to end while it is
    // open.
    Click(Dialog().GetNestedDialog()->GetCancelButton());
    Click(Dialog().GetCancelButton());

    // The lambda captures shoot by reference so it can picture the config dialog itself.
    OnNextModal<CDlgMatrixConfig>([&](CDlgMatrixConfig& config) {
        Type(config.GetNameEdit(), QStringLiteral("weights"));
        Type(config.GetRowsCombo()->lineEdit(), QStringLiteral("5"));
        Type(config.GetColumnsCombo()->lineEdit(), QStringLiteral("4"));
        config.GetValueTypeCombo()->setCurrentIndex(2);
        config.GetChannelsCombo()->setCurrentIndex(1);
        shoot(config, "dlg_matrix_config");
        Click(config.GetOkButton());
    });
    // The matrix parameters dialog opens after the config's Ok.
    ASSERT_EQ(NewData(16), 0);
    shoot(Dialog(), "dlg_params_matrix");
    // Ok creates the matrix so the next dialog can open.
    Click(Dialog().GetOkButton());

    auto* rect = new CNewDataRect2d();
    rect->SetName(QStringLiteral("roi"));
    rect->GetValue() = cv::Rect2d(10, 20, 30.5, 40);
    workspace.AddItem(rect);
    // A modification of a double rect, its values in separate fields.
    ASSERT_EQ(frame->Modify(rect), 0);
    shoot(Dialog(), "dlg_params_modify");
    Click(Dialog().GetCancelButton());

    auto* array = new CNewDataArray();
    array->SetName(QStringLiteral("contours"));
    array->GetMatrices() = {cv::Mat(6, 2, CV_32S, cv::Scalar(3)), cv::Mat(1, 3, CV_8U, cv::Scalar(9))};
    workspace.AddItem(array);
    // An array modification, with its first element below the array group.
    ASSERT_EQ(frame->Modify(array), 0);
    shoot(Dialog(), "dlg_params_array");
    Click(Dialog().GetCancelButton());
}
