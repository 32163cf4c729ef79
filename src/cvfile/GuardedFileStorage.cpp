#include "cvfile/GuardedFileStorage.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

namespace {

bool Fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// The text's first bytes after a byte-order mark and blanks.
std::string::size_type ContentStart(const std::string& head)
{
    std::string::size_type at = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n'
                                || head[at] == '\f' || head[at] == '\v'))
        ++at;
    return at;
}

bool VetText(const std::string& text, const std::string& name, std::string& error, const SFileStorageLimits& limits)
{
    if (text.empty())
        return Fail(error, "The file " + Quoted(name) + " is empty.");
    if (text.size() > limits.maxBytes)
        return Fail(error, "The file " + Quoted(name) + " is too large (" + std::to_string(text.size())
                               + " bytes, at most " + std::to_string(limits.maxBytes) + ").");
    const std::string::size_type start = ContentStart(text);
    if (limits.xmlOnly && (start >= text.size() || text[start] != '<'))
        return Fail(error, "The file " + Quoted(name) + " is not an XML file.");
    return true;
}

bool ReadWhole(const std::string& path, std::string& text, std::string& error, const SFileStorageLimits& limits)
{
    if (!CheckRegularFile(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Fail(error, "Cannot open the file " + Quoted(path) + ".");
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0)
        return Fail(error, "Cannot read the file " + Quoted(path) + ".");
    if (std::uint64_t(size) > limits.maxBytes)
        return Fail(error, "The file " + Quoted(path) + " is too large (" + std::to_string(size) + " bytes, at most "
                               + std::to_string(limits.maxBytes) + ").");
    file.seekg(0, std::ios::beg);
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad())
        return Fail(error, "Cannot read the file " + Quoted(path) + ".");
    return true;
}

} // namespace

bool CheckRegularFile(const std::string& path, std::string& error)
{
    if (path.empty())
        return Fail(error, "No file was given.");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Fail(error, "The file " + Quoted(path) + " does not exist.");
    if (!S_ISREG(info.st_mode))
        return Fail(error, Quoted(path) + " is not a regular file.");
    return true;
}

bool VetFileStorageFile(const std::string& path, std::string& error, const SFileStorageLimits& limits)
{
    std::string text;
    return ReadWhole(path, text, error, limits) && VetText(text, path, error, limits);
}

bool OpenFileStorageRead(const std::string& path, cv::FileStorage& storage, std::string& error,
                         const SFileStorageLimits& limits)
{
    std::string text;
    if (!ReadWhole(path, text, error, limits) || !VetText(text, path, error, limits))
        return false;
    // The vetted bytes are what the library parses: the file cannot change
    // between the check and the read.
    return OpenFileStorageText(text, path, storage, error, limits);
}

bool OpenFileStorageText(const std::string& text, const std::string& name, cv::FileStorage& storage,
                         std::string& error, const SFileStorageLimits& limits)
{
    storage.release();
    if (!VetText(text, name, error, limits))
        return false;
    const int format = limits.xmlOnly ? cv::FileStorage::FORMAT_XML : cv::FileStorage::FORMAT_AUTO;
    const bool opened = GuardFileStorageRead(
        [&] { storage.open(text, cv::FileStorage::READ | cv::FileStorage::MEMORY | format); }, name, error);
    if (!opened)
        return false;
    if (!storage.isOpened())
        return Fail(error, "The file " + Quoted(name) + " cannot be read as an OpenCV XML file.");
    return true;
}

bool GuardFileStorageRead(const std::function<void()>& read, const std::string& path, std::string& error)
{
    try {
        read();
        return true;
    } catch (const cv::Exception& e) {
        return Fail(error, "The file " + Quoted(path) + " cannot be read: " + e.err);
    } catch (const std::bad_alloc&) {
        return Fail(error, "The file " + Quoted(path) + " claims more memory than there is.");
    } catch (const std::exception& e) {
        return Fail(error, "The file " + Quoted(path) + " cannot be read: " + e.what());
    } catch (...) {
        return Fail(error, "The file " + Quoted(path) + " cannot be read.");
    }
}
