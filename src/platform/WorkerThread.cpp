#include "platform/WorkerThread.h"

#include "platform/CrashDumpWriter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
std::mutex g_mutex;
std::condition_variable g_changed;
int g_running = 0;
}

std::shared_ptr<CWorkerThread> CWorkerThread::Start(std::function<int()> body)
{
    std::shared_ptr<CWorkerThread> worker(new CWorkerThread);
    {
        std::lock_guard lock(g_mutex);
        ++g_running;
    }
    try {
        // A fresh thread per run (no pool): the random-number functions rely on
        // each run starting from the same generator state.
        std::thread([worker, body = std::move(body)]() mutable {
            // So that a stack overflow in the run still writes the crash dump.
            const CCrashDumpWriter::CThreadSignalStack signalStack;
            int code = -1;
            {
                // The body and what it captured are gone before the end is announced.
                auto run = std::move(body);
                try {
                    code = run();
                } catch (...) {
                    code = -1;
                }
            }
            worker->Finish(code);
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(g_mutex);
        --g_running;
        return nullptr;
    }
    return worker;
}

void CWorkerThread::Finish(int code)
{
    std::lock_guard lock(g_mutex);
    m_exitCode.store(code, std::memory_order_relaxed);
    m_ended.store(true, std::memory_order_release);
    --g_running;
    g_changed.notify_all();
}

int CWorkerThread::GetExitCode(int whileRunning) const
{
    return HasEnded() ? m_exitCode.load(std::memory_order_relaxed) : whileRunning;
}

bool CWorkerThread::Wait(int timeoutMs) const
{
    std::unique_lock lock(g_mutex);
    auto ended = [this] { return m_ended.load(std::memory_order_acquire); };
    if (timeoutMs < 0) {
        g_changed.wait(lock, ended);
        return true;
    }
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
}

int CWorkerThread::RunningCount()
{
    std::lock_guard lock(g_mutex);
    return g_running;
}

bool CWorkerThread::WaitForAll(int timeoutMs)
{
    std::unique_lock lock(g_mutex);
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_running == 0; });
}
