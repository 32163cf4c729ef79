#pragma once
// The workspace host of the data layer over the tree pane: name checks answer
// from the Data zone, group records and commits place nodes in the tree.

#include "data/WorkspaceHost.h"

class CPaneFunctionTree;

class CWorkspaceTreeHost : public IWorkspaceHost
{
public:
    explicit CWorkspaceTreeHost(CPaneFunctionTree& pane);
    // Detaches itself when it is still the installed host.
    ~CWorkspaceTreeHost() override;
    CWorkspaceTreeHost(const CWorkspaceTreeHost&) = delete;
    CWorkspaceTreeHost& operator=(const CWorkspaceTreeHost&) = delete;

    // Becomes the host the data layer calls.
    void Install();

    // A used name also selects the item that has it, so the user sees which.
    int IsNewDataNameFree(const QString& name) override;
    // The name is judged as its node gives it back (without trailing blanks
    // and asterisks); one an index record could not hold counts as taken, so
    // the group-name dialog refuses it in place. A node that is not the
    // tree's checks every type.
    int IsGroupNameFree(void* node, const QString& name) override;
    int AddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount) override;
    // Modify 1 tells the item's listeners it changed; otherwise the item goes
    // into the tree and, when it was requested, its creator tells the requester.
    int CommitNewData(int kind, INewDataCreate* creator, INewData* item, int modify, int restoring) override;
    INewData* FindNewDataByName(const QString& name) override;

private:
    CPaneFunctionTree& m_pane;
};
