#pragma once
// Child controls that report to the control group owning them: a push button
// (click) and a position edit (Enter), both by the group's OnGroupButtonNotify.

#include <QLineEdit>
#include <QPushButton>

class ICtrlGroupParameter;

// Which group owns the control and which command id it reports.
class IGroupButtonNotify
{
public:
    IGroupButtonNotify(int commandId, ICtrlGroupParameter* owner) : m_pOwner(owner), m_nCommandId(commandId) {}

    ICtrlGroupParameter* GetOwnerGroup() const { return m_pOwner; }
    int GetCommandId() const { return m_nCommandId; }

protected:
    ICtrlGroupParameter* m_pOwner;
    int m_nCommandId;
};

// Push button of a control group. A group wanting a picture button sets an
// icon on it; the click routing stays the same.
class CGroupButton : public QPushButton, public IGroupButtonNotify
{
    Q_OBJECT
public:
    // A child of `parent` with no text and an empty rectangle.
    CGroupButton(int commandId, ICtrlGroupParameter* owner, QWidget* parent);

    // The owner's OnGroupButtonNotify with the command id.
    void OnClicked();
};

// Single-line edit whose Enter key fires the owner's command instead of
// reaching the edit or the dialog's default button.
class CEditArrayPosition : public QLineEdit, public IGroupButtonNotify
{
    Q_OBJECT
public:
    CEditArrayPosition(int commandId, ICtrlGroupParameter* owner, QWidget* parent);

    // Carriage return (13): the owner's command, answers true (consumed);
    // any other character answers false and goes to the edit.
    bool OnChar(int character, int repeatCount, int flags);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
