#pragma once
// The About box: the application's icon, name and version, the versions it
// was built with, and what it offers.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

inline const QString AboutTitleText = QStringLiteral("About Imagiscopia");
inline const QString AboutVersionText = QStringLiteral("Imagiscopia，Version 1.0");
// Filled into the information line when the dialog opens.
inline const QString AboutLibraryText = QStringLiteral(
    "Imagiscopia is built on OpenCV, the open source computer vision library, "
    "and lets you try more than 300 of its functions without writing code.");

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int InformationCtrlId = 1032;
    static constexpr int OkCtrlId = 1;

    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* GetVersionLabel() const { return m_pVersion; }
    QLabel* GetBuildLabel() const { return m_pBuild; }
    QLabel* GetInformationLabel() const { return m_pInformation; }
    QPushButton* GetOkButton() const { return m_pOk; }

private:
    void OnInitDialog();

    QLabel* m_pVersion = nullptr;
    QLabel* m_pBuild = nullptr;
    QLabel* m_pInformation = nullptr;
    QPushButton* m_pOk = nullptr;
};

// The line under the version: the Qt and OpenCV versions of the build.
QString AboutBuildText();
