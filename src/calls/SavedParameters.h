#pragma once
// Remembered parameter values of a function and the layout of their
// saved-parameter file (".fps", one per function, in the group's folder).
//
// The file is UTF-16LE text without byte-order mark, lines joined by "\n" with
// none after the last:
//     Asychronous<TAB><flag>
//     <id><TAB><name><TAB><value>            one line per remembered value
// A value holding a tab or a line end cannot stand in that line as it is. It
// is written escaped ("\\" for a backslash, "\t", "\n", "\r") and the line gets
// a fourth field, the mark "escaped". Every other value is written exactly as
// it is, so files written before the escape existed (which never carry the
// mark) read as they always did; a backslash means an escape only on a marked
// line.
//
// The operations on a function's values are members of IFunctionCallConfig
// (GetSavedValue, SetSavedValue, RememberParameterValues, LoadFromFile,
// SaveToFile), defined in SavedParameters.cpp.

#include "common/VariantValue.h"

#include <QString>
#include <QtGlobal>

class CParameterSavedValue
{
public:
    CParameterSavedValue() = default;
    CParameterSavedValue(int id, const QString& name, const CVariantValue& value)
        : m_nId(id), m_strName(name), m_value(value)
    {
    }

    int m_nId = 0;        // the declaration id
    QString m_strName;    // the declaration's name when the value was created
    CVariantValue m_value;
};

// The key of the first line, spelt as the files have always spelt it.
inline const QString SavedParameterAsynchronousKey = QStringLiteral("Asychronous");
// Fourth field of a line whose value is escaped.
inline const QString SavedParameterEscapedMark = QStringLiteral("escaped");
// A file larger than this is refused unread (and never written).
constexpr qint64 SavedParameterFileMaxBytes = 64 * 1024 * 1024;
