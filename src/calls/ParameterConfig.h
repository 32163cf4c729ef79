#pragma once
// Declarations of a function's inputs, parameters and results.

#include "common/VariantValue.h"
#include "data/ParameterValue.h"

#include <QString>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

class INewData;

// Declaration flags.
enum EParameterFlags : unsigned {
    PARAMETER_FLAG_PARAMETER = 0x1,    // edited in the parameters form and remembered
    PARAMETER_FLAG_IN_OUT = 0x2,       // input worked on in place, returned among the results
    PARAMETER_FLAG_INPUT = 0x8,        // shown in the inputs form
    PARAMETER_FLAG_RESULT = 0x100,     // shown read-only in the results form
    PARAMETER_FLAG_APPLY = 0x200,      // result shows "<<apply"
    PARAMETER_FLAG_SAVE = 0x400,       // result shows "save..."
    PARAMETER_FLAG_IMAGE = 0x800,      // the item is an image
    PARAMETER_FLAG_OPTIONAL = 0x1000,  // the item may stay empty
};

// A bound a run holds a number to, or each side of a size: it guards the
// library against values it would crash, hang or exhaust memory on. Unlike
// the form's range (NUMBER_MIN_VALUE, NUMBER_MAX_VALUE in the option text) it
// stands in no text of the declaration, so saved files and the option texts
// they pin stay as they are, and it has no exception for the default.
struct SValueBound
{
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool minimumExcluded = false;  // the value must lie above the minimum

    bool IsSet() const
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return minimum > -infinity || maximum < infinity;
    }
    // False for NaN, whatever the bound.
    bool Holds(double value) const
    {
        return (minimumExcluded ? value > minimum : value >= minimum) && value <= maximum;
    }
};

// One row of an option table: the label shown and the value stored. Tables are
// constexpr arrays, so a declaration built during static initialisation can
// read them whatever the order in which files are initialised.
struct SOptionRow
{
    const char16_t* name;
    int value;
};

class CParameterConfig : public CParameterValue
{
public:
    CParameterConfig() = default;
    CParameterConfig(const QString& name, unsigned flags, int valueType, int dataKind, int subKind,
                     int matrixFlag, int controlCode, const QString& defaultText, int id, int temporaryMark = 0);

    bool IsImage() const;

    QString m_strName;
    int m_nMatrixFlag = 0;
    int m_nDataKind = 0;
    int m_nSubKind = 0;
    int m_nId = 0;
    unsigned m_nFlags = 0;
    QString m_strDefault;
    int m_nTemporary = 0;
    // Held by the run's cursor only; never written or shown.
    SValueBound m_bound;
    // The table an option list or a set of flags was declared from, and the
    // key its option text lists it under (COMBO_OPTION_NAME_VALUES or
    // MULTI_CHECKBOX_OPTION_NAME_VALUES): the cursor checks a value against
    // it instead of parsing the text at every read. Empty for a declaration
    // given as text only.
    QString m_strTableKey;
    std::vector<SOptionRow> m_optionTable;
};

using ParameterConfigPtr = std::shared_ptr<CParameterConfig>;
// Lists share their declarations: one declaration can stand in two lists and
// is destroyed once, with the last list holding it.
using ParameterConfigList = std::vector<ParameterConfigPtr>;

// The declaration belongs to the result list (in/out or result).
inline bool IsResultConfigFlags(unsigned flags) { return (flags & 0x102) != 0; }
// The declaration is a parameter remembered in the saved-parameter file.
inline bool IsSavedConfigFlags(unsigned flags) { return (flags & 0x1) && !(flags & 0x108); }

// Whether an item fits a data declaration, by the rule of the data groups: the
// declared kind, and the declared sub-kind unless that is 0; a declaration with
// the matrix flag takes matrix items of any sub-kind, and so do the matrix
// groups (controls 22, 512); control 514 takes matrices and arrays; a
// decision-tree declaration (kind 64, sub-kind 2) also takes the classifier
// items that pass the tree-model test below.
bool DeclarationAcceptsItem(const CParameterConfig& config, const INewData& item);

// Whether a classifier item holds a decision-tree model (cv::ml::DTrees or a
// model derived from it: boosted trees, random trees). The model layer owns
// the classifier items and sets the test when the program starts; this layer
// cannot look into a model itself. Without a test nothing passes it.
using ClassifierTreeModelTest = bool (*)(const INewData& item);
// Sets the test (null removes it) and answers the one set before.
ClassifierTreeModelTest SetClassifierTreeModelTest(ClassifierTreeModelTest test);
ClassifierTreeModelTest GetClassifierTreeModelTest();

// ------------------------------------------------------------ option strings
// A declaration's option string is "KEY=value" pieces joined by ",".

// The value of the first piece with that key; `found` tells whether one was there.
QString FindDeclaredOption(const QString& options, const QString& key, bool* found = nullptr);

// The "NAME:value" pieces of an option list, in order. Pieces that do not
// split into exactly a name and a value are left out; values are read as
// _wtoi reads them. `pieceCount` receives the number of pieces, well-formed or not.
std::vector<std::pair<QString, int>> ParseOptionNameValues(const QString& list, int* pieceCount = nullptr);
