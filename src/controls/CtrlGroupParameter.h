#pragma once
// The base of every parameter control group: the child windows that edit or
// show one declared input, parameter or result in one band of a form. The base
// owns the caption, the tail and the "save..." and "<<apply" buttons, the value,
// the option map and the freeze state; subclasses add their own controls.
//
// Calling order expected by owners: constructor, SetConfig, SetParameterConfig
// (function forms only), ApplyConfig, Layout, Show, ChainTabOrder, EnableDrop,
// value operations, then Reset and Hide when the form is cleared (the group
// waits in the form's cache), destructor with the form.

#include "calls/FormGroup.h"
#include "common/VariantValue.h"
#include "controls/GroupButton.h"
#include "data/NewData.h"
#include "data/NewDataConfigManage.h"

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QString>

#include <map>
#include <vector>

class QWidget;
class CParameterConfig;
class INewDataDropNotify;

// ---------------------------------------------------------------- control ids

// Every child control a group (or chip, grid, dialog) creates takes the next
// id of one process-wide counter; ids are never reused within a run.
inline constexpr int CTRL_ID_FIRST = 4096;
// Caption and tail statics do not take a counter id.
inline constexpr int CTRL_ID_STATIC = 0xFFFF;

// The counter's value, then the counter goes up by one (UI thread only).
int TakeCtrlId();
// Control ids are kept as a widget property.
void SetCtrlId(QWidget* control, int id);
// The id given with SetCtrlId; -1 for a widget without one.
int GetCtrlId(const QWidget* control);

// ------------------------------------------------------------------- geometry

// A rectangle by its edges; right and bottom lie just outside it.
struct CLayoutRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CLayoutRect() = default;
    constexpr CLayoutRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static CLayoutRect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    constexpr bool operator==(const CLayoutRect&) const = default;
};

// Layout flags of Layout.
enum ECtrlGroupLayoutFlags : int {
    GROUP_LAYOUT_CAPTION_120 = 0x01,  // caption 120 wide, tail 50 (else 72 and 30)
    GROUP_LAYOUT_CAPTION_240 = 0x02,  // caption 240 wide, tail 50; wins over 0x01
    GROUP_LAYOUT_FORM = 0x08,         // part of the forms' standard value; no effect
    GROUP_LAYOUT_OWN_ROW = 0x10,      // caption alone on its row; controls start 30 below at the left edge
    GROUP_LAYOUT_NO_TAIL = 0x20,      // no tail and no room kept for it
    GROUP_LAYOUT_STRETCH = 0x80,      // controls reach the tail instead of being 300 wide
    GROUP_LAYOUT_APPLY = 0x100,       // show "<<apply"
    GROUP_LAYOUT_SAVE = 0x200,        // show "save..."
};
// The forms' usual flags, and those of tall groups (captions on their own row).
inline constexpr int GROUP_LAYOUT_STANDARD = 137;
inline constexpr int GROUP_LAYOUT_TALL = 178;
// Every row of a group is this high.
inline constexpr int GROUP_ROW_HEIGHT = 20;

// Command ids of the base's buttons (one number space for all groups).
inline constexpr int GROUP_COMMAND_SAVE = 1;
inline constexpr int GROUP_COMMAND_APPLY = 2;

// ------------------------------------------------------------------ the form

// What a group asks of the form it sits in. The parameter form implements it;
// a group finds it among its parent window and that window's ancestors.
class IFormParametersRequests
{
public:
    virtual ~IFormParametersRequests() = default;

    virtual void RequestApplyToNewData(INewData* item, int kind, int subKind, int imageFlag) = 0;
    virtual void RequestSaveImage(INewData* item, int flags) = 0;
    virtual void RequestNewDataFromValue(INewData* item, int flags) = 0;
    virtual void RequestCloseDocument(const QString& path) = 0;
    virtual void RequestOpenDocument(const QString& path) = 0;
};

// The form of a window: the window itself or its nearest ancestor that is one; null when none.
IFormParametersRequests* FindFormRequests(QWidget* window);

// ------------------------------------------------------------------ the group

// Whether a child window was visible and enabled when its group froze.
struct CControlState
{
    int visible = 0;
    int enabled = 0;
};

class ICtrlGroupParameter : public IFormGroup, public INewDataChangeListener
{
public:
    ICtrlGroupParameter(const ICtrlGroupParameter&) = delete;
    ICtrlGroupParameter& operator=(const ICtrlGroupParameter&) = delete;

    // Virtual operations, in slot order.
    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                       IShape* shape) override;                                   // 0
    virtual int Hide();                                                           // caption, tail, buttons
    virtual int Show();
    // Places caption, tail and buttons in the rectangle and answers the control
    // rectangle; subclasses answer {left, bottom of what they used, right, bottom}.
    // A caption wider than its place, or controls wider than the room beside
    // the caption (ContentWidth), get the row below the caption instead.
    virtual CLayoutRect Layout(const CLayoutRect& rect, int flags);
    // The width the controls need to show their content whole; 0 when any will do.
    virtual int ContentWidth() const;
    // Forgets options, value (not released) and declaration; leaves the registry.
    virtual int Reset();
    // Puts the group's tab stops after `previous` (null: first) and answers the last one.
    virtual QWidget* ChainTabOrder(QWidget* previous) = 0;
    ~ICtrlGroupParameter() override;
    virtual int SetValue(const CVariantValue& value);                             // stores a copy
    virtual int ShowValue(const CVariantValue& value, int check, int releaseOld); // SetValue
    // Both values carrying items: the given item's content goes into the held
    // one, which notifies code 1; otherwise SetValue.
    virtual int CopyValue(const CVariantValue& value, int check);
    virtual int OnGroupButtonNotify(int commandId);                               // 1 save, 2 apply
    virtual int EditData(int keyFlags);                                           // 0
    // Adds the key=value pieces of the string to the option map (first value of a key wins).
    virtual int SetConfig(const QString& options);
    // The PARAMETER keys: caption, tail, read-only, shape listeners.
    virtual int ApplyConfig();
    virtual int IsValid();                                                        // 1
    virtual int SetFocus();                                                       // 0
    // The group's value; with the copy flag data groups hand out a temporary clone.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;               // empty value
    virtual int SetReadOnly();                                                    // 0
    // Whether the configuration made the group read-only (its options, or a result).
    bool IsConfiguredReadOnly() const { return m_bConfiguredReadOnly; }
    virtual int EnableDrop(int enable);                                           // 0
    virtual int SetDropEffect(int effect);                                        // -1
    virtual int SetDropOption(int option);                                        // 0
    // Deletes a carried item and clears the value.
    virtual void ReleaseValue();
    // Deletes a carried temporary item (new-item flag set) and clears the value;
    // a value carrying a workspace item, or none, is left as it is.
    virtual void ReleaseTemporaryValue();
    virtual int ClearValue();                                                     // ReleaseValue, 0
    // Remembers the key and each child's visible and enabled state, disables all.
    virtual int Freeze(const void* key);
    // Each child shown or hidden as remembered; all stay disabled.
    virtual int ShowFrozen();
    // Visibility and enabled state as remembered; the key is cleared.
    virtual int Unfreeze();
    virtual int SetDropRedirect(INewDataDropNotify* handler);                     // 0
    virtual int AcceptsData(INewData* item);                                      // 0
    virtual int InvalidateControl();                                              // repaints the main control
    // Why IsValid refuses, in a few words for the message that names the
    // group ("\"1,5\" is not a whole number."); empty when it does not say.
    virtual QString GetInvalidText();
    // What the group's dialog should leave in sight when it opens, in screen
    // coordinates (the picture the sample editor draws on); empty for most.
    virtual QRect GetAreaToKeepInSight() const { return QRect(); }

    // The other listener parts.
    int OnShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                      IShape* shape) override;                                    // 0
    int OnMatrixViewNotify(INotifySourceMatrixView* source, int event, LPARAM argument,
                           CViewVarMatrix* grid) override;                        // 0
    // 1 and 6 repaint; 2 and 4 show no item; 3 shows the created item.
    int OnNewDataChanged(int code, INewData* item) override;
    // While frozen on the item a run works with, overwriting (1) or deleting (2)
    // it is refused (-1); otherwise no objection.
    int OnNewDataQuery(int code, INewData* item) override;

    // The caption text; one final "-" (the optional mark) is left out.
    QString GetTitleText() const;
    void SetTitleText(const QString& text);

    CParameterConfig* GetConfig() const { return m_pConfig; }
    void SetParameterConfig(CParameterConfig* config) { m_pConfig = config; }
    int HasConfig() const { return m_pConfig ? 1 : 0; }

    int IsFrozen() const { return m_pFrozenKey ? 1 : 0; }
    const void* GetFrozenKey() const { return m_pFrozenKey; }
    QWidget* GetMainControl() const { return m_pMainControl; }
    int GetControlCode() const { return m_nControlCode; }
    ICtrlGroupParent* GetOwner() const { return m_pOwner; }
    QWidget* GetParentWindow() const { return m_pParent; }

    // The value as stored by SetValue, and the item it carries (null when none).
    const CVariantValue& GetHeldValue() const { return m_value; }
    INewData* GetHeldItem() const override { return m_value.GetObjectPointer(); }

    // The option parsed for the key, or null.
    const CNamedValue* FindOption(const QString& key) const;
    const std::map<QString, CNamedValue>& GetOptions() const { return m_options; }

    QLabel* GetCaption() const { return m_pCaption; }
    QLabel* GetTail() const { return m_pTail; }
    CGroupButton* GetSaveButton() const { return m_pSaveButton; }
    CGroupButton* GetApplyButton() const { return m_pApplyButton; }
    // Every child window in creation order: caption, tail, "save...", "<<apply", then the subclass's.
    const std::vector<QPointer<QWidget>>& GetChildren() const { return m_children; }

    // state = (visible, enabled), then the control is disabled.
    static void SaveControlState(QWidget* control, CControlState& state);
    static void RestoreControlVisibility(QWidget* control, const CControlState& state);
    static void RestoreControlState(QWidget* control, const CControlState& state);

protected:
    // Announces the deletion to the item's listeners (code 2), then deletes it.
    static void DeleteAnnounced(INewData* item);

    // Creates caption, tail and both buttons as children of the parent window.
    ICtrlGroupParameter(QWidget* parent, ICtrlGroupParent* owner, int controlCode);

    // What a group shows first: the value it holds, else the declaration's
    // default text, else the fallback.
    CVariantValue InitialValue(const CVariantValue& fallback) const;
    QString InitialText(const QString& fallback = QString()) const
    {
        return InitialValue(CVariantValue(fallback)).GetText();
    }

    // Gives a control the next control id and appends it to the child list
    // (and a saved state), so that Freeze and Unfreeze cover it.
    void AddChildControl(QWidget* control);
    // The layout of groups with one control row: base Layout, the control at the
    // control rectangle's left and top, its width and one row high; answers
    // {left, control top + 20, right, bottom}.
    CLayoutRect LayoutControlRow(const CLayoutRect& rect, int flags, QWidget* control);
    void SetTailText(const QString& text);

    QPointer<QLabel> m_pCaption;
    QPointer<QLabel> m_pTail;
    QPointer<CGroupButton> m_pSaveButton;
    QPointer<CGroupButton> m_pApplyButton;
    QPointer<QWidget> m_pParent;
    ICtrlGroupParent* m_pOwner;
    QWidget* m_pMainControl = nullptr;
    std::vector<QPointer<QWidget>> m_children;
    std::vector<CControlState> m_savedStates;
    CVariantValue m_value;
    std::map<QString, CNamedValue> m_options;
    const int m_nControlCode;
    CParameterConfig* m_pConfig = nullptr;
    const void* m_pFrozenKey = nullptr;
    bool m_bConfiguredReadOnly = false;
};
