/*
 * Two child controls report to the control group that owns them through its OnGroupButtonNotify,
 * passing their command id: a push button on click and a line edit on Enter. Both start with an
 * empty rectangle. A null owner makes either control do nothing.
 */
#include "controls/GroupButton.h"

#include "controls/CtrlGroupParameter.h"

#include <QKeyEvent>

CGroupButton::CGroupButton(int commandId, ICtrlGroupParameter* owner, QWidget* parent)
    : QPushButton(parent)
    , IGroupButtonNotify(commandId, owner)
{
    setGeometry(0, 0, 0, 0);
    // A group button is not a dialog's default button: Enter belongs to the edits.
    setAutoDefault(false);
    // The clicked signal is the only route to the owner.
    connect(this, &QPushButton::clicked, this, &CGroupButton::OnClicked);
}

void CGroupButton::OnClicked()
{
    if (m_pOwner)
        m_pOwner->OnGroupButtonNotify(m_nCommandId);
}

CEditArrayPosition::CEditArrayPosition(int commandId, ICtrlGroupParameter* owner, QWidget* parent)
    : QLineEdit(parent)
    , IGroupButtonNotify(commandId, owner)
{
    setGeometry(0, 0, 0, 0);
}

bool CEditArrayPosition::OnChar(int character, int repeatCount, int flags)
{
    if (character != 13)
        return false;
    if (m_pOwner)
        m_pOwner->OnGroupButtonNotify(m_nCommandId);
    return true;
}

void CEditArrayPosition::keyPressEvent(QKeyEvent* event)
{
    // Return and keypad Enter both count as a carriage return. The event is accepted so it stops
    // here and does not reach the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnChar(13, 1, 0);
        event->accept();
        return;
    }
    // Any other key edits the text as usual.
    QLineEdit::keyPressEvent(event);
}
