#pragma once
// The workspace services the data layer calls on the main frame: name checks,
// placing restored groups and items, committing items. The main frame installs
// itself as the host; tests install a fake.
//
// Without a host installed every name is free, group records place nothing and
// a commit is refused with -1: the caller keeps the item and deletes it, so
// nothing leaks and nothing is deleted behind the caller's back.

#include <QString>

class INewData;
class INewDataCreate;
class INewDataHelper;

class IWorkspaceHost
{
public:
    virtual ~IWorkspaceHost() = default;

    // 1 when no data item of the workspace has that name, else 0.
    virtual int IsNewDataNameFree(const QString& name) = 0;
    // Non-zero when no group directly under the node (a workspace tree node, or
    // null for every type node) has exactly that name.
    virtual int IsGroupNameFree(void* node, const QString& name) = 0;
    // A group record was read: adds the group under the family of the helper,
    // or inside the group still waiting for members. The count is only a
    // number of following records; hosts never allocate from it.
    virtual int AddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount) = 0;
    // Modify 1: the item was changed in place (it is told code 1). Otherwise the
    // host takes the item (0) or refuses it (negative: the caller still owns
    // it); a new item is marked modified unless restoring, and the creator's
    // NotifyCreateCallback follows.
    virtual int CommitNewData(int kind, INewDataCreate* creator, INewData* item, int modify, int restoring) = 0;
    // The data item of the workspace with that name, or null.
    virtual INewData* FindNewDataByName(const QString& name) = 0;
};

// Installs the host (not owned); null detaches it.
void SetWorkspaceHost(IWorkspaceHost* host);
IWorkspaceHost* GetWorkspaceHost();

// The calls the data layer makes, with the answers used when no host is installed.
int WorkspaceIsNewDataNameFree(const QString& name);
int WorkspaceIsGroupNameFree(void* node, const QString& name);
int WorkspaceAddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount);
int WorkspaceCommitNewData(int kind, INewDataCreate* creator, INewData* item, int modify, int restoring);
INewData* WorkspaceFindNewDataByName(const QString& name);
