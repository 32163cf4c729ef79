// Speed of the data stores: 10,000 small items through an index file, and a
// 4096 x 4096 CV_64F matrix through a value file, against copying a file of
// the same size with cp.
//
// Targets: the 10,000-record index loads in under 100 ms; value files are
// written and read at no less than half the speed of cp.
#include "common/TextHelpers.h"
#include "data/MatrixData.h"
#include "data/MatrixStore.h"
#include "data/PointData.h"
#include "data/WorkspaceHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int SmallItemCount = 10000;
constexpr int BigSide = 4096;

// The workspace as far as the stores need it: every name is free, restored
// items are kept until the next load.
class BenchWorkspace : public IWorkspaceHost
{
public:
    int IsNewDataNameFree(const QString&) override { return 1; }
    int IsGroupNameFree(void*, const QString&) override { return 1; }
    int AddNewDataGroup(INewDataHelper*, const QString&, int) override { return 0; }
    int CommitNewData(int, INewDataCreate*, INewData* item, int, int) override
    {
        items.emplace_back(item);
        return 0;
    }
    INewData* FindNewDataByName(const QString&) override { return nullptr; }

    std::vector<std::unique_ptr<INewData>> items;
};

// One program folder for the whole run.
struct BenchFolder
{
    BenchFolder()
    {
        SetModuleDirectory(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("data")));
        dataFolder = dir.filePath(QStringLiteral("data")) + u'/';
        SetWorkspaceHost(&workspace);
        RegisterDataTypes();
    }
    ~BenchFolder()
    {
        workspace.items.clear();
        ReleaseDataTypes();
        SetWorkspaceHost(nullptr);
        SetModuleDirectory(QString());
    }

    QTemporaryDir dir;
    QString dataFolder;
    BenchWorkspace workspace;
};

BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

INewDataHelper* HelperOf(int kind)
{
    return FindNewDataType(kind, 1)->GetCreator()->GetNewDataHelper();
}

template <class MakeItem>
void SaveSmallItems(benchmark::State& state, int kind, MakeItem makeItem)
{
    BenchFolder& folder = Folder();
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
    state.SetItemsProcessed(state.iterations() * SmallItemCount);
}

void LoadSmallItems(benchmark::State& state, int kind)
{
    BenchFolder& folder = Folder();
    INewDataHelper* helper = HelperOf(kind);
    for (auto _ : state) {
        helper->LoadDataFile(folder.dataFolder);
        state.PauseTiming();
        if (folder.workspace.items.size() != SmallItemCount)
            state.SkipWithError("not every item came back");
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

constexpr qint64 BigBytes = qint64(BigSide) * BigSide * 8;

CNewDataMatrixData& BigItem()
{
    static CNewDataMatrixData* item = [] {
        auto* made = new CNewDataMatrixData;
        made->SetName(QStringLiteral("big"));
        made->GetValue().create(BigSide, BigSide, CV_64F);
        cv::randu(made->GetValue(), -1.0, 1.0);
        return made;
    }();
    return *item;
}

void BM_WriteBigMatrix(benchmark::State& state)
{
    Folder();
    CNewDataMatrixData& item = BigItem();
    for (auto _ : state) {
        item.SetDirtyFlag(1);
        QString text;
        item.GetNewDataText(text, NewDataTextRecord);
        if (text.endsWith(u'\n'))
            state.SkipWithError("the value file was not written");
    }
    state.SetBytesProcessed(state.iterations() * BigBytes);
}
BENCHMARK(BM_WriteBigMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBigMatrix(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    CNewDataMatrixData& item = BigItem();
    item.SetDirtyFlag(1);
    QString record;
    item.GetNewDataText(record, NewDataTextRecord);
    const QStringList fields = (QStringLiteral("0\t") + record).split(u'\t');
    INewDataCreate* creator = FindNewDataType(NewDataKindMatrix, 1)->GetCreator();
    for (auto _ : state) {
        creator->RestoreNewData(fields);
        state.PauseTiming();
        if (folder.workspace.items.size() != 1)
            state.SkipWithError("the matrix did not come back");
        folder.workspace.items.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * BigBytes);
}
BENCHMARK(BM_ReadBigMatrix)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyWithCp(benchmark::State& state)
{
    BenchFolder& folder = Folder();
    const QString source = GetMatrixValueFilePath(QStringLiteral("big"));
    if (!QFile::exists(source)) {
        BigItem().SetDirtyFlag(1);
        QString record;
        BigItem().GetNewDataText(record, NewDataTextRecord);
    }
    const QString target = folder.dir.filePath(QStringLiteral("copy.mdat"));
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
    const QString source = GetMatrixValueFilePath(QStringLiteral("big"));
    const QString target = folder.dir.filePath(QStringLiteral("copy.mdat"));
    const std::string command = QStringLiteral("cp '%1' '%2' && sync '%2'").arg(source, target).toStdString();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * BigBytes);
}
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
