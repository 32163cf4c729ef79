#include "datacontrols/StaticNewData.h"

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupParameter.h"
#include "data/NewData.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

IStaticNewData::IStaticNewData() = default;

IStaticNewData::~IStaticNewData() = default;

bool IStaticNewData::Create(QWidget* parent)
{
    setParent(parent);
    if (parent) {
        QFont chipFont = parent->font();
        chipFont.setWeight(QFont::Normal);
        setFont(chipFont);
    }
    SetCtrlId(this, TakeCtrlId());
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(IsTabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    // The chip paints all of itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    show();
    RegisterDropTarget();
    return true;
}

void IStaticNewData::SetDescriptor(CParameterConfig* descriptor)
{
    m_pDescriptor = descriptor;
    updateGeometry();
    update();
}

INewData* IStaticNewData::SetData(INewData* item)
{
    INewData* previous = m_pItem;
    m_pItem = item;
    // The form gives the chip the room its new text needs.
    updateGeometry();
    update();
    return previous;
}

int IStaticNewData::ClearData()
{
    m_pItem = nullptr;
    return 0;
}

void IStaticNewData::DeleteData()
{
    INewData* item = m_pItem;
    m_pItem = nullptr;
    if (!item)
        return;
    // Whoever deletes an item tells its listeners first, so none keeps it.
    item->NotifyChanged(NewDataEventDeleting);
    delete item;
}

CVariantValue& IStaticNewData::GetData(CVariantValue& out, int copy) const
{
    out.Clear();
    if (!m_pItem)
        return out;
    if (!copy) {
        out.SetObjectPointer(m_pItem);
        return out;
    }
    INewData* clone = m_pItem->CloneNewData();
    if (clone)
        clone->SetNewItemFlag(1);
    out.SetObjectPointer(clone);
    return out;
}

int IStaticNewData::IsValid() const
{
    if (m_pItem)
        return 1;
    return m_pDescriptor && (m_pDescriptor->m_nFlags & PARAMETER_FLAG_OPTIONAL) ? 1 : 0;
}

int IStaticNewData::GetDescriptorSubKind() const
{
    return m_pDescriptor ? m_pDescriptor->m_nSubKind : 0;
}

// ----------------------------------------------------------------- dropping

bool IStaticNewData::AcceptsData(INewData* item)
{
    if (!item)
        return true;
    if (!m_pDescriptor)
        return m_pOwnerGroup && m_pOwnerGroup->AcceptsData(item) != 0;
    return item->GetKind() == m_pDescriptor->m_nDataKind &&
           (m_pDescriptor->m_nSubKind == 0 || item->GetSubKind() == m_pDescriptor->m_nSubKind);
}

DROPEFFECT IStaticNewData::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point)
{
    if (m_pRedirect)
        return INewDataDropNotify::OnDragOver(data, keyState, point);
    return GetPayloadDropEffect(data);
}

DROPEFFECT IStaticNewData::OnDrop(const QMimeData* data, DROPEFFECT defaultEffect, DROPEFFECT allowedEffects,
                                  const QPoint& point)
{
    if (m_pRedirect)
        return INewDataDropNotify::OnDrop(data, defaultEffect, allowedEffects, point);
    // The drop target asks the drag-over again at the drop; this keeps a direct
    // call to the same rules (a stale payload, a frozen chip, a refused item).
    if (GetPayloadDropEffect(data) == DROPEFFECT_NONE)
        return DROPEFFECT_NONE;
    const DROPEFFECT effect = static_cast<DROPEFFECT>(m_nDropEffect);
    CVariantValue value;
    value.SetObjectPointer(GetPayloadItem(data));
    if (m_pOwnerGroup) {
        if (effect == DROPEFFECT_LINK)
            m_pOwnerGroup->ShowValue(value, 0, 0);
        else if (effect == DROPEFFECT_COPY)
            m_pOwnerGroup->CopyValue(value, 0);
    }
    return effect;
}

int IStaticNewData::RegisterDropTarget()
{
    return RegisterDropTargetOn(this);
}

// ------------------------------------------------------------------ drawing

SChipText IStaticNewData::GetChipText() const
{
    if (m_pItem && RecognisesItem(*m_pItem)) {
        QString text;
        m_pItem->GetNewDataText(text, NewDataTextInformation);
        return {text, true};
    }
    return {IsDropEnabled() ? GetPrompt() : ChipNullText, false};
}

int IStaticNewData::GetIndentWidth() const
{
    return QFontMetrics(font()).horizontalAdvance(QStringLiteral("    "));
}

void IStaticNewData::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter, rect());
}

void IStaticNewData::DrawItem(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.fillRect(rect, ChipFillColour);
    painter.setFont(font());
    painter.setPen(Qt::black);
    const SChipText shown = GetChipText();
    const QRect inset = rect.adjusted(ChipTextInsetX, ChipTextInsetY, -ChipTextInsetX, -ChipTextInsetY);
    if (shown.itemText) {
        DrawItemText(painter, inset, shown.text);
    } else {
        painter.setClipRect(rect);
        // A prompt too wide for the chip (a long type name in a narrow chip)
        // breaks between words rather than losing both ends under the frame.
        if (QFontMetrics(painter.font()).horizontalAdvance(shown.text) <= inset.width())
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, shown.text);
        else
            painter.drawText(inset, Qt::AlignCenter | Qt::TextWordWrap, shown.text);
    }
    painter.setClipping(false);
    // One pixel inside the edges.
    painter.setPen(QPen(hasFocus() ? ChipFocusColour : ChipFrameColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

namespace {

// A line of an item text: its indentation depth (leading tabs) and its text.
std::pair<int, QString> ChipLine(QString line)
{
    int depth = 0;
    while (depth < line.size() && line.at(depth) == QLatin1Char('\t'))
        ++depth;
    line.remove(0, depth);
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    line.remove(QLatin1Char('\r'));
    return {depth, line};
}

} // namespace

QSize IStaticNewData::sizeHint() const
{
    const SChipText shown = GetChipText();
    const QFontMetrics metrics(font());
    if (!shown.itemText)
        return QSize(metrics.horizontalAdvance(shown.text) + 2 * ChipTextInsetX, metrics.height() + 2 * ChipTextInsetY);
    const int indent = GetIndentWidth();
    int width = 0;
    const QStringList lines = shown.text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const auto [depth, line] = ChipLine(raw);
        width = std::max(width, depth * indent + metrics.horizontalAdvance(line));
    }
    // The last line's descent stays inside the inset as well.
    return QSize(width + 2 * ChipTextInsetX,
                 static_cast<int>(lines.size()) * metrics.lineSpacing() + 2 * ChipTextInsetY + 1);
}

void IStaticNewData::DrawItemText(QPainter& painter, const QRect& rect, const QString& text) const
{
    if (rect.isEmpty())
        return;
    painter.setClipRect(rect);
    const QFontMetrics metrics(painter.font());
    const int indent = GetIndentWidth();
    int y = rect.top();
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        if (y >= rect.bottom())
            break;
        const auto [depth, line] = ChipLine(raw);
        painter.drawText(QPoint(rect.left() + depth * indent, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}

// ------------------------------------------------------------ mouse, focus

void IStaticNewData::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void IStaticNewData::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    int flags = MK_LBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    ICtrlGroupParameter* group = m_pRedirect ? m_pRedirect->GetOwnerGroup() : m_pOwnerGroup;
    if (group)
        group->EditData(flags);
}

void IStaticNewData::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void IStaticNewData::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
