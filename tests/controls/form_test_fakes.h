#pragma once
// Fakes for the form tests: a function, the hosts a form reports to (the
// function-call dialog, a data-parameters dialog, the main frame), and a
// stand-in for the data-item groups of the layer above, registered with the
// factory for the codes the tests need.

#include "calls/FunctionCall.h"
#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/FormParametersCollect.h"
#include "data/NewData.h"
#include "data/NewDataRegistry.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <vector>

// A function with declarations and no body; records what the forms tell it.
class FakeFunction : public IFunctionCall
{
public:
    struct Change
    {
        int form;
        int index;
        ICtrlGroupParameter* group;
        INewData* item;
    };

    explicit FakeFunction(const QString& name = QStringLiteral("fake"))
        : IFunctionCall(1, 0, name, 0, QString(), 0)
    {
    }
    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return 0; }

    int SetCtrlGroups(int form, const std::vector<ICtrlGroupParameter*>& groups) override
    {
        lastGroupsForm = form;
        return IFunctionCall::SetCtrlGroups(form, groups);
    }
    int OnParameterChanged(int form, int index, ICtrlGroupParameter* group, const CVariantValue& value,
                           int) override
    {
        changes.push_back({form, index, group, value.GetObjectPointer()});
        return 0;
    }

    // Declares and returns the declaration (results go to the result list).
    CParameterConfig& Declare(const QString& name, unsigned flags, int valueType, int kind, int controlCode,
                              const QString& options = QString(), const QString& defaultText = QString(),
                              int matrixFlag = 0, int subKind = 0)
    {
        CParameterConfig config(name, flags, valueType, kind, subKind, matrixFlag, controlCode, defaultText,
                                m_nextId++);
        config.m_strOptions = options;
        return (flags & PARAMETER_FLAG_RESULT) ? AddResult(config) : AddDeclared(config);
    }

    int lastGroupsForm = 0;
    std::vector<Change> changes;

private:
    int m_nextId = 0;
};

// The function-call dialog as a form's host at level 0.
class FakeFunctionCallHost : public QWidget, public IFormHostFunctionCall
{
public:
    FakeFunctionCallHost() { resize(500, 700); }

    void ApplyResultToNewData(INewData* item, int kind, int subKind, int image) override
    {
        calls << QStringLiteral("apply %1 %2 %3").arg(kind).arg(subKind).arg(image);
        items.push_back(item);
    }
    void SaveImageAs(INewData* item, int flags) override
    {
        calls << QStringLiteral("saveImage %1").arg(flags);
        items.push_back(item);
    }
    void CreateNewDataFromResult(INewData* item, int flags) override
    {
        calls << QStringLiteral("newData %1").arg(flags);
        items.push_back(item);
    }
    void EditNewData(INewDataChangeListener*, INewData* item, INewData*) override
    {
        calls << QStringLiteral("edit");
        items.push_back(item);
    }
    void RequestNewData(INewDataChangeListener*, int valueType, int kind, int subKind, int rows,
                        int columns) override
    {
        calls << QStringLiteral("request %1 %2 %3 %4 %5").arg(valueType).arg(kind).arg(subKind).arg(rows).arg(columns);
    }

    QStringList calls;
    std::vector<INewData*> items;
};

// A data-parameters dialog as a form's host at level 1 and deeper.
class FakeDataParametersHost : public QWidget, public IFormHostDataParameters
{
public:
    FakeDataParametersHost() { resize(500, 700); }

    INewDataCreate* GetCurrentCreator() const override { return creator; }
    void EditNewData(INewDataChangeListener*, INewData*, INewData*) override { calls << QStringLiteral("edit"); }
    void RequestNewData(INewDataChangeListener*, int, int kind, int, int, int) override
    {
        calls << QStringLiteral("request %1").arg(kind);
    }

    void ShowDescription(const QString& text) override { description = text; }

    INewDataCreate* creator = nullptr;
    QStringList calls;
    QString description;
};

// What the main frame does for the forms; installs itself while it lives.
class FakeFormMainFrame : public IFormMainFrame
{
public:
    FakeFormMainFrame() : m_previous(GetFormMainFrame()) { SetFormMainFrame(this); }
    ~FakeFormMainFrame() override { SetFormMainFrame(m_previous); }

    void ApplyResultToNewData(INewData*, int kind, int subKind, int image) override
    {
        calls << QStringLiteral("apply %1 %2 %3").arg(kind).arg(subKind).arg(image);
    }
    void SaveImageAs(INewData*, int flags) override { calls << QStringLiteral("saveImage %1").arg(flags); }
    void CreateNewDataFromResult(INewData*, int flags) override { calls << QStringLiteral("newData %1").arg(flags); }
    void CloseDocumentByPath(const QString& path) override { calls << QStringLiteral("close ") + path; }
    void OpenImageDocument(const QString& path) override { calls << QStringLiteral("open ") + path; }

    QStringList calls;

private:
    IFormMainFrame* m_previous;
};

// Stands in for a data-item group: binds the item a value carries (reporting
// it to its owner as the real ones do), accepts items of its declaration's
// kind, and counts video timer steps and live instances.
class FakeDataGroup : public ICtrlGroupParameter, public IVideoPlayTimer
{
public:
    static inline int s_live = 0;

    FakeDataGroup(QWidget* parent, ICtrlGroupParent* owner, int code) : ICtrlGroupParameter(parent, owner, code)
    {
        ++s_live;
        m_pChip = new QLabel(parent);
        m_pChip->setFrameShape(QFrame::Box);
        m_pChip->setAlignment(Qt::AlignCenter);
        m_pChip->show();
        AddChildControl(m_pChip);
        m_pMainControl = m_pChip;
    }
    ~FakeDataGroup() override
    {
        --s_live;
        delete m_pChip.data();
    }

    int Hide() override
    {
        ICtrlGroupParameter::Hide();
        m_pChip->hide();
        return 0;
    }
    int Show() override
    {
        ICtrlGroupParameter::Show();
        m_pChip->show();
        return 0;
    }
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override
    {
        lastRect = rect;
        lastFlags = flags;
        const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
        // Picture-like groups fill the tall band they are given; others take one row.
        const int code = GetControlCode();
        const bool tall = code == CTRL_GROUP_IMAGE || code == CTRL_GROUP_VIDEO || code == CTRL_GROUP_POLY_MATRIX ||
                          code == CTRL_GROUP_POLY_SINGLE_MATRIX;
        const int height = tall ? std::max(rect.bottom - controls.top, GROUP_ROW_HEIGHT) : GROUP_ROW_HEIGHT;
        m_pChip->setGeometry(controls.left, controls.top, controls.Width(), height);
        return CLayoutRect(rect.left, controls.top + height, rect.right, rect.bottom);
    }
    QWidget* ChainTabOrder(QWidget* previous) override { return previous; }
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override
    {
        INewData* item = value.GetObjectPointer();
        INewData* previous = GetHeldItem();
        if (item == previous)
            return 0;
        if (check && item && !AcceptsData(item))
            return -1;
        SetValue(value);
        if (m_pOwner)
            m_pOwner->OnCtrlGroupValueChanged(this, item, previous);
        // After the owner, which may have named the item.
        m_pChip->setText(item ? item->GetName() : QString());
        if (releaseOld)
            delete previous;
        return 0;
    }
    CVariantValue& GetValue(CVariantValue& out, int copy) override
    {
        out = m_value;
        if (copy && GetHeldItem()) {
            INewData* clone = GetHeldItem()->CloneNewData();
            clone->SetNewItemFlag(1);
            out.SetObjectPointer(clone);
        }
        return out;
    }
    int AcceptsData(INewData* item) override
    {
        const CParameterConfig* config = GetConfig();
        if (!item || !config || item->GetKind() != config->m_nDataKind)
            return 0;
        return (config->m_nSubKind == 0 || config->m_nSubKind == item->GetSubKind()) ? 1 : 0;
    }
    int EnableDrop(int enable) override
    {
        dropEnabled = enable;
        return 0;
    }
    void OnPlayTimer() override { ++timerSteps; }

    QLabel* GetChip() const { return m_pChip; }

    CLayoutRect lastRect;
    int lastFlags = -1;
    int dropEnabled = -1;
    int timerSteps = 0;

private:
    QPointer<QLabel> m_pChip;
};

// Registers FakeDataGroup for the codes while it lives (this layer has no
// makers for them), then removes them again.
class ScopedFakeDataMakers
{
public:
    explicit ScopedFakeDataMakers(std::initializer_list<int> codes) : m_codes(codes)
    {
        for (int code : m_codes) {
            RegisterCtrlGroupMaker(code, [code](QWidget* parent, ICtrlGroupParent* owner) -> ICtrlGroupParameter* {
                return new FakeDataGroup(parent, owner, code);
            });
        }
    }
    ~ScopedFakeDataMakers()
    {
        for (int code : m_codes)
            RegisterCtrlGroupMaker(code, nullptr);
    }

private:
    std::vector<int> m_codes;
};

// An item of a kind (and sub-kind) with a name, reporting its deletion.
template <int Kind, int SubKind = 1>
class NamedItem : public COpenCVData<int, Kind, SubKind>
{
public:
    explicit NamedItem(const QString& name, bool* deleted = nullptr) : m_pDeleted(deleted) { this->SetName(name); }
    ~NamedItem() override
    {
        if (m_pDeleted)
            *m_pDeleted = true;
    }

private:
    bool* m_pDeleted;
};

inline CVariantValue Carrying(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return value;
}
