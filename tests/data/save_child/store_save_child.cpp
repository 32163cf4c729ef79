// A program that saves the crash-test workspace and can be told to die by
// SIGKILL right after its n-th file commit, so the tests can check what every
// moment of a save leaves on disk.
//
//   store_save_child <program folder> init <generation>
//       makes the workspace of that generation and saves every family
//   store_save_child <program folder> save <generation> [n]
//       loads every family, gives every item that generation and saves every
//       family, printing "saved <kind>" after each family's save and, at the
//       end, "commits <count>"; with n > 0 it kills itself right after its
//       n-th committed file.

#include "CrashWorkspace.h"

#include "common/TextHelpers.h"
#include "data/NewDataRegistry.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int g_commits = 0;
int g_killAfter = 0;

void OnCommit(const QString&)
{
    if (++g_commits == g_killAfter)
        kill(getpid(), SIGKILL);
}

int SaveAll(FakeWorkspaceHost& workspace, const QString& dataFolder)
{
    for (int kind : CrashFamilies) {
        if (workspace.SaveFamily(kind, dataFolder) != 0)
            return 1;
        std::printf("saved %d\n", kind);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString mode = QString::fromLatin1(argv[2]);
    const int generation = std::atoi(argv[3]);
    g_killAfter = argc > 4 ? std::atoi(argv[4]) : 0;

    SetModuleDirectory(folder);
    const QString dataFolder = GetModuleDirectory() + QStringLiteral("data/");
    QDir().mkpath(dataFolder);
    RegisterDataTypes();
    SetFileCommitObserver(OnCommit);

    FakeWorkspaceHost workspace;
    int result = 2;
    if (mode == u"init") {
        FillCrashWorkspace(workspace, generation);
        result = SaveAll(workspace, dataFolder);
    } else if (mode == u"save") {
        for (int kind : CrashFamilies) {
            if (workspace.LoadFamily(kind, dataFolder) != 0)
                return 3;
        }
        SetCrashGeneration(workspace, generation);
        result = SaveAll(workspace, dataFolder);
    }
    std::printf("commits %d\n", g_commits);
    return result;
}
