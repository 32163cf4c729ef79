#include "app/PixmorantApp.h"

#include "app/MainFrame.h"
#include "app/PixmorantDoc.h"
#include "app/Translations.h"
#include "controls/QtDialogService.h"
#include "platform/CrashDumpWriter.h"
#include "platform/Profile.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace {

const QString WindowGeometryKey = QStringLiteral("Workspace/WindowGeometry");

// Fits the shown window, frame included, into the screen's available area
// (without panels and task bars): smaller where the area has less room, moved
// inside it; centred there when asked.
void FitInAvailableArea(QWidget& window, bool centre)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize frame = window.frameGeometry().size() - window.size();
    const QSize size = window.size().boundedTo(available.size() - frame);
    if (size != window.size())
        window.resize(size);
    const QSize outer = size + frame;
    QPoint place = centre ? available.center() - QPoint(outer.width() / 2, outer.height() / 2)
                          : window.frameGeometry().topLeft();
    place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())));
    place.setY(std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
    if (place != window.frameGeometry().topLeft())
        window.move(place);
}

// Under X11 the window manager puts its frame round the window only after the
// window shows, so a fit made at once counts no title bar and can leave it
// above the screen. This fits the window again as soon as its frame is known,
// once; it gives up after a few seconds (no window manager, no frame).
class CFitOnceFramed final : public QObject
{
public:
    CFitOnceFramed(QWidget& window, bool centre)
        : QObject(&window), m_window(window), m_centre(centre)
    {
        window.installEventFilter(this);
        QTimer::singleShot(3000, this, [this] { Finish(); });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (!m_done && placed && m_window.frameGeometry().size() != m_window.size()) {
            Finish();
            FitInAvailableArea(m_window, m_centre);
        }
        return false;
    }

private:
    void Finish()
    {
        if (m_done)
            return;
        m_done = true;
        m_window.removeEventFilter(this);
        deleteLater();
    }

    QWidget& m_window;
    const bool m_centre;
    bool m_done = false;
};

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
    FitInAvailableArea(*m_pMainFrame, !restored);
    if (m_pMainFrame->frameGeometry().size() == m_pMainFrame->size())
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
