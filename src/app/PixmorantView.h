#pragma once
// The window of an image document: the image fitted to the window in the
// document's fit mode with the document's overlay shapes on it, mouse editing
// of those shapes, and printing.
//
// The picture is kept in a buffer of the viewport's size: a paint redraws it
// from the document only after something changed (the document, the size, the
// scroll position), so the inverted outlines that shape editing draws into it
// stay until the next real redraw, as they would on a device context.

#include "controls/ShapeOperation.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

class CPixmorantDoc;
class CViewVarMatrix;
class QMenu;
class QPrinter;

// Command ids of the view's printing.
enum EPixmorantViewCommand : int {
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
};

class CPixmorantView : public QAbstractScrollArea, public IShapeOperation
{
    Q_OBJECT
public:
    explicit CPixmorantView(CPixmorantDoc* document, QWidget* parent = nullptr);
    ~CPixmorantView() override;

    CPixmorantDoc* GetDocument() const { return m_pDocument; }
    // The document is closing: the view shows nothing more and edits nothing.
    void DetachDocument();

    // Once the view has its window: scroll sizes of the client size, and the
    // document's shapes become the ones the mouse edits.
    void OnInitialUpdate();
    // The document changed: redraw everything.
    void OnUpdate();

    // The document keeps the selection of its views equal.
    void SelectShape(int index);
    void UpdateShapeFromMatrix(int row, const CViewVarMatrix* grid);
    int GetSelectedShape() const { return m_nSelectedShape; }
    void SetSelectedShape(int index) { m_nSelectedShape = index; }

    // What the last drawing left: the image rectangle (logical coordinates)
    // and the scales, image pixels per window pixel.
    QRect GetImageRect() const { return m_rcImage; }
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }
    int GetLastFitMode() const { return m_nLastFitMode; }
    // The size the scroll bars scroll over.
    QSize GetTotalSize() const { return m_totalSize; }
    // The logical point of a viewport point: the scroll position added.
    QPoint ViewportToLogical(QPoint point) const;
    // The part of the window that shows the picture, in screen coordinates
    // (also before the first drawing); empty without a picture.
    QRect GetShownPictureArea() const;

    // Draws the page: the image fitted into the view's client rectangle in
    // the printer's units.
    void PrintTo(QPrinter& printer);
    // Print (57607): the print dialog, then the page.
    void OnFilePrint();
    // Direct print (57608): the page on the default printer.
    void OnFilePrintDirect();
    // Print preview (57609).
    void OnFilePrintPreview();

    // The cursor of the document's current tool, or the default one.
    void RefreshCursor();

    // The window's context menu: "Draw" with the frame's drawing commands,
    // one per drawing function in the group's order.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Tests take the menu instead of its modal loop.
    using MenuRunner = std::function<void(QMenu& menu, const QPoint& globalPoint)>;
    static void SetMenuRunner(MenuRunner runner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A right click: the window becomes the active one (the drawing commands
    // act on the active image), then its context menu shows.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The drawing of the document: fit mode, scroll sizes, image and shapes,
    // or the light grey of a view without image.
    void OnDraw(QPainter& painter, bool printing);
    void SetScrollSizes(QSize total);
    void UpdateScrollBars();
    QPoint ScrollPosition() const;
    // Redraws the buffer from the document when it is out of date.
    void PrepareBuffer();
    // Runs a shape-editing step with a painter on the buffer, prepared for
    // the scroll position as a paint is, then shows the buffer.
    template <class Step>
    void EditShapes(Step step);

    CPixmorantDoc* m_pDocument;
    int m_nLastFitMode = 0;
    QSize m_totalSize;
    QImage m_buffer;
    bool m_bBufferValid = false;
};
