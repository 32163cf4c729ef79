/*
 * Forwards each drag callback to the redirect handler, using a flag held for the length of the
 * call to stop loops; with no handler the base answers no effect. EnableDrop, SetDropOption,
 * SetDisabled and SetDropEffect store a new value and return the old one. RegisterDropTargetOn
 * connects the member drop target's callbacks to the virtual drag methods, so a part's overrides
 * receive them. GetPayloadDropEffect and GetPayloadItem resolve the dragged payload to a tree node
 * and accept only data-item, image and video kinds.
 */
#include "controls/NewDataDropNotify.h"

#include "data/FunctionTreeNode.h"

#include <QPoint>

namespace {

// Shared by AcceptsPayload and GetPayloadItem, so both agree on which node kinds carry an item.
bool IsItemNodeKind(std::int32_t kind)
{
    return kind == TREE_NODE_DATA_ITEM || kind == TREE_NODE_IMAGE || kind == TREE_NODE_VIDEO;
}

} // namespace

DROPEFFECT INewDataDropNotify::OnDrop(const QMimeData* data, DROPEFFECT defaultEffect, DROPEFFECT allowedEffects,
                                      const QPoint& point)
{
    // A redirect chain that loops back drops nothing instead of recursing forever.
    if (!m_pRedirect || m_bForwarding)
        return DROPEFFECT_NONE;
    // Set before the call, so a chain that leads back here finds the flag and answers
    // DROPEFFECT_NONE. For example, after SetDropRedirect(this), the inner OnDrop returns none. It
    // is cleared afterwards so the next event forwards again.
    m_bForwarding = true;
    const DROPEFFECT effect = m_pRedirect->OnDrop(data, defaultEffect, allowedEffects, point);
    m_bForwarding = false;
    return effect;
}

DROPEFFECT INewDataDropNotify::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keyState,
                                          const QPoint& point)
{
    if (!m_pRedirect || m_bForwarding)
        return DROPEFFECT_NONE;
    m_bForwarding = true;
    const DROPEFFECT effect = m_pRedirect->OnDragOver(data, keyState, point);
    m_bForwarding = false;
    return effect;
}

void INewDataDropNotify::OnDragLeave()
{
    if (!m_pRedirect || m_bForwarding)
        return;
    m_bForwarding = true;
    m_pRedirect->OnDragLeave();
    m_bForwarding = false;
}

void INewDataDropNotify::OnDropRefused(const QMimeData* data)
{
    if (!m_pRedirect || m_bForwarding)
        return;
    m_bForwarding = true;
    m_pRedirect->OnDropRefused(data);
    m_bForwarding = false;
}

bool INewDataDropNotify::AcceptsPayload(const CFunctionTreeNode& node)
{
    // The kind is checked first, so AcceptsData is only asked about nodes that carry an item.
    return IsItemNodeKind(node.kind) && AcceptsData(node.item);
}

int INewDataDropNotify::EnableDrop(int enabled)
{
    const int previous = m_nDropEnabled;
    m_nDropEnabled = enabled;
    return previous;
}

int INewDataDropNotify::SetDropOption(int option)
{
    const int previous = m_nDropOption;
    m_nDropOption = option;
    return previous;
}

int INewDataDropNotify::SetDisabled(int disabled)
{
    const int previous = m_nDisabled;
    m_nDisabled = disabled;
    return previous;
}

int INewDataDropNotify::SetDropEffect(int effect)
{
    const int previous = m_nDropEffect;
    m_nDropEffect = effect;
    return previous;
}

int INewDataDropNotify::SetDropRedirect(INewDataDropNotify* handler)
{
    // The handler is not checked for cycles here; the forwarding flag ends any loop at call time.
    m_pRedirect = handler;
    return 0;
}

int INewDataDropNotify::RegisterDropTargetOn(QWidget* window)
{
    // Returns 0 in every case, including a null window, a second registration, or a window that
    // already has any drop target, so the result tells nothing.
    if (!window || m_dropTarget.GetWindow() || COleDropTargetEx::FromWindow(window))
        return 0;
    // One callback serves both enter and over, so entering answers exactly what hovering would.
    auto over = [this](QWidget*, const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point) {
        return OnDragOver(data, keyState, point);
    };
    m_dropTarget.SetDragEnterCallback(over);
    m_dropTarget.SetDragOverCallback(over);
    m_dropTarget.SetDropExCallback([this](QWidget*, const QMimeData* data, DROPEFFECT defaultEffect,
                                          DROPEFFECT allowedEffects, const QPoint& point) {
        return OnDrop(data, defaultEffect, allowedEffects, point);
    });
    m_dropTarget.SetDragLeaveCallback([this](QWidget*) { OnDragLeave(); });
    m_dropTarget.SetDropRefusedCallback([this](QWidget*, const QMimeData* data) { OnDropRefused(data); });
    m_dropTarget.Register(window);
    return 0;
}

DROPEFFECT INewDataDropNotify::GetPayloadDropEffect(const QMimeData* data)
{
    // Both flags are checked before the payload is looked up; either one blocks every drop.
    if (!m_nDropEnabled || m_nDisabled)
        return DROPEFFECT_NONE;
    const CFunctionTreeNode* node = GetTreeNodePayload(data);
    if (!node || !AcceptsPayload(*node))
        return DROPEFFECT_NONE;
    // The stored effect is returned as it is; the drop target narrows it to the allowed effects
    // afterwards.
    return static_cast<DROPEFFECT>(m_nDropEffect);
}

INewData* INewDataDropNotify::GetPayloadItem(const QMimeData* data)
{
    const CFunctionTreeNode* node = GetTreeNodePayload(data);
    // This ignores the drop flags and AcceptsData: only the node kind decides.
    return node && IsItemNodeKind(node->kind) ? node->item : nullptr;
}
