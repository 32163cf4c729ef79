#pragma once
// Calibration patterns seen by a known camera: a chessboard or a grid of
// circles on a plane, rendered at chosen poses through a pinhole camera with
// radial distortion. Deterministic, small and quick, with the true corner and
// centre positions for every view.

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace calibration_scenes {

// The camera every scene is seen through.
struct SCamera
{
    cv::Size size{320, 240};
    double fx = 310.0, fy = 304.0, cx = 163.5, cy = 118.25;
    double k1 = -0.22, k2 = 0.07;

    cv::Mat Matrix() const { return (cv::Mat_<double>(3, 3) << fx, 0, cx, 0, fy, cy, 0, 0, 1); }
    // k1, k2, p1, p2, k3.
    cv::Mat Distortion() const { return (cv::Mat_<double>(1, 5) << k1, k2, 0, 0, 0); }
};

// A pose of the pattern's plane: rotation vector and translation, in units of
// the pattern's spacing.
struct SPose
{
    cv::Vec3d rvec;
    cv::Vec3d tvec;
};

// Ten views, tilted about both axes and moved about the image.
inline std::vector<SPose> TenPoses()
{
    const double d = CV_PI / 180.0;
    return {
        {{0, 0, 0}, {-3.5, -2.5, 14}},           {{20 * d, 0, 0}, {-3.5, -2.5, 14}},
        {{-20 * d, 0, 0}, {-3.5, -2.5, 15}},     {{0, 25 * d, 0}, {-3.0, -2.5, 14}},
        {{0, -25 * d, 0}, {-4.0, -2.5, 15}},     {{15 * d, 15 * d, 5 * d}, {-3.0, -3.0, 13.5}},
        {{-15 * d, 20 * d, -8 * d}, {-4.5, -2.0, 16}}, {{10 * d, -20 * d, 10 * d}, {-2.5, -3.5, 15}},
        {{-25 * d, -10 * d, 3 * d}, {-4.0, -2.0, 14.5}}, {{5 * d, 30 * d, -4 * d}, {-3.5, -3.0, 16}},
    };
}

// The pattern's points on its plane (z = 0), row by row as the finders list them.
inline std::vector<cv::Point3f> ChessboardPoints(cv::Size inner)
{
    std::vector<cv::Point3f> points;
    for (int y = 0; y < inner.height; ++y)
        for (int x = 0; x < inner.width; ++x)
            points.emplace_back(float(x), float(y), 0.f);
    return points;
}
// A circle grid: rows of `size.width` circles; an asymmetric one shifts every
// other row by half a step, its circles one step apart along a row's diagonal.
inline std::vector<cv::Point3f> CirclePoints(cv::Size size, bool asymmetric)
{
    std::vector<cv::Point3f> points;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            points.emplace_back(asymmetric ? float(2 * x + y % 2) : float(x), float(y), 0.f);
    return points;
}

// Where the plane's points fall in the image.
inline std::vector<cv::Point2f> Project(const std::vector<cv::Point3f>& points, const SPose& pose,
                                        const SCamera& camera = SCamera())
{
    std::vector<cv::Point2f> image;
    cv::projectPoints(points, pose.rvec, pose.tvec, camera.Matrix(), camera.Distortion(), image);
    return image;
}

// Texture pixels per unit of the plane, and the plane's margin around the pattern.
constexpr int TexelsPerUnit = 16;

// The plane as a picture: x and y in units of the plane map to texture pixel
// (x + margin) * TexelsPerUnit - 0.5, so that edges at whole units fall between texels.
struct SPlane
{
    cv::Mat texture;  // 8-bit gray
    double margin = 1.5;
    cv::Matx33d PlaneFromTexture() const
    {
        const double s = 1.0 / TexelsPerUnit;
        return {s, 0, 0.5 * s - margin, 0, s, 0.5 * s - margin, 0, 0, 1};
    }
};

// A chessboard with `inner` inner corners: the corners at whole units from
// (0, 0), white squares at the border.
inline SPlane ChessboardPlane(cv::Size inner)
{
    SPlane plane;
    plane.margin = 2.5;  // a white border of 1.5 squares round the board
    const int squaresX = inner.width + 1, squaresY = inner.height + 1;
    const int w = int((inner.width - 1 + 2 * plane.margin) * TexelsPerUnit);
    const int h = int((inner.height - 1 + 2 * plane.margin) * TexelsPerUnit);
    plane.texture = cv::Mat(h, w, CV_8U, cv::Scalar(255));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Square (i, j) spans units [i - 1, i) x [j - 1, j).
            const double u = (x + 0.5) / TexelsPerUnit - plane.margin, v = (y + 0.5) / TexelsPerUnit - plane.margin;
            const int i = int(std::floor(u)) + 1, j = int(std::floor(v)) + 1;
            if (i >= 0 && j >= 0 && i < squaresX && j < squaresY && (i + j) % 2 == 0)
                plane.texture.at<uchar>(y, x) = 20;
        }
    return plane;
}

// Black circles of radius `radius` units at the grid's points on white.
inline SPlane CirclePlane(cv::Size size, bool asymmetric, double radius)
{
    SPlane plane;
    plane.margin = 1.0;
    const std::vector<cv::Point3f> points = CirclePoints(size, asymmetric);
    float maxX = 0, maxY = 0;
    for (const cv::Point3f& p : points) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const int w = int((maxX + 2 * plane.margin) * TexelsPerUnit), h = int((maxY + 2 * plane.margin) * TexelsPerUnit);
    plane.texture = cv::Mat(h, w, CV_8U, cv::Scalar(255));
    constexpr int shift = 4;  // sub-pixel centres
    for (const cv::Point3f& p : points) {
        const cv::Point centre(cvRound(((p.x + plane.margin) * TexelsPerUnit - 0.5) * (1 << shift)),
                               cvRound(((p.y + plane.margin) * TexelsPerUnit - 0.5) * (1 << shift)));
        cv::circle(plane.texture, centre, cvRound(radius * TexelsPerUnit * (1 << shift)), cv::Scalar(0), cv::FILLED,
                   cv::LINE_AA, shift);
    }
    return plane;
}

// The camera at twice the resolution: pixel x of the camera covers pixels
// 2x and 2x + 1 of this one, whose centres lie at x - 0.25 and x + 0.25.
inline SCamera Doubled(SCamera camera)
{
    camera.size = camera.size * 2;
    camera.fx *= 2;
    camera.fy *= 2;
    camera.cx = 2 * camera.cx + 0.5;
    camera.cy = 2 * camera.cy + 0.5;
    return camera;
}

// For every pixel of the distorted image, where it lies in the ideal
// (undistorted) image of the same camera matrix, CV_32FC2. The radial model
// is inverted by fixed-point steps, which converge quickly for the mild lens
// here; whole-matrix arithmetic keeps it quick in an unoptimised test build.
inline cv::Mat IdealFromDistorted(const SCamera& camera)
{
    cv::Mat column(camera.size.height, 1, CV_64F), row(1, camera.size.width, CV_64F);
    for (int y = 0; y < camera.size.height; ++y)
        column.at<double>(y) = (y - camera.cy) / camera.fy;
    for (int x = 0; x < camera.size.width; ++x)
        row.at<double>(x) = (x - camera.cx) / camera.fx;
    cv::Mat xs, ys;
    cv::repeat(row, camera.size.height, 1, xs);
    cv::repeat(column, 1, camera.size.width, ys);
    cv::Mat u = xs.clone(), v = ys.clone();
    for (int i = 0; i < 12; ++i) {
        const cv::Mat r2 = u.mul(u) + v.mul(v);
        const cv::Mat factor = 1 + camera.k1 * r2 + camera.k2 * r2.mul(r2);
        cv::divide(xs, factor, u);
        cv::divide(ys, factor, v);
    }
    cv::Mat map;
    cv::merge(std::vector<cv::Mat>{u * camera.fx + camera.cx, v * camera.fy + camera.cy}, map);
    map.convertTo(map, CV_32FC2);
    return map;
}

// Renders the plane at the pose, seen through `camera` (already doubled): the
// ideal picture by a perspective warp of the texture, bent by the lens through
// `idealFromDistorted`.
inline cv::Mat RenderDoubled(const SPlane& plane, const SPose& pose, const SCamera& camera,
                             const cv::Mat& idealFromDistorted)
{
    cv::Matx33d rotation;
    cv::Rodrigues(pose.rvec, rotation);
    const cv::Matx33d planeToCamera(rotation(0, 0), rotation(0, 1), pose.tvec[0], rotation(1, 0), rotation(1, 1),
                                    pose.tvec[1], rotation(2, 0), rotation(2, 1), pose.tvec[2]);
    // Ideal pixels reach a little past the image's edges where the lens bends them in.
    const int border = camera.size.width / 8;
    const cv::Matx33d shift(1, 0, border, 0, 1, border, 0, 0, 1);
    const cv::Matx33d textureToIdeal = shift * cv::Matx33d(camera.Matrix()) * planeToCamera * plane.PlaneFromTexture();
    cv::Mat ideal;
    cv::warpPerspective(plane.texture, ideal, textureToIdeal,
                        cv::Size(camera.size.width + 2 * border, camera.size.height + 2 * border), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar(160));
    cv::Mat image;
    cv::remap(ideal, image, idealFromDistorted + cv::Scalar(border, border), cv::noArray(), cv::INTER_LINEAR,
              cv::BORDER_CONSTANT, cv::Scalar(160));
    return image;
}

// A camera's views of one plane: rendered at twice the resolution and
// averaged down, so that edges are smooth and corners sit where they belong.
class CRenderer
{
public:
    explicit CRenderer(const SCamera& camera = SCamera())
        : m_camera(camera), m_doubled(Doubled(camera)), m_map(IdealFromDistorted(m_doubled))
    {
    }
    const SCamera& Camera() const { return m_camera; }

    // 8-bit gray, or three equal channels when `colour`.
    cv::Mat Render(const SPlane& plane, const SPose& pose, bool colour = false) const
    {
        cv::Mat image;
        cv::resize(RenderDoubled(plane, pose, m_doubled, m_map), image, m_camera.size, 0, 0, cv::INTER_AREA);
        if (colour)
            cv::cvtColor(image, image, cv::COLOR_GRAY2BGR);
        return image;
    }

private:
    SCamera m_camera;
    SCamera m_doubled;
    cv::Mat m_map;
};

}  // namespace calibration_scenes
