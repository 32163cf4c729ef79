#pragma once
// Stands in for the user at message boxes and file dialogs: records what was
// asked and answers from prepared queues. Installs itself while it lives.

#include "platform/DialogService.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class RecordingDialogService : public IDialogService
{
public:
    struct Message
    {
        QString text;
        QString caption;
        unsigned type = 0;
    };
    enum class DialogKind { Open, Save, Folder };
    struct FileDialog
    {
        DialogKind kind = DialogKind::Open;
        QString filter;  // the MFC filter (open and save)
        QString initial; // initial path, proposed name or folder title
    };

    RecordingDialogService();
    ~RecordingDialogService() override;
    RecordingDialogService(const RecordingDialogService&) = delete;
    RecordingDialogService& operator=(const RecordingDialogService&) = delete;

    // The next message box answers `answer`; with the queue empty it answers IDOK.
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    // The next open, save or folder dialog returns `path`; with the queue empty
    // they are cancelled.
    void QueuePath(const QString& path) { m_paths.emplace_back(path); }
    // The next open, save or folder dialog is cancelled.
    void QueueCancel() { m_paths.emplace_back(std::nullopt); }
    // Runs while the next message box is "open", before it answers: what the
    // program does meanwhile (a run that ends, a timer that fires).
    void WhileNextMessageIsOpen(std::function<void()> meanwhile) { m_meanwhile = std::move(meanwhile); }

    const std::vector<Message>& messages() const { return m_messages; }
    QStringList messageTexts() const;
    const std::vector<FileDialog>& fileDialogs() const { return m_fileDialogs; }
    int beepCount() const { return m_beeps; }
    void clear();

    int MessageBox(const QString& text, const QString& caption, unsigned type) override;
    bool GetOpenFilePath(QString& path, const QString& mfcFilter, const QString& initialPath) override;
    bool GetSaveFilePath(QString& path, const QString& mfcFilter, const QString& defaultName) override;
    bool GetFolderPath(QString& path, const QString& title) override;
    void Beep() override { ++m_beeps; }
    // The message box "open" now (during WhileNextMessageIsOpen) answers as
    // closed without a button instead of its queued answer.
    void CloseMessageBox() override;
    // How many message boxes were closed that way.
    int closedCount() const { return m_closed; }

private:
    bool AnswerPath(QString& path);

    IDialogService* m_previous = nullptr;
    std::deque<int> m_answers;
    std::deque<std::optional<QString>> m_paths;
    std::vector<Message> m_messages;
    std::vector<FileDialog> m_fileDialogs;
    int m_beeps = 0;
    int m_closed = 0;
    bool m_open = false;
    bool m_closeOpen = false;
    std::function<void()> m_meanwhile;
};
