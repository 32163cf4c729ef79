#pragma once
// Message boxes and file/folder dialogs go through one replaceable service, so
// tests can record the texts and answer in place of the user.

#include <QString>
#include <QStringList>

// Message-box types and answers keep the Win32 values the program's texts and
// callers assume. Guarded in case a header ever defines them as macros.
#ifndef MB_OK
constexpr unsigned MB_OK = 0x0;
#endif
#ifndef MB_OKCANCEL
constexpr unsigned MB_OKCANCEL = 0x1;
#endif
#ifndef MB_YESNOCANCEL
constexpr unsigned MB_YESNOCANCEL = 0x3;
#endif
#ifndef MB_YESNO
constexpr unsigned MB_YESNO = 0x4;
#endif
#ifndef MB_ICONERROR
constexpr unsigned MB_ICONERROR = 0x10;
#endif
#ifndef MB_ICONQUESTION
constexpr unsigned MB_ICONQUESTION = 0x20;
#endif
#ifndef MB_ICONWARNING
constexpr unsigned MB_ICONWARNING = 0x30;
#endif
#ifndef MB_ICONINFORMATION
constexpr unsigned MB_ICONINFORMATION = 0x40;
#endif
#ifndef IDOK
constexpr int IDOK = 1;
#endif
#ifndef IDCANCEL
constexpr int IDCANCEL = 2;
#endif
#ifndef IDYES
constexpr int IDYES = 6;
#endif
#ifndef IDNO
constexpr int IDNO = 7;
#endif

class IDialogService
{
public:
    virtual ~IDialogService() = default;

    // Shows a message box; `type` combines one MB_ button set and one MB_ICON
    // value. Returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(const QString& text, const QString& caption, unsigned type) = 0;
    // Open dialog for an existing file. `mfcFilter` is "Text|patterns|...||".
    // True with the chosen absolute path; false when cancelled (path unchanged).
    virtual bool GetOpenFilePath(QString& path, const QString& mfcFilter, const QString& initialPath) = 0;
    // Save dialog (asks before overwriting); `defaultName` is the proposed file.
    virtual bool GetSaveFilePath(QString& path, const QString& mfcFilter, const QString& defaultName) = 0;
    // Folder picker. True with the chosen folder; false when cancelled.
    virtual bool GetFolderPath(QString& path, const QString& title) = 0;
    // The system beep used for warnings.
    virtual void Beep() = 0;
    // Closes the message box shown now, if any, as closed without a button
    // (its escape answer): a question that events have made moot, such as
    // "stop the run?" when the run has ended meanwhile.
    virtual void CloseMessageBox() {}
};

// The installed service: the default one unless a test installed its own.
// None of them may be used off the UI thread (the Qt one refuses).
IDialogService& GetDialogService();
// Installs `service` (not owned); nullptr restores the default service.
void SetDialogService(IDialogService* service);
// The service used when none is installed: the widget layer sets its Qt
// dialogs here at start-up (InstallQtDialogService); nullptr, or a program that
// never sets one, leaves a headless service that shows nothing, logs message
// boxes and answers them as closed (IDOK for MB_OK, IDNO for MB_YESNO, else
// IDCANCEL) and cancels every file and folder dialog.
void SetDefaultDialogService(IDialogService* service);

// The message box the program uses. The caption defaults to "Imagiscopia".
// A worker thread must never show a dialog: called off the UI thread it shows
// nothing, warns and returns IDCANCEL.
int ShowMessageBox(const QString& text, unsigned type = MB_OK, const QString& caption = QString());

// The message box of a run on a worker thread, which must not show a dialog
// itself: shown on the UI thread without waiting for the answer (queued to
// it from another thread, at once on the UI thread).
void PostMessageBox(const QString& text, unsigned type = MB_OK, const QString& caption = QString());

// Converts an MFC filter ("Jpeg file(*.jpg)|*.jpg|Tiff file(*.tif)|*.tif;*.tiff||")
// to Qt name filters: one entry a pair, the display text followed by exactly the
// MFC patterns in brackets ("Tiff file(*.tif) (*.tif *.tiff)"); the dialogs hide
// that bracket group, so the user sees the display text. "*.*" becomes "*" (every
// file, as on Windows). Incomplete pairs and pairs without patterns are dropped.
QStringList MfcFilterToQtFilters(const QString& mfcFilter);
