#pragma once
// The composed groups: an integer point (code 257) or an integer rectangle
// (code 256) edited as stacked number edits, x and y or left, top, width and
// height. Towards its form and function a composed group behaves like a data
// group: its value is a data item of its own holding what the edits say, a
// point or rectangle item dropped on it is copied into the edits, and it can
// follow shapes drawn on an image (the point group the shape's position, the
// rectangle group the region of interest).
//
// The group never binds an item: its chip is an invisible drop area behind the
// edits and holds nothing, so the release paths of the data-group template
// (ReleaseValue, ClearValue, ReleaseTemporaryValue) never reach the own item.
// The own item is made by the first GetValue, is the same item at every call,
// and is deleted with the group, except while a run still uses it (below).

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupNumber.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "datacontrols/CtrlGroupNewData.h"
#include "datacontrols/StaticNewData.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// The composed groups' chip: no text, no frame, no paint, not a tab stop. It
// lies under the edits and takes drops and double-clicks for the group.
class CStaticNewDataComposeMask : public IStaticNewData
{
    Q_OBJECT
public:
    CStaticNewDataComposeMask();

    bool RecognisesItem(const INewData& item) const override;
    QString GetPrompt() const override;
    // The edits drawn over it show through where it has nothing to draw.
    void MakeTransparent();

protected:
    void DrawItem(QPainter& painter, const QRect& rect) override;
    bool IsTabStop() const override { return false; }
};

// Passes tree-node drags that reach the captions and edits above the chip on
// to the chip, so that an item dropped anywhere on the group lands there.
// Other drags (text on an edit) go their usual way.
class CComposeDropForwarder : public QObject
{
    Q_OBJECT
public:
    explicit CComposeDropForwarder(QWidget* chip);

    // The widget starts taking drags (labels too) and hands those of tree nodes on.
    void Watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_pChip;
};

// The sub-groups' option string: caption and the INT number type, no trailing comma.
QString ComposeSubGroupOptions(const QString& caption);

// Kind and sub-kind of a COpenCVData item class.
template <class Item>
struct TComposeItemKind;
template <class T, int K, int S>
struct TComposeItemKind<COpenCVData<T, K, S>>
{
    static constexpr int Kind = K;
    static constexpr int SubKind = S;
};

// The common part of both composed groups, over the item class (a COpenCVData
// of an integer point or rectangle) and the control code. The sub-groups edit
// the item's fields in the order of NewDataValueFields.
template <class Item, int Code>
class ICtrlGroupNewDataCompose : public ICtrlGroupNewData<CStaticNewDataComposeMask>, public ICtrlGroupParent
{
    using Base = ICtrlGroupNewData<CStaticNewDataComposeMask>;
    using Fields = NewDataValueFields<typename Item::ValueType>;

public:
    static constexpr int FieldCount = Fields::Count;
    // Rows of sub-groups are this far apart.
    static constexpr int SubGroupGap = 10;

    ~ICtrlGroupNewDataCompose() override
    {
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            delete sub;
        m_subGroups.clear();
        if (m_pOwnItem) {
            // A run that still works with the item is left to delete it.
            if (m_pOwnItem->QueryListeners(NewDataEventDeleting) != 0) {
                HandOwnItemToRun();
            } else {
                m_pOwnItem->RemoveChangeListener(this);
                delete m_pOwnItem;
                m_pOwnItem = nullptr;
            }
        }
    }

    // Every sub-group, then the group's own caption, tail, buttons and chip.
    int Hide() override
    {
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            sub->Hide();
        return Base::Hide();
    }

    // The group's own tail, buttons and chip, then every sub-group. The own
    // caption stays hidden: it lies where the first sub-group's caption is
    // and would print over it. It keeps its text, which names the value.
    int Show() override
    {
        Base::Show();
        if (m_pCaption)
            m_pCaption->hide();
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            sub->Show();
        return 0;
    }

    // The sub-groups one under another, 10 pixels apart, the chip over all of
    // them; answers the rectangle below the last one.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override
    {
        Base::Layout(rect, flags);
        // Placing again (a form resized) leaves the chip shown; the own caption never shows.
        if (m_pCaption)
            m_pCaption->hide();
        // Only the group itself has an item to save or apply.
        const int subFlags = flags & ~(GROUP_LAYOUT_APPLY | GROUP_LAYOUT_SAVE);
        CLayoutRect next = rect;
        int usedBottom = rect.top;
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups) {
            usedBottom = sub->Layout(next, subFlags).top;
            next.top = usedBottom + SubGroupGap;
        }
        if (m_pChip)
            m_pChip->setGeometry(CLayoutRect(rect.left, rect.top, rect.right, usedBottom).ToQRect());
        return CLayoutRect(rect.left, usedBottom, rect.right, rect.bottom);
    }

    // The template's reset (listeners left, chip emptied), then every sub-group's.
    int Reset() override
    {
        Base::Reset();
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            sub->Reset();
        return 0;
    }

    // The edits one after another; the chip is not in the tab order.
    QWidget* ChainTabOrder(QWidget* previous) override
    {
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            previous = sub->ChainTabOrder(previous);
        return previous;
    }

    // An item of the group's class: its fields are stored in the sub-groups
    // without being shown. Anything else changes nothing.
    int SetValue(const CVariantValue& value) override
    {
        if (const Item* item = dynamic_cast<const Item*>(value.GetObjectPointer())) {
            for (int i = 0; i < FieldCount; ++i)
                m_subGroups[i]->SetValue(CVariantValue(static_cast<int>(Fields::At(item->GetValue(), i))));
        }
        return 0;
    }

    // An item of the group's class: its fields go into the edits. The owner is
    // told in every case, with the item or with none. The item is not bound.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override
    {
        Item* item = dynamic_cast<Item*>(value.GetObjectPointer());
        if (item)
            ShowFields(item->GetValue(), check, releaseOld);
        if (m_pOwner)
            m_pOwner->OnCtrlGroupValueChanged(this, item, nullptr);
        return 0;
    }

    // A dropped item is shown, not copied into an item of the group's.
    int CopyValue(const CVariantValue& value, int check) override { return ShowValue(value, check, 0); }

    // The group's own options, then each sub-group's fixed ones.
    int SetConfig(const QString& options) override
    {
        Base::SetConfig(options);
        for (int i = 0; i < FieldCount; ++i)
            m_subGroups[i]->SetConfig(ComposeSubGroupOptions(m_captions[i]));
        return 0;
    }

    int ApplyConfig() override
    {
        Base::ApplyConfig();
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            sub->ApplyConfig();
        m_nFirstNotReady = 0;
        return 0;
    }

    // The first sub-group that is not valid is remembered for SetFocus.
    int IsValid() override
    {
        for (int i = 0; i < static_cast<int>(m_subGroups.size()); ++i) {
            if (!m_subGroups[i]->IsValid()) {
                m_nFirstNotReady = i;
                return 0;
            }
        }
        return 1;
    }

    int SetFocus() override
    {
        if (m_nFirstNotReady >= 0 && m_nFirstNotReady < static_cast<int>(m_subGroups.size()))
            m_subGroups[m_nFirstNotReady]->SetFocus();
        return 0;
    }
    QString GetInvalidText() override
    {
        if (IsValid())
            return QString();
        ICtrlGroupParameter* sub = m_subGroups[m_nFirstNotReady];
        QString title = sub->GetTitleText().trimmed();
        if (!title.endsWith(u':'))
            title += u':';
        return title + u' ' + sub->GetInvalidText();
    }

    // The own item, made on the first call and refreshed from the edits (a
    // text that is no number reads 0). The copy flag makes no difference: the
    // item stays the group's, and no one else deletes it.
    CVariantValue& GetValue(CVariantValue& out, int copy) override
    {
        Item* item = TakeOwnItemForWriting();
        for (int i = 0; i < FieldCount; ++i) {
            CVariantValue field;
            m_subGroups[i]->GetValue(field, 0);
            Fields::At(item->GetValue(), i) = field.GetInt();
        }
        out.SetObjectPointer(item);
        return out;
    }

    int SetReadOnly() override
    {
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            sub->SetReadOnly();
        return 0;
    }

    // Only the sub-groups freeze: the chip keeps taking drops, which write
    // into the frozen edits.
    int Freeze(const void* key) override
    {
        m_pFrozenKey = key;
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            sub->Freeze(key);
        return 0;
    }

    int ShowFrozen() override
    {
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            sub->ShowFrozen();
        return 0;
    }

    int Unfreeze() override
    {
        m_pFrozenKey = nullptr;
        for (CCtrlGroupParameterNumberEdit* sub : m_subGroups)
            sub->Unfreeze();
        return 0;
    }

    // Only items of the group's kind and sub-kind.
    int AcceptsData(INewData* item) override
    {
        return item && item->GetKind() == TComposeItemKind<Item>::Kind &&
                       item->GetSubKind() == TComposeItemKind<Item>::SubKind
                   ? 1
                   : 0;
    }

    // The own item edited in its editor shows in the edits; an own item that
    // someone else deletes is forgotten. Other items as in every group.
    int OnNewDataChanged(int code, INewData* item) override
    {
        if (item && item == m_pOwnItem) {
            if (code == NewDataEventChanged)
                ShowFields(m_pOwnItem->GetValue(), 0, 0);
            else if (code == NewDataEventDeleting)
                m_pOwnItem = nullptr;
            return 0;
        }
        return Base::OnNewDataChanged(code, item);
    }

    // ICtrlGroupParent, as owner of the sub-groups: their value changes tell
    // nobody; edit and creation requests go to the group's own owner.
    int OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem, INewData* previousItem) override
    {
        return 0;
    }
    void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) override
    {
        if (m_pOwner)
            m_pOwner->EditNewData(callback, item, templateItem);
    }
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override
    {
        if (m_pOwner)
            m_pOwner->RequestNewData(callback, valueType, kind, subKind, rows, columns);
    }

    // Null until the first GetValue.
    Item* GetOwnItem() const { return m_pOwnItem; }
    const std::vector<CCtrlGroupParameterNumberEdit*>& GetSubGroups() const { return m_subGroups; }
    int GetFirstNotReadyIndex() const { return m_nFirstNotReady; }

protected:
    // The chip (a drop target that copies), then one number group per field
    // with the group as their owner, on the same parent window.
    ICtrlGroupNewDataCompose(QWidget* parent, ICtrlGroupParent* owner, const std::array<QString, FieldCount>& captions)
        : Base(parent, owner, Code)
        , m_captions(captions)
    {
        if (m_pChip)
            m_pChip->MakeTransparent();
        m_pDropForwarder = std::make_unique<CComposeDropForwarder>(m_pChip);
        for (int i = 0; i < FieldCount; ++i) {
            auto* sub = new CCtrlGroupParameterNumberEdit(parent, static_cast<ICtrlGroupParent*>(this));
            m_subGroups.push_back(sub);
            for (QWidget* widget : {static_cast<QWidget*>(sub->GetCaption()), sub->GetMainControl()})
                m_pDropForwarder->Watch(widget);
        }
        SetDropEffect(static_cast<int>(DROPEFFECT_COPY));
    }

    // Puts the fields into the edits (INT values).
    void ShowFields(const typename Item::ValueType& value, int check, int releaseOld)
    {
        for (int i = 0; i < FieldCount; ++i)
            m_subGroups[i]->ShowValue(CVariantValue(static_cast<int>(Fields::At(value, i))), check, releaseOld);
    }

    // The own item, ready to be written. One that a stopped run still reads
    // (the run's guard objects to changing it) goes to that run, which
    // deletes it when it ends, and a new one takes its place.
    Item* TakeOwnItemForWriting()
    {
        if (m_pOwnItem && m_pOwnItem->QueryListeners(NewDataEventChanged) != 0)
            HandOwnItemToRun();
        if (!m_pOwnItem) {
            m_pOwnItem = new Item();
            m_pOwnItem->AddChangeListener(this);
        }
        return m_pOwnItem;
    }

    // A run deletes the temporary items it was given when it ends.
    void HandOwnItemToRun()
    {
        m_pOwnItem->RemoveChangeListener(this);
        m_pOwnItem->SetNewItemFlag(1);
        m_pOwnItem = nullptr;
    }

    Item* m_pOwnItem = nullptr;
    int m_nFirstNotReady = 0;
    std::vector<CCtrlGroupParameterNumberEdit*> m_subGroups;
    const std::array<QString, FieldCount> m_captions;
    std::unique_ptr<CComposeDropForwarder> m_pDropForwarder;
};

// x and y of an integer point; follows the position of a shape moved or drawn
// on an image while registered as a shape-changed listener.
class CCtrlGroupNewDataComposePoint : public ICtrlGroupNewDataCompose<CNewDataPoint2i, CTRL_GROUP_COMPOSE_POINT>
{
public:
    CCtrlGroupNewDataComposePoint(QWidget* parent, ICtrlGroupParent* owner);

    // Events 1 and 2: the shape's position (a point, or a rectangle's top
    // left) goes into the edits; the owner is not told. Other events, and a
    // shape that cannot be read, change nothing. 0.
    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                       IShape* shape) override;
};

// Left, top, width and height of an integer rectangle; follows the region of
// interest on an image while registered as a shape-region listener.
class CCtrlGroupNewDataComposeRect : public ICtrlGroupNewDataCompose<CNewDataRect2i, CTRL_GROUP_COMPOSE_RECT>
{
public:
    CCtrlGroupNewDataComposeRect(QWidget* parent, ICtrlGroupParent* owner);

    // With a window, the rectangle goes into the four edits; the owner is not
    // told. Without one (a source whose shapes were reset) nothing changes. 0.
    int OnShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                      IShape* shape) override;
};
