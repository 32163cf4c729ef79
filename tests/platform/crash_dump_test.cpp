// Crash dumps. Every case installs the writer and crashes in a forked child
// (the handlers and the alternate stack must never land in the test runner);
// the parent checks how the child ended and what it left in the program folder.

#include "common/TextHelpers.h"
#include "platform/CrashDumpWriter.h"
#include "platform/WorkerThread.h"
#include "support/FileSizeLimit.h"
#include "support/TempProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <functional>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct SChildEnd
{
    pid_t pid = -1;
    int status = 0;
    QByteArray err;

    bool DiedOf(int signalNumber) const { return WIFSIGNALED(status) && WTERMSIG(status) == signalNumber; }
    int ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Runs the body in a forked child (stderr kept, through a pipe: a file could
// fall under a file size limit the body sets); the child exits with the
// body's result unless it dies first.
SChildEnd RunChild(const std::function<int()>& body)
{
    SChildEnd end;
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    fflush(nullptr);
    end.pid = fork();
    if (end.pid == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        _exit(body());
    }
    EXPECT_GT(end.pid, 0);
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        end.err.append(buffer, got > 0 ? got : 0);
    close(pipeEnds[0]);
    EXPECT_EQ(waitpid(end.pid, &end.status, 0), end.pid);
    return end;
}

int Install()
{
    return CCrashDumpWriter::GetInstance().Install(QStringLiteral("Vistaloom"));
}

volatile int* volatile g_nowhere = nullptr;
volatile bool g_never = false;

// A real fault, not the sanitizers' report of one.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteToNull()
{
    *g_nowhere = 1;
}

__attribute__((noinline)) int Recurse(int depth)
{
    volatile char pad[1024];
    pad[0] = char(depth);
    if (g_never)
        return 0;
    return Recurse(depth + 1) + pad[0];
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The start time a dump name carries, in seconds since the epoch; -1 when the name does not match.
qint64 StampOf(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^Vistaloom\((\d{4}_\d{2}_\d{2} \d{2}_\d{2}_\d{2})\)\.dmp$)"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return -1;
    return QDateTime::fromString(match.captured(1), QStringLiteral("yyyy_MM_dd HH_mm_ss")).toSecsSinceEpoch();
}

void SleepUntilSecond(qint64 second)
{
    while (QDateTime::currentSecsSinceEpoch() < second)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace

TEST(CrashDumpWriter, FatalSignalWritesOneDumpNamedByTheStartTimeAndEndsWithTheSignal)
{
    const struct
    {
        const char* name;
        int signalNumber;
        const char* address;  // the address line's start; null: not checked
        bool onMainThread;
        bool late;  // crashes two seconds after start-up
        std::function<void()> crash;
    } cases[] = {
        {"null write", SIGSEGV, "address: 0x0\n", true, false, [] { WriteToNull(); }},
        {"raise", SIGSEGV, "address: none (sent by process ", true, false, [] { raise(SIGSEGV); }},
        {"abort", SIGABRT, "address: none (sent by process ", true, false, [] { abort(); }},
        {"null write on a std::thread", SIGSEGV, "address: 0x0\n", false, false,
         [] { std::thread(WriteToNull).join(); }},
        // The worker's own alternate stack is what lets the handler run here.
        {"stack overflow on a worker thread", SIGSEGV, nullptr, false, false,
         [] { CWorkerThread::Start([] { return Recurse(0); })->Wait(-1); }},
        {"two threads at once", SIGSEGV, "address: 0x0\n", false, false,
         [] {
             std::atomic<bool> go{false};
             auto crasher = [&go] {
                 while (!go.load())
                     ;
                 WriteToNull();
             };
             std::thread a(crasher), b(crasher);
             go = true;
             a.join();
             b.join();
         }},
        // A late crash, and a late second Install, keep the start-up name.
        {"late crash", SIGSEGV, "address: 0x0\n", true, true,
         [] {
             SleepUntilSecond(QDateTime::currentSecsSinceEpoch() + 2);
             Install();
             WriteToNull();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const SChildEnd end = RunChild([&c] {
            if (Install() != 0)
                return 2;
            c.crash();
            return 3;
        });
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        EXPECT_TRUE(end.DiedOf(c.signalNumber)) << "status " << end.status << " " << end.err.toStdString();
        EXPECT_EQ(end.err, QByteArray());

        const QStringList entries = Entries(folder.path());
        ASSERT_EQ(entries.size(), 1) << entries.join(' ').toStdString();
        const qint64 stamp = StampOf(entries[0]);
        EXPECT_GE(stamp, before) << entries[0].toStdString();
        EXPECT_LE(stamp, c.late ? before + 1 : after) << entries[0].toStdString();

        QFile file(folder.filePath(entries[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray dump = file.readAll();
        SCOPED_TRACE(dump.toStdString());
        const QByteArray head = "signal: " + QByteArray::number(c.signalNumber) + " " +
                                (c.signalNumber == SIGSEGV ? "SIGSEGV" : "SIGABRT") + "\naddress: ";
        EXPECT_TRUE(dump.startsWith(head));
        if (c.address) {
            EXPECT_TRUE(dump.contains(c.address));
        }
        const QByteArray mainThread = "\nthread: " + QByteArray::number(end.pid) + "\n";
        EXPECT_TRUE(dump.contains("\nthread: "));
        EXPECT_EQ(dump.contains(mainThread), c.onMainThread);
        const qsizetype trace = dump.indexOf("\nbacktrace:\n");
        ASSERT_GE(trace, 0);
        const QList<QByteArray> frames = dump.mid(trace + 12).trimmed().split('\n');
        EXPECT_GE(frames.size(), 3);
        for (const QByteArray& frame : frames)
            EXPECT_TRUE(frame.contains("[0x")) << frame.toStdString();

        // The next start in the same folder: nothing the crash left blocks it.
        const SChildEnd next = RunChild(Install);
        EXPECT_EQ(next.ExitCode(), 0);
        EXPECT_EQ(Entries(folder.path()), entries);
    }
}

TEST(CrashDumpWriter, DumpThatCannotBeWrittenIsReportedOnStderrAndTheSignalStillEndsTheProcess)
{
    const struct
    {
        const char* name;
        std::function<void(const QString& folder)> spoil;
        QByteArray err;
    } cases[] = {
        {"program folder gone", [](const QString& folder) { QDir(folder).removeRecursively(); },
         "error:No such file or directory\n"},
        {"disk full", [](const QString&) { new FileSizeLimit(16); }, "error:File too large\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        const SChildEnd end = RunChild([&] {
            if (Install() != 0)
                return 2;
            c.spoil(folder.path());
            WriteToNull();
            return 3;
        });
        EXPECT_TRUE(end.DiedOf(SIGSEGV)) << "status " << end.status;
        EXPECT_EQ(end.err, c.err);
    }
}

TEST(CrashDumpWriter, PathThatDoesNotFitInstallsNothing)
{
    TempProgramFolder folder;
    // "<folder>/" + prefix + "(YYYY_MM_DD hh_mm_ss).dmp" and its final NUL in PATH_MAX bytes.
    const int fittingPrefix = PATH_MAX - 1 - int(folder.path().toUtf8().size()) - 1 - 25;
    const struct
    {
        QString prefix;
        int result;
    } cases[] = {
        {QString(fittingPrefix, 'v'), 0},
        {QString(fittingPrefix + 1, 'v'), -1},
        {QStringLiteral("Vista") + QChar(0) + QStringLiteral("loom"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix.size());
        const SChildEnd end = RunChild([&c] {
            struct sigaction previous = {}, current = {};
            sigaction(SIGSEGV, nullptr, &previous);
            const int result = CCrashDumpWriter::GetInstance().Install(c.prefix);
            sigaction(SIGSEGV, nullptr, &current);
            const bool installed = (current.sa_flags & SA_SIGINFO) != 0 &&
                                   current.sa_sigaction == &CCrashDumpWriter::UnhandledExceptionFilter;
            const bool unchanged = current.sa_flags == previous.sa_flags &&
                                   current.sa_sigaction == previous.sa_sigaction;
            // 10: ours installed; 20: the handling left as it was; +1: Install failed.
            return (installed ? 10 : 0) + (unchanged ? 20 : 0) + (result == 0 ? 0 : 1);
        });
        EXPECT_EQ(end.ExitCode(), c.result == 0 ? 10 : 21);
    }
}

TEST(CrashDumpWriter, LastErrorTextIsTheSystemTextOfErrno)
{
    errno = ENOENT;
    EXPECT_EQ(CCrashDumpWriter::GetLastErrorText(), "error:No such file or directory\n");
}
