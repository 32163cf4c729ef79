#include "calls/FunctionCall.h"
#include "calls/SavedParameters.h"

#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "data/NewData.h"
#include "data/SharedNames.h"
#include "data/WorkspaceHost.h"
#include "platform/RunningInfo.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QStringList>

#include <charconv>
#include <string>

namespace {

const QString LoadSource = QStringLiteral("IFunctionCallConfig::LoadFromFile");
const QString SaveSource = QStringLiteral("IFunctionCallConfig::SaveToFile");

QString FilePath(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name + SavedParameterExtension;
}

bool IsDataDeclaration(const CParameterConfig& config)
{
    return config.m_nDataKind != 0 || config.m_nMatrixFlag != 0;
}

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

// The whole text must be the number ("%d", "%f", "%lf" and what wcstod reads of
// them, a leading '+' included): a damaged value is refused, not read as 0.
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

// ---------------------------------------------------------------------------

CVariantValue IFunctionCallConfig::GetSavedValue(int id) const
{
    CVariantValue result;
    const CParameterConfig* config = nullptr;
    for (const ParameterConfigPtr& declared : m_declaredConfigs) {
        if (declared->m_nId == id) {
            config = declared.get();
            break;
        }
    }
    if (!config)
        return result;
    for (const CParameterSavedValue& saved : m_savedValues) {
        if (saved.m_nId != id)
            continue;
        if (IsDataDeclaration(*config)) {
            const QString name = saved.m_value.GetText();
            INewData* item = name.isEmpty() ? nullptr : WorkspaceFindNewDataByName(name);
            result.SetObjectPointer(item);
        } else {
            result = saved.m_value;
        }
        break;
    }
    return result;
}

int IFunctionCallConfig::SetSavedValue(int id, const CVariantValue& value)
{
    const CParameterConfig* config = nullptr;
    for (const ParameterConfigPtr& declared : m_declaredConfigs) {
        if (declared->m_nId == id) {
            config = declared.get();
            break;
        }
    }
    if (!config || !IsSavedConfigFlags(config->m_nFlags))
        return 0;
    CParameterSavedValue* saved = nullptr;
    for (CParameterSavedValue& candidate : m_savedValues) {
        if (candidate.m_nId == id) {
            saved = &candidate;
            break;
        }
    }
    if (!saved) {
        m_savedValues.emplace_back(id, config->m_strName, CVariantValue());
        saved = &m_savedValues.back();
    }
    if (IsDataDeclaration(*config)) {
        const INewData* item =
            value.GetType() == VARIANT_TYPE_OBJECT ? value.GetObjectAs<INewData>() : nullptr;
        saved->m_value.SetText(item ? item->GetName() : QString());
    } else {
        saved->m_value = value;
    }
    m_nDirty = 1;
    return 0;
}

int IFunctionCallConfig::RememberParameterValues(const NamedValues& parameters)
{
    m_nSavedAsynchronous = m_nAsynchronous;
    size_t next = 0;
    for (const ParameterConfigPtr& config : m_declaredConfigs) {
        if (!IsSavedConfigFlags(config->m_nFlags))
            continue;
        if (next >= parameters.size())
            break;
        SetSavedValue(config->m_nId, parameters[next++].m_value);
    }
    return 0;
}

int IFunctionCallConfig::LoadFromFile(const QString& folder)
{
    const QString path = FilePath(folder, m_strName);
    if (!QFileInfo::exists(path))
        return 0;

    QStringList problems;
    const auto report = [&]() {
        SendRunningInfo(RUNNING_INFO_ERROR, LoadSource,
                        QStringLiteral("Load saved parameter file:\n\t%1\n%2").arg(path, problems.join(QLatin1Char('\n'))));
        return -1;
    };

    QByteArray bytes;
    QString error;
    if (!ReadBinaryFile(path, bytes, &error, SavedParameterFileMaxBytes)) {
        problems << error;
        return report();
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
        return report();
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
                    m_nSavedAsynchronous = flag;
                    m_nAsynchronous = flag;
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
        int id = 0;
        if (!ParseNumber(fields[0], id)) {
            problems << where + QStringLiteral("the id \"%1\" is not a number").arg(fields[0]);
            continue;
        }
        const CParameterConfig* config = nullptr;
        for (const ParameterConfigPtr& declared : m_declaredConfigs) {
            if (declared->m_nId == id) {
                config = declared.get();
                break;
            }
        }
        if (!config || !IsSavedConfigFlags(config->m_nFlags)) {
            problems << where + QStringLiteral("the function has no saved parameter with the id %1").arg(id);
            continue;
        }

        const bool escaped = fields.size() >= 4 && fields[3] == SavedParameterEscapedMark;
        const QString valueText = escaped ? Unescape(fields[2]) : fields[2];
        CVariantValue value;
        bool valid = true;
        if (IsDataDeclaration(*config)) {
            value.SetText(valueText);
        } else {
            switch (config->m_nValueType) {
            case VARIANT_TYPE_INT: {
                int number = 0;
                if ((valid = ParseNumber(valueText, number)))
                    value.SetInt(number);
                break;
            }
            case VARIANT_TYPE_FLOAT: {
                float number = 0;
                if ((valid = ParseNumber(valueText, number)))
                    value.SetFloat(number);
                break;
            }
            case VARIANT_TYPE_DOUBLE: {
                double number = 0;
                if ((valid = ParseNumber(valueText, number)))
                    value.SetDouble(number);
                break;
            }
            case VARIANT_TYPE_CHAR: value.SetAnsiText(valueText.toUtf8()); break;
            case VARIANT_TYPE_WCHAR: value.SetText(valueText); break;
            default: break;
            }
        }
        if (!valid) {
            problems << where + QStringLiteral("the value \"%1\" of %2 does not read as %3")
                                    .arg(valueText, config->m_strName, GetValueTypeName(config->m_nValueType));
            continue;
        }
        m_savedValues.emplace_back(id, fields[1], value);
    }

    return problems.isEmpty() ? 0 : report();
}

int IFunctionCallConfig::SaveToFile(const QString& folder)
{
    if (!m_nDirty)
        return 0;
    const QString path = FilePath(folder, m_strName);

    QString text = SavedParameterAsynchronousKey + SavedParameterFieldSeparator + IntToText(m_nSavedAsynchronous)
                   + SavedParameterLineEnd;
    for (const CParameterSavedValue& saved : m_savedValues) {
        const QString value = saved.m_value.GetText();
        text += IntToText(saved.m_nId) + SavedParameterFieldSeparator + saved.m_strName + SavedParameterFieldSeparator;
        if (NeedsEscape(value))
            text += Escape(value) + SavedParameterFieldSeparator + SavedParameterEscapedMark;
        else
            text += value;
        text += SavedParameterLineEnd;
    }
    CutTextTail(text, 1);

    QString error;
    bool written = false;
    if (text.size() * 2 > SavedParameterFileMaxBytes)
        error = QStringLiteral("the parameters take more than %1 bytes").arg(SavedParameterFileMaxBytes);
    else
        written = WriteUtf16LeTextFile(path, text, &error);
    if (!written) {
        SendRunningInfo(RUNNING_INFO_ERROR, SaveSource,
                        QStringLiteral("Save saved parameter file:\n\t%1 \tfailed!\n%2").arg(path, error));
        return -1;
    }
    m_nDirty = 0;
    return 0;
}
