#include "platform/CrashDumpWriter.h"

#include "common/TextHelpers.h"

#include <QDateTime>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Enough for the handler, the unwinder and the sanitizers' larger frames.
constexpr size_t SignalStackSize = 64 * 1024;

// Everything the handler reads is prepared here before any crash.
char g_dumpPath[PATH_MAX];
std::mutex g_installMutex;
bool g_installed = false;
// The thread writing the dump (0: none yet). Lock-free, so safe in the handler.
std::atomic<long> g_writer{0};

long CurrentThreadId()
{
    return syscall(SYS_gettid);
}

const char* SignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

// strerror is not async-signal-safe: the reasons a dump file cannot be
// written, in the C library's words; the number for any other.
const char* WriteErrorText(int error)
{
    switch (error) {
    case EACCES: return "Permission denied";
    case EPERM: return "Operation not permitted";
    case ENOENT: return "No such file or directory";
    case ENOTDIR: return "Not a directory";
    case EISDIR: return "Is a directory";
    case EROFS: return "Read-only file system";
    case ENOSPC: return "No space left on device";
    case EDQUOT: return "Disk quota exceeded";
    case EFBIG: return "File too large";
    case EIO: return "Input/output error";
    case ENAMETOOLONG: return "File name too long";
    case ELOOP: return "Too many levels of symbolic links";
    case EMFILE: return "Too many open files";
    case ENFILE: return "Too many open files in system";
    default: return nullptr;
    }
}

// Writes text and numbers to a descriptor with write(2) alone; remembers the
// first failure.
class CSafeWriter
{
public:
    explicit CSafeWriter(int fd) : m_fd(fd) {}

    void Text(const char* text) { Bytes(text, strlen(text)); }

    void Number(unsigned long value, unsigned base)
    {
        char digits[24];
        size_t at = sizeof digits;
        do {
            digits[--at] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        Bytes(digits + at, sizeof digits - at);
    }

    void Signed(long value)
    {
        if (value < 0)
            Text("-");
        Number(value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value), 10);
    }

    int Error() const { return m_error; }

private:
    void Bytes(const char* bytes, size_t size)
    {
        while (size > 0 && m_error == 0) {
            const ssize_t written = write(m_fd, bytes, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_error = written < 0 ? errno : EIO;
                return;
            }
            bytes += written;
            size -= static_cast<size_t>(written);
        }
    }

    int m_fd;
    int m_error = 0;
};

// 0, or the errno of the first failure.
int WriteDump(int signalNumber, const siginfo_t* info)
{
    const int fd = open(g_dumpPath, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    CSafeWriter out(fd);
    out.Text("signal: ");
    out.Signed(signalNumber);
    out.Text(" ");
    out.Text(SignalName(signalNumber));
    // Only a signal the kernel raised for a fault has an address; a sent one
    // (raise, kill) carries the sender there instead.
    if (info != nullptr && info->si_code > 0) {
        out.Text("\naddress: 0x");
        out.Number(reinterpret_cast<uintptr_t>(info->si_addr), 16);
    } else {
        out.Text("\naddress: none (sent by process ");
        out.Signed(info != nullptr ? info->si_pid : 0);
        out.Text(")");
    }
    out.Text("\nthread: ");
    out.Signed(CurrentThreadId());
    out.Text("\nbacktrace:\n");
    if (out.Error() == 0) {
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
    }
    int error = out.Error();
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

void ReportWriteError(int error)
{
    CSafeWriter err(STDERR_FILENO);
    err.Text("error:");
    if (const char* text = WriteErrorText(error)) {
        err.Text(text);
    } else {
        err.Text("errno ");
        err.Signed(error);
    }
    err.Text("\n");
}

void EndWithSignal(int signalNumber)
{
    // The default action, then the same signal again: the process ends the
    // way it would have without the writer (exit status, core file). The
    // signal is blocked in the handler, so it arrives when the handler returns.
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    raise(signalNumber);
}

} // namespace

CCrashDumpWriter& CCrashDumpWriter::GetInstance()
{
    static CCrashDumpWriter* const instance = new CCrashDumpWriter;
    return *instance;
}

int CCrashDumpWriter::Install(const QString& prefixWord)
{
    std::lock_guard lock(g_installMutex);
    if (g_installed)
        return 0;
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray folder = GetModuleDirectory().toUtf8();
    const QByteArray prefix = prefixWord.toUtf8();
    // A NUL would cut the name short into another valid one.
    if (folder.contains('\0') || prefix.contains('\0'))
        return -1;
    const QDate date = now.date();
    const QTime time = now.time();
    char path[sizeof g_dumpPath];
    const int length = std::snprintf(path, sizeof path, "%s%s(%04d_%02d_%02d %02d_%02d_%02d).dmp", folder.constData(),
                                     prefix.constData(), date.year(), date.month(), date.day(), time.hour(),
                                     time.minute(), time.second());
    if (length < 0 || static_cast<size_t>(length) >= sizeof path)
        return -1;
    memcpy(g_dumpPath, path, static_cast<size_t>(length) + 1);

    // The installing (main) thread's stack; kept for the whole run.
    static CThreadSignalStack* const mainStack = new CThreadSignalStack;
    (void)mainStack;
    // The first backtrace loads the unwinder (dlopen, malloc): never in the handler.
    void* frames[4];
    backtrace(frames, 4);

    struct sigaction action = {};
    action.sa_sigaction = &CCrashDumpWriter::UnhandledExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second fatal signal on the writing thread is held off while it writes;
    // a fault then ends the process at once (the kernel's default for a blocked fault).
    sigemptyset(&action.sa_mask);
    for (int signalNumber : FatalSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (int signalNumber : FatalSignals) {
        if (sigaction(signalNumber, &action, nullptr) != 0)
            return -1;
    }
    g_installed = true;
    return 0;
}

void CCrashDumpWriter::UnhandledExceptionFilter(int signalNumber, siginfo_t* info, void* /*context*/)
{
    const long self = CurrentThreadId();
    long writer = 0;
    if (!g_writer.compare_exchange_strong(writer, self)) {
        if (writer == self) {
            // A crash inside our own handler: no second dump, no loop.
            EndWithSignal(signalNumber);
            return;
        }
        // Another thread crashed first and is writing; its signal ends the process.
        for (;;)
            pause();
    }
    const int error = WriteDump(signalNumber, info);
    if (error != 0)
        ReportWriteError(error);
    EndWithSignal(signalNumber);
}

QString CCrashDumpWriter::GetLastErrorText()
{
    const int error = errno;
    return QStringLiteral("error:") + QString::fromLocal8Bit(strerror(error)) + QLatin1Char('\n');
}

CCrashDumpWriter::CThreadSignalStack::CThreadSignalStack()
    : m_memory(new char[SignalStackSize])
{
    stack_t stack = {};
    stack.ss_sp = m_memory.get();
    stack.ss_size = SignalStackSize;
    m_active = sigaltstack(&stack, &m_previous) == 0;
}

CCrashDumpWriter::CThreadSignalStack::~CThreadSignalStack()
{
    if (m_active)
        sigaltstack(&m_previous, nullptr);
}
