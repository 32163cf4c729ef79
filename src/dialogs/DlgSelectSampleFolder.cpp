/*
 * Asks for a sample folder in a fixed-size dialog laid out in font-scaled dialog units. Each
 * non-spontaneous show copies the three public members into the controls. "..." fills the path
 * through the dialog service's folder picker, and OK copies the controls back into the members
 * before deciding whether to close. AskSampleFolder runs the dialog modally and hands the members
 * to its caller.
 */
#include "dialogs/DlgSelectSampleFolder.h"

#include "dialogs/DialogUnits.h"
#include "platform/DialogService.h"
#include "controls/SmallControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

CDlgSelectSampleFolder::CDlgSelectSampleFolder(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Sample Folder"));
    // Every position below is in dialog units scaled by this font, so a larger font enlarges the
    // whole layout and the fixed size together.
    const CDialogUnits units(font());

    m_pPathLabel = new QLabel(QStringLiteral("Sample Path:"), this);
    m_pPathEdit = new QLineEdit(this);
    m_pBrowseButton = new QPushButton(QStringLiteral("..."), this);
    m_pWholeImageBox = new QCheckBox(QStringLiteral("Set whole image as a sample"), this);
    m_pJustEmptyBox = new QCheckBox(QStringLiteral("Just Empty Sample Data"), this);
    m_pOkButton = new QPushButton(QStringLiteral("Ok"), this);
    m_pCancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    // Only the picker sets the path; the text can still be selected and copied.
    SetEditReadOnly(m_pPathEdit, true);
    m_pPathEdit->setGeometry(units.Rect(69, 18, 299, 14));
    // The label and the button keep their columns but share the edit's row.
    const QRect label = units.Rect(22, 19, 45, 14);
    m_pPathLabel->setGeometry(label.x(), m_pPathEdit->y(), label.width(), m_pPathEdit->height());
    m_pPathLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QRect browse = units.Rect(374, 17, 17, 15);
    m_pBrowseButton->setGeometry(browse.x(), m_pPathEdit->y(), browse.width(), m_pPathEdit->height());
    m_pWholeImageBox->setGeometry(units.Rect(70, 40, 132, 10));
    m_pJustEmptyBox->setGeometry(units.Rect(20, 66, 87, 10));
    // Their rows are free to the right: a wider font must not clip the texts.
    for (QCheckBox* box : {m_pWholeImageBox, m_pJustEmptyBox})
        box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
    m_pOkButton->setGeometry(units.Rect(282, 162, 50, 14));
    m_pCancelButton->setGeometry(units.Rect(343, 162, 50, 14));
    m_pOkButton->setDefault(true);

    setTabOrder(m_pPathEdit, m_pBrowseButton);
    setTabOrder(m_pBrowseButton, m_pWholeImageBox);
    setTabOrder(m_pWholeImageBox, m_pJustEmptyBox);
    setTabOrder(m_pJustEmptyBox, m_pOkButton);
    setTabOrder(m_pOkButton, m_pCancelButton);
    setFixedSize(units.Rect(0, 0, 405, 183).size());

    connect(m_pBrowseButton, &QPushButton::clicked, this, &CDlgSelectSampleFolder::OnBrowse);
    // The whole-image flag follows the box at once.
    connect(m_pWholeImageBox, &QCheckBox::clicked, this, &CDlgSelectSampleFolder::SaveControls);
    connect(m_pOkButton, &QPushButton::clicked, this, &CDlgSelectSampleFolder::accept);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CDlgSelectSampleFolder::reject);
}

void CDlgSelectSampleFolder::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, such as restoring the window. Reloading on
    // those would drop choices made since the dialog opened, so only shows from show() or exec()
    // reload the controls.
    if (!event->spontaneous()) {
        ShowMembers();
        m_pBrowseButton->setFocus();
    }
    QDialog::showEvent(event);
}

void CDlgSelectSampleFolder::OnBrowse()
{
    QString folder;
    // When the picker is cancelled, both the member and the edit keep their previous path.
    if (!GetDialogService().GetFolderPath(folder, QString()))
        return;
    m_strFolderPath = folder;
    m_pPathEdit->setText(folder);
}

void CDlgSelectSampleFolder::SaveControls()
{
    // Reached from the whole-image box as well as from OK, so a click on that box also stores the
    // current path and the just-empty state.
    m_strFolderPath = m_pPathEdit->text();
    m_nJustEmpty = m_pJustEmptyBox->isChecked() ? 1 : 0;
    m_nWholeImage = m_pWholeImageBox->isChecked() ? 1 : 0;
}

void CDlgSelectSampleFolder::ShowMembers()
{
    m_pPathEdit->setText(m_strFolderPath);
    m_pJustEmptyBox->setChecked(m_nJustEmpty != 0);
    m_pWholeImageBox->setChecked(m_nWholeImage != 0);
}

void CDlgSelectSampleFolder::accept()
{
    SaveControls();
    // Just-empty checked with no path closes the dialog. With both unchecked and the path empty,
    // the warning appears and the dialog stays open.
    if (m_nJustEmpty || !m_strFolderPath.isEmpty()) {
        QDialog::accept();
        return;
    }
    ShowMessageBox(QStringLiteral("Please Select Folder!"), MB_ICONWARNING);
}

bool AskSampleFolder(QString& folderPath, int& justEmpty, int& wholeImage)
{
    CDlgSelectSampleFolder dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog lives on this stack frame, so the answers are copied out before it is destroyed
    // on return.
    folderPath = dialog.m_strFolderPath;
    justEmpty = dialog.m_nJustEmpty;
    wholeImage = dialog.m_nWholeImage;
    return true;
}
