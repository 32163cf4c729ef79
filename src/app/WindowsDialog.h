#pragma once
// The "Windows..." dialog of the image menu: every open image window with its
// file, and for the selected ones Activate, Save and Close, each done as the
// window's document does it (its save, its close with its questions).

#include <QDialog>
#include <QPointer>
#include <QString>

#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

inline const QString WindowsDialogTitle = QStringLiteral("Windows");

class CWindowsDialog : public QDialog
{
    Q_OBJECT
public:
    // Lists the image windows of the area, the active one selected.
    explicit CWindowsDialog(QMdiArea* area, QWidget* parent = nullptr);

    // Columns of the list.
    enum EColumn : int { COLUMN_TITLE = 0, COLUMN_PATH = 1 };

    QTreeWidget* GetList() const { return m_pList; }
    QPushButton* GetActivateButton() const { return m_pActivate; }
    QPushButton* GetSaveButton() const { return m_pSave; }
    QPushButton* GetCloseButton() const { return m_pClose; }
    // The windows of the selected rows, top to bottom.
    std::vector<QMdiSubWindow*> GetSelectedWindows() const;

    // One selected window becomes the active one and the dialog closes.
    void OnActivate();
    // The documents of the selected windows that hold changes save them to
    // their files.
    void OnSave();
    // Each selected window closes as its close box closes it: the last window
    // of a changed image asks first, and a window may stay open.
    void OnCloseWindows();

private:
    // Lists the open windows again, keeping the selection of those left.
    void FillList(const std::vector<QMdiSubWindow*>& selected);
    void UpdateButtons();
    void Activate(QMdiSubWindow* window);
    QMdiSubWindow* WindowOf(const QTreeWidgetItem* item) const;

    QPointer<QMdiArea> m_pArea;
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pActivate = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pClose = nullptr;
    // The window of each row, in the list's order.
    std::vector<QPointer<QMdiSubWindow>> m_windows;
};
