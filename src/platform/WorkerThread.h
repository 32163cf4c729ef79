#pragma once
// One worker thread per asynchronous run. A thread cannot be killed safely,
// so a stopped run is abandoned: its thread ends on its own and whoever holds
// the handle decides what to do with its result.

#include <atomic>
#include <functional>
#include <memory>

class CWorkerThread
{
public:
    // Starts the body on a new thread; null when no thread could be started.
    static std::shared_ptr<CWorkerThread> Start(std::function<int()> body);

    // True once the body has returned (or thrown); never blocks.
    bool HasEnded() const { return m_ended.load(std::memory_order_acquire); }
    // The body's result once ended; `whileRunning` before.
    int GetExitCode(int whileRunning = 1) const;
    // Waits up to `timeoutMs` (negative: forever) for the body to end.
    bool Wait(int timeoutMs) const;

    // Number of worker threads whose body has not ended yet.
    static int RunningCount();
    // Gives running threads up to `timeoutMs` to end; true when none is left.
    static bool WaitForAll(int timeoutMs);

    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

private:
    CWorkerThread() = default;
    void Finish(int code);

    std::atomic<bool> m_ended{false};
    std::atomic<int> m_exitCode{1};
};
