/*
 * Supplies the trainer with 8-bit, one-channel samples of the window size. Positives come from a
 * sample vector file, whose header is checked against the file before any sample is read.
 * Negatives are cut from the pictures named in a background list: each picture is scaled down to
 * the smallest level that holds the window, then scanned with half-window steps, then enlarged by
 * the square root of two per level until it reaches full size. The reader then moves on to the
 * next picture. Both readers must be created before their get is called.
 */
#include "traincascade/imagestorage.h"

#include "cvfile/GuardedFileStorage.h"
#include "traincascade/TrainerError.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace {

// Unit name passed to every raised error and assertion in this file.
constexpr const char* ImageStorageUnit = "imagestorage";

// Wraps a path in double quotes for error texts, so spaces or an empty path stay visible.
std::string QuotedPath(const std::string& path)
{
    return "\"" + path + "\"";
}

// True when `path` is a regular file of at most `maxBytes` bytes; else false
// with the reason in `error`.
bool RegularFileWithin(const std::string& path, std::uint64_t maxBytes, const char* what, std::string& error)
{
    // A FIFO or a device would block the reader or never end.
    if (!CheckRegularFile(path, error))
        return false;
    struct stat info {};
    // The regular-file check has already passed; stat is needed here only for the size compared
    // below.
    if (::stat(path.c_str(), &info) != 0) {
        error = "Cannot read the " + std::string(what) + " " + QuotedPath(path) + ": " + std::strerror(errno) + ".";
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error = "The " + std::string(what) + " " + QuotedPath(path) + " has " + std::to_string(info.st_size) +
                " bytes; it may have at most " + std::to_string(maxBytes) + ".";
        return false;
    }
    return true;
}

} // namespace

// The error text is cleared first, so errorText() reports only this attempt. Because of &&, the
// background list is not read when the vector file fails to open.
bool CvCascadeImageReader::create(const std::string _posFilename, const std::string _negFilename, cv::Size _winSize)
{
    error.clear();
    return positiveReader.create(_posFilename, error) && negativeReader.create(_negFilename, _winSize, error);
}

// The positives' create takes the file without reopening it, but can still raise on a damaged
// header; only the negatives can return false here.
bool CvCascadeImageReader::create(CSampleVectorReader&& _positives, const std::string _negFilename, cv::Size _winSize)
{
    error.clear();
    positiveReader.create(std::move(_positives));
    return negativeReader.create(_negFilename, _winSize, error);
}

// ---------------------------------------------------------------------------
// Positives

namespace {

// Every damaged or empty vector file is reported through this one error code and origin.
[[noreturn]] void RaiseVectorFileError(const std::string& message)
{
    traincascade::RaiseError(cv::Error::StsParseError, message, "CvCascadeImageReader::PosReader::create",
                             ImageStorageUnit);
}

} // namespace

bool CvCascadeImageReader::PosReader::create(const std::string _filename, std::string& error)
{
    // Zeroed first, so a reader whose open fails reports zero samples of zero pixels.
    count = vecSize = 0;
    CSampleVectorReader opened;
    std::string refusal;
    if (!opened.Open(_filename, refusal)) {
        switch (opened.Fault()) {
        case CSampleVectorReader::FaultNotRegular:
            error = refusal;
            return false;
        case CSampleVectorReader::FaultCannotOpen:
            error = "Cannot open the vector file " + QuotedPath(_filename) + ": " +
                    std::strerror(opened.SystemError()) + ".";
            return false;
        case CSampleVectorReader::FaultShortHeader:
            // Never returns, so this case does not fall through into default.
            RaiseVectorFileError(cv::format("wrong file format for %s\n", _filename.c_str()));
        default:
            // The header's numbers are judged below, as for a file whose
            // length holds what it announces.
            break;
        }
    }
    // Remaining faults, such as fewer samples than announced, are raised by the checks in the
    // overload below.
    create(std::move(opened));
    return true;
}

// The header values are read, checked, and only then is the file rewound. A failed check raises
// and leaves count and vecSize as read from the header.
void CvCascadeImageReader::PosReader::create(CSampleVectorReader&& _file)
{
    file = std::move(_file);
    count = file.Count();
    vecSize = file.SampleSize();
    const std::string& path = file.Path();
    // The header is checked against the file before anything is allocated:
    // a damaged header must not ask for gigabytes, and positives must not run
    // out in the middle of a stage because the file is shorter than it says.
    if (count <= 0)
        RaiseVectorFileError("The vector file " + QuotedPath(path) + " holds no samples (its header announces " +
                             std::to_string(count) + ").");
    // A sample must have at least one pixel and fewer than SampleVectorMaxPixels.
    if (vecSize <= 0 || vecSize >= SampleVectorMaxPixels)
        RaiseVectorFileError("The vector file " + QuotedPath(path) + " is damaged: its header gives " +
                             std::to_string(vecSize) + " pixels a sample.");
    if (file.Fault() == CSampleVectorReader::FaultFewerSamples || !file.IsOpen())
        RaiseVectorFileError("The vector file " + QuotedPath(path) + " is damaged: its header announces " +
                             std::to_string(count) + " samples of " + std::to_string(vecSize) +
                             " pixels, but it holds " + std::to_string(file.Held()) + ".");
    // Rewinds to the first sample, so the first get after create returns sample 0.
    file.Restart();
}

bool CvCascadeImageReader::PosReader::get(cv::Mat& _img)
{
    // The caller preallocates the image; its area must equal the file's pixels per sample.
    TRAINER_ASSERT(_img.rows * _img.cols == vecSize, "CvCascadeImageReader::PosReader::get", ImageStorageUnit);
    TRAINER_ASSERT(_img.type() == CV_8UC1, "CvCascadeImageReader::PosReader::get", ImageStorageUnit);
    std::string error;
    if (file.Next(_img, _img.size(), error))
        return true;
    // The two listed faults raise with distinct texts; any other failure returns false.
    switch (file.Fault()) {
    case CSampleVectorReader::FaultEndsBeforeSample:
        traincascade::RaiseError(cv::Error::StsBadArg,
                                 "Can not get new positive sample. The most possible reason is insufficient count of "
                                 "samples in given vec-file.\n",
                                 "CvCascadeImageReader::PosReader::get", ImageStorageUnit);
    case CSampleVectorReader::FaultEndsInsideSample:
        traincascade::RaiseError(cv::Error::StsBadArg,
                                 "Can not get new positive sample. Seems that vec-file has incorrect structure.\n",
                                 "CvCascadeImageReader::PosReader::get", ImageStorageUnit);
    default:
        return false; // every sample was delivered
    }
}

void CvCascadeImageReader::PosReader::restart()
{
    // Only a reader whose create succeeded may be rewound.
    TRAINER_ASSERT(file.IsOpen(), "CvCascadeImageReader::PosReader::restart", ImageStorageUnit);
    file.Restart();
}

// ---------------------------------------------------------------------------
// Negatives

bool CvCascadeImageReader::NegReader::create(const std::string _filename, cv::Size _winSize, std::string& error)
{
    // Cleared first, so after a failed create the list is empty and advanceImage returns false.
    imageFiles.clear();
    if (!RegularFileWithin(_filename, maxListBytes, "background list", error))
        return false;
    std::ifstream file(_filename, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        error = "Cannot open the background list " + QuotedPath(_filename) + ": " + std::strerror(errno) + ".";
        return false;
    }
    // The file may have grown since the check: reading stops past the limit.
    std::string text;
    // Reads in 64 KiB chunks.
    std::vector<char> chunk(std::size_t(1) << 16);
    // Reading goes on while the text is within the limit, so one chunk past it is enough to detect
    // a file that grew.
    while (text.size() <= maxListBytes) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (file.gcount() <= 0)
            break;
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    }
    if (text.size() > maxListBytes) {
        error = "The background list " + QuotedPath(_filename) + " has more than " + std::to_string(maxListBytes) +
                " bytes.";
        return false;
    }
    // Trailing blanks, tabs and carriage returns are trimmed, but leading ones are kept. Lines
    // starting with '#' are skipped. The first empty line ends the list, and any entries after it
    // are ignored.
    for (std::size_t at = 0; at < text.size();) {
        // For a last line with no newline, find gives npos, which the min turns into the text
        // length.
        const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, lineEnd - at);
        at = lineEnd + 1;
        const std::size_t end = line.find_last_not_of(" \n\r\t");
        // A line of only whitespace is erased entirely, so it counts as empty and ends the list.
        line.erase(end == std::string::npos ? 0 : end + 1);
        if (line.empty())
            break;
        if (line[0] == '#')
            continue;
        imageFiles.push_back(line);
    }
    winSize = _winSize;
    // The cursor is reset and both pictures released, so the first get calls advanceImage.
    last = wrapCount = 0;
    src.release();
    img.release();
    return true;
}

bool CvCascadeImageReader::NegReader::advanceImage()
{
    const std::size_t n = imageFiles.size();
    const int w = winSize.width;
    const int h = winSize.height;
    if (n == 0 || w <= 0 || h <= 0)
        return false;
    int x = -1, y = -1;
    bool accepted = false;
    // At most one pass round the list: a picture that is unreadable, not 8-bit, or smaller than
    // the window is skipped.
    for (std::size_t attempt = 0; attempt < n && !accepted; ++attempt) {
        const std::string& entry = imageFiles[last++];
        std::string unusable;
        src.release();
        if (RegularFileWithin(entry, maxPictureBytes, "background picture", unusable)) {
            try {
                src = cv::imread(entry, cv::IMREAD_GRAYSCALE);
            } catch (const cv::Exception&) {
                src.release(); // a picture the library refuses is skipped as one it cannot read
            }
        }
        if (src.empty()) {
            last %= n;
            continue;
        }
        // wrapCount grows by one each time last reaches n, and wraps at w*h. Each pass round the
        // list therefore starts the windows at a different offset, for example (1, 0) on the
        // second pass when w = 24.
        wrapCount = (wrapCount + last / n) % (static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        last %= n;
        // The offset is clamped so the window still fits. A picture narrower or lower than the
        // window gives a negative value and is rejected.
        x = std::min(static_cast<int>(wrapCount % static_cast<std::size_t>(w)), src.cols - w);
        y = std::min(static_cast<int>(wrapCount / static_cast<std::size_t>(w)), src.rows - h);
        accepted = src.type() == CV_8UC1 && x >= 0 && y >= 0;
    }
    if (!accepted) {
        src.release();
        img.release();
        return false;
    }
    offset = point = cv::Point(x, y);
    // The smallest scale at which the window fits at the offset. For a 100 x 50 picture with a 24
    // x 24 window at (0, 0): max(0.24, 0.48) = 0.48, rounded to a 48 x 24 first level.
    scale = std::max(static_cast<float>(w + x) / static_cast<float>(src.cols),
                     static_cast<float>(h + y) / static_cast<float>(src.rows));
    const cv::Size first(static_cast<int>(scale * static_cast<float>(src.cols) + 0.5f),
                         static_cast<int>(scale * static_cast<float>(src.rows) + 0.5f));
    cv::resize(src, img, first, 0, 0, cv::INTER_LINEAR_EXACT);
    return true;
}

bool CvCascadeImageReader::NegReader::get(cv::Mat& _img)
{
    // The caller preallocates an 8-bit image of exactly the window size.
    TRAINER_ASSERT(!_img.empty(), "CvCascadeImageReader::NegReader::get", ImageStorageUnit);
    TRAINER_ASSERT(_img.type() == CV_8UC1, "CvCascadeImageReader::NegReader::get", ImageStorageUnit);
    TRAINER_ASSERT(_img.cols == winSize.width, "CvCascadeImageReader::NegReader::get", ImageStorageUnit);
    TRAINER_ASSERT(_img.rows == winSize.height, "CvCascadeImageReader::NegReader::get", ImageStorageUnit);
    if (img.empty() && !advanceImage())
        return false;
    // Rounding of a level's size must never put the window outside it.
    for (std::size_t tries = 0; point.x + winSize.width > img.cols || point.y + winSize.height > img.rows; ++tries)
        if (tries > imageFiles.size() || !advanceImage())
            return false;
    // The window at the current point is copied before the point moves on, so the first call
    // returns the window at the offset.
    img(cv::Rect(point, winSize)).copyTo(_img);

    const float w = static_cast<float>(winSize.width);
    const float h = static_cast<float>(winSize.height);
    // Steps right by stepFraction of the width while another step fits. With a width of 24: from x
    // = 0, 0 + 36 < 48 moves to 12; at 12, 48 is not < 48, so the row ends.
    if (static_cast<int>(static_cast<float>(point.x) + (1.0f + stepFraction) * w) < img.cols) {
        point.x += static_cast<int>(stepFraction * w);
    } else {
        point.x = offset.x;
        if (static_cast<int>(static_cast<float>(point.y) + (1.0f + stepFraction) * h) < img.rows) {
            point.y += static_cast<int>(stepFraction * h);
        } else {
            point.y = offset.y;
            // Both directions are exhausted: the next level is sqrt(2) larger (0.48 gives 0.679, a
            // 67 x 33 level). Once the scale exceeds 1, the next picture is taken instead.
            scale *= scaleRatio;
            if (scale <= 1.0f) {
                // These sizes are truncated, not rounded, which the loop before the copy guards
                // against.
                const cv::Size level(static_cast<int>(scale * static_cast<float>(src.cols)),
                                     static_cast<int>(scale * static_cast<float>(src.rows)));
                cv::resize(src, img, level, 0, 0, cv::INTER_LINEAR_EXACT);
            } else if (!advanceImage()) {
                return false;
            }
        }
    }
    return true;
}
