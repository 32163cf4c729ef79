/*
 * Reads a function's run arguments in declaration order through a cursor. The constructor pairs
 * each input declaration and each saved-parameter declaration with its given value. Each typed
 * reader takes the next slot, checks that the declaration and the value held fit the type read,
 * applies the option-text range and the hidden bound, and throws CRunArgumentError naming the
 * function and the slot on a mismatch. Readers must be called in the same order as the
 * declarations; Skip passes over a slot unread.
 */
#include "calls/RunArguments.h"

#include "calls/ArgumentHelpers.h"
#include "common/TextHelpers.h"
#include "data/NewData.h"
#include "data/RectData.h"
#include "data/SharedNames.h"

#include <charconv>
#include <limits>

namespace {

// A declaration with a data kind or the matrix flag takes a data item, not a plain value.
bool IsDataDeclaration(const CParameterConfig& config)
{
    return config.m_nDataKind != 0 || config.m_nMatrixFlag != 0;
}

// What a declaration is, in the words of the error texts.
QString DeclaredAs(const CParameterConfig& config)
{
    if (IsDataDeclaration(config))
        return QStringLiteral("a data item");
    return GetValueTypeName(config.m_nValueType);
}

bool IsNumberTag(int type)
{
    return type == VARIANT_TYPE_INT || type == VARIANT_TYPE_FLOAT || type == VARIANT_TYPE_DOUBLE
           || type == VARIANT_TYPE_BYTE;
}

}  // namespace

// Inputs and parameters are counted separately: the n-th input declaration gets inputs[n], and the
// n-th saved parameter gets parameters[n]. A missing entry leaves the slot without a value, and
// declarations that are neither kind get no slot.
CRunArguments::CRunArguments(const IFunctionCallConfig& function, const NamedValues& inputs,
                             const NamedValues& parameters, CRunContext& context)
    : m_strFunction(function.GetName())
    , m_context(context)
{
    size_t input = 0;
    size_t parameter = 0;
    for (const ParameterConfigPtr& config : function.GetDeclaredConfigs()) {
        if (config->m_nFlags & PARAMETER_FLAG_INPUT) {
            // The slot points into inputs, so the NamedValues given here must outlive the reader.
            m_slots.push_back({config.get(), input < inputs.size() ? &inputs[input].m_value : nullptr, true});
            ++input;
        } else if (IsSavedConfigFlags(config->m_nFlags)) {
            const CVariantValue* value = parameter < parameters.size() ? &parameters[parameter].m_value : nullptr;
            m_slots.push_back({config.get(), value, false});
            ++parameter;
        }
    }
}

const CParameterConfig* CRunArguments::Next() const
{
    return m_nNext < m_slots.size() ? m_slots[m_nNext].config : nullptr;
}

void CRunArguments::Fail(const SSlot& slot, const QString& text) const
{
    throw CRunArgumentError(QStringLiteral("%1: the %2 \"%3\" %4")
                                .arg(m_strFunction, slot.input ? QStringLiteral("input") : QStringLiteral("parameter"),
                                     slot.config->m_strName, text));
}

const CRunArguments::SSlot& CRunArguments::Take(bool fits, const QString& readAs)
{
    // Reading past the last slot throws with the declared slot count before any slot is touched.
    if (m_nNext >= m_slots.size()) {
        throw CRunArgumentError(QStringLiteral("%1: the run reads more values than the function declares (%2).")
                                    .arg(m_strFunction)
                                    .arg(m_slots.size()));
    }
    // The cursor moves before the checks, so code running after Take finds the slot just read at
    // m_nNext - 1.
    const SSlot& slot = m_slots[m_nNext++];
    if (!fits)
        Fail(slot, QStringLiteral("is declared as %1 but read as %2.").arg(DeclaredAs(*slot.config), readAs));
    if (!slot.value)
        Fail(slot, QStringLiteral("was given no value."));
    return slot;
}

double CRunArguments::Number(int valueType, const QString& readAs)
{
    const CParameterConfig* config = Next();
    const bool fits = config && !IsDataDeclaration(*config) && config->m_nValueType == valueType;
    // With no declaration left, fits is passed as true, so Take reports the overrun instead of a
    // type mismatch.
    const SSlot& slot = Take(fits || !config, readAs);
    // A fitting declaration is not enough; the stored value must carry a number tag too, so an INT
    // declaration holding text fails here.
    if (!IsNumberTag(slot.value->GetType()))
        Fail(slot, QStringLiteral("holds no number."));
    const double value = slot.value->GetDouble();
    CheckRange(slot, value);
    // For an INT declaration, the bound is checked on the value converted by GetInt, which is the
    // value Int() returns.
    const bool integer = slot.config->m_nValueType == VARIANT_TYPE_INT;
    CheckBound(slot, integer ? CVariantValue(value).GetInt() : value, integer);
    return value;
}

namespace {
// The shortest text that reads back as the value: "1.25", "0.1", "nan".
QString NumberText(double value, bool integer)
{
    if (integer)
        return IntToText(CVariantValue(value).GetInt(), 0);
    // to_chars with no format gives the shortest text that reads back as the same double, and 32
    // bytes hold any double, for example -1.7976931348623157e+308.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return QString::fromLatin1(text, end - text);
}
}  // namespace

void CRunArguments::CheckRange(const SSlot& slot, double value) const
{
    const CParameterConfig& config = *slot.config;
    bool hasMinimum = false;
    bool hasMaximum = false;
    // Either side may be missing from the option text, and a missing side is not checked.
    const QString minimumText = FindDeclaredOption(config.m_strOptions, NUMBER_MIN_VALUE, &hasMinimum);
    const QString maximumText = FindDeclaredOption(config.m_strOptions, NUMBER_MAX_VALUE, &hasMaximum);
    if (!hasMinimum && !hasMaximum)
        return;
    // As the number field compares: integers as integers, the rest as doubles.
    const bool integer = config.m_nValueType == VARIANT_TYPE_INT;
    const double number = integer ? CVariantValue(value).GetInt() : value;
    const double minimum = integer ? TextToInt(minimumText) : TextToDouble(minimumText);
    const double maximum = integer ? TextToInt(maximumText) : TextToDouble(maximumText);
    // Negated, so that NaN is outside every range.
    const bool inside = (!hasMinimum || number >= minimum) && (!hasMaximum || number <= maximum);
    if (inside)
        return;
    // The declared default is what users have, even where it lies outside.
    if (!config.m_strDefault.isEmpty()) {
        const double declared = integer ? TextToInt(config.m_strDefault) : TextToDouble(config.m_strDefault);
        // Example: with range 1 to 10 and default 0, a value of 0 passes, while -1 fails with
        // "must lie between 1 and 10; it is -1."
        if (declared == number)
            return;
    }
    const QString got = NumberText(number, integer);
    // Fail throws, so only one of the three texts is ever built.
    if (hasMinimum && hasMaximum)
        Fail(slot, QStringLiteral("must lie between %1 and %2; it is %3.").arg(minimumText, maximumText, got));
    if (hasMinimum)
        Fail(slot, QStringLiteral("must be at least %1; it is %2.").arg(minimumText, got));
    Fail(slot, QStringLiteral("must be at most %1; it is %2.").arg(maximumText, got));
}

namespace {
// The bound in the words of the texts: "be at least 1", "lie between 1 and 9".
QString BoundText(const SValueBound& bound, bool integer)
{
    // A side at infinity is unset; its text is built here but not used.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const QString minimum = NumberText(bound.minimum, integer);
    const QString maximum = NumberText(bound.maximum, integer);
    // Example: minimum 0 excluded and maximum 1 give "lie above 0 and at most 1".
    if (bound.minimum > -infinity && bound.maximum < infinity) {
        return (bound.minimumExcluded ? QStringLiteral("lie above %1 and at most %2")
                                      : QStringLiteral("lie between %1 and %2"))
            .arg(minimum, maximum);
    }
    if (bound.minimum > -infinity)
        return (bound.minimumExcluded ? QStringLiteral("be above %1") : QStringLiteral("be at least %1")).arg(minimum);
    return QStringLiteral("be at most %1").arg(maximum);
}
}  // namespace

void CRunArguments::CheckBound(const SSlot& slot, double value, bool integer) const
{
    const SValueBound& bound = slot.config->m_bound;
    // An unset bound never fails, and NaN fails any set bound because Holds rejects it.
    if (!bound.IsSet() || bound.Holds(value))
        return;
    Fail(slot, QStringLiteral("must %1; it is %2.").arg(BoundText(bound, integer), NumberText(value, integer)));
}

void CRunArguments::CheckSizeBound(const SSlot& slot, double width, double height, bool integer) const
{
    const SValueBound& bound = slot.config->m_bound;
    // Width and height are held to the same bound; for example, bound 1 to 4096 and size 0 x 10
    // fail with "must lie between 1 and 4096 in width and height; it is 0 x 10."
    if (!bound.IsSet() || (bound.Holds(width) && bound.Holds(height)))
        return;
    Fail(slot, QStringLiteral("must %1 in width and height; it is %2 x %3.")
                   .arg(BoundText(bound, integer), NumberText(width, integer), NumberText(height, integer)));
}

namespace {
// Calls `visit(name, value)` for every option of the declaration under `key`:
// the rows of the table it was built from, else those of its option text.
// False when it declares no such options.
template <class Visit>
bool VisitOptions(const CParameterConfig& config, const QString& key, Visit visit)
{
    // A declaration built from a table answers from its rows when the key matches, without parsing
    // its option text.
    if (config.m_strTableKey == key) {
        for (const SOptionRow& row : config.m_optionTable)
            visit([&row] { return QString::fromUtf16(row.name); }, row.value);
        return true;
    }
    bool found = false;
    const QString list = FindDeclaredOption(config.m_strOptions, key, &found);
    if (!found)
        return false;
    for (const auto& option : ParseOptionNameValues(list))
        visit([&option] { return option.first; }, option.second);
    return true;
}

// "NAME (value), NAME (value)" of the declaration's options under `key`.
QString OptionsText(const CParameterConfig& config, const QString& key)
{
    QStringList texts;
    VisitOptions(config, key,
                 [&texts](auto name, int value) { texts << QStringLiteral("%1 (%2)").arg(name()).arg(value); });
    return texts.join(QStringLiteral(", "));
}
}  // namespace

int CRunArguments::Choice()
{
    // Int has already done the type, range and bound checks; the slot it read lies just behind the
    // cursor.
    const int value = Int();
    const SSlot& slot = m_slots[m_nNext - 1];
    bool listed = false;
    // A declaration with no list under the key fails before membership is looked at.
    if (!VisitOptions(*slot.config, COMBO_OPTION_NAME_VALUES, [&](auto, int option) { listed |= option == value; }))
        Fail(slot, QStringLiteral("declares no %1.").arg(COMBO_OPTION_NAME_VALUES));
    if (listed)
        return value;
    // Example: options A:0|B:2 and value 1 give "must be one of A (0), B (2); it is 1."
    Fail(slot, QStringLiteral("must be one of %1; it is %2.")
                   .arg(OptionsText(*slot.config, COMBO_OPTION_NAME_VALUES))
                   .arg(value));
}

int CRunArguments::FlagSet()
{
    const int value = Int();
    const SSlot& slot = m_slots[m_nNext - 1];
    // bits is the union of all declared flag values, and a value passes when it sets no bit
    // outside it; for example, flags 1 and 4 give 5, so 5 and 0 pass and 2 fails.
    unsigned bits = 0;
    if (!VisitOptions(*slot.config, MULTI_CHECKBOX_OPTION_NAME_VALUES,
                      [&](auto, int option) { bits |= static_cast<unsigned>(option); }))
        Fail(slot, QStringLiteral("declares no %1.").arg(MULTI_CHECKBOX_OPTION_NAME_VALUES));
    if ((static_cast<unsigned>(value) & ~bits) == 0)
        return value;
    Fail(slot, QStringLiteral("may combine only %1; it is %2.")
                   .arg(OptionsText(*slot.config, MULTI_CHECKBOX_OPTION_NAME_VALUES))
                   .arg(value));
}

int CRunArguments::Int()
{
    // Through double: an INT value keeps every int exactly.
    const double value = Number(VARIANT_TYPE_INT, QStringLiteral("INT"));
    return CVariantValue(value).GetInt();
}

float CRunArguments::Float()
{
    return static_cast<float>(Number(VARIANT_TYPE_FLOAT, QStringLiteral("FLOAT")));
}

double CRunArguments::Double()
{
    return Number(VARIANT_TYPE_DOUBLE, QStringLiteral("DOUBLE"));
}

QString CRunArguments::Text()
{
    const CParameterConfig* config = Next();
    // Either text type fits either text declaration; the value's own tag is checked separately
    // below.
    const bool fits = config && !IsDataDeclaration(*config)
                      && (config->m_nValueType == VARIANT_TYPE_WCHAR || config->m_nValueType == VARIANT_TYPE_CHAR);
    const SSlot& slot = Take(fits || !config, QStringLiteral("a text"));
    const int type = slot.value->GetType();
    if (type != VARIANT_TYPE_WCHAR && type != VARIANT_TYPE_CHAR)
        Fail(slot, QStringLiteral("holds no text."));
    return slot.value->GetText();
}

INewData* CRunArguments::Item()
{
    const CParameterConfig* config = Next();
    // Any data declaration fits an item read; whether the item's kind fits is checked afterwards
    // by DeclarationAcceptsItem.
    const SSlot& slot = Take(!config || IsDataDeclaration(*config), QStringLiteral("a data item"));
    const int type = slot.value->GetType();
    // A null-type value passes here and then counts as no item, which only an optional declaration
    // allows.
    if (type != VARIANT_TYPE_OBJECT && type != VARIANT_TYPE_NULL)
        Fail(slot, QStringLiteral("holds no data item."));
    INewData* item = slot.value->GetObjectPointer();
    if (!item) {
        if (slot.config->m_nFlags & PARAMETER_FLAG_OPTIONAL)
            return nullptr;
        Fail(slot, QStringLiteral("needs a data item."));
    }
    if (!DeclarationAcceptsItem(*slot.config, *item)) {
        Fail(slot, QStringLiteral("does not take the item \"%1\" (kind %2, sub-kind %3).")
                       .arg(item->GetName())
                       .arg(item->GetKind())
                       .arg(item->GetSubKind()));
    }
    return item;
}

cv::Mat CRunArguments::Matrix()
{
    const CParameterConfig* config = Next();
    // Take with fits false throws with the mismatch text, so a non-matrix data declaration stops
    // here; otherwise, Item takes the slot.
    if (config && !config->m_nMatrixFlag && config->m_nDataKind != NewDataKindMatrix)
        Take(false, QStringLiteral("a matrix"));
    INewData* item = Item();
    if (!item)
        return cv::Mat();
    // The item must be of the plain matrix data type or derived from it, otherwise the read fails.
    const auto* matrix = dynamic_cast<const COpenCVData<cv::Mat, NewDataKindMatrix, 0>*>(item);
    if (!matrix)
        Fail(m_slots[m_nNext - 1], QStringLiteral("holds an item that is not a matrix."));
    return matrix->GetValue();
}

QString CRunArguments::SItemMatrix::Name() const
{
    return item ? item->GetName() : QString();
}

QString CRunArguments::SItemRect::Name() const
{
    return item ? item->GetName() : QString();
}

CRunArguments::SItemMatrix CRunArguments::ItemMatrix()
{
    const cv::Mat matrix = Matrix();
    // Reads the item pointer again from the slot Matrix just took; for an empty optional slot, it
    // is null and the matrix is empty.
    return {m_slots[m_nNext - 1].value->GetObjectPointer(), matrix};
}

namespace {
// Wraps the item in a nameless value so that the GetNewData helpers, which take a CNamedValue, can
// read it.
CNamedValue Carrying(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return CNamedValue(QString(), value);
}
}  // namespace

cv::Point CRunArguments::Point()
{
    return GetNewDataPairValue(Carrying(Item())).ToPoint();
}

cv::Point2f CRunArguments::Point2f()
{
    return GetNewDataPairValue(Carrying(Item())).ToPoint2f();
}

cv::Size CRunArguments::Size()
{
    const cv::Size size = GetNewDataPairValue(Carrying(Item())).ToSize();
    // The size is held to the slot's bound as integers; the option-text range is not applied to
    // sizes.
    CheckSizeBound(m_slots[m_nNext - 1], size.width, size.height, true);
    return size;
}

cv::Size2f CRunArguments::Size2f()
{
    return Size2f(cv::Size2f());
}

cv::Size2f CRunArguments::Size2f(const cv::Size2f& whenEmpty)
{
    INewData* item = Item();
    // An empty optional slot gives whenEmpty, which is still held to the bound; for example, 0 x 0
    // fails a bound whose minimum is 1.
    const cv::Size2f size = item ? GetNewDataPairValue(Carrying(item)).ToSize2f() : whenEmpty;
    CheckSizeBound(m_slots[m_nNext - 1], size.width, size.height, false);
    return size;
}

cv::Scalar CRunArguments::Scalar()
{
    return GetNewDataScalar(Carrying(Item()));
}

cv::Rect CRunArguments::Rect()
{
    return GetNewDataRect(Carrying(Item()));
}

CRunArguments::SItemRect CRunArguments::ItemRect()
{
    INewData* item = Item();
    return {item, GetNewDataRect(Carrying(item))};
}

cv::RotatedRect CRunArguments::RotatedRect()
{
    INewData* item = Item();
    if (!item)
        return cv::RotatedRect();
    const auto* rotated = dynamic_cast<const CNewDataRotatedRect*>(item);
    if (!rotated)
        Fail(m_slots[m_nNext - 1], QStringLiteral("holds an item that is not a rotated rectangle."));
    return rotated->GetValue();
}

std::vector<cv::Mat> CRunArguments::Matrices()
{
    INewData* item = Item();
    if (!item)
        return {};
    if (const auto* array = dynamic_cast<const INewDataArray*>(item)) {
        std::vector<cv::Mat> matrices;
        // max keeps a negative count from reaching reserve, where it would turn into a huge
        // size_t.
        matrices.reserve(static_cast<size_t>(std::max(array->GetMatrixCount(), 0)));
        for (int i = 0; i < array->GetMatrixCount(); ++i)
            matrices.push_back(array->GetMatrixAt(i));
        return matrices;
    }
    // A lone matrix is taken as a list of one.
    if (const auto* matrix = dynamic_cast<const COpenCVData<cv::Mat, NewDataKindMatrix, 0>*>(item))
        return {matrix->GetValue()};
    Fail(m_slots[m_nNext - 1], QStringLiteral("holds an item that is neither an array nor a matrix."));
}

void CRunArguments::Skip()
{
    // Skip checks neither type nor value, so it also passes over a slot that has no value.
    if (m_nNext >= m_slots.size()) {
        throw CRunArgumentError(QStringLiteral("%1: the run reads more values than the function declares (%2).")
                                    .arg(m_strFunction)
                                    .arg(m_slots.size()));
    }
    ++m_nNext;
}

namespace {
[[noreturn]] void FailEmpty(const CParameterConfig* config)
{
    throw CRunArgumentError(QStringLiteral("The matrix \"%1\" is empty: it holds no elements.")
                                .arg(config ? config->m_strName : QString()));
}
}  // namespace

cv::Mat CRunArguments::FilledMatrix()
{
    // The declaration is fetched before reading because Matrix moves the cursor past it, and the
    // error text needs its name.
    const CParameterConfig* config = Next();
    cv::Mat matrix = Matrix();
    // An optional slot left empty also gives an empty matrix, so it fails here too.
    if (matrix.empty())
        FailEmpty(config);
    return matrix;
}

CRunArguments::SItemMatrix CRunArguments::FilledItemMatrix()
{
    // Fetched first for the same reason as in FilledMatrix.
    const CParameterConfig* config = Next();
    SItemMatrix inOut = ItemMatrix();
    if (inOut.matrix.empty())
        FailEmpty(config);
    return inOut;
}

// clone() copies into a fresh buffer, never into one shared with the item.
cv::Mat CRunArguments::MatrixCopy()
{
    return Matrix().clone();
}

CRunArguments::SItemMatrix CRunArguments::ItemMatrixCopy()
{
    SItemMatrix given = ItemMatrix();
    // Only the matrix is copied; the item pointer still names the caller's item.
    given.matrix = given.matrix.clone();
    return given;
}

CRunArguments::SItemMatrix CRunArguments::FilledItemMatrixCopy()
{
    SItemMatrix given = FilledItemMatrix();
    given.matrix = given.matrix.clone();
    return given;
}
