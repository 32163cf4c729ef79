#include "calls/SavedParameters.h"

#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "data/SharedNames.h"
#include "platform/TextFile.h"

#include <charconv>
#include <string>

namespace {

bool NeedsEscape(const QString& text)
{
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            return true;
    }
    return false;
}

QString Escape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'\\': escaped += QLatin1String("\\\\"); break;
        case u'\t': escaped += QLatin1String("\\t"); break;
        case u'\n': escaped += QLatin1String("\\n"); break;
        case u'\r': escaped += QLatin1String("\\r"); break;
        default: escaped += ch; break;
        }
    }
    return escaped;
}

// Unknown sequences stay as they are: a hand-edited file loses nothing.
QString Unescape(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += ch;
            continue;
        }
        switch (text[i + 1].unicode()) {
        case u'\\': plain += QLatin1Char('\\'); ++i; break;
        case u't': plain += QLatin1Char('\t'); ++i; break;
        case u'n': plain += QLatin1Char('\n'); ++i; break;
        case u'r': plain += QLatin1Char('\r'); ++i; break;
        default: plain += ch; break;
        }
    }
    return plain;
}

template <typename T>
bool ParseNumber(const QString& text, T& value)
{
    std::string bytes = text.toStdString();
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end;
}

QStringList SplitText(const QString& text, const QString& separator)
{
    CStringSplitter splitter;  // default flags: spaces trimmed, empty tokens kept
    splitter.m_strSeparators = separator;
    splitter.m_strSource = text;
    splitter.Split();
    return splitter.m_tokens;
}

}  // namespace

QString SavedParameterFilePath(const QString& folder, const QString& functionName)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + functionName + SavedParameterExtension;
}

bool ParseSavedParameterNumber(const QString& text, int& value)
{
    return ParseNumber(text, value);
}

bool ParseSavedParameterNumber(const QString& text, float& value)
{
    return ParseNumber(text, value);
}

bool ParseSavedParameterNumber(const QString& text, double& value)
{
    return ParseNumber(text, value);
}

bool ReadSavedParameterFile(const QString& path, SSavedParameterFile& file, QStringList& problems)
{
    QByteArray bytes;
    QString error;
    if (!ReadBinaryFile(path, bytes, &error, SavedParameterFileMaxBytes)) {
        problems << error;
        return false;
    }
    if (bytes.size() % 2 != 0) {
        problems << QStringLiteral("odd number of bytes (%1): the last byte is ignored").arg(bytes.size());
        bytes.chop(1);
    }
    qsizetype offset = 0;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        offset = 2;
    QString text((bytes.size() - offset) / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = uchar(bytes[offset + 2 * i]);
        const auto high = uchar(bytes[offset + 2 * i + 1]);
        text[i] = QChar(char16_t(low | (high << 8)));
    }

    const QStringList lines = SplitText(text, SavedParameterLineEnd);
    if (lines.isEmpty()) {
        problems << QStringLiteral("the file is empty");
        return false;
    }


    for (qsizetype lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const QString& line = lines[lineIndex];
        const QString where = QStringLiteral("line %1: ").arg(lineIndex + 1);
        if (line.isEmpty())
            continue;
        const QStringList fields = SplitText(line, SavedParameterFieldSeparator);

        if (lineIndex == 0) {
            if (fields.size() >= 2 && fields[0] == SavedParameterAsynchronousKey) {
                int flag = 0;
                if (ParseNumber(fields[1], flag)) {
                    file.hasAsynchronous = true;
                    file.asynchronous = flag;
                } else {
                    problems << where + QStringLiteral("the asynchronous flag \"%1\" is not a number").arg(fields[1]);
                }
                continue;
            }
            problems << where + QStringLiteral("the first line is not the \"%1\" line").arg(SavedParameterAsynchronousKey);
            if (fields.size() < 3)
                continue;  // nothing of it can be a value either
        }

        if (fields.size() < 3) {
            problems << where + QStringLiteral("fewer than three fields");
            continue;
        }
        SSavedParameterLine value;
        if (!ParseNumber(fields[0], value.id)) {
            problems << where + QStringLiteral("the id \"%1\" is not a number").arg(fields[0]);
            continue;
        }
        const bool escaped = fields.size() >= 4 && fields[3] == SavedParameterEscapedMark;
        value.lineNumber = static_cast<int>(lineIndex + 1);
        value.name = fields[1];
        value.valueText = escaped ? Unescape(fields[2]) : fields[2];
        file.lines.push_back(std::move(value));
    }
    return true;
}

bool WriteSavedParameterFile(const QString& path, int asynchronous, const std::vector<CParameterSavedValue>& values,
                             QString* error)
{
    QString text = SavedParameterAsynchronousKey + SavedParameterFieldSeparator + IntToText(asynchronous)
                   + SavedParameterLineEnd;
    for (const CParameterSavedValue& saved : values) {
        const QString value = saved.m_value.GetText();
        text += IntToText(saved.m_nId) + SavedParameterFieldSeparator + saved.m_strName + SavedParameterFieldSeparator;
        if (NeedsEscape(value))
            text += Escape(value) + SavedParameterFieldSeparator + SavedParameterEscapedMark;
        else
            text += value;
        text += SavedParameterLineEnd;
    }
    CutTextTail(text, 1);

    if (text.size() * 2 > SavedParameterFileMaxBytes) {
        if (error)
            *error = QStringLiteral("the parameters take more than %1 bytes").arg(SavedParameterFileMaxBytes);
        return false;
    }
    return WriteUtf16LeTextFile(path, text, error);
}
