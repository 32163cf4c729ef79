/*
 * Tests the array item, which holds a list of OpenCV matrices: its texts and copies, the value
 * file its family writes and reads through a fake workspace, and the creator that edits it. A save
 * writes an index file in the data folder whose record names a value file in the ArrayStore folder
 * of the module directory. The value file is a run of entries: six 32-bit ints (index, depth,
 * channels, rows, cols, byte count) followed by the raw elements. Tests build such files by hand
 * with Int32s and ElementBytes to check the layout, order, damage, missing or out-of-store files
 * and a full disk.
 */
#include "support/FileBytes.h"
#include "DataRegistryFixture.h"

#include "common/TextHelpers.h"
#include "data/ArrayData.h"
#include "data/MatrixStore.h"
#include "data/SharedNames.h"
#include "support/FileSizeLimit.h"
#include "support/StoreRecordPaths.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

// Appends each value's four bytes in memory order, matching the ints of an entry header in the
// value file.
QByteArray Int32s(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    for (const qint32 value : values)
        bytes.append(reinterpret_cast<const char*>(&value), 4);  // the test runs little-endian too
    return bytes;
}

// Raw element bytes in row order, total()×elemSize() long; for example, a 2×3 CV_16UC2 matrix
// gives 6×4 = 24 bytes. A non-continuous matrix, such as a region, is cloned first because its
// rows are not adjacent in memory.
QByteArray ElementBytes(const cv::Mat& matrix)
{
    const cv::Mat continuous = matrix.isContinuous() ? matrix : matrix.clone();
    return QByteArray(reinterpret_cast<const char*>(continuous.data),
                      static_cast<qsizetype>(continuous.total() * continuous.elemSize()));
}

// Equal when type, size and every byte match. Two empty matrices of the same type and size are
// equal without reading data, and NaNs compare by bit pattern.
bool SameBytes(const cv::Mat& a, const cv::Mat& b)
{
    return a.type() == b.type() && a.size() == b.size() &&
           (a.empty() || ElementBytes(a) == ElementBytes(b));
}

// The vector of Mats is moved into the item's own list, so the item shares pixel data with the
// caller's matrices, as the data-pointer check below shows.
std::unique_ptr<CNewDataArray> MakeArray(const QString& name, std::vector<cv::Mat> matrices)
{
    auto array = std::make_unique<CNewDataArray>();
    array->SetName(name);
    array->GetMatrices() = std::move(matrices);
    return array;
}

TEST(ArrayItems, TextsAndAccess)
{
    cv::Mat first(2, 2, CV_8UC1, cv::Scalar(3));
    auto array = MakeArray(QStringLiteral("A"), {first, cv::Mat(1, 1, CV_32FC3)});
    EXPECT_EQ(array->GetKind(), 48);
    EXPECT_EQ(array->GetSubKind(), 0);
    EXPECT_EQ(Text(*array, NewDataTextDisplay), "A(array of 2 matrix)");
    EXPECT_EQ(Text(*array, NewDataTextInformation), "A(array of 2 matrix)");
    // The remaining text types 0, 4 and 5 give an empty text; Text also checks that the out text
    // was overwritten.
    for (int type : {0, 4, 5})
        EXPECT_EQ(Text(*array, type), QString()) << type;
    EXPECT_EQ(array->GetMatrixCount(), 2);
    // With two matrices, indexes -1 and 2 are out of range and give an empty matrix rather than
    // failing.
    EXPECT_TRUE(array->GetMatrixAt(-1).empty());
    EXPECT_TRUE(array->GetMatrixAt(2).empty());
    EXPECT_EQ(array->GetMatrixAt(0).data, first.data);  // shares the pixels

    auto none = MakeArray(QStringLiteral("N"), {});
    // IsNewDataEmpty returns 0 even for an array with no matrices.
    EXPECT_EQ(none->IsNewDataEmpty(), 0);
    EXPECT_EQ(Text(*none, NewDataTextDisplay), "N(array of 0 matrix)");
}

TEST(ArrayItems, ClonesAreDeep)
{
    auto array = MakeArray(QStringLiteral("A"), {cv::Mat(2, 2, CV_8UC1, cv::Scalar(3))});
    std::unique_ptr<INewData> clone(array->CloneNewData());
    auto* copy = dynamic_cast<CNewDataArray*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "A");
    // Writing 9 into the clone's first pixel must leave the original at 3, so CloneNewData copies
    // pixels and not just headers.
    copy->GetMatrices()[0].at<uchar>(0, 0) = 9;
    EXPECT_EQ(array->GetMatrices()[0].at<uchar>(0, 0), 3);

    // Copying replaces the target's matrices.
    auto target = MakeArray(QStringLiteral("T"), {cv::Mat(), cv::Mat()});
    // The target had two empty matrices; after the copy it holds one, keeps its own name "T", and
    // does not share pixels with the source.
    array->CopyNewDataTo(target.get());
    ASSERT_EQ(target->GetMatrixCount(), 1);
    EXPECT_EQ(target->GetName(), "T");
    EXPECT_NE(target->GetMatrices()[0].data, array->GetMatrices()[0].data);
}

class ArrayStoreTest : public DataRegistryFixture
{
protected:
    // Value files live in the module directory's ArrayStore folder as "<name>.adat", apart from
    // the test's data folder, which holds the index.
    QString StoreFile(const QString& name) const { return GetModuleDirectory() + "ArrayStore/" + name + ".adat"; }
    QString IndexFile() const { return dataFolder + QStringLiteral("array_data.dat"); }

    // Items are marked dirty so that SaveFamily writes them. The workspace receives the raw
    // pointer released from the unique_ptr.
    CNewDataArray* Add(const QString& name, std::vector<cv::Mat> matrices)
    {
        CNewDataArray* array = MakeArray(name, std::move(matrices)).release();
        array->SetDirtyFlag(1);
        workspace.AddItem(array);
        return array;
    }
    // The family's items in workspace order, cast down to arrays.
    static std::vector<CNewDataArray*> Arrays(FakeWorkspaceHost& host)
    {
        std::vector<CNewDataArray*> arrays;
        for (INewData* item : host.Items(48))
            arrays.push_back(dynamic_cast<CNewDataArray*>(item));
        return arrays;
    }
    void WriteIndex(const QString& record)
    {
        // One record, preceded by "0\t" and ended with CRLF, stored as UTF-16LE bytes.
        const QString text = QStringLiteral("0\t") + record + QStringLiteral("\r\n");
        ASSERT_TRUE(WriteBytes(IndexFile(), Utf16Le(text)));
    }
};

TEST_F(ArrayStoreTest, RecordAndValueFileLayout)
{
    // Twelve ushorts (2×3 elements × 2 channels) set to 7, 1007, … 11007, so a swapped or shifted
    // element would show.
    cv::Mat first(2, 3, CV_16UC2);
    for (int i = 0; i < 12; ++i)
        first.ptr<ushort>()[i] = static_cast<ushort>(1000 * i + 7);
    const cv::Mat second = MakeTestImage(3, 1, CV_64FC1);
    CNewDataArray* array = Add(QStringLiteral("A"), {first, second, cv::Mat()});
    // Outside a save the record names the file it would have; nothing is written.
    EXPECT_EQ(Text(*array, NewDataTextRecord), QStringLiteral("A\t3\t0\t%1").arg(StoreFile("A")));
    EXPECT_FALSE(QFileInfo::exists(StoreFile("A")));
    // After the save the item's value file is "A.1.adat" rather than the "A.adat" its record named
    // before, and the record follows the new name.
    ASSERT_EQ(workspace.SaveFamily(48, dataFolder), 0);
    EXPECT_EQ(array->GetValueFile(), StoreFile("A.1"));
    EXPECT_EQ(Text(*array, NewDataTextRecord), QStringLiteral("A\t3\t0\t%1").arg(StoreFile("A.1")));

    // Headers traced: 2×3 with 2 channels of 2 bytes gives 24; 3×1 of 8-byte doubles gives 24; the
    // empty Mat is CV_8U, 1 channel, 0×0, with no bytes following.
    const QByteArray expected = Int32s({0, CV_16U, 2, 2, 3, 24}) + ElementBytes(first) +
                                Int32s({1, CV_64F, 1, 3, 1, 24}) + ElementBytes(second) +
                                Int32s({2, CV_8U, 1, 0, 0, 0});
    EXPECT_EQ(ReadBytes(array->GetValueFile()), expected);
    // The size is predicted from the matrices alone: three 24-byte headers plus 24 + 24 data
    // bytes, 120 in all.
    EXPECT_EQ(GetArrayValueFileBytes(array->GetMatrices()), expected.size());
}

TEST_F(ArrayStoreTest, EveryDepthAndChannelCountRoundTrips)
{
    std::vector<cv::Mat> matrices;
    // Depths CV_8U through CV_16F, with 1, 2, 3, 4 and 7 channels. The size grows with both, so
    // each entry's shape differs.
    for (int depth = CV_8U; depth <= CV_16F; ++depth)
        for (int channels : {1, 2, 3, 4, 7})
            matrices.push_back(MakeTestImage(3 + depth, 2 + channels, CV_MAKETYPE(depth, channels)));
    // A 0-row two-channel matrix must keep its width and type through the file with no data bytes.
    matrices.push_back(cv::Mat(0, 4, CV_32FC2));
    // A region of a larger matrix is written row by row.
    const cv::Mat large = MakeTestImage(10, 10, CV_16SC3);
    // Rect(2, 3, 4, 5) is x 2, y 3, width 4, height 5: a 5×4 region of the 10×10 image whose rows
    // are not adjacent.
    matrices.push_back(large(cv::Rect(2, 3, 4, 5)));
    Add(QStringLiteral("all"), matrices);
    Add(QStringLiteral("none"), {});
    ASSERT_EQ(workspace.SaveFamily(48, dataFolder), 0);
    // A successful save clears every item's dirty flag.
    for (INewData* item : workspace.Items(48))
        EXPECT_EQ(item->GetDirtyFlag(), 0);

    FakeWorkspaceHost loaded;
    // A second workspace loads from the same data folder; the arrays come back in saved order,
    // "all" before "none".
    ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
    const auto arrays = Arrays(loaded);
    ASSERT_EQ(arrays.size(), 2u);
    ASSERT_EQ(arrays[0]->GetMatrixCount(), static_cast<int>(matrices.size()));
    for (size_t i = 0; i < matrices.size(); ++i)
        EXPECT_TRUE(SameBytes(arrays[0]->GetMatrices()[i], matrices[i])) << i;
    EXPECT_EQ(arrays[1]->GetName(), "none");
    EXPECT_EQ(arrays[1]->GetMatrixCount(), 0);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 0);
}

TEST_F(ArrayStoreTest, SavedTwiceKeepsItsFileAndRestoresBothTimes)
{
    CNewDataArray* array = Add(QStringLiteral("A"), {MakeTestImage(4, 4, CV_32SC1)});
    ASSERT_EQ(workspace.SaveFamily(48, dataFolder), 0);
    const QByteArray first = ReadBytes(StoreFile("A"));
    // The pixels change but the item stays clean, so the second save must leave the value file
    // byte for byte as before.
    array->GetMatrices()[0].setTo(0);  // not marked dirty
    ASSERT_EQ(workspace.SaveFamily(48, dataFolder), 0);
    EXPECT_EQ(ReadBytes(StoreFile("A")), first);
    // Each round loads and then saves from the loaded workspace, so saving an unchanged loaded
    // item keeps its file readable for the next load.
    for (int round = 0; round < 2; ++round) {
        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
        ASSERT_EQ(Arrays(loaded).size(), 1u);
        EXPECT_TRUE(SameBytes(Arrays(loaded)[0]->GetMatrices().at(0), MakeTestImage(4, 4, CV_32SC1)));
        ASSERT_EQ(loaded.SaveFamily(48, dataFolder), 0);
    }
}

// The entries are read in order, whatever index each names: a file another
// version wrote with other indexes reads whole.
TEST_F(ArrayStoreTest, EntriesReadInOrderWhateverTheirIndexes)
{
    const cv::Mat first = MakeTestImage(2, 2, CV_8UC1);
    const cv::Mat second = MakeTestImage(3, 1, CV_32FC2);
    // Both entries carry index 7. The second is 3 rows × 1 col × 2 float channels = 24 bytes; the
    // first is 2×2 single bytes = 4.
    ASSERT_TRUE(WriteBytes(StoreFile("A"), Int32s({7, CV_8U, 1, 2, 2, 4}) + ElementBytes(first) +
                                               Int32s({7, CV_32F, 2, 3, 1, 24}) + ElementBytes(second)));
    WriteIndex(QStringLiteral("A\t2\t0\t%1").arg(StoreFile("A")));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
    ASSERT_EQ(Arrays(loaded).size(), 1u);
    ASSERT_EQ(Arrays(loaded)[0]->GetMatrixCount(), 2);
    EXPECT_TRUE(SameBytes(Arrays(loaded)[0]->GetMatrices()[0], first));
    EXPECT_TRUE(SameBytes(Arrays(loaded)[0]->GetMatrices()[1], second));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ArrayStoreTest, DamagedValueFilesKeepWhatWasRead)
{
    const cv::Mat good = MakeTestImage(2, 2, CV_8UC1);
    const QByteArray entry0 = Int32s({0, CV_8U, 1, 2, 2, 4}) + ElementBytes(good);
    // Each case is a value file whose first entry is good, the count its record announces, and a
    // fragment the error record must hold.
    const struct {
        const char* what;
        QByteArray bytes;
        int count;
        const char* reason;
    } cases[] = {
        // Three announced, two there: no third matrix is made up.
        {"short", entry0 + Int32s({1, CV_8U, 1, 2, 2, 4}) + ElementBytes(good), 3, "ends before it"},
        {"depth", entry0 + Int32s({1, 9, 1, 2, 2, 4}) + ElementBytes(good), 2, "impossible depth"},
        {"bytes", entry0 + Int32s({1, CV_8U, 1, 2, 2, 5}) + ElementBytes(good), 2, "5 bytes recorded"},
        // A huge size against a few bytes: refused before any allocation.
        {"huge", entry0 + Int32s({1, CV_64F, 4, 30000, 30000, 0x7FFFFFFF}), 2, "bytes recorded"},
        // 2^64 bytes: the product wraps to the recorded 0.
        {"wrap", entry0 + Int32s({1, CV_64F, 4, 1 << 30, 1 << 29, 0}), 2, "more than 2147483647 bytes"},
        {"cut", entry0 + Int32s({1, CV_32F, 1, 100, 100, 40000}) + QByteArray(10, '\0'), 2, "truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's recorders live across the loop, so they are cleared for each case.
        info.records.clear();
        dialogs.clear();
        ASSERT_TRUE(WriteBytes(StoreFile("A"), c.bytes));
        WriteIndex(QStringLiteral("A\t%1\t0\t%2").arg(c.count).arg(StoreFile("A")));
        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
        const auto arrays = Arrays(loaded);
        ASSERT_EQ(arrays.size(), 1u);
        // Only "short" keeps two matrices, because its second entry is whole; in every other case
        // the bad second entry is dropped and the first kept.
        ASSERT_EQ(arrays[0]->GetMatrixCount(), c.what == std::string("short") ? 2 : 1);
        EXPECT_TRUE(SameBytes(arrays[0]->GetMatrices()[0], good));
        // Each damaged file gives exactly one running-info record from the array creator's restore
        // and exactly one dialog naming the file.
        ASSERT_EQ(info.records.size(), 1u);
        EXPECT_EQ(info.records[0].m_strSource, "CNewDataCreateArray::RestoreNewData");
        EXPECT_TRUE(info.records[0].m_strContent.contains(QString::fromLatin1(c.reason)))
            << info.records[0].m_strContent.toStdString();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Restore array data file:\n\t%1 \n\tfailed!").arg(StoreFile("A")));
    }
}

TEST_F(ArrayStoreTest, MissingFilesFallBackOrAreReported)
{
    CNewDataArray* array = Add(QStringLiteral("A"), {MakeTestImage(3, 3, CV_16FC2)});
    ASSERT_EQ(workspace.SaveFamily(48, dataFolder), 0);
    const QByteArray index = ReadBytes(IndexFile());
    const QByteArray values = ReadBytes(array->GetValueFile());
    const QString fileName = QFileInfo(array->GetValueFile()).fileName();
    // The index and the value bytes are kept in memory, and the file is removed so the original
    // store no longer has it.
    ASSERT_TRUE(QFile::remove(array->GetValueFile()));

    {
        // The program folder moved: the store of the new one is used.
        TempProgramFolder moved;
        // The moved folder gets the same index, whose record still names the old store, and the
        // value file under its own ArrayStore by file name only.
        ASSERT_TRUE(WriteBytes(moved.filePath("data/array_data.dat"), index));
        ASSERT_TRUE(WriteBytes(moved.filePath("ArrayStore/" + fileName), values));
        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(48, moved.filePath("data") + u'/'), 0);
        ASSERT_EQ(Arrays(loaded).size(), 1u);
        ASSERT_EQ(Arrays(loaded)[0]->GetMatrixCount(), 1);
        EXPECT_TRUE(SameBytes(Arrays(loaded)[0]->GetMatrices()[0], MakeTestImage(3, 3, CV_16FC2)));
        EXPECT_TRUE(dialogs.messages().empty());
    }

    // Nowhere to be found: an array without matrices, and a clear error.
    FakeWorkspaceHost loaded;
    // In the original folder nothing holds the file, so the item loads with no matrices, one error
    // record saying "does not exist", and one dialog.
    ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
    ASSERT_EQ(Arrays(loaded).size(), 1u);
    EXPECT_EQ(Arrays(loaded)[0]->GetMatrixCount(), 0);
    ASSERT_EQ(info.records.size(), 1u);
    EXPECT_TRUE(info.records[0].m_strContent.contains("does not exist"));
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// An array without matrices still names its (empty) file: the load keeps the
// file, and saving the unchanged item neither rewrites nor renames it.
TEST_F(ArrayStoreTest, AnEmptyArrayKeepsItsFile)
{
    // An empty value file with a record announcing 0 matrices.
    ASSERT_TRUE(WriteBytes(StoreFile("E"), QByteArray()));
    WriteIndex(QStringLiteral("E\t0\t0\t%1").arg(StoreFile("E")));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
    ASSERT_EQ(Arrays(loaded).size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(StoreFile("E")));
    EXPECT_EQ(Arrays(loaded)[0]->GetValueFile(), StoreFile("E"));

    ASSERT_EQ(loaded.SaveFamily(48, dataFolder), 0);
    EXPECT_TRUE(QFileInfo::exists(StoreFile("E")));
    // Saving the unchanged item makes no "E.1" file, and the record still names "E".
    EXPECT_FALSE(QFileInfo::exists(StoreFile("E.1")));
    EXPECT_EQ(Arrays(loaded)[0]->GetValueFile(), StoreFile("E"));
    EXPECT_EQ(Text(*Arrays(loaded)[0], NewDataTextRecord), QStringLiteral("E\t0\t0\t%1").arg(StoreFile("E")));
    EXPECT_TRUE(dialogs.messages().empty());
}

// A value file is a file of the store folder: a record naming a folder, a
// place outside the store (another installation's file, still there, too) or
// a path that climbs out of it is refused (an array without matrices), and
// nothing is read or made outside the store.
TEST_F(ArrayStoreTest, ARecordNamingNoFileOfTheStoreIsRefusedAndMakesNothing)
{
    // Writes a real value file holding one matrix at a given path, so a refused path can also
    // point at a file that exists and is readable.
    const auto writeValues = [](const QString& path) {
        return WriteArrayValueFile(path, {MakeTestImage(3, 3, CV_16FC2)});
    };
    // For each bad recorded path, the load must give an item with no matrices and no value file,
    // and log exactly one error. The save that follows must still succeed.
    ForEachBadStorePath(folder.path(), GetStoreFolder(ArrayStoreFolderName), "A.adat", true, writeValues,
                        [&](const QString& recorded) {
                            info.records.clear();
                            WriteIndex("A\t1\t0\t" + recorded);
                            FakeWorkspaceHost loaded;
                            ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
                            ASSERT_EQ(Arrays(loaded).size(), 1u);
                            EXPECT_EQ(Arrays(loaded)[0]->GetMatrixCount(), 0);
                            EXPECT_EQ(Arrays(loaded)[0]->GetValueFile(), QString());
                            EXPECT_EQ(info.ErrorCount(), 1);
                            ASSERT_EQ(loaded.SaveFamily(48, dataFolder), 0);
                        });
}

// A value file that cannot be written (a full disk) fails the family as a
// whole: the last committed index and its files stay, and so do the items' marks.
TEST_F(ArrayStoreTest, AFullDiskKeepsTheLastCommittedState)
{
    CNewDataArray* a = Add(QStringLiteral("a"), {cv::Mat(4, 4, CV_64F, cv::Scalar(1))});
    ASSERT_EQ(workspace.SaveFamily(48, dataFolder), 0);
    const QString file = a->GetValueFile();
    const QByteArray values = ReadBytes(file);
    const QByteArray index = ReadBytes(IndexFile());

    // 60×60 doubles are 28,800 bytes, plus the 24-byte header, 28,824 in all, over the 16384-byte
    // limit below.
    a->GetMatrices() = {cv::Mat(60, 60, CV_64F, cv::Scalar(2))};  // 28,824 bytes: do not fit
    a->SetDirtyFlag(1);
    CNewDataArray* b = Add(QStringLiteral("b"), {cv::Mat(1, 1, CV_8UC1)});
    {
        // The limit holds only inside this block, and active() must be true or the failing save
        // below would prove nothing.
        FileSizeLimit full(16384);
        ASSERT_TRUE(full.active());
        EXPECT_EQ(workspace.SaveFamily(48, dataFolder), -1);
    }
    // Both flags stay set, b's too, although its one byte would have fit: the family fails as a
    // whole.
    EXPECT_EQ(a->GetDirtyFlag(), 1);
    EXPECT_EQ(b->GetDirtyFlag(), 1);
    EXPECT_EQ(a->GetValueFile(), file);
    EXPECT_TRUE(ReadBytes(file) == values);
    EXPECT_TRUE(ReadBytes(IndexFile()) == index);
    // The store holds only the earlier file of `a`, so nothing partial is left for either item.
    EXPECT_EQ(QDir(GetModuleDirectory() + "ArrayStore").entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Save array data file:\n\t"));
    EXPECT_GE(info.CountOfType(RUNNING_INFO_ERROR), 1);

    FakeWorkspaceHost loaded;
    // The load finds only `a` with its earlier 4×4 ones, since `b` never reached a committed
    // index.
    ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
    ASSERT_EQ(Arrays(loaded).size(), 1u);
    ASSERT_EQ(Arrays(loaded)[0]->GetMatrixCount(), 1);
    EXPECT_TRUE(SameBytes(Arrays(loaded)[0]->GetMatrices()[0], cv::Mat(4, 4, CV_64F, cv::Scalar(1))));
}

TEST_F(ArrayStoreTest, AMatrixTheFormatCannotHoldIsReported)
{
    const int sizes[] = {2, 2, 2};
    // The first matrix has three dimensions, which a rows×cols entry cannot describe.
    Add(QStringLiteral("A"), {cv::Mat(3, sizes, CV_8UC1, cv::Scalar(1)), MakeTestImage(2, 2, CV_8UC1)});
    // The save still returns 0, but one dialog names matrix 0 of array A. On load the count stays
    // 2, with that matrix empty and the second intact.
    ASSERT_EQ(workspace.SaveFamily(48, dataFolder), 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("Matrix 0 of the array A"));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(48, dataFolder), 0);
    ASSERT_EQ(Arrays(loaded)[0]->GetMatrixCount(), 2);
    EXPECT_TRUE(Arrays(loaded)[0]->GetMatrices()[0].empty());
    EXPECT_TRUE(SameBytes(Arrays(loaded)[0]->GetMatrices()[1], MakeTestImage(2, 2, CV_8UC1)));
}

// ---------------------------------------------------------------- creator

class ArrayCreatorTest : public DataRegistryFixture
{
protected:
    // The editor's clones are deleted before the base TearDown releases the registry.
    void TearDown() override
    {
        for (INewData* item : clones)
            delete item;
        DataRegistryFixture::TearDown();
    }
    // The clone the editor shows; released by the fixture as the group would.
    CNewDataArray* Clone()
    {
        // The clone is the object in the second record of the last shown editor. Each pointer is
        // recorded once, so repeated calls do not delete it twice.
        auto* clone = dynamic_cast<CNewDataArray*>(frame.shown.back().records.at(1).m_value.GetObjectPointer());
        if (clone && std::find(clones.begin(), clones.end(), clone) == clones.end())
            clones.push_back(clone);
        return clone;
    }

    FakeConfigManage frame{&workspace};
    std::vector<INewData*> clones;
};

TEST_F(ArrayCreatorTest, WithoutAnArrayNothingStarts)
{
    // StartCreation without an item returns -1, shows nothing and leaves the creator idle.
    EXPECT_EQ(frame.StartCreation(Creator(48, 0)), -1);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_TRUE(frame.shown.empty());
    EXPECT_FALSE(Creator(48, 0)->IsCreating());
}

TEST_F(ArrayCreatorTest, SavingAResultAsANewArray)
{
    auto result = MakeArray(QStringLiteral("contours"), {MakeTestImage(3, 1, CV_32SC2)});
    // NewDataCreateCopyName gives the shown name "contours_copy" from "contours".
    ASSERT_EQ(frame.StartCreation(Creator(48, 0), result.get(), NewDataCreateCopyName), 0);
    const FakeConfigManage::Shown& shown = frame.shown.back();
    EXPECT_EQ(shown.description, "Array of matrixs.");
    ASSERT_EQ(shown.records.size(), 2u);
    EXPECT_EQ(shown.records[0].m_nValueType, 6);
    EXPECT_EQ(shown.records[0].m_strOptions, "PARAMETER_TITLE_TEXT=Name:");
    EXPECT_EQ(shown.records[0].m_value.GetText(), "contours_copy");
    EXPECT_EQ(shown.records[1].m_nValueType, 256);
    EXPECT_EQ(shown.records[1].m_nControlCode, 7);
    EXPECT_EQ(shown.records[1].m_strOptions, "PARAMETER_TITLE_TEXT=Array:");
    CNewDataArray* clone = Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetNewItemFlag(), 1);
    // The clone is marked new and holds its own pixels, so editing it cannot touch `result`.
    EXPECT_NE(clone->GetMatrices()[0].data, result->GetMatrices()[0].data);

    // A matrix added to the clone is committed by Collect(1, …). The created item holds two
    // matrices, is dirty, and its second matrix again does not share pixels with the clone's.
    clone->GetMatrices().push_back(cv::Mat(1, 1, CV_8UC1, cv::Scalar(5)));
    ASSERT_EQ(frame.Collect(1, frame.ShownValues()), 0);
    ASSERT_EQ(workspace.Items(48).size(), 1u);
    auto* created = dynamic_cast<CNewDataArray*>(workspace.Items(48)[0]);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), "contours_copy");
    EXPECT_EQ(created->GetDirtyFlag(), 1);
    ASSERT_EQ(created->GetMatrixCount(), 2);
    EXPECT_NE(created->GetMatrices()[1].data, clone->GetMatrices()[1].data);
    EXPECT_EQ(frame.editing, 0);
}

TEST_F(ArrayCreatorTest, ModifyingRenamesAndCopiesIntoTheSameItem)
{
    auto* array = MakeArray(QStringLiteral("A"), {cv::Mat(1, 1, CV_8UC1, cv::Scalar(1))}).release();
    workspace.AddItem(array);
    // Editing an existing item shows modify 1, and the workspace refuses to delete the item,
    // returning -1, while the edit is open.
    ASSERT_EQ(frame.EditNewDataBy(Creator(48, 0), array, nullptr, 0), 0);
    EXPECT_EQ(frame.shown.back().modify, 1);
    EXPECT_EQ(workspace.DeleteItem(array), -1);
    Clone()->GetMatrices()[0].setTo(9);
    auto values = frame.ShownValues();
    values[0].GetValue().SetText(QStringLiteral("B"));
    // Collect copies into the same item: it takes the new name and pixel 9, is left with no change
    // listeners, and the family still has one item.
    ASSERT_EQ(frame.Collect(1, values), 0);
    EXPECT_EQ(array->GetName(), "B");
    EXPECT_EQ(array->GetMatrices()[0].at<uchar>(0, 0), 9);
    EXPECT_EQ(array->GetChangeListenerCount(), 0);
    EXPECT_EQ(workspace.Items(48).size(), 1u);

    // Cancelling leaves it as it was.
    ASSERT_EQ(frame.EditNewDataBy(Creator(48, 0), array, nullptr, 0), 0);
    Clone()->GetMatrices().clear();
    // Collect(0) cancels, so the cleared clone leaves the item's single matrix in place and
    // editing ends.
    frame.Collect(0);
    EXPECT_EQ(array->GetMatrixCount(), 1);
    EXPECT_EQ(frame.editing, 0);
}

} // namespace
