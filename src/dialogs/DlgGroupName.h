#pragma once
// Asks for the name of a new group of data items, or the new name of an
// existing group. The caller sets the members, runs exec() and, on Accepted,
// reads m_strName (untrimmed: the caller trims it).

#include <QDialog>
#include <QString>

// Shown when a group name is refused, here and wherever groups are named.
inline const QString GroupNameInvalidText = QStringLiteral("Group name is invalid");

class QLabel;
class QLineEdit;
class QPushButton;

class CDlgGroupName : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgGroupName(QWidget* parent = nullptr);

    // The name shown when the dialog opens; the edit text after OK.
    QString m_strName;
    // 1: renaming the group named m_strName; 0: naming a new group.
    int m_nRename = 0;
    // The workspace node whose groups the name must not repeat; null when
    // renaming (every type node is searched).
    void* m_pTypeNode = nullptr;

    QLineEdit* GetNameEdit() const { return m_pNameEdit; }
    QPushButton* GetOkButton() const { return m_pOkButton; }
    QPushButton* GetCancelButton() const { return m_pCancelButton; }

public slots:
    // OK: an unchanged name when renaming cancels; a refused name warns and
    // keeps the dialog open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_pNameLabel = nullptr;
    QLineEdit* m_pNameEdit = nullptr;
    QPushButton* m_pOkButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};
