#pragma once
// The Matrix Config dialog: names a new matrix and chooses its size, element
// type, channel count and first values, or picks an XML file to import it
// from. The matrix creator shows it through IMatrixConfigDialog and reads the
// fields back after Ok; the dialog only checks them and creates nothing.
//
// The application makes one and installs it (SetMatrixConfigDialog); each
// ShowMatrixConfig is one modal run over the active window.

#include "data/MatrixData.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Messages of the dialog's checks.
inline const QString MatrixConfigCaption = QStringLiteral("Matrix Config");
inline const QString MatrixConfigSelectXmlText = QStringLiteral("请选择xml文件！");
// Filled with the quantity's name and the bounds ("Matrix rows value should between 1 to 16384").
inline const QString MatrixConfigRangeText = QStringLiteral("%1 value should between %2 to %3");
inline const QString MatrixConfigXmlFilter = QStringLiteral("xml file(*.xml)|*.xml||");
inline constexpr int MatrixConfigMaxSize = 16384;
inline constexpr int MatrixConfigMaxChannels = 4;

class CDlgMatrixConfig : public QDialog, public IMatrixConfigDialog
{
    Q_OBJECT
public:
    explicit CDlgMatrixConfig(QWidget* parent = nullptr);

    // One modal run starting from the values: IDOK with name, rows, columns,
    // value type, channels, fill mode, From XML and XML path read back;
    // IDCANCEL with the values as they were.
    int ShowMatrixConfig(SMatrixConfigValues& values) override;

    // The fields the caller sets before the run and reads after Ok.
    QString m_strName;
    int m_nRows = 1;
    int m_nColumns = 1;
    int m_nValueType = VARIANT_TYPE_BYTE;
    int m_nChannels = 1;
    int m_nFillMode = MatrixFillZeros;  // checked radio: 0 zeros, 1 ones, 2 eye; -1 none
    int m_nLockMask = 0;                // EMatrixConfigLock bits
    int m_nFromXml = 0;
    QString m_strXmlPath;

    QLineEdit* GetNameEdit() const { return m_pNameEdit; }
    QComboBox* GetRowsCombo() const { return m_pRowsCombo; }
    QComboBox* GetColumnsCombo() const { return m_pColumnsCombo; }
    QComboBox* GetValueTypeCombo() const { return m_pValueTypeCombo; }
    QComboBox* GetChannelsCombo() const { return m_pChannelsCombo; }
    // 0 zeros, 1 ones, 2 eye.
    QRadioButton* GetFillRadio(int mode) const;
    QCheckBox* GetFromXmlBox() const { return m_pFromXml; }
    QLineEdit* GetXmlPathEdit() const { return m_pXmlPathEdit; }
    QPushButton* GetBrowseButton() const { return m_pBrowseButton; }
    QPushButton* GetOkButton() const { return m_pOkButton; }
    QPushButton* GetCancelButton() const { return m_pCancelButton; }

public slots:
    // Ok: the checks below in order; each refusal warns and keeps the dialog
    // open. A name that is taken or cannot be a name ("Data name is
    // invalid"), a name too long; unless From XML: rows and columns within
    // 1 to 16384, channels 1 to 4; with From XML: a chosen file that reads as
    // XML.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The fields into the controls; the locked ones disabled.
    void InitControls();
    // The controls into the fields.
    void ReadControls();
    // From XML ticked: only the name and the browse button stay to be changed.
    void OnClickedFromXml();
    // "...": an XML file; its name without the extension becomes the item name
    // unless the person typed one. Focus moves on to Ok.
    void OnClickedBrowseXml();
    void RefuseAt(QWidget* control, const QString& message);
    void CenterOverActiveWindow();

    QLineEdit* m_pNameEdit = nullptr;
    QComboBox* m_pRowsCombo = nullptr;
    QComboBox* m_pColumnsCombo = nullptr;
    QComboBox* m_pValueTypeCombo = nullptr;
    QComboBox* m_pChannelsCombo = nullptr;
    QRadioButton* m_pZeros = nullptr;
    QRadioButton* m_pOnes = nullptr;
    QRadioButton* m_pEye = nullptr;
    QButtonGroup* m_pFillGroup = nullptr;
    QPushButton* m_pOkButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    QPushButton* m_pBrowseButton = nullptr;
    QCheckBox* m_pFromXml = nullptr;
    QLineEdit* m_pXmlPathEdit = nullptr;
    // The name the dialog proposed (the one it opened with, or the last file's):
    // a choice of file replaces it, never a name the person typed.
    QString m_strFilledName;
};
