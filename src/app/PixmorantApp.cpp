#include "app/PixmorantApp.h"

#include "app/MainFrame.h"
#include "app/PixmorantDoc.h"
#include "app/Translations.h"
#include "app/WindowFit.h"
#include "controls/QtDialogService.h"
#include "dialogs/DialogPlacement.h"
#include "platform/CrashDumpWriter.h"
#include "platform/Profile.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>

namespace {

const QString WindowGeometryKey = QStringLiteral("Workspace/WindowGeometry");

}  // namespace

CPixmorantApp::CPixmorantApp() = default;

CPixmorantApp::~CPixmorantApp() = default;

bool CPixmorantApp::InitInstance(const QStringList& arguments)
{
    // Before anything else can fail: every crash from here on leaves a dump.
    CCrashDumpWriter::GetInstance().Install(CrashDumpPrefix);

    QCoreApplication::setOrganizationName(ProfileOrganization);
    QCoreApplication::setApplicationName(ProfileApplication);
    InstallTranslations(QLocale::system());
    InstallQtDialogService();
    KeepDialogsInFront();

    m_pMainFrame = std::make_unique<CMainFrame>();
    if (m_pMainFrame->OnCreate() != 0) {
        m_pMainFrame.reset();
        return false;
    }
    InstallImageDocuments(*m_pMainFrame);
    // The size and place the user gave the window last time, else 1280 x 800
    // where the screen has room for it, centred in what the screen offers.
    const std::unique_ptr<QSettings> profile = OpenProfile();
    const bool restored = m_pMainFrame->restoreGeometry(profile->value(WindowGeometryKey).toByteArray());
    if (!restored)
        m_pMainFrame->resize(1280, 800);
    m_pMainFrame->RestoreWindowState();

    m_pMainFrame->show();
    FitInAvailableArea(*m_pMainFrame, !restored, WindowFrame(*m_pMainFrame));
    if (WindowFrame(*m_pMainFrame).isNull())
        new CFitOnceFramed(*m_pMainFrame, !restored);
    // A file on the command line opens as an image, as File › Open opens it,
    // once the frame is shown (a window activated in a hidden frame is not
    // the area's active one afterwards, and the image commands would find no
    // image). A file that cannot be opened is reported by the document and
    // ends the program; without one the workbench starts with no document.
    if (arguments.size() > 1 && m_pMainFrame->CanOpenDocuments() &&
        !m_pMainFrame->OpenDocumentFile(arguments.at(1), true)) {
        m_pMainFrame.reset();
        return false;
    }
    return true;
}

int CPixmorantApp::ExitInstance(int exitCode)
{
    if (m_pMainFrame) {
        m_pMainFrame->SaveWindowState();
        OpenProfile()->setValue(WindowGeometryKey, m_pMainFrame->saveGeometry());
    }
    m_pMainFrame.reset();
    WaitForFileRemovals();
    return exitCode;
}
