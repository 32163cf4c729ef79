#pragma once
// Synthetic dataset files made in the tests: MNIST idx images and labels and
// CIFAR-10 batches, built from small noise pictures, with any header field
// forged.

#include <QByteArray>
#include <QtEndian>
#include <opencv2/core.hpp>

#include <utility>
#include <vector>

inline QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// `count` deterministic noise pictures of the size and type.
inline std::vector<cv::Mat> NoisePictures(int count, int rows, int cols, int type, int seed = 11)
{
    cv::RNG rng(static_cast<uint64>(seed));
    std::vector<cv::Mat> pictures;
    for (int i = 0; i < count; ++i) {
        cv::Mat picture(rows, cols, type);
        rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
        pictures.push_back(picture);
    }
    return pictures;
}

// An MNIST image file of the CV_8UC1 pictures (all of one size); the header
// fields that are given replace the true ones.
struct SMnistHeader
{
    quint32 magic = 0x00000803;
    qint64 count = -1;  // -1: the number of pictures
    qint64 rows = -1;   // -1: the pictures' size
    qint64 cols = -1;
};
inline QByteArray MnistImageBytes(const std::vector<cv::Mat>& pictures, const SMnistHeader& header = {})
{
    const int rows = pictures.empty() ? 0 : pictures.front().rows;
    const int cols = pictures.empty() ? 0 : pictures.front().cols;
    QByteArray bytes = BigEndian32(header.magic);
    bytes += BigEndian32(static_cast<quint32>(header.count < 0 ? pictures.size() : header.count));
    bytes += BigEndian32(static_cast<quint32>(header.rows < 0 ? rows : header.rows));
    bytes += BigEndian32(static_cast<quint32>(header.cols < 0 ? cols : header.cols));
    for (const cv::Mat& picture : pictures)
        bytes += QByteArray(reinterpret_cast<const char*>(picture.data), static_cast<qsizetype>(picture.total()));
    return bytes;
}

inline QByteArray MnistLabelBytes(const std::vector<int>& labels, quint32 magic = 0x00000801, qint64 count = -1)
{
    QByteArray bytes = BigEndian32(magic);
    bytes += BigEndian32(static_cast<quint32>(count < 0 ? labels.size() : count));
    for (const int label : labels)
        bytes += static_cast<char>(label);
    return bytes;
}

// A CIFAR-10 batch of (label, CV_8UC3 picture in blue, green, red order)
// records: the label byte, then the red, green and blue planes.
inline QByteArray CifarBytes(const std::vector<std::pair<int, cv::Mat>>& records)
{
    QByteArray bytes;
    for (const auto& [label, picture] : records) {
        bytes += static_cast<char>(label);
        cv::Mat planes[3];
        cv::split(picture, planes);
        for (const int channel : {2, 1, 0})
            bytes += QByteArray(reinterpret_cast<const char*>(planes[channel].data),
                                static_cast<qsizetype>(planes[channel].total()));
    }
    return bytes;
}
