#include "app/LogFile.h"
#include "support/FileBytes.h"
#include "support/TempProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `attempt` until it reports that it ran within one clock second (it
// answers false when the log names it used differ), a few times at most.
void WithinOneSecond(const std::function<bool()>& attempt)
{
    for (int i = 0; i < 5; ++i) {
        if (attempt())
            return;
    }
    FAIL() << "the clock second changed on every attempt";
}

class LogFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    TempProgramFolder m_root;
};

TEST_F(LogFile, IsNamedAfterTheExecutableAndTheLocalStartTimeUnderLog)
{
    const QDateTime before = QDateTime::currentDateTime();
    CLogFile log;
    ASSERT_EQ(log.Reopen(), 0);
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_TRUE(log.IsOpened());

    const QFileInfo file(log.GetPath());
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(QDir(file.path()).canonicalPath(), QDir(m_root.filePath(QStringLiteral("Log"))).canonicalPath());
    const QRegularExpression pattern(QStringLiteral("^test_app_(\\d{4})_(\\d\\d)_(\\d\\d)_(\\d\\d)_(\\d\\d)_(\\d\\d)\\.log$"));
    const QRegularExpressionMatch match = pattern.match(file.fileName());
    ASSERT_TRUE(match.hasMatch()) << file.fileName().toStdString();
    const QDateTime named(QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()),
                          QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt()));
    EXPECT_GE(named, before.addMSecs(-before.time().msec()));
    EXPECT_LE(named, after);
}

TEST_F(LogFile, WritesEachLineAsUtf8WithCrLfAtOnce)
{
    CLogFile log;
    ASSERT_EQ(log.Reopen(), 0);
    EXPECT_EQ(ReadBytes(log.GetPath()), QByteArray());

    // Tabs and line breaks go out unchanged; text beyond ASCII whole, no byte-order mark.
    const QString lines[] = {QStringLiteral("07:08:09 045\tNormal\tsrc\tplain"),
                             QStringLiteral("a\tb\nc\r\nd"),
                             QStringLiteral("温度 Größe ✓"),
                             QString()};
    QByteArray expected;
    for (const QString& line : lines) {
        EXPECT_EQ(log.WriteLine(line), 0);
        expected += line.toUtf8() + "\r\n";
        // No buffer of its own: the line is in the file on return.
        EXPECT_EQ(ReadBytes(log.GetPath()), expected);
    }
    EXPECT_TRUE(ReadBytes(log.GetPath()).contains("\xe6\xb8\xa9\xe5\xba\xa6"));

    EXPECT_EQ(log.Close(), 0);
    EXPECT_FALSE(log.IsOpened());
    EXPECT_EQ(log.WriteLine(QStringLiteral("after close")), 0);
    EXPECT_EQ(ReadBytes(log.GetPath()), expected);
}

TEST_F(LogFile, ANewRunInTheSameSecondReplacesAClosedFileButNotAnOpenOne)
{
    WithinOneSecond([&] {
        CLogFile first;
        EXPECT_EQ(first.Reopen(), 0);
        first.WriteLine(QStringLiteral("first run"));

        // The earlier run still writes: the new one cannot take the file and loses its lines.
        CLogFile second;
        const int held = second.Reopen();
        second.WriteLine(QStringLiteral("second run"));
        const QByteArray whileHeld = ReadBytes(first.GetPath());
        first.Close();
        second.Close();

        // Once closed, a run in the same second makes the file anew.
        CLogFile third;
        const int reopened = third.Reopen();
        if (first.GetPath() != second.GetPath() || first.GetPath() != third.GetPath())
            return false;
        EXPECT_EQ(held, -1);
        EXPECT_EQ(reopened, 0);
        EXPECT_FALSE(second.IsOpened());
        EXPECT_EQ(whileHeld, QByteArray("first run\r\n"));
        EXPECT_EQ(ReadBytes(third.GetPath()), QByteArray());
        third.WriteLine(QStringLiteral("third run"));
        EXPECT_EQ(ReadBytes(third.GetPath()), QByteArray("third run\r\n"));
        return true;
    });
}

TEST_F(LogFile, ReopenClosesTheOpenFileFirst)
{
    WithinOneSecond([&] {
        CLogFile log;
        EXPECT_EQ(log.Reopen(), 0);
        const QString firstPath = log.GetPath();
        log.WriteLine(QStringLiteral("old"));
        // Its own earlier handle must not keep it from the file.
        EXPECT_EQ(log.Reopen(), 0);
        if (log.GetPath() != firstPath)
            return false;
        EXPECT_TRUE(log.IsOpened());
        EXPECT_EQ(ReadBytes(log.GetPath()), QByteArray());
        return true;
    });
}

TEST_F(LogFile, AFolderThatCannotBeMadeLosesLinesQuietly)
{
    // "Log" is a regular file, so the folder cannot be created.
    ASSERT_TRUE(WriteBytes(m_root.filePath(QStringLiteral("Log")), "not a folder"));
    CLogFile log;
    EXPECT_EQ(log.Reopen(), -1);
    EXPECT_FALSE(log.IsOpened());
    EXPECT_EQ(log.WriteLine(QStringLiteral("lost")), 0);
    EXPECT_EQ(log.Close(), 0);
    EXPECT_EQ(ReadBytes(m_root.filePath(QStringLiteral("Log"))), QByteArray("not a folder"));
}

} // namespace
