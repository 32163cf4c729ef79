#include "dialogs/DlgGroupName.h"

#include "dialogs/DialogUnits.h"
#include "data/NewDataRegistry.h"
#include "data/WorkspaceHost.h"
#include "platform/DialogService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

CDlgGroupName::CDlgGroupName(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    const CDialogUnits units(font());

    m_pNameLabel = new QLabel(QStringLiteral("Group Name:"), this);
    m_pNameEdit = new QLineEdit(this);
    m_pOkButton = new QPushButton(QStringLiteral("Ok"), this);
    m_pCancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    m_pNameEdit->setGeometry(units.Rect(88, 18, 164, 14));
    // The label keeps its column but shares the edit's row, so the texts line up.
    const QRect label = units.Rect(22, 19, 49, 14);
    m_pNameLabel->setGeometry(label.x(), m_pNameEdit->y(), label.width(), m_pNameEdit->height());
    m_pNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pNameLabel->setBuddy(m_pNameEdit);
    m_pOkButton->setGeometry(units.Rect(144, 64, 50, 14));
    m_pCancelButton->setGeometry(units.Rect(202, 64, 50, 14));
    m_pOkButton->setDefault(true);

    setTabOrder(m_pNameEdit, m_pOkButton);
    setTabOrder(m_pOkButton, m_pCancelButton);
    setFixedSize(units.Rect(0, 0, 259, 85).size());

    connect(m_pOkButton, &QPushButton::clicked, this, &CDlgGroupName::accept);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CDlgGroupName::reject);
}

void CDlgGroupName::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        setWindowTitle(m_nRename ? QStringLiteral("Modify group name") : QStringLiteral("New group"));
        m_pNameEdit->setText(m_strName);
        // Typing replaces the shown name at once.
        m_pNameEdit->selectAll();
        m_pNameEdit->setFocus();
    }
    QDialog::showEvent(event);
}

void CDlgGroupName::accept()
{
    const QString text = m_pNameEdit->text();
    if (m_nRename && text == m_strName) {
        reject();
        return;
    }
    // A group record is one line of tab-separated fields: a tab or a line end
    // inside the name could not be read back.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !CanRecordNewDataName(trimmed) || !WorkspaceIsGroupNameFree(m_pTypeNode, trimmed)) {
        ShowMessageBox(GroupNameInvalidText, MB_ICONWARNING);
        return;
    }
    m_strName = text;
    QDialog::accept();
}
