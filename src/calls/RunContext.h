#pragma once
// What a running function body has besides its values: its error text, the
// stop flag of an abandoned run and a progress value. One context per run,
// handed to the body; the run boundary reads it when the body has returned.

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

class INewData;

class CRunContext
{
public:
    CRunContext() = default;
    CRunContext(const CRunContext&) = delete;
    CRunContext& operator=(const CRunContext&) = delete;

    // The body's own explanation of its result: the text of a warning (a
    // positive result) or of a failure. Only the running body writes it.
    void SetErrorText(const QString& text);
    const QString& GetErrorText() const { return m_strErrorText; }
    // Whether the body set a text in this run.
    bool HasErrorText() const { return m_bErrorTextSet; }

    // Set when the user stops the run: a long body checks it between steps and
    // returns early; what it returns is discarded anyway.
    bool IsStopRequested() const { return m_bStop.load(std::memory_order_relaxed); }
    void RequestStop() { m_bStop.store(true, std::memory_order_relaxed); }

    // Progress in percent, -1 while unknown; any thread may read it.
    void SetProgress(int percent) { m_nProgress.store(percent, std::memory_order_relaxed); }
    int GetProgress() const { return m_nProgress.load(std::memory_order_relaxed); }

    // One step of a long loop: reports that `done` of `total` steps are
    // finished (a total of 0 or less leaves the progress unknown) and tells
    // whether to go on, false once the run was stopped. A body that gets false
    // returns at once (CRunResults::Stopped) and hands back nothing.
    bool GoOn(long long done, long long total);

    // An input item the body changed in place (not an in/out copy): once the
    // run has ended, on the UI thread, the item is marked modified and its
    // listeners are told. Only the running body writes the list.
    void NoteChangedItem(INewData* item);
    // A change of an input item that the body prepared but that waits for the
    // end of a successful run (CRunResults::ChangeAfterRun).
    void NoteChangeAfterRun(INewData* item, std::function<void()> change);
    // Once the run has ended, on the UI thread: makes the changes left to the
    // end of the run when its results are `taken` (never for a run that was
    // stopped), then marks each changed item that is among `alive` (the run's
    // inputs that still exist) modified and tells its listeners, once each.
    void AnnounceChanges(const std::vector<INewData*>& alive, bool taken);

private:
    QString m_strErrorText;
    bool m_bErrorTextSet = false;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nProgress{-1};
    struct SChange
    {
        INewData* item;
        std::function<void()> change;  // empty: changed by the body itself
    };
    std::vector<SChange> m_changes;
};
