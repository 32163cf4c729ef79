#include "platform/DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

#include <atomic>

namespace {

// Dialogs need the QApplication and its thread; anything else must not show one.
bool CanShowDialogs(const char* what)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread())
        return true;
    qWarning("%s refused: dialogs are shown only on the UI thread of a QApplication", what);
    return false;
}

QString QtFilterText(const QString& mfcFilter)
{
    return MfcFilterToQtFilters(mfcFilter).join(QStringLiteral(";;"));
}

class CQtDialogService final : public IDialogService
{
public:
    int MessageBox(const QString& text, const QString& caption, unsigned type) override
    {
        const unsigned buttonSet = type & 0x0Fu;
        if (!CanShowDialogs("MessageBox"))
            return IDCANCEL;

        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
        switch (buttonSet) {
        case MB_OKCANCEL:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MB_YESNOCANCEL:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            defaultButton = QMessageBox::Yes;
            break;
        case MB_YESNO:
            buttons = QMessageBox::Yes | QMessageBox::No;
            defaultButton = QMessageBox::Yes;
            break;
        default:
            break;
        }
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (type & 0xF0u) {
        case MB_ICONERROR: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONWARNING: icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
        default: break;
        }

        QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
        box.setDefaultButton(defaultButton);
        switch (box.exec()) {
        case QMessageBox::Ok: return IDOK;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default:
            // Closed without a button: the box's own escape answer.
            if (buttonSet == MB_OK)
                return IDOK;
            return buttonSet == MB_YESNO ? IDNO : IDCANCEL;
        }
    }

    bool GetOpenFilePath(QString& path, const QString& mfcFilter, const QString& initialPath) override
    {
        if (!CanShowDialogs("GetOpenFilePath"))
            return false;
        const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(),
                                                            initialPath, QtFilterText(mfcFilter), nullptr,
                                                            QFileDialog::HideNameFilterDetails);
        if (chosen.isEmpty())
            return false;
        path = chosen;
        return true;
    }

    bool GetSaveFilePath(QString& path, const QString& mfcFilter, const QString& defaultName) override
    {
        if (!CanShowDialogs("GetSaveFilePath"))
            return false;
        const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                            defaultName, QtFilterText(mfcFilter), nullptr,
                                                            QFileDialog::HideNameFilterDetails);
        if (chosen.isEmpty())
            return false;
        path = chosen;
        return true;
    }

    bool GetFolderPath(QString& path, const QString& title) override
    {
        if (!CanShowDialogs("GetFolderPath"))
            return false;
        const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
        if (chosen.isEmpty())
            return false;
        path = chosen;
        return true;
    }

    void Beep() override
    {
        if (CanShowDialogs("Beep"))
            QApplication::beep();
    }
};

CQtDialogService& QtDialogService()
{
    static CQtDialogService service;
    return service;
}

std::atomic<IDialogService*> g_installedService{nullptr};

} // namespace

IDialogService& GetDialogService()
{
    IDialogService* service = g_installedService.load();
    return service ? *service : QtDialogService();
}

void SetDialogService(IDialogService* service)
{
    g_installedService.store(service == &QtDialogService() ? nullptr : service);
}

int ShowMessageBox(const QString& text, unsigned type, const QString& caption)
{
    // Checked here as well, so that no installed service is reached from a worker.
    if (!CanShowDialogs("ShowMessageBox"))
        return IDCANCEL;
    return GetDialogService().MessageBox(text, caption.isEmpty() ? QStringLiteral("Imagiscopia") : caption,
                                         type);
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
