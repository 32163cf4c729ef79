/*
 * Implements the recording dialog service. The constructor installs the service and remembers the
 * one it replaced; the destructor puts that one back, so nested instances must end in reverse
 * order. A message box records its request, runs the one-shot meanwhile callback while it counts
 * as open, then answers. File dialogs record themselves and take their answer from the path queue.
 */
#include "support/RecordingDialogService.h"

#include <utility>

RecordingDialogService::RecordingDialogService()
    : m_previous(&GetDialogService())
{
    SetDialogService(this);
}

RecordingDialogService::~RecordingDialogService()
{
    SetDialogService(m_previous);
}

QStringList RecordingDialogService::messageTexts() const
{
    QStringList texts;
    for (const Message& message : m_messages)
        texts << message.text;
    return texts;
}

void RecordingDialogService::clear()
{
    m_answers.clear();
    m_paths.clear();
    m_messages.clear();
    m_fileDialogs.clear();
    m_beeps = 0;
    m_closed = 0;
}

int RecordingDialogService::MessageBox(const QString& text, const QString& caption, unsigned type)
{
    m_messages.push_back({text, caption, type});
    // Saves the outer box's state so that a box raised inside the callback nests and
    // CloseMessageBox hits the innermost one.
    const bool outerOpen = std::exchange(m_open, true);
    const bool outerClose = std::exchange(m_closeOpen, false);
    if (std::function<void()> meanwhile = std::exchange(m_meanwhile, nullptr))
        meanwhile();
    const bool closed = std::exchange(m_closeOpen, outerClose);
    m_open = outerOpen;
    int answer = IDOK;
    // A queued answer is used up even when the box was closed.
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    if (!closed)
        return answer;
    // Closed without a button: the escape answer of its button set.
    const unsigned buttons = type & 0x0Fu;
    // The low four bits hold the button set: MB_OK gives IDOK, MB_YESNO gives IDNO, and any other
    // set gives IDCANCEL.
    return buttons == MB_OK ? IDOK : buttons == MB_YESNO ? IDNO : IDCANCEL;
}

void RecordingDialogService::CloseMessageBox()
{
    // Outside an open box, or on one already closed, the call does nothing, so each box is counted
    // once.
    if (!m_open || m_closeOpen)
        return;
    m_closeOpen = true;
    ++m_closed;
}

bool RecordingDialogService::GetOpenFilePath(QString& path, const QString& mfcFilter, const QString& initialPath)
{
    m_fileDialogs.push_back({DialogKind::Open, mfcFilter, initialPath});
    return AnswerPath(path);
}

bool RecordingDialogService::GetSaveFilePath(QString& path, const QString& mfcFilter, const QString& defaultName)
{
    m_fileDialogs.push_back({DialogKind::Save, mfcFilter, defaultName});
    return AnswerPath(path);
}

bool RecordingDialogService::GetFolderPath(QString& path, const QString& title)
{
    m_fileDialogs.push_back({DialogKind::Folder, QString(), title});
    return AnswerPath(path);
}

bool RecordingDialogService::AnswerPath(QString& path)
{
    // An empty queue and a queued cancel both return false and leave `path` unchanged.
    if (m_paths.empty())
        return false;
    const std::optional<QString> answer = m_paths.front();
    m_paths.pop_front();
    if (!answer)
        return false;
    path = *answer;
    return true;
}
