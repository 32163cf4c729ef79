#include "data/MatrixCvsFile.h"

#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "platform/TextFile.h"
#include "platform/FileChecks.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// A garbage file without line ends must not fill the memory.
constexpr qsizetype MaxCvsLineLength = qsizetype(1) << 24;
constexpr qint64 CvsReadChunk = 1 << 16;

QString CvsCellText(const CMatrixBlob& plane, int row, int column)
{
    const CVariantValue value = plane.GetAt(row, column);
    switch (plane.m_nValueType) {
    case VARIANT_TYPE_BYTE:
    case VARIANT_TYPE_INT:
        return IntToText(value.GetInt());
    case VARIANT_TYPE_FLOAT:
        return FloatToStoredText(value.GetFloat());
    case VARIANT_TYPE_DOUBLE:
        return DoubleToStoredText(value.GetDouble());
    default:
        return QString();
    }
}

// What the cells of a type hold, for the reason a piece is refused.
QString CellsHoldText(int valueType)
{
    switch (valueType) {
    case VARIANT_TYPE_BYTE:
        return QStringLiteral("8-bit cells hold whole numbers from 0 to 255.");
    case VARIANT_TYPE_INT:
        return QStringLiteral("32-bit cells hold whole numbers from -2147483648 to 2147483647.");
    case VARIANT_TYPE_FLOAT:
        return QStringLiteral("single-precision cells hold numbers from about -3.4e38 to 3.4e38.");
    default:
        return QStringLiteral("double-precision cells hold numbers from about -1.8e308 to 1.8e308.");
    }
}

// The whole part of a number without an exponent, cut toward 0 as the format
// has always read a fraction into whole-number cells ("-2.9" is -2); false
// past the range of long long.
bool WholePartOfDecimal(const char* begin, const char* end, long long& whole)
{
    const char* point = std::find(begin, end, '.');
    const bool negative = begin != point && *begin == '-';
    const char* digits = negative ? begin + 1 : begin;
    whole = 0;
    if (digits == point)
        return true;  // ".5", "-.5"
    const auto [stop, ec] = std::from_chars(digits, point, whole);
    if (ec != std::errc() || stop != point)
        return false;
    whole = negative ? -whole : whole;
    return true;
}

enum class EPieceRead { Number, NotANumber, TooLarge, TooNearZero };

// Reads the whole text as a real of the type. Past the type's range, and for
// a number too near 0 to be anything but 0 there, the reader says out of range
// and leaves the number as it was; the text read as a double tells which.
template <typename Real>
EPieceRead ReadReal(const char* begin, const char* end, const QString& piece, Real& number)
{
    const auto [stop, ec] = std::from_chars(begin, end, number);
    if (stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return EPieceRead::NotANumber;
    if (ec == std::errc())
        return EPieceRead::Number;
    return std::abs(TextToDouble(piece)) < 1 ? EPieceRead::TooNearZero : EPieceRead::TooLarge;
}

// A piece of a ".cvs" line as the value of a cell of the plane's type: empty
// (0) or one decimal number, as the writer makes them (an exponent, nan and
// inf included), read whole ("1e3" is a thousand) and taken only where the
// cells hold it: never wrapped into 8 bits, clamped, or turned into an
// infinity or 0 it does not say. False with the reason after the quoted piece.
bool CvsPieceToCell(const QString& piece, int valueType, CVariantValue& value, QString& reason)
{
    switch (valueType) {
    case VARIANT_TYPE_BYTE: value.SetByte(0); break;
    case VARIANT_TYPE_INT: value.SetInt(0); break;
    case VARIANT_TYPE_FLOAT: value.SetFloat(0); break;
    default: value.SetDouble(0); break;
    }
    if (piece.isEmpty())
        return true;
    reason = QStringLiteral("is not a number.");
    for (QChar ch : piece) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    const std::string text = piece.toLatin1().toStdString();
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '+' || *begin == '-')
            return false;
    }
    const auto refuse = [&](EPieceRead read) {
        if (read == EPieceRead::TooLarge) {
            reason = QStringLiteral("is out of range: ") + CellsHoldText(valueType);
        } else if (read == EPieceRead::TooNearZero) {
            reason = QStringLiteral("is too near 0: %1 cells would hold it as 0.")
                         .arg(valueType == VARIANT_TYPE_FLOAT ? QStringLiteral("single-precision")
                                                              : QStringLiteral("double-precision"));
        }
        return false;
    };
    if (valueType == VARIANT_TYPE_FLOAT) {
        float number = 0;
        const EPieceRead read = ReadReal(begin, end, piece, number);
        if (read != EPieceRead::Number)
            return refuse(read);
        value.SetFloat(number);
        return true;
    }
    double number = 0;
    const EPieceRead read = ReadReal(begin, end, piece, number);
    if (valueType == VARIANT_TYPE_DOUBLE) {
        if (read != EPieceRead::Number)
            return refuse(read);
        value.SetDouble(number);
        return true;
    }

    // Whole-number cells: a fraction too small for a double is 0, as "0.25" is.
    if (read == EPieceRead::NotANumber || read == EPieceRead::TooLarge)
        return refuse(read);
    if (std::isnan(number)) {
        reason = QStringLiteral("is not a number: ") + CellsHoldText(valueType);
        return false;
    }
    const long long lowest = valueType == VARIANT_TYPE_BYTE ? 0 : INT_MIN;
    const long long highest = valueType == VARIANT_TYPE_BYTE ? 255 : INT_MAX;
    const bool exponent = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; }) != end;
    long long whole = 0;
    if (read == EPieceRead::Number && !exponent && std::isfinite(number)) {
        // Digit by digit: a double rounds "2147483647.99999999" up to 2^31.
        if (!WholePartOfDecimal(begin, end, whole))
            return refuse(EPieceRead::TooLarge);
    } else if (read == EPieceRead::Number) {
        const double cut = std::trunc(number);
        if (!(cut >= double(lowest) && cut <= double(highest)))
            return refuse(EPieceRead::TooLarge);
        whole = static_cast<long long>(cut);
    }
    if (whole < lowest || whole > highest)
        return refuse(EPieceRead::TooLarge);
    if (valueType == VARIANT_TYPE_BYTE)
        value.SetByte(static_cast<unsigned char>(whole));
    else
        value.SetInt(static_cast<int>(whole));
    return true;
}

QString CvsPieceForMessage(const QString& piece)
{
    return piece.size() > 40 ? piece.left(40) + QStringLiteral("...") : piece;
}

} // namespace

bool WriteMatrixPlaneCvs(const QString& path, const CMatrixBlob& plane, QString* error)
{
    CAtomicFileWriter writer;
    if (!writer.open(path, error))
        return false;
    // UTF-16LE with its byte-order mark, CR LF line ends: a Unicode text file.
    static const char bom[] = {'\xFF', '\xFE'};
    writer.write(bom, sizeof bom);
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    QString line;
    for (int r = 0; r < plane.m_nRows; ++r) {
        line.clear();
        for (int c = 0; c < plane.m_nCols; ++c) {
            if (c > 0)
                line += QLatin1Char(',');
            line += CvsCellText(plane, r, c);
        }
        line += QStringLiteral("\r\n");
        const QByteArray bytes = encoder.encode(line);
        writer.write(bytes.constData(), bytes.size());
    }
    return writer.commit(error);
}

int ReadMatrixPlaneCvs(const QString& path, CMatrixBlob& plane, QString* error)
{
    auto fail = [error](int result, const QString& reason) {
        if (error)
            *error = reason;
        return result;
    };
    // A pipe or a device a person picked would block the read for ever.
    if (QString reason; !CheckRegularFile(path, &reason))
        return fail(CVS_READ_NOT_OPENED, reason);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(CVS_READ_NOT_OPENED, file.errorString());

    // The byte-order mark tells the encoding; without one, ASCII text stored
    // as UTF-16 shows a zero byte beside the first character.
    const QByteArray head = file.peek(3);
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qint64 skip = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        skip = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        skip = 2;
    } else if (head.size() >= 2 && head[0] != '\0' && head[1] == '\0') {
        encoding = QStringConverter::Utf16LE;
    } else if (head.size() >= 2 && head[0] == '\0' && head[1] != '\0') {
        encoding = QStringConverter::Utf16BE;
    }
    const bool utf16 = encoding != QStringConverter::Utf8;
    if (utf16 && (file.size() - skip) % 2 != 0)
        return fail(CVS_READ_MALFORMED, QStringLiteral("The file is not UTF-16 text (odd number of bytes)."));
    if (skip > 0)
        file.read(skip);

    // The lines go into a copy, so that a bad piece anywhere leaves the plane as it was.
    CMatrixBlob staged;
    staged.m_nRows = plane.m_nRows;
    staged.m_nCols = plane.m_nCols;
    staged.m_nValueType = plane.m_nValueType;
    if (!plane.m_pData || plane.m_nByteSize <= 0)
        return CVS_READ_DONE;
    if (!staged.Allocate() || staged.m_nByteSize != plane.m_nByteSize)
        return fail(CVS_READ_MALFORMED, QStringLiteral("The plane cannot be copied."));
    std::memcpy(staged.m_pData, plane.m_pData, static_cast<size_t>(plane.m_nByteSize));

    QString badPiece;
    auto takeLine = [&](int row, QString line) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        CStringSplitter splitter;
        splitter.m_strSeparators = QStringLiteral(",");
        splitter.m_strSource = line;
        splitter.Split();
        const int pieces = static_cast<int>(std::min<qsizetype>(splitter.m_tokens.size(), staged.m_nCols));
        for (int column = 0; column < pieces; ++column) {
            const QString piece = splitter.m_tokens[column].trimmed();
            CVariantValue value;
            QString reason;
            if (!CvsPieceToCell(piece, staged.m_nValueType, value, reason)) {
                badPiece = QStringLiteral("line %1, value %2: \"%3\" %4")
                               .arg(row + 1)
                               .arg(column + 1)
                               .arg(CvsPieceForMessage(piece), reason);
                return false;
            }
            staged.SetAt(row, column, value);
        }
        return true;
    };

    QStringDecoder decoder(encoding);
    QString pending;
    int row = 0;
    while (row < staged.m_nRows) {
        const QByteArray chunk = file.read(CvsReadChunk);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            return fail(CVS_READ_MALFORMED, file.errorString());
        const bool atEnd = chunk.isEmpty();
        // What was kept from the last chunk holds no line end: search only the new text.
        qsizetype searchFrom = pending.size();
        if (!atEnd) {
            pending += decoder.decode(chunk);
            if (decoder.hasError())
                return fail(CVS_READ_MALFORMED, QStringLiteral("The file is not valid text."));
        }
        qsizetype start = 0;
        while (row < staged.m_nRows) {
            const qsizetype end = pending.indexOf(QLatin1Char('\n'), searchFrom);
            if (end < 0)
                break;
            if (!takeLine(row, pending.mid(start, end - start)))
                return fail(CVS_READ_MALFORMED, badPiece);
            ++row;
            start = searchFrom = end + 1;
        }
        pending.remove(0, start);
        if (row >= staged.m_nRows)
            break;
        if (pending.size() > MaxCvsLineLength)
            return fail(CVS_READ_MALFORMED, QStringLiteral("Line %1 is too long.").arg(row + 1));
        if (atEnd) {
            // The last line may have no line end.
            if (!pending.isEmpty() && !takeLine(row, pending))
                return fail(CVS_READ_MALFORMED, badPiece);
            break;
        }
    }
    std::memcpy(plane.m_pData, staged.m_pData, static_cast<size_t>(plane.m_nByteSize));
    return CVS_READ_DONE;
}
