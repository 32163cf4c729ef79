#pragma once
// Declaration tables of catalogue functions: one row per input, parameter or
// result, written with the row builders below, and the option texts of option
// lists, check-box sets and bounded numbers composed from constant tables.
//
// A table lists the rows in registration order, parameters first and results
// last; a row's declaration id is its position in the table. Saved-parameter
// files key their lines by that id, so the order of a table is a file format.
//
// Tables speak in names: every row shape has a builder, flags are the named
// sets below (or combinations of the PARAMETER_FLAG_ constants), controls are
// ECtrlGroupCode names, option lists come from CatalogueOptions.h. A row that
// needs a raw number means a builder is missing here.

#include "calls/ParameterConfig.h"
#include "common/VariantValue.h"
#include "data/CtrlGroupCodes.h"

#include <QString>

#include <initializer_list>
#include <span>
#include <vector>

// An option table (SOptionRow, in calls/ParameterConfig.h), constexpr arrays
// of the label shown and the value stored.
using OptionTable = std::span<const SOptionRow>;

// ------------------------------------------------------------- flag sets
// The flags of the common row shapes.
inline constexpr unsigned FLAGS_PARAMETER = PARAMETER_FLAG_PARAMETER;                                     // 0x1
inline constexpr unsigned FLAGS_OPTIONAL_PARAMETER = PARAMETER_FLAG_PARAMETER | PARAMETER_FLAG_OPTIONAL;  // 0x1001
// Shown in the inputs form.
inline constexpr unsigned FLAGS_INPUT = PARAMETER_FLAG_PARAMETER | PARAMETER_FLAG_INPUT;  // 0x9
inline constexpr unsigned FLAGS_IMAGE_INPUT = FLAGS_INPUT | PARAMETER_FLAG_IMAGE;          // 0x809
// Worked on in a temporary copy and returned under the item's name, with
// "<<apply" and "save...".
inline constexpr unsigned FLAGS_IN_OUT =
    PARAMETER_FLAG_PARAMETER | PARAMETER_FLAG_IN_OUT | PARAMETER_FLAG_APPLY | PARAMETER_FLAG_SAVE;  // 0x603
inline constexpr unsigned FLAGS_IMAGE_IN_OUT = FLAGS_IN_OUT | PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE;  // 0xe0b
// Results: saved as new items, images as image files too.
inline constexpr unsigned FLAGS_RESULT = PARAMETER_FLAG_RESULT | PARAMETER_FLAG_SAVE;  // 0x500
inline constexpr unsigned FLAGS_IMAGE_RESULT = FLAGS_RESULT | PARAMETER_FLAG_IMAGE;    // 0xd00
// A read-only value shown among the results.
inline constexpr unsigned FLAGS_VALUE_RESULT = PARAMETER_FLAG_RESULT;  // 0x100

// The row of a declaration table: the constructor arguments of
// CParameterConfig except the id, which registration assigns, and the option
// text.
struct SDeclaration
{
    QString name;
    unsigned flags = FLAGS_PARAMETER;
    int valueType = VARIANT_TYPE_NULL;
    int kind = 0;
    int subKind = 0;
    int arrayFlag = 0;
    int control = CTRL_GROUP_DERIVE;
    QString defaultText;
    QString options;
    SValueBound bound;
    // The table of an option list or a set of flags and its key in the
    // option text (Option, Flags); the cursor reads values against it.
    const char* tableKey = nullptr;
    std::vector<SOptionRow> table;

    CParameterConfig ToConfig(int id) const;

    // Modifiers for the row that differs from its builder's shape.
    SDeclaration WithFlags(unsigned value) const;
    SDeclaration WithOptions(const QString& text) const;
    SDeclaration WithDefault(const QString& text) const;
    SDeclaration WithValueType(EVariantType type) const;
    SDeclaration WithControl(ECtrlGroupCode code) const;
    // Adds the NUMBER_MIN_VALUE / NUMBER_MAX_VALUE pair (an empty bound is
    // left out); a run reading a value outside it fails.
    SDeclaration WithRange(const QString& minimum, const QString& maximum) const;
    // The bound a run holds the number (or each side of the size) to, where
    // the library would crash, hang or run out of memory past it. It leaves
    // the row's texts as they are: a value outside it, from the form or a
    // saved file, fails the run with the cursor's text naming the row.
    // Bounds combine: IntNumber("n", "3").AtLeast(1).AtMost(1024).
    SDeclaration AtLeast(double minimum) const;
    SDeclaration Above(double minimum) const;  // the minimum itself excluded
    SDeclaration AtMost(double maximum) const;
    SDeclaration Between(double minimum, double maximum) const;
    // The item may stay empty (adds PARAMETER_FLAG_OPTIONAL).
    SDeclaration Optional() const;
    // Shown in the inputs form (adds PARAMETER_FLAG_INPUT).
    SDeclaration AsInput() const;
    // An in/out row whose result has "save..." but no "<<apply".
    SDeclaration WithoutApply() const;
};

// ------------------------------------------------------------ option texts

// "name:value|name:value" over the rows, in order.
QString OptionListText(OptionTable rows);
// "COMBO_OPTION_NAME_VALUES=<list>".
QString ComboOptionText(OptionTable rows);
// "MULTI_CHECKBOX_OPTION_NAME_VALUES=<list>,MULTI_CHECKBOX_LINE_OPTION_COUNT=<n>,
// MULTI_CHECKBOX_CHECK_WIDTH=<width>".
QString MultiCheckOptionText(OptionTable rows, int lineCount = 2, int checkWidth = 120);
// "NUMBER_MIN_VALUE=<min>,NUMBER_MAX_VALUE=<max>"; an empty bound is left out.
QString NumberRangeText(const QString& minimum, const QString& maximum);
// Key/value pairs joined as "key=value,key=value".
QString OptionText(std::initializer_list<std::pair<const char*, QString>> pairs);

// ------------------------------------------------------------- row builders
// Names and defaults are the texts of the declaration tables, exactly. Rows of
// data items have the value type "none" unless the table gives one.

// Matrix data items: kind 21, sub-kind 1, control 22.
SDeclaration MatrixParameter(const QString& name);          // 0x1
SDeclaration OptionalMatrixParameter(const QString& name);  // 0x1001
SDeclaration MatrixInput(const QString& name);              // 0x9, shown in the inputs form
SDeclaration InOutMatrix(const QString& name);              // 0x603
SDeclaration MatrixResult(const QString& name);             // 0x500
// Images: kind 21, sub-kind 2, control 21.
SDeclaration ImageParameter(const QString& name);  // 0x1
SDeclaration ImageInput(const QString& name);      // 0x809, shown in the inputs form
// 0x808: shown in the inputs form but not remembered among the saved values
// (the second frame of a pair, a picture to draw over).
SDeclaration UnrememberedImageInput(const QString& name);
SDeclaration InOutImage(const QString& name);      // 0xe0b, in the inputs form, applied back to the image
SDeclaration ImageResult(const QString& name);     // 0xd00
// A matrix or an image, the result keeping its source's kind: kind 21,
// sub-kind 0, control 512.
SDeclaration AnyMatrixInput(const QString& name);   // 0x9
SDeclaration AnyMatrixResult(const QString& name);  // 0x500
// A matrix or an array of matrices (histograms): control 514.
SDeclaration MatrixOrArrayParameter(const QString& name);  // 0x1, kind 21 / 0
SDeclaration MatrixOrArrayResult(const QString& name);     // 0x500, no kind
// Arrays of matrices: kind 48, control 25.
SDeclaration ArrayParameter(const QString& name);  // 0x1
SDeclaration ArrayResult(const QString& name);     // 0x500
// A list of matrices shown one by one in the results form (the matrix flag).
SDeclaration MatrixListResult(const QString& name);  // 0x500, kind 21 / 1, control 22
SDeclaration ImageListResult(const QString& name);   // 0xd00, kind 21 / 2, control 21
// Plain numbers of the value type given as the elements of a matrix (the
// matrix flag, no kind; control 22).
SDeclaration NumbersMatrixParameter(const QString& name, EVariantType valueType);
// A list of integer points as a matrix, one point per row (the matrix flag,
// kind 17 / 1, control 22: the form asks for at least two columns).
SDeclaration PointsMatrixParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);

// Value items: a parameter (0x1) or a read-only result (0x100) of the
// family's kind and sub-kind, with its family's control. The ...ItemResult
// builders below give the results the user keeps as items.
SDeclaration PointParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);    // 17/1, int
SDeclaration Point2fParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);  // 17/2, float
SDeclaration SizeParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);     // 19/1, int
SDeclaration Size2fParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);   // 19/2, float
SDeclaration ScalarParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);   // 18/3, double
SDeclaration IntScalarParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);  // 18/1, int
SDeclaration RectParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);     // 20/1, int
SDeclaration RotatedRectParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);  // 20/4
SDeclaration PointResult(const QString& name, EVariantType valueType = VARIANT_TYPE_INT);
SDeclaration Point2fResult(const QString& name, EVariantType valueType = VARIANT_TYPE_FLOAT);
SDeclaration SizeResult(const QString& name, EVariantType valueType = VARIANT_TYPE_INT);
SDeclaration Size2fResult(const QString& name, EVariantType valueType = VARIANT_TYPE_FLOAT);
SDeclaration ScalarResult(const QString& name, EVariantType valueType = VARIANT_TYPE_DOUBLE);
SDeclaration RectResult(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);
SDeclaration RotatedRectResult(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);
// Value items among the results that the user keeps like a matrix result:
// shown with "save..." (0x500).
SDeclaration PointItemResult(const QString& name, EVariantType valueType = VARIANT_TYPE_INT);
SDeclaration Point2fItemResult(const QString& name, EVariantType valueType = VARIANT_TYPE_FLOAT);
SDeclaration ScalarItemResult(const QString& name, EVariantType valueType = VARIANT_TYPE_DOUBLE);
SDeclaration RectItemResult(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);
SDeclaration RotatedRectItemResult(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);
// A rectangle or a point edited as numbers, following shapes on an image
// (controls 256 and 257).
SDeclaration ComposedRectParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);   // 20/1
SDeclaration ComposedPointParameter(const QString& name, EVariantType valueType = VARIANT_TYPE_NULL);  // 17/1

// Items of the other families: kind and sub-kind as given (0 takes any).
SDeclaration VideoParameter(const QString& name);                            // 32, control 24
SDeclaration StatModelParameter(const QString& name, int subKind = 0);       // 64, control 26
SDeclaration ObjectDetectorParameter(const QString& name, int subKind = 0);  // 80, control 27
SDeclaration DetectorSampleParameter(const QString& name);                   // 96/1, control 28

// Texts: a line of text (control 1) and a file or folder path (control 8).
SDeclaration TextParameter(const QString& name, const QString& defaultText = QString());
SDeclaration FilePathParameter(const QString& name, const QString& defaultText = QString(),
                               const QString& options = QString());

// Plain values: kind 0 / 0.
SDeclaration IntNumber(const QString& name, const QString& defaultText, const QString& options = QString());
SDeclaration FloatNumber(const QString& name, const QString& defaultText, const QString& options = QString());
SDeclaration DoubleNumber(const QString& name, const QString& defaultText, const QString& options = QString());
// An option list (control 4) over the table; the default is the value's text.
SDeclaration Option(const QString& name, OptionTable rows, int defaultValue);
// How a set of flags lays out its check boxes: boxes per line, each box's width.
struct SFlagLayout
{
    int lineCount;
    int checkWidth;
};
inline constexpr SFlagLayout FLAG_LAYOUT_DEFAULT{2, 120};
// Two long names (the library's CALIB_..., FLOODFILL_...) per line.
inline constexpr SFlagLayout FLAG_LAYOUT_WIDE{2, 180};
// One long name per line.
inline constexpr SFlagLayout FLAG_LAYOUT_SINGLE{1, 200};
// A set of flags (control 6) over the table.
SDeclaration Flags(const QString& name, OptionTable rows, int defaultValue, SFlagLayout layout = FLAG_LAYOUT_DEFAULT);
SDeclaration CheckBox(const QString& name, const QString& defaultText = QStringLiteral("0"));
// A separator line of the parameters form (control 15), "seperator" by default.
SDeclaration Separator(const QString& name = QStringLiteral("seperator"));

// Read-only value results (0x100), a number field unless another control is named.
SDeclaration IntResult(const QString& name, ECtrlGroupCode control = CTRL_GROUP_NUMBER);
SDeclaration FloatResult(const QString& name, ECtrlGroupCode control = CTRL_GROUP_NUMBER);
SDeclaration DoubleResult(const QString& name, ECtrlGroupCode control = CTRL_GROUP_NUMBER);
