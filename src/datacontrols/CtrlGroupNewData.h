#pragma once
// The data-item control group: a caption, the buttons of the base and a chip
// (a subclass of IStaticNewData) that shows the bound item. The group binds an
// item dropped on the chip, created on request or restored by the form, listens
// to it while bound, copies a dropped item's content into its own item when the
// form asks for copies, hands the item out as its value, and turns the chip's
// double-click into an edit or creation request to its owner.
//
// The bound item is held twice as the same pointer: in the group's value and
// in the chip. The group is a change listener of the bound item and of no other:
// rebinding moves the listener, and Reset and the destructor remove it, so no
// item keeps a group that no longer shows it.
//
// Concrete groups fix the control code, the chip class, the chip's size
// (Layout through LayoutChip) and the kind test used without a declaration
// (AcceptsData).

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupParameter.h"
#include "data/NewData.h"
#include "datacontrols/StaticNewData.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

// The columns one row of a matrix needs to hold one value of the declared kind
// when the declaration has the array flag: 0 for a matrix declaration, 1 for a
// plain number (kind 0), 2 or 3 for two- and three-dimensional points (sub-kind
// 4 and above), 4 for a scalar, 2 for a size, 4 for a rectangle, 5 for a
// rotated rectangle (sub-kind 4 and above); -1 for any other kind.
int GetArrayColumnCount(int kind, int subKind);

// Whether the item is a matrix without data or an array without matrices:
// there is nothing to save or apply.
bool IsEmptyMatrixOrArray(const INewData* item);

template <class Chip>
class ICtrlGroupNewData : public ICtrlGroupParameter
{
public:
    ~ICtrlGroupNewData() override
    {
        // An item must not keep a destroyed group among its listeners.
        if (INewData* item = GetHeldItem())
            item->RemoveChangeListener(this);
        delete m_pChip.data();
    }

    int Hide() override
    {
        ICtrlGroupParameter::Hide();
        if (m_pChip)
            m_pChip->hide();
        return 0;
    }

    int Show() override
    {
        ICtrlGroupParameter::Show();
        if (m_pChip)
            m_pChip->show();
        return 0;
    }

    // The chip takes the control rectangle's width and one row.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override
    {
        const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
        return PlaceChip(rect, controls, controls.Width(), GROUP_ROW_HEIGHT);
    }

    // Forgets the item and stops listening to it.
    int Reset() override
    {
        if (INewData* item = GetHeldItem())
            item->RemoveChangeListener(this);
        ICtrlGroupParameter::Reset();
        if (m_pChip) {
            m_pChip->ClearData();
            // The declaration may not outlive the reset (the forms delete the ones they made).
            m_pChip->SetDescriptor(nullptr);
        }
        return 0;
    }

    QWidget* ChainTabOrder(QWidget* previous) override
    {
        if (previous && m_pChip)
            QWidget::setTabOrder(previous, m_pChip);
        return m_pChip;
    }

    int SetValue(const CVariantValue& value) override { return ShowValue(value, 0, 0); }

    // Binds the value's item (none: unbinds). The same item again changes
    // nothing; with the check flag an item the chip refuses is not bound (-1).
    // The owner is told, and with the release flag the item bound before is deleted.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override
    {
        INewData* item = value.GetObjectPointer();
        INewData* previous = GetHeldItem();
        if (item == previous)
            return 0;
        if (check && m_pChip && !m_pChip->AcceptsData(item))
            return -1;
        m_value = value;
        if (m_pChip)
            m_pChip->SetData(item);
        if (item)
            item->AddChangeListener(this);
        if (previous)
            previous->RemoveChangeListener(this);
        const bool savable = item && !IsEmptyMatrixOrArray(item);
        if (m_pSaveButton)
            m_pSaveButton->setEnabled(savable);
        if (m_pApplyButton)
            m_pApplyButton->setEnabled(savable);
        if (m_pChip)
            m_pChip->update();
        if (m_pOwner)
            m_pOwner->OnCtrlGroupValueChanged(this, item, previous);
        if (releaseOld && previous)
            DeleteAnnounced(previous);
        return 0;
    }

    // Copies the dropped item's content into the bound item, which then tells
    // its listeners (code 1). -1 and nothing changed when there is no item to
    // copy or none to copy into, or (check flag) the chip refuses the item.
    int CopyValue(const CVariantValue& value, int check) override
    {
        INewData* given = value.GetObjectPointer();
        if (check && m_pChip && !m_pChip->AcceptsData(given))
            return -1;
        INewData* held = m_pChip ? m_pChip->GetItem() : nullptr;
        if (!given || !held)
            return -1;
        if (given != held)
            given->CopyNewDataTo(held);
        held->NotifyChanged(NewDataEventChanged);
        return 0;
    }

    // The chip's double-click. Frozen: -1. With an item and Shift: a group
    // holding its own item (drop option 0) empties a matrix item and tells
    // its listeners it is not ready (-1); a group referring to tree items
    // unbinds the item when drops are enabled. With an item: the owner edits
    // it. Without one: the owner is asked for a new item of the declaration
    // (with the array flag, a matrix of the columns one value needs); a group
    // without a declaration asks for nothing (-1).
    int EditData(int keyFlags) override
    {
        if (IsFrozen())
            return -1;
        CVariantValue value;
        GetValue(value, 0);
        INewData* item = value.GetObjectPointer();
        if (item && (keyFlags & MK_SHIFT)) {
            if (m_pChip && m_pChip->GetDropOption() == 0) {
                if (auto* matrix = dynamic_cast<INewDataMatrix*>(item))
                    matrix->GetValue().release();
                item->NotifyChanged(NewDataEventReleased);
                return -1;
            }
            if (m_pChip && m_pChip->IsDropEnabled())
                OnNewDataChanged(4, nullptr);
            return 0;
        }
        if (item) {
            if (m_pOwner)
                m_pOwner->EditNewData(this, item, nullptr);
            return 0;
        }
        // Without a declaration there is nothing to ask for: a new item would go
        // to the workspace while the group's form takes it for its own.
        const CParameterConfig* config = GetConfig();
        if (!config)
            return -1;
        if (m_pOwner) {
            if (config->m_nMatrixFlag) {
                m_pOwner->RequestNewData(this, config->m_nValueType, NewDataKindMatrix, 1, -1,
                                         GetArrayColumnCount(config->m_nDataKind, config->m_nSubKind));
            } else {
                m_pOwner->RequestNewData(this, config->m_nValueType, config->m_nDataKind, config->m_nSubKind, -1,
                                         -1);
            }
        }
        return 0;
    }

    // The base, then the chip takes the declaration; the bound item stays.
    int ApplyConfig() override
    {
        ICtrlGroupParameter::ApplyConfig();
        if (m_pChip)
            m_pChip->SetDescriptor(GetConfig());
        return 0;
    }

    int IsValid() override { return m_pChip ? m_pChip->IsValid() : 0; }
    QString GetInvalidText() override
    {
        return IsValid() ? QString() : QStringLiteral("needs an item: drag one in from the workspace tree.");
    }

    int SetFocus() override
    {
        if (m_pChip)
            m_pChip->setFocus(Qt::OtherFocusReason);
        return 0;
    }

    CVariantValue& GetValue(CVariantValue& out, int copy) override
    {
        if (!m_pChip) {
            out.Clear();
            return out;
        }
        return m_pChip->GetData(out, copy);
    }

    // Read-only does not stop drops: result forms disable drops instead.
    int SetReadOnly() override { return 0; }

    int EnableDrop(int enable) override
    {
        if (!m_pChip)
            return 0;
        const int previous = m_pChip->EnableDrop(enable);
        // The prompt and "Null." differ in width.
        m_pChip->updateGeometry();
        m_pChip->update();
        return previous;
    }

    // A changed item may show a longer text: the form gives the chip room for it.
    int InvalidateControl() override
    {
        if (m_pChip)
            m_pChip->updateGeometry();
        return ICtrlGroupParameter::InvalidateControl();
    }

    // The chip's text, whole.
    int ContentWidth() const override { return m_pChip ? m_pChip->sizeHint().width() : 0; }

    int SetDropEffect(int effect) override { return m_pChip ? m_pChip->SetDropEffect(effect) : -1; }
    int SetDropOption(int option) override { return m_pChip ? m_pChip->SetDropOption(option) : 0; }

    // Forgets the value, then the chip deletes the item (its other listeners are told).
    void ReleaseValue() override
    {
        INewData* item = GetHeldItem();
        m_value.Clear();
        if (item)
            item->RemoveChangeListener(this);
        if (m_pChip)
            m_pChip->DeleteData();
    }

    // A temporary item (new-item flag) is released as by ReleaseValue, so the
    // chip never keeps a deleted item; any other value stays.
    void ReleaseTemporaryValue() override
    {
        INewData* item = GetHeldItem();
        if (item && item->GetNewItemFlag())
            ReleaseValue();
    }

    int Freeze(const void* key) override
    {
        ICtrlGroupParameter::Freeze(key);
        if (m_pChip)
            m_pChip->SetDisabled(1);
        return 0;
    }

    int Unfreeze() override
    {
        ICtrlGroupParameter::Unfreeze();
        if (m_pChip)
            m_pChip->SetDisabled(0);
        return 0;
    }

    int SetDropRedirect(INewDataDropNotify* handler) override
    {
        if (m_pChip)
            m_pChip->SetDropRedirect(handler);
        return 0;
    }

    Chip* GetChip() const { return m_pChip; }

protected:
    // The base's caption, tail and buttons, then the chip: a child of the
    // parent window, the group's main control, frozen and unfrozen with it.
    ICtrlGroupNewData(QWidget* parent, ICtrlGroupParent* owner, int controlCode)
        : ICtrlGroupParameter(parent, owner, controlCode)
    {
        m_pChip = new Chip();
        m_pChip->Create(parent);
        m_pChip->SetOwnerGroup(this);
        // The chip took its control id when it was created.
        m_children.emplace_back(m_pChip.data());
        m_savedStates.push_back(CControlState{});
        m_pMainControl = m_pChip;
    }

    // Puts the chip at the control rectangle's top left with the given size,
    // or the size its item's text needs when that is larger (narrowed to the band when
    // the band is narrower, and as tall as the text broken to that width), and
    // answers the rest of the given rectangle below it.
    CLayoutRect PlaceChip(const CLayoutRect& rect, const CLayoutRect& controls, int width, int height)
    {
        // An item's text; a prompt breaks between its words instead.
        const bool itemText = m_pChip && m_pChip->GetChipText().itemText;
        if (itemText)
            width = std::max(width, m_pChip->sizeHint().width());
        width = std::max(0, std::min(width, rect.right - controls.left));
        if (itemText)
            height = std::max(height, m_pChip->heightForWidth(width));
        if (m_pChip)
            m_pChip->setGeometry(controls.left, controls.top, width, height);
        return CLayoutRect(rect.left, controls.top + height, rect.right, rect.bottom);
    }
    // The base layout, then the chip at a fixed size.
    CLayoutRect LayoutChip(const CLayoutRect& rect, int flags, int width, int height)
    {
        return PlaceChip(rect, ICtrlGroupParameter::Layout(rect, flags), width, height);
    }

    QPointer<Chip> m_pChip;
};

// A data-item group whose chip has one size and which, without a declaration,
// takes the items of one kind.
template <class Chip, int Code, int Kind, int ChipWidth, int ChipHeight>
class TCtrlGroupNewDataOfKind : public ICtrlGroupNewData<Chip>
{
public:
    TCtrlGroupNewDataOfKind(QWidget* parent, ICtrlGroupParent* owner) : ICtrlGroupNewData<Chip>(parent, owner, Code) {}

    CLayoutRect Layout(const CLayoutRect& rect, int flags) override
    {
        return this->LayoutChip(rect, flags, ChipWidth, ChipHeight);
    }
    int AcceptsData(INewData* item) override { return item && item->GetKind() == Kind ? 1 : 0; }
};
