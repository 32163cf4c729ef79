#pragma once
// A creators' host for tests, following the host protocol: one creation at a
// time under its editing flag, refusals with "Parameter is editing, complete it
// or quit!", records shown instead of a dialog, and Collect() to end the dialog
// as the user would.
//
// Given a workspace it behaves as the main frame (a new item is committed to
// the workspace, which owns it); without one as a data-parameters dialog (a new
// item goes to the requesting group through the creator's callback).
//
// Header-only, so that the support library does not have to link the data layer.

#include "data/NewData.h"
#include "data/NewDataConfigManage.h"
#include "data/NewDataRegistry.h"
#include "data/WorkspaceHost.h"
#include "platform/DialogService.h"
#include "support/QtPrinters.h"

#include <QString>
#include <vector>

class FakeConfigManage : public INewDataConfigManage
{
public:
    struct Shown
    {
        INewDataCreate* creator = nullptr;
        QString description;
        std::vector<CParameterValue> records;
        int modify = 0;
    };

    explicit FakeConfigManage(IWorkspaceHost* workspace = nullptr) : m_workspace(workspace) {}

    // The data menu road (and saving a result as new data, with an item and flags).
    int StartCreation(INewDataCreate* creator, INewData* item = nullptr, int flags = 0)
    {
        if (!creator || CheckEditing())
            return -1;
        editing = 1;
        return creator->CreateNewData(this, 0, item, nullptr, flags, 0, -1, -1, nullptr);
    }
    // Ends the shown dialog: Ok with the values, or Cancel (ok 0, no values).
    int Collect(int ok, const std::vector<CNamedValue>& values = {})
    {
        return shown.empty() ? -1 : shown.back().creator->OnParametersCollectNotify(ok, values);
    }
    // The values a form would collect from the last records left as shown.
    std::vector<CNamedValue> ShownValues() const
    {
        std::vector<CNamedValue> values;
        if (!shown.empty()) {
            for (const CParameterValue& record : shown.back().records)
                values.emplace_back(QString(), record.m_value);
        }
        return values;
    }

    // ICtrlGroupParent
    int OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData*, INewData*) override { return 0; }
    void EditNewData(INewDataChangeListener*, INewData* item, INewData* templateItem) override
    {
        if (CNewDataTypeNode* node = item ? FindNewDataType(item->GetKind(), item->GetSubKind()) : nullptr)
            EditNewDataBy(node->GetCreator(), item, templateItem, 0);
    }
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override
    {
        CNewDataTypeNode* node = FindNewDataType(kind, subKind);
        if (!node || CheckEditing())
            return;
        editing = 1;
        node->GetCreator()->CreateNewData(this, 0, nullptr, nullptr, 0, valueType, rows, columns, callback);
    }

    // INewDataConfigManage
    int ShowNewDataParameters(INewDataCreate* creator, const QString& description,
                              const std::vector<CParameterValue>& records, int modify) override
    {
        shown.push_back({creator, description, records, modify});
        return showAnswer;
    }
    int OnNewDataCreated(int kind, INewDataCreate* creator, INewData* item, int modify) override
    {
        created.push_back(item);
        if (m_workspace) {
            editing = 0;
            return m_workspace->CommitNewData(kind, creator, item, modify, 0);
        }
        if (modify)
            item->NotifyChanged(NewDataEventChanged);
        else
            creator->NotifyCreateCallback();
        return 0;
    }
    int SetNewDataEditing(int flag) override
    {
        const int previous = editing;
        editing = flag;
        return previous;
    }
    int EditNewDataBy(INewDataCreate* creator, INewData* item, INewData* templateItem, int) override
    {
        if (CheckEditing())
            return -1;
        editing = 1;
        return creator->CreateNewData(this, 1, item, templateItem, 0, 0, -1, -1, nullptr);
    }

    int editing = 0;
    int refused = 0;
    int showAnswer = 0;  // what ShowNewDataParameters answers
    std::vector<Shown> shown;
    std::vector<INewData*> created;

private:
    bool CheckEditing()
    {
        if (!editing)
            return false;
        ++refused;
        ShowMessageBox(QStringLiteral("Parameter is editing, complete it or quit!"), MB_ICONWARNING);
        return true;
    }

    IWorkspaceHost* m_workspace = nullptr;
};
