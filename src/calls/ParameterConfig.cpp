/*
 * Builds parameter declarations and answers two questions about them: whether a data item fits a
 * declaration, and what a declaration's option string holds. The item check compares kind and
 * sub-kind, with a replaceable test that also lets a decision-tree declaration take related
 * classifier items. Option strings are split with CStringSplitter, first on commas into KEY=value
 * pieces, then on the inner separator.
 */
#include "calls/ParameterConfig.h"

#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "data/CtrlGroupCodes.h"
#include "data/NewData.h"

CParameterConfig::CParameterConfig(const QString& name, unsigned flags, int valueType, int dataKind, int subKind,
                                   int matrixFlag, int controlCode, const QString& defaultText, int id,
                                   int temporaryMark)
    : CParameterValue(valueType, controlCode)
    , m_strName(name)
    , m_nMatrixFlag(matrixFlag)
    , m_nDataKind(dataKind)
    , m_nSubKind(subKind)
    , m_nId(id)
    , m_nFlags(flags)
    , m_strDefault(defaultText)
    , m_nTemporary(temporaryMark)
{
}

bool CParameterConfig::IsImage() const
{
    // True when either the image flag or sub-kind 2 says the item is an image.
    return (m_nFlags & PARAMETER_FLAG_IMAGE) || m_nSubKind == 2;
}

namespace {
ClassifierTreeModelTest g_classifierTreeModelTest = nullptr;

// The sub-kind of a decision-tree classifier.
constexpr int ClassifierSubKindDTrees = 2;
}  // namespace

ClassifierTreeModelTest SetClassifierTreeModelTest(ClassifierTreeModelTest test)
{
    // Answering the previous test lets a caller put it back later.
    const ClassifierTreeModelTest previous = g_classifierTreeModelTest;
    g_classifierTreeModelTest = test;
    return previous;
}

ClassifierTreeModelTest GetClassifierTreeModelTest()
{
    return g_classifierTreeModelTest;
}

bool DeclarationAcceptsItem(const CParameterConfig& config, const INewData& item)
{
    // With the matrix flag set, only the item's kind is checked; the declared data kind and
    // sub-kind play no part.
    if (config.m_nMatrixFlag)
        return item.GetKind() == NewDataKindMatrix;
    // The matrix-data and polymorphic matrix groups take images too; the
    // matrix-or-array group takes both families.
    if ((config.m_nControlCode == CTRL_GROUP_MATRIX_DATA || config.m_nControlCode == CTRL_GROUP_POLY_MATRIX) && config.m_nDataKind == NewDataKindMatrix)
        return item.GetKind() == NewDataKindMatrix;
    if (config.m_nControlCode == CTRL_GROUP_POLY_3D_MATRIX)
        return item.GetKind() == NewDataKindMatrix || item.GetKind() == NewDataKindArray;
    // From here the kind must match exactly; a declared sub-kind of 0 takes any sub-kind of that
    // kind.
    if (item.GetKind() != config.m_nDataKind)
        return false;
    if (config.m_nSubKind == 0 || config.m_nSubKind == item.GetSubKind())
        return true;
    // Boosted and random trees are decision trees to a function that needs one.
    return config.m_nDataKind == NewDataKindStatModel && config.m_nSubKind == ClassifierSubKindDTrees &&
           g_classifierTreeModelTest && g_classifierTreeModelTest(item);
}

namespace {
QStringList SplitAt(const QString& text, const QString& separator)
{
    CStringSplitter splitter;
    splitter.m_strSeparators = separator;
    splitter.m_strSource = text;
    splitter.Split();
    return splitter.m_tokens;
}
}  // namespace

QString FindDeclaredOption(const QString& options, const QString& key, bool* found)
{
    // Split as the control groups split it, so the run reads what the form shows.
    for (const QString& piece : SplitAt(options, QStringLiteral(","))) {
        const QStringList pair = SplitAt(piece, QStringLiteral("="));
        // Only a piece that splits into exactly two tokens counts; the first one with the key
        // wins, and later pieces with the same key are never read.
        if (pair.size() == 2 && pair[0] == key) {
            if (found)
                *found = true;
            return pair[1];
        }
    }
    if (found)
        *found = false;
    return QString();
}

std::vector<std::pair<QString, int>> ParseOptionNameValues(const QString& list, int* pieceCount)
{
    std::vector<std::pair<QString, int>> options;
    const QStringList pieces = SplitAt(list, QStringLiteral("|"));
    // The count includes malformed pieces; for example, "A:1|B|C:3" gives 3 pieces but only the
    // pairs A 1 and C 3.
    if (pieceCount)
        *pieceCount = static_cast<int>(pieces.size());
    for (const QString& piece : pieces) {
        const QStringList pair = SplitAt(piece, QStringLiteral(":"));
        if (pair.size() != 2)
            continue;
        options.emplace_back(pair[0], TextToInt(pair[1]));
    }
    return options;
}
