// The polymorphic matrix groups: which nested group shows a dropped item and
// how it is titled, drops on the nested display coming back through the group,
// the grid events, and that every item is deleted exactly once whichever
// release path runs.

#include "datacontrols_fixture.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/FormParametersCollect.h"
#include "controls/ViewVarMatrix.h"
#include "data/ArrayData.h"
#include "data/NewData.h"
#include "data/SharedNames.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"
#include "datacontrols/CtrlGroupNewDataPoly.h"
#include "datacontrols/CtrlGroupNewDataValues.h"
#include "datacontrols/DataCtrlGroupMakers.h"
#include "support/FakeNotifyRegistry.h"
#include "support/RecordingDialogService.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <opencv2/core.hpp>

#include <array>

namespace {

// Items that count their deletions.
template <class Base>
class Counted : public Base
{
public:
    // The base type is a template parameter, so SetName must be reached through this-> to be found
    // in the dependent base; the counter is only pointed at, so it must outlive the item.
    Counted(const QString& name, int* deletions) : m_pDeletions(deletions) { this->SetName(name); }
    // Each destruction adds one to the shared counter, so a test can compare the count after a
    // release path with the deletions it expects.
    ~Counted() override { ++*m_pDeletions; }

private:
    // Not owned: it points at an int held by the test.
    int* m_pDeletions;
};

// Fills row-major with 1 to rows*columns, e.g. Numbers(3, 4) has 1 at (0,0), 5 at (1,0) since i=4
// gives row 4/4=1 and column 4%4=0, and 12 at (2,3).
cv::Mat Numbers(int rows, int columns)
{
    cv::Mat matrix(rows, columns, CV_32SC1);
    for (int i = 0; i < rows * columns; ++i)
        matrix.at<int>(i / columns, i % columns) = i + 1;
    return matrix;
}

// The branches are tested in order and the first base that matches wins; with if constexpr the
// untaken branches are not instantiated, so GetMatrices only has to exist on array items. Arrays
// get a 2x2 and a 3x1 matrix, images a 40x60 three-channel picture with every pixel Scalar(0, 0,
// 255), everything else Numbers(3, 4).
template <class Item>
void Fill(Item& item)
{
    if constexpr (std::is_base_of_v<CNewDataArray, Item>)
        item.GetMatrices() = {Numbers(2, 2), Numbers(3, 1)};
    else if constexpr (std::is_base_of_v<CNewDataMatrixImage, Item>)
        item.GetValue() = cv::Mat(40, 60, CV_8UC3, cv::Scalar(0, 0, 255));
    else
        item.GetValue() = Numbers(3, 4);
}

// Gives an empty string when the group has no caption, so caption checks never dereference a null
// label.
QString CaptionOf(ICtrlGroupParameter* group)
{
    return group->GetCaption() ? group->GetCaption()->text() : QString();
}

// Null-safe; Qt's isVisible is false while any ancestor up to the window is hidden, so this also
// checks that the form and host are shown.
bool Shown(QWidget* widget)
{
    return widget && widget->isVisible();
}

// One declaration named "src" carrying the given flags and control code; the other positional
// arguments stay zero or empty.
ParameterConfigList Declare(int code, unsigned flags, int kind = NewDataKindMatrix, int subKind = 0)
{
    return {std::make_shared<CParameterConfig>(QStringLiteral("src"), flags, 0, kind, subKind, 0, code, QString(), 0)};
}

// Groups made one by one on a plain window, or built by a form from a declaration.
class PolyGroups : public ::testing::Test
{
protected:
    // The makers are registered before any test builds a group. Each fixture item gets a name and
    // content, and the captions checked later ("picture", "numbers") come from these names.
    void SetUp() override
    {
        RegisterDataCtrlGroupMakers();
        parent.resize(500, 500);
        host.resize(520, 620);
        image.SetName(QStringLiteral("picture"));
        Fill(image);
        matrix.SetName(QStringLiteral("numbers"));
        Fill(matrix);
        array.SetName(QStringLiteral("hist"));
        Fill(array);
    }
    // Runs before the fixture's items are destroyed, so each form first makes its groups let go of
    // what they hold and is then deleted while the items it pointed at still exist.
    void TearDown() override
    {
        for (auto& form : forms) {
            form->ResetGroups();
            delete form;
        }
    }

    // The config is kept in the fixture because the group keeps a pointer to it; unique_ptr
    // elements keep that pointer stable when the vector grows. The returned group dies in the test
    // body, before the fixture's configs.
    template <class Group>
    std::unique_ptr<Group> Make(unsigned flags = PARAMETER_FLAG_INPUT)
    {
        configs.push_back(std::make_unique<CParameterConfig>(Declaration(NewDataKindMatrix, 0, flags)));
        auto group = std::make_unique<Group>(&parent, &owner);
        group->SetParameterConfig(configs.back().get());
        group->ApplyConfig();
        group->Layout(CLayoutRect(10, 10, 490, 490), GROUP_LAYOUT_STANDARD);
        group->Show();
        return group;
    }

    // A form of one group of the code; shown on the host.
    template <class Group>
    Group* Build(int code, unsigned flags = PARAMETER_FLAG_INPUT, int tag = FORM_TAG_PARAMETERS)
    {
        // A results form passes 0 for BuildGroups' fourth argument and other forms pass 1, which
        // is why results forms show their groups with drops off. The declaration list is kept in
        // the fixture so it outlives the form. The dynamic_cast gives null when the first group is
        // of another class, which callers assert against.
        auto* form = new CFormParametersCollect(tag, &host);
        form->setGeometry(0, 0, 520, 620);
        forms.push_back(form);
        declarations.push_back(Declare(code, flags));
        form->BuildGroups(declarations.back(), flags, 0, tag == FORM_TAG_RESULTS ? 0 : 1, nullptr);
        form->show();
        host.show();
        return dynamic_cast<Group*>(form->GetGroups().at(0));
    }

    // Parent of groups made by Make; laid out in its 500x500 area.
    QWidget parent;
    // Window that holds the forms made by Build; it is shown so exposure and visibility checks
    // have something to wait on.
    QWidget host;
    // Records the change and edit calls the groups make on their owner.
    RecordingOwner owner;
    std::vector<std::unique_ptr<CParameterConfig>> configs;
    std::vector<ParameterConfigList> declarations;
    // Raw pointers; TearDown resets and deletes each form.
    std::vector<CFormParametersCollect*> forms;
    CNewDataMatrixImage image;
    CNewDataMatrixData matrix;
    CNewDataArray array;
};

// --------------------------------------------------------------- the chip

TEST_F(PolyGroups, FactoryMakesTheThreeGroupsWithTheirPrompts)
{
    struct Case
    {
        int code;
        QString prompt;
    };
    // Each control code with the prompt its empty chip must show.
    const Case cases[] = {{CTRL_GROUP_POLY_MATRIX, PolyMatrixChipPrompt},
                          {CTRL_GROUP_POLY_SINGLE_MATRIX, PolySingleMatrixChipPrompt},
                          {CTRL_GROUP_POLY_3D_MATRIX, Poly3DMatrixChipPrompt}};
    for (const Case& c : cases) {
        // The factory's group is owned here and deleted at the end of each iteration.
        std::unique_ptr<ICtrlGroupParameter> group(CreateCtrlGroup(c.code, &parent, &owner));
        ASSERT_NE(group, nullptr) << c.code;
        EXPECT_EQ(group->GetControlCode(), c.code);
        // All three codes must put a CStaticNewDataPolyMask in front as the main control.
        auto* chip = dynamic_cast<CStaticNewDataPolyMask*>(group->GetMainControl());
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(ChipText(chip).text, c.prompt);
        EXPECT_EQ(chip->focusPolicy(), Qt::ClickFocus) << "the mask chip is no tab stop";
        // With drops off, the prompt gives way to the null text.
        group->EnableDrop(0);
        EXPECT_EQ(ChipText(chip).text, ChipNullText);
        // Empty, it is never valid, even for an optional declaration.
        CParameterConfig optional = Declaration(NewDataKindMatrix, 0, PARAMETER_FLAG_INPUT | PARAMETER_FLAG_OPTIONAL);
        // Declared optional and still invalid, because the empty group holds no item.
        group->SetParameterConfig(&optional);
        group->ApplyConfig();
        EXPECT_EQ(group->IsValid(), 0);
        group->Reset();
    }
    // Pins the literal wording, so changing a constant's text fails here as well.
    EXPECT_EQ(QString("Drag in a image or a matrix data."), PolyMatrixChipPrompt);
    EXPECT_EQ(QString("Drag in a matrix data."), PolySingleMatrixChipPrompt);
    EXPECT_EQ(QString("Drag in a matrix data or a matrix array(3D)."), Poly3DMatrixChipPrompt);
}

// What a real drag of each item onto each empty group's chip may do; the
// group's own declaration (here a point) plays no part.
TEST_F(PolyGroups, ChipTakesWhatANestedDisplayTakes)
{
    // An item of a kind none of the three groups accepts, used as the all-false row.
    FakeItem point(NewDataKindPoint, 1);
    // Every group gets this point declaration, so the results show acceptance does not depend on
    // it.
    CParameterConfig pointDeclaration = Declaration(NewDataKindPoint, 1);
    auto poly = std::make_unique<CCtrlGroupNewDataPolyMatrix>(&parent, &owner);
    auto single = std::make_unique<CCtrlGroupNewDataPolySingleMatrixData>(&parent, &owner);
    auto cube = std::make_unique<CCtrlGroupNewDataPoly3DMatrix>(&parent, &owner);
    std::array<ICtrlGroupParameter*, 3> groups{poly.get(), single.get(), cube.get()};
    for (ICtrlGroupParameter* group : groups) {
        group->SetParameterConfig(&pointDeclaration);
        group->ApplyConfig();
    }
    struct Case
    {
        INewData* item;
        std::array<bool, 3> accepted;
    };
    // Columns are the poly, single and 3D groups in that order; only the 3D group takes an array,
    // and no group takes a point.
    const Case cases[] = {{&image, {true, true, true}},
                          {&matrix, {true, true, true}},
                          {&array, {false, false, true}},
                          {&point, {false, false, false}}};
    for (const Case& c : cases) {
        for (size_t g = 0; g < groups.size(); ++g) {
            TreeDrag drag(TREE_NODE_DATA_ITEM, c.item);
            auto* chip = static_cast<IStaticNewData*>(groups[g]->GetMainControl());
            // Accepted items are shown; take them back out for the next case.
            const DragOutcome outcome = DragAndDrop(chip, drag.Data());
            EXPECT_EQ(outcome.moveAccepted, c.accepted[g]) << c.item->GetName().toStdString() << " on group " << g;
            // Empties the group so the next drop starts from the bare chip and not from a nested
            // display.
            groups[g]->ShowValue(CVariantValue(), 0, 0);
        }
    }
    // A frozen group takes no drops (a run uses what it shows).
    poly->Freeze(this);
    TreeDrag drag(TREE_NODE_DATA_ITEM, &matrix);
    EXPECT_FALSE(DragAndDrop(poly->GetMainControl(), drag.Data()).moveAccepted);
    poly->Unfreeze();
    for (ICtrlGroupParameter* group : groups)
        group->Reset();
}

// ---------------------------------------------------------------- code 512

TEST_F(PolyGroups, ImageDropShowsAnImageGroupTitledWithTheItemsName)
{
    auto* group = Build<CCtrlGroupNewDataPolyMatrix>(CTRL_GROUP_POLY_MATRIX);
    ASSERT_NE(group, nullptr);
    // Visibility is only meaningful once the host window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(Shown(group->GetCaption()));
    EXPECT_TRUE(Shown(group->GetChip()));

    // Dragged as an image node, not as a plain data item.
    TreeDrag drag(TREE_NODE_IMAGE, &image);
    EXPECT_TRUE(DragAndDrop(group->GetChip(), drag.Data()).dropAccepted);
    CCtrlGroupNewDataMatrixImage* shown = group->GetImageGroup();
    ASSERT_EQ(group->GetActiveGroup(), shown);
    EXPECT_EQ(CaptionOf(shown), QStringLiteral("picture"));
    EXPECT_TRUE(Shown(shown->GetCaption()));
    EXPECT_TRUE(Shown(shown->GetChip()));
    // A nested image chip taller than 100 pixels shows it got the form's height, not a fixed chip
    // size.
    EXPECT_GT(shown->GetChip()->height(), 100) << "the image takes the form's height";
    EXPECT_FALSE(Shown(group->GetCaption()));
    EXPECT_FALSE(Shown(group->GetChip()));
    EXPECT_FALSE(Shown(group->GetMatrixEdit()->GetGrid()));
    // A clone is shown, the item is held.
    EXPECT_EQ(group->GetHeldItem(), &image);
    INewData* clone = shown->GetChip()->GetItem();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, &image);
    EXPECT_EQ(clone, group->GetDisplayClone());
    EXPECT_TRUE(shown->GetChip()->RecognisesItem(*clone)) << "drawn as a picture";
    EXPECT_EQ(group->IsValid(), 1);
    CVariantValue value;
    EXPECT_EQ(group->GetValue(value, 0).GetObjectPointer(), clone);

    // Empty again: the nested group goes, the caption and the prompt come back.
    group->ShowValue(CVariantValue(), 0, 0);
    EXPECT_EQ(group->GetActiveGroup(), nullptr);
    EXPECT_EQ(group->GetDisplayClone(), nullptr);
    EXPECT_FALSE(Shown(shown->GetChip()));
    EXPECT_TRUE(Shown(group->GetChip()));
    EXPECT_EQ(ChipText(group->GetChip()).text, PolyMatrixChipPrompt);
    // No listener stays on the original once the group is empty.
    EXPECT_EQ(image.GetChangeListenerCount(), 0);
}

TEST_F(PolyGroups, MatrixDataShowsAReadOnlyGridTitledWithTheItemsName)
{
    struct Case
    {
        unsigned flags;
        int tag;
        bool listener;
    };
    // The input row expects the grid listener and live drops; the result row expects neither.
    const Case cases[] = {{PARAMETER_FLAG_INPUT, FORM_TAG_PARAMETERS, true},
                          {PARAMETER_FLAG_RESULT, FORM_TAG_RESULTS, false}};
    for (const Case& c : cases) {
        auto* group = Build<CCtrlGroupNewDataPolyMatrix>(CTRL_GROUP_POLY_MATRIX, c.flags, c.tag);
        ASSERT_NE(group, nullptr);
        group->ShowValue(Carrying(&matrix), 0, 0);
        CCtrlGroupParameterMatrixEdit* editor = group->GetMatrixEdit();
        ASSERT_EQ(group->GetActiveGroup(), editor);
        EXPECT_EQ(CaptionOf(editor), QStringLiteral("numbers"));
        EXPECT_TRUE(Shown(editor->GetCaption())) << c.tag;
        EXPECT_TRUE(Shown(editor->GetGrid())) << c.tag;
        EXPECT_FALSE(Shown(group->GetCaption()));
        // The poly group's grid is read-only; its 3 rows and 4 columns come from Numbers(3, 4) in
        // Fill.
        EXPECT_EQ(editor->GetGrid()->IsReadOnly(), 1);
        EXPECT_EQ(editor->GetRows(), 3);
        EXPECT_EQ(editor->GetColumns(), 4);
        EXPECT_EQ(editor->FindOption(MATRIX_VIEW_LISTENER) != nullptr, c.listener);
        // The listener, when there is one, is the poly group itself, so grid events reach the
        // group and not the nested editor.
        EXPECT_EQ(editor->GetGrid()->GetListener(),
                  c.listener ? static_cast<INotifySourceMatrixView*>(group) : nullptr);
        // The editor holds the clone, not the fixture's matrix.
        EXPECT_EQ(editor->GetHeldItem(), group->GetDisplayClone());
        EXPECT_NE(editor->GetHeldItem(), &matrix);
        // The result form's drops are off: the empty chip says "Null.".
        group->ShowValue(CVariantValue(), 0, 0);
        // The input form shows the prompt again, the results form the null text, since Build
        // turned its drops off.
        EXPECT_EQ(ChipText(group->GetChip()).text, c.listener ? PolyMatrixChipPrompt : ChipNullText);
        EXPECT_EQ(matrix.GetChangeListenerCount(), 0);
    }
}

// A drop on the shown image or grid reaches the group's chip and replaces the item.
TEST_F(PolyGroups, DropsOnTheNestedDisplayComeBackThroughTheGroup)
{
    auto* group = Build<CCtrlGroupNewDataPolyMatrix>(CTRL_GROUP_POLY_MATRIX);
    ASSERT_NE(group, nullptr);
    // Starts on the image display so the first drop lands on the nested image chip.
    group->ShowValue(Carrying(&image), 0, 0);
    CNewDataMatrixData other;
    other.SetName(QStringLiteral("other"));
    Fill(other);

    // A matrix dropped on the image chip switches the group to its matrix editor and leaves the
    // image chip empty.
    TreeDrag onImage(TREE_NODE_DATA_ITEM, &matrix);
    EXPECT_TRUE(DragAndDrop(group->GetImageGroup()->GetChip(), onImage.Data()).dropAccepted);
    EXPECT_EQ(group->GetHeldItem(), &matrix);
    EXPECT_EQ(group->GetActiveGroup(), group->GetMatrixEdit());
    EXPECT_EQ(group->GetImageGroup()->GetChip()->GetItem(), nullptr);

    TreeDrag onGrid(TREE_NODE_DATA_ITEM, &other);
    // The grid's viewport is the widget that receives drops for a scroll area, so the drag targets
    // it, not the grid.
    EXPECT_TRUE(DragAndDrop(group->GetMatrixEdit()->GetGrid()->viewport(), onGrid.Data()).dropAccepted);
    EXPECT_EQ(group->GetHeldItem(), &other);
    EXPECT_EQ(CaptionOf(group->GetMatrixEdit()), QStringLiteral("other"));

    // An image dropped on the grid switches back to the image display.
    TreeDrag back(TREE_NODE_IMAGE, &image);
    EXPECT_TRUE(DragAndDrop(group->GetMatrixEdit()->GetGrid()->viewport(), back.Data()).dropAccepted);
    EXPECT_EQ(group->GetActiveGroup(), group->GetImageGroup());
    // Items that were replaced keep no listener from the group.
    EXPECT_EQ(matrix.GetChangeListenerCount() + other.GetChangeListenerCount(), 0);
    group->Reset();
    EXPECT_EQ(image.GetChangeListenerCount(), 0);
}

TEST_F(PolyGroups, TheOwnerHearsOfTheGroupNotOfTheNestedOne)
{
    // Made outside a form so the fixture's owner receives the group's notifications directly.
    auto group = Make<CCtrlGroupNewDataPolyMatrix>();
    group->ShowValue(Carrying(&matrix), 0, 0);
    // The first showing reports one change, naming the outer group and the original matrix.
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].group, group.get());
    EXPECT_EQ(owner.changes[0].item, &matrix);
    INewData* clone = group->GetDisplayClone();

    // The same item again changes nothing.
    group->ShowValue(Carrying(&matrix), 0, 0);
    EXPECT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(group->GetDisplayClone(), clone);

    owner.changes.clear();
    // Every change reported while switching to the image names the outer group, and the last one
    // carries the new clone.
    group->ShowValue(Carrying(&image), 0, 0);
    for (const auto& change : owner.changes)
        EXPECT_EQ(change.group, group.get());
    ASSERT_FALSE(owner.changes.empty());
    EXPECT_EQ(owner.changes.back().item, group->GetDisplayClone());

    // A double-click on the nested chip is the group's edit: of what it shows.
    owner.edits.clear();
    // A double-click on the nested chip becomes exactly one edit, of the clone the group shows.
    QTest::mouseDClick(group->GetImageGroup()->GetChip(), Qt::LeftButton);
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0], group->GetDisplayClone());
    group->Reset();
}

// Selecting cells in the read-only grid sends their rectangle as a shape region.
TEST_F(PolyGroups, SelectedCellsBecomeAShapeRegion)
{
    // Constructed before the group so it is still alive to record the group's removal when the
    // group is destroyed.
    CFakeNotifyRegistry registry;
    auto group = Make<CCtrlGroupNewDataPolyMatrix>();
    group->ShowValue(Carrying(&matrix), 0, 0);
    CViewVarMatrix* grid = group->GetMatrixEdit()->GetGrid();
    ASSERT_EQ(grid->GetListener(), static_cast<INotifySourceMatrixView*>(group.get()));
    // The selection payload (1, 2, 3, 1) arrives as QRect(1, 2, 3, 1), i.e. x 1, y 2, width 3,
    // height 1.
    const std::int32_t cells[4] = {1, 2, 3, 1};
    grid->GetListener()->OnMatrixViewSourceNotify(MATRIX_VIEW_SELECTION, reinterpret_cast<LPARAM>(cells), 0);
    // A row-header notification raises neither a second region nor a matrix-view event.
    grid->GetListener()->OnMatrixViewSourceNotify(MATRIX_VIEW_ROW_HEADER, 1, 0);
    ASSERT_EQ(registry.raisedShapeRegions.size(), 1u);
    const auto& region = registry.raisedShapeRegions[0];
    EXPECT_EQ(region.source, static_cast<INotifySourceShapeRegion*>(group.get()));
    EXPECT_EQ(region.view, group->GetChip());
    EXPECT_EQ(region.rect, QRect(1, 2, 3, 1));
    EXPECT_TRUE(registry.raisedMatrixViews.empty());
    group->Reset();
    // The interface pointers are taken before reset, since the comparisons below need them after
    // the group is gone; each source must be removed exactly once.
    INotifySourceMatrixView* viewSource = group.get();
    INotifySourceShapeRegion* regionSource = group.get();
    group.reset();
    EXPECT_EQ(std::count(registry.removedMatrixViewSources.begin(), registry.removedMatrixViewSources.end(), viewSource), 1);
    EXPECT_EQ(std::count(registry.removedShapeRegionSources.begin(), registry.removedShapeRegionSources.end(), regionSource),
              1);
}

// ---------------------------------------------------------------- code 513

TEST_F(PolyGroups, SingleMatrixEditsTheCloneAndOpensTheItemsEditor)
{
    CFakeNotifyRegistry registry;
    auto* group = Build<CCtrlGroupNewDataPolySingleMatrixData>(CTRL_GROUP_POLY_SINGLE_MATRIX);
    ASSERT_NE(group, nullptr);
    // The trailing "-" is turned into " - " followed by the item's name, giving
    // "rectangle_container - numbers".
    group->SetTitleText(QStringLiteral("rectangle_container-"));
    group->ShowValue(Carrying(&matrix), 0, 0);
    CCtrlGroupParameterMatrixEdit* editor = group->GetMatrixEdit();
    ASSERT_EQ(group->GetActiveGroup(), editor);
    EXPECT_EQ(CaptionOf(editor), QStringLiteral("rectangle_container - numbers"));
    // Unlike the poly group's grid, this grid can be edited.
    EXPECT_EQ(editor->GetGrid()->IsReadOnly(), 0);
    EXPECT_TRUE(Shown(editor->GetGrid()));
    EXPECT_GT(editor->GetGrid()->height(), 100);

    // A cell edit reaches the clone only, and the registry as event 4.
    ASSERT_EQ(editor->GetGrid()->WriteCellText(1, 1, QStringLiteral("99"), 1), 0);
    CVariantValue value;
    INewData* shown = group->GetValue(value, 0).GetObjectPointer();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, &matrix);
    EXPECT_EQ(dynamic_cast<INewDataMatrix*>(shown)->GetValue().at<int>(0, 0), 99);
    EXPECT_EQ(matrix.GetValue().at<int>(0, 0), 1);
    // The write is raised once, with the group as source and the editor's grid attached.
    ASSERT_EQ(registry.raisedMatrixViews.size(), 1u);
    EXPECT_EQ(registry.raisedMatrixViews[0].source, static_cast<INotifySourceMatrixView*>(group));
    EXPECT_EQ(registry.raisedMatrixViews[0].event, MATRIX_VIEW_CELL_WRITTEN);
    EXPECT_EQ(registry.raisedMatrixViews[0].grid, editor->GetGrid());

    // A double-click in the grid edits the held item, calling back to the group.
    auto standalone = Make<CCtrlGroupNewDataPolySingleMatrixData>();
    standalone->ShowValue(Carrying(&matrix), 0, 0);
    // The double-click edits the original held item, not the clone, and registers the group as the
    // listener to call back.
    standalone->GetMatrixEdit()->GetGrid()->GetListener()->OnMatrixViewSourceNotify(MATRIX_VIEW_DOUBLE_CLICK, 1, 1);
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0], &matrix);
    EXPECT_EQ(owner.editCallbacks[0], static_cast<INewDataChangeListener*>(standalone.get()));

    // The item changed by its editor: the grid shows the new content.
    matrix.GetValue().at<int>(0, 1) = 42;
    matrix.NotifyChanged(NewDataEventChanged);
    EXPECT_EQ(editor->GetGrid()->GetCellText(1, 2), QStringLiteral("42"));

    // The same item again shows a fresh clone.
    RecordingListener oldClone;
    group->GetDisplayClone()->AddChangeListener(&oldClone);
    group->ShowValue(Carrying(&matrix), 0, 0);
    EXPECT_EQ(oldClone.codes, std::vector<int>{NewDataEventDeleting});
    EXPECT_NE(group->GetDisplayClone(), nullptr);
    EXPECT_EQ(editor->GetHeldItem(), group->GetDisplayClone());
    standalone->Reset();
}

// ---------------------------------------------------------------- code 514

TEST_F(PolyGroups, ThreeDShowsTheItemItselfInTheGroupForItsKind)
{
    auto* group = Build<CCtrlGroupNewDataPoly3DMatrix>(CTRL_GROUP_POLY_3D_MATRIX);
    ASSERT_NE(group, nullptr);
    // With the trailing "-" and no item name added, the nested caption is "dst_hist".
    group->SetTitleText(QStringLiteral("dst_hist-"));
    struct Case
    {
        INewData* item;
        size_t nested;
    };
    // Matrix, then array, then matrix again covers switching between the two nested groups in both
    // directions.
    const Case cases[] = {{&matrix, 0}, {&array, 1}, {&matrix, 0}};
    for (const Case& c : cases) {
        TreeDrag drag(TREE_NODE_DATA_ITEM, c.item);
        // After the first drop the bare chip is hidden, so later drops go to the active nested
        // group's control.
        EXPECT_TRUE(DragAndDrop(group->GetActiveGroup() ? group->GetActiveGroup()->GetMainControl()
                                                        : group->GetMainControl(),
                                drag.Data())
                        .dropAccepted);
        ICtrlGroupParameter* active = group->GetActiveGroup();
        ASSERT_EQ(active, group->GetNestedGroups()[c.nested]);
        EXPECT_EQ(CaptionOf(active), QStringLiteral("dst_hist"));
        EXPECT_TRUE(Shown(active->GetMainControl()));
        EXPECT_FALSE(Shown(group->GetChip()));
        // Unlike the other two groups, this one shows the item itself: no clone, and two listeners
        // on the item.
        EXPECT_EQ(static_cast<IStaticNewData*>(active->GetMainControl())->GetItem(), c.item);
        EXPECT_EQ(group->GetDisplayClone(), nullptr);
        EXPECT_EQ(c.item->GetChangeListenerCount(), 2) << "the nested group and the group's watch";
    }
    // An item of another kind counts as none: the chip comes back.
    FakeItem point(NewDataKindPoint, 1);
    group->ShowValue(Carrying(&point), 0, 0);
    EXPECT_EQ(group->GetActiveGroup(), nullptr);
    EXPECT_TRUE(Shown(group->GetChip()));
    group->Reset();
    EXPECT_EQ(matrix.GetChangeListenerCount() + array.GetChangeListenerCount(), 0);
    // Laid out again, only the caption and the chip show.
    forms.back()->LayoutGroups(0, GROUP_LAYOUT_STANDARD, 1);
    for (ICtrlGroupParameter* nested : group->GetNestedGroups())
        EXPECT_FALSE(Shown(nested->GetMainControl()));
    EXPECT_TRUE(Shown(group->GetChip()));
    EXPECT_EQ(group->GetChip()->size(), QSize(240, 80));
}

// ------------------------------------------------------------- ownership

enum class Kind { Image, Matrix, Array };
// The order must match the paths table in OwnershipCaseName, which is indexed by the enum value;
// Kind's order must match the kinds table the same way.
enum class Release { ReleaseValue, Temporary, ReplacedTemporary, DeletedElsewhere, Destroyed };

struct OwnershipCase
{
    int code;
    Kind kind;
    Release release;
};

// Combines the fixture with gtest's parameter interface so each OwnershipCase runs as its own
// test.
class PolyOwnership : public PolyGroups, public ::testing::WithParamInterface<OwnershipCase>
{
};

// Heap-allocated with a counted destructor; the group or the test deletes it, depending on the
// path.
template <class Item>
INewData* MakeCounted(int* deletions)
{
    auto* item = new Counted<Item>(QStringLiteral("owned"), deletions);
    Fill(*item);
    return item;
}

// Whichever path releases the items, the held item is deleted exactly once (or
// not at all when it belongs to the workspace), the clone once (the sanitizer
// build reports a double delete or a leak), and no item keeps a listener.
TEST_P(PolyOwnership, EachItemIsDeletedExactlyOnce)
{
    const OwnershipCase c = GetParam();
    int deletions = 0;
    INewData* item = c.kind == Kind::Image    ? MakeCounted<CNewDataMatrixImage>(&deletions)
                     : c.kind == Kind::Matrix ? MakeCounted<CNewDataMatrixData>(&deletions)
                                              : MakeCounted<CNewDataArray>(&deletions);
    // Only the two temporary paths mark the item as new; those cases expect the group to delete
    // it.
    const bool temporary = c.release == Release::Temporary || c.release == Release::ReplacedTemporary;
    item->SetNewItemFlag(temporary ? 1 : 0);
    // A listener from outside the group; its record shows whether the item announced its Deleting.
    RecordingListener outsider;
    item->AddChangeListener(&outsider);

    std::unique_ptr<ICtrlGroupParameter> group(CreateCtrlGroup(c.code, &parent, &owner));
    // Every code gets the same result declaration, so only the group class and release path vary.
    CParameterConfig result = Declaration(NewDataKindMatrix, 0, PARAMETER_FLAG_RESULT);
    group->SetParameterConfig(&result);
    group->ApplyConfig();
    group->Layout(CLayoutRect(10, 10, 490, 490), GROUP_LAYOUT_STANDARD);
    group->ShowValue(Carrying(item), 0, 0);
    ASSERT_EQ(group->GetHeldItem(), item);
    RecordingListener cloneListener;
    INewData* clone = nullptr;
    // The 3D group shows the item itself, so only the other two have a clone to watch.
    if (c.code != CTRL_GROUP_POLY_3D_MATRIX) {
        // GetDisplayClone is reached through each concrete class, so the dynamic_cast picks the
        // right one.
        clone = dynamic_cast<CCtrlGroupNewDataPolyMatrix*>(group.get())
                    ? static_cast<CCtrlGroupNewDataPolyMatrix*>(group.get())->GetDisplayClone()
                    : static_cast<CCtrlGroupNewDataPolySingleMatrixData*>(group.get())->GetDisplayClone();
        ASSERT_NE(clone, nullptr);
        clone->AddChangeListener(&cloneListener);
    }

    int expected = 1;
    switch (c.release) {
    case Release::ReleaseValue:
        group->ReleaseValue();
        break;
    case Release::Temporary:
        group->ReleaseTemporaryValue();
        break;
    // Showing another item deletes the temporary held item at once (deletions is 1 already); other
    // is local, so Reset must run before it goes out of scope.
    case Release::ReplacedTemporary: {
        CNewDataMatrixData other;
        Fill(other);
        group->ShowValue(Carrying(&other), 0, 0);
        EXPECT_EQ(deletions, 1);
        group->ReleaseTemporaryValue();
        group->Reset();
        break;
    }
    // The outside listener is removed first, so its record has no Deleting; the Deleting notice
    // before the delete lets the group drop its pointer to the item.
    case Release::DeletedElsewhere:
        item->RemoveChangeListener(&outsider);
        item->NotifyChanged(NewDataEventDeleting);
        delete item;
        // The group stays on what it showed, without the item, until emptied.
        group->ShowValue(CVariantValue(), 0, 0);
        group->Reset();
        group->ReleaseValue();
        break;
    case Release::Destroyed:
        expected = 0;
        break;
    }
    // Releasing the temporary value deletes the clone, whose listener must hear Deleting exactly
    // once.
    if (clone && c.release != Release::Destroyed) {
        group->ReleaseTemporaryValue();
        EXPECT_EQ(std::count(cloneListener.codes.begin(), cloneListener.codes.end(), NewDataEventDeleting), 1);
    }
    // Skipped for the path where the outside listener was removed and the path where the item
    // survives.
    if (c.release != Release::Destroyed && c.release != Release::DeletedElsewhere) {
        EXPECT_EQ(std::count(outsider.codes.begin(), outsider.codes.end(), NewDataEventDeleting), 1);
    }
    if (c.release != Release::Destroyed) {
        EXPECT_EQ(group->GetHeldItem(), nullptr);
        group->Reset();
    }
    // Destroyed while showing: the destructor alone cleans up.
    group.reset();
    if (clone && c.release == Release::Destroyed) {
        EXPECT_EQ(std::count(cloneListener.codes.begin(), cloneListener.codes.end(), NewDataEventDeleting), 1);
    }
    EXPECT_EQ(deletions, expected);
    // The one remaining listener is the outside one; the test then deletes the item itself.
    if (expected == 0) {
        // The workspace's item outlives the group and keeps only its own listeners.
        EXPECT_EQ(item->GetChangeListenerCount(), 1);
        item->RemoveChangeListener(&outsider);
        delete item;
    }
}

// Five code and kind pairs times five release paths give 25 cases.
std::vector<OwnershipCase> OwnershipCases()
{
    std::vector<OwnershipCase> cases;
    const std::pair<int, Kind> shapes[] = {{CTRL_GROUP_POLY_MATRIX, Kind::Image},
                                           {CTRL_GROUP_POLY_MATRIX, Kind::Matrix},
                                           {CTRL_GROUP_POLY_SINGLE_MATRIX, Kind::Matrix},
                                           {CTRL_GROUP_POLY_3D_MATRIX, Kind::Matrix},
                                           {CTRL_GROUP_POLY_3D_MATRIX, Kind::Array}};
    for (const auto& [code, kind] : shapes) {
        for (Release release : {Release::ReleaseValue, Release::Temporary, Release::ReplacedTemporary,
                                Release::DeletedElsewhere, Release::Destroyed})
            cases.push_back({code, kind, release});
    }
    return cases;
}

// Joins the code's decimal value, the kind name and the path name, e.g. Kind::Image with
// Release::ReleaseValue ends in "ImageReleaseValue"; both tables are indexed by enum value.
std::string OwnershipCaseName(const ::testing::TestParamInfo<OwnershipCase>& info)
{
    static const char* const kinds[] = {"Image", "Matrix", "Array"};
    static const char* const paths[] = {"ReleaseValue", "Temporary", "ReplacedTemporary", "DeletedElsewhere",
                                        "Destroyed"};
    return std::to_string(info.param.code) + kinds[static_cast<int>(info.param.kind)] +
           paths[static_cast<int>(info.param.release)];
}

INSTANTIATE_TEST_SUITE_P(AllPaths, PolyOwnership, ::testing::ValuesIn(OwnershipCases()), OwnershipCaseName);

// ------------------------------------------------------------- screenshot

// Renders a form with the three groups holding an image, a matrix and an
// array, for a person to look at: writes poly_groups.png into the folder
// IMAGISCOPIA_SCREENSHOT_DIR names.
TEST_F(PolyGroups, ScreenshotOnRequest)
{
    // Skipped unless the variable names a folder, so ordinary runs write no file.
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set IMAGISCOPIA_SCREENSHOT_DIR to a folder for the picture";
    // Channel 0 falls from 255 down the rows, channel 1 rises from 0 across the columns and
    // channel 2 stays 120, so the gradient shows whether the picture is drawn.
    cv::Mat scene(120, 200, CV_8UC3);
    for (int y = 0; y < scene.rows; ++y)
        for (int x = 0; x < scene.cols; ++x)
            scene.at<cv::Vec3b>(y, x) = cv::Vec3b(255 - y, static_cast<uchar>(x), 120);
    image.GetValue() = scene;

    QWidget window;
    window.resize(520, 900);
    auto* form = new CFormParametersCollect(FORM_TAG_PARAMETERS, &window);
    form->setGeometry(0, 0, 520, 900);
    // One declaration per group code, built in this order, so the groups below are indexed 0 to 2
    // in the same order.
    const ParameterConfigList configs{
        std::make_shared<CParameterConfig>(QStringLiteral("src"), PARAMETER_FLAG_INPUT, 0, 21, 0, 0,
                                           CTRL_GROUP_POLY_3D_MATRIX, QString(), 0),
        std::make_shared<CParameterConfig>(QStringLiteral("point_container"), PARAMETER_FLAG_INPUT, 0, 21, 0, 0,
                                           CTRL_GROUP_POLY_SINGLE_MATRIX, QString(), 1),
        std::make_shared<CParameterConfig>(QStringLiteral("image"), PARAMETER_FLAG_INPUT, 0, 21, 0, 0,
                                           CTRL_GROUP_POLY_MATRIX, QString(), 2)};
    form->BuildGroups(configs, PARAMETER_FLAG_INPUT, 0, 1, nullptr);
    ASSERT_EQ(form->GetGroups().size(), 3u);
    form->GetGroups()[0]->ShowValue(Carrying(&array), 0, 0);
    form->GetGroups()[1]->ShowValue(Carrying(&matrix), 0, 0);
    form->GetGroups()[2]->ShowValue(Carrying(&image), 0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // save returns false when the file cannot be written, which fails the test.
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(QStringLiteral("poly_groups.png"))));
    // The groups let go of the fixture's items before the form is deleted, ahead of the window on
    // the stack.
    form->ResetGroups();
    delete form;
}

} // namespace
