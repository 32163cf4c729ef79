#pragma once
// The polymorphic matrix groups (codes 512, 513, 514): one declaration that may
// take an image, a plain matrix or an array of matrices. While empty the group
// shows a mask chip with a fixed prompt; once an item arrives the group hides
// itself and lets one of the nested groups it built at construction show the
// item in its place. Drops and double-clicks on the nested group's display are
// sent back to the mask chip, so every new item passes through the group again.
//
// Ownership: the 512 and 513 groups show a clone of the item, which the group
// owns and deletes exactly once; the 514 group lets its nested group bind the
// held item itself, and that item is deleted exactly once too. The group
// listens to every item it keeps a pointer to, so that an item deleted
// elsewhere is forgotten, never used again.

#include "calls/NotifyListeners.h"
#include "calls/ShapeBoundGroup.h"
#include "calls/ShapeSource.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/ViewVarMatrix.h"
#include "data/NewData.h"
#include "datacontrols/CtrlGroupNewData.h"
#include "datacontrols/StaticNewData.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class CCtrlGroupNewDataMatrixImage;

// Prompts of the mask chips.
inline const QString PolyMatrixChipPrompt = QStringLiteral("Drag in a image or a matrix data.");
inline const QString PolySingleMatrixChipPrompt = QStringLiteral("Drag in a matrix data.");
inline const QString Poly3DMatrixChipPrompt = QStringLiteral("Drag in a matrix data or a matrix array(3D).");

// The empty group's chip: never shows an item, only the prompt (drops enabled)
// or "Null."; no tab stop. It takes what one of the nested groups' displays
// would take, whatever the group's own declaration says, and nothing while
// its group is frozen (a run is using what the group shows).
class CStaticNewDataPolyMask : public IStaticNewData
{
    Q_OBJECT
public:
    void AddNestedDropTarget(INewDataDropNotify* target) { m_nestedTargets.push_back(target); }
    const std::vector<INewDataDropNotify*>& GetNestedDropTargets() const { return m_nestedTargets; }

    // Asked in list order; the first yes wins.
    bool AcceptsData(INewData* item) override;
    bool AcceptsPayload(const CFunctionTreeNode& node) override;
    bool RecognisesItem(const INewData&) const override { return false; }
    QString GetPrompt() const override { return m_strPrompt; }
    QString GetAcceptedText() const override { return m_strAccepted; }

protected:
    CStaticNewDataPolyMask(QString prompt, QString accepted)
        : m_strPrompt(std::move(prompt)), m_strAccepted(std::move(accepted))
    {
    }
    bool IsTabStop() const override { return false; }

private:
    QString m_strPrompt;
    QString m_strAccepted;
    std::vector<INewDataDropNotify*> m_nestedTargets;
};

class CStaticNewDataPolyMatrix : public CStaticNewDataPolyMask
{
    Q_OBJECT
public:
    CStaticNewDataPolyMatrix() : CStaticNewDataPolyMask(PolyMatrixChipPrompt, QStringLiteral("an image or a matrix")) {}
};

class CStaticNewDataPolySingleMatrixData : public CStaticNewDataPolyMask
{
    Q_OBJECT
public:
    CStaticNewDataPolySingleMatrixData() : CStaticNewDataPolyMask(PolySingleMatrixChipPrompt, QStringLiteral("a matrix")) {}
};

class CStaticNewDataPoly3DMatrix : public CStaticNewDataPolyMask
{
    Q_OBJECT
public:
    CStaticNewDataPoly3DMatrix()
        : CStaticNewDataPolyMask(Poly3DMatrixChipPrompt, QStringLiteral("a matrix or an array of matrices"))
    {
    }
};

// Listens to a few items only to hear that one is being deleted; the handler
// then lets the group forget it.
class CPolyItemWatch : public INewDataChangeListener
{
public:
    explicit CPolyItemWatch(std::function<void(INewData*)> onDeleting) : m_onDeleting(std::move(onDeleting)) {}
    ~CPolyItemWatch() override { Watch({}); }
    CPolyItemWatch(const CPolyItemWatch&) = delete;
    CPolyItemWatch& operator=(const CPolyItemWatch&) = delete;

    // Listens to exactly these items (nulls and repeats ignored).
    void Watch(std::initializer_list<INewData*> items);
    int OnNewDataChanged(int code, INewData* item) override;

private:
    std::function<void(INewData*)> m_onDeleting;
    std::vector<INewData*> m_items;
};

// The option string "key=value,key=value" of the pairs in order.
QString BuildPolyOptions(const std::vector<std::pair<QString, QString>>& parts);
// When the group is an image group, attaches the source to it.
void PassShapeSourceToImageGroup(ICtrlGroupParameter* group, IShapeSource* source);
// Lays out again the groups of the form the window lies in (focus flag 0, the
// forms' usual layout flags, the drop mode); false when it lies in no form.
bool RelayoutFormOf(QWidget* window, int dropMode);

template <class Chip>
class ICtrlGroupNewDataPoly : public ICtrlGroupNewData<Chip>, public ICtrlGroupParent
{
    using Template = ICtrlGroupNewData<Chip>;

public:
    ~ICtrlGroupNewDataPoly() override
    {
        // The matrix editor does not undo the registration this group made for it.
        if (m_pActive && m_pListened)
            m_pListened->RemoveChangeListener(m_pActive);
        m_pListened = nullptr;
        m_pActive = nullptr;
        for (ICtrlGroupParameter* group : m_nested)
            delete group;
        m_nested.clear();
        // The clone is the group's own; the nested groups that showed it are gone.
        INewData* clone = m_displayClone.GetObjectPointer();
        m_displayClone.Clear();
        SyncWatch();
        ICtrlGroupParameter::DeleteAnnounced(clone);
    }

    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                       IShape* shape) override
    {
        return m_pActive ? m_pActive->OnShapeChanged(source, view, shapeIndex, event, shape) : 0;
    }
    int OnShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                      IShape* shape) override
    {
        return m_pActive ? m_pActive->OnShapeRegion(source, view, x, y, width, height, shape) : 0;
    }

    int Hide() override
    {
        if (m_pActive)
            m_pActive->Hide();
        return Template::Hide();
    }
    int Show() override { return m_pActive ? m_pActive->Show() : Template::Show(); }

    // With an active group its layout; else the class's own (LayoutEmpty).
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override
    {
        m_lastRect = rect;
        m_nLastFlags = flags;
        m_bLaidOut = true;
        return m_pActive ? m_pActive->Layout(rect, flags) : LayoutEmpty(rect, flags);
    }

    int Reset() override
    {
        Template::Reset();
        return OnNestedGroupClosed();
    }

    QWidget* ChainTabOrder(QWidget* previous) override
    {
        return m_pActive ? m_pActive->ChainTabOrder(previous) : Template::ChainTabOrder(previous);
    }

    int ApplyConfig() override
    {
        Template::ApplyConfig();
        if (m_pActive)
            m_pActive->ApplyConfig();
        return 0;
    }

    int IsValid() override { return m_pActive ? m_pActive->IsValid() : 0; }
    QString GetInvalidText() override { return m_pActive ? m_pActive->GetInvalidText() : Template::GetInvalidText(); }
    int SetFocus() override { return m_pActive ? m_pActive->SetFocus() : Template::SetFocus(); }

    CVariantValue& GetValue(CVariantValue& out, int copy) override
    {
        if (m_pActive)
            return m_pActive->GetValue(out, copy);
        out.Clear();
        return out;
    }

    int SetReadOnly() override { return m_pActive ? m_pActive->SetReadOnly() : 0; }

    int EnableDrop(int enable) override
    {
        Template::EnableDrop(enable);
        for (ICtrlGroupParameter* group : m_nested)
            group->EnableDrop(enable);
        return 0;
    }

    // Deletes the held item and the clone, each once; the active nested group
    // forgets what it showed first, so it never refers to a deleted item.
    void ReleaseValue() override
    {
        INewData* item = this->GetHeldItem();
        INewData* clone = m_displayClone.GetObjectPointer();
        this->m_value.Clear();
        m_displayClone.Clear();
        if (m_pActive) {
            if (m_pListened)
                m_pListened->RemoveChangeListener(m_pActive);
            m_pListened = nullptr;
            m_pActive->ShowValue(CVariantValue(), 0, 0);
        }
        SyncWatch();
        ICtrlGroupParameter::DeleteAnnounced(item);
        if (clone != item)
            ICtrlGroupParameter::DeleteAnnounced(clone);
    }

    // The nested groups' temporary items, the held item when temporary, then
    // the clone (which the active group forgets first).
    void ReleaseTemporaryValue() override
    {
        for (ICtrlGroupParameter* group : m_nested)
            group->ReleaseTemporaryValue();
        // A nested group that deleted the held item has been heard: it is no longer held here.
        ICtrlGroupParameter::ReleaseTemporaryValue();
        ReleaseDisplayClone();
        SyncWatch();
    }

    int Freeze(const void* key) override
    {
        this->m_pFrozenKey = key;
        return m_pActive ? m_pActive->Freeze(key) : 0;
    }
    int ShowFrozen() override { return m_pActive ? m_pActive->ShowFrozen() : 0; }
    int Unfreeze() override
    {
        this->m_pFrozenKey = nullptr;
        return m_pActive ? m_pActive->Unfreeze() : 0;
    }

    // ICtrlGroupParent: the nested groups' owner.
    int OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData* newItem, INewData* previousItem) override
    {
        return this->m_pOwner ? this->m_pOwner->OnCtrlGroupValueChanged(this, newItem, previousItem) : 0;
    }
    // The held item is edited, not the clone shown.
    void EditNewData(INewDataChangeListener* callback, INewData*, INewData* templateItem) override
    {
        if (this->m_pOwner)
            this->m_pOwner->EditNewData(callback, this->GetHeldItem(), templateItem);
    }
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override
    {
        if (this->m_pOwner)
            this->m_pOwner->RequestNewData(callback, valueType, kind, subKind, rows, columns);
    }

    // Appends the group, and its main control's drop part to the chip's targets. 0.
    int AddNestedGroup(ICtrlGroupParameter* group)
    {
        m_nested.push_back(group);
        if (auto* target = dynamic_cast<INewDataDropNotify*>(group->GetMainControl()); target && this->m_pChip)
            this->m_pChip->AddNestedDropTarget(target);
        return 0;
    }

    // Passes the source on when an image group is showing; null detaches
    // every image group it holds, the hidden ones too.
    void SetShapeSource(IShapeSource* source)
    {
        if (source) {
            PassShapeSourceToImageGroup(m_pActive, source);
            return;
        }
        for (ICtrlGroupParameter* nested : m_nested)
            PassShapeSourceToImageGroup(nested, nullptr);
    }

    // Closes the active nested group (it unbinds its item and is reset and
    // hidden), then releases the temporary values. 0.
    int OnNestedGroupClosed()
    {
        if (ICtrlGroupParameter* active = m_pActive) {
            if (m_pListened)
                m_pListened->RemoveChangeListener(active);
            m_pListened = nullptr;
            active->ShowValue(CVariantValue(), 0, 0);
            active->Reset();
            active->Hide();
            m_pActive = nullptr;
        }
        ReleaseTemporaryValue();
        return 0;
    }

    ICtrlGroupParameter* GetActiveGroup() const { return m_pActive; }
    INewData* GetDisplayClone() const { return m_displayClone.GetObjectPointer(); }
    const std::vector<ICtrlGroupParameter*>& GetNestedGroups() const { return m_nested; }

protected:
    ICtrlGroupNewDataPoly(QWidget* parent, ICtrlGroupParent* owner, int controlCode)
        : Template(parent, owner, controlCode)
    {
    }

    // Adds the nested groups made by the concrete class, hidden until chosen.
    void AddNestedGroups(std::initializer_list<ICtrlGroupParameter*> groups)
    {
        for (ICtrlGroupParameter* group : groups) {
            AddNestedGroup(group);
            group->Hide();
        }
    }

    // Without an active group: every nested group laid out here and hidden,
    // the caption, and the chip over the rest of the rectangle.
    CLayoutRect LayoutFullHeight(const CLayoutRect& rect, int flags)
    {
        for (ICtrlGroupParameter* group : m_nested) {
            group->Layout(rect, flags);
            group->Hide();
        }
        const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
        if (this->m_pChip) {
            const int top = controls.top + GROUP_ROW_HEIGHT;
            this->m_pChip->setGeometry(rect.left, top, rect.Width(), std::max(0, rect.bottom - top));
        }
        return CLayoutRect(rect.left, rect.bottom, rect.right, rect.bottom);
    }

    // The clone the 512 and 513 groups show; owned here.
    INewData* MakeDisplayClone(INewData* item)
    {
        ReleaseDisplayClone();
        m_displayClone.SetObjectPointer(item->CloneNewData());
        return m_displayClone.GetObjectPointer();
    }

    // Makes the group the active one with the option string and the drop redirect.
    void Activate(ICtrlGroupParameter* group, const QString& options)
    {
        m_pActive = group;
        group->SetConfig(options);
    }
    // The 512 and 513 groups' matrix editor: shows a clone of the item with
    // the options, registered as a listener of the item; the owner is told.
    void ShowCloneInEditor(CCtrlGroupParameterMatrixEdit* editor, const QString& options, INewData* item,
                           INewData* previous)
    {
        CVariantValue clone;
        clone.SetObjectPointer(MakeDisplayClone(item));
        SyncWatch();
        Activate(editor, options);
        editor->SetValue(clone);
        editor->SetDropRedirect(this->m_pChip);
        editor->ApplyConfig();
        RelayoutForm();
        ListenFor(item);
        if (this->m_pOwner)
            this->m_pOwner->OnCtrlGroupValueChanged(this, item, previous);
    }

    // Registers the active group as a change listener of the held item.
    void ListenFor(INewData* item)
    {
        if (!m_pActive || !item)
            return;
        item->AddChangeListener(m_pActive);
        m_pListened = item;
        SyncWatch();
    }

    // Asks the form to lay its groups out again (which places and shows the
    // active group) with the drop mode it gave this group last. Outside a
    // form the group is laid out again where it stood.
    void RelayoutForm()
    {
        const int dropMode = this->m_pChip && this->m_pChip->IsDropEnabled() ? 1 : 0;
        if (RelayoutFormOf(this->m_pParent, dropMode))
            return;
        if (m_bLaidOut)
            Layout(m_lastRect, m_nLastFlags);
        Show();
        EnableDrop(dropMode);
    }

    virtual CLayoutRect LayoutEmpty(const CLayoutRect& rect, int flags) = 0;

    void SyncWatch() { m_watch.Watch({this->GetHeldItem(), m_displayClone.GetObjectPointer(), m_pListened}); }

    ICtrlGroupParameter* m_pActive = nullptr;
    CVariantValue m_displayClone;
    std::vector<ICtrlGroupParameter*> m_nested;

private:
    // The active group forgets the clone, then the clone is deleted.
    void ReleaseDisplayClone()
    {
        INewData* clone = m_displayClone.GetObjectPointer();
        if (!clone)
            return;
        if (m_pActive && m_pActive->GetHeldItem() == clone)
            m_pActive->ShowValue(CVariantValue(), 0, 0);
        m_displayClone.Clear();
        SyncWatch();
        ICtrlGroupParameter::DeleteAnnounced(clone);
    }
    void OnWatchedItemDeleting(INewData* item)
    {
        if (this->GetHeldItem() == item)
            this->m_value.Clear();
        if (m_displayClone.GetObjectPointer() == item)
            m_displayClone.Clear();
        if (m_pListened == item)
            m_pListened = nullptr;
    }

    // The item on which this group registered the active group (512, 513);
    // kept apart from the held value, which Reset clears before closing.
    INewData* m_pListened = nullptr;
    CPolyItemWatch m_watch{[this](INewData* item) { OnWatchedItemDeleting(item); }};
    CLayoutRect m_lastRect;
    int m_nLastFlags = 0;
    bool m_bLaidOut = false;
};

// Code 512: an image in an image group titled with its name, any other matrix
// in a read-only grid titled with its name.
class CCtrlGroupNewDataPolyMatrix : public ICtrlGroupNewDataPoly<CStaticNewDataPolyMatrix>,
                                    public INotifySourceMatrixView,
                                    public INotifySourceShapeRegion,
                                    public IShapeBoundGroup
{
public:
    CCtrlGroupNewDataPolyMatrix(QWidget* parent, ICtrlGroupParent* owner);
    ~CCtrlGroupNewDataPolyMatrix() override;

    void SetShapeSource(IShapeSource* source) override { ICtrlGroupNewDataPoly::SetShapeSource(source); }
    INotifySourceShapeRegion* ShapeRegionSource() override { return this; }

    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    int AcceptsData(INewData* item) override;
    // Event 3 (cells selected) becomes a shape region of the selected cells.
    int OnMatrixViewSourceNotify(int event, LPARAM a, LPARAM b) override;
    // Raised through the frame's registry with this group as the source.
    int OnShapeRegionSourceNotify(QWidget* window, int x, int y, int width, int height, IShape* shape);
    int RaiseShapeRegion(QWidget* sender, int x, int y, int width, int height, IShape* shape) override
    {
        return OnShapeRegionSourceNotify(sender, x, y, width, height, shape);
    }

    CCtrlGroupParameterMatrixEdit* GetMatrixEdit() const;
    CCtrlGroupNewDataMatrixImage* GetImageGroup() const;

protected:
    CLayoutRect LayoutEmpty(const CLayoutRect& rect, int flags) override { return LayoutFullHeight(rect, flags); }
};

// Code 513: a matrix whose rows are edited in an editable grid titled with the
// group's caption and the item's name.
class CCtrlGroupNewDataPolySingleMatrixData : public ICtrlGroupNewDataPoly<CStaticNewDataPolySingleMatrixData>,
                                              public INotifySourceMatrixView,
                                              public IShapeBoundGroup
{
public:
    CCtrlGroupNewDataPolySingleMatrixData(QWidget* parent, ICtrlGroupParent* owner);
    ~CCtrlGroupNewDataPolySingleMatrixData() override;

    // Its grid's rows follow the shapes of a binding.
    INotifySourceMatrixView* MatrixViewSource() override { return this; }

    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    int AcceptsData(INewData* item) override;
    // Event 5 (double click) edits the held item; the others go to the frame's registry.
    int OnMatrixViewSourceNotify(int event, LPARAM a, LPARAM b) override;

    CCtrlGroupParameterMatrixEdit* GetMatrixEdit() const;

protected:
    CLayoutRect LayoutEmpty(const CLayoutRect& rect, int flags) override { return LayoutFullHeight(rect, flags); }
};

// Code 514: a matrix in a matrix-data group, an array in an array group, both
// titled with the group's caption and binding the held item itself.
class CCtrlGroupNewDataPoly3DMatrix : public ICtrlGroupNewDataPoly<CStaticNewDataPoly3DMatrix>
{
public:
    CCtrlGroupNewDataPoly3DMatrix(QWidget* parent, ICtrlGroupParent* owner);

    // An item of another kind than matrix or array is shown as no item.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    int AcceptsData(INewData* item) override;

protected:
    // The chip 240 x 80 at the control rectangle.
    CLayoutRect LayoutEmpty(const CLayoutRect& rect, int flags) override;
};
