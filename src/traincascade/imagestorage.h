#pragma once
// The trainer's source of samples of the training window's size, 8-bit and
// one channel: positives read one after the other from a sample vector file,
// negatives cut from a list of background images with a sliding window over
// a pyramid of growing scales, round the list for as long as they are asked.

#include "traincascade/SampleVectorReader.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

class CvCascadeImageReader
{
public:
    // True when both readers open. A reader that cannot open its file leaves
    // the reason in errorText(); a vector file that is damaged, empty or
    // holds fewer samples than its header announces raises a text naming it.
    bool create(const std::string _posFilename, const std::string _negFilename, cv::Size _winSize);
    // The same with a vector file its caller has opened and checked: the
    // file is not opened again.
    bool create(CSampleVectorReader&& _positives, const std::string _negFilename, cv::Size _winSize);
    void restart() { positiveReader.restart(); }
    bool nextNegative(cv::Mat& _img) { return negativeReader.get(_img); }
    bool nextPositive(cv::Mat& _img) { return positiveReader.get(_img); }

    // Pixels of each sample of the vector file.
    int positiveSampleSize() const { return positiveReader.vecSize; }
    std::size_t backgroundCount() const { return negativeReader.imageFiles.size(); }
    const std::string& errorText() const { return error; }

    class PosReader
    {
    public:
        PosReader() = default;
        virtual ~PosReader() = default;
        PosReader(const PosReader&) = delete;
        PosReader& operator=(const PosReader&) = delete;

        // False when the file cannot be opened (the reason in `error`); the
        // header is checked against the file's length and a damaged or empty
        // file raises a text (-212) naming it.
        bool create(const std::string _filename, std::string& error);
        // Takes a file its caller opened: the same checks, without opening
        // it again.
        void create(CSampleVectorReader&& _file);
        // The next sample. False once every sample of the file was delivered
        // since the last restart (the trainer then reports that positives
        // ran out); a read error of a file changed under the trainer raises.
        bool get(cv::Mat& _img);
        void restart();

        CSampleVectorReader file;
        std::int32_t count = 0;
        std::int32_t vecSize = 0;
    };

    class NegReader
    {
    public:
        // Far beyond any list or background picture a training uses.
        static constexpr std::uint64_t MaxListBytes = std::uint64_t(256) << 20;
        static constexpr std::uint64_t MaxPictureBytes = std::uint64_t(256) << 20;

        // Reads the list; false (the reason in `error`) when it cannot be
        // opened, is not a regular file or holds more than maxListBytes.
        bool create(const std::string _filename, cv::Size _winSize, std::string& error);
        // The next window; false when no background image can give one.
        bool get(cv::Mat& _img);
        // Goes on to the next picture of the list that is a regular file of
        // at most maxPictureBytes and an image the library reads.
        bool advanceImage();

        std::uint64_t maxListBytes = MaxListBytes;
        std::uint64_t maxPictureBytes = MaxPictureBytes;

        cv::Mat src, img;
        std::vector<std::string> imageFiles;
        cv::Point offset, point;
        float scale = 1.0f;
        float scaleRatio = 1.4142135f;
        float stepFraction = 0.5f;
        std::size_t last = 0;
        std::size_t wrapCount = 0;
        cv::Size winSize;
    };

    PosReader positiveReader;
    NegReader negativeReader;

private:
    std::string error;
};
