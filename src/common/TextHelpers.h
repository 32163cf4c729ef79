#pragma once
// Number/text conversions (independent of the locale), path helpers and the
// program folder. All functions may be called from any thread.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdarg>

// "%.<p>lf" for a precision of 1 to 20, else "%lf" (six decimals), exactly as
// printf prints it in the C locale: ties of the exact binary value to even,
// the sign of -0.0 kept. Every "%f" the program stores or shows comes from here.
QString DoubleToText(double value, int precision = 0);
// "%.<p>f" for a precision of 1 to 20, else "%f" (the float widened).
QString FloatToText(float value, int precision = 0);
// A text TextToDouble (TextToFloat) reads back as exactly the value, for a
// field that shows a real to be used again: "%lf" ("%f") whenever six decimals
// hold it, so such texts stay as they always were; else the fewest further
// decimals (up to 17) that hold it; else, and for a magnitude of 1e15 or more
// (whose "%lf" runs to hundreds of digits), the shortest form ("1e-20", "1e+300").
QString DoubleToExactText(double value);
QString FloatToExactText(float value);
// The shortest text that TextToDouble (TextToFloat) reads back as exactly the
// value of its type ("0.1", "3e-07", "1e+300", "nan"), in the C locale: every
// real the program writes into a file that it or a person reads back.
QString DoubleToStoredText(double value);
QString FloatToStoredText(float value);
void AppendStoredText(QString& text, double value);
void AppendStoredText(QString& text, float value);
// printf in the C locale, whatever the process locale; "%s" takes UTF-8.
QString FormatCText(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
QString FormatCTextV(const char* format, va_list args);
// At least <p> digits, zero-padded, for a precision of 1 to 20, else "%d".
QString IntToText(int value, int precision = 0);
QString PointerToText(const void* pointer);

// wcstod/wcstof in the C locale: leading blanks, the longest valid prefix, 0 when none.
double TextToDouble(const QString& text);
float TextToFloat(const QString& text);
// Leading blanks, sign, digits up to the first other character; 0 when none;
// clamped to INT_MIN/INT_MAX on overflow.
int TextToInt(const QString& text);
// The blanks the number readers above skip before a number (ASCII white space).
bool IsNumberTextBlank(QChar ch);
// wcstol base 16 (an optional "0x"), clamped to the int range.
int HexTextToInt(const QString& text);

// The fields of one record of a stored file: the text cut at every separator
// (empty fields kept), spaces (U+0020 only) trimmed from both ends of each.
// Quotes and brackets are data here: no field can hold the separator, so
// nothing needs quoting.
QStringList SplitRecordFields(const QString& record, QChar separator);

// Removes the last n characters (all of a shorter text); returns 0.
int CutTextTail(QString& text, int n);
// Whole seconds first minus second (each truncated), low 32 bits; 0 when either time is invalid.
int GetSecondsBetween(const QDateTime& first, const QDateTime& second);

// The program folder with its final '/': the executable's folder when writable,
// else the per-user application data folder (created).
QString GetModuleDirectory();
// Overrides the program folder (tests, the application); an empty text restores the default.
void SetModuleDirectory(const QString& folder);

// Everything up to and including the last '/'; empty when there is none.
QString GetDirectoryPart(const QString& path);
// The text after the last '/'. Unless keepExtension is set, a name holding a '.'
// loses its last '.' and what follows, which goes to extension; otherwise the
// extension is left as it was.
QString GetFileNamePart(const QString& path, bool keepExtension, QString& extension);
bool IsDirectoryPath(const QString& path);
bool IsExistingFilePath(const QString& path);
// Creates every missing folder of the path's directory part (an absolute path
// stays absolute). 0, or -1 when a folder cannot be created.
int CreateDirectoryTree(const QString& path);
// Creates the folder tree; when the path is taken, rewrites it as
// <dir><name>_<n>.<ext> with the first free n. Returns the number after the one used
// (n itself when the path was free).
int MakeUniqueFilePath(QString& path, int n);
