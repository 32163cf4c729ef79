/*
 * Keeps one function's parameter declarations and its remembered parameter values, and moves those
 * values to and from its saved-parameter file. Declarations are copied into shared pointers, and
 * SplitParameterConfigs shares the same objects into the input and result lists. Saved values are
 * matched by id against the declared list. A data declaration is stored as its item's name text
 * and turned back into a workspace item pointer on read. SetSavedValue, or a change of the
 * asynchronous flag, sets the dirty flag. SaveToFile writes only when that flag is set and clears
 * it after a successful write, while LoadFromFile appends what it reads to the values already
 * held.
 */
#include "calls/FunctionCallConfig.h"

#include "data/NewData.h"
#include "data/WorkspaceHost.h"
#include "platform/RunningInfo.h"

#include <QFileInfo>

namespace {

// Source names passed to SendRunningInfo, so an Error record shows which method reported it.
const QString LoadSource = QStringLiteral("IFunctionCallConfig::LoadFromFile");
const QString SaveSource = QStringLiteral("IFunctionCallConfig::SaveToFile");

bool IsDataDeclaration(const CParameterConfig& config)
{
    // A nonzero data kind or matrix flag makes a declaration a data declaration, whose value is
    // kept as an item name rather than as the value itself.
    return config.m_nDataKind != 0 || config.m_nMatrixFlag != 0;
}

template <class Number>
bool ReadNumber(const QString& text, CVariantValue& value)
{
    Number number = 0;
    // On a failed parse the value is left untouched and false is returned, so the caller can
    // report the line.
    if (!ReadSavedParameterNumber(text, number))
        return false;
    value = CVariantValue(number);
    return true;
}

// The value a line's text stands for under the declaration; false when the
// text does not read as the declared type.
bool ReadDeclaredValue(const CParameterConfig& config, const QString& text, CVariantValue& value)
{
    // A data declaration takes the text as it is and never fails, even on empty text.
    if (IsDataDeclaration(config)) {
        value.SetText(text);  // the item's name
        return true;
    }
    switch (config.m_nValueType) {
    case VARIANT_TYPE_INT: return ReadNumber<int>(text, value);
    case VARIANT_TYPE_FLOAT: return ReadNumber<float>(text, value);
    case VARIANT_TYPE_DOUBLE: return ReadNumber<double>(text, value);
    // The char type is stored as the UTF-8 bytes of the text.
    case VARIANT_TYPE_CHAR: value.SetAnsiText(text.toUtf8()); return true;
    case VARIANT_TYPE_WCHAR: value.SetText(text); return true;
    default: return true;  // nothing to remember of another type
    }
}

}  // namespace

// Saved and current asynchronous flags start equal, so a new function is not dirty until the
// current flag changes.
IFunctionCallConfig::IFunctionCallConfig(int groupCode, int index, const QString& name, int spare,
                                         const QString& description, int asynchronous)
    : m_nGroupCode(groupCode)
    , m_nIndex(index)
    , m_strName(name)
    , m_nSpare(spare)
    , m_strDescription(description)
    , m_nSavedAsynchronous(asynchronous)
    , m_nAsynchronous(asynchronous)
{
}

IFunctionCallConfig::~IFunctionCallConfig() = default;

CParameterConfig& IFunctionCallConfig::AddDeclared(const CParameterConfig& config)
{
    // The copy lives on the heap, so the returned reference stays valid when the vector later
    // grows, and the same object can be shared into other lists.
    m_declaredConfigs.push_back(std::make_shared<CParameterConfig>(config));
    return *m_declaredConfigs.back();
}

CParameterConfig& IFunctionCallConfig::AddResult(const CParameterConfig& config)
{
    m_resultConfigs.push_back(std::make_shared<CParameterConfig>(config));
    return *m_resultConfigs.back();
}

// A declaration with both flags lands in both lists. A second call appends the same entries again,
// so it runs once per function; AddFunction makes that call. Always returns 0.
int IFunctionCallConfig::SplitParameterConfigs()
{
    for (const ParameterConfigPtr& config : m_declaredConfigs) {
        if (config->m_nFlags & PARAMETER_FLAG_INPUT)
            m_inputConfigs.push_back(config);
        if (config->m_nFlags & PARAMETER_FLAG_IN_OUT)
            m_resultConfigs.push_back(config);
    }
    return 0;
}

const CParameterConfig* IFunctionCallConfig::FindDeclaredConfig(int id) const
{
    // Linear search in which the first match wins when ids repeat.
    for (const ParameterConfigPtr& declared : m_declaredConfigs) {
        if (declared->m_nId == id)
            return declared.get();
    }
    return nullptr;
}

// ----------------------------------------------------------- remembered values

CVariantValue IFunctionCallConfig::GetSavedValue(int id) const
{
    CVariantValue result;
    // An id with no declaration gives an empty value.
    const CParameterConfig* config = FindDeclaredConfig(id);
    if (!config)
        return result;
    for (const CParameterSavedValue& saved : m_savedValues) {
        if (saved.m_nId != id)
            continue;
        if (IsDataDeclaration(*config)) {
            const QString name = saved.m_value.GetText();
            // An empty name gives a null pointer without a workspace lookup, and GetSavedValue
            // stores a null item as empty text, so the two round-trip.
            INewData* item = name.isEmpty() ? nullptr : WorkspaceFindNewDataByName(name);
            result.SetObjectPointer(item);
        } else {
            result = saved.m_value;
        }
        // Only the first saved entry with the id counts; later entries, such as ones appended by a
        // second load, are never read.
        break;
    }
    return result;
}

int IFunctionCallConfig::SetSavedValue(int id, const CVariantValue& value)
{
    const CParameterConfig* config = FindDeclaredConfig(id);
    // Unknown ids and declarations that IsSavedConfigFlags rejects are ignored, and 0 is still
    // returned.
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
        // The first set for an id creates its entry under the declaration's name.
        m_savedValues.emplace_back(id, config->m_strName, CVariantValue());
        saved = &m_savedValues.back();
    }
    if (IsDataDeclaration(*config)) {
        const INewData* item = value.GetObjectPointer();
        saved->m_value.SetText(item ? item->GetName() : QString());
    } else {
        saved->m_value = value;
    }
    // Marked dirty even when the new value equals the old one.
    m_nDirty = 1;
    return 0;
}

int IFunctionCallConfig::RememberParameterValues(const NamedValues& parameters)
{
    // A changed flag is written too, even by a function with no value to remember.
    if (m_nSavedAsynchronous != m_nAsynchronous) {
        m_nSavedAsynchronous = m_nAsynchronous;
        m_nDirty = 1;
    }
    // Pairing is by position among saveable declarations. With A (saveable), B (not) and C
    // (saveable) and parameters p0 and p1, A gets p0 and C gets p1. With only p0, C keeps its old
    // value.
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

// ------------------------------------------------------ saved-parameter file

int IFunctionCallConfig::LoadFromFile(const QString& folder)
{
    const QString path = SavedParameterFilePath(folder, m_strName);
    // A missing file returns 0 and leaves every value and flag as it was.
    if (!QFileInfo::exists(path))
        return 0;

    SSavedParameterFile file;
    QStringList problems;
    // Any problems the reader records are reported together with the per-line ones below, and the
    // lines it did read are still used.
    ReadSavedParameterFile(path, file, problems);
    // Both flags are set from the file, so loading never marks the function dirty.
    if (file.hasAsynchronous) {
        m_nSavedAsynchronous = file.asynchronous;
        m_nAsynchronous = file.asynchronous;
    }
    for (const SSavedParameterLine& line : file.lines) {
        const QString where = QStringLiteral("line %1: ").arg(line.lineNumber);
        const CParameterConfig* config = FindDeclaredConfig(line.id);
        if (!config || !IsSavedConfigFlags(config->m_nFlags)) {
            problems << where + QStringLiteral("the function has no saved parameter with the id %1").arg(line.id);
            continue;
        }
        CVariantValue value;
        if (!ReadDeclaredValue(*config, line.valueText, value)) {
            problems << where + QStringLiteral("the value \"%1\" of %2 does not read as %3")
                                    .arg(line.valueText, config->m_strName, GetValueTypeName(config->m_nValueType));
            continue;
        }
        // Appended even when the id already has an entry, keeping the name written in the file.
        m_savedValues.emplace_back(line.id, line.name, value);
    }
    if (problems.isEmpty())
        return 0;
    // One Error record lists every problem. The sound lines stay loaded, although -1 is returned.
    SendRunningInfo(RUNNING_INFO_ERROR, LoadSource,
                    QStringLiteral("Load saved parameter file:\n\t%1\n%2").arg(path, problems.join(QLatin1Char('\n'))));
    return -1;
}

int IFunctionCallConfig::SaveToFile(const QString& folder)
{
    // A clean function writes nothing, even if its file does not exist.
    if (!m_nDirty)
        return 0;
    const QString path = SavedParameterFilePath(folder, m_strName);
    QString error;
    // The remembered asynchronous flag is written, not the current one.
    if (!WriteSavedParameterFile(path, m_nSavedAsynchronous, m_savedValues, &error)) {
        SendRunningInfo(RUNNING_INFO_ERROR, SaveSource,
                        QStringLiteral("Save saved parameter file:\n\t%1 \tfailed!\n%2").arg(path, error));
        return -1;
    }
    // Cleared only after a successful write, so a failed save is tried again next time.
    m_nDirty = 0;
    return 0;
}
