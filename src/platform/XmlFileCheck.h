#pragma once
// A strict well-formedness check for XML files, run before a file reaches a
// parser that trusts its input. OpenCV's cv::FileStorage (and every loader
// built on it: models, cascades, detectors) reads past the end of some
// truncated files and dies with a segmentation fault no handler can catch, so
// each XML reader of the program checks the file here first.

#include <QString>
#include <QtGlobal>

// Generous for any matrix, model or cascade this program reads; far beyond it
// the parsers above would take minutes and gigabytes.
inline constexpr qint64 XmlFileDefaultMaxBytes = qint64(256) << 20;

// True when `path` names an existing regular file (or a link to one) of at
// most `maxBytes` bytes (a negative `maxBytes`: any size) whose content reads
// to its end as well-formed XML: no syntax or encoding error, exactly one root
// element, the document complete. The file is streamed, never held whole.
// Otherwise false with the reason in `error` (when given): a missing, empty,
// too large or unreadable file, or the line, column and fault of malformed
// content.
//
// Well-formed is not the same as readable by a given parser (OpenCV refuses a
// DOCTYPE, for instance): callers still handle their parser's own errors.
bool CheckXmlFile(const QString& path, QString* error = nullptr, qint64 maxBytes = XmlFileDefaultMaxBytes);
