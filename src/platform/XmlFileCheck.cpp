/*
 * Checks a file in order of cost before any XML parser sees it: the file-system tests (empty path,
 * existence, regular file, size limit, zero size) come first, then the content is streamed through
 * QXmlStreamReader while a depth counter tallies top-level elements. A failing read of the file is
 * reported before the parse result, and the check passes only when the reader met no error, saw
 * one root and stopped on the end of the document.
 */
#include "platform/XmlFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// Stores the text only when the caller asked for it and always gives false, so each failed test
// returns in one statement.
bool FailCheck(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool CheckXmlFile(const QString& path, QString* error, qint64 maxBytes)
{
    if (path.isEmpty())
        return FailCheck(error, QStringLiteral("No XML file was given."));
    const QFileInfo info(path);
    if (!info.exists())
        return FailCheck(error, QStringLiteral("The file \"%1\" does not exist.").arg(path));
    // A folder cannot be read; a pipe or device could block or never end.
    if (!info.isFile())
        return FailCheck(error, QStringLiteral("\"%1\" is not a regular file.").arg(path));
    // A negative limit skips this test; with the default of 256 MiB, a file of 268435457 bytes is
    // refused.
    if (maxBytes >= 0 && info.size() > maxBytes)
        return FailCheck(error, QStringLiteral("The file \"%1\" is too large for an XML file (%2 bytes, at most %3).")
                               .arg(path, QString::number(info.size()), QString::number(maxBytes)));
    if (info.size() == 0)
        return FailCheck(error, QStringLiteral("The file \"%1\" is empty.").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FailCheck(error, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    QXmlStreamReader reader(&file);
    int depth = 0;
    int roots = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Post-increment: only a start tag met at depth 0 counts, so <a><b/></a> gives one
            // root and brings the depth back to 0.
            if (depth++ == 0)
                ++roots;
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
    if (file.error() != QFileDevice::NoError)
        return FailCheck(error, QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    if (reader.hasError())
        return FailCheck(error, QStringLiteral("The file \"%1\" is not well-formed XML: line %2, column %3: %4")
                               .arg(path, QString::number(reader.lineNumber()),
                                    QString::number(reader.columnNumber()), reader.errorString()));
    // The reader already refuses a second root and an unclosed one; the rule is
    // kept here as well so that it does not rest on the reader alone.
    if (roots != 1 || reader.tokenType() != QXmlStreamReader::EndDocument)
        return FailCheck(error, QStringLiteral("The file \"%1\" is not a complete XML document.").arg(path));
    return true;
}
