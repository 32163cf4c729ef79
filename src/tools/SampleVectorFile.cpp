/*
 * Builds a vector file on one temporary file in three steps. Open creates the file beside the
 * target and buffers a header whose count is zero. Write appends encoded samples and writes the
 * buffer out whenever it passes 1 MiB. Commit flushes the buffer, patches the count, syncs, closes
 * and renames the file over the target. Discard, which Open and the destructor also run, closes
 * and removes any temporary file, so a failed step leaves the target as it was.
 */
#include "tools/SampleVectorFile.h"

#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Samples are gathered up to this many bytes before a write.
constexpr size_t WriteChunkBytes = size_t(1) << 20;

std::string SystemError(const std::string& what, int code)
{
    return what + ": " + std::strerror(code) + ".";
}

// The permission bits a new file gets from this process (umask cannot be read
// without changing it, which would race with other threads).
mode_t NewFileMode()
{
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            // The status line reads like "Umask:\t0022"; the rest is parsed in base 8, giving 022
            // and a mode of 0644. Without such a line the mask stays 022.
            mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            break;
        }
    }
    return 0666 & ~mask;
}

bool WriteAll(int fd, const unsigned char* data, size_t size, std::string& error)
{
    while (size > 0) {
        // write may take only part of the bytes, so the loop advances by what was written and
        // retries an interrupted call.
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            error = SystemError("Cannot write the sample vector file", errno);
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

void AppendInt32(std::vector<unsigned char>& bytes, std::int32_t value)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}

} // namespace

cv::Mat MakeSampleVectorSample(const cv::Mat& gray, const cv::Rect& rect, cv::Size size)
{
    const cv::Mat object(gray, rect);
    // Shrinking averages the pixels; enlarging (in either direction) interpolates exactly.
    const int interpolation =
        rect.width < size.width || rect.height < size.height ? cv::INTER_LINEAR_EXACT : cv::INTER_AREA;
    cv::Mat sample;
    cv::resize(object, sample, size, 0, 0, interpolation);
    return sample;
}

// ----------------------------------------------------------------- writer

CSampleVectorWriter::~CSampleVectorWriter()
{
    Discard();
}

bool CSampleVectorWriter::Open(const std::string& path, int width, int height, std::string& error)
{
    Discard();
    m_strPath = path;
    m_size = cv::Size(width, height);
    m_nWritten = 0;
    // mkostemp replaces the six X's in place, so the pattern must be a writable copy ending in
    // NUL.
    std::vector<char> pattern(path.begin(), path.end());
    const std::string suffix = ".XXXXXX";
    pattern.insert(pattern.end(), suffix.begin(), suffix.end());
    pattern.push_back('\0');
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        error = SystemError("Cannot create a file beside \"" + path + "\"", errno);
        return false;
    }
    m_strTemporary = pattern.data();
    ::fchmod(m_fd, NewFileMode());
    m_buffer.clear();
    m_buffer.reserve(WriteChunkBytes);
    // The count is written at Commit; the two zeros close the header.
    AppendInt32(m_buffer, 0);
    AppendInt32(m_buffer, static_cast<std::int32_t>(static_cast<std::int64_t>(width) * height));
    AppendInt32(m_buffer, 0);
    return true;
}

bool CSampleVectorWriter::Flush(std::string& error)
{
    const bool written = WriteAll(m_fd, m_buffer.data(), m_buffer.size(), error);
    m_buffer.clear();
    return written;
}

bool CSampleVectorWriter::Write(const cv::Mat& sample, std::string& error)
{
    if (m_fd < 0) {
        error = "The sample vector file is not open.";
        return false;
    }
    CV_Assert(sample.type() == CV_8UC1 && sample.size() == m_size);
    // Each sample takes 1 + 2 x width x height bytes: a zero byte, then every pixel followed by a
    // zero byte. For 24 x 24 that is 1153 bytes, so the buffer is first written out at the 910th
    // sample.
    m_buffer.push_back(0);
    for (int r = 0; r < sample.rows; ++r) {
        const uchar* row = sample.ptr<uchar>(r);
        for (int c = 0; c < sample.cols; ++c) {
            m_buffer.push_back(row[c]);
            m_buffer.push_back(0);
        }
    }
    ++m_nWritten;
    // On a failed write the temporary file is removed, so later calls report the writer as not
    // open.
    if (m_buffer.size() >= WriteChunkBytes && !Flush(error)) {
        Discard();
        return false;
    }
    return true;
}

bool CSampleVectorWriter::Commit(std::string& error)
{
    if (m_fd < 0) {
        error = "The sample vector file is not open.";
        return false;
    }
    const std::int32_t count = m_nWritten;
    bool done = Flush(error);
    if (done && ::pwrite(m_fd, &count, sizeof count, 0) != static_cast<ssize_t>(sizeof count)) {
        error = SystemError("Cannot write the sample vector file's header", errno);
        done = false;
    }
    // Synced before the rename, so the data is on the disk before the file takes the target's
    // name.
    if (done && ::fsync(m_fd) != 0) {
        error = SystemError("Cannot put the sample vector file on the disk", errno);
        done = false;
    }
    const int fd = m_fd;
    // Marked closed before close, so the descriptor is given up whatever close returns. A close
    // error counts only when no earlier step failed, which keeps the first reason.
    m_fd = -1;
    if (::close(fd) != 0 && done) {
        error = SystemError("Cannot close the sample vector file", errno);
        done = false;
    }
    if (done && ::rename(m_strTemporary.c_str(), m_strPath.c_str()) != 0) {
        error = SystemError("Cannot replace \"" + m_strPath + "\"", errno);
        done = false;
    }
    if (!done)
        ::unlink(m_strTemporary.c_str());
    // Cleared after success and after failure alike, so a later Discard or the destructor has
    // nothing to remove.
    m_strTemporary.clear();
    return done;
}

void CSampleVectorWriter::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemporary.empty()) {
        ::unlink(m_strTemporary.c_str());
        m_strTemporary.clear();
    }
    m_buffer.clear();
}
