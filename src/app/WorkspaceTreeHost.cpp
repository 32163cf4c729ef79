/*
 * Answers the data layer's workspace requests by passing them to the function-tree pane. Install
 * registers this object as the global host, and the destructor unregisters it only while it is
 * still the registered one. Name checks use the pane's lookups. Commits either tell an edited
 * item's listeners that it changed or add a new item to the pane.
 */
#include "app/WorkspaceTreeHost.h"

#include "app/PaneFunctionTree.h"
#include "data/NewData.h"
#include "data/NewDataRegistry.h"

CWorkspaceTreeHost::CWorkspaceTreeHost(CPaneFunctionTree& pane) : m_pane(pane)
{
}

CWorkspaceTreeHost::~CWorkspaceTreeHost()
{
    // Another host may have been installed since, so only this object's own registration is
    // cleared and that other host stays in place.
    if (::GetWorkspaceHost() == this)
        SetWorkspaceHost(nullptr);
}

void CWorkspaceTreeHost::Install()
{
    SetWorkspaceHost(this);
}

int CWorkspaceTreeHost::IsNewDataNameFree(const QString& name)
{
    INewData* item = m_pane.FindNewDataByName(name);
    if (!item)
        return 1;
    m_pane.SelectNewDataNode(item);
    return 0;
}

int CWorkspaceTreeHost::IsGroupNameFree(void* node, const QString& name)
{
    // Judged as the group's node gives the name back (and a save stores it).
    const QString stored = CViewTreeFunction::CutModifiedMark(name);
    // The name must be recordable both as typed and as stored. If either check fails, the result
    // is 0 (taken).
    if (!CanRecordNewDataName(name) || !CanRecordNewDataName(stored))
        return 0;
    QTreeWidgetItem* place = nullptr;
    // The pointer is cast only after the tree confirms it holds that node, so any other pointer,
    // and null, reaches the pane as no place.
    if (node && m_pane.GetTree()->ContainsNode(node))
        place = static_cast<QTreeWidgetItem*>(node);
    return m_pane.IsGroupNameFree(place, stored);
}

int CWorkspaceTreeHost::AddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount)
{
    return m_pane.AddNewDataGroup(helper, groupName, memberCount);
}

int CWorkspaceTreeHost::CommitNewData(int kind, INewDataCreate* creator, INewData* item, int modify, int restoring)
{
    if (!item)
        return -1;
    if (modify) {
        item->NotifyChanged(NewDataEventChanged);
        return 0;
    }
    // A negative result from the pane is returned unchanged, and the creator is not told.
    const int result = m_pane.AddNewData(kind, creator, item, restoring);
    if (result < 0)
        return result;
    // A restored item was asked for by nobody.
    if (!restoring && creator)
        creator->NotifyCreateCallback();
    return 0;
}

INewData* CWorkspaceTreeHost::FindNewDataByName(const QString& name)
{
    return m_pane.FindNewDataByName(name);
}
