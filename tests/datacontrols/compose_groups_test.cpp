// The composed point and rectangle groups: number edits that hand the function
// an item of the group's own, take dropped items by copying their numbers and
// follow shapes and regions delivered through the listener registry.

#include "datacontrols_fixture.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/FormParametersCollect.h"
#include "controls/FunctionForms.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/SharedNames.h"
#include "datacontrols/CtrlGroupNewDataCompose.h"
#include "datacontrols/DataCtrlGroupMakers.h"
#include "support/FakeNotifyRegistry.h"
#include "support/RecordingDialogService.h"

#include <QDir>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace {

// Shapes live on the image side; the tests read this stand-in through the
// shape reader the image side installs.
struct TestShape
{
    int type = 1;  // 1 rectangle, 2 point
    int x = 0, y = 0, width = 0, height = 0;
};

// Reinterprets the IShape pointer as a TestShape and copies its five fields into the row in
// declaration order: type, x, y, width, height. For example, {1, 30, 40, 5, 6} becomes the row {1,
// 30, 40, 5, 6}. It always returns true, so any pointer made by AsShape reads successfully.
bool ReadTestShape(const IShape* shape, CMatrixRowShape& row)
{
    const auto* test = reinterpret_cast<const TestShape*>(shape);
    row = {test->type, test->x, test->y, test->width, test->height};
    return true;
}

// Only the address changes type; ReadTestShape casts it back, so the pointer must come from a
// TestShape that outlives every notification carrying it.
IShape* AsShape(TestShape& shape)
{
    return reinterpret_cast<IShape*>(&shape);
}

// Installs the reader for one test.
class ScopedShapeReader
{
public:
    // The destructor puts nullptr back so the next test starts with no reader;
    // PointListenerTakesTheShapesPositionOnMovesAndDraws depends on that for its first
    // notification, sent before its own reader exists.
    ScopedShapeReader() { SetShapeRowReader(&ReadTestShape); }
    ~ScopedShapeReader() { SetShapeRowReader(nullptr); }
};

// Stands in for a run that still reads an item: it objects to changing and deleting it.
class RunGuard : public INewDataChangeListener
{
public:
    // Query codes 1 and 2 answer -1 and every other code answers 0; change notifications are
    // always accepted.
    int OnNewDataChanged(int, INewData*) override { return 0; }
    int OnNewDataQuery(int code, INewData*) override { return code == 1 || code == 2 ? -1 : 0; }
};

// Texts come in GetSubGroups order: left, top, width and height for a rectangle group, and x and y
// for a point group, the order the captions are checked in below.
template <class Group>
QStringList EditTexts(const Group& group)
{
    QStringList texts;
    for (const CCtrlGroupParameterNumberEdit* sub : group.GetSubGroups())
        texts << sub->GetEdit()->text();
    return texts;
}

void Type(QLineEdit* edit, const QString& text)
{
    // Selecting all first makes the typed keys replace the whole content rather than land beside
    // the existing "0".
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A parameter declaration: a data item of the kind (sub-kind 1), or an INT number for kind 0.
std::shared_ptr<CParameterConfig> Declare(const QString& name, int kind, int code, int id,
                                          const QString& options = QString())
{
    // A nonzero kind gives sub-kind 1 and no default text, while kind 0 gives sub-kind 0 and the
    // default "0". The control code and the id pass straight through.
    auto config = std::make_shared<CParameterConfig>(name, PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_INT, kind,
                                                     kind ? 1 : 0, 0, code, kind ? QString() : QStringLiteral("0"),
                                                     id);
    // Options are set after construction because the constructor call takes none.
    config->m_strOptions = options;
    return config;
}

// Any value without a CNewDataRect2i, whether empty or of another kind, maps to (-1, -1, -1, -1).
// No test expects that rectangle, so a wrong type shows as a failed comparison instead of a null
// dereference.
cv::Rect RectOf(const CVariantValue& value)
{
    auto* item = dynamic_cast<CNewDataRect2i*>(value.GetObjectPointer());
    return item ? item->GetValue() : cv::Rect(-1, -1, -1, -1);
}

// parent and owner come from DataGroupTest; owner records the changes, edits and requests the
// tests inspect afterwards.
class ComposeGroups : public DataGroupTest
{
protected:
    // As a form builds them: options, declaration, ApplyConfig.
    template <class Group>
    std::unique_ptr<Group> MakeComposed(const QString& options = QString(), CParameterConfig* config = nullptr)
    {
        // Point groups pass a null config. Layout and Show run last so the edits exist and are
        // visible when a test types into them or checks focus.
        auto group = std::make_unique<Group>(&parent, &owner);
        group->SetConfig(options);
        group->SetParameterConfig(config);
        group->ApplyConfig();
        group->Layout(CLayoutRect(15, 10, 415, 300), GROUP_LAYOUT_STANDARD);
        group->Show();
        return group;
    }

    // The rectangle declaration shared by the rectangle groups: kind NewDataKindRect, sub-kind 1,
    // code CTRL_GROUP_COMPOSE_RECT, id 1.
    CParameterConfig roi = CParameterConfig(QStringLiteral("roi"), PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_INT,
                                            NewDataKindRect, 1, 0, CTRL_GROUP_COMPOSE_RECT, QString(), 1);
};

// ------------------------------------------------------------------ values

TEST_F(ComposeGroups, NewGroupsShowZeroAndHandOutAZeroItemOfTheirType)
{
    // The caption goes into PARAMETER_TITLE_TEXT and NUMBER_TYPE=1 follows after a comma.
    EXPECT_EQ(ComposeSubGroupOptions(QStringLiteral("Rect2i left:")),
              QStringLiteral("PARAMETER_TITLE_TEXT=Rect2i left:,NUMBER_TYPE=1"));

    auto rect = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    auto point = MakeComposed<CCtrlGroupNewDataComposePoint>();
    struct Case
    {
        ICtrlGroupParameter* group;
        std::vector<CCtrlGroupParameterNumberEdit*> subGroups;
        int code, kind;
        QStringList captions;
    };
    // 256 and 257 are the control codes expected from the two groups; each caption list also fixes
    // the sub-group count at four and two.
    const Case cases[] = {
        {rect.get(), rect->GetSubGroups(), 256, NewDataKindRect,
         {"Rect2i left:", "Rect2i top:", "Rect2i width:", "Rect2i height:"}},
        {point.get(), point->GetSubGroups(), 257, NewDataKindPoint, {"Point2i x:", "Point2i y:"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.group->GetControlCode(), c.code);
        ASSERT_EQ(c.subGroups.size(), static_cast<size_t>(c.captions.size()));
        for (size_t i = 0; i < c.subGroups.size(); ++i) {
            EXPECT_EQ(c.subGroups[i]->GetTitleText(), c.captions[i]);
            // Each sub-group answers to the composed group itself through its ICtrlGroupParent
            // side, not to the test's owner.
            EXPECT_EQ(c.subGroups[i]->GetOwner(), dynamic_cast<ICtrlGroupParent*>(c.group));
            EXPECT_EQ(c.subGroups[i]->GetEdit()->text(), QStringLiteral("0"));
            EXPECT_EQ(c.subGroups[i]->GetNumberType(), NUMBER_EDIT_INTEGER);
        }
        // The chip copies dropped items and is no tab stop.
        auto* chip = dynamic_cast<CStaticNewDataComposeMask*>(c.group->GetMainControl());
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->GetDropEffect(), static_cast<int>(DROPEFFECT_COPY));
        EXPECT_FALSE(chip->focusPolicy() & Qt::TabFocus);
        // All four edits hold the whole number 0 at this point, so the group is valid from the
        // start.
        EXPECT_EQ(c.group->IsValid(), 1);

        CVariantValue value;
        // A fresh group already hands out an item: nameless, of its own kind, sub-kind 1 and
        // new-item flag 0.
        c.group->GetValue(value, 0);
        INewData* item = value.GetObjectPointer();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetKind(), c.kind);
        EXPECT_EQ(item->GetSubKind(), 1);
        EXPECT_TRUE(item->GetName().isEmpty());
        EXPECT_EQ(item->GetNewItemFlag(), 0);
    }
    CVariantValue value;
    // GetValue returns the value it filled, so RectOf can read the call's result directly.
    EXPECT_EQ(RectOf(rect->GetValue(value, 0)), cv::Rect(0, 0, 0, 0));
    point->GetValue(value, 0);
    EXPECT_EQ(dynamic_cast<CNewDataPoint2i*>(value.GetObjectPointer())->GetValue(), cv::Point(0, 0));
    // Nothing is bound, so nothing was announced.
    EXPECT_TRUE(owner.changes.empty());
}

TEST_F(ComposeGroups, TypedNumbersReachTheSameItemAndTellNobody)
{
    auto group = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    const auto& subs = group->GetSubGroups();
    const char* typed[] = {"10", "20", "30", "40"};
    // typed[i] lands in sub-group i, giving left 10, top 20, width 30 and height 40.
    for (size_t i = 0; i < subs.size(); ++i)
        Type(subs[i]->GetEdit(), QString::fromLatin1(typed[i]));
    EXPECT_EQ(EditTexts(*group), QStringList({"10", "20", "30", "40"}));

    CVariantValue first;
    group->GetValue(first, 0);
    EXPECT_EQ(RectOf(first), cv::Rect(10, 20, 30, 40));
    EXPECT_TRUE(owner.changes.empty());

    // The second call answers the same item with the later edits; the copy
    // flag of an in/out declaration makes no clone of it. Letters do not get
    // in; an emptied edit reads 0.
    Type(subs[0]->GetEdit(), QStringLiteral("-5x"));
    subs[3]->GetEdit()->clear();
    CVariantValue second;
    // Passing 1 as the second argument still returns the pointer handed out by the first call, not
    // a clone.
    group->GetValue(second, 1);
    EXPECT_EQ(second.GetObjectPointer(), first.GetObjectPointer());
    EXPECT_EQ(RectOf(second), cv::Rect(-5, 20, 30, 0));
    EXPECT_EQ(second.GetObjectPointer()->GetNewItemFlag(), 0);
    EXPECT_TRUE(owner.changes.empty());
}

TEST_F(ComposeGroups, ShowValueCopiesFieldsOfItsOwnTypeOnlyAndNeverBinds)
{
    auto rect = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    auto point = MakeComposed<CCtrlGroupNewDataComposePoint>();
    CNewDataRect2i r;
    r.SetValue(cv::Rect(1, 2, 3, 4));
    CNewDataRect2f rf;
    rf.SetValue(cv::Rect2f(7.5f, 8.f, 9.f, 10.f));
    CNewDataPoint2i p;
    p.SetValue(cv::Point(-8, 9));

    // The edits take r's numbers, but no listener is added and no item is held. r's later changes
    // therefore never reach the edits.
    EXPECT_EQ(rect->ShowValue(Carrying(&r), 1, 1), 0);
    EXPECT_EQ(EditTexts(*rect), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(r.GetChangeListenerCount(), 0);
    EXPECT_EQ(rect->GetHeldItem(), nullptr);
    EXPECT_EQ(rect->GetChip()->GetItem(), nullptr);
    // The later changes of the item do not follow.
    r.SetValue(cv::Rect(100, 100, 100, 100));
    r.NotifyChanged(NewDataEventChanged);
    EXPECT_EQ(EditTexts(*rect), QStringList({"1", "2", "3", "4"}));

    // Another type, no item: the edits stay, the owner hears of no item.
    for (const CVariantValue& other : {Carrying(&rf), Carrying(&p), CVariantValue(), CVariantValue(7)}) {
        EXPECT_EQ(rect->ShowValue(other, 0, 0), 0);
        EXPECT_EQ(rect->SetValue(other), 0);
    }
    EXPECT_EQ(EditTexts(*rect), QStringList({"1", "2", "3", "4"}));
    // Five announcements in all: the first carries &r from the showing above, and the other four
    // carry a null item. Every announcement has a null previous item.
    ASSERT_EQ(owner.changes.size(), 5u);
    EXPECT_EQ(owner.changes[0].group, rect.get());
    for (size_t i = 0; i < owner.changes.size(); ++i) {
        EXPECT_EQ(owner.changes[i].previous, nullptr);
        EXPECT_EQ(owner.changes[i].item, i == 0 ? &r : nullptr) << i;
    }

    // CopyValue is ShowValue.
    EXPECT_EQ(point->CopyValue(Carrying(&p), 1), 0);
    EXPECT_EQ(EditTexts(*point), QStringList({"-8", "9"}));
    EXPECT_EQ(owner.changes.back().item, &p);

    // SetValue stores without showing; the next ApplyConfig shows (creation dialogs).
    p.SetValue(cv::Point(4, 5));
    // The point now holds (4, 5), but SetValue leaves the edits at -8 and 9 until ApplyConfig
    // runs.
    point->SetValue(Carrying(&p));
    EXPECT_EQ(EditTexts(*point), QStringList({"-8", "9"}));
    point->ApplyConfig();
    EXPECT_EQ(EditTexts(*point), QStringList({"4", "5"}));
}

// ------------------------------------------------------------------ drops

TEST_F(ComposeGroups, DropCopiesARect2iIntoTheEditsAndRefusesOtherRectangles)
{
    auto group = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    // EnableDrop(1) comes before any drag; only then do the chip and rows accept items.
    group->EnableDrop(1);
    CNewDataRect2i r;
    r.SetName(QStringLiteral("roi_0"));
    r.SetValue(cv::Rect(5, 6, 70, 80));
    CNewDataRect2f rf;
    rf.SetValue(cv::Rect2f(1.f, 2.f, 3.f, 4.f));

    {
        // TreeDrag packs a data-item tree node for r. DragAndDrop reports whether the move and the
        // drop were accepted, and with which action.
        TreeDrag drag(TREE_NODE_DATA_ITEM, &r);
        const DragOutcome outcome = DragAndDrop(group->GetChip(), drag.Data());
        EXPECT_TRUE(outcome.moveAccepted);
        EXPECT_TRUE(outcome.dropAccepted);
        EXPECT_EQ(outcome.dropAction, Qt::CopyAction);
    }
    EXPECT_EQ(EditTexts(*group), QStringList({"5", "6", "70", "80"}));
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].item, &r);
    // The drop copies numbers only: r gains no listener and its dirty flag stays 0.
    EXPECT_EQ(r.GetChangeListenerCount(), 0);
    EXPECT_EQ(r.GetDirtyFlag(), 0);
    CVariantValue value;
    group->GetValue(value, 0);
    // The group's own item holds the copied (5, 6, 70, 80); r itself is not handed out.
    EXPECT_NE(value.GetObjectPointer(), &r);
    EXPECT_EQ(RectOf(value), cv::Rect(5, 6, 70, 80));

    // A Rect2f is refused, with the declaration and without one.
    for (bool declared : {true, false}) {
        // Without the declaration, the group is reset, reconfigured empty, re-enabled for drops,
        // and given "5" in its first edit. That way both passes start with "5" there; in the
        // declared pass the "5" comes from the earlier drop.
        if (!declared) {
            group->Reset();
            group->SetConfig(QString());
            group->ApplyConfig();
            group->EnableDrop(1);
            Type(group->GetSubGroups()[0]->GetEdit(), QStringLiteral("5"));
        }
        TreeDrag drag(TREE_NODE_DATA_ITEM, &rf);
        const DragOutcome outcome = DragAndDrop(group->GetChip(), drag.Data());
        EXPECT_FALSE(outcome.moveAccepted) << declared;
        EXPECT_FALSE(outcome.dropAccepted) << declared;
        EXPECT_EQ(group->GetSubGroups()[0]->GetEdit()->text(), QStringLiteral("5"));
        // A refused drop adds no announcement, so the count stays at the one from r.
        EXPECT_EQ(owner.changes.size(), 1u);
    }

    // Dropped on an edit or a caption, the item still lands in the group; a
    // point group takes points and no rectangles.
    r.SetValue(cv::Rect(-1, -2, 3, 4));
    {
        TreeDrag drag(TREE_NODE_DATA_ITEM, &r);
        // Dropped on the height edit (index 3), the item still replaces all four numbers: (-1, -2,
        // 3, 4).
        EXPECT_TRUE(DragAndDrop(group->GetSubGroups()[3]->GetEdit(), drag.Data()).dropAccepted);
    }
    EXPECT_EQ(EditTexts(*group), QStringList({"-1", "-2", "3", "4"}));
    auto point = MakeComposed<CCtrlGroupNewDataComposePoint>();
    point->EnableDrop(1);
    CNewDataPoint2i p;
    p.SetValue(cv::Point(11, 12));
    {
        TreeDrag drag(TREE_NODE_DATA_ITEM, &r);
        EXPECT_FALSE(DragAndDrop(point->GetChip(), drag.Data()).dropAccepted);
    }
    {
        TreeDrag drag(TREE_NODE_DATA_ITEM, &p);
        // The point lands via the y row's caption, and both numbers are taken: 11 and 12.
        EXPECT_TRUE(DragAndDrop(point->GetSubGroups()[1]->GetCaption(), drag.Data()).dropAccepted);
    }
    EXPECT_EQ(EditTexts(*point), QStringList({"11", "12"}));
    // Text dragged onto an edit is the edit's business.
    QMimeData text;
    text.setText(QStringLiteral("77"));
    // The text drop's outcome is not checked; the last announcement still names &p, so the text
    // drop announced no item.
    DragAndDrop(point->GetSubGroups()[0]->GetEdit(), &text);
    EXPECT_EQ(owner.changes.back().item, &p);
}

// ----------------------------------------------------------- shape events

TEST_F(ComposeGroups, RegionListenerTakesRegionsWithAWindowOnly)
{
    CFakeNotifyRegistry registry;
    int sourceObject = 0, otherObject = 0;
    // The addresses of two ints serve as distinct source identities: one registered with the
    // registry and one not.
    auto* source = reinterpret_cast<INotifySourceShapeRegion*>(&sourceObject);
    auto* unregistered = reinterpret_cast<INotifySourceShapeRegion*>(&otherObject);
    registry.AddShapeRegionSource(source);
    QWidget view;

    // The listener option makes ApplyConfig register exactly one region listener, recorded with a
    // null first element, and no shape-changed listener.
    auto group = MakeComposed<CCtrlGroupNewDataComposeRect>(QStringLiteral("PARAMETER_GROUP_SHAPE_REGION_LISTENER=1"),
                                                            &roi);
    ASSERT_EQ(registry.shapeRegion.size(), 1u);
    EXPECT_EQ(registry.shapeRegion[0].first, nullptr);
    EXPECT_TRUE(registry.shapeChanged.empty());

    // The region's x, y, width and height fill left, top, width and height in order.
    registry.NotifyShapeRegion(source, &view, 12, 34, 56, 78, nullptr);
    EXPECT_EQ(EditTexts(*group), QStringList({"12", "34", "56", "78"}));
    // Without a window (a source whose shapes were reset), from an unregistered source: nothing.
    registry.NotifyShapeRegion(source, nullptr, 0, 0, 0, 0, nullptr);
    registry.NotifyShapeRegion(unregistered, &view, 1, 1, 1, 1, nullptr);
    EXPECT_EQ(EditTexts(*group), QStringList({"12", "34", "56", "78"}));
    // A moved point shape arrives as an empty region.
    registry.NotifyShapeRegion(source, &view, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(EditTexts(*group), QStringList({"0", "0", "0", "0"}));
    CVariantValue value;
    EXPECT_EQ(RectOf(group->GetValue(value, 0)), cv::Rect(0, 0, 0, 0));
    // Shape-changed events are not the rectangle's business.
    TestShape shape{1, 3, 4, 5, 6};
    ScopedShapeReader reader;
    // OnShapeChanged is called directly, with a reader installed, so only the rectangle group's
    // own rule keeps the edits at zero.
    group->OnShapeChanged(nullptr, &view, 0, 1, AsShape(shape));
    EXPECT_EQ(EditTexts(*group), QStringList({"0", "0", "0", "0"}));
    EXPECT_TRUE(owner.changes.empty());

    // Reset withdraws the group; so does destruction of a group never reset.
    group->Reset();
    EXPECT_TRUE(registry.shapeRegion.empty());
    group->SetConfig(QStringLiteral("PARAMETER_GROUP_SHAPE_REGION_LISTENER=1"));
    group->ApplyConfig();
    EXPECT_EQ(registry.shapeRegion.size(), 1u);
    group.reset();
    EXPECT_TRUE(registry.shapeRegion.empty());
    registry.NotifyShapeRegion(source, &view, 1, 2, 3, 4, nullptr);
}

TEST_F(ComposeGroups, PointListenerTakesTheShapesPositionOnMovesAndDraws)
{
    CFakeNotifyRegistry registry;
    int sourceObject = 0;
    auto* source = reinterpret_cast<INotifySourceShapeChanged*>(&sourceObject);
    registry.AddShapeChangedSource(source);
    QWidget view;
    auto group =
        MakeComposed<CCtrlGroupNewDataComposePoint>(QStringLiteral("PARAMETER_GROUP_SHAPE_CHANGED_LISTENER=1"));
    // The shape-changed option registers one listener, again recorded with a null first element.
    ASSERT_EQ(registry.shapeChanged.size(), 1u);
    EXPECT_EQ(registry.shapeChanged[0].first, nullptr);

    // Without a reader installed shapes cannot be read: nothing changes.
    TestShape rectangle{1, 30, 40, 5, 6};
    // Event 1 with a readable rectangle would move the edits, yet nothing changes because no
    // reader is installed yet.
    registry.NotifyShapeChanged(source, &view, 0, 1, AsShape(rectangle));
    EXPECT_EQ(EditTexts(*group), QStringList({"0", "0"}));

    ScopedShapeReader reader;
    struct Case
    {
        int event;
        TestShape shape;
        bool withShape;
        QStringList expected;
    };
    // Each expected row carries the last accepted position forward, so every ignored case checks
    // that -7 and 8 stay.
    const Case cases[] = {
        {1, {1, 30, 40, 5, 6}, true, {"30", "40"}},  // a rectangle moved: its top left
        {2, {2, -7, 8, 0, 0}, true, {"-7", "8"}},    // a point's geometry changed
        {3, {2, 1, 1, 0, 0}, true, {"-7", "8"}},     // removed: ignored
        {100, {2, 2, 2, 0, 0}, false, {"-7", "8"}},  // list reset: ignored
        {1, {}, false, {"-7", "8"}},                 // no shape: ignored
    };
    for (const Case& c : cases) {
        // A local copy gives AsShape a non-const address that lives for the whole notification.
        TestShape shape = c.shape;
        registry.NotifyShapeChanged(source, &view, 0, c.event, c.withShape ? AsShape(shape) : nullptr);
        EXPECT_EQ(EditTexts(*group), c.expected) << c.event;
    }
    EXPECT_TRUE(owner.changes.empty());
    // Regions are not the point's business.
    group->OnShapeRegion(nullptr, &view, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(EditTexts(*group), QStringList({"-7", "8"}));

    // Reset removes the shape-changed listener, leaving the registry empty.
    group->Reset();
    EXPECT_TRUE(registry.shapeChanged.empty());
}

// ------------------------------------------------------- freezing, validity

TEST_F(ComposeGroups, FreezingHoldsTheEditsWhileDropsStillLand)
{
    auto group = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    group->EnableDrop(1);
    const int key = 0;
    // Freezing with the key's address passes the same key to every sub-group and disables each
    // edit. The chip stays enabled, so drops still land.
    group->Freeze(&key);
    EXPECT_EQ(group->GetFrozenKey(), &key);
    for (const auto* sub : group->GetSubGroups()) {
        EXPECT_EQ(sub->GetFrozenKey(), &key);
        EXPECT_FALSE(sub->GetEdit()->isEnabled());
    }
    EXPECT_TRUE(group->GetChip()->isEnabled());
    EXPECT_FALSE(group->GetChip()->IsDisabled());
    // While frozen, a double-click edit request returns -1 and never reaches the owner.
    EXPECT_EQ(group->EditData(MK_LBUTTON), -1);
    EXPECT_TRUE(owner.edits.empty());

    CNewDataRect2i r;
    r.SetValue(cv::Rect(9, 8, 7, 6));
    {
        TreeDrag drag(TREE_NODE_DATA_ITEM, &r);
        EXPECT_TRUE(DragAndDrop(group->GetChip(), drag.Data()).dropAccepted);
    }
    EXPECT_EQ(EditTexts(*group), QStringList({"9", "8", "7", "6"}));

    // A frozen form hidden and shown again shows its edits.
    group->Hide();
    // ShowFrozen makes the edits visible again but leaves them disabled.
    group->ShowFrozen();
    for (const auto* sub : group->GetSubGroups()) {
        EXPECT_FALSE(sub->GetEdit()->isHidden());
        EXPECT_FALSE(sub->GetEdit()->isEnabled());
    }
    // Unfreezing clears the key on the group and on every sub-group and re-enables the edits.
    group->Unfreeze();
    EXPECT_EQ(group->GetFrozenKey(), nullptr);
    for (const auto* sub : group->GetSubGroups()) {
        EXPECT_EQ(sub->GetFrozenKey(), nullptr);
        EXPECT_TRUE(sub->GetEdit()->isEnabled());
    }
}

TEST_F(ComposeGroups, TheFirstEditOutOfBoundsTakesTheFocus)
{
    auto group = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    // The window must be active for hasFocus to report true after SetFocus.
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    EXPECT_EQ(group->IsValid(), 1);
    // With every edit valid, SetFocus goes to index 0, the left edit.
    group->SetFocus();
    EXPECT_TRUE(group->GetSubGroups()[0]->GetEdit()->hasFocus());

    // The composed group gives its edits no bounds; one given here shows the index at work.
    CCtrlGroupParameterNumberEdit* width = group->GetSubGroups()[2];
    // With a minimum of 1, width's 0 fails: IsValid returns 0 and the first index not ready is 2,
    // so SetFocus moves to the width edit.
    width->SetConfig(QStringLiteral("NUMBER_MIN_VALUE=1"));
    width->ApplyConfig();
    EXPECT_EQ(group->IsValid(), 0);
    EXPECT_EQ(group->GetFirstNotReadyIndex(), 2);
    group->SetFocus();
    EXPECT_TRUE(width->GetEdit()->hasFocus());
    // Typing 3 meets the minimum of 1, and the group is valid again.
    Type(width->GetEdit(), QStringLiteral("3"));
    EXPECT_EQ(group->IsValid(), 1);
    // After ApplyConfig the first index not ready reads 0 again.
    group->ApplyConfig();
    EXPECT_EQ(group->GetFirstNotReadyIndex(), 0);
}

// The edits are whole-number fields: an exponent typed in one is kept as
// typed, never joined into another number ("1e3" into 13), and the group
// names the edit and says why.
TEST_F(ComposeGroups, AnExponentTypedInAnEditIsKeptAndTheGroupSaysWhy)
{
    auto group = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    CCtrlGroupParameterNumberEdit* height = group->GetSubGroups()[3];
    // keyClicks types "1", "e" and "3" one by one; the edit keeps all three characters.
    Type(height->GetEdit(), QStringLiteral("1e3"));
    EXPECT_EQ(height->GetEdit()->text(), QStringLiteral("1e3"));
    EXPECT_EQ(group->IsValid(), 0);
    EXPECT_EQ(group->GetFirstNotReadyIndex(), 3);
    // The message is the caption, the quoted text, then "is not a whole number."
    EXPECT_EQ(group->GetInvalidText(), QStringLiteral("Rect2i height: \"1e3\" is not a whole number."));
    // Replacing "1e3" with "1000" makes the group valid, and the item becomes (0, 0, 0, 1000).
    Type(height->GetEdit(), QStringLiteral("1000"));
    EXPECT_EQ(group->IsValid(), 1);
    CVariantValue value;
    group->GetValue(value, 0);
    EXPECT_EQ(RectOf(value), cv::Rect(0, 0, 0, 1000));
}

TEST_F(ComposeGroups, ReadOnlyReachesEveryEdit)
{
    // Read-only reaches every edit both through the option at ApplyConfig and through a direct
    // SetReadOnly call.
    auto viaOption = MakeComposed<CCtrlGroupNewDataComposePoint>(QStringLiteral("PARAMETER_GROUP_READONLY=1"));
    auto direct = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    direct->SetReadOnly();
    for (const auto* sub : viaOption->GetSubGroups())
        EXPECT_TRUE(sub->GetEdit()->isReadOnly());
    for (const auto* sub : direct->GetSubGroups())
        EXPECT_TRUE(sub->GetEdit()->isReadOnly());
}

// ------------------------------------------------------------ the own item

TEST_F(ComposeGroups, TheOwnItemOutlivesEveryReleaseAndFollowsItsEditor)
{
    auto group = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    CVariantValue value;
    // The first GetValue hands out the own item, and GetOwnItem returns the same pointer.
    group->GetValue(value, 0);
    CNewDataRect2i* own = group->GetOwnItem();
    ASSERT_EQ(value.GetObjectPointer(), own);

    // The release paths of forms and creation dialogs hold no item here.
    group->ReleaseValue();
    group->ReleaseTemporaryValue();
    group->ClearValue();
    group->Reset();
    group->ApplyConfig();
    EXPECT_EQ(group->GetOwnItem(), own);
    own->SetValue(cv::Rect(1, 1, 1, 1));  // still alive (the sanitizer build checks)

    // Double-click: the owner edits the own item; what the editor writes shows in the edits.
    EXPECT_EQ(group->EditData(MK_LBUTTON), 0);
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0], own);
    own->SetValue(cv::Rect(2, 3, 4, 5));
    own->NotifyChanged(NewDataEventChanged);
    EXPECT_EQ(EditTexts(*group), QStringList({"2", "3", "4", "5"}));
    EXPECT_TRUE(owner.changes.empty());

    // Requests of the sub-groups go to the group's owner; their value changes nowhere.
    auto* parentPart = static_cast<ICtrlGroupParent*>(group.get());
    parentPart->EditNewData(group.get(), own, nullptr);
    parentPart->RequestNewData(group.get(), 1, 20, 1, -1, -1);
    EXPECT_EQ(parentPart->OnCtrlGroupValueChanged(group->GetSubGroups()[0], own, nullptr), 0);
    EXPECT_EQ(owner.edits.size(), 2u);
    ASSERT_EQ(owner.requests.size(), 1u);
    EXPECT_EQ(owner.requests[0].kind, 20);
    EXPECT_TRUE(owner.changes.empty());
}

TEST_F(ComposeGroups, AnOwnItemAStoppedRunStillReadsIsLeftToThatRun)
{
    auto group = MakeComposed<CCtrlGroupNewDataComposeRect>(QString(), &roi);
    CVariantValue value;
    group->GetValue(value, 0);
    CNewDataRect2i* running = group->GetOwnItem();
    RunGuard guard;
    // The guard answers -1 to query codes 1 and 2 on the item handed out first.
    running->AddChangeListener(&guard);

    // The next run gets a new item; the old one is marked for the run to delete.
    Type(group->GetSubGroups()[0]->GetEdit(), QStringLiteral("6"));
    group->GetValue(value, 0);
    ASSERT_NE(value.GetObjectPointer(), running);
    EXPECT_EQ(RectOf(value), cv::Rect(6, 0, 0, 0));
    EXPECT_EQ(running->GetNewItemFlag(), 1);
    EXPECT_EQ(running->GetChangeListenerCount(), 1);  // the guard only
    EXPECT_EQ(running->GetValue(), cv::Rect(0, 0, 0, 0));

    // Destroyed while a run reads its item, the group leaves it to the run.
    CNewDataRect2i* second = group->GetOwnItem();
    second->AddChangeListener(&guard);
    // Destroying the group leaves the guarded second item alive, flagged 1 and still listened to
    // by the guard. The test removes the guard and deletes both items itself.
    group.reset();
    EXPECT_EQ(second->GetNewItemFlag(), 1);
    EXPECT_EQ(second->GetChangeListenerCount(), 1);
    for (CNewDataRect2i* item : {running, second}) {
        item->RemoveChangeListener(&guard);
        delete item;
    }
}

// --------------------------------------------------------------- the forms

TEST_F(ComposeGroups, FormsBuildBothLayThemOutAndTabThroughTheEdits)
{
    // Registering the makers lets CreateCtrlGroup map code 256 to the rectangle group and 257 to
    // the point group.
    RegisterDataCtrlGroupMakers();
    const std::pair<int, std::type_index> made[] = {{256, typeid(CCtrlGroupNewDataComposeRect)},
                                                    {257, typeid(CCtrlGroupNewDataComposePoint)}};
    for (const auto& [code, type] : made) {
        // CreateCtrlGroup returns a raw pointer, which unique_ptr takes over here.
        std::unique_ptr<ICtrlGroupParameter> group(CreateCtrlGroup(code, &parent, &owner));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(std::type_index(typeid(*group)), type);
        EXPECT_EQ(group->GetControlCode(), code);
    }

    // The recorded messages are checked at the end: building, tabbing, collecting and clearing
    // must show no dialog.
    RecordingDialogService dialogs;
    // Ids 0, 1 and 2 set the group order; only roi carries the region listener option.
    ParameterConfigList configs{
        Declare(QStringLiteral("roi"), NewDataKindRect, CTRL_GROUP_COMPOSE_RECT, 0,
                QStringLiteral("PARAMETER_GROUP_SHAPE_REGION_LISTENER=1")),
        Declare(QStringLiteral("pos"), NewDataKindPoint, CTRL_GROUP_COMPOSE_POINT, 1),
        Declare(QStringLiteral("alpha"), 0, CTRL_GROUP_NUMBER, 2),
    };
    QWidget host;
    host.resize(460, 600);
    auto* form = new CFormParametersCollectForParameters(&host);
    form->setGeometry(0, 0, 460, 600);
    form->BuildGroups(configs, PARAMETER_FLAG_PARAMETER, 0x108, 1, nullptr);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const auto& groups = form->GetGroups();
    ASSERT_EQ(groups.size(), 3u);
    auto* rect = dynamic_cast<CCtrlGroupNewDataComposeRect*>(groups[0]);
    auto* point = dynamic_cast<CCtrlGroupNewDataComposePoint*>(groups[1]);
    ASSERT_NE(rect, nullptr);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(rect->GetTitleText(), QStringLiteral("roi"));

    // Rows 10 apart and the chip over them; the next group starts below it.
    auto checkStack = [&](const auto* group, const ICtrlGroupParameter* next) {
        const QRect chip = group->GetChip()->geometry();
        int previousBottom = -1;
        for (const auto* sub : group->GetSubGroups()) {
            const QRect edit = sub->GetEdit()->geometry();
            const QRect caption = sub->GetCaption()->geometry();
            EXPECT_TRUE(chip.contains(edit)) << edit.top();
            EXPECT_TRUE(chip.contains(caption));
            EXPECT_EQ(caption.top(), edit.top());
            EXPECT_FALSE(sub->GetCaption()->isHidden());
            EXPECT_FALSE(sub->GetEdit()->isHidden());
            if (previousBottom >= 0) {
                EXPECT_EQ(edit.top(), previousBottom + 10);
            }
            previousBottom = edit.top() + edit.height();
        }
        EXPECT_EQ(chip.bottom() + 1, previousBottom);
        EXPECT_EQ(chip.left(), 15);
        EXPECT_EQ(chip.width(), 460 - 30);
        EXPECT_FALSE(group->GetChip()->isHidden());
        // The group's own caption would print over the first row's.
        EXPECT_TRUE(group->GetCaption()->isHidden());
        const QRect nextTop = next->GetMainControl()->geometry();
        EXPECT_EQ(nextTop.top(), previousBottom + 10);
    };
    checkStack(rect, point);
    checkStack(point, groups[2]);
    // The first group's chip sits at the form's top, y 0.
    EXPECT_EQ(rect->GetChip()->geometry().top(), 0);

    // The form focused the first edit; Tab walks the edits, never a chip.
    std::vector<QWidget*> expected;
    for (const auto* sub : rect->GetSubGroups())
        expected.push_back(sub->GetEdit());
    for (const auto* sub : point->GetSubGroups())
        expected.push_back(sub->GetEdit());
    expected.push_back(groups[2]->GetMainControl());
    ASSERT_EQ(QApplication::focusWidget(), expected[0]);
    for (size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << i;
    }

    // Hidden and shown with its rows.
    rect->Hide();
    EXPECT_TRUE(rect->GetChip()->isHidden());
    for (const auto* sub : rect->GetSubGroups())
        EXPECT_TRUE(sub->GetEdit()->isHidden() && sub->GetCaption()->isHidden());
    rect->Show();
    checkStack(rect, point);

    // Collected, the values carry the groups' own items; releasing and
    // clearing the form leaves them to their groups.
    Type(rect->GetSubGroups()[2]->GetEdit(), QStringLiteral("64"));
    std::vector<CNamedValue> values;
    ASSERT_EQ(form->CollectValues(values), 0);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].GetName(), QStringLiteral("roi"));
    EXPECT_EQ(values[0].GetValue().GetObjectPointer(), rect->GetOwnItem());
    EXPECT_EQ(RectOf(values[0].GetValue()), cv::Rect(0, 0, 64, 0));
    EXPECT_EQ(values[1].GetValue().GetObjectPointer(), point->GetOwnItem());
    form->ReleaseValues();
    form->ReleaseGroupValues();
    form->ClearForm();
    // The collected item still reads (0, 0, 64, 0) after the form is released and cleared, because
    // the rectangle group still owns it until the form is deleted.
    EXPECT_EQ(RectOf(values[0].GetValue()), cv::Rect(0, 0, 64, 0));
    delete form;
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ComposeGroups, CreationDialogFormShowsTheItemAndCollectsTheOwnItem)
{
    RegisterDataCtrlGroupMakers();
    CNewDataPoint2i edited;
    edited.SetValue(cv::Point(21, -4));
    // A text parameter for the name and a composed point parameter whose value points at edited,
    // built as a creation dialog would.
    CParameterValue name(VARIANT_TYPE_WCHAR, CTRL_GROUP_TEXT);
    name.m_value = CVariantValue(QStringLiteral("Point_0"));
    CParameterValue composed(0, CTRL_GROUP_COMPOSE_POINT);
    composed.m_value.SetObjectPointer(&edited);

    QWidget host;
    host.resize(460, 300);
    auto* form = new CFormParametersCollect(FORM_TAG_NONE, &host);
    form->setGeometry(0, 0, 460, 300);
    // The point group shows 21 and -4 from edited without adding a listener to it.
    form->BuildGroupsFromValues({name, composed}, 1);
    ASSERT_EQ(form->GetGroups().size(), 2u);
    auto* point = dynamic_cast<CCtrlGroupNewDataComposePoint*>(form->GetGroups()[1]);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(EditTexts(*point), QStringList({"21", "-4"}));
    EXPECT_EQ(edited.GetChangeListenerCount(), 0);

    // Changing y to 9 is collected into a different item holding (21, 9), while edited keeps (21,
    // -4) even after the form is cleared and deleted.
    Type(point->GetSubGroups()[1]->GetEdit(), QStringLiteral("9"));
    std::vector<CNamedValue> values;
    ASSERT_EQ(form->CollectValues(values), 0);
    ASSERT_EQ(values.size(), 2u);
    auto* collected = dynamic_cast<CNewDataPoint2i*>(values[1].GetValue().GetObjectPointer());
    ASSERT_NE(collected, nullptr);
    EXPECT_NE(collected, &edited);
    EXPECT_EQ(collected->GetValue(), cv::Point(21, 9));
    form->ClearForm();
    delete form;
    EXPECT_EQ(edited.GetValue(), cv::Point(21, -4));
}

// Renders a parameters form with both groups for a person to look at:
// IMAGISCOPIA_COMPOSE_SCREENSHOT names the PNG to write.
TEST_F(ComposeGroups, ScreenshotOnRequest)
{
    // The test is skipped unless the screenshot folder variable is set; the picture is saved there
    // as compose_groups.png.
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set IMAGISCOPIA_SCREENSHOT_DIR to a folder for the picture";
    const QString path = QDir(folder).filePath(QStringLiteral("compose_groups.png"));
    RegisterDataCtrlGroupMakers();
    ParameterConfigList configs{
        Declare(QStringLiteral("roi"), NewDataKindRect, CTRL_GROUP_COMPOSE_RECT, 0),
        Declare(QStringLiteral("be_with_rect"), 0, CTRL_GROUP_NUMBER, 1),
        Declare(QStringLiteral("pos"), NewDataKindPoint, CTRL_GROUP_COMPOSE_POINT, 2),
    };
    QWidget host;
    host.resize(920, 420);
    auto* form = new CFormParametersCollectForParameters(&host);
    form->setGeometry(0, 0, 460, 420);
    form->BuildGroups(configs, PARAMETER_FLAG_PARAMETER, 0x108, 1, nullptr);
    // Beside it the same groups as the inputs form lays them out: captions on their own rows.
    for (const auto& config : configs)
        config->m_nFlags = PARAMETER_FLAG_INPUT;
    auto* inputs = new CFormParametersCollectForInputs(&host);
    inputs->setGeometry(460, 0, 460, 420);
    inputs->BuildGroups(configs, PARAMETER_FLAG_INPUT, 0, 1, nullptr);
    auto* rect = dynamic_cast<CCtrlGroupNewDataComposeRect*>(form->GetGroups()[0]);
    ASSERT_NE(rect, nullptr);
    // The typed numbers appear in the parameters form's rectangle only; the inputs form keeps its
    // zeros.
    const char* typed[] = {"10", "20", "300", "-40"};
    for (size_t i = 0; i < rect->GetSubGroups().size(); ++i)
        Type(rect->GetSubGroups()[i]->GetEdit(), QString::fromLatin1(typed[i]));
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    // The grab covers the whole 920-wide host, with both forms side by side; save returns false if
    // writing the PNG fails.
    EXPECT_TRUE(host.grab().save(path));
    delete inputs;
    delete form;
}

} // namespace
