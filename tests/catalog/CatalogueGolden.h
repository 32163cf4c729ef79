#pragma once
// The golden declaration format: every function of a group and every row of
// its declarations, one line each, in the columns of a declaration table:
//
//   function 3 "blur" asynchronous 0
//     0 | "src" | 0x809 | none | 21/2 | 0 | 21 | "" | ""
//     id  name    flags  value   kind/  matrix control default options
//                        type    sub    flag
//
// A function that a group lists from another group shows as
//   shared 7 "transform"
// (its rows stand with its owner). Names, ids, flags, codes, defaults and
// option texts are interfaces that users' saved files hold, so a group's
// golden file is written by hand from its declaration tables and never
// regenerated to make a test pass.

#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

// The words of the value-type column.
inline QString GoldenValueTypeName(int type)
{
    switch (type) {
    case VARIANT_TYPE_NULL: return QStringLiteral("none");
    case VARIANT_TYPE_INT: return QStringLiteral("integer");
    case VARIANT_TYPE_FLOAT: return QStringLiteral("float");
    case VARIANT_TYPE_CHAR: return QStringLiteral("narrow text");
    case VARIANT_TYPE_BINARY: return QStringLiteral("bytes");
    case VARIANT_TYPE_DOUBLE: return QStringLiteral("double");
    case VARIANT_TYPE_WCHAR: return QStringLiteral("wide text");
    case VARIANT_TYPE_MATRIX: return QStringLiteral("matrix");
    case VARIANT_TYPE_BYTE: return QStringLiteral("byte");
    default: return QString::number(type);
    }
}

inline QString GoldenRow(const CParameterConfig& config)
{
    return QStringLiteral("%1 | \"%2\" | 0x%3 | %4 | %5/%6 | %7 | %8 | \"%9\" | \"%10\"")
        .arg(config.m_nId)
        .arg(config.m_strName)
        .arg(config.m_nFlags, 0, 16)
        .arg(GoldenValueTypeName(config.m_nValueType))
        .arg(config.m_nDataKind)
        .arg(config.m_nSubKind)
        .arg(config.m_nMatrixFlag)
        .arg(config.m_nControlCode)
        .arg(config.m_strDefault, config.m_strOptions);
}

// Every row of a function once, by id: the declared list and the results (an
// in/out row stands in both).
inline QStringList GoldenRows(const IFunctionCall& function)
{
    std::map<int, const CParameterConfig*> rows;
    for (const ParameterConfigPtr& config : function.GetDeclaredConfigs())
        rows.emplace(config->m_nId, config.get());
    for (const ParameterConfigPtr& config : function.GetResultConfigs())
        rows.emplace(config->m_nId, config.get());
    QStringList lines;
    for (const auto& [id, config] : rows)
        lines << GoldenRow(*config);
    return lines;
}

// The function's line and its rows.
inline QStringList GoldenFunction(const IFunctionCall& function)
{
    QStringList lines;
    lines << QStringLiteral("function %1 \"%2\" asynchronous %3")
                 .arg(function.GetIndex())
                 .arg(function.GetName())
                 .arg(function.m_nAsynchronous);
    for (const QString& row : GoldenRows(function))
        lines << QStringLiteral("  ") + row;
    return lines;
}

// A group in the golden format; `owned` collects the functions already shown
// by earlier groups, which this group lists as shared.
inline QString GoldenGroup(const IFunctionGroup& group, std::set<const IFunctionCall*>& shown)
{
    QStringList lines;
    lines << QStringLiteral("# ") + group.GetName();
    for (const IFunctionCall* function : group.GetFunctions()) {
        if (!shown.insert(function).second) {
            lines << QStringLiteral("shared %1 \"%2\"").arg(function->GetIndex()).arg(function->GetName());
            continue;
        }
        lines << GoldenFunction(*function);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The file name of a group's golden text: its title in lower case, words
// joined by '-'. Two groups may share a title (the detector sample group has
// the object-detection group's): the n-th group of a title adds "-<n>".
inline QString GoldenFileName(const IFunctionGroup& group, int titleRank = 1)
{
    QString name = group.GetName().toLower();
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    if (titleRank > 1)
        name += QLatin1Char('-') + QString::number(titleRank);
    return name + QStringLiteral(".golden");
}
