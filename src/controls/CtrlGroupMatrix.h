#pragma once
// The matrix edit group (control code 3): one value plane per channel of a
// matrix item, shown one at a time in a matrix grid. Radio buttons ch1 to ch4
// choose the plane; four buttons export the matrix as XML or as an image,
// export the shown plane as a ".cvs" text file and import one into it. Edits
// go into the planes and reach the item's matrix when the value is collected.
// In scalar mode the grid alone stands beside the caption at a fixed size.
// The ".cvs" format itself is read and written by data/MatrixCvsFile.h.

#include "controls/CtrlGroupParameter.h"
#include "controls/ViewVarMatrix.h"

#include <QPointer>
#include <QRadioButton>
#include <QString>

#include <opencv2/core.hpp>

#include <array>
#include <vector>

class QButtonGroup;
class INewDataMatrix;

// Command ids of the group's buttons (one number space for all groups).
inline constexpr int GROUP_COMMAND_MATRIX_CHANNEL = 3;
inline constexpr int GROUP_COMMAND_MATRIX_TO_XML = 4;
inline constexpr int GROUP_COMMAND_MATRIX_TO_IMAGE = 5;
inline constexpr int GROUP_COMMAND_MATRIX_TO_CVS = 6;
inline constexpr int GROUP_COMMAND_MATRIX_FROM_CVS = 7;

// The group's texts.
inline const QString MatrixXmlFilter = QStringLiteral("xml file(*.xml)|*.xml||");
inline const QString MatrixCvsFilter = QStringLiteral("cvs file(*.cvs)|*.cvs||");
inline const QString MatrixCvsCreateFailedText = QStringLiteral("Create CVS file failed!");
inline const QString MatrixCvsOpenFailedText = QStringLiteral("Open CVS file failed!");

// How a shape reads as a grid row (a rectangle as type 1 with x, y, width,
// height, a point as type 2 with x, y): the overlay shapes install it
// (RegisterShapeRowReader in OverlayShapes.h, at start-up). Without a reader
// shape events only move the selection.
using ShapeRowReader = bool (*)(const IShape* shape, CMatrixRowShape& row);
void SetShapeRowReader(ShapeRowReader reader);
// The reader installed, or null. Other shape listeners read shapes through it too.
ShapeRowReader GetShapeRowReader();

// A radio button reporting its click to its group, like CGroupButton.
class CGroupRadioButton : public QRadioButton, public IGroupButtonNotify
{
    Q_OBJECT
public:
    CGroupRadioButton(int commandId, ICtrlGroupParameter* owner, QWidget* parent);
};

class CCtrlGroupParameterMatrixEdit : public ICtrlGroupParameter
{
public:
    CCtrlGroupParameterMatrixEdit(QWidget* parent, ICtrlGroupParent* owner);
    ~CCtrlGroupParameterMatrixEdit() override;

    // Moves the grid to the shape's row: 3 removes the row, 1 and 2 write the shape into it.
    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                       IShape* shape) override;
    int Hide() override;
    // Scalar mode: caption row and grid. Full mode: the caption row only with
    // MATRIX_SHOW_TITLE, then radios, buttons and grid.
    int Show() override;
    // Scalar mode: the grid at its fixed size where the control goes. Full
    // mode: radios and buttons on the top row, the grid over the rest of the
    // rectangle; answers the rectangle's bottom as the used bottom.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    int Reset() override;
    // ch1 to ch4, the four buttons, the grid; answers the grid.
    QWidget* ChainTabOrder(QWidget* previous) override;
    // Stores the value only; the grid shows it at the next ApplyConfig.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    // Base commands, then 3 (channel) to 7 (the exports and the import); 0.
    int OnGroupButtonNotify(int commandId) override;
    // The MATRIX keys, then the planes are rebuilt from the bound item.
    int ApplyConfig() override;
    // Commits an open cell edit; valid unless the edit's text is not a number
    // of the cells' type, which stays open in the grid.
    int IsValid() override;
    // Why the open cell edit cannot be written, or empty.
    QString GetInvalidText() override;
    int SetFocus() override;
    // Writes the planes back into the item's matrix (an unnamed item takes the
    // caption as its name) and answers the held value.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    // Takes effect at the next ApplyConfig.
    int SetReadOnly() override;
    int SetDropRedirect(INewDataDropNotify* handler) override;
    // 1: the changed item's matrix is copied into the bound one and the planes rebuilt; then the base.
    int OnNewDataChanged(int code, INewData* item) override;

    CViewVarMatrix* GetGrid() const { return m_pGrid; }
    CGroupRadioButton* GetChannelButton(int k) const { return m_channelButtons[k]; }
    CGroupButton* GetToXmlButton() const { return m_pToXml; }
    CGroupButton* GetToImageButton() const { return m_pToImage; }
    CGroupButton* GetToCvsButton() const { return m_pToCvs; }
    CGroupButton* GetFromCvsButton() const { return m_pFromCvs; }

    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }
    int GetElementType() const { return m_nElementType; }
    int GetChannels() const { return m_nChannels; }
    int GetCurrentChannel() const { return m_nCurrentChannel; }
    int GetScalarMode() const { return m_nScalarMode; }
    int GetGridWidth() const { return m_nGridWidth; }
    int GetGridHeight() const { return m_nGridHeight; }
    int GetReadOnly() const { return m_nReadOnly; }
    const std::vector<CMatrixBlob>& GetPlanes() const { return m_planes; }

    // The matrix the exports write: the item's matrix with the planes' edits.
    // Empty without a bound item.
    cv::Mat GetEditedMatrix();

protected:
    void RebuildPlanes();
    INewDataMatrix* BoundMatrixItem() const;

    void OnChannelChosen();
    void ExportXml();
    void ExportImage();
    void ExportCvs();
    void ImportCvs();

private:
    QPointer<CViewVarMatrix> m_pGrid;
    std::array<QPointer<CGroupRadioButton>, 4> m_channelButtons;
    QPointer<QButtonGroup> m_pChannelGroup;
    QPointer<CGroupButton> m_pToXml;
    QPointer<CGroupButton> m_pToImage;
    QPointer<CGroupButton> m_pToCvs;
    QPointer<CGroupButton> m_pFromCvs;
    int m_nRows = 0;
    int m_nColumns = 0;
    int m_nElementType = 0;
    int m_nGridWidth = 0;
    // The grid's width follows its columns unless MATRIX_SHOW_SIZE_WIDTH gives it.
    bool m_bGridWidthGiven = false;
    int m_nGridExtra = 0;
    int m_nGridHeight = 0;
    int m_nScalarMode = 0;
    int m_nChannels = 1;
    std::vector<CMatrixBlob> m_planes;
    int m_nCurrentChannel = -1;
    int m_nReadOnly = 0;
    int m_nShowTitle = 0;
    bool m_bCellWidthGiven = false;
    int m_nGivenCellWidth = 0;
    bool m_bCellHeightGiven = false;
};
