#pragma once
// Groups of integer parameters whose values come from a fixed set: an option
// list (control code 4), a check box (5) and a set of bit-flag check boxes (6).
// Their options come from the declaration's option string as "NAME:value"
// pieces joined by "|".

#include "calls/ParameterConfig.h"  // ParseOptionNameValues
#include "controls/CtrlGroupSingleControl.h"

#include <QCheckBox>
#include <QPointer>

#include <utility>
#include <vector>

#include <QComboBox>

// A check box that can be made read-only: still enabled and readable, but a
// click or the space key no longer toggles it.
class CGroupCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CGroupCheckBox(QWidget* parent);

    void SetToggleLocked(bool locked) { m_bLocked = locked; }
    bool IsToggleLocked() const { return m_bLocked; }

protected:
    void nextCheckState() override;

private:
    bool m_bLocked = false;
};

// One value chosen from a drop-down list; each item carries its value as item data.
class CCtrlGroupParameterComboSelect : public TCtrlGroupSingleControl<QComboBox>
{
public:
    CCtrlGroupParameterComboSelect(QWidget* parent, ICtrlGroupParent* owner);

    // Empties the list and makes it editable again.
    int Reset() override;
    // Selects the first item whose data equals the value; no match keeps the selection.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    // Fills the list from COMBO_OPTION_NAME_VALUES, then shows the initial value.
    int ApplyConfig() override;
    // Valid when an item is selected.
    int IsValid() override;
    QString GetInvalidText() override;
    int SetFocus() override;
    // INT value of the selected item's data (-1 without a selection).
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    // Disabled and out of the tab order.
    int SetReadOnly() override;

    QComboBox* GetList() const { return m_pControl; }
};

// A switch: 0 or 1. The declaration's name stands beside the box, not in the caption.
class CCtrlGroupParameterCheckBox : public TCtrlGroupSingleControl<CGroupCheckBox>
{
public:
    CCtrlGroupParameterCheckBox(QWidget* parent, ICtrlGroupParent* owner);

    // The box enabled, toggling and in the tab order again.
    int Reset() override;
    // Checked for a positive value, unchecked otherwise (-1, no value known, included).
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    // Moves the title to the box's own label, then shows the initial value.
    int ApplyConfig() override;
    int SetFocus() override;
    // INT 0 or 1.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    // Stays enabled and readable, no longer toggles, leaves the tab order.
    int SetReadOnly() override;

    CGroupCheckBox* GetBox() const { return m_pControl; }
};

// A set of bit flags, one check box per named flag; the value is the OR of the
// checked flags' values. The check boxes form a pool that only grows: a reused
// group fills its leading boxes and leaves the rest as they are.
class CCtrlGroupParameterMultiCheckBox : public ICtrlGroupParameter
{
public:
    struct COptionBox
    {
        QPointer<CGroupCheckBox> box;
        int value = 0;
    };

    CCtrlGroupParameterMultiCheckBox(QWidget* parent, ICtrlGroupParent* owner);
    ~CCtrlGroupParameterMultiCheckBox() override;

    int Hide() override;
    int Show() override;
    // The boxes in use in a grid of `options per row` columns (fewer when the
    // row has no room for them), each as wide as the widest label needs and
    // at least `check box width`, plus 5 between columns, 20 per row.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    // One box: the declared width or the widest label's.
    int ContentWidth() const override;
    int Reset() override;
    QWidget* ChainTabOrder(QWidget* previous) override;
    // Each box in use checked when the value has any bit of its value.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    // MULTI_CHECKBOX keys; grows the pool when the list needs more boxes.
    int ApplyConfig() override;
    // INT value: the OR of the checked boxes' values.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    // Every box in use disabled.
    int SetReadOnly() override;
    int Freeze(const void* key) override;
    int ShowFrozen() override;
    int Unfreeze() override;

    const std::vector<COptionBox>& GetBoxes() const { return m_boxes; }
    int GetCountInUse() const { return m_nCountInUse; }
    int GetPoolSize() const { return m_nPoolSize; }
    int GetOptionsPerRow() const { return m_nOptionsPerRow; }
    int GetCheckWidth() const { return m_nCheckWidth; }

private:
    std::vector<COptionBox> m_boxes;
    std::vector<CControlState> m_boxStates;
    int m_nCountInUse = 0;
    int m_nPoolSize = 0;
    int m_nOptionsPerRow = 2;
    int m_nCheckWidth = 80;
};
