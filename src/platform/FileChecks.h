#pragma once
// Qt twins of the guarded way into OpenCV's file parser
// (cvfile/GuardedFileStorage.h), for readers that hold their paths and texts
// as QString: one rule for what may be opened, written once there.

#include <QString>
#include <QtGlobal>

// Generous for any matrix, model or cascade this program reads; far beyond it
// the parsers above would take minutes and gigabytes.
inline constexpr qint64 XmlFileDefaultMaxBytes = qint64(256) << 20;

// True when `path` names an existing regular file (or a link to one): not a
// folder, a FIFO or a device, which could block a reader for ever. Every
// reader of a file a person picks asks this before it opens the file.
// Otherwise false with the reason in `error` (when given).
bool CheckRegularFile(const QString& path, QString* error = nullptr);

// True when `path` names a regular file of at most `maxBytes` bytes (a
// negative `maxBytes`: any size) that OpenCV's FileStorage can be given
// safely: an OpenCV XML file that passes every check of the guarded parser,
// parsed once. Otherwise false with the reason in `error` (when given).
// Readers that then parse the file open it with OpenFileStorageRead instead,
// which parses the vetted bytes themselves.
bool CheckXmlFile(const QString& path, QString* error = nullptr, qint64 maxBytes = XmlFileDefaultMaxBytes);
