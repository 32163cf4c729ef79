#pragma once
// Small helpers of the feature and parameter tests: catching the trainer's
// errors, capturing what a record prints, writing a record or the used
// features into an in-memory storage and reading it back, sample images.

#include "traincascade/features.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace featuretests {

// The exception a call raises; fails the test when it raises none.
inline cv::Exception CaughtError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const cv::Exception& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return cv::Exception();
}

// What the code between construction and text() writes to std::cout.
class CoutCapture
{
public:
    CoutCapture() : previous(std::cout.rdbuf(buffer.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(previous); }
    std::string text() const { return buffer.str(); }

private:
    std::ostringstream buffer;
    std::streambuf* previous;
};

// Writes into a map named "node" of an XML storage in memory and returns the
// storage's text.
inline std::string WrittenXml(const std::function<void(cv::FileStorage&)>& writeInto)
{
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    fs << "node" << "{";
    writeInto(fs);
    fs << "}";
    return fs.releaseAndGetString();
}

// An XML storage read from text, with the map of its first top-level node.
struct ReadBack
{
    explicit ReadBack(const std::string& xml) : fs(xml, cv::FileStorage::READ | cv::FileStorage::MEMORY) {}
    cv::FileNode node() const { return fs.getFirstTopLevelNode(); }
    cv::FileStorage fs;
};

// XML text of one map named "node" with the given body, for hand-made nodes.
inline std::string NodeXml(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<opencv_storage>\n<node>" + body + "</node>\n</opencv_storage>\n";
}

// The names of a map's entries, in order.
inline std::vector<std::string> EntryNames(const cv::FileNode& node)
{
    std::vector<std::string> names;
    for (const cv::FileNode& entry : node)
        names.push_back(entry.name());
    return names;
}

// Every number of a flow sequence node.
inline std::vector<double> Numbers(const cv::FileNode& node)
{
    std::vector<double> values;
    for (const cv::FileNode& entry : node)
        values.push_back(static_cast<double>(entry));
    return values;
}

// A used-feature map that marks every one of count variables.
inline cv::Mat AllUsed(int count)
{
    cv::Mat map(1, count, CV_32SC1);
    for (int i = 0; i < count; ++i)
        map.at<int>(0, i) = i;
    return map;
}

// The numbers under key in every entry that the evaluator writes for a map
// of used variables.
inline std::vector<std::vector<double>> WrittenNumbers(const CvFeatureEvaluator& evaluator, const cv::Mat& used,
                                                       const char* key)
{
    ReadBack back(WrittenXml([&](cv::FileStorage& fs) { evaluator.writeUsedFeatures(fs, used); }));
    std::vector<std::vector<double>> entries;
    for (const cv::FileNode& entry : back.node()["features"])
        entries.push_back(Numbers(entry[key]));
    return entries;
}

// An 8-bit grey image from rows of values.
inline cv::Mat GreyImage(const std::vector<std::vector<int>>& rows)
{
    cv::Mat img(static_cast<int>(rows.size()), static_cast<int>(rows.front().size()), CV_8UC1);
    for (int y = 0; y < img.rows; ++y)
        for (int x = 0; x < img.cols; ++x)
            img.at<uchar>(y, x) = static_cast<uchar>(rows[y][x]);
    return img;
}

// A reproducible random 8-bit grey image.
inline cv::Mat RandomGreyImage(cv::Size size, uint64_t seed)
{
    cv::Mat img(size, CV_8UC1);
    cv::RNG rng(seed);
    rng.fill(img, cv::RNG::UNIFORM, 0, 256);
    return img;
}

} // namespace featuretests
