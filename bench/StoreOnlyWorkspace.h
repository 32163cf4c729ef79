#pragma once
// The workspace as far as the stores need it, with no tree: every name is
// free, restored items are kept until the next load.

#include "data/NewData.h"
#include "data/WorkspaceHost.h"

#include <memory>
#include <vector>

class StoreOnlyWorkspace : public IWorkspaceHost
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
