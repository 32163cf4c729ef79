#pragma once
// Frames the tracking tests share: a smooth textured pattern and the same
// pattern moved, and a bright blob on black.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

// A smooth random texture (8-bit gray), the same for the same seed.
inline cv::Mat TexturedFrame(int rows, int cols, int seed = 11)
{
    cv::Mat noise(rows, cols, CV_8UC1);
    cv::RNG rng(static_cast<uint64>(seed));
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat smooth;
    cv::GaussianBlur(noise, smooth, cv::Size(0, 0), 2.0);
    cv::normalize(smooth, smooth, 0, 255, cv::NORM_MINMAX);
    return smooth;
}

// The frame's content moved by `shift` (right and down for positive values);
// the uncovered border repeats the edge.
inline cv::Mat ShiftedFrame(const cv::Mat& frame, cv::Point shift)
{
    const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, shift.x, 0, 1, shift.y);
    cv::Mat moved;
    cv::warpAffine(frame, moved, move, frame.size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
    return moved;
}

// A black 8-bit frame with a filled bright disc.
inline cv::Mat BlobFrame(cv::Size size, cv::Point centre, int radius = 8)
{
    cv::Mat frame(size, CV_8UC1, cv::Scalar(0));
    cv::circle(frame, centre, radius, cv::Scalar(255), cv::FILLED);
    return frame;
}
