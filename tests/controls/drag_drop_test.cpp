/*
 * Tests drag and drop between the workspace tree's data source and drop targets by sending Qt drag
 * events straight to widgets. COleDataSourceEx caches a tree node as an id from
 * CTreeNodeDragRegistry, and GetTreeNodePayload resolves that id back to the node on the target
 * side. COleDropTargetEx passes the events to handler callbacks, and its FilterDropEffect reduces
 * a handler's answer to one effect the source allows. TestChip and TestGrid stand in for real drop
 * parts. DragAndDrop plays one enter, move and drop, so each test can check acceptance and the
 * action at every stage.
 */
#include "controls/DragDrop.h"
#include "controls/NewDataDropNotify.h"
#include "controls/OleDataSource.h"
#include "controls/OleDropTarget.h"
#include "data/FunctionTreeNode.h"
#include "data/NewData.h"
#include "data/SharedNames.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QtEndian>

#include <gtest/gtest.h>
#include <memory>

namespace {

using PointItem = COpenCVData<cv::Point, 17, 1>;

// Short names keep the filter table's rows readable; the effects are bit flags, so rows combine
// them with |.
constexpr DROPEFFECT Copy = DROPEFFECT_COPY;
constexpr DROPEFFECT Move = DROPEFFECT_MOVE;
constexpr DROPEFFECT Link = DROPEFFECT_LINK;
constexpr DROPEFFECT Scroll = DROPEFFECT_SCROLL;
// The workspace tree allows copy and move and names no preferred effect.
constexpr Qt::DropActions TreeDrag = Qt::CopyAction | Qt::MoveAction;

// A chip-like drop part: accepts matrix items and records what was dropped.
class TestChip : public QWidget, public INewDataDropNotify
{
public:
    // Registering in the constructor means a chip takes drags as soon as it exists; no test
    // registers it again.
    TestChip() { RegisterDropTarget(); }

    // The base handler runs only when a redirect is set; otherwise the chip answers from the
    // payload itself. This lets the redirect-loop case reach the base forwarding from the chip's
    // side as well.
    DROPEFFECT OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point) override
    {
        if (GetDropRedirect())
            return INewDataDropNotify::OnDragOver(data, keyState, point);
        return GetPayloadDropEffect(data);
    }
    // A redirected chip records nothing, which is why the loop case leaves the record unchanged.
    DROPEFFECT OnDrop(const QMimeData* data, DROPEFFECT defaultEffect, DROPEFFECT allowedEffects,
                      const QPoint& point) override
    {
        if (GetDropRedirect())
            return INewDataDropNotify::OnDrop(data, defaultEffect, allowedEffects, point);
        // The item is recorded before the effect is returned, so a drop the source is then told
        // was refused can still appear in the record.
        dropped.push_back(GetPayloadItem(data));
        // The chip answers with its drop effect setting. Tests change that setting with
        // SetDropEffect to compare copy, link and the unchanged setting.
        return static_cast<DROPEFFECT>(GetDropEffect());
    }
    // A null item passes here, while TestGrid refuses it; a non-null item must be a matrix, so a
    // node holding the point item is refused.
    bool AcceptsData(INewData* item) override { return !item || item->GetKind() == NewDataKindMatrix; }
    int RegisterDropTarget() override { return RegisterDropTargetOn(this); }

    // Pointers to the dropped items, appended once per handled drop; the chip does not own them.
    std::vector<INewData*> dropped;
};

// A grid-like drop part: only the base forwarding.
class TestGrid : public QWidget, public INewDataDropNotify
{
public:
    TestGrid() { RegisterDropTarget(); }
    // Unlike the chip, the grid has no OnDragOver or OnDrop of its own, so its drops depend on the
    // base forwarding alone.
    bool AcceptsData(INewData* item) override { return item && item->GetKind() == NewDataKindMatrix; }
    int RegisterDropTarget() override { return RegisterDropTargetOn(this); }
};

// One field per stage, so a test can see where a drag was refused: the enter, the move's answer,
// or the drop.
struct DragOutcome {
    bool enterAccepted = false;
    bool moveAccepted = false;
    Qt::DropAction moveAction = Qt::IgnoreAction;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// Enter, one move and a drop at the centre of the window, as Qt delivers them.
DragOutcome DragAndDrop(QWidget* window, const QMimeData* data, Qt::DropActions allowed = TreeDrag,
                        const std::function<void()>& beforeDrop = {})
{
    // The same point is used for every event, so any change in the answer comes from the data or
    // the target's state and not from the position.
    DragOutcome outcome;
    const QPoint point(5, 5);
    QDragEnterEvent enter(point, allowed, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    outcome.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(point, allowed, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    outcome.moveAccepted = move.isAccepted();
    // The move's action is what the cursor shows, while the drop's action is what the source
    // hears; the two may differ.
    outcome.moveAction = move.dropAction();
    // Runs between the move and the drop, so a test can change state, such as deleting the node,
    // after the move has already been judged.
    if (beforeDrop)
        beforeDrop();
    QDropEvent drop(point, allowed, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    outcome.dropAccepted = drop.isAccepted();
    outcome.dropAction = drop.dropAction();
    return outcome;
}

// Replaces the leading token.size() bytes of id with token and keeps the rest. For example, a
// 16-byte token on a 24-byte id keeps the id's last 8 bytes, which gives a well-formed id under
// another process's token.
QByteArray WithToken(const QByteArray& id, const QByteArray& token)
{
    return token + id.mid(token.size());
}

TEST(DropEffectFilter, ReducesToOneAllowedEffect)
{
    struct Row {
        DROPEFFECT answer, allowed, preferred, expected;
    };
    // As the rows show, a preferred effect wins when the answer and the source both contain it.
    // Otherwise one effect that is both answered and allowed is kept, move before copy before
    // link: Copy|Link gives Copy, and Copy|Move|Link gives Move. When none is allowed, the
    // preferred allowed effect is used, or else one of all the allowed ones. The scroll bit passes
    // through beside the chosen effect.
    const Row rows[] = {
        {Link, Copy | Move, 0, Move},           // a chip's link on a tree drag shows move
        {Copy | Move, Copy | Move, Copy, Copy}, // the preferred effect wins
        {Move, Copy | Move, Copy, Move},        // an allowed answer outside the preferred one stays
        {Link, Copy | Move, Copy, Copy},        // not allowed: the preferred allowed effect
        {Copy | Link, Copy | Move | Link, 0, Copy},
        {Copy | Move | Link, Copy | Move | Link, 0, Move},
        {Link, Link, 0, Link},
        {Link, Copy | Move, Link, Move},        // preferred but not allowed: all allowed
        {Copy, 0, 0, 0},                        // the source allows nothing
        {0, Copy | Move, Copy, 0},              // no drop stays no drop
        {Scroll, Copy | Move, 0, Scroll},       // scrolling alone is no drop
        {Scroll | Link, Copy | Move, 0, Scroll | Move},
        {Scroll | Copy, Copy | Move, Move, Scroll | Copy},
    };
    // On failure, the row's masks are printed in hex so the bits can be read directly.
    for (const Row& row : rows)
        EXPECT_EQ(COleDropTargetEx::FilterDropEffect(row.answer, row.allowed, row.preferred), row.expected)
            << std::hex << row.answer << " allowed " << row.allowed << " preferred " << row.preferred;
}

TEST(TreeNodePayload, RoundTripsWhileTheDragSourceLives)
{
    CNewDataMatrixData matrix;
    CFunctionTreeNode node(TREE_NODE_DATA_ITEM, nullptr, &matrix, 1);
    // The id is copied out of the scope so it can be checked after the source is destroyed.
    QByteArray id;
    {
        QWidget tree;
        COleDataSourceEx source(&tree);
        ASSERT_TRUE(source.CacheTreeNode(&node));
        const QMimeData* data = source.GetMimeData();
        ASSERT_TRUE(data->hasFormat(QStringLiteral("Function_tree_node")));
        // The tests treat an id as a 16-byte session token followed by a little-endian 64-bit
        // serial at offset 16.
        id = data->data(TreeNodeClipboardFormat);
        EXPECT_EQ(id.size(), CTreeNodeDragRegistry::IdSize);
        // The payload is no address of the node or its item.
        EXPECT_FALSE(id.contains(QByteArray::number(reinterpret_cast<quintptr>(&node), 16)));
        // Resolving twice must give the same node, because resolving does not use up the id.
        EXPECT_EQ(GetTreeNodePayload(data), &node);
        EXPECT_EQ(GetTreeNodePayload(data)->item, &matrix);
    }
    // A payload kept past the drag names nothing.
    EXPECT_EQ(CTreeNodeDragRegistry::ResolveId(id), nullptr);
}

TEST(TreeNodePayload, RefusesForgedStaleAndForeignIds)
{
    CNewDataMatrixData matrix;
    auto node = std::make_unique<CFunctionTreeNode>(TREE_NODE_DATA_ITEM, nullptr, &matrix, 0);
    // The node is registered directly, without a data source, so only the registry decides what
    // resolves.
    const QByteArray id = CTreeNodeDragRegistry::RegisterNode(node.get());
    ASSERT_EQ(CTreeNodeDragRegistry::ResolveId(id), node.get());

    // The loop retries until the random token differs from this session's, so the foreign case
    // cannot pass by chance.
    QByteArray otherToken(16, '\0');
    do {
        // Four 32-bit words fill exactly the 16 bytes of the token.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(otherToken.data()), 4);
    } while (otherToken == CTreeNodeDragRegistry::SessionToken());
    // The node's real address as native bytes: resolving must not take a pointer as an id.
    QByteArray rawPointer(sizeof(void*), '\0');
    const quintptr address = reinterpret_cast<quintptr>(node.get());
    memcpy(rawPointer.data(), &address, sizeof(address));
    QByteArray unusedSerial = id;
    // Keeps the right token but writes a different serial into the 8 bytes from offset 16.
    qToLittleEndian<quint64>(0xFFFFFFFFFFFFull, unusedSerial.data() + 16);
    QByteArray serialZero = id;
    // Serial zero must not resolve even under the right token.
    qToLittleEndian<quint64>(0, serialZero.data() + 16);

    const std::pair<const char*, QByteArray> forged[] = {
        {"empty", QByteArray()},
        {"raw pointer", rawPointer},
        {"another process's token", WithToken(id, otherToken)},
        {"unregistered serial", unusedSerial},
        {"serial zero", serialZero},
        {"too long", id + 'x'},
        {"too short", id.left(23)},
    };
    // Each forged id is checked twice: through the registry directly and through a mime payload,
    // as a drop target would read it.
    for (const auto& [what, bytes] : forged) {
        EXPECT_EQ(CTreeNodeDragRegistry::ResolveId(bytes), nullptr) << what;
        QMimeData data;
        SetTreeNodePayload(&data, bytes);
        EXPECT_EQ(GetTreeNodePayload(&data), nullptr) << what;
    }

    // Stale: unregistered, or the node itself deleted.
    CTreeNodeDragRegistry::UnregisterId(id);
    EXPECT_EQ(CTreeNodeDragRegistry::ResolveId(id), nullptr);
    // A node registered again gets a fresh id, so an unregistered id cannot come back into use.
    const QByteArray again = CTreeNodeDragRegistry::RegisterNode(node.get());
    EXPECT_NE(again, id);
    // Deleting the node makes its live id resolve to null, without any call to UnregisterId.
    node.reset();
    EXPECT_EQ(CTreeNodeDragRegistry::ResolveId(again), nullptr);
}

// Members are destroyed in reverse order, so the chip and the tree go before the items they may
// refer to.
class DropOnChip : public ::testing::Test
{
protected:
    CNewDataMatrixData matrix;
    PointItem point;
    QWidget tree;
    TestChip chip;
};

TEST_F(DropOnChip, AcceptsAFittingItemAndNeverReportsAMoveToTheTree)
{
    CFunctionTreeNode node(TREE_NODE_DATA_ITEM, nullptr, &matrix, 0);
    COleDataSourceEx source(&tree);
    source.CacheTreeNode(&node);

    // The chip refers to the item (link); the cursor shows move, the source hears copy.
    DragOutcome outcome = DragAndDrop(&chip, source.GetMimeData());
    EXPECT_TRUE(outcome.enterAccepted);
    EXPECT_TRUE(outcome.moveAccepted);
    EXPECT_EQ(outcome.moveAction, Qt::MoveAction);
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(outcome.dropAction, Qt::CopyAction);
    ASSERT_EQ(chip.dropped.size(), 1u);
    EXPECT_EQ(chip.dropped[0], &matrix);

    // A chip that copies: copy all the way; a source that allows link hears link.
    chip.SetDropEffect(static_cast<int>(DROPEFFECT_COPY));
    // With the chip set to copy, both the cursor and the source get copy.
    outcome = DragAndDrop(&chip, source.GetMimeData());
    EXPECT_EQ(outcome.moveAction, Qt::CopyAction);
    EXPECT_EQ(outcome.dropAction, Qt::CopyAction);
    chip.SetDropEffect(static_cast<int>(DROPEFFECT_LINK));
    // Link reaches the source only when the source allows link.
    outcome = DragAndDrop(&chip, source.GetMimeData(), Qt::CopyAction | Qt::LinkAction);
    EXPECT_EQ(outcome.dropAction, Qt::LinkAction);
    // A move-only source hears no drop at all rather than a move.
    outcome = DragAndDrop(&chip, source.GetMimeData(), Qt::MoveAction);
    EXPECT_EQ(outcome.moveAction, Qt::MoveAction);
    EXPECT_FALSE(outcome.dropAccepted);

    // Image and video nodes carry their item too.
    for (std::int32_t kind : {TREE_NODE_IMAGE, TREE_NODE_VIDEO}) {
        CFunctionTreeNode other(kind, nullptr, &matrix, 0);
        COleDataSourceEx otherSource(&tree);
        otherSource.CacheTreeNode(&other);
        EXPECT_TRUE(DragAndDrop(&chip, otherSource.GetMimeData()).dropAccepted) << kind;
    }
    // The expected six counts five accepted drops plus the move-only drop, which the chip records
    // even though the source is told there was no drop.
    EXPECT_EQ(chip.dropped.size(), 6u);
}

TEST_F(DropOnChip, HonoursTheSourcesPreferredEffect)
{
    CFunctionTreeNode node(TREE_NODE_DATA_ITEM, nullptr, &matrix, 0);
    COleDataSourceEx source(&tree);
    source.CacheTreeNode(&node);
    // The preferred effect is stored as a 4-byte little-endian value under its own format.
    QByteArray copy(4, '\0');
    qToLittleEndian<quint32>(DROPEFFECT_COPY, copy.data());
    source.CacheGlobalData(PreferredDropEffectFormat, copy);

    QDragEnterEvent enter(QPoint(5, 5), TreeDrag, source.GetMimeData(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chip, &enter);
    // The target reads the preference on enter, so the enter's own action already follows it.
    EXPECT_EQ(chip.GetDropTarget().GetPreferredEffect(), DROPEFFECT_COPY);
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
}

TEST_F(DropOnChip, RefusesWhatDoesNotFitOrIsNotTrusted)
{
    CFunctionTreeNode pointNode(TREE_NODE_DATA_ITEM, nullptr, &point, 0);
    CFunctionTreeNode groupNode(TREE_NODE_DATA_GROUP, nullptr, nullptr, 0);
    // The group node refers to itself and has no item. Its refusal does not rest on AcceptsData,
    // which passes a null item.
    groupNode.ref = &groupNode;
    CFunctionTreeNode matrixNode(TREE_NODE_DATA_ITEM, nullptr, &matrix, 0);
    CFunctionTreeNode functionNode(TREE_NODE_FUNCTION, nullptr, &matrix, 0);

    struct Case {
        const char* what;
        std::function<void(QMimeData&)> fill;
    };
    // This source lives only inside the block, so its id is stale once the block ends.
    QByteArray staleId;
    {
        COleDataSourceEx ended(&tree);
        ended.CacheTreeNode(&matrixNode);
        staleId = ended.GetMimeData()->data(TreeNodeClipboardFormat);
    }
    // A live id for the matrix node, used for the foreign-token case and the disabled checks
    // below.
    const QByteArray liveId = CTreeNodeDragRegistry::RegisterNode(&matrixNode);
    // A token of one repeated byte, switched to another byte in the unlikely case that it equals
    // this session's token.
    QByteArray foreignToken(16, '\x5a');
    if (foreignToken == CTreeNodeDragRegistry::SessionToken())
        foreignToken.fill('\xa5');
    // Builds a filler that registers the node afresh each time, so each of these cases fails
    // because of the node itself and not because of a stale id.
    auto registered = [](CFunctionTreeNode* node) {
        return [node](QMimeData& data) { SetTreeNodePayload(&data, CTreeNodeDragRegistry::RegisterNode(node)); };
    };
    const Case cases[] = {
        {"no payload", [](QMimeData& data) { data.setText(QStringLiteral("matrix_0")); }},
        {"item of another kind", registered(&pointNode)},
        {"group of items", registered(&groupNode)},
        {"function node", registered(&functionNode)},
        {"forged id", [](QMimeData& data) { SetTreeNodePayload(&data, QByteArray(24, '\x11')); }},
        {"stale id", [&](QMimeData& data) { SetTreeNodePayload(&data, staleId); }},
        {"another process's drag", [&](QMimeData& data) { SetTreeNodePayload(&data, WithToken(liveId, foreignToken)); }},
    };
    // Each case gets fresh mime data, so no payload carries over from an earlier case.
    for (const Case& c : cases) {
        QMimeData data;
        c.fill(data);
        const DragOutcome outcome = DragAndDrop(&chip, &data);
        // The enter is taken, so that the chip hears where the drag ends; the
        // move's answer refuses (the cursor says so).
        EXPECT_TRUE(outcome.enterAccepted) << c.what;
        EXPECT_FALSE(outcome.moveAccepted) << c.what;
        EXPECT_FALSE(outcome.dropAccepted) << c.what;
    }
    EXPECT_TRUE(chip.dropped.empty());

    // A fitting item while drops are off or the group is frozen.
    QMimeData data;
    SetTreeNodePayload(&data, liveId);
    // Turning drops off and freezing the chip each refuse an item the chip would otherwise take;
    // each flag is reset before the next check.
    chip.EnableDrop(0);
    EXPECT_FALSE(DragAndDrop(&chip, &data).dropAccepted);
    chip.EnableDrop(1);
    chip.SetDisabled(1);
    EXPECT_FALSE(DragAndDrop(&chip, &data).dropAccepted);
    chip.SetDisabled(0);
    EXPECT_TRUE(chip.dropped.empty());

    // The node is deleted during the drag: the drop is refused.
    auto doomed = std::make_unique<CFunctionTreeNode>(TREE_NODE_DATA_ITEM, nullptr, &matrix, 0);
    QMimeData doomedData;
    SetTreeNodePayload(&doomedData, CTreeNodeDragRegistry::RegisterNode(doomed.get()));
    const DragOutcome outcome = DragAndDrop(&chip, &doomedData, TreeDrag, [&] { doomed.reset(); });
    EXPECT_TRUE(outcome.moveAccepted);
    EXPECT_FALSE(outcome.dropAccepted);
    EXPECT_TRUE(chip.dropped.empty());
}

TEST(DropRedirect, GridForwardsToItsHandlerAndRefusesWithoutOne)
{
    CNewDataMatrixData matrix;
    CFunctionTreeNode node(TREE_NODE_DATA_ITEM, nullptr, &matrix, 0);
    QWidget tree;
    COleDataSourceEx source(&tree);
    source.CacheTreeNode(&node);
    TestGrid grid;
    TestChip chip;

    // Without a redirect, the grid's base forwarding has no handler, so even a fitting matrix item
    // is refused.
    EXPECT_FALSE(DragAndDrop(&grid, source.GetMimeData()).dropAccepted);
    EXPECT_TRUE(chip.dropped.empty());

    // With the redirect set, the chip judges and records the drop that the grid received.
    grid.SetDropRedirect(&chip);
    const DragOutcome outcome = DragAndDrop(&grid, source.GetMimeData());
    EXPECT_TRUE(outcome.moveAccepted);
    EXPECT_TRUE(outcome.dropAccepted);
    ASSERT_EQ(chip.dropped.size(), 1u);
    EXPECT_EQ(chip.dropped[0], &matrix);

    // The handler's own rules apply: a frozen handler refuses for the grid too.
    chip.SetDisabled(1);
    EXPECT_FALSE(DragAndDrop(&grid, source.GetMimeData()).dropAccepted);
    chip.SetDisabled(0);

    // A redirect loop ends with no drop instead of recursing.
    chip.SetDropRedirect(&grid);
    EXPECT_FALSE(DragAndDrop(&grid, source.GetMimeData()).dropAccepted);
    EXPECT_EQ(chip.dropped.size(), 1u);
}

TEST(DropTarget, RegistersOncePerWindowAndStopsWhenRevoked)
{
    QWidget window;
    COleDropTargetEx first, second;
    int calls = 0;
    first.SetDragEnterCallback([&](QWidget*, const QMimeData*, Qt::KeyboardModifiers, const QPoint&) {
        ++calls;
        return DROPEFFECT_COPY;
    });
    // Registering turns on acceptDrops, and FromWindow then finds the target from the window.
    EXPECT_TRUE(first.Register(&window));
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_EQ(COleDropTargetEx::FromWindow(&window), &first);
    // A window holds one target: a second target is refused, and so is a repeat by the first.
    EXPECT_FALSE(second.Register(&window));
    EXPECT_FALSE(first.Register(&window));

    QMimeData data;
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(calls, 1);

    // After Revoke, the window no longer reaches the callback and is free for another target.
    first.Revoke();
    EXPECT_EQ(COleDropTargetEx::FromWindow(&window), nullptr);
    QDragEnterEvent again(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &again);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(second.Register(&window));
}

TEST(DropTarget, AutoScrollsWhileTheDragRestsNearAnEdge)
{
    QScrollArea area;
    auto* content = new QWidget;
    // The content is ten times the area's height, so the vertical bar has room to scroll both
    // ways.
    content->setFixedSize(150, 2000);
    area.setWidget(content);
    area.resize(200, 200);
    area.show();
    QScrollBar* bar = area.verticalScrollBar();
    // The bar's range is set only once the area has been laid out after show, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return bar->maximum() > 0; }));

    COleDropTargetEx target;
    int enters = 0, leaves = 0;
    target.SetDragEnterCallback([&](QWidget*, const QMimeData*, Qt::KeyboardModifiers, const QPoint&) {
        ++enters;
        return DROPEFFECT_COPY;
    });
    target.SetDragOverCallback(
        [](QWidget*, const QMimeData*, Qt::KeyboardModifiers, const QPoint&) { return DROPEFFECT_COPY; });
    target.SetDragLeaveCallback([&](QWidget*) { ++leaves; });
    std::vector<int> steps;
    // The flags ask for vertical scrolling of the registered window only. The callback moves the
    // bar one single step per call in the direction of the sign it gets, with +1 meaning down and
    // -1 meaning up.
    target.SetDragScrollCallback(COleDropTargetEx::DragScrollOwnOnly | COleDropTargetEx::DragScrollVertical,
                                 [&](QWidget* window, int vertical, int horizontal) {
                                     // Events go to the viewport, but the callback names the
                                     // scroll area, which is the window the target was registered
                                     // on.
                                     EXPECT_EQ(window, &area);
                                     EXPECT_EQ(horizontal, 0);
                                     steps.push_back(vertical);
                                     bar->triggerAction(vertical > 0 ? QAbstractSlider::SliderSingleStepAdd
                                                                     : QAbstractSlider::SliderSingleStepSub);
                                 });
    ASSERT_TRUE(target.Register(&area));

    // The edge zones are measured on the viewport, whose height is less than the area's 200
    // because of the frame.
    QWidget* viewport = area.viewport();
    QMimeData data;
    auto moveTo = [&](int y) {
        QDragMoveEvent move(QPoint(50, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        return move.isAccepted();
    };
    QDragEnterEvent enter(QPoint(50, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(moveTo(100));
    EXPECT_EQ(bar->value(), 0);

    // At the top nothing scrolls: there is nothing above.
    EXPECT_TRUE(moveTo(2));
    EXPECT_FALSE(target.IsScrolling());

    // Resting near the bottom edge: steps follow without further moves, and no drop meanwhile.
    EXPECT_FALSE(moveTo(viewport->height() - 3));
    EXPECT_TRUE(target.IsScrolling());
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(target.IsDragEntered());
    // Three steps arrive with no further moves, so the scrolling runs on its own while the drag
    // rests in the zone.
    ASSERT_TRUE(WaitFor([&] { return bar->value() >= 3 * bar->singleStep(); }));
    EXPECT_EQ(steps.front(), 1);

    // Back inside: the drag enters again and scrolling stops.
    EXPECT_TRUE(moveTo(100));
    EXPECT_FALSE(target.IsScrolling());
    EXPECT_TRUE(target.IsDragEntered());
    EXPECT_EQ(enters, 2);
    const int stopped = bar->value();

    // Near the top it scrolls back up.
    EXPECT_FALSE(moveTo(1));
    ASSERT_TRUE(WaitFor([&] { return bar->value() < stopped; }));
    EXPECT_EQ(steps.back(), -1);

    // A drop in the edge zone is refused and ends the scrolling.
    QDropEvent drop(QPoint(50, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(target.IsScrolling());
}

// Qt sends no drop where the window refused the last move: a drag let go
// there ends with a leave while the cursor is still on the window. That, and
// a drop the window refuses, is a refused drop; a drag that passes over the
// window (also onto a window of its own above it), one cancelled with Escape
// and one the window would have taken are not.
TEST(DropTarget, TellsOfADropRefusedOnItNeverOfADragPassingOver)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    COleDropTargetEx target;
    // The callbacks capture these by reference, so each case sets the answers before its events
    // are sent.
    DROPEFFECT answer = DROPEFFECT_NONE;
    DROPEFFECT dropAnswer = DROPEFFECT_NONE;
    auto over = [&](QWidget*, const QMimeData*, Qt::KeyboardModifiers, const QPoint&) { return answer; };
    target.SetDragEnterCallback(over);
    target.SetDragOverCallback(over);
    target.SetDropExCallback(
        [&](QWidget*, const QMimeData*, DROPEFFECT, DROPEFFECT, const QPoint&) { return dropAnswer; });
    int leaves = 0;
    target.SetDragLeaveCallback([&](QWidget*) { ++leaves; });
    std::vector<const QMimeData*> refused;
    // Receives the window and the data only when a drop ends refused on this window. The data is
    // null when the drag ended with a leave.
    target.SetDropRefusedCallback([&](QWidget* on, const QMimeData* data) {
        EXPECT_EQ(on, &window);
        refused.push_back(data);
    });
    ASSERT_TRUE(target.Register(&window));

    QMimeData data;
    const QPoint inside = window.mapToGlobal(QPoint(50, 50));
    // The window is 100 tall, so local y=150 lies 50 pixels below it.
    const QPoint outside = window.mapToGlobal(QPoint(50, 150));
    enum class End { LeaveOutside, LeaveInside, LeaveOnACover, EscapeThenLeaveInside, Drop };
    const struct {
        const char* what;
        DROPEFFECT answer;
        DROPEFFECT dropAnswer;
        End end;
        bool refusedDrop;
        bool withPayload;
    } cases[] = {
        {"refused, passes over", DROPEFFECT_NONE, DROPEFFECT_NONE, End::LeaveOutside, false, false},
        {"refused, let go on it", DROPEFFECT_NONE, DROPEFFECT_NONE, End::LeaveInside, true, false},
        {"refused, a window of its own comes under the cursor", DROPEFFECT_NONE, DROPEFFECT_NONE, End::LeaveOnACover,
         false, false},
        {"refused, cancelled with Escape on it", DROPEFFECT_NONE, DROPEFFECT_NONE, End::EscapeThenLeaveInside, false,
         false},
        {"refused, a drop all the same", DROPEFFECT_NONE, DROPEFFECT_NONE, End::Drop, true, true},
        {"taken, cancelled on it", DROPEFFECT_COPY, DROPEFFECT_COPY, End::LeaveInside, false, false},
        {"taken, dropped", DROPEFFECT_COPY, DROPEFFECT_COPY, End::Drop, false, false},
        {"taken, but the drop refused", DROPEFFECT_COPY, DROPEFFECT_NONE, End::Drop, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        refused.clear();
        leaves = 0;
        answer = c.answer;
        dropAnswer = c.dropAnswer;
        // The enter is taken even when the answer is none, so the target still hears how the drag
        // ends.
        QDragEnterEvent enter(QPoint(50, 50), TreeDrag, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(QPoint(50, 50), TreeDrag, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        EXPECT_EQ(move.isAccepted(), c.answer != DROPEFFECT_NONE);
        if (c.end == End::Drop) {
            // No button is held at the drop, as when the mouse has been released.
            QDropEvent drop(QPoint(50, 50), TreeDrag, &data, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &drop);
            EXPECT_EQ(drop.isAccepted(), !c.refusedDrop);
        } else {
            if (c.end == End::EscapeThenLeaveInside)
                QTest::keyClick(&window, Qt::Key_Escape);
            // A window of the program (a tooltip) that comes under the cursor
            // takes the drag from the window below it, which hears a leave.
            QWidget cover(nullptr, Qt::ToolTip);
            if (c.end == End::LeaveOnACover) {
                cover.setGeometry(QRect(inside - QPoint(10, 10), QSize(40, 20)));
                cover.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
            }
            // The target judges a leave by where the cursor is: outside means the drag passed
            // over, and inside means it was let go on the window.
            QCursor::setPos(c.end == End::LeaveOutside ? outside : inside);
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(&window, &leave);
            EXPECT_EQ(leaves, 1);
        }
        // Refused drops report the drop's data. A leave inside reports null, because there was no
        // drop event to carry the data.
        ASSERT_EQ(refused.size(), c.refusedDrop ? 1u : 0u);
        if (c.refusedDrop)
            EXPECT_EQ(refused[0], c.withPayload ? &data : nullptr);
        // Every ending, whether drop or leave, leaves the target not entered, so the next case
        // starts clean.
        EXPECT_FALSE(target.IsDragEntered());
    }
}

TEST(DataSource, MakesADragImageAndRunsItsDragOnce)
{
    QWidget tree;
    CNewDataMatrixData matrix;
    CFunctionTreeNode node(TREE_NODE_DATA_ITEM, nullptr, &matrix, 0);
    const int before = CTreeNodeDragRegistry::GetRegisteredCount();
    {
        COleDataSourceEx source(&tree);
        // Initialisation fails for a null window or empty text, and leaves the drag image null.
        EXPECT_FALSE(source.InitializeFromWindow(nullptr, QStringLiteral("matrix_0")));
        EXPECT_FALSE(source.InitializeFromWindow(&tree, QString()));
        EXPECT_TRUE(source.GetDragImage().isNull());
        ASSERT_TRUE(source.InitializeFromWindow(&tree, QStringLiteral("matrix_0")));
        EXPECT_FALSE(source.GetDragImage().isNull());
        const int textWidth = QFontMetrics(tree.font()).horizontalAdvance(QStringLiteral("matrix_0"));
        // The image is at least as wide as the text in the tree's font.
        EXPECT_GE(source.GetDragImage().deviceIndependentSize().width(), textWidth);

        source.CacheTreeNode(&node);
        // Caching a node adds one id to the registry, held for the source's lifetime.
        EXPECT_EQ(CTreeNodeDragRegistry::GetRegisteredCount(), before + 1);
        // Nothing takes the drop on this platform; the drag is over at once.
        EXPECT_EQ(source.DoDragDropEx(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_NONE);
        // After the drag, the source has let go of its mime data.
        EXPECT_EQ(source.GetMimeData(), nullptr);
        // A second drag does nothing, and no node can be cached again, so each source drags only
        // once.
        EXPECT_EQ(source.DoDragDropEx(DROPEFFECT_COPY), DROPEFFECT_NONE);
        EXPECT_FALSE(source.CacheTreeNode(&node));
    }
    // Destroying the source removes its id, so the registry count returns to where it began.
    EXPECT_EQ(CTreeNodeDragRegistry::GetRegisteredCount(), before);

    // A source with no window also ends its drag with no effect, but keeps its mime data, unlike
    // the source that had a window.
    COleDataSourceEx orphan(nullptr);
    EXPECT_EQ(orphan.DoDragDropEx(DROPEFFECT_COPY), DROPEFFECT_NONE);
    EXPECT_NE(orphan.GetMimeData(), nullptr);
}

} // namespace
