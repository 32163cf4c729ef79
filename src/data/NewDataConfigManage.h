#pragma once
// Hosts of the creators: whoever shows a creation dialog and receives its item
// (the main frame, a data-parameters dialog). The data layer knows them only
// through these interfaces; the windows that implement them sit above it.

#include "data/ParameterValue.h"

#include <QString>
#include <vector>

class ICtrlGroupParameter;
class INewData;
class INewDataChangeListener;
class INewDataCreate;

// Owner of control groups: told when a data group binds an item, asked to edit
// an item a group holds or to make a new one for an empty group.
class ICtrlGroupParent
{
public:
    virtual ~ICtrlGroupParent() = default;

    // A data group has bound a new item (or none), after storing it.
    virtual int OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem, INewData* previousItem) = 0;
    // Open the editor of the item a group holds.
    virtual void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) = 0;
    // Make a new item for an empty group; the callback later receives code 3 with it.
    virtual void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind,
                                int rows, int columns) = 0;
};

// The host interface of the creators. One creation runs under a host at a time:
// the host sets its editing flag before it calls CreateNewData, and the creator
// clears it with SetNewDataEditing(0) when its dialog ends.
class INewDataConfigManage : public ICtrlGroupParent
{
public:
    // Shows the records for editing; the dialog later calls the creator's
    // OnParametersCollectNotify. A negative answer means nothing was shown, and
    // the creator then ends its dialog at once.
    virtual int ShowNewDataParameters(INewDataCreate* creator, const QString& description,
                                      const std::vector<CParameterValue>& records, int modify) = 0;
    // The creator has applied the records to the item. For a new item a
    // non-negative answer means the host took it (into the workspace, or to the
    // requesting group); on a negative answer the creator deletes it.
    virtual int OnNewDataCreated(int kind, INewDataCreate* creator, INewData* item, int modify) = 0;
    // Sets the editing flag and answers the previous one.
    virtual int SetNewDataEditing(int editing) = 0;
    // Starts editing an item through a given creator; -1 when refused.
    virtual int EditNewDataBy(INewDataCreate* creator, INewData* item, INewData* templateItem, int extra) = 0;
};
