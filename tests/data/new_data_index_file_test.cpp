/*
 * Tests how the kind-17 helper writes and reads its point data file, point_data.dat in the data
 * folder, as UTF-16LE text records ending in CR LF. A group record starts with 524288 and carries
 * its name and the count of members that follow it. A data record holds an index, the name and the
 * coordinates. Saving runs OpenDataFileForSave, then the record writes, then CloseDataFile. The
 * file is replaced and the items' dirty flags cleared only at the close. Loading skips damaged
 * records, counts them in one message and one error entry, and moves the default-name counter on.
 */
#include "support/FileBytes.h"
#include "DataRegistryFixture.h"

#include "data/PointData.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

class IndexFileTest : public DataRegistryFixture
{
protected:
    // dataFolder is used with a trailing separator, so the file name is appended directly.
    QString PointFile() const { return dataFolder + QStringLiteral("point_data.dat"); }

    // Items start dirty, so a save that really writes them shows up as the flag dropping to 0.
    template <class Item>
    Item* Add(const QString& name, const typename Item::ValueType& value, FakeWorkspaceHost::Node* group = nullptr,
              FakeWorkspaceHost* into = nullptr)
    {
        auto* item = new Item;
        item->SetName(name);
        item->SetValue(value);
        item->SetDirtyFlag(1);
        (into ? into : &workspace)->AddItem(item, group);
        return item;
    }

    // Loads the point file into a fresh workspace and returns its records as text.
    static QStringList Records(FakeWorkspaceHost& host)
    {
        // Collects each kind-17 item's record text from the given host in its own order, without
        // any file access. The text omits the leading index: "0\tgood\t1\t2" gives "good\t1\t2".
        QStringList records;
        for (INewData* item : host.Items(17)) {
            QString text;
            records << item->GetNewDataText(text, NewDataTextRecord);
        }
        return records;
    }
};

TEST_F(IndexFileTest, RecordsAreWrittenByteExactAndCleanOnlyAfterClose)
{
    INewDataHelper* helper = Helper(17);
    FakeWorkspaceHost::Node* mine = workspace.AddGroup(17, QStringLiteral("mine"));
    auto* a = Add<CNewDataPoint2i>(QStringLiteral("P"), cv::Point2i(3, 4), mine);
    auto* b = Add<CNewDataPoint2d>(QStringLiteral("p"), cv::Point2d(1.5, -2), mine);

    ASSERT_EQ(helper->OpenDataFileForSave(dataFolder), 0);
    EXPECT_TRUE(helper->IsDataFileOpen());
    EXPECT_EQ(helper->WriteGroupRecord(QStringLiteral("mine"), 2), 0);
    // The index written is one less than the creator index: creator 1 writes 0 and creator 3
    // writes 2, as the expected bytes below show.
    EXPECT_EQ(helper->WriteNewDataRecord(Creator(17, 1), a), 0);
    EXPECT_EQ(helper->WriteNewDataRecord(Creator(17, 3), b), 0);
    EXPECT_EQ(a->GetDirtyFlag(), 1);
    // Records go elsewhere until the close, so the target file does not exist yet and the items
    // are still dirty.
    EXPECT_FALSE(QFileInfo::exists(PointFile()));  // nothing replaced before the commit
    EXPECT_EQ(helper->CloseDataFile(), 0);
    EXPECT_FALSE(helper->IsDataFileOpen());
    // Only a successful close clears the dirty flags of the items written.
    EXPECT_EQ(a->GetDirtyFlag(), 0);
    EXPECT_EQ(b->GetDirtyFlag(), 0);

    // The group record's 2 is the number of data records that follow it, and 1.5 and -2 are
    // written in their shortest form.
    EXPECT_EQ(ReadBytes(PointFile()),
              Utf16Le(QStringLiteral("524288\tmine\t2\r\n0\tP\t3\t4\r\n2\tp\t1.5\t-2\r\n")));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(info.records.empty());
}

TEST_F(IndexFileTest, EmptyFamilySavesAnEmptyFileAndAMissingFileLoadsEmpty)
{
    // An empty family still writes a zero-byte file.
    EXPECT_EQ(workspace.SaveFamily(17, dataFolder), 0);
    EXPECT_TRUE(QFileInfo::exists(PointFile()));
    EXPECT_EQ(QFileInfo(PointFile()).size(), 0);

    QFile::remove(PointFile());
    FakeWorkspaceHost loaded;
    // A missing file counts as an empty family: the load returns 0, shows no message and leaves an
    // empty file behind.
    EXPECT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_TRUE(QFileInfo::exists(PointFile()));
    EXPECT_TRUE(loaded.Items(17).empty());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(IndexFileTest, EverySubKindRoundTripsWithNestedGroups)
{
    FakeWorkspaceHost::Node* outer = workspace.AddGroup(17, QStringLiteral("outer"));
    Add<CNewDataPoint2i>(QStringLiteral("i2"), cv::Point2i(-3, 4), outer);
    FakeWorkspaceHost::Node* inner = workspace.AddGroup(17, QStringLiteral("inner group"), outer);
    Add<CNewDataPoint2f>(QStringLiteral("f2"), cv::Point2f(0.1f, -2.5f), inner);
    Add<CNewDataPoint2d>(QStringLiteral("d2"), cv::Point2d(1e-6, 123456.789), inner);
    workspace.AddGroup(17, QStringLiteral("empty"), outer);
    // The z value is the smallest 32-bit int, to check that integer coordinates keep their full
    // range.
    Add<CNewDataPoint3i>(QStringLiteral("i3"), cv::Point3i(1, 2, -2147483647 - 1), outer);
    Add<CNewDataPoint3f>(QStringLiteral("f3"), cv::Point3f(1, 2, 3));
    // A name with non-Latin characters and a space must survive the round trip.
    Add<CNewDataPoint3d>(QStringLiteral("数据 3d"), cv::Point3d(-0.5, 0.25, 4));
    ASSERT_EQ(workspace.SaveFamily(17, dataFolder), 0);
    const QByteArray saved = ReadBytes(PointFile());

    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(loaded.WaitingGroupCount(), 0);
    EXPECT_EQ(Records(loaded), Records(workspace));
    // Same tree: groups where they were.
    const FakeWorkspaceHost::Node& family = loaded.Family(17);
    // The root holds outer plus the two ungrouped items, and outer holds i2, inner, the empty
    // group and i3, in save order.
    ASSERT_EQ(family.children.size(), 3u);
    const FakeWorkspaceHost::Node& loadedOuter = *family.children[0];
    EXPECT_EQ(loadedOuter.groupName, "outer");
    ASSERT_EQ(loadedOuter.children.size(), 4u);
    EXPECT_EQ(loadedOuter.children[1]->groupName, "inner group");
    EXPECT_EQ(loadedOuter.children[1]->children.size(), 2u);
    EXPECT_EQ(loadedOuter.children[2]->groupName, "empty");
    EXPECT_TRUE(loadedOuter.children[2]->children.empty());
    for (INewData* item : loaded.Items(17))
        EXPECT_EQ(loaded.FindNode(item)->creator, Creator(17, item->GetSubKind()));

    // Saving what was loaded gives the same bytes.
    ASSERT_EQ(loaded.SaveFamily(17, dataFolder), 0);
    // The same bytes again show that saving and loading neither reorder nor reformat anything.
    EXPECT_EQ(ReadBytes(PointFile()), saved);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(IndexFileTest, RecordEndSplitAcrossReadPieces)
{
    // The first record ends at every position around the 512-byte piece border.
    for (int chars = 250; chars <= 258; ++chars) {
        SCOPED_TRACE(chars);
        const QString first = QStringLiteral("0\t") + QString(chars - 8, u'n') + QStringLiteral("\t1\t2");
        ASSERT_EQ(first.size(), chars - 2);
        ASSERT_TRUE(WriteBytes(PointFile(), Utf16Le(first + QStringLiteral("\r\n1\tnext\t3\t4\r\n"))));
        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
        EXPECT_EQ(Records(loaded),
                  (QStringList{QString(chars - 8, u'n') + QStringLiteral("\t1\t2"), "next\t3\t4"}));
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(IndexFileTest, LastRecordWithoutRecordEndAndLongRecordsAreRead)
{
    const QString longName(100000, u'L');  // 200,000 bytes: many pieces
    // The empty record between the two is skipped without a damage report.
    ASSERT_TRUE(WriteBytes(PointFile(), Utf16Le(QStringLiteral("0\t") + longName + QStringLiteral("\t5\t6\r\n\r\n0\tlast\t7\t8"))));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(Records(loaded), (QStringList{longName + QStringLiteral("\t5\t6"), "last\t7\t8"}));
    // The counter ends at 2, one for each data record; the empty record does not count.
    EXPECT_EQ(Helper(17)->GetNameCounter(), 2);
    EXPECT_TRUE(dialogs.messages().empty());

    // And a long item writes and reads back through the helper.
    ASSERT_EQ(loaded.SaveFamily(17, dataFolder), 0);
    FakeWorkspaceHost again;
    ASSERT_EQ(again.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(Records(again), Records(loaded));
}

TEST_F(IndexFileTest, ARecordTooLongForAnItemTextIsLeftOutAndTheRestSaved)
{
    // Item texts stop at NewDataTextLimit characters; a cut record would lose its values.
    auto* sound = Add<CNewDataPoint2i>(QStringLiteral("sound"), cv::Point2i(1, 2));
    // The name alone fills the whole text limit, so the full record cannot fit in the item text.
    auto* cut = Add<CNewDataPoint2i>(QString(NewDataTextLimit, u'L'), cv::Point2i(5, 6));
    // SaveFamily returns -1 and reports one message, but the file is still replaced with the
    // records that fit, and only the sound item is cleaned.
    EXPECT_EQ(workspace.SaveFamily(17, dataFolder), -1);
    EXPECT_EQ(ReadBytes(PointFile()), Utf16Le(QStringLiteral("0\tsound\t1\t2\r\n")));
    EXPECT_EQ(sound->GetDirtyFlag(), 0);
    EXPECT_EQ(cut->GetDirtyFlag(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("record is too long"));
}

TEST_F(IndexFileTest, RestoredNamesAdvanceTheDefaultName)
{
    // Three data records advance the counter to 3 and the group record does not, so the next
    // default name is Point_3. The group g holds only the one record after it.
    ASSERT_TRUE(WriteBytes(PointFile(), Utf16Le(QStringLiteral("0\ta\t1\t2\r\n0\tb\t1\t2\r\n524288\tg\t1\r\n0\tc\t1\t2\r\n"))));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(loaded.addedGroups, (std::vector<std::pair<QString, int>>{{"g", 1}}));
    QString name;
    EXPECT_EQ(Helper(17)->GetDefaultNewDataName(name), "Point_3");
}

TEST_F(IndexFileTest, ALeadingByteOrderMarkIsSkipped)
{
    // The two bytes before the first record are the UTF-16LE byte order mark. The index 3 loads as
    // sub kind 4, one more than the written index.
    ASSERT_TRUE(WriteBytes(PointFile(), QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("3\tq\t1\t2\t3\r\n"))));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    ASSERT_EQ(loaded.Items(17).size(), 1u);
    EXPECT_EQ(loaded.Items(17)[0]->GetSubKind(), 4);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(IndexFileTest, UnusableRecordsAreSkippedAndReported)
{
    // One good record comes first and one last, with five records between them that are rejected:
    // no creator at that index, a negative index, no values, an empty name and a negative group
    // count. The empty line is skipped without counting as damage.
    ASSERT_TRUE(WriteBytes(PointFile(), Utf16Le(QStringLiteral("0\tgood\t1\t2\r\n"
                                                   "9\tnocreator\t1\t2\r\n"
                                                   "-1\tnegative\t1\t2\r\n"
                                                   "0\tnamed only\r\n"
                                                   "0\t\t1\t2\r\n"
                                                   "524288\tbadgroup\t-3\r\n"
                                                   "\r\n"
                                                   "1\tgood2\t1\t2\r\n"))));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(Records(loaded), (QStringList{"good\t1\t2", "good2\t1\t2"}));
    EXPECT_TRUE(loaded.addedGroups.empty());
    // Data records advance the counter even when they restore nothing.
    EXPECT_EQ(Helper(17)->GetNameCounter(), 5);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // All rejected records are summed in one message and one error entry, never one per record.
    EXPECT_TRUE(dialogs.messages()[0].text.contains("is damaged: 5 record(s)")) << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 1);
}

TEST_F(IndexFileTest, CutFileLoadsWhatIsSound)
{
    QByteArray bytes = Utf16Le(QStringLiteral("0\ta\t1\t2\r\n0\tb\t3\t4"));
    // One byte short leaves half a UTF-16 character, so the last record is unreadable and dropped,
    // while the first is kept.
    bytes.chop(1);  // half of the last character
    ASSERT_TRUE(WriteBytes(PointFile(), bytes));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(Records(loaded), QStringList{"a\t1\t2"});
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("damaged"));
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 1);
}

TEST_F(IndexFileTest, OverLongGarbageIsSkippedUpToTheNextRecord)
{
    QByteArray bytes = Utf16Le(QStringLiteral("0\ta\t1\t2\r\n"));
    // 3 MiB of single bytes is 1.5M UTF-16 characters with no CR LF, far over any record length.
    bytes += QByteArray(3 * 1024 * 1024, 'x');  // no record end for 1.5M characters
    bytes += Utf16Le(QStringLiteral("\r\n0\tb\t3\t4\r\n"));
    bytes += QByteArray(64, '\0');  // zero padding of a crashed write
    ASSERT_TRUE(WriteBytes(PointFile(), bytes));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(Records(loaded), (QStringList{"a\t1\t2", "b\t3\t4"}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The garbage and the trailing zero padding together are reported as one damaged record, and
    // reading picks up again at the next record end.
    EXPECT_TRUE(dialogs.messages()[0].text.contains("is damaged: 1 record(s)"));
}

TEST_F(IndexFileTest, UnreadableFileIsReported)
{
    // A folder at the file's path makes the open fail, which gives -1, the load-failed message and
    // one error entry.
    QDir().mkpath(PointFile());  // a folder where the file should be
    FakeWorkspaceHost loaded;
    EXPECT_EQ(loaded.LoadFamily(17, dataFolder), -1);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Load data file:\n\t" + PointFile() + " \tfailed!"});
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 1);

    dialogs.clear();
    // ReadDataFile can also be called directly with a file in a folder that does not exist, and
    // then it reports once as well.
    EXPECT_EQ(Helper(17)->ReadDataFile(dataFolder + QStringLiteral("missing/point_data.dat")), -1);
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// One record that cannot be written never blocks the family: the sound
// records are saved, the bad item stays dirty and is named.
TEST_F(IndexFileTest, AnItemWhoseNameCannotBeStoredIsLeftOutAndNamed)
{
    FakeWorkspaceHost::Node* group = workspace.AddGroup(17, QStringLiteral("g"));
    auto* item = Add<CNewDataPoint2i>(QStringLiteral("ok"), cv::Point2i(3, 4), group);
    auto* bad = Add<CNewDataPoint2i>(QStringLiteral("x"), cv::Point2i(5, 6), group);
    auto* after = Add<CNewDataPoint2i>(QStringLiteral("after"), cv::Point2i(7, 8));
    // A tab is the field separator, so this name cannot be written as one field.
    bad->SetName(QStringLiteral("a\tb"));
    EXPECT_EQ(workspace.SaveFamily(17, dataFolder), -1);
    // The group counts the members written, so "after" stays outside it.
    EXPECT_EQ(ReadBytes(PointFile()),
              Utf16Le(QStringLiteral("524288\tg\t1\r\n0\tok\t3\t4\r\n0\tafter\t7\t8\r\n")));
    EXPECT_EQ(item->GetDirtyFlag(), 0);
    EXPECT_EQ(after->GetDirtyFlag(), 0);
    EXPECT_EQ(bad->GetDirtyFlag(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Save data file:\n\t" + PointFile()));
    EXPECT_TRUE(dialogs.messages()[0].text.contains("the data \"a\tb\": its name cannot be stored"));
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 1);
    // The helper closes its file even when SaveFamily fails.
    EXPECT_FALSE(Helper(17)->IsDataFileOpen());

    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(loaded.addedGroups, (std::vector<std::pair<QString, int>>{{"g", 1}}));
    EXPECT_EQ(Records(loaded), (QStringList{"ok\t3\t4", "after\t7\t8"}));

    // The next save after renaming saves it.
    bad->SetName(QStringLiteral("b"));
    EXPECT_EQ(workspace.SaveFamily(17, dataFolder), 0);
    EXPECT_EQ(bad->GetDirtyFlag(), 0);
}

TEST_F(IndexFileTest, SaveThatCannotReplaceTheFileFails)
{
    auto* item = Add<CNewDataPoint2i>(QStringLiteral("p"), cv::Point2i(1, 2));
    // Writing succeeds, but replacing a folder fails at the close, so the item stays dirty and one
    // error is shown.
    QDir().mkpath(PointFile());  // the rename over a folder fails
    EXPECT_EQ(workspace.SaveFamily(17, dataFolder), -1);
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 1);
}

TEST_F(IndexFileTest, SaveIntoAMissingFolderFailsOnceAndWritesNothing)
{
    INewDataHelper* helper = Helper(17);
    auto* item = Add<CNewDataPoint2i>(QStringLiteral("p"), cv::Point2i(1, 2));
    const QString missing = dataFolder + QStringLiteral("missing/");
    // After a failed open, every later write and the close return -1 without adding messages. The
    // folder is never created.
    EXPECT_EQ(helper->OpenDataFileForSave(missing), -1);
    EXPECT_EQ(helper->WriteGroupRecord(QStringLiteral("g"), 1), -1);
    EXPECT_EQ(helper->WriteNewDataRecord(Creator(17, 1), item), -1);
    EXPECT_EQ(helper->CloseDataFile(), -1);
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 1);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(IndexFileTest, RecordsTheReaderCouldNotGiveBackAreLeftOut)
{
    INewDataHelper* helper = Helper(17);
    CNewDataPoint2i item;
    item.SetName(QStringLiteral("p"));
    CNewDataPoint2i sound;
    sound.SetName(QStringLiteral("q"));
    ASSERT_EQ(helper->OpenDataFileForSave(dataFolder), 0);
    // A creator of another family would be written as index -1.
    EXPECT_EQ(helper->WriteNewDataRecord(Creator(18, 1), &item), -1);
    // A group name the record cannot hold: its member stands where it stood.
    EXPECT_EQ(helper->WriteGroupRecord(QStringLiteral("a\r\nb"), 1), -1);
    EXPECT_EQ(helper->WriteNewDataRecord(Creator(17, 1), &sound), 0);
    // The close returns -1 because records were left out, yet the file is replaced with the one
    // record that was written. Its values are 0 0 because q's value was never set.
    EXPECT_EQ(helper->CloseDataFile(), -1);
    EXPECT_EQ(ReadBytes(PointFile()), Utf16Le(QStringLiteral("0\tq\t0\t0\r\n")));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("the data \"p\": it has no creator in this family."));
    EXPECT_TRUE(dialogs.messages()[0].text.contains("the group \"a\r\nb\""));
    // Closing with nothing open is harmless.
    EXPECT_EQ(helper->CloseDataFile(), 0);
}

} // namespace
