#include "data/NewDataFamily.h"
#include "data/NewDataConfigManage.h"
#include "data/NewDataRegistry.h"
#include "data/SharedNames.h"
#include "data/WorkspaceHost.h"
#include "platform/DialogService.h"

#include <climits>

namespace {
// Shown when a creator still running a dialog is asked for another one.
const QString CreatorBusyText = QStringLiteral("Parameter is editing, complete it or quit!");
}

INewDataCreate::~INewDataCreate()
{
    // Only reached with a dialog open when the registry goes away first.
    if (m_bCreating && m_pItem) {
        if (m_nModify)
            m_pItem->RemoveChangeListener(this);
        else
            delete m_pItem;
    }
}

int INewDataCreate::OnNewDataChanged(int code, INewData* item)
{
    // Deleting is refused while we listen, but whoever deletes without asking
    // must not leave us holding a dangling item. The item removes nobody from
    // its list while it notifies, so only forget it here.
    if (code == NewDataEventDeleting && item && item == m_pItem)
        m_pItem = nullptr;
    return 0;
}

int INewDataCreate::CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem,
                                  int flags, int valueType, int rows, int columns, INewDataChangeListener* callback)
{
    if (!host)
        return -1;
    if (m_bCreating) {
        // One creator serves one dialog: a second one would take over the first's
        // item and host. Give the asking host its editing flag back.
        if (host != m_pHost)
            host->SetNewDataEditing(0);
        ShowMessageBox(CreatorBusyText, MB_ICONWARNING);
        return -1;
    }
    if (modify && !item) {
        host->SetNewDataEditing(0);
        return -1;
    }
    m_pHost = host;
    m_nModify = modify ? 1 : 0;
    m_pItem = nullptr;
    if (m_nModify) {
        m_pItem = item;
        item->AddChangeListener(this);
    }
    m_pCallback = callback;
    m_bCreating = true;
    return 0;
}

int INewDataCreate::CheckNewDataName(const QString& name)
{
    return IsValidNewDataName(name) && WorkspaceIsNewDataNameFree(name) ? 1 : 0;
}

QString INewDataCreate::MakeNewDataName(QString& name, INewData* templateItem, int flags)
{
    if (!templateItem) {
        if (INewDataHelper* helper = GetNewDataHelper())
            helper->GetDefaultNewDataName(name);
        else
            name.clear();
    } else if (flags & (NewDataCreateCopyName | NewDataCreateReferName)) {
        // A result kept twice still gets a name it can be created under (the
        // matrix dialog's name is read-only): the first free one from
        // "<name>_copy" on, then "<name>_copy_1", "<name>_copy_2", ...
        const QString stem = templateItem->GetName() +
                             ((flags & NewDataCreateCopyName) ? QStringLiteral("_copy") : QStringLiteral("_refered"));
        name = stem;
        for (int number = 1; !WorkspaceIsNewDataNameFree(name) && number < INT_MAX; ++number)
            name = stem + u'_' + QString::number(number);
    } else {
        name = templateItem->GetName();
    }
    return name;
}

int INewDataCreate::EndCreateNewData(int ok, const std::vector<CNamedValue>& values)
{
    if (m_pItem) {
        if (m_nModify)
            m_pItem->RemoveChangeListener(this);
        else if (!ok)
            delete m_pItem;
    }
    m_pItem = nullptr;
    m_pCallback = nullptr;
    m_bCreating = false;
    INewDataConfigManage* host = m_pHost;
    m_nModify = 0;
    if (host)
        host->SetNewDataEditing(0);
    return 0;
}

void INewDataCreate::NotifyCreateCallback()
{
    if (m_pCallback)
        m_pCallback->OnNewDataChanged(NewDataEventCreated, m_pItem);
}

CParameterValue INewDataCreate::MakeNameRecord(INewData* item, int flags)
{
    CParameterValue record(VARIANT_TYPE_WCHAR, 0);
    record.m_strOptions = MakeOptionText({{PARAMETER_TITLE_TEXT, QStringLiteral("Name:")}});
    QString name;
    record.m_value.SetText(MakeNewDataName(name, item, flags));
    return record;
}

CParameterValue INewDataCreate::MakeNumberRecord(const QString& title, int valueType, const CVariantValue& value)
{
    CParameterValue record(valueType, 0);
    record.m_strOptions = MakeOptionText({{PARAMETER_TITLE_TEXT, title}, {NUMBER_TYPE, QString::number(valueType)}});
    record.m_value = value;
    return record;
}

QString INewDataCreate::MakeOptionText(const std::vector<std::pair<QString, QString>>& pairs)
{
    QString text;
    for (const auto& [key, value] : pairs) {
        if (!text.isEmpty())
            text += u',';
        text += key + u'=' + value;
    }
    return text;
}

int INewDataCreate::ShowParameters(const QString& description, const std::vector<CParameterValue>& records)
{
    if (!m_pHost || m_pHost->ShowNewDataParameters(this, description, records, m_nModify) < 0) {
        EndCreateNewData(0, {});
        return -1;
    }
    return 0;
}

bool INewDataCreate::AcceptCollectedValues(int ok, const std::vector<CNamedValue>& values)
{
    if (!ok)
        return false;
    if (values.empty())
        return false;
    const QString name = values[0].ToText();
    // A modified item keeps its name, whatever an older file gave it.
    if (m_nModify && m_pItem && name == m_pItem->GetName())
        return true;
    if (!IsValidNewDataName(name)) {
        ShowMessageBox(NewDataNameInvalidText, MB_ICONWARNING);
        return false;
    }
    if (IsNewDataNameTooLong(name)) {
        ShowMessageBox(NewDataNameTooLongText, MB_ICONWARNING);
        return false;
    }
    return true;
}

int INewDataCreate::DeliverNewData(int kind, INewData* item)
{
    if (!m_nModify)
        m_pItem = item;
    const int answer = m_pHost ? m_pHost->OnNewDataCreated(kind, this, item, m_nModify) : -1;
    if (answer < 0 && !m_nModify) {
        delete item;
        m_pItem = nullptr;
    }
    return answer;
}

int INewDataCreate::CommitRestoredNewData(int kind, INewData* item)
{
    if (WorkspaceCommitNewData(kind, this, item, 0, 1) < 0) {
        delete item;
        return -1;
    }
    return 0;
}

int CNewDataCreateWaiting::CreateNewData(INewDataConfigManage* host, int modify, INewData* item,
                                         INewData* templateItem, int flags, int valueType, int rows, int columns,
                                         INewDataChangeListener* callback)
{
    if (INewDataCreate::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns, callback) < 0)
        return -1;
    EndCreateNewData(0, {});
    return -1;
}

int CNewDataCreateWaiting::OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values)
{
    return IsCreating() ? EndCreateNewData(0, values) : -1;
}
