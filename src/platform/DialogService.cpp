#include "platform/DialogService.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

bool IsUiThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Until a widget layer installs its dialogs (and in programs without any),
// nothing is shown: a message box is written to the log and answered as if
// closed, and every file or folder dialog is cancelled.
class CHeadlessDialogService final : public IDialogService
{
public:
    int MessageBox(const QString& text, const QString& caption, unsigned type) override
    {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        switch (type & 0x0Fu) {
        case MB_OK: return IDOK;
        case MB_YESNO: return IDNO;
        default: return IDCANCEL;
        }
    }
    bool GetOpenFilePath(QString&, const QString&, const QString&) override { return false; }
    bool GetSaveFilePath(QString&, const QString&, const QString&) override { return false; }
    bool GetFolderPath(QString&, const QString&) override { return false; }
    void Beep() override {}
};

CHeadlessDialogService g_headlessService;
std::atomic<IDialogService*> g_defaultService{&g_headlessService};
std::atomic<IDialogService*> g_installedService{nullptr};

} // namespace

IDialogService& GetDialogService()
{
    IDialogService* service = g_installedService.load();
    return service ? *service : *g_defaultService.load();
}

void SetDialogService(IDialogService* service)
{
    g_installedService.store(service == g_defaultService.load() ? nullptr : service);
}

void SetDefaultDialogService(IDialogService* service)
{
    g_defaultService.store(service ? service : &g_headlessService);
}

int ShowMessageBox(const QString& text, unsigned type, const QString& caption)
{
    // No service is ever reached from a worker thread.
    if (!IsUiThread()) {
        qWarning("ShowMessageBox refused: dialogs are shown only on the UI thread");
        return IDCANCEL;
    }
    return GetDialogService().MessageBox(text, caption.isEmpty() ? QStringLiteral("Imagiscopia") : caption,
                                         type);
}

void PostMessageBox(const QString& text, unsigned type, const QString& caption)
{
    if (IsUiThread()) {
        ShowMessageBox(text, type, caption);
        return;
    }
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [text, type, caption] { ShowMessageBox(text, type, caption); }, Qt::QueuedConnection);
}

QStringList MfcFilterToQtFilters(const QString& mfcFilter)
{
    QStringList filters;
    // "||" ends the list; a missing end is tolerated.
    const QStringList parts = mfcFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& display = parts[i];
        if (display.trimmed().isEmpty())
            break; // the empty entry of the final "||"
        QStringList patterns;
        for (const QString& entry : parts[i + 1].split(QLatin1Char(';'))) {
            const QString pattern = entry.trimmed();
            // "*.*" means every file on Windows; here it would need a dot.
            if (!pattern.isEmpty())
                patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty())
            continue;
        // Qt selects the patterns of the last bracket group and, with
        // HideNameFilterDetails, shows only the text before it.
        filters << display + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}
