/*
 * Holds any value it is handed and keeps it for GetValue, cloning a held item when a copy is asked
 * for. Watch registers this group as a change listener on the held item and releases the old one,
 * keeping m_pWatched in step with the held item. The note shows the item's name after each set,
 * reset, configuration or change.
 */
#include "controls/CtrlGroupUnavailable.h"

#include "calls/ParameterConfig.h"
#include "data/NewData.h"

#include <QLabel>

CCtrlGroupParameterUnavailable::CCtrlGroupParameterUnavailable(QWidget* parent, ICtrlGroupParent* owner,
                                                               int controlCode)
    : ICtrlGroupParameter(parent, owner, controlCode)
{
    m_pNote = new QLabel(parent);
    m_pNote->setGeometry(0, 0, 0, 0);
    m_pNote->setTextFormat(Qt::PlainText);
    m_pNote->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pNote->setFocusPolicy(Qt::NoFocus);
    m_pNote->setText(UnavailableGroupText);
    m_pNote->show();
    AddChildControl(m_pNote);
    m_pMainControl = m_pNote;
}

CCtrlGroupParameterUnavailable::~CCtrlGroupParameterUnavailable()
{
    // The listener registration is removed before the note goes.
    Watch(nullptr);
    delete m_pNote.data();
}

void CCtrlGroupParameterUnavailable::Watch(INewData* item)
{
    // Watching the same item again does nothing, so it is never registered twice.
    if (item == m_pWatched)
        return;
    if (m_pWatched)
        m_pWatched->RemoveChangeListener(this);
    m_pWatched = item;
    if (m_pWatched)
        m_pWatched->AddChangeListener(this);
}

void CCtrlGroupParameterUnavailable::UpdateNote()
{
    if (!m_pNote)
        return;
    const INewData* item = GetHeldItem();
    m_pNote->setText(item && !item->GetName().isEmpty() ? item->GetName() : UnavailableGroupText);
}

int CCtrlGroupParameterUnavailable::Hide()
{
    ICtrlGroupParameter::Hide();
    if (m_pNote)
        m_pNote->hide();
    return 0;
}

int CCtrlGroupParameterUnavailable::Show()
{
    ICtrlGroupParameter::Show();
    if (m_pNote)
        m_pNote->show();
    return 0;
}

CLayoutRect CCtrlGroupParameterUnavailable::Layout(const CLayoutRect& rect, int flags)
{
    return LayoutControlRow(rect, flags, m_pNote);
}

int CCtrlGroupParameterUnavailable::Reset()
{
    ICtrlGroupParameter::Reset();
    Watch(nullptr);
    UpdateNote();
    return 0;
}

QWidget* CCtrlGroupParameterUnavailable::ChainTabOrder(QWidget* previous)
{
    return previous;
}

int CCtrlGroupParameterUnavailable::SetValue(const CVariantValue& value)
{
    ICtrlGroupParameter::SetValue(value);
    // Whatever GetHeldItem answers is watched; a null answer stops watching the previous item.
    Watch(GetHeldItem());
    UpdateNote();
    return 0;
}

int CCtrlGroupParameterUnavailable::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    INewData* item = value.GetObjectPointer();
    // Only with the check flag is a non-null item tested; a null item always passes.
    if (check && item && !AcceptsData(item))
        return -1;
    return ICtrlGroupParameter::ShowValue(value, check, releaseOld);
}

int CCtrlGroupParameterUnavailable::AcceptsData(INewData* item)
{
    return item && m_pConfig && DeclarationAcceptsItem(*m_pConfig, *item) ? 1 : 0;
}

int CCtrlGroupParameterUnavailable::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();
    UpdateNote();
    return 0;
}

CVariantValue& CCtrlGroupParameterUnavailable::GetValue(CVariantValue& out, int copy)
{
    out = m_value;
    if (INewData* item = GetHeldItem(); item && copy) {
        // Without the copy flag the held pointer itself is handed out.
        INewData* clone = item->CloneNewData();
        clone->SetNewItemFlag(1);
        out.SetObjectPointer(clone);
    }
    return out;
}

int CCtrlGroupParameterUnavailable::OnNewDataChanged(int code, INewData* item)
{
    // The base empties the group when the item goes (through SetValue, which
    // stops watching it); a change may have renamed it.
    ICtrlGroupParameter::OnNewDataChanged(code, item);
    UpdateNote();
    return 0;
}
