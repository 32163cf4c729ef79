/*
 * Implements the chip widget that shows a data-item group's item or a prompt, takes items dropped
 * from the workspace tree and passes edit requests to its owner group. Each drag callback first
 * defers to a redirect target when one is set. Otherwise the drop effect comes from the payload
 * test, and a refusal text is shown as a tooltip during the drag and kept in m_strRefusal, so a
 * refused drop can log it. Painting, sizeHint and heightForWidth all go through GetChipText and
 * LayOutItemText, so the rows painted are the rows measured. Emptying, from Delete, the context
 * menu or Empty itself, is gated by CanEmpty and sent as a Shift+double-click edit request.
 */
#include "datacontrols/StaticNewData.h"

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupParameter.h"
#include "data/FunctionTreeNode.h"
#include "data/NewData.h"
#include "data/NewDataRegistry.h"
#include "platform/RunningInfo.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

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
    // Zero size until the parent's layout places it through sizeHint and heightForWidth.
    setGeometry(0, 0, 0, 0);
    // A chip that is not a tab stop still takes focus on a click, so the focus frame and Delete
    // work after a press.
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
    // updateGeometry makes the layout ask sizeHint and heightForWidth again for the new
    // declaration.
    updateGeometry();
    update();
}

INewData* IStaticNewData::SetData(INewData* item)
{
    // The chip does not delete the previous item; the caller receives it and decides its fate.
    INewData* previous = m_pItem;
    m_pItem = item;
    // The form gives the chip the room its new text needs.
    updateGeometry();
    update();
    return previous;
}

int IStaticNewData::ClearData()
{
    // Unlike SetData, neither geometry nor painting is refreshed, so the old text stays drawn
    // until the next repaint.
    m_pItem = nullptr;
    return 0;
}

void IStaticNewData::DeleteData()
{
    INewData* item = m_pItem;
    // Cleared before notifying, so a listener that reads the chip during NotifyChanged finds no
    // item.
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
    // Without the copy flag the value carries the chip's own pointer and the chip keeps holding
    // it.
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
    // Without an item only an optional declaration counts as valid; a chip with no declaration is
    // then invalid.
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
    // With neither a declaration nor an owner group, every non-null item is refused.
    if (!m_pDescriptor)
        return m_pOwnerGroup && m_pOwnerGroup->AcceptsData(item) != 0;
    // For example, a declared matrix kind with sub-kind 0 takes a matrix of any sub-kind, while
    // sub-kind 2 takes only sub-kind 2.
    return item->GetKind() == m_pDescriptor->m_nDataKind &&
           (m_pDescriptor->m_nSubKind == 0 || item->GetSubKind() == m_pDescriptor->m_nSubKind);
}

DROPEFFECT IStaticNewData::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point)
{
    if (m_pRedirect)
        return INewDataDropNotify::OnDragOver(data, keyState, point);
    // Only a refused payload gets a tooltip; ShowRefusal ignores an empty reason, such as for a
    // payload that is not a tree node.
    const DROPEFFECT effect = GetPayloadDropEffect(data);
    if (effect == DROPEFFECT_NONE)
        ShowRefusal(GetRefusalText(data), point);
    return effect;
}

void IStaticNewData::OnDragLeave()
{
    if (m_pRedirect) {
        INewDataDropNotify::OnDragLeave();
        return;
    }
    // The tooltip is hidden only while it still shows this chip's refusal, so one shown meanwhile
    // by another widget stays.
    if (!m_strRefusal.isEmpty() && QToolTip::isVisible() && QToolTip::text() == m_strRefusal)
        QToolTip::hideText();
    m_strRefusal.clear();
}

void IStaticNewData::OnDropRefused(const QMimeData* data)
{
    if (m_pRedirect) {
        INewDataDropNotify::OnDropRefused(data);
        return;
    }
    // The payload, when the drop brought one; else what the drag was told.
    QString text = data ? GetRefusalText(data) : QString();
    if (text.isEmpty())
        text = m_strRefusal;
    // Nothing is logged when neither source gives a reason.
    if (!text.isEmpty())
        SendRunningInfo(RUNNING_INFO_WARNING, QStringLiteral("Drag and drop"), text);
}

void IStaticNewData::ShowRefusal(const QString& text, const QPoint& point)
{
    if (text.isEmpty())
        return;
    // Where the person is looking: at the cursor on the chip. The log waits
    // for the drop: a drag on its way to another input only passes here.
    QToolTip::showText(mapToGlobal(point), text, this);
    // Kept so OnDropRefused can log it and OnDragLeave can recognise its own tooltip.
    m_strRefusal = text;
}

QString DescribeNewDataKind(int kind, int subKind)
{
    QString what;
    switch (kind) {
    case NewDataKindPoint: what = QStringLiteral("a point"); break;
    case NewDataKindScalar: what = QStringLiteral("a scalar"); break;
    case NewDataKindSize: what = QStringLiteral("a size"); break;
    case NewDataKindRect: what = QStringLiteral("a rectangle"); break;
    case NewDataKindMatrix:
        // Matrix sub-kind 1 reads as a matrix and 2 as an image; any other sub-kind, 0 included,
        // names both.
        what = subKind == 1 ? QStringLiteral("a matrix") : subKind == 2 ? QStringLiteral("an image")
                                                                        : QStringLiteral("a matrix or an image");
        break;
    // These kinds return at once, without the type-name suffix that the first five cases get.
    case NewDataKindVideo: return QStringLiteral("a video");
    case NewDataKindArray: return QStringLiteral("an array of matrices");
    case NewDataKindStatModel: return QStringLiteral("a statistical model");
    case NewDataKindObjectDetector: return QStringLiteral("an object detector");
    case NewDataKindDetectorSample: return QStringLiteral("detector sample data");
    default: return QStringLiteral("an item of another kind");
    }
    const QString type = GetNewDataTypeName(kind, subKind);
    // An empty type name leaves the bare phrase without parentheses.
    return type.isEmpty() ? what : what + QStringLiteral(" (") + type + u')';
}

QString IStaticNewData::GetAcceptedText() const
{
    if (m_pDescriptor)
        return DescribeNewDataKind(m_pDescriptor->m_nDataKind, m_pDescriptor->m_nSubKind);
    // Without a declaration the chip can only say "another kind"; concrete chips may override this
    // virtual.
    return QStringLiteral("another kind of item");
}

namespace {

// How a matrix comes to be an image item: through an image file, or by
// applying a result to an open image.
const QString ImageFromMatrixHint = QStringLiteral(
    "A matrix becomes an image through an image file: \"save...\" of an image result, or \"To image...\" in a "
    "matrix's editor, writes one, and File > Open opens it into the Image zone. \"<<apply\" copies a result "
    "into an open image of the result's name.");

} // namespace

QString IStaticNewData::GetRefusalText(const QMimeData* data)
{
    const CFunctionTreeNode* node = GetTreeNodePayload(data);
    // Only tree-node payloads get a reason; the empty string returned otherwise means nothing to
    // show or log.
    if (!node)
        return QString();
    ICtrlGroupParameter* group = m_pOwnerGroup;
    // The input is named by the declared name, else by the group's title, else by a generic
    // phrase.
    QString input = group && group->GetConfig() ? group->GetConfig()->m_strName : QString();
    if (input.isEmpty() && group)
        input = group->GetTitleText();
    if (input.isEmpty())
        input = QStringLiteral("This field");
    // The first check that applies gives the reason, so a disabled chip reports the run even for
    // an item of the right kind.
    if (m_nDisabled)
        return input + QStringLiteral(" is in use by the running function; it takes items again when the run ends.");
    if (!m_nDropEnabled)
        return input + QStringLiteral(" shows a result and takes no items: drag items onto the inputs.");
    INewData* item = GetPayloadItem(data);
    if (!item)
        return input + QStringLiteral(" takes one item at a time: drag an item, not a group of them.");
    if (AcceptsPayload(*node))
        return QString();
    const QString wanted = GetAcceptedText();
    // For example, an input "Source" declared as matrix sub-kind 2 and a dragged matrix "m" of
    // sub-kind 1 get the kind sentence and then the image hint.
    QString text = QStringLiteral("%1 takes %2; \"%3\" is %4.")
                       .arg(input, wanted, item->GetName(), DescribeNewDataKind(item->GetKind(), item->GetSubKind()));
    // Without a declaration, whether an image is wanted is read from the accepted text, which an
    // overriding GetAcceptedText supplies.
    const bool wantsImage = m_pDescriptor ? m_pDescriptor->m_nDataKind == NewDataKindMatrix && m_pDescriptor->m_nSubKind == 2
                                          : wanted.startsWith(QStringLiteral("an image"));
    // At most one hint is added; the NEW_DATA hint is for an item of the declared kind whose
    // sub-kind differs.
    if (wantsImage && item->GetKind() == NewDataKindMatrix && item->GetSubKind() != 2)
        text += u' ' + ImageFromMatrixHint;
    else if (m_pDescriptor && item->GetKind() == m_pDescriptor->m_nDataKind && m_pDescriptor->m_nSubKind != 0)
        text += QStringLiteral(" Make one of that type with the NEW_DATA menu.");
    return text;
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
    // The drag's tooltip and kept reason are cleared before the item is handed on.
    OnDragLeave();
    // The chip's stored effect decides, not the effect the drag proposes; only link and copy reach
    // the group, and any other effect is still returned.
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
    // An item the chip does not recognise is shown as if there were none: the prompt or "Null.".
    if (m_pItem && RecognisesItem(*m_pItem)) {
        QString text;
        m_pItem->GetNewDataText(text, NewDataTextInformation);
        return {text, true};
    }
    return {IsDropEnabled() ? GetPrompt() : ChipNullText, false};
}

int IStaticNewData::GetIndentWidth() const
{
    // One indentation is four spaces wide in the chip's font.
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
    // For example, a 100 by 20 chip gives an inset of 88 by 16 at (6, 2).
    const QRect inset = rect.adjusted(ChipTextInsetX, ChipTextInsetY, -ChipTextInsetX, -ChipTextInsetY);
    if (shown.itemText) {
        DrawItemText(painter, inset, shown.text);
    } else {
        // The prompt is clipped to the whole chip, so a centred single line may run into the inset
        // margins.
        painter.setClipRect(rect);
        // A prompt too wide for the chip (a long type name in a narrow chip)
        // breaks between words rather than losing both ends under the frame.
        if (QFontMetrics(painter.font()).horizontalAdvance(shown.text) <= inset.width())
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, shown.text);
        else
            painter.drawText(inset, Qt::AlignCenter | Qt::TextWordWrap, shown.text);
    }
    // DrawItemText clips to the inset, so clipping is dropped before drawing the frame on the
    // outermost pixels.
    painter.setClipping(false);
    // One pixel inside the edges.
    painter.setPen(QPen(hasFocus() ? ChipFocusColour : ChipFrameColour, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen around a QRect covers one pixel past its right and bottom edges, hence the
    // -1 adjustment.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

namespace {

// A line of an item text: whether it begins with tabs, and its text. However
// many tabs lead it, the line is one indentation in: the texts use runs of
// tabs as a gap, not as depth.
std::pair<bool, QString> ChipLine(QString line)
{
    // For example, "\t\tArea\t12\r" gives (true, "Area 12"): both leading tabs go, the inner tab
    // becomes a space, the carriage return is dropped.
    int tabs = 0;
    while (tabs < line.size() && line.at(tabs) == QLatin1Char('\t'))
        ++tabs;
    line.remove(0, tabs);
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    line.remove(QLatin1Char('\r'));
    return {tabs > 0, line};
}

} // namespace

std::vector<IStaticNewData::SChipRow> IStaticNewData::LayOutItemText(const QString& text, int width) const
{
    const QFontMetrics metrics(font());
    const int indent = GetIndentWidth();
    std::vector<SChipRow> rows;
    // A trailing line feed yields an empty last row, which still counts towards the height.
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const auto [indented, line] = ChipLine(raw);
        const int left = indented ? indent : 0;
        // A negative width never breaks a line; sizeHint uses this to get the unbroken width.
        if (width < 0 || left + metrics.horizontalAdvance(line) <= width) {
            rows.push_back({left, line});
            continue;
        }
        // Too wide for the chip: broken between words (inside a word only
        // when it alone is wider), the rest one indentation further in.
        QTextLayout layout(line, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            // The first row keeps the line's indentation; each continuation row is one indentation
            // further in.
            const int rowLeft = row.textStart() == 0 ? left : left + indent;
            // Kept at least 1 pixel even when the indentation takes the whole width.
            row.setLineWidth(std::max(1, width - rowLeft));
            // trimmed drops the spaces left at each break.
            rows.push_back({rowLeft, line.mid(row.textStart(), row.textLength()).trimmed()});
        }
        layout.endLayout();
    }
    return rows;
}

QSize IStaticNewData::sizeHint() const
{
    const SChipText shown = GetChipText();
    const QFontMetrics metrics(font());
    if (!shown.itemText)
        return QSize(metrics.horizontalAdvance(shown.text) + 2 * ChipTextInsetX, metrics.height() + 2 * ChipTextInsetY);
    int width = 0;
    const std::vector<SChipRow> rows = LayOutItemText(shown.text, -1);
    for (const SChipRow& row : rows)
        width = std::max(width, row.left + metrics.horizontalAdvance(row.text));
    return QSize(width + 2 * ChipTextInsetX, ItemTextHeight(static_cast<int>(rows.size())));
}

bool IStaticNewData::hasHeightForWidth() const
{
    // Only item texts wrap, so only they have a height that depends on width; a prompt keeps
    // sizeHint's height.
    return GetChipText().itemText;
}

int IStaticNewData::heightForWidth(int width) const
{
    const SChipText shown = GetChipText();
    if (!shown.itemText)
        return sizeHint().height();
    // The wrap width is the chip width minus both horizontal insets, the same width DrawItem gives
    // DrawItemText.
    return ItemTextHeight(static_cast<int>(LayOutItemText(shown.text, std::max(0, width - 2 * ChipTextInsetX)).size()));
}

int IStaticNewData::ItemTextHeight(int rows) const
{
    // The last row's descent stays inside the inset as well.
    return rows * QFontMetrics(font()).lineSpacing() + 2 * ChipTextInsetY + 1;
}

void IStaticNewData::DrawItemText(QPainter& painter, const QRect& rect, const QString& text) const
{
    if (rect.isEmpty())
        return;
    painter.setClipRect(rect);
    const QFontMetrics metrics(painter.font());
    int y = rect.top();
    for (const SChipRow& row : LayOutItemText(text, rect.width())) {
        // Rows that would start at or below the bottom are skipped; a partly visible last row is
        // clipped.
        if (y >= rect.bottom())
            break;
        // Text is drawn on its baseline, one ascent below the row's top.
        painter.drawText(QPoint(rect.left() + row.left, y + metrics.ascent()), row.text);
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
    // The flags mirror the modifiers; for example, Ctrl+double-click sends MK_LBUTTON |
    // MK_CONTROL, which is 0x0009.
    int flags = MK_LBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (ICtrlGroupParameter* group = EditingGroup())
        group->EditData(flags);
}

ICtrlGroupParameter* IStaticNewData::EditingGroup() const
{
    return m_pRedirect ? m_pRedirect->GetOwnerGroup() : m_pOwnerGroup;
}

bool IStaticNewData::CanEmpty() const
{
    // When redirected, the redirect target's drop rules are checked, matching the group that
    // EditingGroup picks.
    const INewDataDropNotify* drops = m_pRedirect ? m_pRedirect : this;
    const ICtrlGroupParameter* group = EditingGroup();
    return group && group->GetHeldItem() && !group->IsFrozen() && drops->GetDropOption() == 1 &&
           drops->IsDropEnabled() && !drops->IsDisabled();
}

bool IStaticNewData::Empty()
{
    if (!CanEmpty())
        return false;
    // What Shift+double-click does: the group lets go of the item.
    EditingGroup()->EditData(MK_LBUTTON | MK_SHIFT);
    return true;
}

namespace {

IStaticNewData::MenuRunner& ChipMenuRunner()
{
    // One runner for all chips, empty until SetMenuRunner sets one.
    static IStaticNewData::MenuRunner runner;
    return runner;
}

} // namespace

void IStaticNewData::SetMenuRunner(MenuRunner runner)
{
    ChipMenuRunner() = std::move(runner);
}

void IStaticNewData::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Delete that actually emptied the input is consumed; otherwise the key goes on to
    // QWidget.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && Empty()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void IStaticNewData::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* empty = menu.addAction(ChipEmptyCommandText);
    // The entry is always listed and is disabled while the input cannot be emptied.
    empty->setEnabled(CanEmpty());
    // Empty tests CanEmpty again when triggered, since the state may change while the menu is
    // open.
    QObject::connect(empty, &QAction::triggered, this, [this] { Empty(); });
    if (ChipMenuRunner())
        ChipMenuRunner()(menu, event->globalPos());
    else
        menu.exec(event->globalPos());
    event->accept();
}

void IStaticNewData::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repaints so the frame takes the focus colour.
    update();
}

void IStaticNewData::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Repaints so the frame returns to the frame colour.
    update();
}
