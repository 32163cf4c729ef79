#pragma once
// Every reader that gives OpenCV's FileStorage parser a file or a text from
// outside the program (matrix imports, models, cascades, DPM models, the
// trainer's stage and parameter files) goes through here. The 4.6 parser dies
// or never returns on some texts, and throws exceptions that are not
// cv::Exception on others; these functions refuse such input before the
// library sees it and turn whatever the library throws into an error text.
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
    // The program writes XML only, so by default it reads XML only.
    bool xmlOnly = true;
};

// True when `path` names an existing regular file (or a link to one): not a
// folder, a FIFO or a device, which could block a reader for ever.
bool CheckRegularFile(const std::string& path, std::string& error);

// Checks the file for what the parser is known to crash or hang on, without
// opening it in the library: a regular file, not empty, within the limits,
// XML when only XML is read. Used before a library loader that takes a path
// (CascadeClassifier::load, DPMDetector::create, StatModel loads).
bool VetFileStorageFile(const std::string& path, std::string& error, const SFileStorageLimits& limits = {});

// Vets the file, then opens it for reading.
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
