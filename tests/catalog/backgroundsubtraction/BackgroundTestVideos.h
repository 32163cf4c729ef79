#pragma once
// Videos of a still scene with a square crossing it once, written in the test,
// and video items opened on them as the video control opens them.

#include "data/NewData.h"

#include <QString>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <memory>

// The scene: four coloured bands on a dark floor.
inline cv::Mat BackgroundTestScene()
{
    cv::Mat scene(48, 64, CV_8UC3, cv::Scalar(40, 40, 40));
    scene(cv::Rect(0, 0, 64, 12)).setTo(cv::Scalar(180, 60, 30));
    scene(cv::Rect(0, 24, 64, 12)).setTo(cv::Scalar(30, 160, 60));
    return scene;
}

// What shows of the square in frame i: it enters from the left in frame 8
// and crosses the scene by 4 pixels a frame, gone from frame 26 on, so that
// it covers each pixel of its path in 2 or 3 frames.
inline cv::Rect BackgroundTestSquare(int frame)
{
    return cv::Rect(4 * frame - 40, 18, 10, 10) & cv::Rect(0, 0, 64, 48);
}

// Frame i of the video: the scene with the white square.
inline cv::Mat BackgroundTestFrame(int frame)
{
    cv::Mat image = BackgroundTestScene();
    if (const cv::Rect square = BackgroundTestSquare(frame); !square.empty())
        image(square).setTo(cv::Scalar(255, 255, 255));
    return image;
}

// Writes `frames` frames as an MJPG AVI at `path`; false when it could not.
inline bool WriteBackgroundTestVideo(const QString& path, int frames)
{
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10.0, cv::Size(64, 48),
                           true);
    if (!writer.isOpened())
        return false;
    for (int i = 0; i < frames; ++i)
        writer.write(BackgroundTestFrame(i));
    return true;
}

// A video item named after the file, its capture opened with the file backend
// as the video control opens it (or left closed).
inline std::unique_ptr<CNewDataVideo> BackgroundTestVideoItem(const QString& path, bool open = true)
{
    auto video = std::make_unique<CNewDataVideo>();
    video->SetName(path);
    if (open)
        video->GetValue().open(path.toStdString(), cv::CAP_FFMPEG);
    return video;
}
