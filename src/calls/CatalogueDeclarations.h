#pragma once
// Declaration tables of catalogue functions: one row per input, parameter or
// result, written with the row builders below, and the option texts of option
// lists, check-box sets and bounded numbers composed from constant tables.
//
// A table lists the rows in registration order, parameters first and results
// last; a row's declaration id is its position in the table. Saved-parameter
// files key their lines by that id, so the order of a table is a file format.

#include "calls/ParameterConfig.h"

#include <QString>

#include <initializer_list>
#include <span>

// One row of an option table: the label shown and the value stored. Tables are
// constexpr arrays, so a declaration built during static initialisation can
// read them whatever the order in which files are initialised.
struct SOptionRow
{
    const char16_t* name;
    int value;
};
using OptionTable = std::span<const SOptionRow>;

// The row of a declaration table: the constructor arguments of
// CParameterConfig except the id, which registration assigns, and the option
// text.
struct SDeclaration
{
    QString name;
    unsigned flags = PARAMETER_FLAG_PARAMETER;
    int valueType = 0;
    int kind = 0;
    int subKind = 0;
    int arrayFlag = 0;
    int control = 0;
    QString defaultText;
    QString options;

    CParameterConfig ToConfig(int id) const;

    // Modifiers for the rare row that differs from its builder's shape.
    SDeclaration WithFlags(unsigned value) const;
    SDeclaration WithOptions(const QString& text) const;
    SDeclaration WithDefault(const QString& text) const;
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
// Names and defaults are the texts of the declaration tables, exactly.

// Data items of kind 21, sub-kind 1, control 22 (matrix data).
SDeclaration MatrixParameter(const QString& name);        // 0x1
SDeclaration OptionalMatrixParameter(const QString& name);  // 0x1001
SDeclaration InOutMatrix(const QString& name);            // 0x603
SDeclaration MatrixResult(const QString& name);           // 0x500
// Images: kind 21, sub-kind 2, control 21.
SDeclaration ImageInput(const QString& name);   // 0x809, shown in the inputs form
SDeclaration ImageResult(const QString& name);  // 0xd00

// Plain values: kind 0 / 0.
SDeclaration IntNumber(const QString& name, const QString& defaultText, const QString& options = QString());
SDeclaration FloatNumber(const QString& name, const QString& defaultText, const QString& options = QString());
SDeclaration DoubleNumber(const QString& name, const QString& defaultText, const QString& options = QString());
// An option list (control 4) over the table; the default is the value's text.
SDeclaration Option(const QString& name, OptionTable rows, int defaultValue);
// A set of flags (control 6) over the table, two per line, 120 pixels wide.
SDeclaration Flags(const QString& name, OptionTable rows, int defaultValue, int lineCount = 2, int checkWidth = 120);
SDeclaration CheckBox(const QString& name, const QString& defaultText = QStringLiteral("0"));
// A separator line of the parameters form (control 15), "seperator" by default.
SDeclaration Separator(const QString& name = QStringLiteral("seperator"));

// Read-only value results (0x100).
SDeclaration IntResult(const QString& name, int control = 2);
SDeclaration DoubleResult(const QString& name, int control = 2);
SDeclaration PointResult(const QString& name);   // integer point, kind 17 / 1, control 17
SDeclaration ScalarResult(const QString& name);  // double scalar, kind 18 / 3, control 18

// Any other row, argument by argument.
SDeclaration Declaration(const QString& name, unsigned flags, int valueType, int kind, int subKind, int arrayFlag,
                         int control, const QString& defaultText, const QString& options = QString());
