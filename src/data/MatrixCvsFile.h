#pragma once
// ".cvs" files: the comma-separated text of one matrix plane.
//
// One line per plane row, cells joined by "," ("%d" for BYTE and INT; FLOAT
// and DOUBLE as the shortest text that reads back as the same value, "0.5",
// "1e-07"; files of earlier versions hold "%f"), written as UTF-16LE with a
// byte-order mark and CR LF line ends. Reading accepts LF or CR LF and
// UTF-16LE, UTF-16BE or UTF-8 text with or without a byte-order mark.

#include "common/VariantValue.h"

#include <QString>

// Writes the plane as a ".cvs" file (atomically). False with the reason.
bool WriteMatrixPlaneCvs(const QString& path, const CMatrixBlob& plane, QString* error = nullptr);

// Results of ReadMatrixPlaneCvs.
enum ECvsReadResult : int {
    CVS_READ_DONE = 0,
    CVS_READ_NOT_OPENED = -1,  // the file cannot be opened
    CVS_READ_MALFORMED = -2,   // not readable text, or a piece that is not a number
};

// Reads up to the plane's rows lines and, of each, up to its columns pieces
// into the plane. Every piece used must be empty (read as 0) or a number the
// plane's cells hold: 0 to 255 for BYTE, the int range for INT (a fraction is
// cut toward 0, an exponent read: "1e3" is 1000), the float or double range
// for FLOAT and DOUBLE (an infinity only where the piece says inf, and no
// non-zero number that would read as 0). Otherwise nothing is written and the
// reason names the line and the value. Missing lines and pieces leave their
// cells as they were.
int ReadMatrixPlaneCvs(const QString& path, CMatrixBlob& plane, QString* error = nullptr);
