/*
 * Builds the Matrix Config dialog from template rectangles in dialog units and runs it as one
 * modal pass over an SMatrixConfigValues. ShowMatrixConfig copies the values into the public
 * fields. The non-spontaneous show event pushes those fields into the controls through
 * InitControls. On Ok, accept pulls the controls back with ReadControls and checks the name, then
 * either the sizes or the XML file. Only when every check passes does QDialog::accept end exec,
 * and ShowMatrixConfig then copies the fields back out. m_strFilledName links InitControls and the
 * browse handler, so a chosen file renames only a name the dialog itself proposed.
 */
#include "dialogs/DlgMatrixConfig.h"

#include "common/TextHelpers.h"
#include "common/VariantValue.h"
#include "data/NewDataRegistry.h"
#include "data/WorkspaceHost.h"
#include "dialogs/DialogUnits.h"
#include "platform/DialogService.h"
#include "platform/FileChecks.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/SmallControls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace {

// The creator's text for a file it cannot import; the dialog names the file
// the same way when it refuses one.
const QString LoadMatrixXmlFailedText = QStringLiteral("Load matrix xml file:\n\t%1 \tfailed!");

// The element types offered, in order, with their value types.
constexpr int OfferedValueTypes[] = {VARIANT_TYPE_BYTE, VARIANT_TYPE_INT, VARIANT_TYPE_FLOAT, VARIANT_TYPE_DOUBLE};

// Places a control at its template rectangle; a control whose style needs more
// height than the template gives grows about the rectangle's middle, so the
// rows keep their places.
void Place(QWidget* control, const QRect& rect)
{
    // Example: a template rectangle with top 34 and height 14 has bottom 47 and centre y 40. A
    // control needing 20 pixels gets top 40 - 10 = 30 and height 20, so its middle stays on the
    // row. A control that fits keeps the template rectangle as it is.
    QRect placed = rect;
    const int needed = control->sizeHint().height();
    if (needed > placed.height()) {
        placed.setTop(rect.center().y() - needed / 2);
        placed.setHeight(needed);
    }
    control->setGeometry(placed);
}

// A label on the row of its control, starting at the template's left edge and
// reaching to the control column.
QLabel* RowLabel(QWidget* parent, const QString& text, const QRect& labelRect, const QWidget* control, int right)
{
    auto* label = new QLabel(text, parent);
    // Takes the control's current y and height, so it must run after Place has grown the control.
    // Only the template's x is used; the template's own y and height are ignored.
    label->setGeometry(labelRect.x(), control->y(), right - labelRect.x(), control->height());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

CDlgMatrixConfig::CDlgMatrixConfig(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(MatrixConfigCaption);
    const CDialogUnits units(font());

    m_pNameEdit = new QLineEdit(this);
    Place(m_pNameEdit, units.Rect(83, 14, 178, 12));
    m_pRowsCombo = new QComboBox(this);
    m_pRowsCombo->setEditable(true);
    m_pRowsCombo->setInsertPolicy(QComboBox::NoInsert);
    Place(m_pRowsCombo, units.Rect(83, 34, 178, 14));
    m_pColumnsCombo = new QComboBox(this);
    m_pColumnsCombo->setEditable(true);
    m_pColumnsCombo->setInsertPolicy(QComboBox::NoInsert);
    Place(m_pColumnsCombo, units.Rect(83, 55, 178, 14));
    m_pValueTypeCombo = new QComboBox(this);
    Place(m_pValueTypeCombo, units.Rect(83, 76, 178, 14));
    m_pChannelsCombo = new QComboBox(this);
    Place(m_pChannelsCombo, units.Rect(83, 97, 178, 14));

    m_pZeros = new QRadioButton(QStringLiteral("zeros"), this);
    m_pOnes = new QRadioButton(QStringLiteral("ones"), this);
    m_pEye = new QRadioButton(QStringLiteral("eye"), this);
    const QRect radioRects[] = {units.Rect(127, 123, 33, 10), units.Rect(181, 123, 31, 10), units.Rect(233, 123, 28, 10)};
    m_pFillGroup = new QButtonGroup(this);
    QRadioButton* radios[] = {m_pZeros, m_pOnes, m_pEye};
    for (int mode = 0; mode < 3; ++mode) {
        QRect rect = radioRects[mode];
        // A radio is widened to its text's width when the template is narrower, never narrowed.
        // Its button id is its index 0, 1 or 2, the same numbers checkedId returns into
        // m_nFillMode.
        rect.setWidth(std::max(rect.width(), radios[mode]->sizeHint().width()));
        Place(radios[mode], rect);
        m_pFillGroup->addButton(radios[mode], mode);
    }

    m_pOkButton = new QPushButton(QStringLiteral("Ok"), this);
    m_pOkButton->setGeometry(units.Rect(198, 214, 50, 14));
    m_pOkButton->setDefault(true);
    m_pCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancelButton->setGeometry(units.Rect(252, 214, 50, 14));

    // The pixel x of the control column at the current font; every row label ends here.
    const int labelRight = units.Rect(80, 0, 0, 0).x();
    RowLabel(this, QStringLiteral("Matrix Name:"), units.Rect(14, 15, 44, 8), m_pNameEdit, labelRight);
    RowLabel(this, QStringLiteral("Matrix Rows:"), units.Rect(14, 36, 43, 8), m_pRowsCombo, labelRight);
    RowLabel(this, QStringLiteral("Matrix Columns:"), units.Rect(14, 58, 52, 8), m_pColumnsCombo, labelRight);
    RowLabel(this, QStringLiteral("Data  Type:"), units.Rect(14, 80, 39, 8), m_pValueTypeCombo, labelRight);
    RowLabel(this, QStringLiteral("Channels:"), units.Rect(14, 102, 33, 8), m_pChannelsCombo, labelRight);

    m_pBrowseButton = new QPushButton(QStringLiteral("..."), this);
    m_pBrowseButton->setGeometry(units.Rect(268, 163, 17, 15));
    m_pFromXml = new QCheckBox(QStringLiteral("From XML"), this);
    Place(m_pFromXml, units.Rect(7, 145, 87, 10));
    m_pXmlPathEdit = new QLineEdit(this);
    SetEditReadOnly(m_pXmlPathEdit, true);
    Place(m_pXmlPathEdit, units.Rect(46, 164, 213, 14));
    // The path row: label, edit and "..." share the edit's middle.
    m_pBrowseButton->move(m_pBrowseButton->x(), m_pXmlPathEdit->geometry().center().y() - m_pBrowseButton->height() / 2);
    // This label stops two dialog units short of the path edit rather than at the control column.
    RowLabel(this, QStringLiteral("XML File:"), units.Rect(9, 165, 34, 14), m_pXmlPathEdit,
             m_pXmlPathEdit->x() - units.Rect(2, 0, 0, 0).x());

    // The template's order is the tab order.
    QWidget* order[] = {m_pNameEdit, m_pRowsCombo, m_pColumnsCombo, m_pValueTypeCombo, m_pChannelsCombo,
                        m_pZeros,    m_pOnes,      m_pEye,          m_pOkButton,       m_pCancelButton,
                        m_pBrowseButton, m_pFromXml, m_pXmlPathEdit};
    // Each consecutive pair is chained, so focus moves through the array from first to last.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Fixed at the template's size in dialog units, so the size follows the font that CDialogUnits
    // was built from.
    setFixedSize(units.Rect(0, 0, 309, 235).size());

    // Ok goes through the overridden accept, so no click can close the dialog without the checks.
    connect(m_pOkButton, &QPushButton::clicked, this, &CDlgMatrixConfig::accept);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CDlgMatrixConfig::reject);
    connect(m_pFromXml, &QCheckBox::clicked, this, &CDlgMatrixConfig::OnClickedFromXml);
    connect(m_pBrowseButton, &QPushButton::clicked, this, &CDlgMatrixConfig::OnClickedBrowseXml);
}

// Returns null for any mode but the three; every caller in this file passes only 0 to 2.
QRadioButton* CDlgMatrixConfig::GetFillRadio(int mode) const
{
    switch (mode) {
    case MatrixFillZeros:
        return m_pZeros;
    case MatrixFillOnes:
        return m_pOnes;
    case MatrixFillEye:
        return m_pEye;
    default:
        return nullptr;
    }
}

int CDlgMatrixConfig::ShowMatrixConfig(SMatrixConfigValues& values)
{
    m_strName = values.name;
    m_nRows = values.rows;
    m_nColumns = values.columns;
    m_nValueType = values.valueType;
    m_nChannels = values.channels;
    m_nFillMode = values.fillMode;
    // The lock mask is read in but never written back, since the dialog only obeys it.
    m_nLockMask = values.lockMask;
    m_nFromXml = values.fromXml;
    m_strXmlPath = values.xmlPath;
    CenterOverActiveWindow();
    // Without a parent it still belongs to the window it was opened from, so
    // that it stays in front of it.
    if (QWidget* active = QApplication::activeWindow(); !parentWidget() && active && active != this) {
        // create() makes the native window now, so windowHandle() is not null when the transient
        // parent is set before exec.
        create();
        if (windowHandle() && active->windowHandle())
            windowHandle()->setTransientParent(active->windowHandle());
    }
    // After a refused Ok the fields may hold what ReadControls read, but on Cancel or close they
    // are not copied back, so the caller's values stay as they were.
    if (exec() != Accepted)
        return IDCANCEL;
    values.name = m_strName;
    values.rows = m_nRows;
    values.columns = m_nColumns;
    values.valueType = m_nValueType;
    values.channels = m_nChannels;
    values.fillMode = m_nFillMode;
    values.fromXml = m_nFromXml;
    values.xmlPath = m_strXmlPath;
    return IDOK;
}

void CDlgMatrixConfig::CenterOverActiveWindow()
{
    QRect area;
    // Uses the parent's top-level window when there is a parent, otherwise the active window. A
    // hidden window or this dialog itself falls back to the primary screen's free area.
    const QWidget* over = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (over && over != this && over->isVisible())
        area = over->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // No visible window and no screen: the platform places the dialog.
    if (area.isEmpty())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void CDlgMatrixConfig::showEvent(QShowEvent* event)
{
    // Only shows the program asks for refill the controls. Spontaneous ones come from the window
    // system, for example a restore from minimized, and must not wipe what was typed.
    if (!event->spontaneous())
        InitControls();
    QDialog::showEvent(event);
}

void CDlgMatrixConfig::InitControls()
{
    m_pNameEdit->setText(m_strName);
    // The opening name counts as proposed, so a later file choice may replace it.
    m_strFilledName = m_strName;
    m_pNameEdit->selectAll();
    m_pNameEdit->setFocus();

    // The lists offer only 1 to 16, but the combos stay editable up to MatrixConfigMaxSize.
    for (QComboBox* combo : {m_pRowsCombo, m_pColumnsCombo}) {
        combo->clear();
        for (int n = 1; n <= 16; ++n)
            combo->addItem(QString::number(n));
    }
    // Any size is shown as it is, also one the list does not offer.
    m_pRowsCombo->setEditText(QString::number(m_nRows));
    m_pColumnsCombo->setEditText(QString::number(m_nColumns));

    m_pChannelsCombo->clear();
    for (int n = 1; n <= MatrixConfigMaxChannels; ++n)
        m_pChannelsCombo->addItem(QString::number(n));
    // Channels 3 selects index 2. A count outside 1 to 4 selects nothing, and ReadControls then
    // reads 0 channels, which accept refuses.
    m_pChannelsCombo->setCurrentIndex(m_nChannels >= 1 && m_nChannels <= MatrixConfigMaxChannels ? m_nChannels - 1 : -1);

    m_pValueTypeCombo->clear();
    for (int type : OfferedValueTypes)
        m_pValueTypeCombo->addItem(GetValueTypeName(type), type);
    // A value type not offered gives findData -1, so nothing is selected and ReadControls reads
    // type 0.
    m_pValueTypeCombo->setCurrentIndex(m_pValueTypeCombo->findData(m_nValueType));

    // No radio checked for a fill mode outside the three.
    m_pFillGroup->setExclusive(false);
    for (int mode = 0; mode < 3; ++mode)
        GetFillRadio(mode)->setChecked(mode == m_nFillMode);
    m_pFillGroup->setExclusive(true);

    m_pFromXml->setChecked(m_nFromXml != 0);
    m_pXmlPathEdit->setText(m_strXmlPath);

    // Each lock bit disables its control for the whole run. The name edit and the XML path have no
    // lock.
    m_pRowsCombo->setEnabled(!(m_nLockMask & MatrixLockRows));
    m_pColumnsCombo->setEnabled(!(m_nLockMask & MatrixLockColumns));
    m_pValueTypeCombo->setEnabled(!(m_nLockMask & MatrixLockValueType));
    for (int mode = 0; mode < 3; ++mode)
        GetFillRadio(mode)->setEnabled(!(m_nLockMask & MatrixLockFillMode));
    m_pChannelsCombo->setEnabled(!(m_nLockMask & MatrixLockChannels));
    m_pFromXml->setEnabled(!(m_nLockMask & MatrixLockFromXml));
    // Nothing to browse for until From XML is ticked.
    m_pBrowseButton->setEnabled(m_pFromXml->isChecked());
}

void CDlgMatrixConfig::OnClickedFromXml()
{
    const bool fromXml = m_pFromXml->isChecked();
    // The field follows the box at once, and accept reads the box again through ReadControls.
    m_nFromXml = fromXml ? 1 : 0;
    m_pBrowseButton->setEnabled(fromXml);
    // The shape of an imported matrix comes from its file.
    m_pRowsCombo->setEnabled(!fromXml && !(m_nLockMask & MatrixLockRows));
    m_pColumnsCombo->setEnabled(!fromXml && !(m_nLockMask & MatrixLockColumns));
    m_pValueTypeCombo->setEnabled(!fromXml && !(m_nLockMask & MatrixLockValueType));
    m_pChannelsCombo->setEnabled(!fromXml && !(m_nLockMask & MatrixLockChannels));
    for (int mode = 0; mode < 3; ++mode)
        GetFillRadio(mode)->setEnabled(!fromXml && !(m_nLockMask & MatrixLockFillMode));
}

void CDlgMatrixConfig::OnClickedBrowseXml()
{
    QString path;
    // A cancelled file choice returns early and leaves the path, name and focus unchanged.
    if (!GetDialogService().GetOpenFilePath(path, MatrixConfigXmlFilter, QString()))
        return;
    m_strXmlPath = path;
    m_pXmlPathEdit->setText(path);
    // A name the person typed is theirs; only a proposed one follows the file.
    const QString name = m_pNameEdit->text();
    // Example: opened as "matrix1" and left untouched, choosing a.xml names it "a". Choosing b.xml
    // next gives "b", because "a" is now the proposed name. A typed "mine" survives both choices.
    if (name.isEmpty() || name == m_strFilledName) {
        QString extension;
        m_strFilledName = GetFileNamePart(path, false, extension);
        m_pNameEdit->setText(m_strFilledName);
    }
    // On to Ok, so that Enter confirms instead of browsing again.
    m_pOkButton->setFocus();
}

void CDlgMatrixConfig::ReadControls()
{
    m_strName = m_pNameEdit->text();
    // Whatever text the combo holds is converted. accept separately checks that text is a whole
    // number.
    m_nRows = TextToInt(m_pRowsCombo->currentText());
    m_nColumns = TextToInt(m_pColumnsCombo->currentText());
    const QVariant type = m_pValueTypeCombo->currentData();
    m_nValueType = type.isValid() ? type.toInt() : 0;
    // No selection gives -1 + 1 = 0 channels.
    m_nChannels = m_pChannelsCombo->currentIndex() + 1;
    // -1 when no radio is checked.
    m_nFillMode = m_pFillGroup->checkedId();
    m_nFromXml = m_pFromXml->isChecked() ? 1 : 0;
    m_strXmlPath = m_pXmlPathEdit->text();
}

void CDlgMatrixConfig::RefuseAt(QWidget* control, const QString& message)
{
    // The warning is shown first, then focus returns to the refused control. Its text is selected,
    // so typing replaces it; the browse button only takes focus.
    ShowMessageBox(message, MB_ICONWARNING);
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void CDlgMatrixConfig::accept()
{
    ReadControls();
    // Nothing could make the matrix.
    if (!FindNewDataType(NewDataKindMatrix, 1))
        return;

    // The name becomes a value file's name: taken or malformed first, then too long.
    if (!IsValidNewDataName(m_strName) || !WorkspaceIsNewDataNameFree(m_strName)) {
        RefuseAt(m_pNameEdit, NewDataNameInvalidText);
        return;
    }
    if (IsNewDataNameTooLong(m_strName)) {
        RefuseAt(m_pNameEdit, NewDataNameTooLongText);
        return;
    }

    // Sizes are checked only for a matrix built here; an imported one takes its shape from the
    // file.
    if (!m_nFromXml) {
        struct Range
        {
            int value;
            const char* what;
            int maximum;
            QWidget* control;
            QString typed;  // empty for the list that takes no typing
        };
        const Range ranges[] = {
            {m_nRows, "Matrix rows", MatrixConfigMaxSize, m_pRowsCombo, m_pRowsCombo->currentText()},
            {m_nColumns, "Matrix columns", MatrixConfigMaxSize, m_pColumnsCombo, m_pColumnsCombo->currentText()},
            {m_nChannels, "Matrix channels", MatrixConfigMaxChannels, m_pChannelsCombo, QString()}};
        for (const Range& range : ranges) {
            // A size typed as "1e3" or "2.5" would read as another whole number.
            const QString problem = NumberTextProblem(range.typed, NUMBER_EDIT_INTEGER);
            if (!problem.isEmpty()) {
                RefuseAt(range.control, QLatin1String(range.what) + QStringLiteral(": ") + problem);
                return;
            }
            // Example: rows 0 or 20000 warns "Matrix rows value should between 1 to 16384" and
            // focuses the rows combo.
            if (range.value < 1 || range.value > range.maximum) {
                RefuseAt(range.control,
                         MatrixConfigRangeText.arg(QLatin1String(range.what)).arg(1).arg(range.maximum));
                return;
            }
        }
    } else {
        // From XML with no file chosen: focus goes to the browse button.
        if (m_strXmlPath.isEmpty()) {
            RefuseAt(m_pBrowseButton, MatrixConfigSelectXmlText);
            return;
        }
        // A file gone or damaged since it was chosen: another can be chosen here.
        QString error;
        // The file is read again on Ok, so it must still read as XML at this moment, not just when
        // it was chosen.
        if (!CheckXmlFile(m_strXmlPath, &error)) {
            RefuseAt(m_pBrowseButton, LoadMatrixXmlFailedText.arg(m_strXmlPath) + u'\n' + error);
            return;
        }
    }
    // Only here does exec return Accepted.
    QDialog::accept();
}
