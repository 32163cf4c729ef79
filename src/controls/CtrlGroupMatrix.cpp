#include "controls/CtrlGroupMatrix.h"

#include "common/TextHelpers.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupNumber.h"
#include "data/MatrixConversions.h"
#include "data/MatrixCvsFile.h"
#include "data/MatrixData.h"
#include "data/SharedNames.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"
#include "platform/TextFile.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QFontMetrics>

#include <opencv2/core/persistence.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>

namespace {

// The cell width the widest number of the matrix takes as the grid writes it
// (its least or its greatest element), with the grid's margins; at most
// MaxFittedCellWidth, so that one odd value does not make every column huge.
constexpr int MaxFittedCellWidth = 160;
int CellWidthFor(const cv::Mat& matrix, int elementType, const QFontMetrics& metrics)
{
    if (matrix.empty() || matrix.dims > 2)
        return 0;
    cv::Mat values = matrix.reshape(1);
    if (values.depth() == CV_16F)
        values.convertTo(values, CV_32F);
    double least = 0;
    double greatest = 0;
    cv::minMaxLoc(values, &least, &greatest);
    auto text = [elementType](double value) {
        switch (elementType) {
        case VARIANT_TYPE_FLOAT: return FloatToText(static_cast<float>(value));
        case VARIANT_TYPE_DOUBLE: return DoubleToText(value);
        default: return IntToText(static_cast<int>(value));
        }
    };
    // The grid draws a number 4 pixels inside each side of its cell.
    constexpr int Margins = 2 * 4;
    const int widest = std::max(metrics.horizontalAdvance(text(least)), metrics.horizontalAdvance(text(greatest)));
    return std::min(widest + Margins, MaxFittedCellWidth);
}

const QString ErrorSource = QStringLiteral("CCtrlGroupParameterMatrixEdit::OnGroupButtonNotify");

ShapeRowReader g_shapeRowReader = nullptr;

// Room between a channel radio's label and the next radio's indicator.
constexpr int RadioLabelGap = 8;
// From one row of channel choices or buttons to the next, when they need several.
constexpr int ControlRowPitch = GROUP_ROW_HEIGHT + 5;

// The save dialog's default extension: added when the chosen name has none.
QString WithDefaultExtension(const QString& path, const QString& extension)
{
    if (QFileInfo(path).suffix().isEmpty())
        return path + QLatin1Char('.') + extension;
    return path;
}

QString ProposedPath(const QString& name)
{
    return QDir::currentPath() + QLatin1Char('/') + name;
}

void ReportError(const QString& message, const QString& reason)
{
    ShowMessageBox(message, MB_ICONWARNING);
    if (!reason.isEmpty())
        SendRunningInfo(RUNNING_INFO_ERROR, ErrorSource, reason);
}

// The fixed button widths were made for a small dialog font: texts that do
// not fit their width are shown in one smaller font rather than cut.
void FitButtonTexts(std::initializer_list<QPushButton*> buttons, int width)
{
    QFont font;
    bool first = true;
    for (QAbstractButton* button : buttons) {
        if (!button)
            continue;
        if (first) {
            font = button->parentWidget() ? button->parentWidget()->font() : button->font();
            first = false;
        }
        QStyle* style = button->style();
        const int chrome = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(button->text()) + chrome > width)
            font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    for (QAbstractButton* button : buttons) {
        if (button)
            button->setFont(font);
    }
}

QString OpenCvErrorText(const cv::Exception& e)
{
    return QString::fromStdString(e.what()).trimmed();
}

} // namespace

void SetShapeRowReader(ShapeRowReader reader)
{
    g_shapeRowReader = reader;
}

ShapeRowReader GetShapeRowReader()
{
    return g_shapeRowReader;
}

// ------------------------------------------------------------ radio button

CGroupRadioButton::CGroupRadioButton(int commandId, ICtrlGroupParameter* owner, QWidget* parent)
    : QRadioButton(parent)
    , IGroupButtonNotify(commandId, owner)
{
    setGeometry(0, 0, 0, 0);
    connect(this, &QAbstractButton::clicked, this, [this]() {
        if (m_pOwner)
            m_pOwner->OnGroupButtonNotify(m_nCommandId);
    });
}

// ------------------------------------------------------------------ group

CCtrlGroupParameterMatrixEdit::CCtrlGroupParameterMatrixEdit(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupParameter(parent, owner, CTRL_GROUP_MATRIX)
{
    // The four radios form one group of their own: other groups' radios share the form.
    m_pChannelGroup = new QButtonGroup(parent);
    m_pChannelGroup->setExclusive(true);
    for (int k = 0; k < 4; ++k) {
        auto* radio = new CGroupRadioButton(GROUP_COMMAND_MATRIX_CHANNEL, this, parent);
        radio->setText(QStringLiteral("ch%1").arg(k + 1));
        radio->setAutoExclusive(false);
        m_pChannelGroup->addButton(radio, k);
        radio->show();
        AddChildControl(radio);
        m_channelButtons[k] = radio;
    }
    auto makeButton = [this, parent](int command, const QString& text) {
        auto* button = new CGroupButton(command, this, parent);
        button->setText(text);
        button->show();
        AddChildControl(button);
        return button;
    };
    m_pToXml = makeButton(GROUP_COMMAND_MATRIX_TO_XML, QStringLiteral("To XML..."));
    m_pToImage = makeButton(GROUP_COMMAND_MATRIX_TO_IMAGE, QStringLiteral("To image..."));
    m_pToCvs = makeButton(GROUP_COMMAND_MATRIX_TO_CVS, QStringLiteral("To CVS..."));
    m_pFromCvs = makeButton(GROUP_COMMAND_MATRIX_FROM_CVS, QStringLiteral("From CVS..."));

    m_pGrid = new CViewVarMatrix(parent);
    m_pGrid->setGeometry(0, 0, 0, 0);
    m_pGrid->show();
    // A grid sized by its cells follows them when an edit widens them; the
    // form lays the group out again.
    QObject::connect(m_pGrid, &CViewVarMatrix::ColumnsWidened, m_pGrid, [this] {
        if (m_bGridWidthGiven || !m_pGrid)
            return;
        m_nGridWidth = std::min(m_pGrid->GetTotalSize().width() + m_nGridExtra, 300);
        m_pGrid->updateGeometry();
    });
    AddChildControl(m_pGrid);
    m_pMainControl = m_pGrid;
}

CCtrlGroupParameterMatrixEdit::~CCtrlGroupParameterMatrixEdit()
{
    // The grid refers to a plane: it goes before the planes do.
    delete m_pGrid.data();
    delete m_pFromCvs.data();
    delete m_pToCvs.data();
    delete m_pToImage.data();
    delete m_pToXml.data();
    for (auto& radio : m_channelButtons)
        delete radio.data();
    delete m_pChannelGroup.data();
}

INewDataMatrix* CCtrlGroupParameterMatrixEdit::BoundMatrixItem() const
{
    return dynamic_cast<INewDataMatrix*>(GetHeldItem());
}

// ------------------------------------------------------------------ showing

int CCtrlGroupParameterMatrixEdit::Hide()
{
    ICtrlGroupParameter::Hide();
    if (m_pGrid)
        m_pGrid->hide();
    for (auto& radio : m_channelButtons) {
        if (radio)
            radio->hide();
    }
    for (QWidget* button : {static_cast<QWidget*>(m_pToXml), static_cast<QWidget*>(m_pToImage),
                            static_cast<QWidget*>(m_pToCvs), static_cast<QWidget*>(m_pFromCvs)}) {
        if (button)
            button->hide();
    }
    return 0;
}

int CCtrlGroupParameterMatrixEdit::Show()
{
    if (m_nScalarMode) {
        ICtrlGroupParameter::Show();
        if (m_pGrid)
            m_pGrid->show();
        return 0;
    }
    // Without a title the base row has no place in the layout.
    if (m_nShowTitle)
        ICtrlGroupParameter::Show();
    else
        ICtrlGroupParameter::Hide();
    for (auto& radio : m_channelButtons) {
        if (radio)
            radio->show();
    }
    for (QWidget* button : {static_cast<QWidget*>(m_pToXml), static_cast<QWidget*>(m_pToImage),
                            static_cast<QWidget*>(m_pToCvs), static_cast<QWidget*>(m_pFromCvs)}) {
        if (button)
            button->show();
    }
    if (m_pGrid)
        m_pGrid->show();
    return 0;
}

CLayoutRect CCtrlGroupParameterMatrixEdit::Layout(const CLayoutRect& rect, int flags)
{
    if (m_nScalarMode) {
        const CLayoutRect r = ICtrlGroupParameter::Layout(rect, flags);
        if (m_pGrid)
            m_pGrid->setGeometry(r.left, r.top, m_nGridWidth + 5, std::max(0, m_nGridHeight));
        return CLayoutRect(rect.left, r.top + m_nGridHeight, rect.right, rect.bottom);
    }
    CLayoutRect r = rect;
    if (m_nShowTitle)
        r = ICtrlGroupParameter::Layout(rect, flags);
    // The radios stand 40 apart, 40 wide; a label that needs more room in
    // the font it is drawn with widens them all, so that no label runs into
    // the next radio's indicator.
    int radioWidth = 40;
    for (const auto& radio : m_channelButtons) {
        if (radio)
            radioWidth = std::max(radioWidth, radio->sizeHint().width() + RadioLabelGap);
    }
    // The radios from the left and the four buttons from the right share the
    // top row where they fit side by side. Where they do not, the buttons
    // take a row of their own, and wrap where even that is too narrow: every
    // channel choice and button stays whole and clickable, never one under
    // another. The grid takes the rest.
    int rowTop = r.top;
    int x = r.left;
    // Placed at x, or at the start of the next row where it would pass the right edge.
    auto flow = [&](QWidget* control, int width, int pitch) {
        if (x > r.left && x + width > r.right) {
            rowTop += ControlRowPitch;
            x = r.left;
        }
        if (control)
            control->setGeometry(x, rowTop, width, GROUP_ROW_HEIGHT);
        x += pitch;
    };
    for (const auto& radio : m_channelButtons)
        flow(radio, radioWidth, radioWidth);
    const int buttonWidth = 66;
    const int buttonPitch = 71;
    const int buttonsWidth = 3 * buttonPitch + buttonWidth;
    FitButtonTexts({m_pToXml, m_pToImage, m_pToCvs, m_pFromCvs}, buttonWidth);
    const std::array<CGroupButton*, 4> buttons{m_pToXml, m_pToImage, m_pToCvs, m_pFromCvs};
    const bool besideRadios = x + (buttonPitch - buttonWidth) + buttonsWidth <= r.right;
    if (!besideRadios)
        rowTop += ControlRowPitch;
    if (besideRadios || buttonsWidth <= r.Width()) {
        for (int k = 0; k < 4; ++k) {
            if (buttons[k])
                buttons[k]->setGeometry(r.right - buttonsWidth + buttonPitch * k, rowTop, buttonWidth,
                                        GROUP_ROW_HEIGHT);
        }
    } else {
        x = r.left;
        for (CGroupButton* button : buttons)
            flow(button, buttonWidth, buttonPitch);
    }
    const int gridTop = rowTop + 30;
    if (m_pGrid)
        m_pGrid->setGeometry(r.left, gridTop, r.Width() + 5, std::max(0, r.bottom - gridTop));
    // The grid takes the rest of the rectangle; the next group goes below it.
    return CLayoutRect(r.left, r.bottom, r.right, r.bottom);
}

int CCtrlGroupParameterMatrixEdit::Reset()
{
    ICtrlGroupParameter::Reset();
    if (m_pGrid)
        m_pGrid->Reset();
    m_nReadOnly = 0;
    return 0;
}

QWidget* CCtrlGroupParameterMatrixEdit::ChainTabOrder(QWidget* previous)
{
    QWidget* last = previous;
    auto chain = [&last](QWidget* next) {
        if (!next)
            return;
        if (last)
            QWidget::setTabOrder(last, next);
        last = next;
    };
    for (auto& radio : m_channelButtons)
        chain(radio);
    chain(m_pToXml);
    chain(m_pToImage);
    chain(m_pToCvs);
    chain(m_pFromCvs);
    chain(m_pGrid);
    return m_pGrid;
}

int CCtrlGroupParameterMatrixEdit::SetFocus()
{
    // An edit left open (one the cells could not take) gets the caret back.
    if (m_pGrid && m_pGrid->IsEditing())
        m_pGrid->GetEditor()->setFocus(Qt::OtherFocusReason);
    else if (m_pGrid)
        m_pGrid->setFocus(Qt::OtherFocusReason);
    return 0;
}

int CCtrlGroupParameterMatrixEdit::SetDropRedirect(INewDataDropNotify* handler)
{
    if (m_pGrid)
        m_pGrid->SetDropRedirect(handler);
    return 0;
}

// ----------------------------------------------------------- configuration

int CCtrlGroupParameterMatrixEdit::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();
    m_nRows = m_nColumns = m_nElementType = 0;
    m_nScalarMode = 0;
    m_nChannels = 1;
    m_nCurrentChannel = 0;
    m_nShowTitle = 0;

    if (const CNamedValue* scalar = FindOption(MATRIX_FOR_SCALAR))
        m_nScalarMode = scalar->ToInt();
    const std::array<QWidget*, 4> buttons{m_pToXml, m_pToImage, m_pToCvs, m_pFromCvs};
    if (m_nScalarMode) {
        for (auto& radio : m_channelButtons) {
            if (radio)
                radio->hide();
        }
        for (QWidget* button : buttons) {
            if (button)
                button->hide();
        }
    } else {
        // An exclusive group keeps one radio on: let go of that while unchecking.
        if (m_pChannelGroup)
            m_pChannelGroup->setExclusive(false);
        for (auto& radio : m_channelButtons) {
            if (radio) {
                radio->show();
                radio->setChecked(false);
            }
        }
        if (m_pChannelGroup)
            m_pChannelGroup->setExclusive(true);
        for (QWidget* button : buttons) {
            if (button)
                button->show();
        }
    }
    if (const CNamedValue* title = FindOption(MATRIX_SHOW_TITLE))
        m_nShowTitle = title->ToInt();

    const CNamedValue* showModeOption = FindOption(MATRIX_SHOW_MODE);
    const int showMode = showModeOption ? showModeOption->ToInt() : 0;
    // Room for the scroll bars, and for the grid's frame around its cells: a
    // grid sized to its cells shows every one of them whole.
    const int extra = (showMode == 0 ? 20 : 0) + (m_pGrid ? 2 * m_pGrid->frameWidth() : 0);
    if (m_pGrid)
        m_pGrid->SetShowMode(showMode);

    m_bCellWidthGiven = false;
    if (const CNamedValue* width = FindOption(MATRIX_SHOW_CELL_WIDTH)) {
        m_bCellWidthGiven = true;
        m_nGivenCellWidth = width->ToInt();
        if (m_pGrid)
            m_pGrid->SetCellWidth(m_nGivenCellWidth);
    }
    m_bCellHeightGiven = false;
    if (const CNamedValue* height = FindOption(MATRIX_SHOW_CELL_HEIGHT)) {
        m_bCellHeightGiven = true;
        if (m_pGrid)
            m_pGrid->SetCellHeight(height->ToInt());
    }

    RebuildPlanes();

    const QSize total = m_pGrid ? m_pGrid->GetTotalSize() : QSize();
    const CNamedValue* gridWidth = FindOption(MATRIX_SHOW_SIZE_WIDTH);
    m_bGridWidthGiven = gridWidth != nullptr;
    m_nGridExtra = extra;
    m_nGridWidth = gridWidth ? gridWidth->ToInt() : std::min(total.width() + extra, 300);
    const CNamedValue* gridHeight = FindOption(MATRIX_SHOW_SIZE_HEIGHT);
    m_nGridHeight = gridHeight ? gridHeight->ToInt() : std::min(total.height() + extra, 200);

    if (m_pGrid) {
        m_pGrid->SetReadOnly(m_nReadOnly);
        if (const CNamedValue* listener = FindOption(MATRIX_VIEW_LISTENER)) {
            // The address as hexadecimal text, pointer-wide.
            QString text = listener->ToText().trimmed();
            if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                text.remove(0, 2);
            bool ok = false;
            const qulonglong address = text.toULongLong(&ok, 16);
            m_pGrid->SetListener(ok ? reinterpret_cast<INotifySourceMatrixView*>(static_cast<quintptr>(address))
                                    : nullptr);
        }
    }
    if (m_pApplyButton)
        m_pApplyButton->setEnabled(true);
    if (m_pSaveButton)
        m_pSaveButton->setEnabled(true);
    return 0;
}

void CCtrlGroupParameterMatrixEdit::RebuildPlanes()
{
    // The grid lets go of the old planes first; an open edit goes with them,
    // unwritten when the cells cannot take its text.
    if (m_pGrid) {
        if (m_pGrid->EndEdit() == 0)
            m_pGrid->CloseEditorUnwritten();
        m_pGrid->SetData(nullptr);
    }
    m_planes.clear();
    m_nRows = m_nColumns = m_nElementType = 0;
    m_nChannels = 0;

    if (INewDataMatrix* item = BoundMatrixItem()) {
        const cv::Mat& matrix = item->GetValue();
        int count = 0;
        std::vector<CMatrixBlob> planes = SplitMatToBlobs(matrix, &count);
        // A matrix the planes cannot hold (more than two dimensions) shows nothing.
        if (matrix.dims <= 2 && count == matrix.channels() && static_cast<int>(planes.size()) == count) {
            m_planes = std::move(planes);
            m_nRows = matrix.rows;
            m_nColumns = matrix.cols;
            m_nChannels = matrix.channels();
            m_nElementType = GetMatValueType(matrix);
        }
    }
    if (m_pGrid) {
        if (!m_planes.empty())
            m_pGrid->SetData(&m_planes[0]);
        const int width = m_bCellWidthGiven ? m_nGivenCellWidth
                          : m_nElementType == VARIANT_TYPE_BYTE ? 30
                          : m_nElementType == VARIANT_TYPE_INT  ? 50
                                                                : 70;
        m_pGrid->SetCellWidth(width);
        if (!m_bCellHeightGiven)
            m_pGrid->SetCellHeight(m_nElementType == VARIANT_TYPE_BYTE ? 30 : 20);
        m_pGrid->SetDimensions(m_nRows, m_nColumns, m_nElementType);
        // The data columns are wider where the matrix's widest number would
        // be cut ("255.000000"); the row headers keep the room their labels need.
        if (const INewDataMatrix* item = BoundMatrixItem())
            m_pGrid->WidenColumnsTo(CellWidthFor(item->GetValue(), m_nElementType, m_pGrid->fontMetrics()));
    }
    // A matrix with more than four channels shows its first four planes.
    for (int k = 0; k < 4; ++k) {
        if (m_channelButtons[k])
            m_channelButtons[k]->setEnabled(k < std::min(4, m_nChannels));
    }
    if (m_channelButtons[0])
        m_channelButtons[0]->setChecked(true);
    m_nCurrentChannel = 0;
}

int CCtrlGroupParameterMatrixEdit::SetReadOnly()
{
    m_nReadOnly = 1;
    return 0;
}

// ------------------------------------------------------------------ values

int CCtrlGroupParameterMatrixEdit::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    return SetValue(value);
}

int CCtrlGroupParameterMatrixEdit::IsValid()
{
    if (!m_pGrid || m_pGrid->EndEdit() != 0)
        return 1;
    // The box that says why names the cell; the cell is in view to be put right.
    m_pGrid->BringEditIntoView();
    return 0;
}

QString CCtrlGroupParameterMatrixEdit::GetInvalidText()
{
    const QString refusal = m_pGrid ? m_pGrid->GetEditRefusal() : QString();
    if (refusal.isEmpty())
        return refusal;
    // Named as the grid's headers and the channel choices label it.
    QString cell = QStringLiteral("row%1, col%2")
                       .arg(m_pGrid->GetEditRow() - m_pGrid->GetHeaderRows())
                       .arg(m_pGrid->GetEditColumn() - m_pGrid->GetHeaderColumns());
    if (m_nChannels > 1)
        cell += QStringLiteral(" of ch%1").arg(m_nCurrentChannel + 1);
    return QStringLiteral("the cell at %1: %2").arg(cell, refusal);
}

CVariantValue& CCtrlGroupParameterMatrixEdit::GetValue(CVariantValue& out, int copy)
{
    if (INewDataMatrix* item = BoundMatrixItem()) {
        if (m_pGrid)
            m_pGrid->EndEdit();
        if (!m_planes.empty())
            MergeBlobsToMat(m_planes, static_cast<int>(m_planes.size()), item->GetValue());
        if (item->GetName().isEmpty())
            item->SetName(GetTitleText());
    }
    out = m_value;
    return out;
}

cv::Mat CCtrlGroupParameterMatrixEdit::GetEditedMatrix()
{
    INewDataMatrix* item = BoundMatrixItem();
    if (!item)
        return cv::Mat();
    if (m_pGrid)
        m_pGrid->EndEdit();
    cv::Mat matrix = item->GetValue().clone();
    // Planes that no longer fit the item's matrix leave the copy as it is.
    if (!m_planes.empty())
        MergeBlobsToMat(m_planes, static_cast<int>(m_planes.size()), matrix);
    return matrix;
}

int CCtrlGroupParameterMatrixEdit::OnNewDataChanged(int code, INewData* item)
{
    if (code == NewDataEventChanged) {
        INewDataMatrix* bound = BoundMatrixItem();
        auto* changed = dynamic_cast<INewDataMatrix*>(item);
        if (bound && changed) {
            if (changed != bound)
                changed->GetValue().copyTo(bound->GetValue());
            RebuildPlanes();
        }
    }
    return ICtrlGroupParameter::OnNewDataChanged(code, item);
}

int CCtrlGroupParameterMatrixEdit::OnShapeChanged(INotifySourceShapeChanged*, QWidget*, int shapeIndex, int event,
                                                  IShape* shape)
{
    if (!m_pGrid)
        return 0;
    m_pGrid->EndEdit();
    m_pGrid->ScrollToRow(shapeIndex);
    m_pGrid->SelectRow(shapeIndex);
    if (event == 3) {
        m_pGrid->RemoveRow(shapeIndex);
    } else if ((event == 1 || event == 2) && shape && g_shapeRowReader) {
        CMatrixRowShape row;
        if (g_shapeRowReader(shape, row))
            m_pGrid->SetRowShape(shapeIndex, row);
    }
    return 0;
}

// ----------------------------------------------------------------- buttons

int CCtrlGroupParameterMatrixEdit::OnGroupButtonNotify(int commandId)
{
    ICtrlGroupParameter::OnGroupButtonNotify(commandId);
    switch (commandId) {
    case GROUP_COMMAND_MATRIX_CHANNEL:
        OnChannelChosen();
        break;
    case GROUP_COMMAND_MATRIX_TO_XML:
        ExportXml();
        break;
    case GROUP_COMMAND_MATRIX_TO_IMAGE:
        ExportImage();
        break;
    case GROUP_COMMAND_MATRIX_TO_CVS:
        ExportCvs();
        break;
    case GROUP_COMMAND_MATRIX_FROM_CVS:
        ImportCvs();
        break;
    default:
        break;
    }
    return 0;
}

void CCtrlGroupParameterMatrixEdit::OnChannelChosen()
{
    int index = -1;
    for (int k = 0; k < 4; ++k) {
        if (m_channelButtons[k] && m_channelButtons[k]->isChecked()) {
            index = k;
            break;
        }
    }
    if (index < 0 || index == m_nCurrentChannel)
        return;
    // The cell's edit ends first, in its own channel: a refused text keeps
    // its editor, its note and its channel, so that Ok names it; no editor
    // goes over to another channel's cell.
    if (m_pGrid && m_pGrid->EndEditOrShowRefusal() == 0) {
        if (m_nCurrentChannel >= 0 && m_nCurrentChannel < 4 && m_channelButtons[m_nCurrentChannel])
            m_channelButtons[m_nCurrentChannel]->setChecked(true);
        return;
    }
    m_nCurrentChannel = index;
    // All planes have the matrix's size and type: only the plane changes.
    if (index < m_nChannels && index < static_cast<int>(m_planes.size()) && m_pGrid)
        m_pGrid->SetData(&m_planes[index]);
}

void CCtrlGroupParameterMatrixEdit::ExportXml()
{
    INewDataMatrix* item = BoundMatrixItem();
    if (!item)
        return;
    QString path;
    if (!GetDialogService().GetSaveFilePath(path, MatrixXmlFilter, ProposedPath(item->GetName())))
        return;
    path = WithDefaultExtension(path, QStringLiteral("xml"));
    const cv::Mat matrix = GetEditedMatrix();
    QString error;
    try {
        // Written in memory first, so that a failure leaves no half file.
        cv::FileStorage storage(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
        storage << MatrixXmlNodeName << matrix;
        const std::string text = storage.releaseAndGetString();
        WriteBinaryFile(path, QByteArray::fromStdString(text), &error);
    } catch (const cv::Exception& e) {
        error = OpenCvErrorText(e);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!error.isEmpty())
        ReportError(QStringLiteral("Save matrix xml file:\n\t%1 \n\tfailed!").arg(path), error);
}

void CCtrlGroupParameterMatrixEdit::ExportImage()
{
    INewDataMatrix* item = BoundMatrixItem();
    if (!item)
        return;
    QString path;
    if (!GetDialogService().GetSaveFilePath(path, ImageFileFilter, ProposedPath(item->GetName())))
        return;
    path = WithDefaultExtension(path, QStringLiteral("jpg"));
    const cv::Mat matrix = GetEditedMatrix();
    QString error;
    try {
        // Encoded by the extension as imwrite does, then replaced atomically.
        std::vector<uchar> bytes;
        const std::string extension = (QLatin1Char('.') + QFileInfo(path).suffix()).toStdString();
        if (matrix.empty())
            error = QStringLiteral("The matrix is empty.");
        else if (!cv::imencode(extension, matrix, bytes))
            error = QStringLiteral("The matrix cannot be encoded as %1.").arg(QString::fromStdString(extension));
        else
            WriteBinaryFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
                            &error);
    } catch (const cv::Exception& e) {
        error = OpenCvErrorText(e);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!error.isEmpty())
        ReportError(QStringLiteral("save image file:\n\t%1 \tfailed!").arg(path), error);
}

void CCtrlGroupParameterMatrixEdit::ExportCvs()
{
    INewDataMatrix* item = BoundMatrixItem();
    if (!item || m_nCurrentChannel < 0 || m_nCurrentChannel >= static_cast<int>(m_planes.size()))
        return;
    const QString name = item->GetName() + QStringLiteral("_ch") + IntToText(m_nCurrentChannel);
    QString path;
    if (!GetDialogService().GetSaveFilePath(path, MatrixCvsFilter, ProposedPath(name)))
        return;
    path = WithDefaultExtension(path, QStringLiteral("cvs"));
    // The plane as the grid shows it, an open edit included.
    if (m_pGrid)
        m_pGrid->EndEdit();
    QString error;
    if (!WriteMatrixPlaneCvs(path, m_planes[m_nCurrentChannel], &error))
        ShowMessageBox(MatrixCvsCreateFailedText, MB_ICONWARNING);
}

void CCtrlGroupParameterMatrixEdit::ImportCvs()
{
    if (m_nCurrentChannel < 0 || m_nCurrentChannel >= static_cast<int>(m_planes.size()))
        return;
    QString path;
    if (!GetDialogService().GetOpenFilePath(path, MatrixCvsFilter, QString()))
        return;
    if (m_pGrid)
        m_pGrid->EndEdit();
    QString error;
    const int result = ReadMatrixPlaneCvs(path, m_planes[m_nCurrentChannel], &error);
    if (result == CVS_READ_NOT_OPENED)
        ShowMessageBox(MatrixCvsOpenFailedText, MB_ICONWARNING);
    else if (result == CVS_READ_MALFORMED)
        ShowMessageBox(QStringLiteral("Read CVS file:\n\t%1 \n\tfailed!\n\t%2").arg(path, error), MB_ICONWARNING);
    if (m_pGrid)
        m_pGrid->viewport()->update();
}
