/*
 * Groups that hold one data item and show it through one of their nested groups, hiding their own
 * chip meanwhile. The matrix group shows image sub-kind matrices in the image group and others in
 * a read-only matrix editor. The single-matrix group uses an editor only, and the 3D group picks a
 * matrix or array group by kind. ShowValue keeps one order: close the active group, store the
 * value, hide, activate, redirect drops, apply config, relayout, then show. The watch helper keeps
 * the set of items listened to in step with the wanted list.
 */
#include "datacontrols/CtrlGroupNewDataPoly.h"

#include "calls/ParameterConfig.h"
#include "common/TextHelpers.h"
#include "controls/FormParametersCollect.h"
#include "data/FunctionTreeNode.h"
#include "data/SharedNames.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"
#include "datacontrols/CtrlGroupNewDataValues.h"

#include <algorithm>

namespace {

// The item of the value when it is a matrix item, else null.
INewData* MatrixItemOf(const CVariantValue& value)
{
    // The cast only tests the type; the pointer returned is the original item.
    INewData* item = value.GetObjectPointer();
    return dynamic_cast<INewDataMatrix*>(item) ? item : nullptr;
}

int IsMatrixKind(const INewData* item)
{
    return item && item->GetKind() == NewDataKindMatrix ? 1 : 0;
}

} // namespace

// ------------------------------------------------------------------ helpers

bool CStaticNewDataPolyMask::AcceptsData(INewData* item)
{
    // True if any nested target accepts the item; an empty list of targets accepts nothing.
    return std::any_of(m_nestedTargets.begin(), m_nestedTargets.end(),
                       [item](INewDataDropNotify* target) { return target->AcceptsData(item); });
}

bool CStaticNewDataPolyMask::AcceptsPayload(const CFunctionTreeNode& node)
{
    // Drops on the frozen nested group's display arrive here through the redirect.
    if (m_pOwnerGroup && m_pOwnerGroup->IsFrozen())
        return false;
    return IStaticNewData::AcceptsPayload(node);
}

void CPolyItemWatch::Watch(std::initializer_list<INewData*> items)
{
    // Nulls and duplicates are dropped in order, e.g. {a, null, a, b} becomes {a, b}.
    std::vector<INewData*> wanted;
    for (INewData* item : items) {
        if (item && std::find(wanted.begin(), wanted.end(), item) == wanted.end())
            wanted.push_back(item);
    }
    // Items no longer wanted stop listening, and only newly wanted ones start, so an item in both
    // lists is never registered twice.
    for (INewData* item : m_items) {
        if (std::find(wanted.begin(), wanted.end(), item) == wanted.end())
            item->RemoveChangeListener(this);
    }
    for (INewData* item : wanted) {
        if (std::find(m_items.begin(), m_items.end(), item) == m_items.end())
            item->AddChangeListener(this);
    }
    m_items = std::move(wanted);
}

int CPolyItemWatch::OnNewDataChanged(int code, INewData* item)
{
    // Only the deleting event matters, and only for a watched item.
    if (code != NewDataEventDeleting)
        return 0;
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end())
        return 0;
    // Forgotten before the callback runs, so a Watch call made from the callback no longer holds
    // the deleted item.
    m_items.erase(it);
    item->RemoveChangeListener(this);
    if (m_onDeleting)
        m_onDeleting(item);
    return 0;
}

QString BuildPolyOptions(const std::vector<std::pair<QString, QString>>& parts)
{
    QString options;
    // For example {{"a","1"},{"b","2"}} builds "a=1,b=2," and cutting one character leaves
    // "a=1,b=2"; an empty list gives an empty string.
    for (const auto& [key, value] : parts)
        options += key + QLatin1Char('=') + value + QLatin1Char(',');
    if (!options.isEmpty())
        CutTextTail(options, 1);
    return options;
}

void PassShapeSourceToImageGroup(ICtrlGroupParameter* group, IShapeSource* source)
{
    // The code check guards the cast: null and non-image groups are ignored.
    if (group && group->GetControlCode() == CTRL_GROUP_IMAGE)
        static_cast<CCtrlGroupNewDataMatrixImage*>(group)->SetShapeSource(source);
}

bool RelayoutFormOf(QWidget* window, int dropMode)
{
    // Walks up the parent chain to the nearest form; without one, nothing is laid out and false is
    // returned.
    for (QWidget* w = window; w; w = w->parentWidget()) {
        if (auto* form = dynamic_cast<CFormParametersCollect*>(w)) {
            form->LayoutGroups(0, GROUP_LAYOUT_STANDARD, dropMode);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- code 512

CCtrlGroupNewDataPolyMatrix::CCtrlGroupNewDataPolyMatrix(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupNewDataPoly(parent, owner, CTRL_GROUP_POLY_MATRIX)
{
    // The order fixes the indices: the editor is nested group 0 and the image group is 1, as
    // GetMatrixEdit and GetImageGroup assume.
    AddNestedGroups({new CCtrlGroupParameterMatrixEdit(parent, this), new CCtrlGroupNewDataMatrixImage(parent, this)});
}

CCtrlGroupNewDataPolyMatrix::~CCtrlGroupNewDataPolyMatrix()
{
    // A hook may have registered this group as a source; the registry must not keep it.
    if (INotifyRegistry* registry = GetNotifyRegistry()) {
        registry->RemoveMatrixViewSource(this);
        registry->RemoveShapeRegionSource(this);
    }
}

CCtrlGroupParameterMatrixEdit* CCtrlGroupNewDataPolyMatrix::GetMatrixEdit() const
{
    return static_cast<CCtrlGroupParameterMatrixEdit*>(m_nested[0]);
}

CCtrlGroupNewDataMatrixImage* CCtrlGroupNewDataPolyMatrix::GetImageGroup() const
{
    return static_cast<CCtrlGroupNewDataMatrixImage*>(m_nested[1]);
}

int CCtrlGroupNewDataPolyMatrix::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    INewData* item = MatrixItemOf(value);
    // An emptied nested group (its item deleted) still closes on an empty value.
    if (item == GetHeldItem() && (item || !m_pActive))
        return 0;
    // An empty value closes the nested group, clears the held value and the watch, and shows this
    // group's own chip again.
    if (!item) {
        OnNestedGroupClosed();
        m_value = CVariantValue();
        SyncWatch();
        Show();
        return 0;
    }
    if (m_pActive)
        OnNestedGroupClosed();
    INewData* previous = GetHeldItem();
    m_value = value;
    Hide();
    // Image sub-kind matrices go to the image group; any other matrix goes to the read-only
    // editor.
    if (item->GetSubKind() == ImageMatrixSubKind) {
        INewData* clone = MakeDisplayClone(item);
        SyncWatch();
        CCtrlGroupNewDataMatrixImage* image = GetImageGroup();
        // Activated with the item's name as title before the redirect and config are applied, so
        // the config sees these options.
        Activate(image, BuildPolyOptions({{PARAMETER_TITLE_TEXT, item->GetName()}}));
        // Drops on the image display reach this group's chip, whose AcceptsPayload refuses them
        // while the owner group is frozen.
        image->SetDropRedirect(m_pChip);
        image->ApplyConfig();
        RelayoutForm();
        // The image group tells the owner through this group.
        CVariantValue shown;
        shown.SetObjectPointer(clone);
        // The image group is shown the display clone, while the original item is the one listened
        // to.
        image->ShowValue(shown, check, releaseOld);
        ListenFor(item);
        return 0;
    }
    // With no config, the group counts as not a result.
    const bool result = GetConfig() && (GetConfig()->m_nFlags & PARAMETER_FLAG_RESULT);
    std::vector<std::pair<QString, QString>> options{{PARAMETER_TITLE_TEXT, item->GetName()},
                                                     {PARAMETER_GROUP_READONLY, QStringLiteral("1")}};
    // A result's grid reports to nobody.
    if (!result)
        options.emplace_back(MATRIX_VIEW_LISTENER, PointerToText(static_cast<INotifySourceMatrixView*>(this)));
    options.emplace_back(MATRIX_SHOW_TITLE, QStringLiteral("1"));
    // The previous item is passed along with the new one and the options.
    ShowCloneInEditor(GetMatrixEdit(), BuildPolyOptions(options), item, previous);
    return 0;
}

int CCtrlGroupNewDataPolyMatrix::AcceptsData(INewData* item)
{
    return IsMatrixKind(item);
}

int CCtrlGroupNewDataPolyMatrix::OnMatrixViewSourceNotify(int event, LPARAM a, LPARAM)
{
    // Only selections with a non-null pointer count; the pointer is to four 32-bit integers.
    if (event != MATRIX_VIEW_SELECTION || !a)
        return 0;
    // x, y, width, height of the selected cells.
    const auto* cells = reinterpret_cast<const std::int32_t*>(a);
    // The selected cells are reported as a shape region from this group's chip, with no shape.
    OnShapeRegionSourceNotify(m_pChip, cells[0], cells[1], cells[2], cells[3], nullptr);
    return 0;
}

int CCtrlGroupNewDataPolyMatrix::OnShapeRegionSourceNotify(QWidget* window, int x, int y, int width, int height,
                                                           IShape* shape)
{
    if (INotifyRegistry* registry = GetNotifyRegistry())
        registry->NotifyShapeRegion(this, window, x, y, width, height, shape);
    return 0;
}

// ---------------------------------------------------------------- code 513

CCtrlGroupNewDataPolySingleMatrixData::CCtrlGroupNewDataPolySingleMatrixData(QWidget* parent,
                                                                             ICtrlGroupParent* owner)
    : ICtrlGroupNewDataPoly(parent, owner, CTRL_GROUP_POLY_SINGLE_MATRIX)
{
    AddNestedGroups({new CCtrlGroupParameterMatrixEdit(parent, this)});
}

CCtrlGroupNewDataPolySingleMatrixData::~CCtrlGroupNewDataPolySingleMatrixData()
{
    if (INotifyRegistry* registry = GetNotifyRegistry())
        registry->RemoveMatrixViewSource(this);
}

CCtrlGroupParameterMatrixEdit* CCtrlGroupNewDataPolySingleMatrixData::GetMatrixEdit() const
{
    return static_cast<CCtrlGroupParameterMatrixEdit*>(m_nested[0]);
}

int CCtrlGroupNewDataPolySingleMatrixData::ShowValue(const CVariantValue& value, int, int)
{
    INewData* item = MatrixItemOf(value);
    CCtrlGroupParameterMatrixEdit* editor = GetMatrixEdit();
    CVariantValue shown;
    editor->GetValue(shown, 0);
    // Compared against what the editor shows now rather than the held value.
    if (item == shown.GetObjectPointer() && (item || !m_pActive))
        return 0;
    if (!item) {
        // The held value stays.
        OnNestedGroupClosed();
        Show();
        return 0;
    }
    // With a group open, it is closed; otherwise this group's chip is hidden first.
    if (m_pActive)
        OnNestedGroupClosed();
    else
        Hide();
    INewData* previous = GetHeldItem();
    m_value = value;
    // For example, title "Input" and item "M1" give "Input - M1".
    const QString title = GetTitleText() + QStringLiteral(" - ") + item->GetName();
    ShowCloneInEditor(editor,
                      BuildPolyOptions({{PARAMETER_TITLE_TEXT, title},
                                        {MATRIX_SHOW_TITLE, QStringLiteral("1")},
                                        {MATRIX_VIEW_LISTENER,
                                         PointerToText(static_cast<INotifySourceMatrixView*>(this))}}),
                      item, previous);
    return 0;
}

int CCtrlGroupNewDataPolySingleMatrixData::AcceptsData(INewData* item)
{
    return IsMatrixKind(item);
}

int CCtrlGroupNewDataPolySingleMatrixData::OnMatrixViewSourceNotify(int event, LPARAM a, LPARAM b)
{
    if (event == MATRIX_VIEW_DOUBLE_CLICK) {
        CVariantValue shown;
        if (m_pActive)
            m_pActive->GetValue(shown, 0);
        // Through the owner part: the held item is edited, not the clone.
        EditNewData(this, shown.GetObjectPointer(), nullptr);
        return 0;
    }
    // Every other grid event is passed to the registry, with the second argument as the grid.
    if (INotifyRegistry* registry = GetNotifyRegistry())
        registry->NotifyMatrixView(this, event, a, reinterpret_cast<CViewVarMatrix*>(b));
    return 0;
}

// ---------------------------------------------------------------- code 514

CCtrlGroupNewDataPoly3DMatrix::CCtrlGroupNewDataPoly3DMatrix(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupNewDataPoly(parent, owner, CTRL_GROUP_POLY_3D_MATRIX)
{
    AddNestedGroups({new CCtrlGroupNewDataMatrixData(parent, this), new CCtrlGroupNewDataArray(parent, this)});
}

int CCtrlGroupNewDataPoly3DMatrix::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    INewData* item = value.GetObjectPointer();
    // No nested group shows another kind: it counts as no item, before anything is hidden.
    if (item && item->GetKind() != NewDataKindMatrix && item->GetKind() != NewDataKindArray)
        item = nullptr;
    if (!item) {
        OnNestedGroupClosed();
        Show();
        return 0;
    }
    // The same item already shown needs nothing; a different one closes the open group first.
    if (m_pActive) {
        CVariantValue shown;
        m_pActive->GetValue(shown, 0);
        if (shown.GetObjectPointer() == item)
            return 0;
        OnNestedGroupClosed();
    }
    Hide();
    m_value = value;
    SyncWatch();
    // Matrices go to nested group 0 and arrays to nested group 1.
    Activate(item->GetKind() == NewDataKindMatrix ? m_nested[0] : m_nested[1],
             BuildPolyOptions({{PARAMETER_TITLE_TEXT, GetTitleText()}}));
    m_pActive->SetDropRedirect(m_pChip);
    m_pActive->ApplyConfig();
    RelayoutForm();
    // The held item itself: the nested group binds it and tells the owner through this group.
    m_pActive->ShowValue(m_value, check, releaseOld);
    return 0;
}

int CCtrlGroupNewDataPoly3DMatrix::AcceptsData(INewData* item)
{
    return item && (item->GetKind() == NewDataKindMatrix || item->GetKind() == NewDataKindArray) ? 1 : 0;
}

CLayoutRect CCtrlGroupNewDataPoly3DMatrix::LayoutEmpty(const CLayoutRect& rect, int flags)
{
    const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
    // With no nested group shown, the chip takes a fixed matrix-chip size at the controls' top
    // left, and the space below it is returned.
    if (m_pChip)
        m_pChip->setGeometry(controls.left, controls.top, MatrixChipWidth, MatrixChipHeight);
    return CLayoutRect(rect.left, controls.top + MatrixChipHeight, rect.right, rect.bottom);
}
