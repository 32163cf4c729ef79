// Loading a workspace of 10,000 point items in 100 groups of 100 from the
// stores: into a shown workspace tree, against the same stores read with no
// tree at all.
//
// Target: the tree adds under 150 ms to the store load, and the whole load
// into a shown tree stays under 250 ms.
#include "BenchMain.h"
#include "app/PaneFunctionTree.h"
#include "data/NewDataRegistry.h"
#include "data/PointData.h"
#include "data/WorkspaceHost.h"
#include "StoreOnlyWorkspace.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int GroupCount = 100;
constexpr int GroupSize = 100;
constexpr int ItemCount = GroupCount * GroupSize;

INewDataHelper* PointHelper()
{
    return FindNewDataType(NewDataKindPoint, 1)->GetCreator()->GetNewDataHelper();
}

// A program folder whose point store holds the workspace.
struct Workspace
{
    Workspace()
    {
        SetModuleDirectory(dir.path() + u'/');
        dataFolder = dir.filePath(QStringLiteral("data")) + u'/';
        QDir().mkpath(dataFolder);
        RegisterDataTypes();
        INewDataCreate* creator = FindNewDataType(NewDataKindPoint, 3)->GetCreator();
        INewDataHelper* helper = PointHelper();
        std::vector<std::unique_ptr<CNewDataPoint2d>> items;
        helper->OpenDataFileForSave(dataFolder);
        for (int g = 0; g < GroupCount; ++g) {
            helper->WriteGroupRecord(QStringLiteral("plate %1").arg(g), GroupSize);
            for (int i = 0; i < GroupSize; ++i) {
                auto item = std::make_unique<CNewDataPoint2d>();
                item->SetName(QStringLiteral("cell %1.%2").arg(g).arg(i));
                item->SetValue(cv::Point2d(i * 0.5, -g));
                helper->WriteNewDataRecord(creator, item.get());
                items.push_back(std::move(item));
            }
        }
        if (helper->CloseDataFile() != 0)
            std::abort();
    }
    ~Workspace()
    {
        ReleaseDataTypes();
        SetModuleDirectory(QString());
    }

    QTemporaryDir dir;
    QString dataFolder;
};

Workspace& TheWorkspace()
{
    static Workspace workspace;
    return workspace;
}

void BM_LoadStoresWithoutTree(benchmark::State& state)
{
    Workspace& workspace = TheWorkspace();
    StoreOnlyWorkspace host;
    SetWorkspaceHost(&host);
    for (auto _ : state) {
        PointHelper()->LoadDataFile(workspace.dataFolder);
        state.PauseTiming();
        if (host.items.size() != ItemCount)
            state.SkipWithError("not every item came back");
        host.items.clear();
        state.ResumeTiming();
    }
    SetWorkspaceHost(nullptr);
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_LoadStoresWithoutTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pane built, shown and filled from every store, and its tree painted:
// as it comes up (families collapsed), and with every node expanded.
void BM_LoadIntoShownTree(benchmark::State& state)
{
    Workspace& workspace = TheWorkspace();
    for (auto _ : state) {
        auto pane = std::make_unique<CPaneFunctionTree>();
        pane->resize(320, 900);
        pane->show();
        pane->FillWorkspaceTree(workspace.dir.path());
        if (state.range(0))
            pane->GetTree()->expandAll();
        QApplication::processEvents();
        pane->GetTree()->viewport()->repaint();
        state.PauseTiming();
        QTreeWidgetItem* points = pane->FindNodeByKind(TREE_NODE_DATA_TYPE + static_cast<int>(NewDataKindPoint));
        if (!points || points->childCount() != GroupCount || points->child(GroupCount - 1)->childCount() != GroupSize)
            state.SkipWithError("the tree does not hold the workspace");
        pane.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ItemCount);
}
BENCHMARK(BM_LoadIntoShownTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}
