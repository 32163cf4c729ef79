// The Qt twins of the guarded parser's checks: the same table of texts that
// crash or hang OpenCV's parser, refused with a text naming the file; files
// that are not regular files refused before they are opened.

#include "platform/FileChecks.h"
#include "support/FileBytes.h"
#include "support/HostileFileStorageTexts.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class FileChecksTest : public ::testing::Test
{
protected:
    QString Put(const QByteArray& bytes, const char* name = "file.xml")
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    // The reason CheckXmlFile gives, or "accepted".
    static QString Verdict(const QString& path, qint64 maxBytes = XmlFileDefaultMaxBytes)
    {
        QString error = QStringLiteral("untouched");
        return CheckXmlFile(path, &error, maxBytes) ? QStringLiteral("accepted") : error;
    }

    QTemporaryDir dir;
};

TEST_F(FileChecksTest, WhatTheLibraryCanReadIsAccepted)
{
    for (const SHostileText& text : NormalisedMatrixExportTexts()) {
        SCOPED_TRACE(text.label);
        EXPECT_EQ(Verdict(Put(QByteArray::fromStdString(text.bytes))), "accepted");
    }
    // The error is optional.
    EXPECT_TRUE(CheckXmlFile(Put(QByteArray::fromStdString(MatrixExportText()))));
}

TEST_F(FileChecksTest, TextsTheParserCrashesOrHangsOnAreRefusedNamingTheFile)
{
    for (const SHostileText& text : HostileFileStorageTexts()) {
        SCOPED_TRACE(text.label);
        const QString path = Put(QByteArray::fromStdString(text.bytes));
        const QString verdict = Verdict(path);
        EXPECT_TRUE(verdict.startsWith(QStringLiteral("The file \"%1\" ").arg(path))) << verdict.toStdString();
    }
    const QString cut = Put(QByteArray::fromStdString(MatrixExportText().substr(0, 60)));
    EXPECT_EQ(Verdict(cut), QStringLiteral("The file \"%1\" is not an XML file this program can read: line 3: the "
                                           "text ends inside a tag: the file is cut.")
                                .arg(cut));
}

TEST_F(FileChecksTest, OnlyAnExistingRegularFileWithinTheLimitIsRead)
{
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    EXPECT_EQ(Verdict(missing), QStringLiteral("The file \"%1\" does not exist.").arg(missing));
    EXPECT_EQ(Verdict(QString()), "No file was given.");
    EXPECT_EQ(Verdict(dir.path()), QStringLiteral("\"%1\" is a folder, not a file.").arg(dir.path()));
    // Opening a pipe would wait for a writer forever.
    const QString pipe = dir.filePath(QStringLiteral("pipe.xml"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString notRegular =
        QStringLiteral("\"%1\" is not a regular file (a pipe, a socket or a device cannot be read here).");
    EXPECT_EQ(Verdict(pipe), notRegular.arg(pipe));
    QString error;
    EXPECT_FALSE(CheckRegularFile(pipe, &error));
    EXPECT_EQ(error, notRegular.arg(pipe));
    EXPECT_FALSE(CheckRegularFile(QStringLiteral("/dev/null"), &error));
    EXPECT_EQ(error, notRegular.arg(QStringLiteral("/dev/null")));
    EXPECT_FALSE(CheckRegularFile(dir.path()));
    EXPECT_TRUE(CheckRegularFile(Put("x", "plain.txt"), &error));

    const QString empty = Put(QByteArray(), "empty.xml");
    EXPECT_EQ(Verdict(empty), QStringLiteral("The file \"%1\" is empty.").arg(empty));

    // The limit is inclusive, and a negative one lifts it; a '%' or a non-ASCII
    // letter in the path stays as it is.
    const QByteArray bytes = QByteArray::fromStdString(MatrixExportText());
    const QString path = Put(bytes, "100%1 \xC3\xA9.xml");
    const qint64 size = bytes.size();
    EXPECT_EQ(Verdict(path, size), "accepted");
    EXPECT_EQ(Verdict(path, -1), "accepted");
    EXPECT_EQ(Verdict(path, size - 1), QStringLiteral("The file \"%1\" is too large (%2 bytes, at most %3).")
                                           .arg(path, QString::number(size), QString::number(size - 1)));
}

} // namespace
