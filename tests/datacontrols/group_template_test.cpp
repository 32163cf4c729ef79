// The data-group template: binding and unbinding, the listener it keeps on the
// bound item, copying, edit and creation requests, freezing and releasing.

#include "datacontrols_fixture.h"

#include "data/ArrayData.h"
#include "data/PointData.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"
#include "datacontrols/CtrlGroupNewDataValues.h"

namespace {

// Each test gets a point group bound to a point declaration of sub-kind 1 and two unbound points:
// p at (3, 4) and q. Members are destroyed in reverse order, so the group goes first, while the
// points it may still listen to and the declaration it points to still exist.
class GroupTemplate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(430, 300);
        point.SetName(QStringLiteral("p"));
        point.SetValue(cv::Point(3, 4));
        other.SetName(QStringLiteral("q"));
        // Built with the recording owner, so every change the group reports ends up in
        // owner.changes and every edit or creation request in owner.edits or owner.requests.
        group = std::make_unique<CCtrlGroupNewDataPoint>(&parent, &owner);
        group->SetParameterConfig(&config);
        group->ApplyConfig();
    }

    QWidget parent;
    RecordingOwner owner;
    CParameterConfig config = Declaration(NewDataKindPoint, 1);
    CNewDataPoint2i point;
    CNewDataPoint2i other;
    std::unique_ptr<CCtrlGroupNewDataPoint> group;
};

TEST_F(GroupTemplate, ShowValueBindsMovesTheListenerAndTellsTheOwner)
{
    // The second ShowValue argument is the check flag and the third the release flag. Binding p
    // adds exactly one listener to it and reports it to the owner with no previous item.
    ASSERT_EQ(group->ShowValue(Carrying(&point), 0, 0), 0);
    EXPECT_EQ(group->GetHeldItem(), &point);
    EXPECT_EQ(group->GetChip()->GetItem(), &point);
    EXPECT_EQ(point.GetChangeListenerCount(), 1);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].group, group.get());
    EXPECT_EQ(owner.changes[0].item, &point);
    EXPECT_EQ(owner.changes[0].previous, nullptr);

    // The item already bound: nothing at all.
    EXPECT_EQ(group->ShowValue(Carrying(&point), 1, 1), 0);
    EXPECT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(point.GetChangeListenerCount(), 1);

    // Rebinding moves the single listener from p to q, and the owner sees q with p as the previous
    // item.
    group->ShowValue(Carrying(&other), 0, 0);
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
    EXPECT_EQ(other.GetChangeListenerCount(), 1);
    ASSERT_EQ(owner.changes.size(), 2u);
    EXPECT_EQ(owner.changes[1].item, &other);
    EXPECT_EQ(owner.changes[1].previous, &point);

    // With the check flag a refused item is not bound.
    CNewDataPoint3i point3;
    // A three-int point does not fit the sub-kind 1 declaration. With the check flag set, the call
    // answers -1 and changes neither the binding, the listeners nor the owner's record.
    EXPECT_EQ(group->ShowValue(Carrying(&point3), 1, 0), -1);
    EXPECT_EQ(group->GetHeldItem(), &other);
    EXPECT_EQ(point3.GetChangeListenerCount(), 0);
    EXPECT_EQ(owner.changes.size(), 2u);

    // Unbinding is always accepted; with the release flag the old item goes.
    bool deleted = false;
    // A heap item whose destructor sets deleted, so the release flag can be seen to delete it.
    auto* owned = new FakeItem(NewDataKindPoint, 1, QStringLiteral("result"), false, &deleted);
    group->ShowValue(Carrying(owned), 0, 0);
    RecordingListener watcher;
    owned->AddChangeListener(&watcher);
    // Unbinding with the release flag announces Deleting to the remaining listeners once, then
    // deletes the item and empties the chip.
    EXPECT_EQ(group->ShowValue(CVariantValue(), 1, 1), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(watcher.codes, std::vector<int>{NewDataEventDeleting});
    EXPECT_EQ(group->GetChip()->GetItem(), nullptr);
}

TEST_F(GroupTemplate, ButtonsNeedAnItemWithSomethingToSave)
{
    CNewDataMatrixData emptyMatrix;
    CNewDataMatrixData matrix;
    matrix.GetValue() = cv::Mat::eye(2, 2, CV_32F);
    CNewDataArray emptyArray;
    CNewDataArray array;
    array.GetMatrices().push_back(cv::Mat::eye(2, 2, CV_8U));
    CCtrlGroupNewDataMatrixData matrixGroup(&parent, &owner);
    CCtrlGroupNewDataArray arrayGroup(&parent, &owner);

    struct Case
    {
        const char* what;
        ICtrlGroupParameter* group;
        INewData* item;
        bool enabled;
    };
    // The point group binds a point that always has a value. The other rows show that an empty
    // matrix or an array without matrices leaves both buttons disabled, as does binding nothing at
    // all.
    const Case cases[] = {
        {"point", group.get(), &point, true},
        {"matrix without data", &matrixGroup, &emptyMatrix, false},
        {"matrix", &matrixGroup, &matrix, true},
        {"array without matrices", &arrayGroup, &emptyArray, false},
        {"array", &arrayGroup, &array, true},
        {"nothing", &arrayGroup, nullptr, false},
    };
    // The matrix and array groups are reused row after row, so each ShowValue replaces that
    // group's previous binding. The last row leaves the array group empty.
    for (const Case& c : cases) {
        c.group->ShowValue(Carrying(c.item), 0, 0);
        EXPECT_EQ(c.group->GetSaveButton()->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(c.group->GetApplyButton()->isEnabled(), c.enabled) << c.what;
    }
    // ApplyConfig disables them again; the bound item stays.
    group->ApplyConfig();
    EXPECT_FALSE(group->GetSaveButton()->isEnabled());
    EXPECT_EQ(group->GetHeldItem(), &point);
    // Both groups are reset while the stack items they listen to still exist.
    matrixGroup.Reset();
    group->Reset();
}

TEST_F(GroupTemplate, DeletingTheBoundItemEmptiesTheChipAndTellsTheOwner)
{
    // The item lives on the heap so it can be deleted while bound.
    auto* item = new CNewDataPoint2i;
    group->ShowValue(Carrying(item), 0, 0);
    owner.changes.clear();
    // As the workspace deletes an item: announced, then deleted.
    item->NotifyChanged(NewDataEventDeleting);
    // Deleting is announced before the item is destroyed, so the group drops its listener first
    // and has nothing left to remove afterwards.
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
    delete item;
    EXPECT_EQ(group->GetHeldItem(), nullptr);
    EXPECT_EQ(group->GetChip()->GetItem(), nullptr);
    EXPECT_EQ(ChipText(group->GetChip()).text, QStringLiteral("Drag in cv::Point2i value"));
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].item, nullptr);
    // Only the address of the deleted item is compared here; it is never dereferenced.
    EXPECT_EQ(owner.changes[0].previous, item);
    // Destroying the group now touches nothing of the deleted item.
    group.reset();
}

TEST_F(GroupTemplate, ReactsToTheItemsEvents)
{
    group->ShowValue(Carrying(&point), 0, 0);
    owner.changes.clear();
    // Events 1, 6 and 7 keep the binding and are not reported to the owner.
    for (int code : {1, 6, 7}) {
        group->OnNewDataChanged(code, &point);
        EXPECT_EQ(group->GetHeldItem(), &point) << code;
    }
    EXPECT_TRUE(owner.changes.empty());
    // 3: a requested item arrives and is bound.
    group->OnNewDataChanged(NewDataEventCreated, &other);
    EXPECT_EQ(group->GetHeldItem(), &other);
    EXPECT_EQ(other.GetChangeListenerCount(), 1);
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
    // 4: the group unbinds.
    group->OnNewDataChanged(4, nullptr);
    EXPECT_EQ(group->GetHeldItem(), nullptr);
    EXPECT_EQ(other.GetChangeListenerCount(), 0);
    // The two entries are the binding of the created item and the unbinding by code 4.
    EXPECT_EQ(owner.changes.size(), 2u);
    // The group never objects to an item being applied to or deleted.
    group->ShowValue(Carrying(&point), 0, 0);
    // A zero answer from both queries means the group, now listening to p, raises no objection.
    EXPECT_EQ(point.QueryListeners(1), 0);
    EXPECT_EQ(point.QueryListeners(2), 0);
    group->Reset();
}

TEST_F(GroupTemplate, NoItemKeepsAGroupAsListenerAfterItsLife)
{
    using Life = std::function<void(QWidget&, RecordingOwner&, CNewDataPoint2i&, CNewDataPoint2i&)>;
    auto make = [](QWidget& parent, RecordingOwner& owner) {
        return std::make_unique<CCtrlGroupNewDataPoint>(&parent, &owner);
    };
    // Each life builds its groups inside the lambda, so they are destroyed when it returns. After
    // that, a and b must have exactly the listeners they had before.
    const std::pair<const char*, Life> lives[] = {
        {"bind, destroy",
         [&](QWidget& w, RecordingOwner& o, CNewDataPoint2i& a, CNewDataPoint2i&) {
             auto g = make(w, o);
             g->ShowValue(Carrying(&a), 0, 0);
         }},
        {"bind, reset, destroy",
         [&](QWidget& w, RecordingOwner& o, CNewDataPoint2i& a, CNewDataPoint2i&) {
             auto g = make(w, o);
             g->ShowValue(Carrying(&a), 0, 0);
             g->Reset();
             g->Hide();
         }},
        {"bind, rebind, destroy",
         [&](QWidget& w, RecordingOwner& o, CNewDataPoint2i& a, CNewDataPoint2i& b) {
             auto g = make(w, o);
             g->ShowValue(Carrying(&a), 0, 0);
             g->ShowValue(Carrying(&b), 0, 0);
         }},
        {"bind, reset, bind again from the cache, destroy",
         [&](QWidget& w, RecordingOwner& o, CNewDataPoint2i& a, CNewDataPoint2i& b) {
             auto g = make(w, o);
             g->ShowValue(Carrying(&a), 0, 0);
             g->Reset();
             g->ShowValue(Carrying(&b), 0, 0);
             g->ShowValue(Carrying(&a), 0, 0);
         }},
        {"bind, freeze, destroy",
         [&](QWidget& w, RecordingOwner& o, CNewDataPoint2i& a, CNewDataPoint2i&) {
             auto g = make(w, o);
             g->ShowValue(Carrying(&a), 0, 0);
             g->Freeze(&w);
         }},
        {"creation callback, shift-unbind, bind, destroy",
         [&](QWidget& w, RecordingOwner& o, CNewDataPoint2i& a, CNewDataPoint2i& b) {
             auto g = make(w, o);
             g->OnNewDataChanged(NewDataEventCreated, &a);
             g->EditData(MK_LBUTTON | MK_SHIFT);
             g->ShowValue(Carrying(&b), 0, 0);
         }},
        {"two groups on one item",
         [&](QWidget& w, RecordingOwner& o, CNewDataPoint2i& a, CNewDataPoint2i&) {
             // The starting count includes the watcher that the loop adds to a.
             const int start = a.GetChangeListenerCount();
             auto g = make(w, o);
             auto h = make(w, o);
             g->ShowValue(Carrying(&a), 0, 0);
             h->ShowValue(Carrying(&a), 0, 0);
             EXPECT_EQ(a.GetChangeListenerCount(), start + 2);
             // After g's reset only h still listens; h is dropped when the lambda returns.
             g->Reset();
             EXPECT_EQ(a.GetChangeListenerCount(), start + 1);
         }},
    };
    // The watcher outlives every case. It keeps a's listener list non-empty, so a restored count
    // is not trivially zero.
    RecordingListener watcher;
    for (const auto& [what, life] : lives) {
        CNewDataPoint2i a, b;
        a.AddChangeListener(&watcher);
        const int beforeA = a.GetChangeListenerCount();
        const int beforeB = b.GetChangeListenerCount();
        life(parent, owner, a, b);
        EXPECT_EQ(a.GetChangeListenerCount(), beforeA) << what;
        EXPECT_EQ(b.GetChangeListenerCount(), beforeB) << what;
        // Any event now reaches only listeners that still exist.
        a.NotifyChanged(NewDataEventChanged);
        b.NotifyChanged(NewDataEventChanged);
    }
}

TEST_F(GroupTemplate, CopyValueCopiesIntoTheBoundItemOnly)
{
    // Nothing bound: nothing to copy into.
    EXPECT_EQ(group->CopyValue(Carrying(&point), 0), -1);
    EXPECT_EQ(group->GetHeldItem(), nullptr);
    EXPECT_TRUE(owner.changes.empty());

    CNewDataPoint2i own;
    // The group now holds its own point, which becomes the target of every copy below.
    group->SetValue(Carrying(&own));
    owner.changes.clear();
    // An empty source is refused and leaves the target's dirty flag at 0.
    EXPECT_EQ(group->CopyValue(CVariantValue(), 0), -1);
    EXPECT_EQ(own.GetDirtyFlag(), 0);

    CNewDataPoint3i point3;
    // With the check flag, a three-int source is refused before anything is copied.
    EXPECT_EQ(group->CopyValue(Carrying(&point3), 1), -1);
    EXPECT_EQ(own.GetDirtyFlag(), 0);

    // The copy writes (3, 4) into own and sets own's dirty flag to 1. The binding stays on own,
    // the source gets no listener, and the owner is not told.
    EXPECT_EQ(group->CopyValue(Carrying(&point), 1), 0);
    EXPECT_EQ(own.GetValue(), cv::Point(3, 4));
    EXPECT_EQ(own.GetDirtyFlag(), 1);
    EXPECT_EQ(group->GetHeldItem(), &own);
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
    EXPECT_TRUE(owner.changes.empty());
    group->Reset();
}

TEST_F(GroupTemplate, GetValueHandsOutTheItemOrAClonedCopy)
{
    CVariantValue value;
    // With nothing bound, asking for a clone still yields a null variant.
    EXPECT_EQ(group->GetValue(value, 1).GetType(), VARIANT_TYPE_NULL);

    group->ShowValue(Carrying(&point), 0, 0);
    // Mode 0 hands out the bound item itself.
    EXPECT_EQ(group->GetValue(value, 0).GetObjectPointer(), &point);
    // Mode 1 hands out a new clone, which the test then owns. The clone carries the name, the
    // value and new-item flag 1, while p keeps flag 0 and stays bound.
    std::unique_ptr<INewData> clone(group->GetValue(value, 1).GetObjectPointer());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), &point);
    EXPECT_EQ(clone->GetNewItemFlag(), 1);
    EXPECT_EQ(clone->GetName(), QStringLiteral("p"));
    EXPECT_EQ(dynamic_cast<CNewDataPoint2i&>(*clone).GetValue(), cv::Point(3, 4));
    EXPECT_EQ(point.GetNewItemFlag(), 0);
    EXPECT_EQ(group->GetHeldItem(), &point);
    group->Reset();
}

TEST_F(GroupTemplate, IsValidNeedsAnItemUnlessOptional)
{
    // A mandatory declaration with no item is invalid; the optional one below is valid while still
    // empty.
    EXPECT_EQ(group->IsValid(), 0);
    CParameterConfig optional = Declaration(NewDataKindPoint, 1, PARAMETER_FLAG_INPUT | PARAMETER_FLAG_OPTIONAL);
    group->SetParameterConfig(&optional);
    group->ApplyConfig();
    EXPECT_EQ(group->IsValid(), 1);
    group->Reset();
    // No declaration (a creation dialog's field): an item is needed.
    EXPECT_EQ(group->IsValid(), 0);
    group->ShowValue(Carrying(&point), 0, 0);
    EXPECT_EQ(group->IsValid(), 1);
    group->Reset();
}

TEST_F(GroupTemplate, EditDataEditsUnbindsEmptiesOrRefusesWhileFrozen)
{
    group->ShowValue(Carrying(&point), 0, 0);
    // A left click on a bound group passes the item to the owner, with the group as the callback
    // that will hear the edit's outcome.
    EXPECT_EQ(group->EditData(MK_LBUTTON), 0);
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0], &point);
    EXPECT_EQ(owner.editCallbacks[0], static_cast<INewDataChangeListener*>(group.get()));

    // While frozen, neither an edit nor a Shift-unbind happens: both answer -1, the binding stays
    // and the owner records nothing.
    group->Freeze(this);
    EXPECT_EQ(group->EditData(MK_LBUTTON), -1);
    EXPECT_EQ(group->EditData(MK_LBUTTON | MK_SHIFT), -1);
    EXPECT_EQ(group->GetHeldItem(), &point);
    EXPECT_EQ(owner.edits.size(), 1u);
    group->Unfreeze();
    // An empty frozen group does not ask the owner for a new item either.
    group->ShowValue(CVariantValue(), 0, 0);
    group->Freeze(this);
    EXPECT_EQ(group->EditData(MK_LBUTTON), -1);
    EXPECT_TRUE(owner.requests.empty());
    group->Unfreeze();

    // A group holding its own matrix: Shift empties the matrix, which stays bound.
    CCtrlGroupNewDataMatrixData matrixGroup(&parent, &owner);
    CNewDataMatrixData own;
    own.GetValue() = cv::Mat::eye(3, 3, CV_64F);
    // SetDropOption(0) answers the previous value; the freezing test shows it was 1.
    matrixGroup.SetDropOption(0);
    matrixGroup.SetValue(Carrying(&own));
    RecordingListener watcher;
    own.AddChangeListener(&watcher);
    // Shift answers -1 here, yet it frees the matrix data and tells listeners Released exactly
    // once. The matrix itself stays bound, and the chip switches to the empty-matrix text.
    EXPECT_EQ(matrixGroup.EditData(MK_LBUTTON | MK_SHIFT), -1);
    EXPECT_TRUE(own.GetValue().empty());
    EXPECT_EQ(own.GetValue().data, nullptr);
    EXPECT_EQ(matrixGroup.GetHeldItem(), &own);
    EXPECT_EQ(watcher.codes, std::vector<int>{NewDataEventReleased});
    EXPECT_EQ(ChipText(matrixGroup.GetChip()).text, QStringLiteral("Empty matrix.(Just drag in new one!)"));
    own.RemoveChangeListener(&watcher);
    matrixGroup.Reset();
}

TEST_F(GroupTemplate, AnEmptyGroupAsksForAnItemOfItsDeclaration)
{
    struct Case
    {
        int kind, subKind, matrixFlag, valueType;
        RecordingOwner::Request expected;
    };
    // Each expected request lists value type, kind, sub-kind, rows and columns. For example, a
    // list of NewDataKindRect sub-kind 1 with VARIANT_TYPE_INT asks for value type 1, kind 21,
    // sub-kind 1, rows -1 and 4 columns. Rows stay -1 in every case.
    const Case cases[] = {
        // Plain declarations: their kind and sub-kind, sizes not fixed.
        {NewDataKindPoint, 1, 0, 0, {nullptr, 0, 17, 1, -1, -1}},
        {NewDataKindStatModel, 0, 0, 0, {nullptr, 0, 64, 0, -1, -1}},
        {NewDataKindMatrix, 2, 0, VARIANT_TYPE_BYTE, {nullptr, 8, 21, 2, -1, -1}},
        // Lists: a matrix item with the columns one value needs.
        {NewDataKindMatrix, 1, 1, VARIANT_TYPE_FLOAT, {nullptr, 2, 21, 1, -1, 0}},
        {0, 0, 1, VARIANT_TYPE_INT, {nullptr, 1, 21, 1, -1, 1}},
        {NewDataKindPoint, 1, 1, VARIANT_TYPE_INT, {nullptr, 1, 21, 1, -1, 2}},
        {NewDataKindPoint, 3, 1, VARIANT_TYPE_DOUBLE, {nullptr, 5, 21, 1, -1, 2}},
        {NewDataKindPoint, 4, 1, VARIANT_TYPE_INT, {nullptr, 1, 21, 1, -1, 3}},
        {NewDataKindScalar, 3, 1, VARIANT_TYPE_DOUBLE, {nullptr, 5, 21, 1, -1, 4}},
        {NewDataKindSize, 1, 1, VARIANT_TYPE_INT, {nullptr, 1, 21, 1, -1, 2}},
        {NewDataKindRect, 1, 1, VARIANT_TYPE_INT, {nullptr, 1, 21, 1, -1, 4}},
        {NewDataKindRect, 4, 1, VARIANT_TYPE_FLOAT, {nullptr, 2, 21, 1, -1, 5}},
        {NewDataKindArray, 0, 1, 0, {nullptr, 0, 21, 1, -1, -1}},
    };
    CCtrlGroupNewDataMatrixData matrixGroup(&parent, &owner);
    // A single group is reused. Each case declares, applies, clears the owner's record and asks
    // once on an empty group.
    for (const Case& c : cases) {
        // The declaration is local to the iteration, so the Reset at the end of the loop must come
        // before it goes out of scope.
        CParameterConfig declaration = Declaration(c.kind, c.subKind, PARAMETER_FLAG_INPUT, c.valueType, c.matrixFlag);
        matrixGroup.SetParameterConfig(&declaration);
        matrixGroup.ApplyConfig();
        owner.requests.clear();
        EXPECT_EQ(matrixGroup.EditData(MK_LBUTTON), 0);
        ASSERT_EQ(owner.requests.size(), 1u) << c.kind << "/" << c.subKind;
        const RecordingOwner::Request& r = owner.requests[0];
        EXPECT_EQ(r.callback, static_cast<INewDataChangeListener*>(&matrixGroup));
        EXPECT_EQ(r.valueType, c.expected.valueType) << c.kind << "/" << c.subKind;
        EXPECT_EQ(r.kind, c.expected.kind) << c.kind << "/" << c.subKind;
        EXPECT_EQ(r.subKind, c.expected.subKind) << c.kind << "/" << c.subKind;
        EXPECT_EQ(r.rows, c.expected.rows) << c.kind << "/" << c.subKind;
        EXPECT_EQ(r.columns, c.expected.columns) << c.kind << "/" << c.subKind;
        matrixGroup.Reset();
    }

    // Without a declaration nothing is asked for: the form holds the group's items.
    owner.requests.clear();
    // After the last Reset there is no declaration, so the click answers -1 and asks for nothing.
    EXPECT_EQ(matrixGroup.EditData(MK_LBUTTON), -1);
    EXPECT_TRUE(owner.requests.empty());
}

TEST_F(GroupTemplate, ReleasingDeletesOwnedItemsWithoutNotifyingTheOwner)
{
    bool deleted = false;
    // An owned heap item whose destructor flags its deletion.
    auto* result = new FakeItem(NewDataKindPoint, 1, QStringLiteral("r"), false, &deleted);
    group->ShowValue(Carrying(result), 0, 0);
    RecordingListener watcher;
    result->AddChangeListener(&watcher);
    owner.changes.clear();
    // Releasing tells listeners Deleting and then deletes the item, but reports nothing to the
    // owner. ClearValue on the now empty group answers 0.
    group->ReleaseValue();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(watcher.codes, std::vector<int>{NewDataEventDeleting});
    EXPECT_EQ(group->GetHeldItem(), nullptr);
    EXPECT_EQ(group->GetChip()->GetItem(), nullptr);
    EXPECT_TRUE(owner.changes.empty());
    EXPECT_EQ(group->ClearValue(), 0);

    // Temporary items only: a workspace item stays bound, a clone goes.
    group->ShowValue(Carrying(&point), 0, 0);
    // A workspace item, with new-item flag 0, survives ReleaseTemporaryValue with its binding and
    // listener.
    group->ReleaseTemporaryValue();
    EXPECT_EQ(group->GetHeldItem(), &point);
    EXPECT_EQ(point.GetChangeListenerCount(), 1);
    deleted = false;
    auto* temporary = new FakeItem(NewDataKindPoint, 1, QStringLiteral("t"), false, &deleted);
    // New-item flag 1 marks the item as temporary, so the release below deletes it. Binding it
    // also moved the listener away from p.
    temporary->SetNewItemFlag(1);
    group->ShowValue(Carrying(temporary), 0, 0);
    group->ReleaseTemporaryValue();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(group->GetChip()->GetItem(), nullptr);
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
}

TEST_F(GroupTemplate, FreezingDisablesTheChipAndItsDrops)
{
    group->Show();
    // The layout gives the shown chip a geometry before drags are tested on it.
    group->Layout(CLayoutRect(15, 0, 415, 300), GROUP_LAYOUT_STANDARD);
    // A drag of p as a data-item tree node, checked directly against the chip's OnDragOver.
    TreeDrag drag(TREE_NODE_DATA_ITEM, &point);
    group->Freeze(this);
    EXPECT_TRUE(group->GetChip()->IsDisabled());
    EXPECT_FALSE(group->GetChip()->isEnabled());
    // A frozen chip is disabled, so it offers no drop effect. Once unfrozen it offers a link,
    // which is the initial effect.
    EXPECT_EQ(group->GetChip()->OnDragOver(drag.Data(), Qt::NoModifier, QPoint()), DROPEFFECT_NONE);
    group->Unfreeze();
    EXPECT_FALSE(group->GetChip()->IsDisabled());
    EXPECT_TRUE(group->GetChip()->isEnabled());
    EXPECT_EQ(group->GetChip()->OnDragOver(drag.Data(), Qt::NoModifier, QPoint()), DROPEFFECT_LINK);

    // The drop-state setters answer the previous value.
    EXPECT_EQ(group->SetDropEffect(static_cast<int>(DROPEFFECT_COPY)), static_cast<int>(DROPEFFECT_LINK));
    EXPECT_EQ(group->GetChip()->OnDragOver(drag.Data(), Qt::NoModifier, QPoint()), DROPEFFECT_COPY);
    EXPECT_EQ(group->SetDropOption(0), 1);
    // EnableDrop answers the previous state, so turning drops off and on again answers 1 and then
    // 0.
    EXPECT_EQ(group->EnableDrop(0), 1);
    EXPECT_EQ(group->EnableDrop(1), 0);
}

TEST_F(GroupTemplate, HideShowAndTabOrderIncludeTheChip)
{
    // Hide reaches both the chip and the caption. The chip is the main control, ends the tab
    // chain, has the last control id and is the group's last child.
    group->Show();
    EXPECT_FALSE(group->GetChip()->isHidden());
    group->Hide();
    EXPECT_TRUE(group->GetChip()->isHidden());
    EXPECT_TRUE(group->GetCaption()->isHidden());
    group->Show();
    EXPECT_EQ(group->GetMainControl(), group->GetChip());
    EXPECT_EQ(group->ChainTabOrder(nullptr), group->GetChip());
    // The chip has its own control id, taken after the buttons'.
    EXPECT_GT(GetCtrlId(group->GetChip()), GetCtrlId(group->GetApplyButton()));
    EXPECT_EQ(group->GetChildren().back().data(), group->GetChip());
}

} // namespace
