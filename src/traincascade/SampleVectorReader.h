#pragma once
// Sample vector files (".vec"): the positive samples cascade training learns
// from. Little-endian, no padding: a 12-byte header (int32 number of samples,
// int32 pixels per sample = width x height, two int16 zeros), then each
// sample as one zero byte and its gray pixels row by row, each pixel a 16-bit
// value 0..255. Width and height are not stored: a reader must know them.
//
// The one reader of the format, for the trainer and for the tools that check
// a file before a training. Paths are narrow (the system's 8-bit encoding).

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

// Reads a vector file whose sample size the caller knows. The header is
// checked against the file's length before any sample is read. Every refusal
// leaves a text and a fault: callers that tell the user in their own words
// read the fault and the header's numbers.
class CSampleVectorReader
{
public:
    enum EFault {
        FaultNone,
        FaultNotRegular,       // missing, a folder, a FIFO or a device
        FaultCannotOpen,       // the system refused it (SystemError())
        FaultShortHeader,      // shorter than the header
        FaultBadHeader,        // a negative count, a negative or too large size
        FaultFewerSamples,     // holds fewer samples than it announces
        FaultNoSampleLeft,     // Next after the last sample (or without a file)
        FaultWrongSize,        // Next with a size of another area than the file's
        FaultEndsBeforeSample, // Next: the file ends where a sample should begin
        FaultEndsInsideSample, // Next: the file ends inside a sample
    };

    CSampleVectorReader() = default;
    ~CSampleVectorReader();
    CSampleVectorReader(CSampleVectorReader&& other) noexcept;
    CSampleVectorReader& operator=(CSampleVectorReader&& other) noexcept;
    CSampleVectorReader(const CSampleVectorReader&) = delete;
    CSampleVectorReader& operator=(const CSampleVectorReader&) = delete;

    // False with the reason for a file that is not a regular file, is shorter
    // than its header, announces a negative count or size, or holds fewer
    // samples than it announces. The file stays open only when it is true.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_file != nullptr; }
    const std::string& Path() const { return m_strPath; }
    // The header's numbers, once read (also when they were refused).
    int Count() const { return m_nCount; }
    int SampleSize() const { return m_nSampleSize; }
    // Whole samples the file's length holds after the header.
    std::int64_t Held() const { return m_nHeld; }
    EFault Fault() const { return m_fault; }
    // errno of a FaultCannotOpen.
    int SystemError() const { return m_nErrno; }

    // The next sample as a CV_8UC1 matrix of `size`, whose area must be the
    // file's sample size; each pixel is the low byte of its 16-bit value.
    // False with the reason after the last sample or on a read error.
    bool Next(cv::Mat& sample, cv::Size size, std::string& error);
    // Back to the first sample.
    void Restart();

private:
    void Close();
    bool Refuse(EFault fault, std::string text, std::string& error);

    std::FILE* m_file = nullptr;
    std::string m_strPath;
    int m_nCount = 0;
    int m_nSampleSize = 0;
    std::int64_t m_nHeld = 0;
    int m_nRead = 0;
    EFault m_fault = FaultNone;
    int m_nErrno = 0;
    std::vector<unsigned char> m_buffer;
};
