#pragma once
// The image group (code 21) and its chip, which shows the bound image itself
// instead of a line of text. When a function hook attaches the shape source of
// an open image document, the chip also draws that document's overlay shapes
// on the image and lets the user select, drag and redraw them with the
// document's current tool, as in the image window.

#include "calls/ShapeBoundGroup.h"
#include "calls/ShapeSource.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/ImageDrawing.h"
#include "controls/ShapeOperation.h"
#include "datacontrols/CtrlGroupNewData.h"
#include "datacontrols/StaticNewData.h"

#include <QImage>
#include <QString>

// The matrix sub-kind of images.
inline constexpr int ImageMatrixSubKind = 2;

// Texts of the image chip.
inline const QString ImageChipPrompt = QStringLiteral("Drag in Image Matrix.");
inline const QString ImageChipInvalidText = QStringLiteral("Not valid image data.");

// Draws the bound matrix fitted into the whole chip at its top left, with the
// attached source's shapes. A bound item that cannot be drawn (not a matrix,
// no data, not 8-bit, or a channel count a picture cannot have) shows the
// prompt while drops are enabled and "Not valid image data." otherwise. Unlike
// the other chips it has no dark-grey frame; with the focus the image (or the
// whole chip when it shows a text) is framed in the focus colour.
//
// The picture is redrawn from the matrix and the shapes at every paint, so it
// always shows the shapes as they are; while a new shape is being drawn the
// tool's outline is drawn over it.
class CStaticNewDataMatrixImage : public IStaticNewData, public IShapeOperation
{
    Q_OBJECT
public:
    CStaticNewDataMatrixImage();
    ~CStaticNewDataMatrixImage() override;

    // Stores the fit mode (EImageFitMode); no repaint. 0.
    int SetFitMode(int mode);
    int GetFitMode() const { return m_nFitMode; }

    // The source whose shapes are shown and edited, or null; no repaint. A
    // press still under way on the previous source's shapes ends unannounced.
    void SetShapeSource(IShapeSource* source);
    IShapeSource* GetShapeSource() const { return m_pShapeSource; }

    // The chip's own selection, independent of the image windows'.
    int GetSelectedShape() const { return m_nSelectedShape; }
    void SetSelectedShape(int index) { m_nSelectedShape = index; }

    // What the last drawing left: where the image lies in the chip (empty when
    // none was drawn) and the scales, image pixels per chip pixel.
    QRect GetImageRect() const { return m_rcImage; }
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }

    // An item this chip can draw.
    bool RecognisesItem(const INewData& item) const override;
    QString GetPrompt() const override { return ImageChipPrompt; }
    SChipText GetChipText() const override;
    // An image, as the group's kind test says, unless a declaration says more.
    QString GetAcceptedText() const override
    {
        return GetDescriptor() ? IStaticNewData::GetAcceptedText() : DescribeNewDataKind(NewDataKindMatrix, 2);
    }

protected:
    void DrawItem(QPainter& painter, const QRect& rect) override;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // With a source attached, the left button and the moves edit its shapes.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    // The Delete key does nothing here and reaches nobody else.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The cursor of the source's current tool, or the default one.
    void RefreshCursor();
    // The picture buffer takes the chip's size.
    void FitBuffer();
    // Runs one editing step with a painter on the picture, then repaints.
    template <class Step>
    void EditShapes(Step step);

    int m_nFitMode = IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE;
    // The picture: drawn here first, because the shapes are drawn inverted.
    QImage m_buffer;
};

class CCtrlGroupNewDataMatrixImage : public ICtrlGroupNewData<CStaticNewDataMatrixImage>,
                                     public IShapeSource,
                                     public IShapeBoundGroup
{
public:
    CCtrlGroupNewDataMatrixImage(QWidget* parent, ICtrlGroupParent* owner);
    // Leaves the registry as a source too, in case a hook registered it.
    ~CCtrlGroupNewDataMatrixImage() override;

    // Attaches the shape source (an image document's) to the chip, or detaches
    // it with null; no repaint. Resetting or rebinding the group keeps it.
    void SetShapeSource(IShapeSource* source) override;

    // Without a source attached these do nothing. Event 3 (a shape removed)
    // clears the chip's selection of that shape or moves it down past the
    // removed one, event 100 (reset) clears it; every event repaints.
    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                       IShape* shape) override;
    // The chip takes the whole control rectangle, down to the given bottom:
    // nothing is left below it.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    // The template's, then the chip's fit mode: the option IMAGE_FIT_MODE, 4
    // (keep aspect without enlarging) without it.
    int ApplyConfig() override;
    // Images: kind 21, sub-kind 2 (asked only for a chip without a declaration).
    int AcceptsData(INewData* item) override;
    // Repaints (with a source attached).
    int OnShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                      IShape* shape) override;
    // With a source attached: event 1 (a grid row chosen) selects the shape of
    // that index and repaints, event 4 (a cell changed) repaints.
    int OnMatrixViewNotify(INotifySourceMatrixView* source, int event, LPARAM argument,
                           CViewVarMatrix* grid) override;
};
