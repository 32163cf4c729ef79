#include "support/FileBytes.h"
#include "DataRegistryFixture.h"

#include "common/TextHelpers.h"
#include "data/MatrixData.h"
#include "data/MatrixStore.h"
#include "platform/TextFile.h"
#include "support/FileSizeLimit.h"
#include "support/StoreRecordPaths.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <clocale>
#include <cstring>
#include <sys/stat.h>

namespace {

bool SameStoredMatrix(const cv::Mat& a, const cv::Mat& b)
{
    return a.type() == b.type() && a.size() == b.size() && (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0);
}

QString RecordOf(const INewData& item)
{
    QString text;
    return item.GetNewDataText(text, NewDataTextRecord);
}

class MatrixStoreTest : public DataRegistryFixture
{
protected:
    QString IndexFile() const { return dataFolder + QStringLiteral("matrix_data.dat"); }
    QString StoreFile(const QString& name) const { return GetModuleDirectory() + "MatrixStore/" + name + ".mdat"; }

    CNewDataMatrixData* Add(const QString& name, const cv::Mat& matrix, FakeWorkspaceHost* into = nullptr)
    {
        auto* item = new CNewDataMatrixData;
        item->SetName(name);
        item->GetValue() = matrix;
        item->SetDirtyFlag(1);
        (into ? into : &workspace)->AddItem(item);
        return item;
    }
    // Writes a hand-made index file (creator index 0 before every record).
    void WriteIndex(const QStringList& records)
    {
        QString text;
        for (const QString& record : records)
            text += QStringLiteral("0\t") + record + QStringLiteral("\r\n");
        ASSERT_TRUE(WriteBytes(IndexFile(), Utf16Le(text)));
    }
    // Loads the index file into `host` and answers its matrices by name order.
    static std::vector<CNewDataMatrixData*> Matrices(FakeWorkspaceHost& host)
    {
        std::vector<CNewDataMatrixData*> items;
        for (INewData* item : host.Items(21))
            items.push_back(dynamic_cast<CNewDataMatrixData*>(item));
        return items;
    }
};

// ------------------------------------------------------------ record texts

TEST_F(MatrixStoreTest, SmallRecordTexts)
{
    const struct {
        const char* name;
        cv::Mat matrix;
        const char* record;
    } rows[] = {
        {"a", (cv::Mat_<uchar>(2, 2) << 1, 2, 3, 4), "a\t2\t2\t8\t1\t0\t1\t2\t3\t4"},
        // Channel 0 row by row, then channel 1.
        {"b", (cv::Mat_<cv::Vec2i>(2, 2) << cv::Vec2i(1, 5), cv::Vec2i(2, 6), cv::Vec2i(3, 7), cv::Vec2i(-4, 8)),
         "b\t2\t2\t1\t2\t0\t1\t2\t3\t-4\t5\t6\t7\t8"},
        {"f", (cv::Mat_<float>(1, 2) << 0.5f, -1.25f), "f\t1\t2\t2\t1\t0\t0.5\t-1.25"},
        // CV_8S is written as unsigned bytes.
        {"s", (cv::Mat_<schar>(1, 2) << -3, -1), "s\t1\t2\t8\t1\t0\t253\t255"},
        // The shortest text that reads back the same: six decimals would keep 4e-7 as 0.
        {"d", (cv::Mat_<double>(1, 2) << 0.0000004, 1e6), "d\t1\t2\t5\t1\t0\t4e-07\t1e+06"},
        {"u", (cv::Mat_<ushort>(1, 1) << 65535), "u\t1\t1\t1\t1\t0\t65535"},
        {"h", (cv::Mat_<cv::float16_t>(1, 1) << cv::float16_t(0.25f)), "h\t1\t1\t2\t1\t0\t0.25"},
        {"e", cv::Mat(), "e\t0\t0\t8\t1\t0"},
    };
    // A comma-decimal locale changes nothing.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CNewDataMatrixData item;
        item.SetName(QString::fromLatin1(row.name));
        item.GetValue() = row.matrix;
        EXPECT_EQ(RecordOf(item), QString::fromLatin1(row.record));
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_FALSE(QFileInfo::exists(GetModuleDirectory() + "MatrixStore"));
}

TEST_F(MatrixStoreTest, TheThresholdCountsEightBytesPerValue)
{
    const struct {
        int rows, columns, type;
        int big;
    } rows[] = {
        {32, 32, CV_64FC1, 0}, {32, 33, CV_64FC1, 1}, {32, 32, CV_8UC1, 0},  {1, 1025, CV_8UC1, 1},
        {16, 16, CV_32FC4, 0}, {16, 17, CV_16UC4, 1}, {1024, 1, CV_16FC1, 0}, {1, 1, CV_64FC1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.columns * 1000 + row.type);
        CNewDataMatrixData item;
        item.SetName(QStringLiteral("t"));
        item.GetValue() = MakeTestImage(row.rows, row.columns, row.type);
        const QStringList fields = RecordOf(item).split(u'\t');
        ASSERT_GE(fields.size(), 7);
        EXPECT_EQ(fields[5].toInt(), row.big);
        if (row.big) {
            EXPECT_EQ(fields, (QStringList{"t", QString::number(row.rows), QString::number(row.columns),
                                           fields[3], fields[4], "1", StoreFile("t")}));
        } else {
            EXPECT_EQ(fields.size(), 6 + row.rows * row.columns * CV_MAT_CN(row.type));
        }
    }
}

TEST_F(MatrixStoreTest, ValueFileBytes)
{
    // CV_16S goes to the file as 4-byte ints, channels of an element adjacent.
    cv::Mat matrix(40, 30, CV_16SC2);
    for (int r = 0; r < matrix.rows; ++r)
        for (int c = 0; c < matrix.cols; ++c)
            matrix.at<cv::Vec2s>(r, c) = cv::Vec2s(static_cast<short>(r * 100 - c), static_cast<short>(-r));
    CNewDataMatrixData* v = Add(QStringLiteral("v"), matrix);
    // And CV_64F as the doubles.
    const cv::Mat doubles = MakeTestImage(33, 32, CV_64FC1);
    CNewDataMatrixData* w = Add(QStringLiteral("w"), doubles);
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);

    QByteArray expected;
    for (int r = 0; r < matrix.rows; ++r)
        for (int c = 0; c < matrix.cols; ++c)
            for (int k = 0; k < 2; ++k) {
                const qint32 value = matrix.at<cv::Vec2s>(r, c)[k];
                expected.append(reinterpret_cast<const char*>(&value), 4);  // the test runs little-endian too
            }
    // A file of this save each, named after the item.
    EXPECT_EQ(v->GetValueFile(), StoreFile("v.1"));
    EXPECT_EQ(w->GetValueFile(), StoreFile("w.2"));
    EXPECT_EQ(ReadBytes(v->GetValueFile()), expected);
    EXPECT_EQ(ReadBytes(w->GetValueFile()), QByteArray(reinterpret_cast<const char*>(doubles.data), 33 * 32 * 8));
    // Written atomically: nothing else is left in the store folder.
    EXPECT_EQ(QDir(GetModuleDirectory() + "MatrixStore").entryList(QDir::Files),
              (QStringList{"v.1.mdat", "w.2.mdat"}));
    // The index names the file.
    QString index;
    ASSERT_TRUE(ReadUtf16LeTextFile(IndexFile(), index));
    EXPECT_EQ(index, QStringLiteral("0\tv\t40\t30\t1\t2\t1\t%1\r\n0\tw\t33\t32\t5\t1\t1\t%2\r\n")
                         .arg(v->GetValueFile(), w->GetValueFile()));
    EXPECT_TRUE(dialogs.messages().empty());
}

// ------------------------------------------------------------- round trips

TEST_F(MatrixStoreTest, EveryDepthAndChannelCountRoundTrips)
{
    struct Expected {
        QString name;
        cv::Mat restored;  // what the store gives back
    };
    std::vector<Expected> expected;
    for (int depth = CV_8U; depth <= CV_16F; ++depth) {
        for (int channels = 1; channels <= 4; ++channels) {
            for (const bool big : {false, true}) {
                const int rows = big ? 30 : 3;
                const int columns = big ? 20 : 5;
                const cv::Mat matrix = MakeTestImage(rows, columns, CV_MAKETYPE(depth, channels));
                const QString name = QStringLiteral("m%1_%2_%3").arg(depth).arg(channels).arg(big ? "big" : "small");
                Add(name, matrix);
                // The format keeps four element types: 8S as its bytes, 16U/16S as
                // ints, 16F as floats.
                cv::Mat restored;
                if (depth == CV_8S)
                    restored = cv::Mat(matrix.size(), CV_MAKETYPE(CV_8U, channels), matrix.data).clone();
                else if (depth == CV_16U || depth == CV_16S)
                    matrix.convertTo(restored, CV_32S);
                else if (depth == CV_16F)
                    matrix.convertTo(restored, CV_32F);
                else
                    restored = matrix;
                expected.push_back({name, restored});
            }
        }
    }
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    for (INewData* item : workspace.Items(21))
        EXPECT_EQ(item->GetDirtyFlag(), 0);

    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    const auto items = Matrices(loaded);
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        ASSERT_NE(items[i], nullptr);
        EXPECT_EQ(items[i]->GetName(), expected[i].name);
        EXPECT_EQ(items[i]->GetDirtyFlag(), 0);
        EXPECT_TRUE(SameStoredMatrix(items[i]->GetValue(), expected[i].restored));
    }
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 0);
}

TEST_F(MatrixStoreTest, SizesBeyondTheOldReaderLimitsAndEmptyMatricesComeBack)
{
    Add(QStringLiteral("long"), MakeTestImage(1, 20000, CV_8UC1));
    Add(QStringLiteral("empty"), cv::Mat());
    Add(QStringLiteral("norows"), cv::Mat(0, 7, CV_32FC3));
    // Doubles of any magnitude fit the record's small form: -1.5e300 takes 9 characters.
    CNewDataMatrixData* huge = Add(QStringLiteral("huge"), cv::Mat(32, 32, CV_64F, cv::Scalar(-1.5e300)));
    // Regions of larger matrices are written row by row, converted where needed.
    const cv::Mat whole = MakeTestImage(100, 100, CV_16UC3);
    Add(QStringLiteral("roi"), whole(cv::Rect(10, 20, 40, 30)));
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    EXPECT_EQ(RecordOf(*huge).split(u'\t').value(5), "0");

    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    const auto items = Matrices(loaded);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_TRUE(SameStoredMatrix(items[0]->GetValue(), MakeTestImage(1, 20000, CV_8UC1)));
    EXPECT_TRUE(items[1]->GetValue().empty());
    EXPECT_EQ(items[2]->GetValue().cols, 7);
    EXPECT_EQ(items[2]->GetValue().type(), CV_32FC3);
    EXPECT_TRUE(SameStoredMatrix(items[3]->GetValue(), cv::Mat(32, 32, CV_64F, cv::Scalar(-1.5e300))));
    cv::Mat roi;
    whole(cv::Rect(10, 20, 40, 30)).convertTo(roi, CV_32S);
    EXPECT_TRUE(SameStoredMatrix(items[4]->GetValue(), roi));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MatrixStoreTest, ABigMatrixSavedTwiceKeepsItsValueFile)
{
    CNewDataMatrixData* item = Add(QStringLiteral("big"), MakeTestImage(40, 40, CV_32FC1));
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    const QString path = item->GetValueFile();
    const QByteArray first = ReadBytes(path);
    const QDateTime written = QFileInfo(path).lastModified();
    // Changed without being marked dirty: not rewritten, the record still names the file.
    item->GetValue().setTo(0);
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    EXPECT_EQ(item->GetValueFile(), path);
    EXPECT_EQ(ReadBytes(path), first);
    EXPECT_EQ(QFileInfo(path).lastModified(), written);

    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(Matrices(loaded).size(), 1u);
    EXPECT_TRUE(SameStoredMatrix(Matrices(loaded)[0]->GetValue(), MakeTestImage(40, 40, CV_32FC1)));

    // A clean item whose value file went missing writes it again.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(loaded.SaveFamily(21, dataFolder), 0);
    EXPECT_EQ(ReadBytes(Matrices(loaded)[0]->GetValueFile()), first);
}

TEST_F(MatrixStoreTest, MoreThanFourChannelsIsReportedAtSave)
{
    cv::Mat five(2, 2, CV_8UC(5));
    std::memset(five.data, 1, five.total() * five.elemSize());
    Add(QStringLiteral("five"), five);
    Add(QStringLiteral("ok"), (cv::Mat_<uchar>(1, 1) << 9));
    EXPECT_EQ(RecordOf(*workspace.Items(21)[0]), "five\t2\t2\t8\t5\t0");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("5 channels"));
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 1);

    dialogs.clear();
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    EXPECT_EQ(dialogs.messages().size(), 1u);

    // Not restored, and said so; the rest loads.
    dialogs.clear();
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(Matrices(loaded).size(), 1u);
    EXPECT_EQ(Matrices(loaded)[0]->GetName(), "ok");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("five"));
}

// --------------------------------------------------------------- reading

TEST_F(MatrixStoreTest, HandMadeRecords)
{
    WriteIndex({
        "short\t2\t3\t1\t1\t0\t1\t2",  // fewer values: the rest 0, reported
        "bytes\t1\t3\t8\t1\t0\t253\t256\t-1",  // bytes keep their low 8 bits
        "extra\t1\t1\t2\t1\t0\t0.5\t9\t9",  // extra fields are ignored
    });
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    const auto items = Matrices(loaded);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(SameStoredMatrix(items[0]->GetValue(), (cv::Mat_<int>(2, 3) << 1, 2, 0, 0, 0, 0)));
    EXPECT_TRUE(SameStoredMatrix(items[1]->GetValue(), (cv::Mat_<uchar>(1, 3) << 253, 0, 255)));
    EXPECT_TRUE(SameStoredMatrix(items[2]->GetValue(), (cv::Mat_<float>(1, 1) << 0.5f)));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("holds 2 of its 6 values"));
}

TEST_F(MatrixStoreTest, DamagedRecordsAreReportedOnceAndTheRestLoads)
{
    WriteIndex({
        "type\t1\t1\t3\t1\t0\t1",  // CHAR is no matrix value type
        "negative\t-1\t2\t8\t1\t0",
        "nochannels\t1\t1\t8\t0\t0\t1",
        "toomany\t100000\t100000\t8\t1\t0\t1",  // a small record cannot hold that many values
        "ovf\t2147483647\t2147483647\t8\t4\t0\t1",  // a value count that overflows 64 bits
        "cut\t1\t1\t8",
        "nopath\t100\t100\t5\t1\t1",
        "good\t1\t2\t1\t1\t0\t7\t8",
    });
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    const auto items = Matrices(loaded);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetName(), "good");
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR), 7);
    // One message box for the whole load.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("6 more problem(s)"));
}

// A value file missing or cut short keeps its matrix: zeros after what the
// file holds, or empty where zeros would take too much memory (nothing of a
// damaged size is allocated). The records and the files stay through a save,
// so that a whole file put back brings the values back.
TEST_F(MatrixStoreTest, TruncatedOrMissingValueFilesKeepTheirItemsAndRecords)
{
    const QString store = GetModuleDirectory() + "MatrixStore/";
    ASSERT_TRUE(WriteBytes(store + "cut.mdat", QByteArray(100, '\1')));
    ASSERT_TRUE(WriteBytes(store + "short.mdat", QByteArray(100, '\1')));
    ASSERT_TRUE(WriteBytes(store + "long.mdat", QByteArray(40 * 40 + 3, '\2')));
    ASSERT_TRUE(WriteBytes(store + "wrap.mdat", QByteArray()));
    const QStringList records = {
        // 8 GB announced, 100 bytes there.
        QStringLiteral("cut\t16384\t16384\t5\t4\t1\t%1cut.mdat").arg(store),
        // 2^64 bytes announced: the product wraps to 0, which an empty file would match.
        QStringLiteral("wrap\t1073741824\t536870912\t5\t4\t1\t%1wrap.mdat").arg(store),
        QStringLiteral("gone\t40\t40\t8\t1\t1\t%1gone.mdat").arg(store),
        QStringLiteral("short\t40\t40\t8\t1\t1\t%1short.mdat").arg(store),
        // A longer file is read and the surplus reported.
        QStringLiteral("long\t40\t40\t8\t1\t1\t%1long.mdat").arg(store),
    };
    WriteIndex(records);
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    const auto items = Matrices(loaded);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_TRUE(items[0]->GetValue().empty());
    EXPECT_TRUE(items[1]->GetValue().empty());
    EXPECT_TRUE(SameStoredMatrix(items[2]->GetValue(), cv::Mat(40, 40, CV_8U, cv::Scalar(0))));
    cv::Mat shortValues(40, 40, CV_8U, cv::Scalar(0));
    shortValues.reshape(1, 1).colRange(0, 100).setTo(1);
    EXPECT_TRUE(SameStoredMatrix(items[3]->GetValue(), shortValues));
    EXPECT_TRUE(SameStoredMatrix(items[4]->GetValue(), cv::Mat(40, 40, CV_8U, cv::Scalar(2))));
    for (const CNewDataMatrixData* item : items)
        EXPECT_EQ(item->GetDirtyFlag(), 0);
    ASSERT_EQ(info.records.size(), 5u);
    const char* reported[] = {"truncated", "truncated", "does not exist", "truncated", "the rest is ignored"};
    for (size_t i = 0; i < std::size(reported); ++i)
        EXPECT_TRUE(info.records[i].m_strContent.contains(QString::fromLatin1(reported[i])))
            << info.records[i].m_strContent.toStdString();
    EXPECT_TRUE(info.records[0].m_strContent.contains("kept empty")) << info.records[0].m_strContent.toStdString();
    EXPECT_TRUE(info.records[3].m_strContent.contains("keeps the 100 bytes")) << info.records[3].m_strContent.toStdString();
    EXPECT_EQ(dialogs.messages().size(), 1u);

    // Saved, the records that were not read stay as they were, and so do their files.
    ASSERT_EQ(loaded.SaveFamily(21, dataFolder), 0);
    QString index;
    ASSERT_TRUE(ReadUtf16LeTextFile(IndexFile(), index));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(index.contains("0\t" + records[i] + "\r\n")) << records[i].toStdString();
    for (const char* file : {"cut.mdat", "wrap.mdat", "short.mdat"})
        EXPECT_TRUE(QFileInfo::exists(store + file)) << file;
    ASSERT_TRUE(WriteBytes(store + "gone.mdat", QByteArray(40 * 40, '\3')));
    ASSERT_TRUE(WriteBytes(store + "short.mdat", QByteArray(40 * 40, '\4')));
    FakeWorkspaceHost again;
    ASSERT_EQ(again.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(Matrices(again).size(), 5u);
    EXPECT_TRUE(SameStoredMatrix(Matrices(again)[2]->GetValue(), cv::Mat(40, 40, CV_8U, cv::Scalar(3))));
    EXPECT_TRUE(SameStoredMatrix(Matrices(again)[3]->GetValue(), cv::Mat(40, 40, CV_8U, cv::Scalar(4))));
}

// A matrix changed after its file could not be read is saved as any other:
// its record names a new file of its values.
TEST_F(MatrixStoreTest, AMatrixChangedSinceItsFileWasMissingIsSavedAnew)
{
    const QString store = GetModuleDirectory() + "MatrixStore/";
    WriteIndex({QStringLiteral("gone\t40\t40\t8\t1\t1\t%1gone.mdat").arg(store)});
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(Matrices(loaded).size(), 1u);
    CNewDataMatrixData* gone = Matrices(loaded)[0];
    gone->GetValue().setTo(6);
    gone->SetDirtyFlag(1);
    ASSERT_EQ(loaded.SaveFamily(21, dataFolder), 0);
    EXPECT_NE(gone->GetValueFile(), store + "gone.mdat");
    EXPECT_TRUE(RecordOf(*gone).endsWith(gone->GetValueFile()));
    // And again, unchanged: the new file stays its own.
    ASSERT_EQ(loaded.SaveFamily(21, dataFolder), 0);
    FakeWorkspaceHost again;
    ASSERT_EQ(again.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(Matrices(again).size(), 1u);
    EXPECT_TRUE(SameStoredMatrix(Matrices(again)[0]->GetValue(), cv::Mat(40, 40, CV_8U, cv::Scalar(6))));
}

// The leftover rule goes by file name: a file of the store that a record
// names, whatever folder the record gives and whether its path is refused or
// the record proves damaged, stays; only a file no record names goes.
TEST_F(MatrixStoreTest, AFileAnyRecordNamesIsNeverLeftOver)
{
    const QString store = GetModuleDirectory() + "MatrixStore/";
    for (const char* file : {"climbs.mdat", "relative.mdat", "damaged.mdat", "nobody.mdat"})
        ASSERT_TRUE(WriteBytes(store + file, QByteArray(1600, '\1')));
    WriteIndex({
        QStringLiteral("climbs\t40\t40\t8\t1\t1\t%1../MatrixStore/climbs.mdat").arg(store),
        "relative\t40\t40\t8\t1\t1\tsub/relative.mdat",
        // CHAR is no matrix value type.
        QStringLiteral("damaged\t40\t40\t3\t1\t1\t%1damaged.mdat").arg(store),
    });
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    EXPECT_EQ(QDir(store).entryList(QDir::Files, QDir::Name),
              (QStringList{"climbs.mdat", "damaged.mdat", "relative.mdat"}));
}

TEST_F(MatrixStoreTest, AMovedProgramFolderFallsBackToItsOwnStore)
{
    CNewDataMatrixData* item = Add(QStringLiteral("moved"), MakeTestImage(50, 50, CV_64FC2));
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    const QString oldFile = item->GetValueFile();
    const QString fileName = QFileInfo(oldFile).fileName();
    const QByteArray index = ReadBytes(IndexFile());
    const QByteArray values = ReadBytes(oldFile);
    ASSERT_TRUE(QFile::remove(oldFile));

    TempProgramFolder moved;
    ASSERT_TRUE(WriteBytes(moved.filePath("data/matrix_data.dat"), index));
    ASSERT_TRUE(WriteBytes(moved.filePath("MatrixStore/" + fileName), values));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, moved.filePath("data") + u'/'), 0);
    ASSERT_EQ(Matrices(loaded).size(), 1u);
    EXPECT_TRUE(SameStoredMatrix(Matrices(loaded)[0]->GetValue(), MakeTestImage(50, 50, CV_64FC2)));
    EXPECT_TRUE(dialogs.messages().empty());
    // Saved again, the record names the new store.
    EXPECT_TRUE(RecordOf(*Matrices(loaded)[0]).endsWith(moved.filePath("MatrixStore/" + fileName)));
}

// A value file is a file of the store folder: a record naming a folder, a
// place outside the store (another installation's file, still there, too) or
// a path that climbs out of it is refused as a value file that cannot be
// read, and nothing is read or made outside the store.
TEST_F(MatrixStoreTest, ARecordNamingNoFileOfTheStoreIsRefusedAndMakesNothing)
{
    const auto writeValues = [](const QString& path) {
        return WriteMatrixValueFile(path, cv::Mat(40, 40, CV_8U, cv::Scalar(7)), VARIANT_TYPE_BYTE);
    };
    ForEachBadStorePath(folder.path(), GetStoreFolder(MatrixStoreFolderName), "m.mdat", true, writeValues,
                        [&](const QString& recorded) {
                            info.records.clear();
                            WriteIndex({"bad\t40\t40\t8\t1\t1\t" + recorded, "kept\t1\t1\t8\t1\t0\t5"});
                            FakeWorkspaceHost loaded;
                            ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
                            // As for a value file that cannot be read: the item is kept, as zeros
                            // (a record naming no file at all is damaged).
                            ASSERT_EQ(Matrices(loaded).size(), recorded.isEmpty() ? 1u : 2u);
                            if (!recorded.isEmpty())
                                EXPECT_TRUE(SameStoredMatrix(Matrices(loaded)[0]->GetValue(),
                                                             cv::Mat(40, 40, CV_8U, cv::Scalar(0))));
                            EXPECT_EQ(Matrices(loaded).back()->GetName(), "kept");
                            EXPECT_EQ(info.ErrorCount(), 1);
                            ASSERT_EQ(loaded.SaveFamily(21, dataFolder), 0);
                        });
}

TEST(MatrixStoreSizes, BytesAreCheckedAgainstTheLimitWithoutOverflow)
{
    const qint64 big = qint64(1) << 62;
    const struct {
        qint64 rows, columns, elementBytes, limit, bytes;
    } cases[] = {
        {40, 40, 8, 12800, 12800},
        {40, 40, 8, 12799, -1},
        {0, 2147483647, 32, 0, 0},
        {1073741824, 536870912, 32, 0, -1},  // 2^64: wraps to 0 when multiplied
        {2147483647, 2147483647, 32, big, -1},
        {2147483647, 2, 2, big, qint64(2147483647) * 4},
        {-1, 2, 8, 100, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMatrixBytesWithin(c.rows, c.columns, c.elementBytes, c.limit), c.bytes)
            << c.rows << " x " << c.columns << " x " << c.elementBytes << " within " << c.limit;
}

// The one rule of every store for the paths its index names: a file of the
// store folder, found by its name there when another program folder wrote it;
// that folder's file only when the store holds none of its name.
TEST(MatrixStorePaths, ARecordedPathNamesAFileOfTheStoreFolderOrIsRefused)
{
    TempProgramFolder folder;
    const QString store = folder.filePath(QStringLiteral("Store")) + u'/';
    ASSERT_TRUE(WriteBytes(store + "a.mdat", "a"));
    ASSERT_TRUE(QDir().mkpath(store + "sub"));
    ASSERT_TRUE(WriteBytes(folder.filePath("a.mdat"), "outside"));
    ASSERT_TRUE(WriteBytes(folder.filePath("b.mdat"), "b"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("old/Store")));
    ASSERT_TRUE(WriteBytes(folder.filePath("old/Store/b.mdat"), "b"));
    ASSERT_EQ(mkfifo(folder.filePath("pipe.mdat").toLocal8Bit().constData(), 0600), 0);
    const struct {
        QString recorded;
        QString resolved;  // empty: refused
    } cases[] = {
        // Written by this program folder, whether the file is there or not.
        {store + "a.mdat", store + "a.mdat"},
        {store + "gone.mdat", store + "gone.mdat"},
        {store + "./a.mdat", store + "a.mdat"},
        {QStringLiteral("a.mdat"), store + "a.mdat"},
        // Where the program folder was, by either separator: this store's file of that name,
        // whether the recorded one is there or not.
        {QStringLiteral("C:\\old\\Store\\a.mdat"), store + "a.mdat"},
        {QStringLiteral("/old/Store/a.mdat"), store + "a.mdat"},
        // A folder of another name, or one in the store: never the store's file of that
        // name, which may be another item's; the recorded file when it is there.
        {folder.filePath("a.mdat"), folder.filePath("a.mdat")},
        {store + "sub/a.mdat", QString()},
        {QStringLiteral("/old/Other/a.mdat"), QString()},
        {QStringLiteral("C:\\old\\Other\\a.mdat"), QString()},
        {folder.filePath("b.mdat"), folder.filePath("b.mdat")},
        {folder.filePath("pipe.mdat"), QString()},
        // None of the name in the store: the recorded file, when it is one of this system;
        // with nothing there either, the store's own file, where a file put back is read.
        {folder.filePath("old/Store/b.mdat"), folder.filePath("old/Store/b.mdat")},
        {QStringLiteral("/old/Store/gone.mdat"), store + "gone.mdat"},
        {QStringLiteral("C:\\old\\Store\\gone.mdat"), store + "gone.mdat"},
        {QStringLiteral("/old\\Store\\gone.mdat"), store + "gone.mdat"},
        // Folders, climbing and relative folders.
        {QString(), QString()},
        {store, QString()},
        {store + "sub", QString()},
        {store + "sub/", QString()},
        {store + ".", QString()},
        {store + "../b.mdat", QString()},
        {QStringLiteral("/old/Store/.."), QString()},
        {QStringLiteral("sub/a.mdat"), QString()},
        {QStringLiteral("..\\a.mdat"), QString()},
    };
    for (const auto& c : cases) {
        QString refusal;
        EXPECT_EQ(ResolveValueFilePath(c.recorded, store, &refusal), c.resolved) << c.recorded.toStdString();
        EXPECT_EQ(refusal.isEmpty(), !c.resolved.isEmpty()) << c.recorded.toStdString();
        if (!refusal.isEmpty())
            EXPECT_TRUE(refusal.contains(u'"' + c.recorded + u'"')) << refusal.toStdString();
    }
}

// ----------------------------------------------------------------- saving

// A value file that cannot be written (a full disk) fails the family as a
// whole: the last committed index and its files stay, every item stays dirty,
// and nothing the failed save wrote is left behind.
TEST_F(MatrixStoreTest, AFullDiskFailsTheFamilySaveAndKeepsTheLastState)
{
    CNewDataMatrixData* small = Add(QStringLiteral("small"), (cv::Mat_<uchar>(1, 1) << 1));
    CNewDataMatrixData* first = Add(QStringLiteral("first"), cv::Mat(40, 40, CV_64F, cv::Scalar(1)));
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    const QByteArray before = ReadBytes(IndexFile());
    const QString firstFile = first->GetValueFile();

    small->SetDirtyFlag(1);
    first->GetValue() = cv::Mat(41, 41, CV_64F, cv::Scalar(2));  // 13,448 bytes: fit
    first->SetDirtyFlag(1);
    CNewDataMatrixData* big = Add(QStringLiteral("big"), MakeTestImage(80, 80, CV_32FC1));  // 25,600: do not
    {
        FileSizeLimit full(16384);
        ASSERT_TRUE(full.active());
        EXPECT_EQ(workspace.SaveFamily(21, dataFolder), -1);
    }
    for (CNewDataMatrixData* item : {small, first, big})
        EXPECT_EQ(item->GetDirtyFlag(), 1);
    EXPECT_TRUE(ReadBytes(IndexFile()) == before);
    EXPECT_EQ(first->GetValueFile(), firstFile);
    EXPECT_EQ(QDir(GetModuleDirectory() + "MatrixStore").entryList(QDir::Files),
              QStringList{QFileInfo(firstFile).fileName()});
    EXPECT_GE(info.CountOfType(RUNNING_INFO_ERROR), 1);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, "Save data file:\n\t" + IndexFile() + " \tfailed!");

    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(Matrices(loaded).size(), 2u);
    EXPECT_TRUE(SameStoredMatrix(Matrices(loaded)[1]->GetValue(), cv::Mat(40, 40, CV_64F, cv::Scalar(1))));

    // With room again the next save succeeds, and the superseded file goes.
    EXPECT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    EXPECT_EQ(big->GetDirtyFlag(), 0);
    EXPECT_TRUE(QFileInfo(big->GetValueFile()).isFile());
    EXPECT_FALSE(QFileInfo::exists(firstFile));
    FakeWorkspaceHost again;
    ASSERT_EQ(again.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(Matrices(again).size(), 3u);
    EXPECT_TRUE(SameStoredMatrix(Matrices(again)[1]->GetValue(), cv::Mat(41, 41, CV_64F, cv::Scalar(2))));
}

// A save's value files are whole before the index names them; an index that
// cannot be committed leaves them to nobody, so they go.
TEST_F(MatrixStoreTest, AnIndexThatCannotBeCommittedTakesItsValueFilesWithIt)
{
    CNewDataMatrixData* m = Add(QStringLiteral("m"), cv::Mat(40, 40, CV_64F, cv::Scalar(1)));
    INewDataHelper* helper = Helper(21);
    ASSERT_EQ(helper->OpenDataFileForSave(dataFolder), 0);
    ASSERT_EQ(helper->WriteNewDataRecord(GetNewDataCreatorByIndex(helper, 0), m), 0);
    EXPECT_EQ(QFileInfo(StoreFile("m.1")).size(), 40 * 40 * 8);
    EXPECT_FALSE(QFileInfo::exists(IndexFile()));
    ASSERT_TRUE(QDir().mkpath(IndexFile()));  // the rename over it fails
    EXPECT_EQ(helper->CloseDataFile(), -1);
    EXPECT_EQ(m->GetDirtyFlag(), 1);
    EXPECT_TRUE(m->GetValueFile().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(StoreFile("m.1")));
    EXPECT_GE(info.CountOfType(RUNNING_INFO_ERROR), 1);
    EXPECT_FALSE(dialogs.messages().empty());

    ASSERT_TRUE(QDir(IndexFile()).removeRecursively());
    EXPECT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    EXPECT_EQ(m->GetDirtyFlag(), 0);
    EXPECT_EQ(QFileInfo(m->GetValueFile()).size(), 40 * 40 * 8);
}

// A name from an older file that holds folders names a value file of the
// store all the same, and comes back; one too long for a file name writes
// nothing and stays modified, named in the report.
TEST_F(MatrixStoreTest, ANameNeverWritesAValueFileOutsideTheStore)
{
    const cv::Mat values = MakeTestImage(40, 40, CV_8UC1);
    CNewDataMatrixData* escape = Add(QStringLiteral("../escape"), values);
    CNewDataMatrixData* small = Add(QStringLiteral("small/name"), (cv::Mat_<uchar>(1, 1) << 1));
    const QString tooLong(NewDataNameMaxCharacters + 1, u'n');
    CNewDataMatrixData* unnamed = Add(tooLong, values);
    EXPECT_EQ(workspace.SaveFamily(21, dataFolder), -1);
    EXPECT_EQ(escape->GetDirtyFlag(), 0);
    EXPECT_EQ(QFileInfo(escape->GetValueFile()).absolutePath() + u'/', GetModuleDirectory() + "MatrixStore/");
    EXPECT_TRUE(QFileInfo(escape->GetValueFile()).fileName().startsWith(".._escape."));
    EXPECT_EQ(small->GetDirtyFlag(), 0) << "a small matrix names no file";
    EXPECT_EQ(unnamed->GetDirtyFlag(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("the data \"" + tooLong + "\": its values go to a value file"));
    EXPECT_FALSE(QFileInfo::exists(GetModuleDirectory() + "escape.mdat"));
    EXPECT_EQ(QDir(GetModuleDirectory() + "MatrixStore").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QFileInfo(escape->GetValueFile()).fileName()});

    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    const std::vector<CNewDataMatrixData*> back = Matrices(loaded);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->GetName(), "../escape");
    EXPECT_TRUE(SameStoredMatrix(back[0]->GetValue(), values));
    EXPECT_EQ(back[1]->GetName(), "small/name");
}

} // namespace

namespace {

// What a save cut short leaves in the store (its new value files, files the
// last index superseded, the temporary files of atomic writes) is removed at
// the next load, with a Normal record; what the index names stays. Without an
// index read whole, nothing is removed.
TEST_F(MatrixStoreTest, ALoadRemovesWhatASaveCutShortLeft)
{
    CNewDataMatrixData* kept = Add(QStringLiteral("kept"), cv::Mat(40, 40, CV_64F, cv::Scalar(1)));
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    const QString store = GetModuleDirectory() + QStringLiteral("MatrixStore/");
    const QStringList leftovers = {store + "kept.7.mdat", store + "other.1.mdat", store + "kept.7.mdat.Ab3dE9",
                                   IndexFile() + ".xY12zq"};
    for (const QString& path : leftovers)
        ASSERT_TRUE(WriteBytes(path, "left"));
    const QStringList foreign = {store + "notes.txt", store + "kept.mdat.tmp", dataFolder + "point_data.dat.xY12zq"};
    for (const QString& path : foreign)
        ASSERT_TRUE(WriteBytes(path, "someone else's"));

    // A damaged index: nothing goes.
    const QByteArray index = ReadBytes(IndexFile());
    ASSERT_TRUE(WriteBytes(IndexFile(), index + Utf16Le(QStringLiteral("0\tbroken\r\n"))));
    {
        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    }
    for (const QString& path : leftovers)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    ASSERT_TRUE(WriteBytes(IndexFile(), index));
    info.records.clear();
    dialogs.clear();
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : foreign)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo(kept->GetValueFile()).isFile());
    ASSERT_EQ(Matrices(loaded).size(), 1u);
    EXPECT_TRUE(SameStoredMatrix(Matrices(loaded)[0]->GetValue(), cv::Mat(40, 40, CV_64F, cv::Scalar(1))));
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(info.records.size(), 1u);
    EXPECT_EQ(info.records[0].m_nInfoType, RUNNING_INFO_NORMAL);
    EXPECT_TRUE(info.records[0].m_strContent.startsWith("Removed 4 file(s) that no saved data uses"));
}

} // namespace
