#include "calls/CatalogueDeclarations.h"

#include "common/TextHelpers.h"
#include "common/VariantValue.h"
#include "data/NewData.h"

// The key texts are written out rather than taken from the shared constants:
// declarations are built during static initialisation, when another file's
// constants may not exist yet. Each key's text is its name.

CParameterConfig SDeclaration::ToConfig(int id) const
{
    CParameterConfig config(name, flags, valueType, kind, subKind, arrayFlag, control, defaultText, id, 0);
    config.m_strOptions = options;
    return config;
}

SDeclaration SDeclaration::WithFlags(unsigned value) const
{
    SDeclaration row = *this;
    row.flags = value;
    return row;
}

SDeclaration SDeclaration::WithOptions(const QString& text) const
{
    SDeclaration row = *this;
    row.options = text;
    return row;
}

SDeclaration SDeclaration::WithDefault(const QString& text) const
{
    SDeclaration row = *this;
    row.defaultText = text;
    return row;
}

// ------------------------------------------------------------ option texts

QString OptionListText(OptionTable rows)
{
    QString text;
    for (const SOptionRow& row : rows) {
        text += QString::fromUtf16(row.name);
        text += QLatin1Char(':');
        text += IntToText(row.value, 0);
        text += QLatin1Char('|');
    }
    CutTextTail(text, 1);
    return text;
}

QString OptionText(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    QString text;
    for (const auto& [key, value] : pairs) {
        text += QLatin1String(key);
        text += QLatin1Char('=');
        text += value;
        text += QLatin1Char(',');
    }
    if (!text.isEmpty())
        CutTextTail(text, 1);
    return text;
}

QString ComboOptionText(OptionTable rows)
{
    return OptionText({{"COMBO_OPTION_NAME_VALUES", OptionListText(rows)}});
}

QString MultiCheckOptionText(OptionTable rows, int lineCount, int checkWidth)
{
    return OptionText({{"MULTI_CHECKBOX_OPTION_NAME_VALUES", OptionListText(rows)},
                       {"MULTI_CHECKBOX_LINE_OPTION_COUNT", IntToText(lineCount, 0)},
                       {"MULTI_CHECKBOX_CHECK_WIDTH", IntToText(checkWidth, 0)}});
}

QString NumberRangeText(const QString& minimum, const QString& maximum)
{
    QString text;
    if (!minimum.isEmpty())
        text = OptionText({{"NUMBER_MIN_VALUE", minimum}});
    if (!maximum.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += OptionText({{"NUMBER_MAX_VALUE", maximum}});
    }
    return text;
}

// ------------------------------------------------------------- row builders

SDeclaration Declaration(const QString& name, unsigned flags, int valueType, int kind, int subKind, int arrayFlag,
                         int control, const QString& defaultText, const QString& options)
{
    return SDeclaration{name, flags, valueType, kind, subKind, arrayFlag, control, defaultText, options};
}

namespace {
SDeclaration MatrixRow(const QString& name, unsigned flags)
{
    return Declaration(name, flags, 0, NewDataKindMatrix, 1, 0, 22, QString());
}
SDeclaration ImageRow(const QString& name, unsigned flags)
{
    return Declaration(name, flags, 0, NewDataKindMatrix, 2, 0, 21, QString());
}
SDeclaration NumberRow(const QString& name, int valueType, const QString& defaultText, const QString& options)
{
    return Declaration(name, 0x1, valueType, 0, 0, 0, 2, defaultText, options);
}
}  // namespace

SDeclaration MatrixParameter(const QString& name) { return MatrixRow(name, 0x1); }
SDeclaration OptionalMatrixParameter(const QString& name) { return MatrixRow(name, 0x1001); }
SDeclaration InOutMatrix(const QString& name) { return MatrixRow(name, 0x603); }
SDeclaration MatrixResult(const QString& name) { return MatrixRow(name, 0x500); }
SDeclaration ImageInput(const QString& name) { return ImageRow(name, 0x809); }
SDeclaration ImageResult(const QString& name) { return ImageRow(name, 0xd00); }

SDeclaration IntNumber(const QString& name, const QString& defaultText, const QString& options)
{
    return NumberRow(name, VARIANT_TYPE_INT, defaultText, options);
}
SDeclaration FloatNumber(const QString& name, const QString& defaultText, const QString& options)
{
    return NumberRow(name, VARIANT_TYPE_FLOAT, defaultText, options);
}
SDeclaration DoubleNumber(const QString& name, const QString& defaultText, const QString& options)
{
    return NumberRow(name, VARIANT_TYPE_DOUBLE, defaultText, options);
}

SDeclaration Option(const QString& name, OptionTable rows, int defaultValue)
{
    return Declaration(name, 0x1, VARIANT_TYPE_INT, 0, 0, 0, 4, IntToText(defaultValue, 0), ComboOptionText(rows));
}

SDeclaration Flags(const QString& name, OptionTable rows, int defaultValue, int lineCount, int checkWidth)
{
    return Declaration(name, 0x1, VARIANT_TYPE_INT, 0, 0, 0, 6, IntToText(defaultValue, 0),
                       MultiCheckOptionText(rows, lineCount, checkWidth));
}

SDeclaration CheckBox(const QString& name, const QString& defaultText)
{
    return Declaration(name, 0x1, VARIANT_TYPE_INT, 0, 0, 0, 5, defaultText);
}

SDeclaration Separator(const QString& name)
{
    return Declaration(name, 0x1, 0, 0, 0, 0, 15, QStringLiteral("0"));
}

SDeclaration IntResult(const QString& name, int control)
{
    return Declaration(name, 0x100, VARIANT_TYPE_INT, 0, 0, 0, control, QString());
}

SDeclaration DoubleResult(const QString& name, int control)
{
    return Declaration(name, 0x100, VARIANT_TYPE_DOUBLE, 0, 0, 0, control, QString());
}

SDeclaration PointResult(const QString& name)
{
    return Declaration(name, 0x100, VARIANT_TYPE_INT, NewDataKindPoint, 1, 0, 17, QString());
}

SDeclaration ScalarResult(const QString& name)
{
    return Declaration(name, 0x100, VARIANT_TYPE_DOUBLE, NewDataKindScalar, 3, 0, 18, QString());
}
