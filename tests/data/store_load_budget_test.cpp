// What one load keeps in place of values it cannot read: a big matrix whose
// value file is missing keeps zeros of the size its record claims, within one
// budget for the whole load. Past it the item stays, empty, with its record,
// and a file put back brings the values back.

#include "DataRegistryFixture.h"

#include "data/MatrixData.h"
#include "data/MatrixStore.h"
#include "data/StoreLoadBudget.h"
#include "platform/TextFile.h"
#include "support/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 MiB = qint64(1) << 20;

struct SBigRecord
{
    const char* name;
    int rows, columns, valueType, channels;
    bool zeros;  // kept as zeros, else empty

    int Type() const { return CV_MAKETYPE(GetValueTypeDepth(valueType), channels); }
    qint64 Bytes() const { return qint64(rows) * columns * CV_ELEM_SIZE(Type()); }
};

class StoreLoadBudgetTest : public DataRegistryFixture
{
protected:
    void TearDown() override
    {
        SetStoreLoadBudget(0);
        DataRegistryFixture::TearDown();
    }

    QString StoreFile(const QString& name) const { return GetModuleDirectory() + "MatrixStore/" + name + ".mdat"; }
    QString Record(const SBigRecord& record) const
    {
        return QStringLiteral("%1\t%2\t%3\t%4\t%5\t1\t%6")
            .arg(record.name).arg(record.rows).arg(record.columns).arg(record.valueType).arg(record.channels)
            .arg(StoreFile(record.name));
    }
    // The matrix index in `data` naming the records' value files, none of which exists.
    QStringList WriteIndex(const std::vector<SBigRecord>& records, const QString& data)
    {
        QStringList lines;
        QString text;
        for (const SBigRecord& record : records) {
            lines << QStringLiteral("0\t") + Record(record) + QStringLiteral("\r\n");
            text += lines.back();
        }
        EXPECT_TRUE(WriteBytes(data + QStringLiteral("matrix_data.dat"), Utf16Le(text)));
        return lines;
    }
    static std::vector<CNewDataMatrixData*> Matrices(FakeWorkspaceHost& host)
    {
        std::vector<CNewDataMatrixData*> items;
        for (INewData* item : host.Items(21))
            items.push_back(dynamic_cast<CNewDataMatrixData*>(item));
        return items;
    }
    static bool HoldsZeros(const cv::Mat& matrix, const SBigRecord& record)
    {
        return matrix.rows == record.rows && matrix.cols == record.columns && matrix.type() == record.Type() &&
               cv::countNonZero(matrix.reshape(1)) == 0;
    }
};

// The report of an item kept empty names it, its file and the budget.
::testing::AssertionResult ReportedEmpty(const RunningInfoRecorder& info, const QString& name, const QString& file,
                                         qint64 budget)
{
    for (const CRunningInfoRecord& record : info.records) {
        const QString& text = record.m_strContent;
        if (record.m_nInfoType == RUNNING_INFO_ERROR && text.contains(file) &&
            text.contains(QStringLiteral("The matrix %1 is kept empty until the file is back").arg(name)) &&
            text.contains(QStringLiteral("%1 MiB").arg(budget / MiB)))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no report of " << name.toStdString() << " kept empty:\n"
                                         << info.AllContents().toStdString();
}

// Runs the body in a forked child, whose high-water mark of resident memory
// starts at its own size, not at the test program's; answers what the body
// wrote to the pipe it is given, and its exit code.
std::pair<QByteArray, int> RunInChild(const std::function<int(int)>& body)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {QByteArray("no pipe"), -1};
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        _exit(body(ends[1]));
    }
    close(ends[1]);
    QByteArray out;
    char buffer[4096];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        out.append(buffer, got > 0 ? got : 0);
    close(ends[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return {out, -1};
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

qint64 ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

qint64 PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace

// Records each within the per-record limit, together over a small budget or
// just within it: the zeros stop at the budget, every item and record stays,
// and the files put back bring every value back.
TEST_F(StoreLoadBudgetTest, ZerosStopAtTheBudgetAndTheItemsAndRecordsStay)
{
    const qint64 budget = MiB;
    const struct {
        const char* title;
        std::vector<SBigRecord> records;
    } cases[] = {
        {"together over",
         {{"a", 192, 256, VARIANT_TYPE_DOUBLE, 1, true},
          {"b", 192, 256, VARIANT_TYPE_DOUBLE, 1, true},
          {"c", 192, 256, VARIANT_TYPE_DOUBLE, 1, false}}},
        {"just within",
         {{"a", 512, 256, VARIANT_TYPE_BYTE, 4, true}, {"b", 1, 65535, VARIANT_TYPE_DOUBLE, 1, true}}},
        // Past the budget by 8 bytes; what is left still takes a smaller one.
        {"8 bytes over",
         {{"a", 256, 256, VARIANT_TYPE_DOUBLE, 1, true},
          {"b", 1, 65537, VARIANT_TYPE_DOUBLE, 1, false},
          {"c", 64, 64, VARIANT_TYPE_FLOAT, 2, true}}},
        {"one over alone", {{"a", 1, 131073, VARIANT_TYPE_DOUBLE, 1, false}}},
    };
    SetStoreLoadBudget(budget);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        QDir(GetModuleDirectory() + "MatrixStore").removeRecursively();
        info.records.clear();
        dialogs.clear();
        const QStringList lines = WriteIndex(row.records, dataFolder);
        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
        const auto items = Matrices(loaded);
        ASSERT_EQ(items.size(), row.records.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const SBigRecord& record = row.records[i];
            SCOPED_TRACE(record.name);
            EXPECT_EQ(items[i]->GetName(), record.name);
            EXPECT_EQ(items[i]->GetDirtyFlag(), 0);
            if (record.zeros) {
                EXPECT_TRUE(HoldsZeros(items[i]->GetValue(), record));
            } else {
                EXPECT_TRUE(items[i]->GetValue().empty());
                EXPECT_TRUE(ReportedEmpty(info, record.name, StoreFile(record.name), budget));
            }
        }
        EXPECT_EQ(dialogs.messages().size(), 1u);

        // Saved unchanged, every record stays as it was.
        ASSERT_EQ(loaded.SaveFamily(21, dataFolder), 0);
        QString index;
        ASSERT_TRUE(ReadUtf16LeTextFile(dataFolder + "matrix_data.dat", index));
        EXPECT_EQ(index, lines.join(QString()));

        for (const SBigRecord& record : row.records)
            ASSERT_TRUE(WriteBytes(StoreFile(record.name), QByteArray(record.Bytes(), '\1')));
        FakeWorkspaceHost again;
        ASSERT_EQ(again.LoadFamily(21, dataFolder), 0);
        const auto back = Matrices(again);
        ASSERT_EQ(back.size(), row.records.size());
        for (size_t i = 0; i < back.size(); ++i) {
            const SBigRecord& record = row.records[i];
            // Ones in every byte.
            cv::Mat ones(record.rows, record.columns, record.Type());
            std::memset(ones.data, 1, record.Bytes());
            EXPECT_EQ(cv::norm(back[i]->GetValue(), ones, cv::NORM_INF), 0) << record.name;
        }
    }
}

// Matrices whose paths are refused (in a folder "a" of the store, as an older
// version wrote them) keep zeros within the same budget; past it one is kept
// empty. Either way the item is modified, and its report says so.
TEST_F(StoreLoadBudgetTest, RefusedPathsKeepZerosWithinTheBudgetToo)
{
    SetStoreLoadBudget(MiB);
    const std::vector<SBigRecord> records = {{"a", 192, 256, VARIANT_TYPE_DOUBLE, 1, true},
                                             {"b", 192, 256, VARIANT_TYPE_DOUBLE, 1, true},
                                             {"c", 192, 256, VARIANT_TYPE_DOUBLE, 1, false}};
    QString text;
    for (const SBigRecord& record : records)
        text += QStringLiteral("0\t") + Record(record).replace("MatrixStore/", "MatrixStore/a/") + "\r\n";
    ASSERT_TRUE(WriteBytes(dataFolder + QStringLiteral("matrix_data.dat"), Utf16Le(text)));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    const auto items = Matrices(loaded);
    ASSERT_EQ(items.size(), records.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(records[i].name);
        EXPECT_EQ(items[i]->GetDirtyFlag(), 1);
        EXPECT_EQ(HoldsZeros(items[i]->GetValue(), records[i]), records[i].zeros);
        EXPECT_EQ(items[i]->GetValue().empty(), !records[i].zeros);
    }
    ASSERT_EQ(info.ErrorCount(), 3);
    EXPECT_TRUE(info.records.back().m_strContent.endsWith(
        "it lies in no folder of the store's name, and names no file here. Its 192 x 256 zeros would pass what one "
        "load may keep in place of values it cannot read (1 MiB): the matrix c is kept empty, and the next save "
        "records it so."))
        << info.records.back().m_strContent.toStdString();
}

// The workspace load shares one budget among its families' loads; a family
// loaded alone has a whole budget of its own.
TEST_F(StoreLoadBudgetTest, OneWorkspaceLoadSharesOneBudget)
{
    SetStoreLoadBudget(MiB);
    const SBigRecord first{"first", 384, 256, VARIANT_TYPE_DOUBLE, 1, true};
    const SBigRecord second{"second", 256, 256, VARIANT_TYPE_DOUBLE, 1, false};
    const QString otherData = folder.filePath(QStringLiteral("other")) + u'/';
    WriteIndex({first}, dataFolder);
    WriteIndex({second}, otherData);
    FakeWorkspaceHost loaded;
    {
        const CStoreLoadBudget workspaceLoad;
        ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
        ASSERT_EQ(loaded.LoadFamily(21, otherData), 0);
    }
    const auto items = Matrices(loaded);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(HoldsZeros(items[0]->GetValue(), first));
    EXPECT_TRUE(items[1]->GetValue().empty());
    EXPECT_TRUE(ReportedEmpty(info, "second", StoreFile("second"), MiB));

    FakeWorkspaceHost alone;
    ASSERT_EQ(alone.LoadFamily(21, otherData), 0);
    ASSERT_EQ(Matrices(alone).size(), 1u);
    EXPECT_TRUE(HoldsZeros(Matrices(alone)[0]->GetValue(), second));
}

// The peak memory of loads that claim more zeros than the budget allows,
// measured in a child process so that nothing the test program did before
// counts. The budget is made small: at the real one (1 GiB here) the page
// faults of the zeros alone take seconds.
TEST_F(StoreLoadBudgetTest, APeakOfTheLoadStaysWithinTheBudget)
{
    const qint64 budget = 64 * MiB;
    // Shadow memory of the sanitizers and the load's own needs.
    const qint64 margin = 16 * MiB + budget / 8;
    const struct {
        const char* title;
        SBigRecord record;
        int count;
        int zeros;  // how many keep zeros; the others are empty
    } cases[] = {
        // A few hundred bytes of index claiming 3000 MiB.
        {"three of 1000 MiB", {"m", 16000, 8192, VARIANT_TYPE_DOUBLE, 1, false}, 3, 0},
        {"eight of 16 MiB", {"m", 2048, 1024, VARIANT_TYPE_DOUBLE, 1, false}, 8, 4},
    };
    SetStoreLoadBudget(budget);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.title);
        std::vector<SBigRecord> records;
        std::vector<std::string> names;
        for (int i = 0; i < row.count; ++i)
            names.push_back(row.record.name + std::to_string(i));
        for (const std::string& name : names) {
            records.push_back(row.record);
            records.back().name = name.c_str();
        }
        const QStringList lines = WriteIndex(records, dataFolder);
        const auto [out, code] = RunInChild([&](int pipeEnd) {
            const qint64 before = ResidentBytes();
            FakeWorkspaceHost loaded;
            if (loaded.LoadFamily(21, dataFolder) != 0)
                return 1;
            const qint64 growth = PeakResidentBytes() - before;
            int zeros = 0;
            int empty = 0;
            for (CNewDataMatrixData* item : Matrices(loaded)) {
                zeros += HoldsZeros(item->GetValue(), row.record) ? 1 : 0;
                empty += item->GetValue().empty() ? 1 : 0;
            }
            if (loaded.SaveFamily(21, dataFolder) != 0)
                return 2;
            const std::string text = std::to_string(growth) + ' ' + std::to_string(zeros) + ' ' +
                                     std::to_string(empty);
            return write(pipeEnd, text.data(), text.size()) == ssize_t(text.size()) ? 0 : 3;
        });
        ASSERT_EQ(code, 0) << out.toStdString();
        const QList<QByteArray> fields = out.split(' ');
        ASSERT_EQ(fields.size(), 3) << out.toStdString();
        const qint64 growth = fields[0].toLongLong();
        EXPECT_LE(growth, budget + margin) << "budget " << budget / MiB << " MiB, peak grew by " << growth / MiB
                                           << " MiB";
        EXPECT_EQ(fields[1].toInt(), row.zeros);
        EXPECT_EQ(fields[2].toInt(), row.count - row.zeros);
        QString index;
        ASSERT_TRUE(ReadUtf16LeTextFile(dataFolder + "matrix_data.dat", index));
        EXPECT_EQ(index, lines.join(QString()));
    }
}
