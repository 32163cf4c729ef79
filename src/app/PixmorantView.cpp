/*
 * Shows a document's image in a scroll area through an off-screen buffer the size of the viewport.
 * PrepareBuffer redraws that buffer with OnDraw only when m_bBufferValid is false. OnUpdate, a
 * resize, scrolling, a fit-mode change or a new buffer size clear that flag, and paintEvent only
 * copies the buffer to the viewport. Mouse presses, moves and releases run the shape handlers
 * through EditShapes, which paints straight into the buffer at the scroll offset and then marks
 * the document's other views out of date. OnDraw also records the image rectangle and scales that
 * mouse mapping uses, but not when it draws for a printer.
 */
#include "app/PixmorantView.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PixmorantDoc.h"
#include "controls/ImageDrawing.h"
#include "controls/OverlayShapes.h"
#include "controls/ShapeTools.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The stock light-grey brush of a view without image.
const QColor LightGrey(192, 192, 192);

// A function-local static, so one runner is shared by every view and is built on first use. An
// empty runner makes contextMenuEvent run the menu's own modal loop.
CPixmorantView::MenuRunner& PixmorantViewMenuRunner()
{
    static CPixmorantView::MenuRunner runner;
    return runner;
}

}  // namespace

CPixmorantView::CPixmorantView(CPixmorantDoc* document, QWidget* parent)
    : QAbstractScrollArea(parent), m_pDocument(document)
{
    setFrameShape(QFrame::NoFrame);
    // Strong focus lets a click or tab give this view focus, which the widget-scoped print
    // shortcut below depends on.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole viewport with the buffer, so Qt need not erase the background
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Ctrl+P prints the image of the window that has the focus.
    auto* print = new QAction(this);
    print->setData(ID_FILE_PRINT);
    print->setShortcut(QKeySequence::Print);
    // Scoped to this widget and its children, so with several image windows open only the focused
    // one reacts to the shortcut.
    print->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(print, &QAction::triggered, this, &CPixmorantView::OnFilePrint);
    addAction(print);
}

CPixmorantView::~CPixmorantView()
{
    // A detached view has no document left to deregister from.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CPixmorantView::DetachDocument()
{
    // After this, OnDraw falls to its grey fill and EditShapes returns at once. The invalid buffer
    // makes the next paint show that at once.
    m_pDocument = nullptr;
    m_pShapeSource = nullptr;
    m_nMode = SHAPE_MODE_IDLE;
    m_bBufferValid = false;
    viewport()->unsetCursor();
}

void CPixmorantView::OnInitialUpdate()
{
    // The first scroll size is the viewport's. PrepareBuffer replaces it on a later fit-mode
    // change, with the image size in IMAGE_FIT_ORIGINAL.
    SetScrollSizes(viewport()->size());
    m_pShapeSource = m_pDocument;
    RefreshCursor();
}

void CPixmorantView::OnUpdate()
{
    // Only invalidates, and the drawing waits for the next paintEvent, so several updates in a row
    // cost one redraw.
    m_bBufferValid = false;
    viewport()->update();
}

void CPixmorantView::RefreshCursor()
{
    ITool* tool = m_pDocument ? m_pDocument->GetCurrentTool() : nullptr;
    if (tool)
        viewport()->setCursor(tool->GetCursor());
    else
        viewport()->unsetCursor();
}

// ================================================================ scrolling

QPoint CPixmorantView::ScrollPosition() const
{
    // The bar values are the logical pixel offset of the viewport's top-left corner, because
    // UpdateScrollBars sets the ranges in pixels.
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QPoint CPixmorantView::ViewportToLogical(QPoint point) const
{
    return point + ScrollPosition();
}

QRect CPixmorantView::GetShownPictureArea() const
{
    // Computed from the fit rectangle rather than m_rcImage, so it also works before any paint has
    // happened.
    const CNewDataMatrixImage* image = m_pDocument ? m_pDocument->GetImage() : nullptr;
    if (!image || image->GetValue().empty() || !viewport()->isVisible())
        return QRect();
    const cv::Mat& picture = image->GetValue();
    const QSize client = viewport()->size();
    // The logical image rectangle is shifted by the scroll position and clipped to the client
    // area. Example: (0,0,400,300) at scroll (100,50) in a 200x200 viewport becomes
    // (-100,-50,400,300), which clips to (0,0,200,200).
    const QRect drawn = FitImageRect(picture.cols, picture.rows, client, m_pDocument->GetFitMode(), 0)
                            .translated(-ScrollPosition())
                            .intersected(QRect(QPoint(0, 0), client));
    return drawn.isEmpty() ? QRect() : QRect(viewport()->mapToGlobal(drawn.topLeft()), drawn.size());
}

void CPixmorantView::SetScrollSizes(QSize total)
{
    m_totalSize = total;
    UpdateScrollBars();
}

void CPixmorantView::UpdateScrollBars()
{
    const QSize client = viewport()->size();
    // The range is the part of the total that does not fit. A total of 1000 with a page of 300
    // gives 0..700, and a total below the page gives 0..0. The single step is total/100, which is
    // 10 pixels for 1000.
    const auto setBar = [](QScrollBar* bar, int total, int page) {
        bar->setRange(0, std::max(0, total - page));
        bar->setPageStep(std::max(1, page));
        // A line is a tenth of the framework's default page, a tenth of the total.
        bar->setSingleStep(std::max(1, total / 100));
    };
    setBar(horizontalScrollBar(), m_totalSize.width(), client.width());
    setBar(verticalScrollBar(), m_totalSize.height(), client.height());
}

void CPixmorantView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the page size. The buffer must also be rebuilt at the new size.
    UpdateScrollBars();
    m_bBufferValid = false;
}

void CPixmorantView::scrollContentsBy(int, int)
{
    // The deltas are ignored. Rather than shifting pixels, the whole buffer is redrawn at the new
    // ScrollPosition, which also wipes any inverted outlines an edit left in it.
    OnUpdate();
}

// ================================================================ drawing

void CPixmorantView::PrepareBuffer()
{
    // A change of fit mode sets the scroll sizes, before anything is drawn
    // at the scroll position they may change.
    if (m_pDocument && m_pDocument->GetFitMode() != m_nLastFitMode) {
        // OnDraw uses m_nLastFitMode for the screen, so it is brought up to date here, before any
        // drawing.
        m_nLastFitMode = m_pDocument->GetFitMode();
        CNewDataMatrixImage* image = m_pDocument->GetImage();
        // In original mode the scroll area covers the image's pixel size. The other modes use the
        // viewport size, which leaves nothing to scroll.
        if (m_nLastFitMode == IMAGE_FIT_ORIGINAL)
            SetScrollSizes(image ? QSize(image->GetValue().cols, image->GetValue().rows) : QSize(0, 0));
        else
            SetScrollSizes(viewport()->size());
        m_bBufferValid = false;
    }
    // expandedTo keeps the buffer at least 1x1, so a zero-size viewport never gives the painter a
    // null image.
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    if (m_buffer.size() != size) {
        m_buffer = QImage(size, QImage::Format_RGB32);
        m_bBufferValid = false;
    }
    if (m_bBufferValid)
        return;
    m_bBufferValid = true;
    QPainter painter(&m_buffer);
    // The erased window background, under whatever the drawing leaves out.
    painter.fillRect(m_buffer.rect(), palette().color(QPalette::Base));
    // Shifting the painter by the scroll position lets OnDraw work in logical coordinates while
    // only the visible part lands in the buffer.
    painter.translate(-ScrollPosition());
    OnDraw(painter, false);
}

void CPixmorantView::OnDraw(QPainter& painter, bool printing)
{
    // The rectangle comes from the viewport even for a printer, so a page gets the image laid out
    // in a rectangle of the view's pixel size, measured in the printer's device units.
    const QRect client(QPoint(0, 0), viewport()->size());
    CNewDataMatrixImage* image = m_pDocument ? m_pDocument->GetImage() : nullptr;
    if (!image || image->GetValue().empty()) {
        painter.fillRect(client, LightGrey);
        // No picture, nothing for the mouse to reach.
        if (!printing)
            m_rcImage = QRect(0, 0, 0, 0);
        return;
    }
    // Printing reads the document's mode directly. The screen uses m_nLastFitMode, which
    // PrepareBuffer has just matched to the scroll sizes.
    const int fitMode = printing ? m_pDocument->GetFitMode() : m_nLastFitMode;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // The shapes and the selected index go along, so the overlays are drawn with the image. The
    // scale outputs tell how many image pixels one window pixel covers.
    const QRect drawn = DrawImageInRect(painter, image->GetValue(), client, fitMode, 0, &m_pDocument->GetShapes(),
                                        m_nSelectedShape, &scaleX, &scaleY);
    // The mouse maps through the screen's drawing, never a page's.
    if (!printing) {
        m_rcImage = drawn;
        m_fScaleX = scaleX;
        m_fScaleY = scaleY;
    }
}

void CPixmorantView::paintEvent(QPaintEvent*)
{
    PrepareBuffer();
    QPainter painter(viewport());
    // Copied unscaled at the origin, because the buffer already holds the scroll offset.
    painter.drawImage(0, 0, m_buffer);
}

// ================================================================ shapes

template <class Step>
void CPixmorantView::EditShapes(Step step)
{
    if (!m_pDocument)
        return;
    // The buffer is made current first, so an edit's outlines go over the present picture. If it
    // needed a redraw, earlier outlines are gone.
    PrepareBuffer();
    {
        // The painter lives in its own block, so it has finished with the buffer before the
        // viewport repaints from it.
        QPainter painter(&m_buffer);
        // This is the same translation as in PrepareBuffer, so the step draws in the logical
        // coordinates that the mouse points are converted to.
        painter.translate(-ScrollPosition());
        step(painter);
    }
    viewport()->update();
    // The other windows of the document show the change when next painted.
    if (m_pDocument)
        for (CPixmorantView* view : m_pDocument->GetViews())
            if (view != this)
                view->OnUpdate();
}

void CPixmorantView::SelectShape(int index)
{
    // This view is passed as the shape target, and the drawing goes through EditShapes just as a
    // mouse edit does.
    EditShapes([&](QPainter& painter) { IShapeOperation::SelectShape(this, painter, index); });
}

void CPixmorantView::UpdateShapeFromMatrix(int row, const CViewVarMatrix* grid)
{
    EditShapes([&](QPainter& painter) { IShapeOperation::UpdateShapeFromMatrix(this, painter, row, grid); });
}

void CPixmorantView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Only the left button edits, with the point converted to logical coordinates. The base
        // handler still gets every button.
        const QPoint point = ViewportToLogical(event->position().toPoint());
        EditShapes([&](QPainter& painter) { OnLButtonDown(this, painter, event->modifiers(), point); });
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CPixmorantView::mouseMoveEvent(QMouseEvent* event)
{
    // Every move the viewport delivers goes to OnMouseMove with the current modifiers. The shape
    // handler decides from its own state what a move means.
    const QPoint point = ViewportToLogical(event->position().toPoint());
    EditShapes([&](QPainter& painter) { OnMouseMove(this, painter, event->modifiers(), point); });
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CPixmorantView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint point = ViewportToLogical(event->position().toPoint());
        EditShapes([&](QPainter& painter) { OnLButtonUp(this, painter, event->modifiers(), point); });
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// ================================================================ printing

void CPixmorantView::PrintTo(QPrinter& printer)
{
    QPainter painter;
    // If begin fails, nothing is drawn. Otherwise the painter's destructor ends the print job once
    // OnDraw returns.
    if (!painter.begin(&printer))
        return;
    OnDraw(painter, true);
}

void CPixmorantView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

void CPixmorantView::OnFilePrintDirect()
{
    // No dialog is shown, so the printer keeps its default settings.
    QPrinter printer(QPrinter::HighResolution);
    PrintTo(printer);
}

void CPixmorantView::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for pages each time it re-renders, so PrintTo may run several times for one
    // preview.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* page) { PrintTo(*page); });
    preview.exec();
}

// ------------------------------------------------------------ context menu

void CPixmorantView::SetMenuRunner(MenuRunner runner)
{
    // The runner is shared, so this replaces it for every view at once.
    PixmorantViewMenuRunner() = std::move(runner);
}

std::unique_ptr<QMenu> CPixmorantView::CreateContextMenu()
{
    // The menu is parented to the view but owned by the returned unique_ptr, which deletes it
    // first.
    auto menu = std::make_unique<QMenu>(this);
    QMenu* draw = menu->addMenu(QStringLiteral("Draw"));
    if (m_pDocument) {
        // The frame's actions are added, not copied. A QMenu does not take ownership of them, so
        // they fire the frame's own commands.
        for (QAction* command : m_pDocument->GetFrame().GetImageDrawingCommands())
            draw->addAction(command);
    }
    // An empty submenu stays in the menu but disabled, as happens for a detached view.
    draw->setEnabled(!draw->actions().isEmpty());
    return menu;
}

void CPixmorantView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even when no menu shows, so the event is not passed on to a parent.
    event->accept();
    if (!m_pDocument)
        return;
    // Walks up the parent chain and stops at the first CChildFrame. A frame outside an MDI area is
    // found but not activated.
    for (QWidget* window = parentWidget(); window; window = window->parentWidget()) {
        if (auto* child = qobject_cast<CChildFrame*>(window)) {
            if (child->mdiArea())
                child->mdiArea()->setActiveSubWindow(child);
            break;
        }
    }
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    // A runner set by SetMenuRunner takes the place of the blocking exec.
    if (PixmorantViewMenuRunner())
        PixmorantViewMenuRunner()(*menu, event->globalPos());
    else
        menu->exec(event->globalPos());
}
