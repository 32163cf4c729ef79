// Dragging tree nodes and dropping them inside the tree, delivered as real
// drag events carrying the drag's QMimeData.

#include "WorkspaceTreeFixture.h"

#include "controls/OleDataSource.h"
#include "data/NewData.h"
#include "data/SharedNames.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

class TreeDragDrop : public WorkspaceTreeFixture
{
protected:
    void SetUp() override
    {
        WorkspaceTreeFixture::SetUp();
        // Points: g1{a, b}, g2{inner{c}}, d. Sizes: s.
        WriteStore(QStringLiteral("point_data.dat"), QStringLiteral("524288\tg1\t2\r\n"
                                                                    "0\ta\t1\t1\r\n"
                                                                    "0\tb\t2\t2\r\n"
                                                                    "524288\tg2\t1\r\n"
                                                                    "524288\tinner\t1\r\n"
                                                                    "0\tc\t3\t3\r\n"
                                                                    "0\td\t4\t4\r\n"));
        WriteStore(QStringLiteral("size_data.dat"), QStringLiteral("0\ts\t5\t5\r\n"));
        Fill();
        ShowExpanded();
    }

    // Drags the node and drops it on the target node (none: the drag ends
    // without a drop). Answers whether the drop was taken.
    bool DragTo(QTreeWidgetItem* node, QTreeWidgetItem* target)
    {
        bool dropped = false;
        runs = 0;
        tree->SetDragRunner([&](COleDataSourceEx& source, DROPEFFECT allowed) -> DROPEFFECT {
            ++runs;
            EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
            EXPECT_TRUE(tree->IsDragging());
            if (!target)
                return DROPEFFECT_NONE;
            return Deliver(source.GetMimeData(), tree->visualItemRect(target).center(), dropped);
        });
        tree->OnBeginDrag(node);
        EXPECT_FALSE(tree->IsDragging());
        return dropped;
    }
    // Enter, move and drop at the point of the viewport, as Qt delivers them.
    DROPEFFECT Deliver(const QMimeData* data, const QPoint& point, bool& dropped)
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QWidget* viewport = tree->viewport();
        QDragEnterEvent enter(point, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        overAccepted = move.isAccepted();
        QDropEvent drop(point, actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        dropped = drop.isAccepted();
        return dropped ? FromDropActions(drop.dropAction()) : DROPEFFECT_NONE;
    }
    QString Points() const { return Shape(TypeNode(NewDataKindPoint)); }

    int runs = 0;
    bool overAccepted = false;
};

TEST_F(TreeDragDrop, RefusedDropsChangeNothing)
{
    const QString before = Points();
    struct Row
    {
        const char* what;
        const char* dragged;
        QTreeWidgetItem* target;
    };
    const Row rows[] = {
        {"an item on itself", "a", Named(QStringLiteral("a"))},
        {"a group on itself", "g1", Named(QStringLiteral("g1"))},
        {"an item on another data type's item", "d", Named(QStringLiteral("s"))},
        {"an item on another data type's node", "a", TypeNode(NewDataKindSize)},
        {"an item on a zone", "a", pane->GetDataZone()},
        {"an item on a function", "a", pane->GetMethodZone()->child(0)->child(0)},
        {"a group into a group", "g1", Named(QStringLiteral("inner"))},
        {"a group on an item inside a group", "g1", Named(QStringLiteral("c"))},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(DragTo(Named(QString::fromLatin1(row.dragged)), row.target)) << row.what;
        EXPECT_FALSE(overAccepted) << row.what;
        EXPECT_EQ(Points(), before) << row.what;
    }
    EXPECT_FALSE(pane->IsDataZoneModified());
}

TEST_F(TreeDragDrop, AnItemDroppedOnAGroupBecomesItsSelectedFirstChildAndLeavesItsPlace)
{
    CNewDataPoint2i* moved = static_cast<CNewDataPoint2i*>(pane->FindNewDataByName(QStringLiteral("d")));
    QTreeWidgetItem* g1 = Named(QStringLiteral("g1"));
    ASSERT_TRUE(DragTo(NodeOf(moved), g1));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Points(), "g1{d,a,b},g2{inner{c}}");
    QTreeWidgetItem* node = NodeOf(moved);
    EXPECT_EQ(node, g1->child(0));
    EXPECT_EQ(tree->currentItem(), node);
    // The item keeps its own flag; the receiving side is marked up to the Data zone.
    EXPECT_FALSE(Marked(node));
    EXPECT_TRUE(Marked(g1));
    EXPECT_TRUE(Marked(TypeNode(NewDataKindPoint)));
    EXPECT_TRUE(Marked(pane->GetDataZone()));
    EXPECT_FALSE(Marked(Named(QStringLiteral("g2"))));
    // The item was moved, not copied: one node holds it, the pane still knows it.
    EXPECT_EQ(pane->GetCreatorOfNewData(moved), Creator(NewDataKindPoint, 1));
}

TEST_F(TreeDragDrop, ItemsAndGroupsLandAfterTheNodeTheyAreDroppedOn)
{
    // An item on an item: right after it, in the same parent.
    ASSERT_TRUE(DragTo(Named(QStringLiteral("d")), Named(QStringLiteral("a"))));
    EXPECT_EQ(Points(), "g1{a,d,b},g2{inner{c}}");
    EXPECT_TRUE(Marked(Named(QStringLiteral("g1"))));

    // A group on a top-level group: right after it, with all it holds.
    ASSERT_TRUE(DragTo(Named(QStringLiteral("g1")), Named(QStringLiteral("g2"))));
    EXPECT_EQ(Points(), "g2{inner{c}},g1{a,d,b}");
}

TEST_F(TreeDragDrop, AGroupDroppedOnItsTypeBecomesItsFirstChildMarkedWhileItsContentKeepsItsFlags)
{
    ASSERT_TRUE(DragTo(Named(QStringLiteral("g2")), TypeNode(NewDataKindPoint)));
    EXPECT_EQ(Points(), "g2{inner{c}},g1{a,b},d");
    QTreeWidgetItem* copy = Named(QStringLiteral("g2"));
    EXPECT_TRUE(tree->IsNodeModified(copy));
    EXPECT_FALSE(tree->IsNodeModified(Named(QStringLiteral("inner"))));
    EXPECT_FALSE(tree->IsNodeModified(Named(QStringLiteral("c"))));
    EXPECT_TRUE(Marked(TypeNode(NewDataKindPoint)));
}

TEST_F(TreeDragDrop, OnlyItemsImagesVideosAndGroupsStartADragAndImagesNeverLandInTheTree)
{
    for (QTreeWidgetItem* node : {pane->GetRootNode(), pane->GetDataZone(), TypeNode(NewDataKindPoint),
                                  pane->GetMethodZone(), pane->GetMethodZone()->child(0),
                                  pane->GetMethodZone()->child(0)->child(0)}) {
        DragTo(node, nullptr);
        EXPECT_EQ(runs, 0) << node->text(0).toStdString();
    }

    auto* image = new CNewDataMatrixImage;
    image->SetName(QStringLiteral("photo"));
    ASSERT_EQ(pane->AddImageItem(image, QStringLiteral("/pictures/photo.png")), 0);
    ShowExpanded();
    const QString before = Points();
    EXPECT_FALSE(DragTo(NodeOf(image), Named(QStringLiteral("g1"))));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Points(), before);
    // A drag that ends without a move keeps its node.
    EXPECT_EQ(NodeOf(image)->parent(), pane->GetImageZone());
}

TEST_F(TreeDragDrop, APayloadNotFromARunningDragOfThisTreeIsRefused)
{
    QTreeWidgetItem* g1 = Named(QStringLiteral("g1"));
    const QPoint point = tree->visualItemRect(g1).center();
    bool dropped = true;

    // A payload forged from a node's address, and one kept after its drag ended.
    QMimeData forged;
    const quintptr address = reinterpret_cast<quintptr>(CViewTreeFunction::GetNodeRecord(Named("d")));
    forged.setData(TreeNodeClipboardFormat, QByteArray(reinterpret_cast<const char*>(&address), sizeof(address)));
    Deliver(&forged, point, dropped);
    EXPECT_FALSE(dropped);

    QMimeData kept;
    tree->SetDragRunner([&](COleDataSourceEx& source, DROPEFFECT) {
        kept.setData(TreeNodeClipboardFormat, source.GetMimeData()->data(TreeNodeClipboardFormat));
        return DROPEFFECT_NONE;
    });
    tree->OnBeginDrag(Named(QStringLiteral("d")));
    Deliver(&kept, point, dropped);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(Points(), "g1{a,b},g2{inner{c}},d");
}

} // namespace
