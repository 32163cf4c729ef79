#pragma once
// Every reader that gives OpenCV's FileStorage parser a file or a text from
// outside the program (matrix imports, models, cascades, DPM models, the
// trainer's stage and parameter files) goes through here. The 4.6 parser dies
// or never returns on some texts, and throws exceptions that are not
// cv::Exception on others; these functions refuse such input before the
// library sees it and turn whatever the library throws into an error text.
//
// What reaches the library:
// - a regular file (not a folder, FIFO or device), not empty, within
//   `maxBytes`;
// - a complete XML document in the normal form of FileStorageXmlText.h
//   (blanks and line ends the parser mishandles normalised, cut or unbalanced
//   markup and deep nesting refused). A text beginning with "%YAML" or '{'
//   makes the library parse YAML or JSON whatever format it is told. Its
//   YAML parser hangs on texts of a few bytes, so YAML is never read; JSON
//   only where a reader asks for it (`xmlOnly` false);
// - once opened, no matrix node that declares more elements than its data
//   holds (cv::read allocates the declared size before it counts the data).
//
// Every function returns true on success; on failure it returns false and
// sets `error` to a text that names the file. No function throws.

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <string>

struct SFileStorageLimits {
    // Far beyond any matrix, model or cascade this program reads.
    std::uint64_t maxBytes = std::uint64_t(256) << 20;
    // The program writes XML only, so by default it reads XML only; false
    // admits JSON as well (never YAML).
    bool xmlOnly = true;
    // Elements nested deeper overflow the parser's stack; the deepest file the
    // library writes for a model nests about ten.
    int maxDepth = 256;
    // Bytes an n-dimensional or sparse matrix node ("sizes") may declare: its
    // data cannot be counted against the declaration, as a sparse one holds
    // fewer values than its size.
    std::uint64_t maxMatrixBytes = std::uint64_t(1) << 30;
};

// True when `path` names an existing regular file (or a link to one): not a
// folder, a FIFO or a device, which could block a reader for ever.
bool CheckRegularFile(const std::string& path, std::string& error);

// Checks the file for what the parser is known to crash or hang on: a regular
// file within the limits whose text passes the checks above, parsed once in
// memory. Used before a library loader that takes a path
// (CascadeClassifier::load, DPMDetector::create, StatModel loads); such a
// loader reads the file again, so a reader that can hand the library an
// opened storage instead (Algorithm::read, CascadeClassifier::read) prefers
// OpenFileStorageRead.
bool VetFileStorageFile(const std::string& path, std::string& error, const SFileStorageLimits& limits = {});

// Vets the file, then opens it for reading. The library parses the vetted
// bytes, not the file again.
bool OpenFileStorageRead(const std::string& path, cv::FileStorage& storage, std::string& error,
                         const SFileStorageLimits& limits = {});

// Vets a text held in memory, then opens it for reading. `name` says where
// the text came from in error texts.
bool OpenFileStorageText(const std::string& text, const std::string& name, cv::FileStorage& storage,
                         std::string& error, const SFileStorageLimits& limits = {});

// Runs a library read of a vetted file or of nodes of an opened storage
// (cv::read, Algorithm::read, CascadeClassifier::load) and turns every
// exception it throws into an error text naming `path`.
bool GuardFileStorageRead(const std::function<void()>& read, const std::string& path, std::string& error);
