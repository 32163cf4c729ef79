/*
 * Reads the sample vector format. Open checks the path, the header and the file length against
 * each other, and keeps the file open only on success. Next reads one sample at a time into a
 * reused buffer and unpacks it. Restart seeks back to just after the header. Each refusal sets
 * m_fault and an error text, and those through Refuse also close the file, so IsOpen is false
 * after any failed Open.
 */
#include "traincascade/SampleVectorReader.h"

#include "cvfile/GuardedFileStorage.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace {

// The file holds its numbers little-endian, as this machine does.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the vector file is little-endian");

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

} // namespace

CSampleVectorReader::~CSampleVectorReader()
{
    Close();
}

// The members start from their defaults, so the Close inside the assignment finds no file.
CSampleVectorReader::CSampleVectorReader(CSampleVectorReader&& other) noexcept
{
    *this = std::move(other);
}

CSampleVectorReader& CSampleVectorReader::operator=(CSampleVectorReader&& other) noexcept
{
    // Without this check, Close would shut the very file being moved.
    if (this != &other) {
        Close();
        // The source is left without a file, so its destructor closes nothing.
        m_file = std::exchange(other.m_file, nullptr);
        m_strPath = std::move(other.m_strPath);
        m_nCount = other.m_nCount;
        m_nSampleSize = other.m_nSampleSize;
        m_nHeld = other.m_nHeld;
        m_nRead = other.m_nRead;
        m_fault = other.m_fault;
        m_nErrno = other.m_nErrno;
        m_buffer = std::move(other.m_buffer);
    }
    return *this;
}

void CSampleVectorReader::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

bool CSampleVectorReader::Refuse(EFault fault, std::string text, std::string& error)
{
    m_fault = fault;
    error = std::move(text);
    Close();
    return false;
}

bool CSampleVectorReader::Open(const std::string& path, std::string& error)
{
    Close();
    m_strPath = path;
    // The reset keeps the getters from showing the previous file's numbers after a refusal.
    m_nCount = m_nSampleSize = m_nRead = 0;
    m_nHeld = 0;
    m_fault = FaultNone;
    m_nErrno = 0;
    // A FIFO or a device would block the reader for ever.
    if (!CheckRegularFile(path, error))
        return Refuse(FaultNotRegular, error, error);
    struct stat info {};
    // The size from stat is what the header's count is checked against.
    if (::stat(path.c_str(), &info) != 0) {
        m_nErrno = errno;
        return Refuse(FaultCannotOpen, "Cannot read " + Quoted(path) + ": " + std::strerror(m_nErrno) + ".", error);
    }
    m_file = std::fopen(path.c_str(), "rbe");
    if (!m_file) {
        m_nErrno = errno;
        return Refuse(FaultCannotOpen, "Cannot open " + Quoted(path) + ": " + std::strerror(m_nErrno) + ".", error);
    }
    std::int32_t header[3] = {};
    // Both conditions are checked because the file may be shorter than 12 bytes even though stat
    // succeeded.
    if (info.st_size < SampleVectorHeaderBytes || std::fread(header, 4, 3, m_file) != 3)
        return Refuse(FaultShortHeader, Quoted(path) + " is shorter than the 12-byte header of a sample vector file.",
                      error);
    // The values are stored before validation, so Count and SampleSize report them even when they
    // are refused.
    m_nCount = header[0];
    m_nSampleSize = header[1];
    if (header[0] < 0 || header[1] < 0 || header[1] > SampleVectorMaxPixels)
        return Refuse(FaultBadHeader,
                      Quoted(path) + " announces " + std::to_string(header[0]) + " samples of " +
                          std::to_string(header[1]) + " pixels: not a sample vector file.",
                      error);
    // Compared by division: a damaged count never overflows a product.
    m_nHeld = (static_cast<std::int64_t>(info.st_size) - SampleVectorHeaderBytes) / SampleVectorSampleBytes(header[1]);
    if (m_nHeld < header[0])
        return Refuse(FaultFewerSamples,
                      Quoted(path) + " announces " + std::to_string(header[0]) + " samples but holds " +
                          std::to_string(m_nHeld) + ".",
                      error);
    return true;
}

bool CSampleVectorReader::Next(cv::Mat& sample, cv::Size size, std::string& error)
{
    if (!m_file || m_nRead >= m_nCount) {
        m_fault = FaultNoSampleLeft;
        error = "No sample is left in the sample vector file.";
        return false;
    }
    // The product is taken in 64 bits so it cannot overflow. Without the width check, a negative
    // width and height could still match the area.
    if (static_cast<std::int64_t>(size.width) * size.height != m_nSampleSize || size.width <= 0) {
        m_fault = FaultWrongSize;
        error = "Samples of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                " do not fit the file's sample size of " + std::to_string(m_nSampleSize) + " pixels.";
        return false;
    }
    m_buffer.resize(static_cast<size_t>(SampleVectorSampleBytes(m_nSampleSize)));
    const size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    if (got != m_buffer.size()) {
        // The file changed under the reader after its header was checked.
        m_fault = got == 0 ? FaultEndsBeforeSample : FaultEndsInsideSample;
        error = "The sample vector file ends inside sample " + std::to_string(m_nRead) + ".";
        return false;
    }
    sample.create(size, CV_8UC1);
    // The first byte of the sample is skipped; each step of 2 keeps the low byte of a
    // little-endian 16-bit pixel.
    const unsigned char* pixel = m_buffer.data() + 1;
    for (int r = 0; r < size.height; ++r) {
        uchar* row = sample.ptr<uchar>(r);
        for (int c = 0; c < size.width; ++c, pixel += 2)
            row[c] = pixel[0];
    }
    ++m_nRead;
    m_fault = FaultNone;
    return true;
}

void CSampleVectorReader::Restart()
{
    // The count is reset even without a file, and Next then refuses because no file is open.
    m_nRead = 0;
    if (m_file)
        std::fseek(m_file, static_cast<long>(SampleVectorHeaderBytes), SEEK_SET);
}
