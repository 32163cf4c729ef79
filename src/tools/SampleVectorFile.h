#pragma once
// Writing sample vector files (".vec"; the format and its reader are the
// trainer's) and cutting their samples out of images.
//
// Plain C++ over OpenCV, without Qt, like the trainer that reads them. Paths
// are narrow (the system's 8-bit encoding).

#include "traincascade/SampleVectorReader.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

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
