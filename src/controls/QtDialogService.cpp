#include "controls/QtDialogService.h"

#include "platform/DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QThread>

#include <utility>

namespace {

// A window frame's icon, buttons and margins beside its title, roughly.
constexpr int MessageBoxTitleChrome = 140;

// Dialogs need the QApplication and its thread; anything else must not show one.
bool CanShowDialogs(const char* what)
{
    // qobject_cast gives null for a plain QCoreApplication or for no application, which is refused
    // just like a call from another thread.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && QThread::currentThread() == app->thread())
        return true;
    qWarning("%s refused: dialogs are shown only on the UI thread of a QApplication", what);
    return false;
}

QString QtFilterText(const QString& mfcFilter)
{
    // Each converted filter becomes one entry of Qt's list, which separates entries with two
    // semicolons.
    return MfcFilterToQtFilters(mfcFilter).join(QStringLiteral(";;"));
}

// The extension a file type stands for: the one its shown text names
// ("Jpeg file(*.jpg)"), else its first pattern's; none for "every file".
QString FilterExtension(const QString& qtFilter)
{
    // Example: "Jpeg file(*.jpg) (*.jpeg *.jpe)" yields the patterns "*.jpg" and "*.jpeg", and the
    // first match gives "jpg".
    static const QRegularExpression groups(QStringLiteral("\\(([^()]*)\\)"));
    QStringList patterns;
    for (QRegularExpressionMatchIterator it = groups.globalMatch(qtFilter); it.hasNext();)
        patterns << it.next().captured(1).split(u' ', Qt::SkipEmptyParts).value(0);
    for (const QString& pattern : patterns) {
        // "*.*" fails because '*' is not an allowed extension character, so "every file" yields an
        // empty extension.
        static const QRegularExpression specific(QStringLiteral("^\\*\\.([A-Za-z0-9]+)$"));
        const QRegularExpressionMatch match = specific.match(pattern);
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

// A short text makes a box narrower than its title, which the window manager
// then cuts in the middle ("Im...pia"): the box gets the width its title needs
// in a bold title font, with room for the frame's icon and buttons.
void KeepTitleWhole(QMessageBox& box, const QString& caption)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // The spacer spans every column of a new last row, which forces the box's minimum width
    // without adding height. Nothing is added when the layout is not a grid.
    const int width = QFontMetrics(titleFont).horizontalAdvance(caption) + MessageBoxTitleChrome;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

class CQtDialogService final : public IDialogService
{
public:
    int MessageBox(const QString& text, const QString& caption, unsigned type) override
    {
        // The low four bits pick the button set and the next four the icon, as in the MB_ flags.
        const unsigned buttonSet = type & 0x0Fu;
        if (!CanShowDialogs("MessageBox"))
            return IDCANCEL;

        // MB_OK and any unknown button set keep a single OK button as the default.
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
        KeepTitleWhole(box, caption);
        // A box opened while another runs its exec saves the outer one and restores it on return,
        // so CloseMessageBox reaches the innermost box. QPointer also clears itself if a box is
        // destroyed.
        QPointer<QMessageBox> outer = std::exchange(m_pOpenBox, &box);
        // exec runs a nested event loop until a button is clicked or the box is rejected.
        const int clicked = box.exec();
        m_pOpenBox = outer;
        switch (clicked) {
        case QMessageBox::Ok: return IDOK;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default:
            // Closed without a button: the box's own escape answer.
            if (buttonSet == MB_OK)
                return IDOK;
            // Example: MB_YESNO closed without a button gives IDNO; MB_OKCANCEL and MB_YESNOCANCEL
            // give IDCANCEL.
            return buttonSet == MB_YESNO ? IDNO : IDCANCEL;
        }
    }

    bool GetOpenFilePath(QString& path, const QString& mfcFilter, const QString& initialPath) override
    {
        if (!CanShowDialogs("GetOpenFilePath"))
            return false;
        // HideNameFilterDetails shows only the type names, not their patterns. An empty result
        // means cancelled, and path stays untouched.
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
        QFileDialog dialog(QApplication::activeWindow(), QString(), defaultName, QtFilterText(mfcFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        // A name typed without an extension gets the chosen file type's, as
        // the type list promises (and the overwrite question asks about that file).
        dialog.setDefaultSuffix(FilterExtension(dialog.selectedNameFilter()));
        // Keeps the suffix in step with each type the user picks. The connection's context is the
        // dialog itself, so the lambda never outlives the stack dialog it captures.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterExtension(filter)); });
        // An accepted dialog with no selected file counts as cancelled.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        QString chosen = dialog.selectedFiles().constFirst();
        if (chosen.isEmpty())
            return false;
        // Example: "report" with type "Jpeg file(*.jpg)" becomes "report.jpg". A name that already
        // has any suffix, such as "report.png", is kept, and so is every name under a type without
        // an extension.
        const QString extension = FilterExtension(dialog.selectedNameFilter());
        if (QFileInfo(chosen).suffix().isEmpty() && !extension.isEmpty())
            chosen += u'.' + extension;
        path = chosen;
        return true;
    }

    bool GetFolderPath(QString& path, const QString& title) override
    {
        if (!CanShowDialogs("GetFolderPath"))
            return false;
        // The title becomes the dialog's caption; no start folder is given.
        const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
        if (chosen.isEmpty())
            return false;
        path = chosen;
        return true;
    }

    void Beep() override
    {
        // Off the UI thread the beep is skipped, with a warning.
        if (CanShowDialogs("Beep"))
            QApplication::beep();
    }

    void CloseMessageBox() override
    {
        // Rejecting ends the innermost box's exec loop, so its MessageBox call returns. Nothing
        // happens when no box is open.
        if (m_pOpenBox)
            m_pOpenBox->reject();
    }

private:
    // The innermost message box being shown.
    QPointer<QMessageBox> m_pOpenBox;
};

CQtDialogService& QtDialogServiceInstance()
{
    // Built on first use and kept for the program's life; both public functions hand out this same
    // object.
    static CQtDialogService service;
    return service;
}

} // namespace

IDialogService& GetQtDialogService()
{
    return QtDialogServiceInstance();
}

void InstallQtDialogService()
{
    SetDefaultDialogService(&QtDialogServiceInstance());
}
