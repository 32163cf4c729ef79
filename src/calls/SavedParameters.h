#pragma once
// Remembered parameter values of a function and the layout of their
// saved-parameter file (".fps", one per function, in the group's folder).
//
// The file is UTF-16LE text without byte-order mark, lines joined by "\n" with
// none after the last (a reader also takes "\r\n" and a leading mark):
//     Asychronous<TAB><flag>
//     <id><TAB><name><TAB><value>            one line per remembered value
// A value holding a tab or a line end cannot stand in that line as it is. It
// is written escaped ("\\" for a backslash, "\t", "\n", "\r") and the line gets
// a fourth field, the mark "escaped". Every other value is written exactly as
// it is, so files written before the escape existed (which never carry the
// mark) read as they always did; a backslash means an escape only on a marked
// line. A real number is written as the shortest text that reads back as the
// same value ("0.5", "1e-07", "1e+300"; files of earlier versions hold "%lf",
// which reads as before). Quotes are plain data: no field holds a tab or line
// end, so nothing is quoted.
//
// Here is the file itself; what a function makes of its lines (which id names
// which declaration, which value type a text is read as) is the function's
// (IFunctionCallConfig::LoadFromFile and SaveToFile).

#include "common/VariantValue.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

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

// One value line of a saved-parameter file, its value text unescaped.
struct SSavedParameterLine
{
    int lineNumber = 0;  // from 1
    int id = 0;
    QString name;
    QString valueText;
};

// What a saved-parameter file holds.
struct SSavedParameterFile
{
    bool hasAsynchronous = false;
    int asynchronous = 0;
    std::vector<SSavedParameterLine> lines;
};

// Reads the file at the path into `file`. The first line is taken as the flag
// line whatever its key. Damaged lines are skipped, each with a line in
// `problems`; false (and a problem) when nothing could be read.
bool ReadSavedParameterFile(const QString& path, SSavedParameterFile& file, QStringList& problems);
// Writes the file atomically; false with the reason when it could not.
bool WriteSavedParameterFile(const QString& path, int asynchronous, const std::vector<CParameterSavedValue>& values,
                             QString* error);
// The path of a function's file in a folder.
QString SavedParameterFilePath(const QString& folder, const QString& functionName);

// A number field read as TextToInt, TextToFloat and TextToDouble read it: the
// number it starts with, whatever follows (a "\r", "3.000000" for an int). A
// field that starts with no number at all is refused rather than read as 0.
bool ReadSavedParameterNumber(const QString& text, int& value);
bool ReadSavedParameterNumber(const QString& text, float& value);
bool ReadSavedParameterNumber(const QString& text, double& value);
