/*
 * Converts numbers to and from text in the C locale, whatever locale the process uses, and formats
 * printf-style text. It also splits record fields and handles paths. Output has three forms: fixed
 * decimals (DoubleToText), the fewest fixed decimals that read back equal (the ExactText forms),
 * and shortest round-trip digits (the StoredText forms). Parsing uses the same shared C locale
 * object. The module directory is either an override set under a mutex or a default worked out
 * once and cached.
 */
#include "common/TextHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <charconv>
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <locale.h>
#include <mutex>
#include <string>

namespace {

// The "C" locale, made once; formatting and parsing use it whatever the
// process or thread locale is, so stored numbers never carry a decimal comma.
locale_t CLocale()
{
    // A function-local static, so it is created once even under concurrent first calls, and never
    // freed.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The text of a printf format as the C locale prints it; the buffer grows to fit.
QString FormatCVImpl(const char* format, va_list args)
{
    // uselocale switches only the calling thread, and the previous locale is restored before
    // returning.
    const locale_t previous = uselocale(CLocale());
    char small[256];
    va_list again;
    // The first vsnprintf consumes args, so the retry needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    QString result;
    // vsnprintf returns the length without the terminator: 300 characters fail the 256-byte buffer
    // and get a 301-byte string. A negative return leaves the result empty.
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        result = QString::fromUtf8(small, length);
    } else if (length > 0) {
        std::string big(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        result = QString::fromUtf8(big.data(), length);
    }
    va_end(again);
    uselocale(previous);
    return result;
}

// "%.<precision>f" as printf prints it in the C locale: std::to_chars is
// defined to give the same digits, rounding and sign, without a locale.
void AppendFixed(QString& text, double value, int precision)
{
    // DoubleToText limits precision to 20, so 309 digits plus sign, point and 20 decimals fit.
    char buffer[400];  // the longest double in fixed notation has 309 integer digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    text += QLatin1StringView(buffer, result.ptr - buffer);
}

// Shortest round trip (fixed or exponent, whichever is shorter), as printf
// would print those digits in the C locale.
template <class Number>
void AppendShortest(QString& text, Number value)
{
    char buffer[64];
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
    text += QLatin1StringView(buffer, end.ptr - buffer);
}

// The same six characters isspace accepts in the C locale.
bool IsBlank(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\v' || ch == L'\f' || ch == L'\r';
}

std::mutex g_moduleDirectoryMutex;
QString g_moduleDirectoryOverride;

QString WithFinalSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Tries the resolved executable's folder, then the application folder, then a created
// per-application data folder if neither is found or writable.
QString DefaultModuleDirectory()
{
    QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    folder = folder.isEmpty() ? QString() : QFileInfo(folder).absolutePath();
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty() || !QFileInfo(folder).isWritable()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
    }
    return WithFinalSlash(folder);
}

} // namespace

QString DoubleToText(double value, int precision)
{
    QString text;
    // Any precision outside 1..20, including 0, gives six decimals.
    AppendFixed(text, value, precision >= 1 && precision <= 20 ? precision : 6);
    return text;
}

QString FloatToText(float value, int precision)
{
    return DoubleToText(static_cast<double>(value), precision);
}

namespace {

template <class Number>
QString ExactText(Number value, Number (*read)(const QString&))
{
    QString text;
    // Past 1e15 "%lf" spells out the binary value's every integer digit.
    if (std::isfinite(value) && std::abs(value) >= Number(1e15)) {
        AppendShortest(text, value);
        return text;
    }
    // Precision 0 falls back to six decimals, so 1.5 returns "1.500000".
    text = DoubleToText(static_cast<double>(value), 0);
    // NaN never reads back equal; infinities do.
    if (value != value || read(text) == value)
        return text;
    // 0.1234567 fails at six decimals ("0.123457") and returns at seven.
    for (int decimals = 7; decimals <= 17; ++decimals) {
        text = DoubleToText(static_cast<double>(value), decimals);
        if (read(text) == value)
            return text;
    }
    // Reached when 17 decimals still miss, e.g. 1e-20, which comes back as "1e-20".
    text.clear();
    AppendShortest(text, value);
    return text;
}

} // namespace

QString DoubleToExactText(double value)
{
    return ExactText<double>(value, &TextToDouble);
}

QString FloatToExactText(float value)
{
    return ExactText<float>(value, &TextToFloat);
}

// 0.1 gives "0.1" and 1e20 gives "1e+20": exponent form when it is shorter.
QString DoubleToStoredText(double value)
{
    QString text;
    AppendShortest(text, value);
    return text;
}

// Shortest digits for the float itself, so 0.1f gives "0.1", not the widened double's digits.
QString FloatToStoredText(float value)
{
    QString text;
    AppendShortest(text, value);
    return text;
}

void AppendStoredText(QString& text, double value)
{
    AppendShortest(text, value);
}

void AppendStoredText(QString& text, float value)
{
    AppendShortest(text, value);
}

QString FormatCTextV(const char* format, va_list args)
{
    return FormatCVImpl(format, args);
}

QString FormatCText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QString result = FormatCVImpl(format, args);
    va_end(args);
    return result;
}

// precision is a minimum digit count, zero-padded: (7, 3) gives "007" and (-7, 3) gives "-007".
QString IntToText(int value, int precision)
{
    if (precision >= 1 && precision <= 20)
        return FormatCText("%.*d", precision, value);
    return FormatCText("%d", value);
}

// Empty fields stay and only spaces are trimmed: "a, b,," gives "a", "b", "", "".
QStringList SplitRecordFields(const QString& record, QChar separator)
{
    QStringList fields = record.split(separator);
    for (QString& field : fields) {
        qsizetype begin = 0;
        qsizetype end = field.size();
        while (begin < end && field[begin] == u' ')
            ++begin;
        while (end > begin && field[end - 1] == u' ')
            --end;
        if (begin > 0 || end < field.size())
            field = field.mid(begin, end - begin);
    }
    return fields;
}

QString PointerToText(const void* pointer)
{
    return FormatCText("%p", pointer);
}

// Parses the leading number and ignores the rest; text with no number gives 0.
double TextToDouble(const QString& text)
{
    const std::wstring wide = text.toStdWString();
    return wcstod_l(wide.c_str(), nullptr, CLocale());
}

float TextToFloat(const QString& text)
{
    const std::wstring wide = text.toStdWString();
    return wcstof_l(wide.c_str(), nullptr, CLocale());
}

// Skips leading blanks, reads an optional sign and digits, and stops at the first other character.
// No digits gives 0; "99999999999" gives INT_MAX.
int TextToInt(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && IsBlank(text[i].unicode()))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Accumulate the magnitude; past the int range it only needs to stay there.
    long long magnitude = 0;
    for (; i < size; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            break;
        // Once past INT_MAX + 1, further digits are ignored, so the long long stays below about
        // 2.1e10 and can't overflow.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * 10 + (ch - u'0');
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool IsNumberTextBlank(QChar ch)
{
    return IsBlank(ch.unicode());
}

// Base 16 also accepts a leading "0x". Values beyond int clamp, so "FFFFFFFF" gives INT_MAX, not
// -1.
int HexTextToInt(const QString& text)
{
    const std::wstring wide = text.toStdWString();
    const long value = wcstol_l(wide.c_str(), nullptr, 16, CLocale());
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Removes the last n characters; n of zero or less changes nothing. Always returns 0.
int CutTextTail(QString& text, int n)
{
    if (n >= text.size())
        text.clear();
    else if (n > 0)
        text.chop(n);
    return 0;
}

// Returns first minus second in seconds, or 0 if either time is invalid. 1.9 s minus 0.1 s gives 1
// - 0 = 1.
int GetSecondsBetween(const QDateTime& first, const QDateTime& second)
{
    if (!first.isValid() || !second.isValid())
        return 0;
    // Each time is truncated to whole seconds first (toward 0, like the division).
    const qint64 difference = first.toMSecsSinceEpoch() / 1000 - second.toMSecsSinceEpoch() / 1000;
    // Keeps only the low 32 bits of the difference.
    return static_cast<int>(static_cast<quint32>(static_cast<quint64>(difference)));
}

// An override wins on every call. Otherwise the default is computed on the first call and cached,
// so later changes to the environment are not seen.
QString GetModuleDirectory()
{
    {
        std::lock_guard<std::mutex> lock(g_moduleDirectoryMutex);
        if (!g_moduleDirectoryOverride.isEmpty())
            return g_moduleDirectoryOverride;
    }
    static const QString folder = DefaultModuleDirectory();
    return folder;
}

void SetModuleDirectory(const QString& folder)
{
    std::lock_guard<std::mutex> lock(g_moduleDirectoryMutex);
    // An empty folder clears the override; any other folder gets a trailing '/'.
    g_moduleDirectoryOverride = folder.isEmpty() ? QString() : WithFinalSlash(folder);
}

QString GetDirectoryPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Keeps the slash: "a/b/c.txt" gives "a/b/". A path without a slash gives an empty string.
    return slash < 0 ? QString() : path.left(slash + 1);
}

// "x/archive.tar.gz" gives "archive.tar" with extension "gz". extension is written only when a dot
// is found.
QString GetFileNamePart(const QString& path, bool keepExtension, QString& extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString name = slash < 0 ? path : path.mid(slash + 1);
    if (!keepExtension) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0) {
            extension = name.mid(dot + 1);
            name.truncate(dot);
        }
    }
    return name;
}

bool IsDirectoryPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

bool IsExistingFilePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// Creates the folders above the last path component: "/tmp/a/b/f.txt" makes "/tmp/", "/tmp/a/" and
// "/tmp/a/b/". Returns 0, or -1 if one can't be made.
int CreateDirectoryTree(const QString& path)
{
    const QString directory = GetDirectoryPart(path);
    if (directory.isEmpty())
        return 0;
    // Keep the root of an absolute path; splitting alone would make it relative.
    QString prefix = directory.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    // SkipEmptyParts folds "//" into one separator.
    const QStringList pieces = directory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        prefix += piece;
        prefix += QLatin1Char('/');
        if (IsDirectoryPath(prefix))
            continue;
        // Another thread or process may have made it meanwhile.
        if (!QDir().mkdir(prefix) && !IsDirectoryPath(prefix))
            return -1;
    }
    return 0;
}

// Returns n unchanged if the path is free. Otherwise it tries name_n.ext with rising n and returns
// one past the last number tried. "out/img.png" taken and n = 1 with "img_1.png" free gives that
// path and returns 2.
int MakeUniqueFilePath(QString& path, int n)
{
    CreateDirectoryTree(path);
    // Anything at the path (a folder too) makes it unusable for a new file.
    if (!QFileInfo::exists(path))
        return n;
    const QString directory = GetDirectoryPart(path);
    QString extension;
    const QString name = GetFileNamePart(path, false, extension);
    bool taken = true;
    while (taken && n < INT_MAX) {
        path = directory + name + QLatin1Char('_') + IntToText(n) + QLatin1Char('.') + extension;
        taken = QFileInfo::exists(path);
        ++n;
    }
    return n;
}
