/*
 * Reads and writes a function's saved-parameter file. The writer builds the whole text in memory,
 * escapes only the values that hold a tab or a line end, and passes the text to
 * WriteUtf16LeTextFile under the same size limit the reader applies. The reader loads the bytes,
 * decodes them as UTF-16LE by hand, splits the text into lines and fields, and turns each line
 * after the first into an SSavedParameterLine. Damage is gathered as text in `problems` instead of
 * stopping the read. StartsWithNumber guards the three ReadSavedParameterNumber overloads, so a
 * field with no leading number is refused rather than read as 0.
 */
#include "calls/SavedParameters.h"

#include "common/TextHelpers.h"
#include "data/SharedNames.h"
#include "platform/TextFile.h"

#include <QStringView>

#include <vector>

namespace {

// A backslash alone does not call for the escape: an unmarked line's value is read exactly as
// written. Only a tab, "\n" or "\r" would break the field split or the line split.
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
        // The backslash must be doubled too. Otherwise a value such as `C:\new` that also holds a
        // tab would come back with a line end where "\n" stood.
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
        // A backslash that ends the text has no letter after it, so it is kept as it is: "abc\"
        // reads back as "abc\".
        if (ch != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += ch;
            continue;
        }
        switch (text[i + 1].unicode()) {
        // Each ++i consumes the escape letter. So "\\n" (escaped backslash, then n) reads as a
        // backslash followed by 'n', not as a line end.
        case u'\\': plain += QLatin1Char('\\'); ++i; break;
        case u't': plain += QLatin1Char('\t'); ++i; break;
        case u'n': plain += QLatin1Char('\n'); ++i; break;
        case u'r': plain += QLatin1Char('\r'); ++i; break;
        // Here i is not advanced, so the letter after the backslash is copied on the next pass.
        default: plain += ch; break;
        }
    }
    return plain;
}

bool IsAsciiDigit(QChar ch)
{
    // Only ASCII digits count here. QChar::isDigit would also accept digits of other scripts.
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Whether wcstol (or, for a real, wcstod) reads anything of the text: blanks
// and a sign, then a digit, or for a real a '.' before a digit, "inf" or "nan".
bool StartsWithNumber(const QString& text, bool real)
{
    qsizetype i = 0;
    // These six characters are the C locale's blanks, which the wide-string conversion functions
    // skip.
    while (i < text.size() && QStringView(u" \t\n\v\f\r").contains(text[i]))
        ++i;
    // Only one sign is skipped. "--5" is refused because the rest, "-5", starts with neither a
    // digit nor '.'.
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const QStringView rest = QStringView(text).mid(i);
    if (!rest.isEmpty() && IsAsciiDigit(rest[0]))
        return true;
    if (!real)
        return false;
    // Only reals accept a leading point. ".5" and "-.5" pass, while "." alone, ".x" and any point
    // for an int are refused.
    if (rest.size() >= 2 && rest[0] == QLatin1Char('.') && IsAsciiDigit(rest[1]))
        return true;
    // Case is ignored, so "INF", "NaN" and "-inf" pass. So does "infinity", since only its start
    // is compared.
    return rest.startsWith(u"inf", Qt::CaseInsensitive) || rest.startsWith(u"nan", Qt::CaseInsensitive);
}

QStringList SplitFields(const QString& line)
{
    // Only the first character of SavedParameterFieldSeparator is passed as the separator.
    return SplitRecordFields(line, SavedParameterFieldSeparator.front());
}

// A real number is written as the shortest text that reads back the same (a
// tolerance of 1e-7 must not come back as 0, nor 1e300 as 309 digits).
QString SavedValueText(const CVariantValue& value)
{
    // Both real types go through the stored-text helpers. Every other type, ints and text
    // included, is written as GetText gives it.
    switch (value.GetType()) {
    case VARIANT_TYPE_DOUBLE: return DoubleToStoredText(value.GetDouble());
    case VARIANT_TYPE_FLOAT: return FloatToStoredText(value.GetFloat());
    default: return value.GetText();
    }
}

}  // namespace

QString SavedParameterFilePath(const QString& folder, const QString& functionName)
{
    QString path = folder;
    // A slash is added only when the folder lacks one, and an empty folder adds nothing. ("dir",
    // "f") gives "dir/f" plus SavedParameterExtension, while ("", "f") gives just "f" plus it.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + functionName + SavedParameterExtension;
}

bool ReadSavedParameterNumber(const QString& text, int& value)
{
    // On refusal `value` is left untouched, so a caller's default survives a field such as "abc".
    if (!StartsWithNumber(text, false))
        return false;
    value = TextToInt(text);
    return true;
}

bool ReadSavedParameterNumber(const QString& text, float& value)
{
    // Unlike the int overload, this one also accepts ".5", "inf" and "nan".
    if (!StartsWithNumber(text, true))
        return false;
    value = TextToFloat(text);
    return true;
}

bool ReadSavedParameterNumber(const QString& text, double& value)
{
    if (!StartsWithNumber(text, true))
        return false;
    value = TextToDouble(text);
    return true;
}

bool ReadSavedParameterFile(const QString& path, SSavedParameterFile& file, QStringList& problems)
{
    QByteArray bytes;
    QString error;
    // The limit is passed to the reader, so an oversized file fails here and its reason becomes
    // the only problem.
    if (!ReadBinaryFile(path, bytes, &error, SavedParameterFileMaxBytes)) {
        problems << error;
        return false;
    }
    // A UTF-16 code unit is two bytes, so an odd trailing byte cannot be decoded. Reading goes on
    // without it: 7 bytes become 6, which is 3 characters.
    if (bytes.size() % 2 != 0) {
        problems << QStringLiteral("odd number of bytes (%1): the last byte is ignored").arg(bytes.size());
        bytes.chop(1);
    }
    qsizetype offset = 0;
    // FF FE is the little-endian byte-order mark. It is skipped rather than decoded, and a file
    // without it is decoded from byte 0.
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        offset = 2;
    // The size is the number of code units after the mark: 10 bytes with a mark give 4 characters.
    // Every one of them is assigned below.
    QString text((bytes.size() - offset) / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = uchar(bytes[offset + 2 * i]);
        const auto high = uchar(bytes[offset + 2 * i + 1]);
        // Little-endian order puts the low byte first, so the bytes 41 00 become U+0041.
        text[i] = QChar(char16_t(low | (high << 8)));
    }

    std::vector<QStringList> lineFields;
    bool blank = true;
    // A trailing line end yields one more empty line. It is skipped like any blank line.
    for (QString& line : text.split(SavedParameterLineEnd)) {
        if (line.endsWith(QLatin1Char('\r')))  // a file written or edited on Windows
            line.chop(1);
        lineFields.push_back(SplitFields(line));
        // `blank` stays true only if every line split into one empty field. A file of zero bytes,
        // or of line ends only, is therefore refused.
        blank = blank && lineFields.back().size() == 1 && lineFields.back()[0].isEmpty();
    }
    if (blank) {
        problems << QStringLiteral("the file is empty");
        return false;
    }

    for (size_t lineIndex = 0; lineIndex < lineFields.size(); ++lineIndex) {
        const QStringList& fields = lineFields[lineIndex];
        const QString where = QStringLiteral("line %1: ").arg(lineIndex + 1);

        // The first line is the flag line whatever it says; a value standing
        // there is not read.
        if (lineIndex == 0) {
            // The key is compared exactly. A misspelt key is reported, but its second field is
            // still read as the flag.
            const bool keyed = fields[0] == SavedParameterAsynchronousKey;
            if (!keyed) {
                problems << where
                                + QStringLiteral("the first line is not the \"%1\" line").arg(SavedParameterAsynchronousKey);
            }
            int flag = 0;
            // The size test comes before fields[1] is read. When the key is wrong and the flag
            // unreadable, only the key problem is recorded.
            if (fields.size() >= 2 && ReadSavedParameterNumber(fields[1], flag)) {
                file.hasAsynchronous = true;
                // hasAsynchronous lets a caller tell a missing flag from a flag of 0.
                file.asynchronous = flag;
            } else if (keyed && fields.size() < 2) {
                problems << where + QStringLiteral("the first line has no asynchronous flag");
            } else if (keyed) {
                problems << where + QStringLiteral("the asynchronous flag \"%1\" is not a number").arg(fields[1]);
            }
            // The first line never yields a value line, even when it reads like
            // "1<TAB>name<TAB>value".
            continue;
        }

        // A blank line is skipped without a problem.
        if (fields.size() == 1 && fields[0].isEmpty())
            continue;
        if (fields.size() < 3) {
            problems << where + QStringLiteral("fewer than three fields");
            continue;
        }
        SSavedParameterLine value;
        // The id must start with a number, so "x5" is refused, while "5abc" is read as 5.
        if (!ReadSavedParameterNumber(fields[0], value.id)) {
            problems << where + QStringLiteral("the id \"%1\" is not a number").arg(fields[0]);
            continue;
        }
        // Only an exact "escaped" in the fourth field unescapes the value. Any other fourth field,
        // and any later fields, leave the value raw.
        const bool escaped = fields.size() >= 4 && fields[3] == SavedParameterEscapedMark;
        // This is the line's place in the file, which differs from its index in file.lines once
        // lines have been skipped.
        value.lineNumber = static_cast<int>(lineIndex + 1);
        value.name = fields[1];
        value.valueText = escaped ? Unescape(fields[2]) : fields[2];
        file.lines.push_back(std::move(value));
    }
    // The result is true even if every value line was damaged, as long as the file was not blank;
    // the problems say what was lost.
    return true;
}

bool WriteSavedParameterFile(const QString& path, int asynchronous, const std::vector<CParameterSavedValue>& values,
                             QString* error)
{
    // The flag line always comes first, spelt with the key the reader compares against.
    QString text = SavedParameterAsynchronousKey + SavedParameterFieldSeparator + IntToText(asynchronous)
                   + SavedParameterLineEnd;
    for (const CParameterSavedValue& saved : values) {
        const QString value = SavedValueText(saved.m_value);
        text += IntToText(saved.m_nId) + SavedParameterFieldSeparator + saved.m_strName + SavedParameterFieldSeparator;
        // Only values that need it are escaped, so ordinary lines keep their three-field layout
        // and the mark becomes a fourth field.
        if (NeedsEscape(value))
            text += Escape(value) + SavedParameterFieldSeparator + SavedParameterEscapedMark;
        else
            text += value;
        text += SavedParameterLineEnd;
    }
    // This leaves the file without a line end after its last line. With no values, the text is
    // just the flag line.
    CutTextTail(text, 1);

    // Two bytes per code unit and no mark mean this is exactly the reader's byte limit. Whatever
    // is written can be read back, and nothing is written when the text is over the limit.
    if (text.size() * 2 > SavedParameterFileMaxBytes) {
        if (error)
            *error = QStringLiteral("the parameters take more than %1 bytes").arg(SavedParameterFileMaxBytes);
        return false;
    }
    return WriteUtf16LeTextFile(path, text, error);
}
