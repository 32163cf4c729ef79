#pragma once
// Real-looking pictures for the keypoint tests (a lit desk of shapes, lines
// and letters with a little noise, and the same scene a few pixels on), and
// keypoints and matches as matrices.

#include "data/MatrixConversions.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace KeypointTestScenes {

// A 160 x 200 colour scene; `shift` moves every shape right and down.
inline cv::Mat Scene(cv::Point2f shift = {0, 0})
{
    cv::Mat image(160, 200, CV_8UC3);
    for (int r = 0; r < image.rows; ++r)
        image.row(r).setTo(cv::Scalar(60 + r / 4, 80 + r / 5, 90 + r / 6));
    const cv::Point s(cvRound(shift.x), cvRound(shift.y));
    cv::rectangle(image, cv::Rect(20, 20, 50, 35) + s, cv::Scalar(230, 220, 210), cv::FILLED);
    cv::rectangle(image, cv::Rect(30, 28, 18, 12) + s, cv::Scalar(40, 50, 160), cv::FILLED);
    cv::circle(image, cv::Point(130, 50) + s, 22, cv::Scalar(20, 160, 240), cv::FILLED);
    cv::circle(image, cv::Point(60, 115) + s, 9, cv::Scalar(15, 15, 15), cv::FILLED);
    cv::circle(image, cv::Point(95, 120) + s, 7, cv::Scalar(10, 10, 10), cv::FILLED);
    const std::vector<cv::Point> triangle = {cv::Point(150, 140) + s, cv::Point(185, 95) + s, cv::Point(190, 150) + s};
    cv::fillConvexPoly(image, triangle, cv::Scalar(200, 90, 60));
    cv::line(image, cv::Point(10, 150) + s, cv::Point(120, 85) + s, cv::Scalar(250, 250, 250), 2);
    cv::putText(image, "OpenCV", cv::Point(95, 105) + s, cv::FONT_HERSHEY_SIMPLEX, 0.6, cv::Scalar(0, 0, 0), 2);
    cv::Mat noise(image.size(), CV_8UC3);
    cv::RNG rng(11);
    rng.fill(noise, cv::RNG::NORMAL, 0, 4);
    cv::Mat noisy;
    cv::add(image, noise, noisy, cv::noArray(), CV_8UC3);
    cv::GaussianBlur(noisy, noisy, cv::Size(3, 3), 0.8);
    return noisy;
}

inline cv::Mat Gray(const cv::Mat& image)
{
    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

// Keypoints and matches in the group's matrix layouts.
inline cv::Mat KeyPointRows(const std::vector<cv::KeyPoint>& keypoints)
{
    cv::Mat matrix;
    KeyPointsToMat(matrix, keypoints);
    return matrix;
}

inline cv::Mat MatchRows(const std::vector<cv::DMatch>& matches)
{
    cv::Mat matrix;
    MatchesToFloatMat(matrix, matches);
    return matrix;
}

}  // namespace KeypointTestScenes
