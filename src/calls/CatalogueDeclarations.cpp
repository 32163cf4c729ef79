/*
 * Builds the parameter declarations of the function catalogue and the option texts their controls
 * read. An SDeclaration row holds the name, flags, value type, kind, sub-kind, array flag,
 * control, default text, options, bound and an optional option table, and ToConfig turns it into a
 * CParameterConfig under a given id. Every modifier copies the row and returns the changed copy,
 * so modifiers chain without touching the original. The public builders fix kind, sub-kind, flags
 * and control for each family through a few private row helpers. Option and Flags also attach
 * their name/value table.
 */
#include "calls/CatalogueDeclarations.h"

#include "common/TextHelpers.h"
#include "common/VariantValue.h"
#include "data/NewData.h"
#include "data/ParameterValue.h"

// The key texts are written out rather than taken from the shared constants:
// declarations are built during static initialisation, when another file's
// constants may not exist yet. Each key's text is its name.

CParameterConfig SDeclaration::ToConfig(int id) const
{
    // The id argument becomes the config's id and the last argument is always 0; the options and
    // the bound are set after construction.
    CParameterConfig config(name, flags, valueType, kind, subKind, arrayFlag, control, defaultText, id, 0);
    config.m_strOptions = options;
    config.m_bound = bound;
    // Only rows built by Option or Flags carry a key; their table is copied into the config under
    // that key, alongside the option text that already spells it out.
    if (tableKey) {
        config.m_strTableKey = QLatin1String(tableKey);
        config.m_optionTable = table;
    }
    return config;
}

SDeclaration SDeclaration::WithFlags(unsigned value) const
{
    // The row is copied so the receiver stays unchanged; the other modifiers work the same way,
    // directly or through this one.
    SDeclaration row = *this;
    row.flags = value;
    return row;
}

SDeclaration SDeclaration::WithOptions(const QString& text) const
{
    SDeclaration row = *this;
    row.options = text;
    // The text replaces the one the table was written into.
    row.tableKey = nullptr;
    row.table.clear();
    return row;
}

SDeclaration SDeclaration::WithDefault(const QString& text) const
{
    SDeclaration row = *this;
    row.defaultText = text;
    return row;
}

SDeclaration SDeclaration::WithValueType(EVariantType type) const
{
    SDeclaration row = *this;
    row.valueType = type;
    return row;
}

SDeclaration SDeclaration::WithControl(ECtrlGroupCode code) const
{
    SDeclaration row = *this;
    row.control = code;
    return row;
}

SDeclaration SDeclaration::WithRange(const QString& minimum, const QString& maximum) const
{
    SDeclaration row = *this;
    // The range is appended after any existing options with a comma. An empty range, with both
    // limits empty, leaves the options as they were. For example, options "A=1" with minimum "0"
    // and no maximum become "A=1,NUMBER_MIN_VALUE=0".
    const QString range = NumberRangeText(minimum, maximum);
    if (!row.options.isEmpty() && !range.isEmpty())
        row.options += QLatin1Char(',');
    row.options += range;
    return row;
}

SDeclaration SDeclaration::AtLeast(double minimum) const
{
    SDeclaration row = *this;
    // The minimum is inclusive here, which clears any exclusion an earlier Above set; the maximum
    // is untouched.
    row.bound.minimum = minimum;
    row.bound.minimumExcluded = false;
    return row;
}

SDeclaration SDeclaration::Above(double minimum) const
{
    SDeclaration row = *this;
    row.bound.minimum = minimum;
    // The same minimum as AtLeast, but marked excluded.
    row.bound.minimumExcluded = true;
    return row;
}

SDeclaration SDeclaration::AtMost(double maximum) const
{
    SDeclaration row = *this;
    // Only the value is set; the maximum has no exclusion flag here.
    row.bound.maximum = maximum;
    return row;
}

SDeclaration SDeclaration::Between(double minimum, double maximum) const
{
    // The copy gets the minimum first and then the maximum, so Between(1, 5) gives minimum 1 (not
    // excluded) and maximum 5.
    return AtLeast(minimum).AtMost(maximum);
}

SDeclaration SDeclaration::Optional() const
{
    // The bit is ORed into the row's existing flags, so Optional().AsInput() keeps both bits.
    return WithFlags(flags | PARAMETER_FLAG_OPTIONAL);
}

SDeclaration SDeclaration::AsInput() const
{
    return WithFlags(flags | PARAMETER_FLAG_INPUT);
}

SDeclaration SDeclaration::WithoutApply() const
{
    // Only the apply bit is cleared; every other flag stays.
    return WithFlags(flags & ~unsigned{PARAMETER_FLAG_APPLY});
}

// ------------------------------------------------------------ option texts

QString OptionListText(OptionTable rows)
{
    // Each row becomes name:value followed by a bar, and the last bar is cut afterwards, so rows
    // {A, 0} and {B, 2} give "A:0|B:2"; the names are read as UTF-16.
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
    // The pairs become key=value joined by commas, and the trailing comma is cut only when
    // something was written, so {{"K", "1"}, {"L", "2"}} gives "K=1,L=2" and an empty list gives
    // an empty text.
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
    // The whole name:value list becomes the value of the one combo key, so the bars sit inside a
    // single key=value pair.
    return OptionText({{"COMBO_OPTION_NAME_VALUES", OptionListText(rows)}});
}

QString MultiCheckOptionText(OptionTable rows, int lineCount, int checkWidth)
{
    // Three keys in this order: the name:value list, the per-line count and the check width, both
    // counts written as decimal text.
    return OptionText({{"MULTI_CHECKBOX_OPTION_NAME_VALUES", OptionListText(rows)},
                       {"MULTI_CHECKBOX_LINE_OPTION_COUNT", IntToText(lineCount, 0)},
                       {"MULTI_CHECKBOX_CHECK_WIDTH", IntToText(checkWidth, 0)}});
}

QString NumberRangeText(const QString& minimum, const QString& maximum)
{
    // Each limit is written only when its text is not empty, so a maximum alone gives just the
    // NUMBER_MAX_VALUE pair with no leading comma.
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

namespace {

// Every builder goes through here; the bound starts at its default and no option table is attached
// until Option or Flags add one.
SDeclaration Row(const QString& name, unsigned flags, int valueType, int kind, int subKind, int arrayFlag,
                 ECtrlGroupCode control, const QString& defaultText = QString(), const QString& options = QString())
{
    return SDeclaration{name, flags, valueType, kind, subKind, arrayFlag, control, defaultText, options, SValueBound{},
                        nullptr, {}};
}

// Sub-kinds of the families, as the data items number them.
constexpr int MatrixDataSubKind = NewDataSubKindMatrixData;
constexpr int ImageSubKind = NewDataSubKindImage;
constexpr int IntPairSubKind = 1;     // cv::Point, cv::Size, cv::Rect
constexpr int FloatPairSubKind = 2;   // cv::Point2f, cv::Size2f
constexpr int IntScalarSubKind = 1;
constexpr int DoubleScalarSubKind = 3;
constexpr int RotatedRectSubKind = 4;
constexpr int DetectorSampleSubKind = 1;
// Used as the array flag for list results and for the numbers and points matrix parameters.
constexpr int MatrixFlag = 1;

// Matrix and image rows carry no value type; their kind, sub-kind and control describe what they
// hold.
SDeclaration MatrixRow(const QString& name, unsigned flags)
{
    return Row(name, flags, VARIANT_TYPE_NULL, NewDataKindMatrix, MatrixDataSubKind, 0, CTRL_GROUP_MATRIX_DATA);
}
SDeclaration ImageRow(const QString& name, unsigned flags)
{
    return Row(name, flags, VARIANT_TYPE_NULL, NewDataKindMatrix, ImageSubKind, 0, CTRL_GROUP_IMAGE);
}
// Number rows are plain values: kind, sub-kind and array flag are all 0 and the flags are
// FLAGS_PARAMETER.
SDeclaration NumberRow(const QString& name, int valueType, const QString& defaultText, const QString& options)
{
    return Row(name, FLAGS_PARAMETER, valueType, 0, 0, 0, CTRL_GROUP_NUMBER, defaultText, options);
}
SDeclaration ValueRow(const QString& name, unsigned flags, int valueType, int kind, int subKind, ECtrlGroupCode control)
{
    return Row(name, flags, valueType, kind, subKind, 0, control);
}

}  // namespace

// The matrix and image builders differ only in their flag sets; UnrememberedImageInput uses just
// the input and image bits instead of FLAGS_IMAGE_INPUT.
SDeclaration MatrixParameter(const QString& name) { return MatrixRow(name, FLAGS_PARAMETER); }
SDeclaration OptionalMatrixParameter(const QString& name) { return MatrixRow(name, FLAGS_OPTIONAL_PARAMETER); }
SDeclaration MatrixInput(const QString& name) { return MatrixRow(name, FLAGS_INPUT); }
SDeclaration InOutMatrix(const QString& name) { return MatrixRow(name, FLAGS_IN_OUT); }
SDeclaration MatrixResult(const QString& name) { return MatrixRow(name, FLAGS_RESULT); }
SDeclaration ImageParameter(const QString& name) { return ImageRow(name, FLAGS_PARAMETER); }
SDeclaration ImageInput(const QString& name) { return ImageRow(name, FLAGS_IMAGE_INPUT); }
SDeclaration InOutImage(const QString& name) { return ImageRow(name, FLAGS_IMAGE_IN_OUT); }
SDeclaration ImageResult(const QString& name) { return ImageRow(name, FLAGS_IMAGE_RESULT); }
SDeclaration UnrememberedImageInput(const QString& name)
{
    return ImageRow(name, PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE);
}

// Sub-kind 0 with the poly-matrix control, unlike the matrix-data and image rows, which fix a
// sub-kind.
SDeclaration AnyMatrixInput(const QString& name)
{
    return Row(name, FLAGS_INPUT, VARIANT_TYPE_NULL, NewDataKindMatrix, 0, 0, CTRL_GROUP_POLY_MATRIX);
}
SDeclaration AnyMatrixResult(const QString& name)
{
    return Row(name, FLAGS_RESULT, VARIANT_TYPE_NULL, NewDataKindMatrix, 0, 0, CTRL_GROUP_POLY_MATRIX);
}
SDeclaration MatrixOrArrayParameter(const QString& name)
{
    return Row(name, FLAGS_PARAMETER, VARIANT_TYPE_NULL, NewDataKindMatrix, 0, 0, CTRL_GROUP_POLY_3D_MATRIX);
}
// Unlike MatrixOrArrayParameter, this result row also leaves the kind at 0.
SDeclaration MatrixOrArrayResult(const QString& name)
{
    return Row(name, FLAGS_RESULT, VARIANT_TYPE_NULL, 0, 0, 0, CTRL_GROUP_POLY_3D_MATRIX);
}
SDeclaration ArrayParameter(const QString& name)
{
    return Row(name, FLAGS_PARAMETER, VARIANT_TYPE_NULL, NewDataKindArray, 0, 0, CTRL_GROUP_ARRAY_DATA);
}
SDeclaration ArrayResult(const QString& name)
{
    return Row(name, FLAGS_RESULT, VARIANT_TYPE_NULL, NewDataKindArray, 0, 0, CTRL_GROUP_ARRAY_DATA);
}
// The same as MatrixResult except for the array flag, which is MatrixFlag; ImageListResult is
// ImageResult with the same change.
SDeclaration MatrixListResult(const QString& name)
{
    return Row(name, FLAGS_RESULT, VARIANT_TYPE_NULL, NewDataKindMatrix, MatrixDataSubKind, MatrixFlag,
               CTRL_GROUP_MATRIX_DATA);
}
SDeclaration ImageListResult(const QString& name)
{
    return Row(name, FLAGS_IMAGE_RESULT, VARIANT_TYPE_NULL, NewDataKindMatrix, ImageSubKind, MatrixFlag,
               CTRL_GROUP_IMAGE);
}
// Kind and sub-kind are 0, so only the value type and the matrix flag describe the numbers.
SDeclaration NumbersMatrixParameter(const QString& name, EVariantType valueType)
{
    return Row(name, FLAGS_PARAMETER, valueType, 0, 0, MatrixFlag, CTRL_GROUP_MATRIX_DATA);
}

// The sub-kind is always the int pair, whatever valueType is passed.
SDeclaration PointsMatrixParameter(const QString& name, EVariantType valueType)
{
    return Row(name, FLAGS_PARAMETER, valueType, NewDataKindPoint, IntPairSubKind, MatrixFlag, CTRL_GROUP_MATRIX_DATA);
}

SDeclaration PointParameter(const QString& name, EVariantType valueType)
{
    // The point, size and rectangle builders take the sub-kind from the builder, not from
    // valueType, so Point2fParameter uses the float-pair sub-kind even when given an int type.
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindPoint, IntPairSubKind, CTRL_GROUP_POINT);
}
SDeclaration Point2fParameter(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindPoint, FloatPairSubKind, CTRL_GROUP_POINT);
}
SDeclaration SizeParameter(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindSize, IntPairSubKind, CTRL_GROUP_SIZE);
}
SDeclaration Size2fParameter(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindSize, FloatPairSubKind, CTRL_GROUP_SIZE);
}
SDeclaration ScalarParameter(const QString& name, EVariantType valueType)
{
    // ScalarParameter declares the double sub-kind and IntScalarParameter the int one; both use
    // the scalar control.
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindScalar, DoubleScalarSubKind, CTRL_GROUP_SCALAR);
}
SDeclaration IntScalarParameter(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindScalar, IntScalarSubKind, CTRL_GROUP_SCALAR);
}
SDeclaration RectParameter(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindRect, IntPairSubKind, CTRL_GROUP_RECT);
}
SDeclaration RotatedRectParameter(const QString& name, EVariantType valueType)
{
    // A rotated rectangle shares the rectangle kind and control and differs only in its sub-kind.
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindRect, RotatedRectSubKind, CTRL_GROUP_RECT);
}
SDeclaration PointResult(const QString& name, EVariantType valueType)
{
    // Value results use FLAGS_VALUE_RESULT; the ItemResult builders below take the same rows and
    // put FLAGS_RESULT in their place, keeping kind, sub-kind and control.
    return ValueRow(name, FLAGS_VALUE_RESULT, valueType, NewDataKindPoint, IntPairSubKind, CTRL_GROUP_POINT);
}
SDeclaration Point2fResult(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_VALUE_RESULT, valueType, NewDataKindPoint, FloatPairSubKind, CTRL_GROUP_POINT);
}
SDeclaration SizeResult(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_VALUE_RESULT, valueType, NewDataKindSize, IntPairSubKind, CTRL_GROUP_SIZE);
}
SDeclaration Size2fResult(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_VALUE_RESULT, valueType, NewDataKindSize, FloatPairSubKind, CTRL_GROUP_SIZE);
}
SDeclaration ScalarResult(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_VALUE_RESULT, valueType, NewDataKindScalar, DoubleScalarSubKind, CTRL_GROUP_SCALAR);
}
SDeclaration RectResult(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_VALUE_RESULT, valueType, NewDataKindRect, IntPairSubKind, CTRL_GROUP_RECT);
}
SDeclaration RotatedRectResult(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_VALUE_RESULT, valueType, NewDataKindRect, RotatedRectSubKind, CTRL_GROUP_RECT);
}
SDeclaration PointItemResult(const QString& name, EVariantType valueType)
{
    // WithFlags replaces the flags outright rather than adding to them.
    return PointResult(name, valueType).WithFlags(FLAGS_RESULT);
}
SDeclaration Point2fItemResult(const QString& name, EVariantType valueType)
{
    return Point2fResult(name, valueType).WithFlags(FLAGS_RESULT);
}
SDeclaration ScalarItemResult(const QString& name, EVariantType valueType)
{
    return ScalarResult(name, valueType).WithFlags(FLAGS_RESULT);
}
SDeclaration RectItemResult(const QString& name, EVariantType valueType)
{
    return RectResult(name, valueType).WithFlags(FLAGS_RESULT);
}
SDeclaration RotatedRectItemResult(const QString& name, EVariantType valueType)
{
    return RotatedRectResult(name, valueType).WithFlags(FLAGS_RESULT);
}
SDeclaration ComposedRectParameter(const QString& name, EVariantType valueType)
{
    // The composed rectangle and point rows share kind and sub-kind with the plain ones and differ
    // only in the control.
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindRect, IntPairSubKind, CTRL_GROUP_COMPOSE_RECT);
}
SDeclaration ComposedPointParameter(const QString& name, EVariantType valueType)
{
    return ValueRow(name, FLAGS_PARAMETER, valueType, NewDataKindPoint, IntPairSubKind, CTRL_GROUP_COMPOSE_POINT);
}

SDeclaration VideoParameter(const QString& name)
{
    // Video rows leave the sub-kind at 0; the stat-model and object-detector builders take it from
    // the caller.
    return ValueRow(name, FLAGS_PARAMETER, VARIANT_TYPE_NULL, NewDataKindVideo, 0, CTRL_GROUP_VIDEO);
}
SDeclaration StatModelParameter(const QString& name, int subKind)
{
    return ValueRow(name, FLAGS_PARAMETER, VARIANT_TYPE_NULL, NewDataKindStatModel, subKind, CTRL_GROUP_STAT_MODEL);
}
SDeclaration ObjectDetectorParameter(const QString& name, int subKind)
{
    return ValueRow(name, FLAGS_PARAMETER, VARIANT_TYPE_NULL, NewDataKindObjectDetector, subKind,
                    CTRL_GROUP_OBJECT_DETECTOR);
}
SDeclaration DetectorSampleParameter(const QString& name)
{
    // The sample sub-kind is fixed here and cannot be chosen by the caller.
    return ValueRow(name, FLAGS_PARAMETER, VARIANT_TYPE_NULL, NewDataKindDetectorSample, DetectorSampleSubKind,
                    CTRL_GROUP_DETECTOR_SAMPLE);
}

SDeclaration TextParameter(const QString& name, const QString& defaultText)
{
    // Text and file-path rows hold VARIANT_TYPE_WCHAR values; only the file-path builder takes
    // option text.
    return Row(name, FLAGS_PARAMETER, VARIANT_TYPE_WCHAR, 0, 0, 0, CTRL_GROUP_TEXT, defaultText);
}
SDeclaration FilePathParameter(const QString& name, const QString& defaultText, const QString& options)
{
    return Row(name, FLAGS_PARAMETER, VARIANT_TYPE_WCHAR, 0, 0, 0, CTRL_GROUP_FILE_PATH, defaultText, options);
}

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
    // The default is written as decimal text, so default 2 gives "2". The rows are stored twice:
    // as combo option text, and as the row's table under the same key, which ToConfig hands on.
    SDeclaration row = Row(name, FLAGS_PARAMETER, VARIANT_TYPE_INT, 0, 0, 0, CTRL_GROUP_OPTION_LIST,
                           IntToText(defaultValue, 0), ComboOptionText(rows));
    row.tableKey = "COMBO_OPTION_NAME_VALUES";
    row.table.assign(rows.begin(), rows.end());
    return row;
}

SDeclaration Flags(const QString& name, OptionTable rows, int defaultValue, SFlagLayout layout)
{
    // Built the same way as Option, with the multi-check key and with the layout's line count and
    // check width added to the option text.
    SDeclaration row = Row(name, FLAGS_PARAMETER, VARIANT_TYPE_INT, 0, 0, 0, CTRL_GROUP_MULTI_CHECK_BOX,
                           IntToText(defaultValue, 0), MultiCheckOptionText(rows, layout.lineCount, layout.checkWidth));
    row.tableKey = "MULTI_CHECKBOX_OPTION_NAME_VALUES";
    row.table.assign(rows.begin(), rows.end());
    return row;
}

SDeclaration CheckBox(const QString& name, const QString& defaultText)
{
    // The check box row has no option text, and its default text is kept exactly as given.
    return Row(name, FLAGS_PARAMETER, VARIANT_TYPE_INT, 0, 0, 0, CTRL_GROUP_CHECK_BOX, defaultText);
}

SDeclaration Separator(const QString& name)
{
    // A separator carries no value type, and its default text is "0".
    return Row(name, FLAGS_PARAMETER, VARIANT_TYPE_NULL, 0, 0, 0, CTRL_GROUP_SEPARATOR, QStringLiteral("0"));
}

SDeclaration IntResult(const QString& name, ECtrlGroupCode control)
{
    // Plain number results take their control from the caller, while number parameters always use
    // CTRL_GROUP_NUMBER.
    return Row(name, FLAGS_VALUE_RESULT, VARIANT_TYPE_INT, 0, 0, 0, control);
}

SDeclaration FloatResult(const QString& name, ECtrlGroupCode control)
{
    return Row(name, FLAGS_VALUE_RESULT, VARIANT_TYPE_FLOAT, 0, 0, 0, control);
}

SDeclaration DoubleResult(const QString& name, ECtrlGroupCode control)
{
    return Row(name, FLAGS_VALUE_RESULT, VARIANT_TYPE_DOUBLE, 0, 0, 0, control);
}
