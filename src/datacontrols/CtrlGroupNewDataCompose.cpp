/*
 * Implements the invisible chip of the composed groups, the filter that hands tree-node drags from
 * the sub-groups' captions and edits to that chip, and the two concrete composed groups. A drag
 * over any watched widget is re-created in the chip's coordinates and fed to the chip's drop
 * target. The target's answer is then copied back onto the original event. The shape handlers
 * write straight into the sub-groups, whose owner is the composed group itself, so no change
 * reaches the form's owner.
 */
#include "datacontrols/CtrlGroupNewDataCompose.h"

#include "controls/CtrlGroupMatrix.h"
#include "controls/DragDrop.h"
#include "controls/OleDropTarget.h"
#include "data/SharedNames.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

// ------------------------------------------------------------------ the chip

CStaticNewDataComposeMask::CStaticNewDataComposeMask() = default;

bool CStaticNewDataComposeMask::RecognisesItem(const INewData&) const
{
    // The chip never binds an item, so no item is ever recognised as its own.
    return false;
}

QString CStaticNewDataComposeMask::GetPrompt() const
{
    return QString();
}

void CStaticNewDataComposeMask::MakeTransparent()
{
    // Chips paint all of themselves; this one paints nothing.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // With neither an opaque paint nor a filled background, nothing of the chip covers what lies
    // behind it.
    setAutoFillBackground(false);
}

void CStaticNewDataComposeMask::DrawItem(QPainter&, const QRect&)
{
}

// ------------------------------------------------------------ drop forwarding

CComposeDropForwarder::CComposeDropForwarder(QWidget* chip)
    : m_pChip(chip)
{
}

void CComposeDropForwarder::Watch(QWidget* widget)
{
    if (!widget)
        return;
    // Labels take no drops unless told to, so the filter would otherwise never see their drag
    // events.
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

bool CComposeDropForwarder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only the four drag events are forwarded; everything else takes the default path.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop && type != QEvent::DragLeave)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Straight to the chip's drop target: sent through the application, a
    // drag's moves and drop go back to the widget that accepted its enter.
    QObject* target = COleDropTargetEx::FromWindow(m_pChip);
    // Without a drop target on the chip, or for a watched object that is no widget, the event goes
    // its usual way.
    if (!target || !widget)
        return QObject::eventFilter(watched, event);

    if (type == QEvent::DragLeave) {
        // The chip forgets a drag it was following; harmless when it followed none.
        QDragLeaveEvent leave;
        target->eventFilter(m_pChip, &leave);
        // Returning false lets the watched widget handle its own leave as well.
        return false;
    }

    auto* drag = static_cast<QDropEvent*>(event);
    const QMimeData* data = drag->mimeData();
    // Drags without the tree-node format, such as text dragged onto an edit, are left to the
    // widget.
    if (!data || !data->hasFormat(TreeNodeClipboardFormat))
        return QObject::eventFilter(watched, event);

    // The position goes through global coordinates into the chip's. For example, an edit whose top
    // left lies at chip point (0, 40) turns a drag at (5, 3) into (5, 43).
    const QPointF point = m_pChip->mapFromGlobal(widget->mapToGlobal(drag->position()));
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    auto forward = [&](QDropEvent& copy) {
        target->eventFilter(m_pChip, &copy);
        accepted = copy.isAccepted();
        action = copy.dropAction();
    };
    if (type == QEvent::DragEnter) {
        // Enter and move events take whole points; only the drop keeps the fractional position.
        QDragEnterEvent copy(point.toPoint(), drag->possibleActions(), data, drag->buttons(), drag->modifiers());
        forward(copy);
    } else if (type == QEvent::DragMove) {
        QDragMoveEvent copy(point.toPoint(), drag->possibleActions(), data, drag->buttons(), drag->modifiers());
        forward(copy);
    } else {
        QDropEvent copy(point, drag->possibleActions(), data, drag->buttons(), drag->modifiers());
        forward(copy);
    }
    // The chip's verdict goes back to the original event, and returning true keeps the watched
    // widget from handling the drag too.
    drag->setDropAction(action);
    drag->setAccepted(accepted);
    return true;
}

// ------------------------------------------------------------------ the groups

QString ComposeSubGroupOptions(const QString& caption)
{
    QString options = PARAMETER_TITLE_TEXT + QLatin1Char('=') + caption + QLatin1Char(',') + NUMBER_TYPE +
                      QLatin1Char('=') + QLatin1Char('1') + QLatin1Char(',');
    // Each pair ends in a comma, so chopping one character drops the trailing one.
    options.chop(1);
    return options;
}

CCtrlGroupNewDataComposePoint::CCtrlGroupNewDataComposePoint(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupNewDataCompose(parent, owner, {QStringLiteral("Point2i x:"), QStringLiteral("Point2i y:")})
{
}

int CCtrlGroupNewDataComposePoint::OnShapeChanged(INotifySourceShapeChanged*, QWidget*, int, int event,
                                                  IShape* shape)
{
    if (event != 1 && event != 2)
        return 0;
    // Shapes belong to the image side, which installs how one reads.
    const ShapeRowReader reader = GetShapeRowReader();
    CMatrixRowShape position;
    // Nothing changes when no reader was installed or the reader fails on this shape.
    if (!shape || !reader || !reader(shape, position))
        return 0;
    // The sub-groups tell only this group, whose OnCtrlGroupValueChanged does nothing.
    m_subGroups[0]->ShowValue(CVariantValue(position.x), 0, 0);
    m_subGroups[1]->ShowValue(CVariantValue(position.y), 0, 0);
    return 0;
}

CCtrlGroupNewDataComposeRect::CCtrlGroupNewDataComposeRect(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupNewDataCompose(parent, owner,
                               {QStringLiteral("Rect2i left:"), QStringLiteral("Rect2i top:"),
                                QStringLiteral("Rect2i width:"), QStringLiteral("Rect2i height:")})
{
}

int CCtrlGroupNewDataComposeRect::OnShapeRegion(INotifySourceShapeRegion*, QWidget* view, int x, int y, int width,
                                                int height, IShape*)
{
    if (!view)
        return 0;
    const int values[] = {x, y, width, height};
    // Position i of the values array feeds sub-group i, so the field order must match the
    // captions' order.
    for (int i = 0; i < FieldCount; ++i)
        m_subGroups[i]->ShowValue(CVariantValue(values[i]), 0, 0);
    return 0;
}
