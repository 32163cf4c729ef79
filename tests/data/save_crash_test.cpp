// Saves that survive a kill at any moment: a child program saves the workspace
// and is killed (SIGKILL) right after each file it commits, and at random
// moments; after every kill the next start must load every item whole, of one
// save, never older than its family's last completed save, with no damage
// report; and a save after that must keep it so.

#include "DataRegistryFixture.h"

#include "CrashWorkspace.h"
#include "common/TextHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

class SaveCrash : public DataRegistryFixture
{
protected:
    struct SOutcome
    {
        bool killed = false;
        std::set<int> saved;  // the families whose save completed
        int commits = -1;
    };

    // Runs the child on the program folder; with a delay, kills it after that long.
    SOutcome Run(const QStringList& arguments, int killAfterMicroseconds = -1)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/" STORE_SAVE_CHILD_NAME), QStringList{folder.path()} + arguments);
        EXPECT_TRUE(child.waitForStarted(10000));
        if (killAfterMicroseconds >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds));
            child.kill();
        }
        EXPECT_TRUE(child.waitForFinished(60000));
        SOutcome outcome;
        outcome.killed = child.exitStatus() == QProcess::CrashExit;
        if (!outcome.killed) {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        }
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("saved "))
                outcome.saved.insert(line.mid(6).toInt());
            else if (line.startsWith("commits "))
                outcome.commits = line.mid(8).toInt();
        }
        return outcome;
    }

    // A fresh start: a new registry loads every family. Checks that every item
    // came back whole, all items of a family of one save, that save the last
    // completed one or the interrupted one, no damage reported, and nothing
    // left in the stores that the indexes do not name. Answers each family's
    // generation.
    std::map<int, int> LoadAndCheck(FakeWorkspaceHost& loaded, const std::map<int, int>& previous, int interrupted,
                                    const std::set<int>& completed)
    {
        ReleaseDataTypes();
        RegisterDataTypes();
        dialogs.clear();
        info.records.clear();
        std::map<int, int> generations;
        for (int kind : CrashFamilies) {
            SCOPED_TRACE(kind);
            EXPECT_EQ(loaded.LoadFamily(kind, dataFolder), 0);
            QStringList names;
            std::set<int> seen;
            for (INewData* item : loaded.Items(kind)) {
                names << item->GetName();
                const int generation = CrashGenerationOf(item);
                EXPECT_GE(generation, 0) << "not whole: " << item->GetName().toStdString();
                seen.insert(generation);
            }
            EXPECT_EQ(names, ExpectedNames(kind));
            EXPECT_EQ(seen.size(), 1u) << "a mix of saves";
            const int generation = seen.empty() ? -1 : *seen.begin();
            generations[kind] = generation;
            if (completed.count(kind))
                EXPECT_EQ(generation, interrupted) << "older than the family's last completed save";
            else
                EXPECT_TRUE(generation == interrupted || generation == previous.at(kind)) << generation;
        }
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(" | ").toStdString();
        EXPECT_EQ(info.CountOfType(RUNNING_INFO_ERROR) + info.CountOfType(RUNNING_INFO_WARNING), 0);
        EXPECT_EQ(StoreFiles("MatrixStore"), ValueFiles<CNewDataMatrixData>(loaded, 21));
        EXPECT_EQ(StoreFiles("ArrayStore"), ValueFiles<CNewDataArray>(loaded, 48));
        return generations;
    }

    // A save after the kill: everything written again, then loaded again.
    void SaveAgainAndCheck(FakeWorkspaceHost& loaded, const std::map<int, int>& generations)
    {
        for (int kind : CrashFamilies) {
            for (INewData* item : loaded.Items(kind))
                item->SetDirtyFlag(1);
            EXPECT_EQ(loaded.SaveFamily(kind, dataFolder), 0);
        }
        FakeWorkspaceHost again;
        EXPECT_EQ(LoadAndCheck(again, generations, -1, {}), generations);
    }

    QStringList ExpectedNames(int kind)
    {
        if (m_expected.empty()) {
            FakeWorkspaceHost reference;
            FillCrashWorkspace(reference, 0);
            for (int family : CrashFamilies)
                for (INewData* item : reference.Items(family))
                    m_expected[family] << item->GetName();
        }
        return m_expected[kind];
    }
    std::set<QString> StoreFiles(const char* store) const
    {
        const QStringList files = QDir(folder.filePath(QString::fromLatin1(store))).entryList(QDir::Files);
        return {files.begin(), files.end()};
    }
    template <class Item>
    static std::set<QString> ValueFiles(FakeWorkspaceHost& host, int kind)
    {
        std::set<QString> files;
        for (INewData* item : host.Items(kind)) {
            const QString file = static_cast<Item*>(item)->GetValueFile();
            if (!file.isEmpty())
                files.insert(QFileInfo(file).fileName());
        }
        return files;
    }

    std::map<int, QStringList> m_expected;
};

TEST_F(SaveCrash, AKillAfterAnyCommitOrAtAnyMomentLosesNothingSaved)
{
    ASSERT_FALSE(Run({"init", "1"}).killed);
    const auto started = std::chrono::steady_clock::now();
    const SOutcome full = Run({"save", "2"});
    const auto fullRun = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(full.killed);
    ASSERT_EQ(full.saved.size(), std::size(CrashFamilies));
    // Six index files and a value file for each of four big matrices and two arrays.
    ASSERT_EQ(full.commits, 12);
    std::map<int, int> generations;
    for (int kind : CrashFamilies)
        generations[kind] = 2;
    {
        FakeWorkspaceHost loaded;
        LoadAndCheck(loaded, generations, 2, full.saved);
    }

    int generation = 2;
    for (int n = 1; n <= full.commits; ++n) {
        SCOPED_TRACE(QStringLiteral("killed after commit %1").arg(n).toStdString());
        const SOutcome outcome = Run({"save", QString::number(++generation), QString::number(n)});
        EXPECT_TRUE(outcome.killed);
        FakeWorkspaceHost loaded;
        generations = LoadAndCheck(loaded, generations, generation, outcome.saved);
        SaveAgainAndCheck(loaded, generations);
    }

    const qint64 span = std::chrono::duration_cast<std::chrono::microseconds>(fullRun).count();
    for (int i = 0; i < 12; ++i) {
        const int delay = static_cast<int>(QRandomGenerator::global()->bounded(span));
        SCOPED_TRACE(QStringLiteral("killed after %1 us").arg(delay).toStdString());
        const SOutcome outcome = Run({"save", QString::number(++generation)}, delay);
        FakeWorkspaceHost loaded;
        generations = LoadAndCheck(loaded, generations, generation, outcome.killed ? outcome.saved : full.saved);
        SaveAgainAndCheck(loaded, generations);
    }
}

} // namespace
