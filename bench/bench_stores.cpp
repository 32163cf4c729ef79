// Speed of the data stores: 10,000 small items through an index file, and a
// 4096 x 4096 CV_64F matrix through a value file, against copying a file of
// the same size with cp.
//
// Targets: the 10,000-record index loads in under 100 ms; value files are
// written and read at no less than half the speed of cp; a matrix family save
// of 20 dirty 4 MB matrices takes at most 1.25 times cp + sync of the same
// bytes (BM_CopyAndSyncSameBytes / BM_SaveBigMatrices >= 0.8).
#include "BenchMain.h"
#include "common/TextHelpers.h"
#include "data/MatrixData.h"
#include "data/MatrixStore.h"
#include "data/PointData.h"
#include "data/WorkspaceHost.h"
#include "StoreOnlyWorkspace.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Each small-item save writes this many records, and each load must give back exactly this many. A
// load benchmark therefore reads the file its matching save benchmark wrote earlier in the same
// run, since registration order runs the save first.
constexpr int SmallItemCount = 10000;
constexpr int BigSide = 4096;

// One program folder for the whole run.
struct BenchFolder
{
    // Gives the run a module directory in a temporary folder with a data subfolder. It installs
    // the store-only workspace as host before registering the data types, so items that a load
    // restores land in workspace.items, where the benchmarks count and clear them.
    BenchFolder()
    {
        SetModuleDirectory(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
        // The trailing slash gives the folder form that OpenDataFileForSave and LoadDataFile are
        // handed.
        dataFolder = dir.filePath(QStringLiteral("data")) + u'/';
        SetWorkspaceHost(&workspace);
        RegisterDataTypes();
    }
    // Undoes the constructor in reverse order, items first. The temporary folder is removed after
    // this body, when dir, the first member, is destroyed last.
    ~BenchFolder()
    {
        workspace.items.clear();
        ReleaseDataTypes();
        SetWorkspaceHost(nullptr);
        SetModuleDirectory(QString());
    }

    QTemporaryDir dir;
    QString dataFolder;
    StoreOnlyWorkspace workspace;
};

// A function-local static, so the folder, registration and host are set up once, on first use, and
// shared by every benchmark until the process exits.
BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

INewDataHelper* HelperOf(int kind)
{
    // Returns the helper that opens, writes, closes and loads the family's data file; the second
    // argument is always 1 here.
    return FindNewDataType(kind, 1)->GetCreator()->GetNewDataHelper();
}

// Builds all items before the loop, so only the save is timed. Each iteration rewrites the whole
// data file: open, one record per item, close. A nonzero close result marks the benchmark as
// failed.
template <class MakeItem>
void SaveSmallItems(benchmark::State& state, int kind, MakeItem makeItem)
{
    BenchFolder& folder = Folder();
    // Points are looked up with 3 and other kinds with 1, giving the creator passed to every
    // record.
    INewDataCreate* creator = FindNewDataType(kind, kind == NewDataKindPoint ? 3 : 1)->GetCreator();
    std::vector<std::unique_ptr<INewData>> items;
    for (int i = 0; i < SmallItemCount; ++i)
        items.emplace_back(makeItem(i));
    INewDataHelper* helper = HelperOf(kind);
    for (auto _ : state) {
        helper->OpenDataFileForSave(folder.dataFolder);
        for (const auto& item : items)
            helper->WriteNewDataRecord(creator, item.get());
        if (helper->CloseDataFile() != 0)
            state.SkipWithError("the save failed");
    }
    // Reports records per second: 10,000 per iteration.
    state.SetItemsProcessed(state.iterations() * SmallItemCount);
}

void LoadSmallItems(benchmark::State& state, int kind)
{
    BenchFolder& folder = Folder();
    INewDataHelper* helper = HelperOf(kind);
    // Only LoadDataFile is timed; the count check and the clear run paused.
    for (auto _ : state) {
        helper->LoadDataFile(folder.dataFolder);
        state.PauseTiming();
        if (folder.workspace.items.size() != SmallItemCount)
            state.SkipWithError("not every item came back");
        // Without this the second iteration would find 20,000 items and fail the check.
        folder.workspace.items.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * SmallItemCount);
}

void BM_SaveSmallMatrices(benchmark::State& state)
{
    SaveSmallItems(state, NewDataKindMatrix, [](int i) {
        auto* item = new CNewDataMatrixData;
        item->SetName(QStringLiteral("m%1").arg(i));
        // Writes through the reference GetValue returns; item 8, for example, holds nine copies of
        // 2.0.
        item->GetValue() = cv::Mat(3, 3, CV_64F, cv::Scalar(i * 0.25));
        return item;
    });
}
BENCHMARK(BM_SaveSmallMatrices)->Unit(benchmark::kMillisecond);

void BM_LoadSmallMatrices(benchmark::State& state)
{
    LoadSmallItems(state, NewDataKindMatrix);
}
BENCHMARK(BM_LoadSmallMatrices)->Unit(benchmark::kMillisecond);

void BM_SavePoints(benchmark::State& state)
{
    SaveSmallItems(state, NewDataKindPoint, [](int i) {
        auto* item = new CNewDataPoint2d;
        item->SetName(QStringLiteral("p%1").arg(i));
        item->SetValue(cv::Point2d(i * 0.5, -i));
        return item;
    });
}
BENCHMARK(BM_SavePoints)->Unit(benchmark::kMillisecond);

void BM_LoadPoints(benchmark::State& state)
{
    LoadSmallItems(state, NewDataKindPoint);
}
BENCHMARK(BM_LoadPoints)->Unit(benchmark::kMillisecond);

// 4096 × 4096 × 8 = 134,217,728 bytes for one CV_64F plane.
constexpr qint64 BigBytes = qint64(BigSide) * BigSide * 8;

CNewDataMatrixData& BigItem()
{
    // Made once by an immediately invoked lambda and never deleted, so it lives to process exit;
    // its values are uniform in [-1, 1).
    static CNewDataMatrixData* item = [] {
        auto* made = new CNewDataMatrixData;
        made->SetName(QStringLiteral("big"));
        made->GetValue().create(BigSide, BigSide, CV_64F);
        cv::randu(made->GetValue(), -1.0, 1.0);
        return made;
    }();
    return *item;
}

// The value file of the big matrix, written outside a save (atomically).
QString BigValueFile()
{
    // Writes the file only if it is absent, so the first caller pays the 128 MiB write and later
    // callers reuse it. BM_WriteBigMatrix also rewrites this path.
    const QString path = GetMatrixValueFilePath(QStringLiteral("big"));
    if (!QFileInfo::exists(path))
        WriteMatrixValueFile(path, BigItem().GetValue(), VARIANT_TYPE_DOUBLE);
    return path;
}

void BM_WriteBigMatrix(benchmark::State& state)
{
    // Called only for its side effect: the module directory and data types must be in place before
    // a value file path is asked for.
    Folder();
    CNewDataMatrixData& item = BigItem();
    const QString path = GetMatrixValueFilePath(QStringLiteral("big"));
    for (auto _ : state) {
        if (!WriteMatrixValueFile(path, item.GetValue(), VARIANT_TYPE_DOUBLE))
            state.SkipWithError("the value file was not written");
    }
    state.SetBytesProcessed(state.iterations() * BigBytes);
}
BENCHMARK(BM_WriteBigMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBigMatrix(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    // The first arg fills both %1 fields with 4096, the second fills %2 with the value file path.
    // The split gives eight fields: 0, big, 4096, 4096, 5, 1, 1 and the path.
    const QStringList fields = QStringLiteral("0\tbig\t%1\t%1\t5\t1\t1\t%2").arg(BigSide).arg(BigValueFile()).split(u'\t');
    INewDataCreate* creator = FindNewDataType(NewDataKindMatrix, 1)->GetCreator();
    for (auto _ : state) {
        // Each call reads the whole value file back into a new matrix item.
        creator->RestoreNewData(fields);
        state.PauseTiming();
        const bool back = folder.workspace.items.size() == 1;
        folder.workspace.items.clear();
        state.ResumeTiming();
        // Stops the loop at the first failed restore rather than timing more failing iterations.
        if (!back) {
            state.SkipWithError("the matrix did not come back");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * BigBytes);
}
BENCHMARK(BM_ReadBigMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyWithCp(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    const QString source = BigValueFile();
    const QString target = folder.dir.filePath(QStringLiteral("copy.mdat"));
    // The paths are single-quoted for the shell, so spaces in the temporary path survive. The time
    // includes starting a shell and cp.
    const std::string command = QStringLiteral("cp '%1' '%2'").arg(source, target).toStdString();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * BigBytes);
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The value files are synced to the disk before they replace the old ones;
// this is cp paying the same.
void BM_CopyWithCpAndSync(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    const QString source = BigValueFile();
    const QString target = folder.dir.filePath(QStringLiteral("copy.mdat"));
    // sync with a file argument waits for that file's data to reach the disk before the command
    // returns.
    const std::string command = QStringLiteral("cp '%1' '%2' && sync '%2'").arg(source, target).toStdString();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * BigBytes);
}
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// A family save of many big matrices, against cp + sync of the same bytes.
constexpr int BulkCount = 20;
constexpr int BulkRows = 1024;
constexpr int BulkColumns = 512;
// 1024 × 512 × 8 = 4,194,304 bytes per matrix; 20 of them make 83,886,080 bytes in all.
constexpr qint64 BulkMatrixBytes = qint64(BulkRows) * BulkColumns * 8;
constexpr qint64 BulkBytes = BulkMatrixBytes * BulkCount;

std::vector<std::unique_ptr<CNewDataMatrixData>>& BulkItems()
{
    // Made once and shared: the save benchmark stores these items, and the cp benchmark writes
    // their raw data as its source.
    static std::vector<std::unique_ptr<CNewDataMatrixData>> items = [] {
        std::vector<std::unique_ptr<CNewDataMatrixData>> made;
        for (int i = 0; i < BulkCount; ++i) {
            auto item = std::make_unique<CNewDataMatrixData>();
            item->SetName(QStringLiteral("bulk%1").arg(i));
            item->GetValue().create(BulkRows, BulkColumns, CV_64F);
            cv::randu(item->GetValue(), -1.0, 1.0);
            made.push_back(std::move(item));
        }
        return made;
    }();
    return items;
}

// The bulk items' value files in the store folder: how many, and their bytes.
std::pair<int, qint64> BulkValueFiles()
{
    // Hidden files are included too, so any file left under a bulk name is counted.
    const QFileInfoList files = QDir(GetStoreFolder(MatrixStoreFolderName))
                                    .entryInfoList({QStringLiteral("bulk*")}, QDir::Files | QDir::Hidden);
    qint64 bytes = 0;
    for (const QFileInfo& file : files)
        bytes += file.size();
    return {static_cast<int>(files.size()), bytes};
}

void BM_SaveBigMatrices(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    auto& items = BulkItems();
    INewDataHelper* helper = HelperOf(NewDataKindMatrix);
    INewDataCreate* creator = FindNewDataType(NewDataKindMatrix, 1)->GetCreator();
    // Each item's value file from the previous iteration. It starts empty, so on the first
    // iteration any non-empty name passes.
    std::vector<QString> previous(items.size());
    for (auto _ : state) {
        // Dirty items get new value files: every save writes all the bytes.
        for (const auto& item : items)
            item->SetDirtyFlag(1);
        helper->OpenDataFileForSave(folder.dataFolder);
        for (const auto& item : items)
            helper->WriteNewDataRecord(creator, item.get());
        if (helper->CloseDataFile() != 0) {
            state.SkipWithError("the save failed");
            break;
        }
        state.PauseTiming();
        // The superseded files go on a background thread while the program
        // goes on; here they are waited for, untimed, before they are counted.
        WaitForFileRemovals();
        const char* problem = nullptr;
        for (size_t i = 0; i < items.size(); ++i) {
            const QString& file = items[i]->GetValueFile();
            // A new save must produce a new file name whose size equals the matrix's raw bytes,
            // 4,194,304.
            if (file == previous[i] || QFileInfo(file).size() != BulkMatrixBytes)
                problem = "a matrix was not written to a new value file";
            previous[i] = file;
        }
        // The superseded files went: only the files of the last save are left.
        if (BulkValueFiles() != std::pair<int, qint64>(BulkCount, BulkBytes))
            problem = "superseded value files were left behind";
        // Timing cannot resume once an error is set.
        state.ResumeTiming();
        if (problem) {
            state.SkipWithError(problem);
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * BulkBytes);
}
// Fixed at five iterations, as is the cp benchmark it is compared with.
BENCHMARK(BM_SaveBigMatrices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyAndSyncSameBytes(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    const QString source = folder.dir.filePath(QStringLiteral("cp-source"));
    const QString target = folder.dir.filePath(QStringLiteral("cp-target"));
    QDir().mkpath(source);
    for (const auto& item : BulkItems()) {
        // Named after each item with the value file extension, so that the *.mdat glob in the
        // command below picks them up.
        QFile file(source + u'/' + item->GetName() + MatrixValueFileExtension);
        const cv::Mat& matrix = item->GetValue();
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(matrix.data), BulkMatrixBytes) != BulkMatrixBytes) {
            state.SkipWithError("the source files could not be written");
            return;
        }
    }
    // Neither the source nor the removal of the last target is timed.
    const auto freshTarget = [&] {
        // Runs paused: removing the last copy and syncing first keeps that deletion's disk writes
        // out of the timed sync.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        return std::system("sync") == 0;
    };
    // The glob sits outside the quotes, so the shell expands it. A bare sync flushes all file
    // systems, not only the copied files.
    const std::string command = QStringLiteral("cp '%1'/*.mdat '%2'/ && sync").arg(source, target).toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        const bool fresh = freshTarget();
        state.ResumeTiming();
        if (!fresh || std::system(command.c_str()) != 0) {
            state.SkipWithError("cp or sync failed");
            break;
        }
    }
    // Removes the last copy so the 80 MB target does not stay in the folder for the rest of the
    // run.
    QDir(target).removeRecursively();
    state.SetBytesProcessed(state.iterations() * BulkBytes);
}
BENCHMARK(BM_CopyAndSyncSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Runs with a QCoreApplication only; nothing in these benchmarks needs widgets.
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
