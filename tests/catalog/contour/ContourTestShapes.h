#pragma once
// Pictures and point sets the contour group's tests share.

#include "catalog/CatalogueTestKit.h"
#include "catalog/contour/ImageContourFunctions.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

using ImageContourTest = TCatalogueTest<CImageContourFunctions>;

// A colour picture of white shapes on black: a frame with a square inside its
// hole, and a disc apart. RETR_TREE finds four contours, three deep.
inline cv::Mat ContourShapesPicture()
{
    cv::Mat picture(60, 80, CV_8UC3, cv::Scalar::all(0));
    const cv::Scalar white = cv::Scalar::all(255);
    cv::rectangle(picture, cv::Rect(5, 5, 40, 40), white, cv::FILLED);
    cv::rectangle(picture, cv::Rect(12, 12, 26, 26), cv::Scalar::all(0), cv::FILLED);
    cv::rectangle(picture, cv::Rect(20, 20, 8, 8), white, cv::FILLED);
    cv::circle(picture, cv::Point(62, 40), 10, white, cv::FILLED);
    return picture;
}

inline cv::Mat ContourGray(const cv::Mat& picture)
{
    cv::Mat gray;
    cv::cvtColor(picture, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

// Points on an ellipse, with fractions.
inline std::vector<cv::Point2f> EllipsePoints(int count = 24, float cx = 30.5f, float cy = 20.25f, float a = 14.3f,
                                              float b = 7.7f)
{
    std::vector<cv::Point2f> points;
    for (int i = 0; i < count; ++i) {
        const double t = 2 * CV_PI * i / count;
        points.emplace_back(cx + a * static_cast<float>(std::cos(t)), cy + b * static_cast<float>(std::sin(t)));
    }
    return points;
}

// The same points as integers (truncated, as a CV_32S matrix holds them).
inline std::vector<cv::Point> IntegerPoints(const std::vector<cv::Point2f>& points)
{
    std::vector<cv::Point> integers;
    for (const cv::Point2f& p : points)
        integers.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    return integers;
}

// A point set as a user's matrix: N x 2 of `depth`, or N x 1 of two channels.
template <class P>
cv::Mat PointSetMatrix(const std::vector<P>& points, int depth, bool twoChannels = false)
{
    cv::Mat matrix(static_cast<int>(points.size()), 2, depth);
    for (int i = 0; i < matrix.rows; ++i) {
        matrix.row(i).setTo(0);
        cv::Mat(cv::Matx12d(points[static_cast<size_t>(i)].x, points[static_cast<size_t>(i)].y))
            .convertTo(matrix.row(i), depth);
    }
    return twoChannels ? matrix.reshape(2) : matrix;
}

// The library's contours of a picture as a contour set holds them, with their hierarchy.
struct SLibraryContours
{
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    std::vector<cv::Mat> Matrices() const
    {
        std::vector<cv::Mat> matrices;
        for (const std::vector<cv::Point>& contour : contours)
            matrices.push_back(cv::Mat(contour, true).reshape(1));
        return matrices;
    }
    cv::Mat HierarchyMatrix() const { return cv::Mat(hierarchy, true); }
};

inline SLibraryContours LibraryContours(const cv::Mat& gray, int mode = cv::RETR_TREE, int method = cv::CHAIN_APPROX_SIMPLE)
{
    SLibraryContours found;
    cv::findContours(gray, found.contours, found.hierarchy, mode, method);
    return found;
}
