/*
 * Builds the About dialog: the application icon on the left, a column of version, build and
 * information labels beside it, and an Ok button underneath. The constructor creates and lays out
 * every widget, tags the information label and the Ok button with their control ids, and then
 * calls OnInitDialog to fill the information text. Only after that does it fix the dialog's size
 * to its size hint, so the measured size includes the wrapped information text.
 */
#include "app/AboutDlg.h"

#include "app/AppIcon.h"
#include "controls/CtrlGroupParameter.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <opencv2/core/version.hpp>

QString AboutBuildText()
{
    // Both versions come from compile-time macros, so this line names the headers the program was
    // built against, not the libraries loaded at run time.
    return QStringLiteral("Built with Qt %1 and OpenCV %2")
        .arg(QStringLiteral(QT_VERSION_STR), QStringLiteral(CV_VERSION));
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(AboutTitleText);
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(ApplicationIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_pVersion = new QLabel(AboutVersionText, this);
    QFont bold = m_pVersion->font();
    bold.setBold(true);
    m_pVersion->setFont(bold);
    m_pBuild = new QLabel(AboutBuildText(), this);
    m_pInformation = new QLabel(this);
    SetCtrlId(m_pInformation, InformationCtrlId);
    m_pInformation->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    // The accept role makes the button box emit accepted on a click, and that signal is connected
    // to accept just below.
    m_pOk = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    SetCtrlId(m_pOk, OkCtrlId);
    m_pOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(m_pVersion);
    texts->addWidget(m_pBuild);
    texts->addSpacing(6);
    texts->addWidget(m_pInformation);
    texts->addStretch(1);
    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(body);
    layout->addWidget(buttons);

    // This must run before setFixedSize: the size hint is taken with the information text already
    // set, so calling it later would fix the box to the size of an empty label.
    OnInitDialog();
    // The information line wraps within a width that keeps the box compact.
    m_pInformation->setMinimumWidth(300);
    // A fixed size also stops the user from resizing the dialog; the hint includes the information
    // label's 300-pixel minimum width.
    setFixedSize(sizeHint());
}

void CAboutDlg::OnInitDialog()
{
    m_pInformation->setText(AboutLibraryText);
}
