// A person calibrating a camera at the running workbench: three photographs of
// a chessboard opened, the corners of each found and kept, the corner lists
// and the board's points merged into array items, the camera calibrated from
// the arrays, and one photograph undistorted with what came out. The real main
// frame, its workspace tree, the function-call dialog and the image windows
// are driven as a person drives them. IMAGISCOPIA_SCREENSHOT_DIR, when set,
// names the folder that receives what the person sees at each step.

#include "catalog/cameramodels/CalibrationScenes.h"
#include "data/ArrayData.h"
#include "data/MatrixData.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "tours/TourSupport.h"

#include <QCheckBox>
#include <QFile>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString CameraGroup = QStringLiteral("Camera models functions");
const QString HelperGroup = QStringLiteral("Help functions");

const cv::Size Corners(8, 6);
constexpr int Views = 3;
// The views of the ten posed ones that the photographs show.
constexpr size_t PoseOfView[Views] = {1, 3, 5};

// The board's points on its plane, as a stored 48 x 3 float matrix record.
QString BoardPointsRecord()
{
    QString record = QStringLiteral("0\tboard\t%1\t3\t2\t1\t0").arg(Corners.area());
    for (const cv::Point3f& p : calibration_scenes::ChessboardPoints(Corners))
        record += QStringLiteral("\t%1\t%2\t%3").arg(p.x).arg(p.y).arg(p.z);
    return record + QStringLiteral("\r\n");
}

class CameraTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // The workspace saved earlier: the board's points, its corner count and the photographs' size.
        ASSERT_NO_FATAL_FAILURE(WriteStore("matrix_data.dat", BoardPointsRecord()));
        ASSERT_NO_FATAL_FAILURE(WriteStore("size_data.dat", QStringLiteral("0\tcorners\t%1\t%2\r\n0\tphoto\t%3\t%4\r\n")
                                                                .arg(Corners.width)
                                                                .arg(Corners.height)
                                                                .arg(camera.size.width)
                                                                .arg(camera.size.height)));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        for (const char* name : {"board", "corners", "photo"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;
        // The photographs: three views of the board through a lens that bends lines.
        const calibration_scenes::CRenderer renderer(camera);
        const calibration_scenes::SPlane board = calibration_scenes::ChessboardPlane(Corners);
        const std::vector<calibration_scenes::SPose> poses = calibration_scenes::TenPoses();
        for (int i = 0; i < Views; ++i) {
            photos.push_back(renderer.Render(board, poses[PoseOfView[i]], true));
            const QString path = folder.filePath(QStringLiteral("view%1.png").arg(i));
            ASSERT_TRUE(cv::imwrite(path.toStdString(), photos.back()));
            paths << path;
        }
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("camera_%1.png").arg(name));
    }

    // "save..." of a matrix result: the Matrix Config dialog takes the name,
    // Ok on the data-parameters dialog puts the item in the tree.
    INewData* KeepMatrix(const QString& result, const QString& name)
    {
        bool named = false;
        OnNextModal<CDlgMatrixConfig>([&](CDlgMatrixConfig& config) {
            named = true;
            Type(config.GetNameEdit(), name);
            Click(config.GetOkButton());
        });
        ClickButton(Result(result), GROUP_COMMAND_SAVE);
        EXPECT_TRUE(named);
        return Confirm(name);
    }
    // "save..." of an array result: its name typed in the data-parameters dialog.
    INewData* KeepArray(const QString& result, const QString& name)
    {
        ClickButton(Result(result), GROUP_COMMAND_SAVE);
        CDlgParametersCollect* parameters = frame->GetParametersDialog();
        EXPECT_TRUE(parameters->isVisible());
        if (!parameters->isVisible() || parameters->GetForm()->GetGroups().empty())
            return nullptr;
        Type(Edit(parameters->GetForm()->GetGroups().front()), name);
        return Confirm(name);
    }
    INewData* Confirm(const QString& name)
    {
        CDlgParametersCollect* parameters = frame->GetParametersDialog();
        EXPECT_TRUE(parameters->isVisible());
        if (!parameters->isVisible())
            return nullptr;
        Click(parameters->GetOkButton());
        EXPECT_FALSE(parameters->isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
        INewData* item = pane->FindNewDataByName(name);
        EXPECT_NE(item, nullptr) << name.toStdString();
        return item;
    }

    // MergeIntoArray over three items into a new array, kept as `name`.
    CNewDataArray* Merge(const QStringList& matrices, const QString& name)
    {
        EXPECT_NE(ShowFunction(HelperGroup, QStringLiteral("MergeIntoArray")), nullptr);
        for (int i = 0; i < matrices.size(); ++i) {
            EXPECT_TRUE(Drag(matrices[i], Parameter(QStringLiteral("matrix%1").arg(i + 1))));
        }
        Run();
        return dynamic_cast<CNewDataArray*>(KeepArray(QStringLiteral("new_merged_array"), name));
    }

    calibration_scenes::SCamera camera;
    std::vector<cv::Mat> photos;
    QStringList paths;
};

TEST_F(CameraTour, ThreePhotographsOfABoardCalibrateTheCameraAndStraightenAPhotograph)
{
    for (const QString& path : paths)
        ASSERT_NE(OpenImage(path), nullptr);
    Shot(frame.get(), QStringLiteral("photographs"));

    // The corners of every photograph, found and kept as matrix items.
    for (int i = 0; i < Views; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(ShowFunction(CameraGroup, QStringLiteral("FindChessboardCorners")), nullptr);
        ASSERT_TRUE(Drag(QStringLiteral("view%1").arg(i), Input(QStringLiteral("image"))));
        ASSERT_TRUE(Drag(QStringLiteral("corners"), Parameter(QStringLiteral("pattern_size"))));
        Run();
        auto* found = qobject_cast<QCheckBox*>(Result(QStringLiteral("be_all_conner_found"))->GetMainControl());
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(found->isChecked());
        std::vector<cv::Point2f> expected;
        ASSERT_TRUE(cv::findChessboardCorners(photos[size_t(i)], Corners, expected, 3));
        const cv::Mat corners = MatrixOf(Result(QStringLiteral("dst_chessboard_corners")));
        ASSERT_EQ(corners.checkVector(2, CV_32F), Corners.area());
        EXPECT_EQ(cv::norm(corners.reshape(2, 1), cv::Mat(expected).reshape(2, 1), cv::NORM_INF), 0);
        if (i == 0) {
            Shot(dialog, QStringLiteral("corners_found"));
        }
        ASSERT_NE(KeepMatrix(QStringLiteral("dst_chessboard_corners"), QStringLiteral("c%1").arg(i)), nullptr);
    }

    // The corners drawn on the first photograph, as a person checks them.
    ASSERT_NE(ShowFunction(CameraGroup, QStringLiteral("DrawChessboardCorners")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("view0"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("corners"), Parameter(QStringLiteral("pattern_size"))));
    ASSERT_TRUE(Drag(QStringLiteral("c0"), Parameter(QStringLiteral("corners"))));
    Click(qobject_cast<QWidget*>(Parameter(QStringLiteral("be_all_conner_found"))->GetMainControl()));
    Run();
    EXPECT_TRUE(ShownAsImage(Result(QStringLiteral("image"))));
    EXPECT_GT(cv::norm(MatrixOf(Result(QStringLiteral("image"))), photos[0], cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(dynamic_cast<INewDataMatrix*>(TreeItem(QStringLiteral("view0")))->GetValue(), photos[0],
                       cv::NORM_INF),
              0)
        << "the photograph is untouched until applied";
    Shot(dialog, QStringLiteral("corners_drawn"));

    // The views' corner lists and the board's points, one for each view, as array items.
    CNewDataArray* imagePoints = Merge({"c0", "c1", "c2"}, QStringLiteral("image_points"));
    ASSERT_NE(imagePoints, nullptr);
    Shot(frame.get(), QStringLiteral("image_points_kept"));
    CNewDataArray* objectPoints = Merge({"board", "board", "board"}, QStringLiteral("object_points"));
    ASSERT_NE(objectPoints, nullptr);
    ASSERT_EQ(imagePoints->GetMatrixCount(), Views);
    ASSERT_EQ(objectPoints->GetMatrixCount(), Views);

    // The calibration from the two arrays.
    ASSERT_NE(ShowFunction(CameraGroup, QStringLiteral("CalibrateCamera")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("object_points"), Parameter(QStringLiteral("object_points"))));
    ASSERT_TRUE(Drag(QStringLiteral("image_points"), Parameter(QStringLiteral("image_points"))));
    ASSERT_TRUE(Drag(QStringLiteral("photo"), Parameter(QStringLiteral("image_size"))));
    Run();
    const cv::Mat K = MatrixOf(Result(QStringLiteral("new_camera_matrix")));
    const cv::Mat D = MatrixOf(Result(QStringLiteral("new_dist_coeffs")));
    ASSERT_EQ(K.size(), cv::Size(3, 3));
    EXPECT_NEAR(K.at<double>(0, 0), camera.fx, 0.02 * camera.fx);
    EXPECT_NEAR(K.at<double>(1, 1), camera.fy, 0.02 * camera.fy);
    EXPECT_NEAR(K.at<double>(0, 2), camera.cx, 0.02 * camera.cx);
    EXPECT_NEAR(K.at<double>(1, 2), camera.cy, 0.02 * camera.cy);
    EXPECT_LT(D.at<double>(0), 0.0) << D;
    auto* rvecs = Held<CNewDataArray>(Result(QStringLiteral("dst_CalibrateCamera_rvecs")));
    ASSERT_NE(rvecs, nullptr);
    EXPECT_EQ(rvecs->GetMatrixCount(), Views);
    ScrollTo(Result(QStringLiteral("dst_CalibrateCamera_preview_error"))->GetMainControl());
    Shot(dialog, QStringLiteral("calibrated"));
    ASSERT_NE(KeepMatrix(QStringLiteral("new_camera_matrix"), QStringLiteral("camera")), nullptr);
    ASSERT_NE(KeepMatrix(QStringLiteral("new_dist_coeffs"), QStringLiteral("distortion")), nullptr);

    // One photograph undistorted with what was found: saved as a picture and opened.
    ASSERT_NE(ShowFunction(CameraGroup, QStringLiteral("Undistort")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("view1"), Input(QStringLiteral("src"))));
    ASSERT_TRUE(Drag(QStringLiteral("camera"), Parameter(QStringLiteral("camera_matrix"))));
    ASSERT_TRUE(Drag(QStringLiteral("distortion"), Parameter(QStringLiteral("dist_coeffs"))));
    Run();
    ICtrlGroupParameter* straightened = Result(QStringLiteral("dst_undistort"));
    EXPECT_TRUE(ShownAsImage(straightened));
    cv::Mat expected;
    cv::undistort(photos[1], expected, K, D);
    const cv::Mat undistorted = MatrixOf(straightened);
    ASSERT_EQ(undistorted.size(), expected.size());
    EXPECT_EQ(cv::norm(undistorted, expected, cv::NORM_INF), 0);
    Shot(dialog, QStringLiteral("undistorted"));
    const QString savedPath = folder.filePath(QStringLiteral("view1_straight.png"));
    dialogs.QueuePath(savedPath);
    ClickButton(straightened, GROUP_COMMAND_SAVE);
    ASSERT_TRUE(QFile::exists(savedPath)) << dialogs.messageTexts().join(u'|').toStdString();
    ASSERT_NE(OpenImage(savedPath), nullptr);
    Shot(frame.get(), QStringLiteral("undistorted_opened"));
}

}  // namespace
