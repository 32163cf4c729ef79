#include "platform/XmlFileCheck.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// An export of a 2 x 2 matrix as cv::FileStorage writes it.
const QByteArray OpenCvExport = "<?xml version=\"1.0\"?>\n"
                                "<opencv_storage>\n"
                                "<matrix_store type_id=\"opencv-matrix\">\n"
                                "  <rows>2</rows>\n"
                                "  <cols>2</cols>\n"
                                "  <dt>d</dt>\n"
                                "  <data>\n"
                                "    1. 2. 3. 4.</data></matrix_store>\n"
                                "</opencv_storage>\n";

class XmlFileCheckTest : public ::testing::Test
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

TEST_F(XmlFileCheckTest, WellFormedDocumentsAreAccepted)
{
    const QByteArray documents[] = {
        OpenCvExport,
        "<a/>",
        // Comments, instructions and white space may follow the root; a UTF-8
        // byte-order mark and a document type may precede it.
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE a>\n<a x='1'>\xC3\xA9<![CDATA[<]]></a>\n"
        "<!-- end --><?pi data?>\n\n",
    };
    for (const QByteArray& bytes : documents) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_EQ(Verdict(Put(bytes)), "accepted");
    }
    // The error is optional.
    EXPECT_TRUE(CheckXmlFile(Put(OpenCvExport)));
}

TEST_F(XmlFileCheckTest, MalformedContentIsRefusedWithLineAndColumn)
{
    const struct {
        const char* label;
        QByteArray bytes;
        const char* reason;  // after "is not well-formed XML: "; the column is where the reader stopped
    } cases[] = {
        // cv::FileStorage crashes on these two.
        {"declaration cut after '='", "<?xml n=", "line 1, column 7: Expected 'version', but got '[a-zA-Z]'."},
        {"export cut after type_id=", OpenCvExport.left(OpenCvExport.indexOf("type_id=") + 8),
         "line 3, column 22: Premature end of document."},
        {"export without its last end tag", OpenCvExport.left(OpenCvExport.lastIndexOf("</")),
         "line 9, column 0: Premature end of document."},
        {"declaration only", "<?xml version=\"1.0\"?>\n", "line 2, column 0: Premature end of document."},
        {"not XML", "rows,cols\n2,2\n", "line 1, column 1: Start tag expected."},
        {"binary", QByteArray("\x00\x01\x02\xFF", 4), "line 1, column 1:"},
        {"two root elements", "<a/>\n<b/>", "line 2, column 4: Extra content at end of document."},
        {"mismatched end tag", "<a>\n  <b></a></b>", "line 2, column 9: Opening and ending tag mismatch."},
        {"unquoted attribute", "<a>\n  <b x=1/></a>", "line 2, column 8: Expected ''' or '\"', but got '[0-9]'."},
        {"undeclared entity", "<a>&foo;</a>", "line 1, column 8: Entity 'foo' not declared."},
        {"cut comment after the root", "<a/><!-- end", "line 1, column 12: Premature end of document."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = Put(c.bytes);
        const QString verdict = Verdict(path);
        EXPECT_TRUE(verdict.startsWith(QStringLiteral("The file \"%1\" is not well-formed XML: ").arg(path)))
            << verdict.toStdString();
        EXPECT_TRUE(verdict.contains(QString::fromLatin1(c.reason))) << verdict.toStdString();
    }
}

TEST_F(XmlFileCheckTest, OnlyAnExistingRegularFileWithinTheLimitIsRead)
{
    const QString missing = dir.filePath(QStringLiteral("missing.xml"));
    EXPECT_EQ(Verdict(missing), QStringLiteral("The file \"%1\" does not exist.").arg(missing));
    EXPECT_EQ(Verdict(QString()), "No XML file was given.");
    EXPECT_EQ(Verdict(dir.path()), QStringLiteral("\"%1\" is not a regular file.").arg(dir.path()));
    // Opening a pipe would wait for a writer forever.
    const QString pipe = dir.filePath(QStringLiteral("pipe.xml"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(Verdict(pipe), QStringLiteral("\"%1\" is not a regular file.").arg(pipe));

    const QString empty = Put(QByteArray(), "empty.xml");
    EXPECT_EQ(Verdict(empty), QStringLiteral("The file \"%1\" is empty.").arg(empty));

    // The limit is inclusive, and a negative one lifts it; a '%' in the path stays as it is.
    const QString path = Put(OpenCvExport, "100%1.xml");
    const qint64 size = OpenCvExport.size();
    EXPECT_EQ(Verdict(path, size), "accepted");
    EXPECT_EQ(Verdict(path, -1), "accepted");
    EXPECT_EQ(Verdict(path, size - 1),
              QStringLiteral("The file \"%1\" is too large for an XML file (%2 bytes, at most %3).")
                  .arg(path, QString::number(size), QString::number(size - 1)));
    // Refused unread: a malformed file over the limit is refused for its size.
    const QString bad = Put("<a>", "bad.xml");
    EXPECT_TRUE(Verdict(bad, 2).contains(QStringLiteral("too large"))) << Verdict(bad, 2).toStdString();
}

} // namespace
