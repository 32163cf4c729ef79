#pragma once
// Small fakes for control-group tests: an owner, a form that records the
// groups' requests, a notification registry, and items that report deletion.

#include "calls/NotifyListeners.h"
#include "controls/CtrlGroupParameter.h"
#include "data/NewData.h"
#include "support/FakeNotifyRegistry.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

// The owner of the groups under test; data groups are not involved here.
class FakeGroupParent : public ICtrlGroupParent
{
public:
    int OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData*, INewData*) override
    {
        ++valueChanged;
        return 0;
    }
    void EditNewData(INewDataChangeListener*, INewData*, INewData*) override { ++edits; }
    void RequestNewData(INewDataChangeListener*, int, int, int, int, int) override { ++requests; }

    int valueChanged = 0;
    int edits = 0;
    int requests = 0;
};

// A form window: parent of the group's controls and receiver of its requests.
class FakeForm : public QWidget, public IFormParametersRequests
{
public:
    struct Request
    {
        QString what;
        INewData* item = nullptr;
        int a = 0;
        int b = 0;
        int c = 0;
    };

    FakeForm()
    {
        resize(430, 300);
    }

    void RequestApplyToNewData(INewData* item, int kind, int subKind, int imageFlag) override
    {
        requests.push_back({QStringLiteral("apply"), item, kind, subKind, imageFlag});
    }
    void RequestSaveImage(INewData* item, int flags) override
    {
        requests.push_back({QStringLiteral("saveImage"), item, flags});
    }
    void RequestNewDataFromValue(INewData* item, int flags) override
    {
        requests.push_back({QStringLiteral("newData"), item, flags});
    }
    void RequestCloseDocument(const QString&) override {}
    void RequestOpenDocument(const QString&) override {}

    std::vector<Request> requests;
};

// An item of any kind that tells when it is deleted.
struct TrackedValue {
    int x = 0;
};
template <int Kind>
class TrackedItem : public COpenCVData<TrackedValue, Kind, 1>
{
public:
    explicit TrackedItem(bool* deleted = nullptr) : m_pDeleted(deleted) {}
    ~TrackedItem() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }

private:
    bool* m_pDeleted;
};

inline CVariantValue ValueCarrying(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return value;
}
