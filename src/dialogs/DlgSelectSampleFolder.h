#pragma once
// Asks for the folder a detector sample data item is built from, or for an
// empty item. The caller runs exec() and, on Accepted, reads the members.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgSelectSampleFolder : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgSelectSampleFolder(QWidget* parent = nullptr);

    // The folder chosen with "..."; only the picker sets it.
    QString m_strFolderPath;
    // 1: make an empty sample data item; no folder is needed.
    int m_nJustEmpty = 0;
    // 1: every image of the folder is one sample covering the whole image.
    int m_nWholeImage = 0;

    QLineEdit* GetPathEdit() const { return m_pPathEdit; }
    QPushButton* GetBrowseButton() const { return m_pBrowseButton; }
    QCheckBox* GetWholeImageBox() const { return m_pWholeImageBox; }
    QCheckBox* GetJustEmptyBox() const { return m_pJustEmptyBox; }
    QPushButton* GetOkButton() const { return m_pOkButton; }
    QPushButton* GetCancelButton() const { return m_pCancelButton; }

public slots:
    // OK: closes when an empty item is wanted or a folder was chosen; otherwise
    // warns and keeps the dialog open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnBrowse();
    // Members from the controls.
    void SaveControls();
    // Controls from the members.
    void ShowMembers();

    QLabel* m_pPathLabel = nullptr;
    QLineEdit* m_pPathEdit = nullptr;
    QPushButton* m_pBrowseButton = nullptr;
    QCheckBox* m_pWholeImageBox = nullptr;
    QCheckBox* m_pJustEmptyBox = nullptr;
    QPushButton* m_pOkButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};

// Shows the dialog over the active window; on Accepted, true with its
// answers. The form the detector-sample family asks through
// (SetSampleFolderQuestion), which the application installs at start-up.
bool AskSampleFolder(QString& folderPath, int& justEmpty, int& wholeImage);
