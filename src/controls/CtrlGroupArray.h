#pragma once
// The array group (control code 7): edits an array-of-matrices item one
// matrix at a time. "<" and ">" step and the position edit jumps (Enter) to an
// element; the tail shows "total:<count>". The current matrix is shown by the
// form as an extra matrix edit group below the group's row, on a matrix item
// that shares the element's data, so its cells land in the array when the form
// collects it. The group owns the array item it holds.

#include "controls/CtrlGroupParameter.h"
#include "controls/FormParametersCollect.h"

#include <QPointer>

class INewDataArray;

// Command ids of the navigation controls (one number space for all groups).
inline constexpr int GROUP_COMMAND_ARRAY_PREVIOUS = 15;
inline constexpr int GROUP_COMMAND_ARRAY_NEXT = 16;
inline constexpr int GROUP_COMMAND_ARRAY_POSITION = 24;

class CCtrlGroupParameterArray : public ICtrlGroupParameter, public ICtrlGroupArrayElements
{
public:
    CCtrlGroupParameterArray(QWidget* parent, ICtrlGroupParent* owner);
    // Destroys the controls; the held item is left to the release operations.
    ~CCtrlGroupParameterArray() override;

    int Hide() override;
    int Show() override;
    // "<" at the control rectangle's left, a position edit as wide as the
    // array's indices need, ">" and the tail "total:<count>" right after it;
    // the used bottom is 40 below the controls' top.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    // "<", the position edit, ">"; answers ">".
    QWidget* ChainTabOrder(QWidget* previous) override;
    // Deletes the item held before (unless it is the one given) and stores the value.
    int SetValue(const CVariantValue& value) override;
    // 15 "<", 16 ">", 24 Enter in the position edit; -1 for any other command.
    int OnGroupButtonNotify(int commandId) override;
    // Tail "total:<count>"; the first element is shown (without a new layout).
    int ApplyConfig() override;
    int IsValid() override;                                   // 1
    int SetFocus() override;                                  // the position edit
    // The held value; the group keeps the item.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;

    // Moves to an element in range through the form; the position edit then
    // shows the current index (the previous one when the move was refused).
    virtual int GoTo(int index, int noLayout);
    // The element's cells are already in the array (shared data): nothing to take back.
    int PutElementValues(const std::vector<CNamedValue>& values) override;
    // One record: value type 7, titled "Matrix:", a new matrix item sharing the element's data.
    int GetElementValues(int index, std::vector<CParameterValue>& records) override;

    int GetCurrentIndex() const { return m_nCurrentIndex; }
    CGroupButton* GetPreviousButton() const { return m_pPrevious; }
    CGroupButton* GetNextButton() const { return m_pNext; }
    CEditArrayPosition* GetPositionEdit() const { return m_pPosition; }

protected:
    // For a group built on this one (the sample editor), with its own code.
    CCtrlGroupParameterArray(QWidget* parent, ICtrlGroupParent* owner, int controlCode);

    INewDataArray* HeldArray() const;
    // The position edit's width for the largest index of the held array.
    int PositionEditWidth() const;
    int MatrixCount() const;
    // The form the group sits in, through which elements are switched.
    CFormParametersCollect* FindForm() const;

    QPointer<CGroupButton> m_pPrevious;
    QPointer<CGroupButton> m_pNext;
    QPointer<CEditArrayPosition> m_pPosition;
    int m_nCurrentIndex = -1;
};
