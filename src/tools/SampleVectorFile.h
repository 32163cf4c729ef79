#pragma once
// Sample vector files (".vec"): the positive samples cascade training learns
// from. Little-endian, no padding: a 12-byte header (int32 number of samples,
// int32 pixels per sample = width x height, two int16 zeros), then each
// sample as one zero byte and its gray pixels row by row, each pixel a 16-bit
// value 0..255. Width and height are not stored: a reader must know them.
//
// Plain C++ over OpenCV, without Qt, like the trainer that reads them. Paths
// are narrow (the system's 8-bit encoding).

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr std::int64_t SampleVectorHeaderBytes = 12;
// Most pixels a sample can have: its byte count still fits an int32.
inline constexpr std::int64_t SampleVectorMaxPixels = (INT32_MAX - 1) / 2;

// Bytes of one sample of `pixels` pixels: 1 + 2 x pixels.
inline std::int64_t SampleVectorSampleBytes(std::int64_t pixels)
{
    return 1 + 2 * pixels;
}

// The part of an 8-bit gray image inside `rect`, scaled to `size`: with
// INTER_AREA when the rectangle is at least as wide and as high as the
// sample, else INTER_LINEAR_EXACT. Throws cv::Exception (as the library does)
// for a rectangle outside the image or a size that is not positive.
cv::Mat MakeSampleVectorSample(const cv::Mat& gray, const cv::Rect& rect, cv::Size size);

// Writes a vector file atomically: the samples go to a temporary file beside
// the target, whose header announces the samples written when it replaces
// the target at Commit. A writer destroyed before its Commit removes its
// temporary file and leaves the target as it was.
class CSampleVectorWriter
{
public:
    CSampleVectorWriter() = default;
    ~CSampleVectorWriter();
    CSampleVectorWriter(const CSampleVectorWriter&) = delete;
    CSampleVectorWriter& operator=(const CSampleVectorWriter&) = delete;

    // Starts the file for samples of width x height (their product as the
    // sample size, whatever its sign). False with the reason when the
    // temporary file cannot be made (the folder is missing or read-only).
    bool Open(const std::string& path, int width, int height, std::string& error);
    // Appends a sample: a CV_8UC1 matrix of width x height. False with the
    // reason when the disk refuses the bytes; the writer is of no use then.
    bool Write(const cv::Mat& sample, std::string& error);
    // Writes the count of samples written into the header, puts the file on
    // the disk and renames it over the target. False with the reason (the
    // temporary file removed, the target untouched).
    bool Commit(std::string& error);
    // Removes the temporary file; the target stays as it was.
    void Discard();

    int Written() const { return m_nWritten; }

private:
    bool Flush(std::string& error);

    int m_fd = -1;
    std::string m_strPath;
    std::string m_strTemporary;
    cv::Size m_size;
    int m_nWritten = 0;
    std::vector<unsigned char> m_buffer;
};

// Reads a vector file whose sample size the caller knows. The header is
// checked against the file's length before any sample is read.
class CSampleVectorReader
{
public:
    CSampleVectorReader() = default;
    ~CSampleVectorReader();
    CSampleVectorReader(const CSampleVectorReader&) = delete;
    CSampleVectorReader& operator=(const CSampleVectorReader&) = delete;

    // False with the reason for a file that is not a regular file, is shorter
    // than its header, announces a negative count or size, or holds fewer
    // samples than it announces.
    bool Open(const std::string& path, std::string& error);
    int Count() const { return m_nCount; }
    int SampleSize() const { return m_nSampleSize; }
    // The next sample as a CV_8UC1 matrix of `size`, whose area must be the
    // file's sample size; each pixel is the low byte of its 16-bit value.
    // False with the reason after the last sample or on a read error.
    bool Next(cv::Mat& sample, cv::Size size, std::string& error);

private:
    std::FILE* m_file = nullptr;
    int m_nCount = 0;
    int m_nSampleSize = 0;
    int m_nRead = 0;
    std::vector<unsigned char> m_buffer;
};
