/*
 * Builds deterministic synthetic inputs for tests. MakeTestImage fills a pattern in doubles with
 * the target's channel count, shifts it per depth, then converts it to the target depth.
 * WriteTestVideo writes an MJPG file of gray frames under a free name, then reopens it with the
 * FFmpeg backend before returning the path.
 */
#include "support/TestData.h"

#include <QDir>
#include <QFileInfo>
#include <opencv2/videoio.hpp>

cv::Mat MakeTestImage(int rows, int cols, int type)
{
    if (rows <= 0 || cols <= 0)
        return cv::Mat();
    const int channels = CV_MAT_CN(type);
    const int depth = CV_MAT_DEPTH(type);
    // The pattern is held in 64-bit floats, so the per-depth shifts below can go negative and 0.5
    // steps survive until convertTo maps them into the requested depth.
    cv::Mat pattern(rows, cols, CV_64FC(channels));
    for (int r = 0; r < rows; ++r) {
        double* row = pattern.ptr<double>(r);
        for (int c = 0; c < cols; ++c)
            for (int k = 0; k < channels; ++k) {
                // For example, r = 1, c = 2, k = 0 gives (31 + 34) % 251 = 65, which becomes 12.5
                // for a float depth.
                double v = (31 * r + 17 * c + 7 * k) % 251;
                if (depth == CV_8S)
                    v -= 125;
                else if (depth == CV_16S || depth == CV_32S)
                    v -= 100;
                else if (depth == CV_32F || depth == CV_64F || depth == CV_16F)
                    v = v * 0.5 - 20;
                row[c * channels + k] = v;
            }
    }
    cv::Mat image;
    pattern.convertTo(image, depth);
    return image;
}

QString WriteTestVideo(const QString& folder, int frames, cv::Size size)
{
    if (frames <= 0 || size.width <= 0 || size.height <= 0 || !QDir().mkpath(folder))
        return QString();
    QString path = QDir(folder).filePath(QStringLiteral("test_video.avi"));
    // Tries test_video.avi, then test_video_2.avi, test_video_3.avi and so on, so a video already
    // in the folder is never overwritten.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("test_video_%1.avi").arg(n));

    {
        // The writer lives in its own block, so it is destroyed and the file finished before the
        // capture below opens it.
        cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10.0, size, true);
        if (!writer.isOpened())
            return QString();
        for (int i = 0; i < frames; ++i) {
            // The level repeats after seven frames: frame 7 gives 16 + 224 % 224 = 16, the same as
            // frame 0.
            const double level = 16 + (32 * i) % 224;
            writer.write(cv::Mat(size, CV_8UC3, cv::Scalar(level, level, level)));
        }
    }
    cv::VideoCapture check(path.toStdString(), cv::CAP_FFMPEG);
    return check.isOpened() ? path : QString();
}
