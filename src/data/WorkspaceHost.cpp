/*
 * Keeps the installed workspace host in a plain global and forwards each data-layer call to it,
 * answering with fixed defaults when none is installed.
 */
#include "data/WorkspaceHost.h"

namespace {
// UI thread only, like everything that reaches the workspace.
IWorkspaceHost* g_host = nullptr;
}

void SetWorkspaceHost(IWorkspaceHost* host)
{
    g_host = host;
}

IWorkspaceHost* GetWorkspaceHost()
{
    return g_host;
}

int WorkspaceIsNewDataNameFree(const QString& name)
{
    // Without a host, 1 reports every name as free, so names go unchecked.
    return g_host ? g_host->IsNewDataNameFree(name) : 1;
}

int WorkspaceIsGroupNameFree(void* node, const QString& name)
{
    return g_host ? g_host->IsGroupNameFree(node, name) : 1;
}

int WorkspaceAddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount)
{
    return g_host ? g_host->AddNewDataGroup(helper, groupName, memberCount) : 0;
}

int WorkspaceCommitNewData(int kind, INewDataCreate* creator, INewData* item, int modify, int restoring)
{
    // Without a host, -1 tells the caller it still owns the item and must delete it.
    return g_host ? g_host->CommitNewData(kind, creator, item, modify, restoring) : -1;
}

INewData* WorkspaceFindNewDataByName(const QString& name)
{
    return g_host ? g_host->FindNewDataByName(name) : nullptr;
}
