/*
 * Shows a bound 8-bit matrix item as a picture in a chip, and lets the user edit the overlay
 * shapes of an attached shape source on it. Each paint redraws the whole chip into an offscreen
 * QImage and then copies that image to the widget. Mouse events run one editing step with a
 * painter on that buffer and then schedule a repaint. The group passes its shape source to the
 * chip. It answers shape-change, shape-region and matrix-view notifications by adjusting the
 * chip's own selection index and repainting.
 */
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"

#include "controls/OverlayShapes.h"
#include "controls/ShapeTools.h"
#include "controls/ViewVarMatrix.h"
#include "data/NewData.h"
#include "data/SharedNames.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

using MatrixItem = COpenCVData<cv::Mat, NewDataKindMatrix, 0>;

// The matrix of an item that can be shown as a picture: 8-bit, two dimensions
// with data, and 1, 3 or 4 channels (the drawing has no picture for the others).
const cv::Mat* DrawableMatrix(const INewData* item)
{
    // The kind test comes before the concrete-type cast, so a matrix-kind item of another class
    // still gives null rather than a bad cast.
    if (!item || item->GetKind() != NewDataKindMatrix)
        return nullptr;
    const auto* matrix = dynamic_cast<const MatrixItem*>(item);
    if (!matrix)
        return nullptr;
    const cv::Mat& image = matrix->GetValue();
    // Rejects matrices with more than two dimensions and any depth but 8-bit unsigned.
    if (image.empty() || image.dims != 2 || image.depth() != CV_8U)
        return nullptr;
    const int channels = image.channels();
    // For example, a 2-channel 8-bit matrix gives null, and the chip then shows its text instead
    // of a picture.
    return channels == 1 || channels == 3 || channels == 4 ? &image : nullptr;
}

// A one-pixel frame just inside the rectangle.
void FrameRect(QPainter& painter, const QRect& rect, const QColor& colour)
{
    if (rect.isEmpty())
        return;
    // Set explicitly so the frame is painted normally, whatever mode earlier drawing left on this
    // painter.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // With a 1-pixel pen, drawRect covers width+1 by height+1 pixels; shrinking by one keeps the
    // frame inside, e.g. a 100×50 rect is outlined on columns 0..99 and rows 0..49.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

} // namespace

// ================================================================== the chip

CStaticNewDataMatrixImage::CStaticNewDataMatrixImage()
{
    // Every move reaches the chip, so the tool's cursor follows the source's
    // current tool as the pointer moves over it.
    setMouseTracking(true);
}

CStaticNewDataMatrixImage::~CStaticNewDataMatrixImage() = default;

// Only stores the mode and returns 0; the new mode shows at the next paint.
int CStaticNewDataMatrixImage::SetFitMode(int mode)
{
    m_nFitMode = mode;
    return 0;
}

void CStaticNewDataMatrixImage::SetShapeSource(IShapeSource* source)
{
    // The press state is reset only on a real change of source, so setting the same source again
    // keeps a drag under way.
    if (source != m_pShapeSource) {
        // A drag or drawing begun on the old source's shapes must not finish on the new ones.
        if (m_nMode == SHAPE_MODE_DRAWING && m_pShapeSource && m_pShapeSource->GetCurrentTool())
            m_pShapeSource->GetCurrentTool()->TakeShape();
        m_nMode = SHAPE_MODE_IDLE;
        m_bMoved = false;
    }
    m_pShapeSource = source;
    // Runs even when the source is unchanged, because the source's current tool may differ from
    // the one whose cursor is shown.
    RefreshCursor();
}

bool CStaticNewDataMatrixImage::RecognisesItem(const INewData& item) const
{
    return DrawableMatrix(&item) != nullptr;
}

SChipText CStaticNewDataMatrixImage::GetChipText() const
{
    // The invalid text needs all three conditions: a bound item, one that cannot be drawn, and
    // drops disabled; otherwise the base text applies.
    if (m_pItem && !RecognisesItem(*m_pItem) && !IsDropEnabled())
        return {ImageChipInvalidText, false};
    return IStaticNewData::GetChipText();
}

void CStaticNewDataMatrixImage::DrawItem(QPainter& painter, const QRect& rect)
{
    painter.save();
    // A null item also fails DrawableMatrix, so an unbound chip takes the text branch.
    if (const cv::Mat* image = DrawableMatrix(m_pItem)) {
        // The default erase, under whatever the image leaves free.
        painter.fillRect(rect, palette().color(QPalette::Window));
        // A copy of the source's list, holding the same shape objects.
        std::vector<IShape*> shapes;
        if (m_pShapeSource)
            shapes = m_pShapeSource->GetShapes();
        // The image rectangle and both scales are written back here; a null shape list, with no
        // source attached, draws the image without shapes.
        m_rcImage = DrawImageInRect(painter, *image, rect, m_nFitMode, IMAGE_ALIGN_LEFT | IMAGE_ALIGN_TOP,
                                    m_pShapeSource ? &shapes : nullptr, m_nSelectedShape, &m_fScaleX, &m_fScaleY);
        // The shape being drawn belongs to no list until the button is released.
        ITool* tool = m_pShapeSource ? m_pShapeSource->GetCurrentTool() : nullptr;
        // Drawn after the image and shapes so the outline lies on top of them.
        if (m_nMode == SHAPE_MODE_DRAWING && tool && tool->GetShape())
            tool->DrawFeedback(painter);
        if (hasFocus())
            FrameRect(painter, m_rcImage, ChipFocusColour);
    } else {
        // No picture, so nothing on it to press: a click may not edit shapes unseen.
        m_rcImage = QRect(0, 0, 0, 0);
        painter.fillRect(rect, ChipFillColour);
        painter.setFont(font());
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, GetChipText().text);
        if (hasFocus())
            FrameRect(painter, rect, ChipFocusColour);
    }
    // Restoring undoes the pen, brush, font and composition changes above, so they do not leak
    // into the caller's painter.
    painter.restore();
}

void CStaticNewDataMatrixImage::FitBuffer()
{
    // expandedTo keeps each side at least 1, so a collapsed chip still gets a valid image, e.g.
    // 0×30 becomes 1×30.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    // Reallocated only on a size change; the contents are redrawn in full at each paint anyway.
    if (m_buffer.size() != size)
        m_buffer = QImage(size, QImage::Format_RGB32);
}

void CStaticNewDataMatrixImage::paintEvent(QPaintEvent*)
{
    FitBuffer();
    {
        // The scoped painter ends before the buffer is copied, since the image must not still be
        // painted on while it is read.
        QPainter painter(&m_buffer);
        DrawItem(painter, rect());
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_buffer);
}

// Each mouse handler passes its editing call as a lambda; the painter on the buffer ends before
// the repaint is requested.
template <class Step>
void CStaticNewDataMatrixImage::EditShapes(Step step)
{
    FitBuffer();
    {
        QPainter painter(&m_buffer);
        step(painter);
    }
    // The next paint draws the shapes as the step left them.
    update();
}

void CStaticNewDataMatrixImage::mousePressEvent(QMouseEvent* event)
{
    // Only the left button edits, and only with a source; every press still reaches the base
    // handler.
    if (event->button() == Qt::LeftButton && m_pShapeSource) {
        const QPoint point = event->position().toPoint();
        EditShapes([&](QPainter& painter) { OnLButtonDown(this, painter, event->modifiers(), point); });
    }
    // The chip takes the focus in every case.
    IStaticNewData::mousePressEvent(event);
}

void CStaticNewDataMatrixImage::mouseMoveEvent(QMouseEvent* event)
{
    // Refreshed on each move because the source's current tool may change while the pointer is
    // over the chip.
    RefreshCursor();
    // Idle, a move changes nothing: no repaint for every move over the chip.
    if (m_pShapeSource && m_nMode != SHAPE_MODE_IDLE) {
        const QPoint point = event->position().toPoint();
        EditShapes([&](QPainter& painter) { OnMouseMove(this, painter, event->modifiers(), point); });
    }
    IStaticNewData::mouseMoveEvent(event);
}

void CStaticNewDataMatrixImage::mouseReleaseEvent(QMouseEvent* event)
{
    // Mirrors the press: a left-button release with a source ends the step begun there.
    if (event->button() == Qt::LeftButton && m_pShapeSource) {
        const QPoint point = event->position().toPoint();
        EditShapes([&](QPainter& painter) { OnLButtonUp(this, painter, event->modifiers(), point); });
    }
    IStaticNewData::mouseReleaseEvent(event);
}

void CStaticNewDataMatrixImage::enterEvent(QEnterEvent* event)
{
    RefreshCursor();
    IStaticNewData::enterEvent(event);
}

void CStaticNewDataMatrixImage::RefreshCursor()
{
    ITool* tool = m_pShapeSource ? m_pShapeSource->GetCurrentTool() : nullptr;
    if (tool)
        setCursor(tool->GetCursor());
    else
        unsetCursor();
}

bool CStaticNewDataMatrixImage::event(QEvent* event)
{
    // Claimed before any shortcut of the windows above can take it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        event->accept();
        return true;
    }
    return IStaticNewData::event(event);
}

void CStaticNewDataMatrixImage::keyPressEvent(QKeyEvent* event)
{
    // Accepted and not passed on, so no parent widget sees the Delete key.
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        return;
    }
    IStaticNewData::keyPressEvent(event);
}

// ================================================================= the group

CCtrlGroupNewDataMatrixImage::CCtrlGroupNewDataMatrixImage(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupNewData(parent, owner, CTRL_GROUP_IMAGE)
{
}

CCtrlGroupNewDataMatrixImage::~CCtrlGroupNewDataMatrixImage()
{
    // With no registry, there is nothing to leave.
    if (INotifyRegistry* registry = GetNotifyRegistry()) {
        registry->RemoveShapeChangedSource(this);
        registry->RemoveShapeRegionSource(this);
    }
}

void CCtrlGroupNewDataMatrixImage::SetShapeSource(IShapeSource* source)
{
    // Without a chip, the source is not kept anywhere.
    if (m_pChip)
        m_pChip->SetShapeSource(source);
}

int CCtrlGroupNewDataMatrixImage::OnShapeChanged(INotifySourceShapeChanged*, QWidget*, int shapeIndex, int event,
                                                 IShape*)
{
    if (!m_pChip || !m_pChip->GetShapeSource())
        return 0;
    const int selected = m_pChip->GetSelectedShape();
    // Worked example with selection 5: removing shape 3 moves it to 4, removing 5 clears it to -1,
    // and removing 7 leaves it at 5.
    if (event == SHAPE_EVENT_REMOVED) {
        if (shapeIndex == selected)
            m_pChip->SetSelectedShape(-1);
        else if (selected > shapeIndex)
            m_pChip->SetSelectedShape(selected - 1);
    } else if (event == SHAPE_EVENT_RESET) {
        m_pChip->SetSelectedShape(-1);
    }
    // Every event repaints, including those that leave the selection alone.
    m_pChip->update();
    return 0;
}

CLayoutRect CCtrlGroupNewDataMatrixImage::Layout(const CLayoutRect& rect, int flags)
{
    const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
    // The chip gets the full width and height of the control rectangle, clamped at zero height.
    PlaceChip(rect, controls, controls.Width(), std::max(0, controls.Height()));
    // The remaining space starts at the controls' bottom, so nothing is placed between the chip
    // and the rest.
    return CLayoutRect(rect.left, controls.bottom, rect.right, rect.bottom);
}

int CCtrlGroupNewDataMatrixImage::ApplyConfig()
{
    ICtrlGroupNewData::ApplyConfig();
    // A missing option falls back to keep-aspect-without-enlarging.
    const CNamedValue* fitMode = FindOption(IMAGE_FIT_MODE);
    if (m_pChip)
        m_pChip->SetFitMode(fitMode ? fitMode->ToInt() : IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE);
    return 0;
}

int CCtrlGroupNewDataMatrixImage::AcceptsData(INewData* item)
{
    // Needs both the matrix kind and the image sub-kind; a null item gives 0.
    return item && item->GetKind() == NewDataKindMatrix && item->GetSubKind() == ImageMatrixSubKind ? 1 : 0;
}

int CCtrlGroupNewDataMatrixImage::OnShapeRegion(INotifySourceShapeRegion*, QWidget*, int, int, int, int, IShape*)
{
    if (m_pChip && m_pChip->GetShapeSource())
        m_pChip->update();
    return 0;
}

int CCtrlGroupNewDataMatrixImage::OnMatrixViewNotify(INotifySourceMatrixView*, int event, LPARAM argument,
                                                     CViewVarMatrix*)
{
    if (!m_pChip || !m_pChip->GetShapeSource())
        return 0;
    // The row index arrives in the LPARAM and becomes the chip's selected shape index.
    if (event == MATRIX_VIEW_ROW_HEADER) {
        m_pChip->SetSelectedShape(static_cast<int>(argument));
        m_pChip->update();
    } else if (event == MATRIX_VIEW_CELL_WRITTEN) {
        m_pChip->update();
    }
    return 0;
}
