// The "Functions tree" pane: its zones, menus, commands and lookups.

#include "WorkspaceTreeFixture.h"

#include "app/TreeNodeIcons.h"
#include "data/SharedNames.h"
#include "dialogs/DlgGroupName.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// Adds two readers on top of WorkspaceTreeFixture. pane, tree, dialogs, frame, filters and the
// helpers such as Fill, TypeNode, Shape and Marked are not declared here, so they come from that
// fixture or its header.
class PaneFunctionTree : public WorkspaceTreeFixture
{
protected:
    // Collects the column-0 text of the direct children only, in shown order. Grandchildren are
    // never visited, so a child's own subtree never appears, and a leaf gives an empty list.
    QStringList Texts(QTreeWidgetItem* node) const
    {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
    // Reads the icon index stored under TreeNodeIconRole. toInt gives 0 when no value is stored,
    // so a node without the role reads the same as the root's expected index 0.
    static int Icon(QTreeWidgetItem* node) { return node->data(0, TreeNodeIconRole).toInt(); }
};

TEST_F(PaneFunctionTree, FillsTheFourZonesTheFamiliesAndTheFunctionGroupsInOrder)
{
    Fill();
    EXPECT_EQ(pane->windowTitle(), "Functions tree");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Functions tree");
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(Texts(root), QStringList({"Data zone", "Image zone", "Video zone", "Method zone"}));

    // One node per family, in registration order, kind 0x110000 + the data kind.
    const CNewDataTypeNode& registry = GetNewDataTypeRoot();
    // The data zone and the family registry are checked against each other and against a fixed 9.
    // Adding a family without adding its node, or the reverse, fails here.
    QTreeWidgetItem* dataZone = pane->GetDataZone();
    ASSERT_EQ(dataZone->childCount(), registry.GetChildCount());
    ASSERT_EQ(registry.GetChildCount(), 9);
    for (int i = 0; i < registry.GetChildCount(); ++i) {
        EXPECT_EQ(dataZone->child(i)->text(0), registry.GetChild(i)->GetName());
        EXPECT_EQ(CViewTreeFunction::GetNodeKind(dataZone->child(i)), 0x110000 + registry.GetChild(i)->GetKind());
        // The node's record refers to the registry entry's helper, so code that starts from a node
        // reaches the same helper object the registry holds.
        EXPECT_EQ(CViewTreeFunction::GetNodeRecord(dataZone->child(i))->ref, registry.GetChild(i)->GetHelper());
    }
    EXPECT_EQ(CViewTreeFunction::GetNodeKind(TypeNode(NewDataKindMatrix)), 0x110015);

    // The method zone holds one node per function group, with that group's functions beneath it.
    // The records point at the group object and at each function object.
    QTreeWidgetItem* method = pane->GetMethodZone();
    EXPECT_EQ(Texts(method), QStringList({"Filter functions", "Matrix functions"}));
    EXPECT_EQ(Texts(method->child(0)), QStringList({"blur", "sobel"}));
    EXPECT_EQ(Texts(method->child(1)), QStringList({"add"}));
    EXPECT_EQ(CViewTreeFunction::GetNodeRecord(method->child(0))->ref, &filters);
    EXPECT_EQ(CViewTreeFunction::GetNodeRecord(method->child(0)->child(1))->ref, filters.GetFunction(1));

    // Pairs nodes with their expected icon indices. The node text is streamed into a failing check
    // so it names the node. The null-icon check proves the index maps to a real picture.
    const std::pair<QTreeWidgetItem*, int> icons[] = {
        {root, 0}, {dataZone, 1}, {pane->GetImageZone(), 2}, {method, 3}, {dataZone->child(0), 5},
        {method->child(0), 9}, {method->child(0)->child(0), 10}, {pane->GetVideoZone(), 13},
    };
    for (const auto& [node, icon] : icons) {
        EXPECT_EQ(Icon(node), icon) << node->text(0).toStdString();
        EXPECT_FALSE(node->icon(0).isNull());
    }

    // The data layer now reaches this tree, not a stand-in.
    EXPECT_EQ(GetWorkspaceHost(), pane->GetWorkspaceHost());
    // Destroying the pane must clear the workspace host, so later lookups get nullptr instead of a
    // pointer to a deleted tree.
    pane.reset();
    EXPECT_EQ(GetWorkspaceHost(), nullptr);
}

TEST_F(PaneFunctionTree, ContextMenusOfferThePartsEntriesPerNodeKind)
{
    Fill();
    // Renders a menu as text: "-" for a separator, otherwise the command id kept in the action's
    // data followed by the caption. A null menu gives an empty list, so kinds without a menu
    // compare equal to {}.
    const auto entries = [&](int kind) {
        std::unique_ptr<QMenu> menu = pane->CreateContextMenu(kind);
        QStringList texts;
        if (!menu)
            return texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-")
                                            : QString::number(action->data().toInt()) + u' ' + action->text());
        return texts;
    };
    struct Row
    {
        int kind;
        QStringList expected;
    };
    // Type nodes carry a kind per family, so the data-type row adds the family to
    // TREE_NODE_DATA_TYPE. An empty expected list covers both a null menu and an empty one.
    const Row rows[] = {
        {TREE_NODE_DATA_ITEM,
         {"33788 New Data（Same Style）", "-", "33790 Delete Data", "33791 Modify data", "33964 Save data"}},
        {TREE_NODE_VIDEO_ZONE, {"33945 Open video"}},
        {TREE_NODE_DATA_TYPE + int(NewDataKindPoint),
         {"33946 New group", "-", "33962 Order in the type", "-", "33965 Save data in the type"}},
        {TREE_NODE_DATA_GROUP,
         {"33947 Change group name", "33948 Delete the group", "33966 Save the group", "-", "33962 Order in the group"}},
        {TREE_NODE_DATA_ZONE, {"33967 Save all data"}},
        {TREE_NODE_IMAGE, {"33968 Save the image"}},
        {TREE_NODE_IMAGE_ZONE, {"33969 Save all images"}},
        {TREE_NODE_ROOT, {}},
        {TREE_NODE_METHOD_ZONE, {}},
        {TREE_NODE_FUNCTION_GROUP, {}},
        {TREE_NODE_FUNCTION, {}},
        {TREE_NODE_VIDEO, {}},
    };
    // The kind is printed in hex on failure, matching how the kind constants are combined.
    for (const Row& row : rows)
        EXPECT_EQ(entries(row.kind), row.expected) << std::hex << row.kind;

    // The save entries are offered only where something is unsaved.
    tree->setCurrentItem(TypeNode(NewDataKindPoint));
    std::unique_ptr<QMenu> menu = pane->CreateContextMenu(TREE_NODE_DATA_TYPE + int(NewDataKindPoint));
    EXPECT_FALSE(menu->actions().last()->isEnabled());
    CommitPoint(QStringLiteral("p"), 1, 2);
    tree->setCurrentItem(TypeNode(NewDataKindPoint));
    menu = pane->CreateContextMenu(TREE_NODE_DATA_TYPE + int(NewDataKindPoint));
    EXPECT_TRUE(menu->actions().last()->isEnabled());
}

TEST_F(PaneFunctionTree, RightClicksShowTheMenuOfTheNodeUnderTheMouseOnly)
{
    Fill();
    ShowExpanded();
    QWidget* viewport = tree->viewport();
    // Sends the context-menu event straight to the viewport with matching local and global
    // positions. The reason decides between mouse and menu key. shownMenus collects the menus the
    // pane would have shown.
    const auto rightClick = [&](const QPoint& point, QContextMenuEvent::Reason reason) {
        QContextMenuEvent event(reason, point, viewport->mapToGlobal(point));
        QCoreApplication::sendEvent(viewport, &event);
    };
    QTreeWidgetItem* type = TypeNode(NewDataKindPoint);
    // Starting at the root proves that the first right click moves the selection onto the node
    // under the mouse.
    tree->setCurrentItem(pane->GetRootNode());

    rightClick(tree->visualItemRect(type).center(), QContextMenuEvent::Mouse);
    ASSERT_EQ(shownMenus.size(), 1u);
    EXPECT_EQ(tree->currentItem(), type);

    // Empty space: no menu and the selection stays.
    const QRect last = tree->visualItemRect(pane->GetMethodZone()->child(1)->child(0));
    // With every node expanded, 40 pixels below the last node (the single function of the second
    // group) lies past the last row.
    rightClick(QPoint(last.center().x(), last.bottom() + 40), QContextMenuEvent::Mouse);
    // The menu key: no menu.
    rightClick(tree->visualItemRect(pane->GetDataZone()).center(), QContextMenuEvent::Keyboard);
    // A node without a menu is still selected.
    rightClick(tree->visualItemRect(pane->GetMethodZone()).center(), QContextMenuEvent::Mouse);
    // Only the first of the four events produced a menu; the menu-key and empty-space events left
    // the selection untouched.
    EXPECT_EQ(shownMenus.size(), 1u);
    EXPECT_EQ(tree->currentItem(), pane->GetMethodZone());
}

TEST_F(PaneFunctionTree, DeletingAnItemInUseIsRefusedWithTheEditingMessage)
{
    Fill();
    // As this test uses it, BusyListener refuses the deletion while busy is true and records in
    // codes the event codes it is sent.
    BusyListener user;
    CNewDataPoint2i* busy = CommitPoint(QStringLiteral("busy"), 1, 1);
    busy->AddChangeListener(&user);
    tree->setCurrentItem(NodeOf(busy));
    // OnCommand acts on the current node, so the busy item's node is selected first.
    pane->OnCommand(ID_DELETE_DATA);

    // On refusal the pane shows a warning and brings the frame forward. The item stays findable
    // and its listener receives no event.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"The data is editing!"});
    EXPECT_EQ(dialogs.messages()[0].type, MB_ICONWARNING);
    EXPECT_EQ(frame.Names(), QStringList{"BringToForeground"});
    EXPECT_EQ(pane->FindNewDataByName(QStringLiteral("busy")), busy);
    EXPECT_TRUE(user.codes.empty());

    // Free again: the listeners hear of the deletion and the type is marked.
    user.busy = false;
    // The same command repeated once the listener is free deletes the item. The listener hears
    // only the deleting event, and the type node gets the unsaved mark.
    pane->OnCommand(ID_DELETE_DATA);
    EXPECT_EQ(pane->FindNewDataByName(QStringLiteral("busy")), nullptr);
    EXPECT_EQ(user.codes, std::vector<int>{NewDataEventDeleting});
    EXPECT_TRUE(Marked(TypeNode(NewDataKindPoint)));
}

TEST_F(PaneFunctionTree, DeletingAGroupAsksAndKeepsWhatIsInUse)
{
    WriteStore(QStringLiteral("point_data.dat"), QStringLiteral("524288\tg\t3\r\n"
                                                                "0\tfree\t1\t1\r\n"
                                                                "0\tbusy\t2\t2\r\n"
                                                                "524288\tsub\t0\r\n"));
    Fill();
    BusyListener user;
    pane->FindNewDataByName(QStringLiteral("busy"))->AddChangeListener(&user);
    QTreeWidgetItem* group = Named(QStringLiteral("g"));
    tree->setCurrentItem(group);

    // Answering no to the yes/no question leaves the group and everything under it as it was.
    dialogs.QueueAnswer(IDNO);
    pane->OnCommand(ID_DELETE_GROUP);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"There is data under the groud, delete the data?"});
    EXPECT_EQ(dialogs.messages()[0].type, MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(Shape(group), "free,busy,sub{}");

    // Answering yes removes what can go (free and the empty sub), keeps g because busy is still in
    // use, warns with the editing message, and marks both g and its type.
    dialogs.QueueAnswer(IDYES);
    pane->OnCommand(ID_DELETE_GROUP);
    EXPECT_EQ(Shape(TypeNode(NewDataKindPoint)), "g{busy}");
    EXPECT_EQ(dialogs.messageTexts().last(), "The data is editing!");
    EXPECT_TRUE(Marked(group));
    EXPECT_TRUE(Marked(TypeNode(NewDataKindPoint)));

    user.busy = false;
    // Once the item is free, the direct call with false returns 0 and removes the group entirely,
    // leaving the type empty.
    EXPECT_EQ(pane->DeleteGroup(group, false), 0);
    EXPECT_EQ(TypeNode(NewDataKindPoint)->childCount(), 0);
}

TEST_F(PaneFunctionTree, GroupsAreMadeFirstUnderTheirTypeAndRenamedAgainstEveryType)
{
    Fill();
    QTreeWidgetItem* points = TypeNode(NewDataKindPoint);
    CommitPoint(QStringLiteral("p"), 0, 0);
    tree->setCurrentItem(points);
    // groupNames feeds the fixture's asker and asked records every request. The padded name ends
    // up as "first", so surrounding spaces are dropped; the trailing " *" is the unsaved mark.
    groupNames = {QStringLiteral("  first  ")};
    pane->OnCommand(ID_NEW_GROUP);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].rename);
    EXPECT_EQ(asked[0].typeNode, points);
    // A new group goes in first under its type, before the existing item p.
    EXPECT_EQ(Shape(points), "first{},p");
    EXPECT_EQ(points->child(0)->text(0), "first *");

    QTreeWidgetItem* sizes = TypeNode(NewDataKindSize);
    tree->setCurrentItem(sizes);
    groupNames = {QStringLiteral("other")};
    pane->OnCommand(ID_NEW_GROUP);
    // A type node limits the check to that type: "other" lives only under sizes, so it is free
    // under points (1). nullptr checks every type, so it is taken (0).
    EXPECT_EQ(pane->IsGroupNameFree(points, QStringLiteral("other")), 1);
    EXPECT_EQ(pane->IsGroupNameFree(nullptr, QStringLiteral("other")), 0);

    // Renaming checks every type: a name another type's group bears is refused.
    QTreeWidgetItem* first = Named(QStringLiteral("first"));
    tree->setCurrentItem(first);
    groupNames = {QStringLiteral("other")};
    pane->OnCommand(ID_CHANGE_GROUP_NAME);
    EXPECT_EQ(asked.back().preset, "first");
    EXPECT_TRUE(asked.back().rename);
    // A rename asks with no type node, so the name is checked against every type and "other", used
    // under sizes, is refused.
    EXPECT_EQ(asked.back().typeNode, nullptr);
    EXPECT_EQ(tree->GetNodeText(first), "first");
    // So is one that the node would give back as that name.
    groupNames = {QStringLiteral("other**")};
    // "other**" is refused too and adds the second "Group name is invalid" message; the name stays
    // "first".
    pane->OnCommand(ID_CHANGE_GROUP_NAME);
    EXPECT_EQ(tree->GetNodeText(first), "first");
    EXPECT_EQ(dialogs.messageTexts(), QStringList(2, QStringLiteral("Group name is invalid")));

    groupNames = {QStringLiteral("renamed")};
    pane->OnCommand(ID_CHANGE_GROUP_NAME);
    // The renamed group keeps its unsaved mark and is found under its type by the new name.
    EXPECT_EQ(first->text(0), "renamed *");
    EXPECT_EQ(pane->FindGroupByName(points, QStringLiteral("renamed")), first);
}

TEST_F(PaneFunctionTree, TheGroupNameDialogChecksNamesAgainstThisTree)
{
    Fill();
    // With no asker set, the pane opens CDlgGroupName itself.
    pane->SetGroupNameAsker(nullptr);  // the real dialog
    QTreeWidgetItem* points = TypeNode(NewDataKindPoint);
    // "taken" is inserted straight into the tree, so the dialog must learn of it from the tree and
    // not from the asker.
    tree->InsertGroupNode(points, QStringLiteral("taken"), STreeInsertPosition::AtLast(), 0);
    tree->setCurrentItem(points);

    // A person types a used name, is told so, then types a free one.
    QStringList typed = {QStringLiteral("taken"), QStringLiteral("fresh")};
    QTimer person;
    // Every 5 ms, while the modal loop runs, the timer finds the active dialog, types the next
    // name and clicks OK. The dialog stays open after the refused name, so a later tick types
    // "fresh". Rejecting once the list is empty keeps the loop from hanging.
    QObject::connect(&person, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CDlgGroupName*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->GetNameEdit()->setText(typed.takeFirst());
        dialog->GetOkButton()->click();
    });
    person.start(5);
    pane->OnCommand(ID_NEW_GROUP);
    person.stop();

    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Group name is invalid"});
    // "fresh" is placed first, ahead of "taken" even though "taken" was added at the end.
    EXPECT_EQ(Shape(points), "fresh{},taken{}");
}

TEST_F(PaneFunctionTree, SortingOrdersOnlyTheDirectChildrenAndMarksNothing)
{
    // Unsorted, the type holds b, Z{y,x}, A. Sorting gives A, b, Z: the order ignores letter case
    // and mixes groups with items by name, while Z's own children y, x keep their order.
    WriteStore(QStringLiteral("point_data.dat"), QStringLiteral("0\tb\t1\t1\r\n"
                                                                "524288\tZ\t2\r\n"
                                                                "0\ty\t1\t1\r\n"
                                                                "0\tx\t1\t1\r\n"
                                                                "0\tA\t1\t1\r\n"));
    Fill();
    QTreeWidgetItem* points = TypeNode(NewDataKindPoint);
    tree->setCurrentItem(points);
    pane->OnCommand(ID_SORT_CHILDREN);
    EXPECT_EQ(Shape(points), "A,b,Z{y,x}");
    // Sorting only reorders, so the data zone is not reported modified.
    EXPECT_FALSE(pane->IsDataZoneModified());
}

TEST_F(PaneFunctionTree, LookupsAnswerFromTheDataAndImageZones)
{
    Fill();
    CNewDataPoint2i* point = CommitPoint(QStringLiteral("same"), 1, 2);
    auto* size = new CNewDataSize2i;
    size->SetName(QStringLiteral("size"));
    // The commit returns 0 on success; the size item goes under its own creator so creator lookups
    // below can tell the families apart.
    ASSERT_EQ(WorkspaceCommitNewData(NewDataKindSize, Creator(NewDataKindSize, 1), size, 0, 0), 0);

    EXPECT_EQ(pane->FindNewDataByName(QStringLiteral("same")), point);
    // Name lookups match letter case exactly.
    EXPECT_EQ(pane->FindNewDataByName(QStringLiteral("SAME")), nullptr);
    EXPECT_EQ(pane->FindNewDataByCreatorAndName(Creator(NewDataKindPoint, 1), QStringLiteral("same")), point);
    // The creator must match as well as the name: the same name under another creator finds
    // nothing.
    EXPECT_EQ(pane->FindNewDataByCreatorAndName(Creator(NewDataKindPoint, 2), QStringLiteral("same")), nullptr);
    EXPECT_EQ(pane->GetCreatorOfNewData(size), Creator(NewDataKindSize, 1));
    EXPECT_EQ(WorkspaceFindNewDataByName(QStringLiteral("size")), size);

    // A taken name selects the item that has it.
    tree->setCurrentItem(pane->GetRootNode());
    // A taken name answers 0 and also selects the node holding that name; a free name answers 1.
    EXPECT_EQ(WorkspaceIsNewDataNameFree(QStringLiteral("same")), 0);
    EXPECT_EQ(tree->currentItem(), NodeOf(point));
    EXPECT_EQ(WorkspaceIsNewDataNameFree(QStringLiteral("other")), 1);

    // Modify: the item's listeners hear of it and its node is marked.
    CNewDataPoint2i* restored = new CNewDataPoint2i;
    restored->SetName(QStringLiteral("restored"));
    // The first commit with (0, 1) adds the item with no mark. The second commit of the same
    // pointer with (1, 0) marks its node and selects it.
    ASSERT_EQ(WorkspaceCommitNewData(NewDataKindPoint, Creator(NewDataKindPoint, 1), restored, 0, 1), 0);
    EXPECT_FALSE(Marked(NodeOf(restored)));
    ASSERT_EQ(WorkspaceCommitNewData(NewDataKindPoint, Creator(NewDataKindPoint, 1), restored, 1, 0), 0);
    EXPECT_TRUE(Marked(NodeOf(restored)));
    EXPECT_EQ(tree->currentItem(), NodeOf(restored));
}

TEST_F(PaneFunctionTree, SplitResultsBecomeGroupsOfMatrixItemsWithFreeNames)
{
    Fill();
    const cv::Mat first = cv::Mat::eye(2, 3, CV_32F);
    const QString name = QStringLiteral("splits_of_m(2)");
    // Three calls under one name: two matrices, then one, then none. Each call adds a group first
    // under the matrix type, naming it with the first free suffix. The first call takes the bare
    // name, with items _0 and _1; the second gets group _0 with item _0_0; the third gets group
    // _1, which stays empty.
    ASSERT_EQ(pane->AddMatrixArray({name, {first, cv::Mat::ones(1, 1, CV_8U)}}), 0);
    ASSERT_EQ(pane->AddMatrixArray({name, {cv::Mat::ones(1, 1, CV_8U)}}), 0);
    ASSERT_EQ(pane->AddMatrixArray({name, {}}), 0);

    QTreeWidgetItem* matrices = TypeNode(NewDataKindMatrix);
    EXPECT_EQ(Shape(matrices), "splits_of_m(2)_1{},"
                               "splits_of_m(2)_0{splits_of_m(2)_0_0},"
                               "splits_of_m(2){splits_of_m(2)_0,splits_of_m(2)_1}");
    auto* item = dynamic_cast<CNewDataMatrixData*>(pane->FindNewDataByName(QStringLiteral("splits_of_m(2)_0")));
    ASSERT_NE(item, nullptr);
    // The same data pointer shows the item shares the result's element buffer instead of copying
    // it.
    EXPECT_EQ(item->GetValue().data, first.data);  // shares the result's elements
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    EXPECT_EQ(pane->GetCreatorOfNewData(item), Creator(NewDataKindMatrix, 1));
    EXPECT_TRUE(Marked(matrices));
    // The type is marked, the new item is dirty, and the newest group, first under the type, is
    // current.
    EXPECT_EQ(tree->currentItem(), matrices->child(0));

    // An item name already in use elsewhere gets a number.
    ASSERT_EQ(pane->AddMatrixArray({QStringLiteral("x"), {first}}), 0);
    auto* other = new CNewDataMatrixData;
    other->SetName(QStringLiteral("y_0"));
    ASSERT_EQ(WorkspaceCommitNewData(NewDataKindMatrix, Creator(NewDataKindMatrix, 1), other, 0, 0), 0);
    ASSERT_EQ(pane->AddMatrixArray({QStringLiteral("y"), {first}}), 0);
    EXPECT_EQ(Shape(Named(QStringLiteral("y"))), "y_0_0");
}

TEST_F(PaneFunctionTree, ImageItemsGetUniqueNamesAndTheirMarksFollowTheirDocuments)
{
    Fill();
    auto* photo = new CNewDataMatrixImage;
    photo->SetName(QStringLiteral("photo"));
    auto* twin = new CNewDataMatrixImage;
    twin->SetName(QStringLiteral("photo"));
    ASSERT_EQ(pane->AddImageItem(photo, QStringLiteral("/a/photo.png")), 0);
    // The second "photo" is renamed to photo_0, and new image nodes go first in the zone.
    ASSERT_EQ(pane->AddImageItem(twin, QStringLiteral("/b/photo.png")), 0);
    EXPECT_EQ(twin->GetName(), "photo_0");
    EXPECT_EQ(Texts(pane->GetImageZone()), QStringList({"photo_0", "photo"}));
    EXPECT_EQ(pane->FindImageDataByName(QStringLiteral("photo_0")), twin);
    EXPECT_EQ(pane->GetImagePathByName(QStringLiteral("photo")), "/a/photo.png");
    EXPECT_TRUE(pane->GetImagePathByName(QStringLiteral("none")).isEmpty());

    // A change event marks the node and the image zone only; the data zone stays unmodified.
    photo->NotifyChanged(NewDataEventChanged);
    EXPECT_EQ(NodeOf(photo)->text(0), "photo *");
    EXPECT_TRUE(pane->IsImageZoneModified());
    EXPECT_FALSE(pane->IsDataZoneModified());
    tree->setCurrentItem(NodeOf(photo));
    // Saving hands the frame the path stored with the image, not a path built from its name.
    pane->OnCommand(ID_SAVE_IMAGE);
    ASSERT_EQ(frame.calls.size(), 1u);
    EXPECT_EQ(frame.calls[0].what, "SaveImageDocument");
    EXPECT_EQ(frame.calls[0].path, "/a/photo.png");
    // The document reports the image saved.
    photo->SetDirtyFlag(0);
    // After the saved event, with the dirty flag cleared, the mark and the zone's modified state
    // are gone.
    photo->NotifyChanged(NewDataEventImageSaved);
    EXPECT_EQ(NodeOf(photo)->text(0), "photo");
    EXPECT_FALSE(pane->IsImageZoneModified());

    BusyListener view;
    twin->AddChangeListener(&view);
    // Removal goes by path: -1 with the editing warning while a listener is busy, 0 once free, and
    // -1 again because the path is no longer present.
    EXPECT_EQ(pane->RemoveImageItem(QStringLiteral("/b/photo.png")), -1);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"The data is editing!"});
    view.busy = false;
    EXPECT_EQ(pane->RemoveImageItem(QStringLiteral("/b/photo.png")), 0);
    EXPECT_EQ(pane->RemoveImageItem(QStringLiteral("/b/photo.png")), -1);
    EXPECT_EQ(Texts(pane->GetImageZone()), QStringList{"photo"});
}

TEST_F(PaneFunctionTree, OpenVideoAddsOneNodePerPathNewestFirst)
{
    Fill();
    const QString first = QStringLiteral("/videos/walk.avi");
    const QString other = QStringLiteral("/archive/walk.mp4");
    // Four paths, then a cancel, for five commands and so five file dialogs. The repeated path
    // adds no second node, while the path differing only in case counts as new, which leaves three
    // nodes, newest first.
    for (const QString& path : {first, other, first, QStringLiteral("/videos/WALK.avi")})
        dialogs.QueuePath(path);
    dialogs.QueueCancel();
    for (int i = 0; i < 5; ++i)
        pane->OnCommand(ID_OPEN_VIDEO);

    ASSERT_EQ(dialogs.fileDialogs().size(), 5u);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, VideoFileFilter);
    QTreeWidgetItem* zone = pane->GetVideoZone();
    EXPECT_EQ(Texts(zone), QStringList({"WALK", "walk", "walk"}));
    // Node text is the file's base name without extension, while the node path and the record's
    // item name hold the full path.
    EXPECT_EQ(CViewTreeFunction::GetNodePath(zone->child(2)), first);
    EXPECT_EQ(CViewTreeFunction::GetNodeRecord(zone->child(2))->item->GetName(), first);
    QString text;
    EXPECT_EQ(CViewTreeFunction::GetNodeRecord(zone->child(1))->item->GetNewDataText(text, NewDataTextDisplay),
              "video(/archive/walk.mp4)");
    EXPECT_EQ(Icon(zone->child(0)), TREE_ICON_VIDEO);
    // The same path again selected the node it had.
    EXPECT_EQ(tree->currentItem(), zone->child(0));
}

TEST_F(PaneFunctionTree, DoubleClicksAndDataCommandsReachTheFrame)
{
    Fill();
    ShowExpanded();
    CNewDataPoint2i* point = CommitPoint(QStringLiteral("p"), 0, 0);
    QTreeWidgetItem* function = pane->GetMethodZone()->child(0)->child(1);
    // What a person's double click delivers: press, release, double click, release.
    const auto doubleClick = [&](QTreeWidgetItem* node) {
        QWidget* viewport = tree->viewport();
        const QPoint point = tree->visualItemRect(node).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, point);
        QMouseEvent twice(QEvent::MouseButtonDblClick, point, viewport->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &twice);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, point);
    };
    doubleClick(NodeOf(point));
    doubleClick(function);
    doubleClick(function->parent());
    doubleClick(TypeNode(NewDataKindPoint));
    tree->setCurrentItem(NodeOf(point));
    pane->OnCommand(ID_MODIFY_DATA);
    pane->OnCommand(ID_NEW_DATA_SAME_STYLE);

    // Four double clicks and two commands give five frame calls, so one of the six actions makes
    // no call. The checks fix the order and the arguments of each call.
    ASSERT_EQ(frame.Names(), QStringList({"EditNewDataBy", "ShowFunctionCall", "ShowFunctionCall", "EditNewDataBy",
                                          "NewDataSameStyle"}));
    const INewDataCreate* creator = Creator(NewDataKindPoint, 1);
    EXPECT_EQ(frame.calls[0].first, creator);
    EXPECT_EQ(frame.calls[0].second, point);
    EXPECT_EQ(frame.calls[0].flag, 1);
    EXPECT_EQ(frame.calls[1].first, &filters);
    EXPECT_EQ(frame.calls[1].second, filters.GetFunction(1));
    EXPECT_EQ(frame.calls[1].flag, 1);
    // A double click on a function group reaches ShowFunctionCall with no function.
    EXPECT_EQ(frame.calls[2].second, nullptr);
    EXPECT_EQ(frame.calls[3].flag, 1);
    EXPECT_EQ(frame.calls[4].second, point);
}

TEST_F(PaneFunctionTree, ReleaseAllFreesTheItemsAndGivesBackTheFunctionReferences)
{
    Fill();
    IFunctionCall* blur = filters.GetFunction(0);
    // The tree holds one of blur's two references, and ReleaseAll gives it back.
    EXPECT_EQ(blur->GetRefCount(), 2);
    BusyListener watcher;
    CommitPoint(QStringLiteral("p"), 0, 0)->AddChangeListener(&watcher);
    pane->ReleaseAll();
    EXPECT_EQ(blur->GetRefCount(), 1);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(pane->FindNewDataByName(QStringLiteral("p")), nullptr);
    // Nobody is told: the session is over.
    EXPECT_TRUE(watcher.codes.empty());
}

} // namespace
