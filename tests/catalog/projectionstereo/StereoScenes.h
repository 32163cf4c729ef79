#pragma once
// Scenes with a known geometry for the stereo functions, rendered in the
// test: a textured plane with a box in front of it seen by two cameras side
// by side (a rectified pair with a known baseline), matched points of that
// scene seen by two cameras of a general pose, and chessboard views seen by
// both cameras of a stereo rig. Everything is deterministic and quick.

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace stereoscenes {

// The pair's cameras: one intrinsic matrix, the second camera `baseline`
// to the right of the first, axes parallel.
struct SRectifiedRig
{
    cv::Size size{320, 240};
    double focal = 400.0;
    double baseline = 0.12;
    cv::Matx33d K() const
    {
        return {focal, 0, (size.width - 1) / 2.0, 0, focal, (size.height - 1) / 2.0, 0, 0, 1};
    }
    // From the first camera's coordinates to the second's.
    cv::Matx33d R() const { return cv::Matx33d::eye(); }
    cv::Vec3d T() const { return {-baseline, 0, 0}; }
};

// The textured plane z = PlaneDepth, and a box in front of it.
constexpr double PlaneDepth = 2.0;
const cv::Vec3d BoxLow(-0.30, -0.18, 1.25);
const cv::Vec3d BoxHigh(0.10, 0.16, 1.55);

// Value noise over space: smooth, deterministic, rich enough to match.
inline double LatticeValue(int i, int j, int k)
{
    uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^
                 static_cast<uint32_t>(k) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffu) / 65535.0;
}
inline double Texture(const cv::Vec3d& p)
{
    constexpr double spacing = 0.011;
    const double x = p[0] / spacing, y = p[1] / spacing, z = p[2] / spacing;
    const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y)),
              k = static_cast<int>(std::floor(z));
    const double fx = x - i, fy = y - j, fz = z - k;
    double value = 0;
    for (int dk = 0; dk < 2; ++dk)
        for (int dj = 0; dj < 2; ++dj)
            for (int di = 0; di < 2; ++di)
                value += LatticeValue(i + di, j + dj, k + dk) * (di ? fx : 1 - fx) * (dj ? fy : 1 - fy) *
                         (dk ? fz : 1 - fz);
    return 30 + 200 * value;
}

// The distance along the ray (origin, direction) to the first surface; +inf for none.
inline double HitDistance(const cv::Vec3d& origin, const cv::Vec3d& direction)
{
    double nearest = std::numeric_limits<double>::infinity();
    if (direction[2] > 0)
        nearest = (PlaneDepth - origin[2]) / direction[2];
    double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < 1e-12) {
            if (origin[axis] < BoxLow[axis] || origin[axis] > BoxHigh[axis])
                return nearest;
            continue;
        }
        double t1 = (BoxLow[axis] - origin[axis]) / direction[axis];
        double t2 = (BoxHigh[axis] - origin[axis]) / direction[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
    }
    if (enter <= leave && enter > 0)
        nearest = std::min(nearest, enter);
    return nearest;
}

inline cv::Vec3d RayDirection(const SRectifiedRig& rig, double u, double v)
{
    const cv::Matx33d K = rig.K();
    return {(u - K(0, 2)) / rig.focal, (v - K(1, 2)) / rig.focal, 1.0};
}

// One camera's 8-bit gray picture of the scene, the camera's centre at
// (centreX, 0, 0), four samples a pixel.
inline cv::Mat RenderView(const SRectifiedRig& rig, double centreX)
{
    cv::Mat image(rig.size, CV_8UC1);
    const cv::Vec3d origin(centreX, 0, 0);
    for (int v = 0; v < rig.size.height; ++v)
        for (int u = 0; u < rig.size.width; ++u) {
            double sum = 0;
            for (const double dv : {-0.25, 0.25})
                for (const double du : {-0.25, 0.25}) {
                    const cv::Vec3d direction = RayDirection(rig, u + du, v + dv);
                    sum += Texture(origin + HitDistance(origin, direction) * direction);
                }
            image.at<uchar>(v, u) = cv::saturate_cast<uchar>(sum / 4);
        }
    return image;
}

struct SStereoPair
{
    SRectifiedRig rig;
    cv::Mat left, right;
    // The true disparity of every left pixel (CV_32F), and where it can be
    // matched: seen by both cameras, away from depth edges and from the
    // left band of `margin` columns that no disparity search covers.
    cv::Mat disparity;
    cv::Mat matchable;
    // Pixels of the plane (true depth PlaneDepth) among the matchable ones.
    cv::Mat plane;
};

inline SStereoPair RenderStereoPair(int margin = 64, int edgeBand = 11)
{
    SStereoPair pair;
    const SRectifiedRig& rig = pair.rig;
    pair.left = RenderView(rig, 0.0);
    pair.right = RenderView(rig, rig.baseline);
    pair.disparity.create(rig.size, CV_32F);
    cv::Mat seenByBoth(rig.size, CV_8U, cv::Scalar(0));
    pair.plane.create(rig.size, CV_8U);
    const cv::Vec3d second(rig.baseline, 0, 0);
    for (int v = 0; v < rig.size.height; ++v)
        for (int u = 0; u < rig.size.width; ++u) {
            const cv::Vec3d direction = RayDirection(rig, u, v);
            const cv::Vec3d point = HitDistance({0, 0, 0}, direction) * direction;
            pair.disparity.at<float>(v, u) = static_cast<float>(rig.focal * rig.baseline / point[2]);
            pair.plane.at<uchar>(v, u) = std::abs(point[2] - PlaneDepth) < 1e-9 ? 255 : 0;
            const cv::Vec3d towards = point - second;
            const double length = cv::norm(towards);
            seenByBoth.at<uchar>(v, u) = HitDistance(second, towards / length) > length - 1e-6 ? 255 : 0;
        }
    cv::Mat high, low;
    const cv::Mat band = cv::getStructuringElement(cv::MORPH_RECT, {edgeBand, edgeBand});
    cv::dilate(pair.disparity, high, band);
    cv::erode(pair.disparity, low, band);
    cv::Mat flat = (high - low) < 0.25;
    cv::erode(seenByBoth, seenByBoth, band);
    pair.matchable = flat & seenByBoth;
    pair.matchable.colRange(0, std::min(margin + edgeBand, rig.size.width)).setTo(0);
    const int border = edgeBand;
    pair.matchable.rowRange(0, border).setTo(0);
    pair.matchable.rowRange(rig.size.height - border, rig.size.height).setTo(0);
    pair.matchable.colRange(rig.size.width - border, rig.size.width).setTo(0);
    pair.plane &= pair.matchable;
    return pair;
}

// Two cameras of a general relative pose and points of the scene that both
// see: corners of the box and points on its faces and on the plane.
struct SMatchedPoints
{
    cv::Matx33d K1, K2;
    cv::Vec3d rvec, tvec;  // from the first camera's coordinates to the second's
    cv::Mat points1, points2;  // N x 1 CV_32FC2
    cv::Mat objectPoints;      // N x 1 CV_64FC3, in the first camera's coordinates
};

inline SMatchedPoints MatchedScenePoints(int count = 40)
{
    SMatchedPoints m;
    m.K1 = cv::Matx33d(420, 0, 162, 0, 415, 118, 0, 0, 1);
    m.K2 = cv::Matx33d(400, 0, 158, 0, 402, 121, 0, 0, 1);
    m.rvec = cv::Vec3d(0.02, -0.12, 0.03);
    m.tvec = cv::Vec3d(-0.35, 0.04, 0.05);
    std::vector<cv::Point3d> object;
    cv::RNG rng(33);
    // y is drawn before x in a statement of its own: the order in which a
    // call's arguments are evaluated is the compiler's, the scene must not be.
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            const double y = rng.uniform(-0.35, 0.35);
            object.emplace_back(rng.uniform(-0.5, 0.5), y, PlaneDepth);
        } else {
            const double y = rng.uniform(BoxLow[1], BoxHigh[1]);
            object.emplace_back(rng.uniform(BoxLow[0], BoxHigh[0]), y, BoxLow[2]);
        }
    }
    std::vector<cv::Point2d> p1, p2;
    cv::projectPoints(object, cv::Vec3d(0, 0, 0), cv::Vec3d(0, 0, 0), m.K1, cv::noArray(), p1);
    cv::projectPoints(object, m.rvec, m.tvec, m.K2, cv::noArray(), p2);
    cv::Mat(p1).convertTo(m.points1, CV_32FC2);
    cv::Mat(p2).convertTo(m.points2, CV_32FC2);
    cv::Mat(object).copyTo(m.objectPoints);
    return m;
}

// Chessboard views seen by both cameras of a rig: the board's inner corners
// (CV_32FC3) and their exact pictures in each camera (CV_32FC2), one matrix
// per view.
struct SChessboardViews
{
    cv::Size imageSize{320, 240};
    cv::Matx33d K1{400, 0, 159.5, 0, 400, 119.5, 0, 0, 1};
    cv::Matx33d K2{410, 0, 161, 0, 405, 118, 0, 0, 1};
    cv::Vec3d rigRotation{0.0, 0.06, 0.01};
    cv::Vec3d rigTranslation{-0.12, 0.002, 0.001};  // the baseline is its length
    std::vector<cv::Mat> objectPoints, imagePoints1, imagePoints2;
};

inline SChessboardViews RenderChessboardViews(int views = 7)
{
    SChessboardViews s;
    std::vector<cv::Point3f> board;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            board.emplace_back(x * 0.03f, y * 0.03f, 0.f);
    cv::Matx33d rig;
    cv::Rodrigues(s.rigRotation, rig);
    for (int v = 0; v < views; ++v) {
        const cv::Vec3d rvec(0.25 * std::sin(v * 1.3), 0.3 * std::cos(v * 0.9), 0.1 * (v - views / 2) / views);
        const cv::Vec3d tvec(-0.14 + 0.01 * v, -0.08 + 0.005 * v, 0.75 + 0.05 * v);
        cv::Matx33d view;
        cv::Rodrigues(rvec, view);
        cv::Vec3d rvec2;
        cv::Rodrigues(rig * view, rvec2);
        const cv::Vec3d tvec2 = rig * tvec + s.rigTranslation;
        std::vector<cv::Point2f> p1, p2;
        cv::projectPoints(board, rvec, tvec, s.K1, cv::noArray(), p1);
        cv::projectPoints(board, rvec2, tvec2, s.K2, cv::noArray(), p2);
        s.objectPoints.push_back(cv::Mat(board, true));
        s.imagePoints1.push_back(cv::Mat(p1, true));
        s.imagePoints2.push_back(cv::Mat(p2, true));
    }
    return s;
}

}  // namespace stereoscenes
