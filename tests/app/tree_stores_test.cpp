// Loading the family stores into the Data zone and saving them from it.

#include "WorkspaceTreeFixture.h"

#include <QDir>
#include <QFile>

namespace {

const QString PointFile = QStringLiteral("point_data.dat");
const QString SizeFile = QStringLiteral("size_data.dat");

class TreeStores : public WorkspaceTreeFixture
{
};

TEST_F(TreeStores, StoreFilesLoadIntoNestedGroupsWithoutMarks)
{
    // "outer" announces three members: p1, the group "inner" (which takes p2)
    // and p3. "broken" announces five members but only one arrives.
    WriteStore(PointFile, QStringLiteral("524288\touter\t3\r\n"
                                         "0\tp1\t1\t2\r\n"
                                         "524288\tinner\t1\r\n"
                                         "0\tp2\t3\t4\r\n"
                                         "0\tp3\t5\t6\r\n"
                                         "524288\tempty\t0\r\n"
                                         "0\tp4\t7\t8\r\n"
                                         "524288\tbroken\t5\r\n"
                                         "0\tp5\t9\t9\r\n"));
    // The scalar family between them has no file yet; the size family comes after.
    WriteStore(SizeFile, QStringLiteral("0\ts1\t3\t4\r\n"
                                        "524288\tsizes\t1\r\n"
                                        "0\ts2\t5\t6\r\n"));
    Fill();

    EXPECT_EQ(Shape(TypeNode(NewDataKindPoint)), "outer{p1,inner{p2},p3},empty{},p4,broken{p5}");
    // The group left waiting captures nothing of the next families.
    EXPECT_EQ(Shape(TypeNode(NewDataKindSize)), "s1,sizes{s2}");
    EXPECT_EQ(pane->GetPendingGroupCount(), 0);
    // A missing file is created empty.
    EXPECT_TRUE(QFile::exists(DataFile(QStringLiteral("scalar_data.dat"))));
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();

    // Restored items and groups carry no mark.
    EXPECT_FALSE(pane->IsDataZoneModified());
    EXPECT_EQ(Named(QStringLiteral("outer"))->text(0), "outer");
    EXPECT_EQ(Named(QStringLiteral("p1"))->text(0), "p1(x:1,y:2)");

    // A new item goes to its type node even though "broken" never got its members.
    CNewDataPoint2i* made = CommitPoint(QStringLiteral("fresh"), 0, 0);
    EXPECT_EQ(NodeOf(made)->parent(), TypeNode(NewDataKindPoint));
    EXPECT_EQ(Shape(Named(QStringLiteral("broken"))), "p5");
}

TEST_F(TreeStores, NewItemsAreMarkedUpToTheDataZoneAndSavingTheirTypeRewritesExactlyItsFile)
{
    const QString points = QStringLiteral("524288\tg\t3\r\n"
                                          "0\ta\t1\t2\r\n"
                                          "0\tb\t3\t4\r\n"
                                          "524288\tsub\t0\r\n"
                                          "0\tc\t5\t6\r\n");
    WriteStore(PointFile, points);
    // Not as the writer would make it (no final line end): any rewrite would show.
    WriteStore(SizeFile, QStringLiteral("0\ts1\t3\t4"));
    const QByteArray sizeBytes = ReadBytes(DataFile(SizeFile));
    Fill();
    ASSERT_EQ(Shape(TypeNode(NewDataKindPoint)), "g{a,b,sub{}},c");

    CNewDataPoint2i* made = CommitPoint(QStringLiteral("d"), -7, 8);
    QTreeWidgetItem* node = NodeOf(made);
    EXPECT_EQ(node->text(0), "d(x:-7,y:8) *");
    EXPECT_TRUE(Marked(TypeNode(NewDataKindPoint)));
    EXPECT_EQ(pane->GetDataZone()->text(0), "Data zone *");
    EXPECT_FALSE(Marked(pane->GetRootNode()));
    EXPECT_FALSE(Marked(TypeNode(NewDataKindSize)));
    EXPECT_FALSE(Marked(Named(QStringLiteral("g"))));

    // "Save data" on the item saves its whole type.
    tree->setCurrentItem(node);
    pane->OnCommand(ID_SAVE_DATA);
    EXPECT_EQ(ReadBytes(DataFile(PointFile)), Utf16Le(points + QStringLiteral("0\td\t-7\t8\r\n")));
    EXPECT_EQ(ReadBytes(DataFile(SizeFile)), sizeBytes);
    EXPECT_EQ(node->text(0), "d(x:-7,y:8)");
    EXPECT_EQ(made->GetDirtyFlag(), 0);
    EXPECT_FALSE(pane->IsDataZoneModified());
    EXPECT_EQ(pane->GetDataZone()->text(0), "Data zone");
    EXPECT_TRUE(dialogs.messages().empty());

    // Loading what was saved gives the same shape again.
    pane.reset();
    ReleaseDataTypes();
    RegisterDataTypes();
    Fill();
    EXPECT_EQ(Shape(TypeNode(NewDataKindPoint)), "g{a,b,sub{}},c,d");
}

TEST_F(TreeStores, SaveAllWritesOnlyModifiedTypesAndAnEmptiedTypeGetsAnEmptyFile)
{
    WriteStore(PointFile, QStringLiteral("0\ta\t1\t2\r\n"));
    WriteStore(SizeFile, QStringLiteral("0\ts1\t3\t4"));
    const QByteArray sizeBytes = ReadBytes(DataFile(SizeFile));
    Fill();

    tree->setCurrentItem(Named(QStringLiteral("a")));
    pane->OnCommand(ID_DELETE_DATA);
    EXPECT_TRUE(Marked(TypeNode(NewDataKindPoint)));
    EXPECT_TRUE(pane->IsAnythingModified());

    pane->SaveAll();
    EXPECT_TRUE(ReadBytes(DataFile(PointFile)).isEmpty());
    EXPECT_TRUE(QFile::exists(DataFile(PointFile)));
    EXPECT_EQ(ReadBytes(DataFile(SizeFile)), sizeBytes);
    EXPECT_FALSE(pane->IsAnythingModified());
}

TEST_F(TreeStores, AFailedSaveKeepsItemsDirtyAndMarksAndIsReportedOnce)
{
    Fill();
    CNewDataPoint2i* made = CommitPoint(QStringLiteral("kept"), 1, 1);
    made->NotifyChanged(NewDataEventChanged);  // edited since: dirty
    QTreeWidgetItem* type = TypeNode(NewDataKindPoint);

    // The data folder cannot be made: a regular file stands in its place.
    ASSERT_TRUE(QDir(folder.filePath(QStringLiteral("data"))).removeRecursively());
    ASSERT_TRUE(WriteBytes(folder.filePath(QStringLiteral("data")), "not a folder"));
    tree->setCurrentItem(type);
    pane->OnCommand(ID_SAVE_DATA_IN_TYPE);
    EXPECT_EQ(dialogs.messages().size(), 1u) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(made->GetDirtyFlag(), 1);
    EXPECT_TRUE(Marked(NodeOf(made)));
    EXPECT_TRUE(Marked(type));
    EXPECT_TRUE(pane->IsDataZoneModified());

    // "Save all data" fails the same way and clears nothing either.
    dialogs.clear();
    pane->OnCommand(ID_SAVE_ALL_DATA);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(Marked(pane->GetDataZone()));

    // Once the folder can be made the same command saves and clears.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("data"))));
    dialogs.clear();
    pane->OnCommand(ID_SAVE_DATA_IN_TYPE);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(Marked(type));
    EXPECT_EQ(made->GetDirtyFlag(), 0);
}

TEST_F(TreeStores, ARecordLeftOutOfTheSaveKeepsTheTypeMarked)
{
    Fill();
    CNewDataPoint2i* good = CommitPoint(QStringLiteral("good"), 1, 1);
    // A name no record can hold (an older file's or a program's, never the dialogs').
    CNewDataPoint2i* bad = CommitPoint(QStringLiteral("bad\tname"), 2, 2);
    tree->setCurrentItem(TypeNode(NewDataKindPoint));
    pane->OnCommand(ID_SAVE_DATA_IN_TYPE);

    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(ReadBytes(DataFile(PointFile)), Utf16Le(QStringLiteral("0\tgood\t1\t1\r\n")));
    EXPECT_EQ(good->GetDirtyFlag(), 0);
    EXPECT_EQ(bad->GetDirtyFlag(), 1);
    EXPECT_TRUE(Marked(NodeOf(bad)));
    EXPECT_TRUE(Marked(TypeNode(NewDataKindPoint)));
}

TEST_F(TreeStores, GroupNamesARecordCouldNotHoldAreRefusedWhereTheyAreMade)
{
    Fill();
    QTreeWidgetItem* type = TypeNode(NewDataKindPoint);
    tree->setCurrentItem(type);
    // "**" would be read back from its node, and saved, as an empty name.
    for (const QString& name :
         {QStringLiteral("a\tb"), QStringLiteral("two\nlines"), QStringLiteral("   "), QStringLiteral("**")}) {
        groupNames = {name};
        pane->OnCommand(ID_NEW_GROUP);
        EXPECT_EQ(type->childCount(), 0) << name.toStdString();
    }
    EXPECT_EQ(dialogs.messageTexts(), QStringList(4, QStringLiteral("Group name is invalid")));
    // The dialog hears the same from the workspace, so it refuses them in place.
    EXPECT_EQ(WorkspaceIsGroupNameFree(type, QStringLiteral("a\tb")), 0);
    EXPECT_EQ(WorkspaceIsGroupNameFree(type, QStringLiteral("ab")), 1);
    EXPECT_EQ(WorkspaceIsGroupNameFree(type, QStringLiteral("* ")), 0);

    // A split result named with a line end is refused before anything is added.
    dialogs.clear();
    EXPECT_EQ(pane->AddMatrixArray({QStringLiteral("splits\r\nx"), {cv::Mat::eye(2, 2, CV_8U)}}), -1);
    EXPECT_EQ(TypeNode(NewDataKindMatrix)->childCount(), 0);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Data name is invalid")});
}

} // namespace
