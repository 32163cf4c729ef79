#include "cvfile/GuardedFileStorage.h"

#include "cvfile/FileStorageXmlText.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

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

std::string TooLarge(const std::string& name, std::uint64_t size, const SFileStorageLimits& limits)
{
    return "The file " + Quoted(name) + " is too large (" + std::to_string(size) + " bytes, at most "
           + std::to_string(limits.maxBytes) + ").";
}

// A JSON text for a reader that takes it: line ends and control characters
// as for XML.
bool VetJsonText(const std::string& text, std::string& normal, std::string& error)
{
    normal.clear();
    normal.reserve(text.size());
    int line = 1;
    for (std::string::size_type at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            continue;
        if (c == '\r' || c == '\n') {
            normal += '\n';
            ++line;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return Fail(error, "line " + std::to_string(line) + ": a control character has no place in the text.");
        normal += c;
    }
    return true;
}

// A text as the library is to parse it.
struct SVettedText
{
    std::string normal;
    // The text itself where it is in the normal form, else `normal`.
    const std::string* parse = nullptr;
    // False where no node of it can be a matrix.
    bool mayHoldMatrix = true;
};

// The text as the library is to parse it, or false with the reason.
bool VetText(const std::string& text, const std::string& name, SVettedText& vetted, std::string& error,
             const SFileStorageLimits& limits)
{
    std::string& normal = vetted.normal;
    vetted.parse = &normal;
    if (text.empty())
        return Fail(error, "The file " + Quoted(name) + " is empty.");
    if (text.size() > limits.maxBytes)
        return Fail(error, TooLarge(name, text.size(), limits));
    const std::string::size_type start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const bool xml = text.compare(start, 5, "<?xml") == 0;
    const bool yaml = text.compare(start, 5, "%YAML") == 0;
    const bool json = text.compare(start, 1, "{") == 0;
    // The 4.6 YAML parser loops for ever on texts of a few bytes that no
    // simple check tells apart, so no YAML text is ever handed to it.
    if (yaml)
        return Fail(error, "The file " + Quoted(name)
                               + " is a YAML text; only OpenCV XML files are read (the library's YAML parser can hang "
                                 "on a damaged one).");
    if (json && !limits.xmlOnly) {
        if (!VetJsonText(text, normal, error))
            return Fail(error, "The file " + Quoted(name) + " cannot be read: " + error);
        return true;
    }
    if (json)
        return Fail(error, "The file " + Quoted(name) + " is a JSON text; only OpenCV XML files are read here.");
    if (!xml) {
        std::string::size_type first = start;
        while (first < text.size() && std::strchr(" \t\r\n\f\v", text[first]) != nullptr)
            ++first;
        if (first >= text.size())
            return Fail(error, "The file " + Quoted(name) + " holds only blanks.");
        if (first > start)
            return Fail(error, "The file " + Quoted(name)
                                   + " begins with blanks or empty lines: an XML file begins with its declaration "
                                     "(\"<?xml\").");
        return Fail(error, "The file " + Quoted(name) + " is not an OpenCV XML file: it does not begin with \"<?xml\".");
    }
    SFileStorageXmlFacts facts;
    if (!CheckFileStorageXml(text, normal, facts, error, limits.maxDepth))
        return Fail(error, "The file " + Quoted(name) + " is not an XML file this program can read: " + error);
    if (facts.normal)
        vetted.parse = &text;
    vetted.mayHoldMatrix = facts.namesDt;
    return true;
}

// Reads the whole file through one descriptor that is checked to be a
// regular file after it is opened, so that nothing can put a FIFO in its
// place between the check and the read.
bool ReadWhole(const std::string& path, std::string& text, std::string& error, const SFileStorageLimits& limits)
{
    if (!CheckRegularFile(path, error))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Fail(error, "Cannot open the file " + Quoted(path) + ": " + std::strerror(errno) + ".");
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Fail(error, Quoted(path) + " is not a regular file.");
    if (std::uint64_t(info.st_size) > limits.maxBytes)
        return Fail(error, TooLarge(path, std::uint64_t(info.st_size), limits));
    // Read straight into the text (a model file can be tens of megabytes),
    // with a byte to spare, so that the end is seen without growing it;
    // past the size the file had, in steps of 64 kB.
    text.assign(std::size_t(info.st_size) + 1, '\0');
    std::size_t have = 0;
    for (;;) {
        if (have == text.size())
            text.resize(have + 65536);
        const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(error, "Cannot read the file " + Quoted(path) + ": " + std::strerror(errno) + ".");
        if (got == 0)
            break;
        have += std::size_t(got);
        // A file that grows while it is read is held to the limit all the same.
        if (have > limits.maxBytes)
            return Fail(error, TooLarge(path, have, limits));
    }
    text.resize(have);
    return true;
}

int ChannelsOf(const cv::FileNode& dt)
{
    if (!dt.isString())
        return 1;
    const std::string text = dt.string();
    long channels = 0;
    std::size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && channels <= CV_CN_MAX)
        channels = channels * 10 + (text[at++] - '0');
    return channels > 0 ? int(std::min<long>(channels, CV_CN_MAX + 1)) : 1;
}

// Whether the matrix node `node` (a map with "dt" and sizes) declares no
// more than it holds; the reason otherwise.
bool CheckMatrixNode(const cv::FileNode& node, const std::string& key, std::string& why,
                     const SFileStorageLimits& limits)
{
    const cv::FileNode data = node["data"];
    const std::uint64_t held = data.size();
    const std::uint64_t channels = std::uint64_t(ChannelsOf(node["dt"]));
    const cv::FileNode rows = node["rows"], cols = node["cols"], sizes = node["sizes"];
    // Text reads as INT_MAX and a fraction is cut: only whole numbers are sizes.
    bool whole = (rows.empty() || rows.isInt()) && (cols.empty() || cols.isInt());
    for (cv::FileNodeIterator it = sizes.begin(); it != sizes.end() && whole; ++it)
        whole = (*it).isInt();
    if (!whole || (!sizes.empty() && !sizes.isSeq() && !sizes.isInt())) {
        why = "the matrix \"" + key + "\" has a size that is not a whole number.";
        return false;
    }
    if (!rows.empty() || !cols.empty()) {
        // A negative size is the library's own error.
        const std::int64_t r = std::max(0, int(rows)), c = std::max(0, int(cols));
        // By division, so that no product can overflow: rows x cols x channels <= held.
        const bool fits = r == 0 || c == 0
                          || (std::uint64_t(c) <= held / std::uint64_t(r)
                              && channels <= held / (std::uint64_t(r) * std::uint64_t(c)));
        if (!fits) {
            why = "the matrix \"" + key + "\" declares " + std::to_string(r) + " x " + std::to_string(c) + " x "
                  + std::to_string(channels) + " values but holds " + std::to_string(held) + ".";
            return false;
        }
    }
    if (!sizes.empty()) {
        std::uint64_t bytes = channels * sizeof(double);
        for (cv::FileNodeIterator it = sizes.begin(); it != sizes.end(); ++it) {
            const std::uint64_t size = std::uint64_t(std::max(0, int(*it)));
            if (size == 0) {
                bytes = 0;
                break;
            }
            if (bytes > limits.maxMatrixBytes / size) {
                why = "the matrix \"" + key + "\" declares a size of more than " + std::to_string(limits.maxMatrixBytes)
                      + " bytes.";
                return false;
            }
            bytes *= size;
        }
    }
    return true;
}

// Walks every node of the opened storage for matrices that declare more than
// they hold, before any reader calls cv::read on them.
bool CheckDeclaredSizes(const cv::FileStorage& storage, std::string& why, const SFileStorageLimits& limits)
{
    std::vector<std::pair<cv::FileNode, std::string>> pending;
    const cv::FileNode root = storage.root();
    pending.emplace_back(root, std::string());
    while (!pending.empty()) {
        const auto [node, key] = pending.back();
        pending.pop_back();
        if (!node.isMap() && !node.isSeq())
            continue;
        const bool matrix = node.isMap() && !node["dt"].empty()
                            && (!node["rows"].empty() || !node["cols"].empty() || !node["sizes"].empty());
        if (matrix && !CheckMatrixNode(node, key, why, limits))
            return false;
        for (cv::FileNodeIterator it = node.begin(); it != node.end(); ++it) {
            const cv::FileNode child = *it;
            if (child.isMap() || child.isSeq())
                pending.emplace_back(child, node.isMap() ? child.name() : key);
        }
    }
    return true;
}

bool OpenVetted(const SVettedText& vetted, const std::string& name, cv::FileStorage& storage, std::string& error,
                const SFileStorageLimits& limits)
{
    const bool opened = GuardFileStorageRead(
        [&] { storage.open(*vetted.parse, cv::FileStorage::READ | cv::FileStorage::MEMORY); }, name, error);
    if (!opened) {
        storage.release();
        return false;
    }
    if (!storage.isOpened())
        return Fail(error, "The file " + Quoted(name) + " cannot be read as an OpenCV XML file.");
    // The walk visits every node, which for a large forest costs half its
    // parse; a text without a "dt" element has no matrix to find.
    if (!vetted.mayHoldMatrix)
        return true;
    std::string why;
    bool fits = false;
    if (!GuardFileStorageRead([&] { fits = CheckDeclaredSizes(storage, why, limits); }, name, error)) {
        storage.release();
        return false;
    }
    if (!fits) {
        storage.release();
        return Fail(error, "The file " + Quoted(name) + " cannot be read: " + why);
    }
    return true;
}

// The parser's own errors carry the function's name as their text and
// "(line): text" as the function: put them the right way round.
std::string LibraryErrorText(const cv::Exception& e)
{
    if (e.code == cv::Error::StsParseError && e.func.size() > 3 && e.func[0] == '(') {
        const std::string::size_type close = e.func.find("): ");
        if (close != std::string::npos)
            return "line " + e.func.substr(1, close - 1) + ": " + e.func.substr(close + 3);
    }
    return e.err;
}

} // namespace

bool CheckRegularFile(const std::string& path, std::string& error)
{
    if (path.empty())
        return Fail(error, "No file was given.");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Fail(error, "The file " + Quoted(path) + " does not exist.");
    if (S_ISDIR(info.st_mode))
        return Fail(error, Quoted(path) + " is a folder, not a file.");
    if (!S_ISREG(info.st_mode))
        return Fail(error, Quoted(path) + " is not a regular file (a pipe, a socket or a device cannot be read here).");
    return true;
}

bool VetFileStorageFile(const std::string& path, std::string& error, const SFileStorageLimits& limits)
{
    cv::FileStorage storage;
    return OpenFileStorageRead(path, storage, error, limits);
}

bool OpenFileStorageRead(const std::string& path, cv::FileStorage& storage, std::string& error,
                         const SFileStorageLimits& limits)
{
    storage.release();
    std::string text;
    if (!ReadWhole(path, text, error, limits))
        return false;
    // The vetted bytes are what the library parses: the file cannot change
    // between the check and the read.
    return OpenFileStorageText(text, path, storage, error, limits);
}

bool OpenFileStorageText(const std::string& text, const std::string& name, cv::FileStorage& storage,
                         std::string& error, const SFileStorageLimits& limits)
{
    storage.release();
    SVettedText vetted;
    if (!VetText(text, name, vetted, error, limits))
        return false;
    return OpenVetted(vetted, name, storage, error, limits);
}

bool GuardFileStorageRead(const std::function<void()>& read, const std::string& path, std::string& error)
{
    try {
        read();
        return true;
    } catch (const cv::Exception& e) {
        return Fail(error, "The file " + Quoted(path) + " cannot be read: " + LibraryErrorText(e));
    } catch (const std::bad_alloc&) {
        return Fail(error, "The file " + Quoted(path) + " claims more memory than there is.");
    } catch (const std::exception& e) {
        return Fail(error, "The file " + Quoted(path) + " cannot be read: " + e.what());
    } catch (...) {
        return Fail(error, "The file " + Quoted(path) + " cannot be read.");
    }
}
