#pragma once
// The camera-models group's fixture and the scenes its tests share.

#include "catalog/CatalogueTestKit.h"
#include "catalog/cameramodels/CalibrationScenes.h"
#include "catalog/cameramodels/ImageCameraModelsFunctions.h"

using CameraModelsTest = TCatalogueTest<CImageCameraModelsFunctions>;

namespace camera_models_test {

// The chessboard of every scene: 8 x 6 inner corners.
inline const cv::Size BoardCorners(8, 6);

// The camera, its renderer and the ten views of the chessboard, rendered once
// per test program.
struct SBoardViews
{
    calibration_scenes::CRenderer renderer;
    std::vector<calibration_scenes::SPose> poses = calibration_scenes::TenPoses();
    std::vector<cv::Mat> images;  // 8-bit, three equal channels

    SBoardViews()
    {
        const calibration_scenes::SPlane board = calibration_scenes::ChessboardPlane(BoardCorners);
        for (const calibration_scenes::SPose& pose : poses)
            images.push_back(renderer.Render(board, pose, true));
    }
    const calibration_scenes::SCamera& Camera() const { return renderer.Camera(); }
    // Where the corners of view i truly lie.
    std::vector<cv::Point2f> TrueCorners(size_t i) const
    {
        return calibration_scenes::Project(calibration_scenes::ChessboardPoints(BoardCorners), poses[i], Camera());
    }
};

inline const SBoardViews& BoardViews()
{
    static const SBoardViews views;
    return views;
}

// The board's points on its plane as the library takes them: N x 1 CV_32FC3.
inline cv::Mat BoardPoints()
{
    return cv::Mat(calibration_scenes::ChessboardPoints(BoardCorners), true);
}

}  // namespace camera_models_test
