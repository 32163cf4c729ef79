#pragma once
// Writes a crash dump when the process dies of a fatal signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT). The dump is a text file beside the program: the
// signal, the faulting address, the thread and a backtrace. Its name carries
// the time of start-up, so a run writes at most one dump name.

#include <QString>

#include <csignal>
#include <memory>

class CCrashDumpWriter
{
public:
    // The writer, created on first call and never deleted.
    static CCrashDumpWriter& GetInstance();

    // Prepares "<program folder><prefix>(YYYY_MM_DD hh_mm_ss).dmp" from the
    // local time now and installs the handlers, with an alternate signal stack
    // for the calling thread. 0 on success (also when already installed: the
    // path stays the first one); -1 when the path does not fit PATH_MAX or
    // holds a NUL, and nothing is installed.
    int Install(const QString& prefixWord);

    // The fatal-signal handler: writes the dump (async-signal-safe calls only),
    // then lets the signal take its default course, so the process ends with it.
    // When the file cannot be written, "error:<reason>\n" goes to stderr.
    static void UnhandledExceptionFilter(int signalNumber, siginfo_t* info, void* context);

    // "error:" + the system's text for errno + "\n".
    static QString GetLastErrorText();

    // An alternate signal stack for the current thread while the object lives.
    // A new thread starts without one, and without it a stack overflow on that
    // thread could not run the handler: every thread the program starts keeps
    // one of these for its lifetime.
    class CThreadSignalStack
    {
    public:
        CThreadSignalStack();
        ~CThreadSignalStack();
        CThreadSignalStack(const CThreadSignalStack&) = delete;
        CThreadSignalStack& operator=(const CThreadSignalStack&) = delete;

    private:
        std::unique_ptr<char[]> m_memory;
        stack_t m_previous{};
        bool m_active = false;
    };

    CCrashDumpWriter(const CCrashDumpWriter&) = delete;
    CCrashDumpWriter& operator=(const CCrashDumpWriter&) = delete;

private:
    CCrashDumpWriter() = default;
};
