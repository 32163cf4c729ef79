// A person measuring depth with a stereo pair at the running workbench: the
// two pictures of a textured plane with a box in front of it opened, their
// disparity computed by the semi-global and the block matcher, the rig's
// rectification computed from its calibration kept in the workspace, and the
// disparity turned into 3D points that put the plane at its depth. The real
// main frame, its workspace tree, the function-call dialog and the image
// windows are driven as a person drives them. IMAGISCOPIA_SCREENSHOT_DIR, when
// set, names the folder that receives what the person sees at each step.

#include "catalog/projectionstereo/StereoScenes.h"
#include "data/RectData.h"
#include "tours/TourSupport.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString StereoGroup = QStringLiteral("Image projects and 3D vision functions");
const QString MatrixMakeGroup = QStringLiteral("Ceate matrix functions");

// A matrix record of the workspace store: name, rows, columns, double values, one channel.
QString DoubleMatrixRecord(const QString& name, const cv::Mat& matrix)
{
    QString record = QStringLiteral("0\t%1\t%2\t%3\t5\t1\t0").arg(name).arg(matrix.rows).arg(matrix.cols);
    for (int r = 0; r < matrix.rows; ++r)
        for (int c = 0; c < matrix.cols; ++c)
            record += QStringLiteral("\t%1").arg(matrix.at<double>(r, c), 0, 'g', 17);
    return record + QStringLiteral("\r\n");
}

class StereoTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        pair = stereoscenes::RenderStereoPair();
        // The rig's calibration, kept in the workspace earlier: one camera
        // matrix for both cameras, no distortion, the second camera to the
        // right of the first; the frame size; the part of the pictures the
        // block matcher looks at.
        const stereoscenes::SRectifiedRig& rig = pair.rig;
        ASSERT_NO_FATAL_FAILURE(WriteStore(
            "matrix_data.dat", DoubleMatrixRecord(QStringLiteral("K"), cv::Mat(rig.K())) +
                                   DoubleMatrixRecord(QStringLiteral("D"), cv::Mat::zeros(1, 5, CV_64F)) +
                                   DoubleMatrixRecord(QStringLiteral("R"), cv::Mat(rig.R())) +
                                   DoubleMatrixRecord(QStringLiteral("T"), cv::Mat(rig.T()))));
        ASSERT_NO_FATAL_FAILURE(WriteStore("size_data.dat", QStringLiteral("0\tframe\t%1\t%2\r\n")
                                                                .arg(rig.size.width)
                                                                .arg(rig.size.height)));
        ASSERT_NO_FATAL_FAILURE(WriteStore("rect_data.dat", "0\tcentre\t60\t20\t240\t200\r\n"));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
        for (const char* name : {"K", "D", "R", "T", "frame", "centre"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;

        // The pictures as the cameras took them, in colour.
        cv::Mat colour;
        cv::cvtColor(pair.left, colour, cv::COLOR_GRAY2BGR);
        leftPath = folder.filePath(QStringLiteral("left.png"));
        ASSERT_TRUE(cv::imwrite(leftPath.toStdString(), colour));
        cv::cvtColor(pair.right, colour, cv::COLOR_GRAY2BGR);
        rightPath = folder.filePath(QStringLiteral("right.png"));
        ASSERT_TRUE(cv::imwrite(rightPath.toStdString(), colour));
    }

    // The share of the matchable pixels whose disparity (16 x fixed point)
    // lies within 1 px of the rendered one, among those matched.
    double ShareWithinOnePixel(const cv::Mat& disparity) const
    {
        int matched = 0, within = 0;
        for (int v = 0; v < disparity.rows; ++v)
            for (int u = 0; u < disparity.cols; ++u)
                if (pair.matchable.at<uchar>(v, u) && disparity.at<short>(v, u) >= 0) {
                    ++matched;
                    within += std::abs(disparity.at<short>(v, u) / 16.0 - pair.disparity.at<float>(v, u)) <= 1;
                }
        EXPECT_GT(matched, 10000);
        return within / double(std::max(matched, 1));
    }

    // What the person sees, named for this tour.
    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("stereo_%1.png").arg(name));
    }

    stereoscenes::SStereoPair pair;
    QString leftPath, rightPath;
};

TEST_F(StereoTour, DisparityOfThePairPutsThePlaneAtItsDepth)
{
    ASSERT_NE(OpenImage(leftPath), nullptr);
    ASSERT_NE(OpenImage(rightPath), nullptr);
    Shot(frame.get(), QStringLiteral("opened"));

    // The semi-global matcher on the colour pictures, which it matches in gray.
    ASSERT_NE(ShowFunction(StereoGroup, QStringLiteral("DepthsByStereoSGBM")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("left"), Input(QStringLiteral("left"))));
    ASSERT_TRUE(Drag(QStringLiteral("right"), Input(QStringLiteral("right"))));
    Type(Edit(Parameter(QStringLiteral("disparity_num"))), QStringLiteral("64"));
    Type(Edit(Parameter(QStringLiteral("block_size"))), QStringLiteral("5"));
    Type(Edit(Parameter(QStringLiteral("P1"))), QStringLiteral("200"));
    Type(Edit(Parameter(QStringLiteral("P2"))), QStringLiteral("800"));
    ChooseEntry(Combo(Parameter(QStringLiteral("SGBM_mode"))), QStringLiteral("SGBM_MODE_HH"));
    Run();
    EXPECT_EQ(ResultNames(), QStringList{"dst_DepthsByStereoSGBM_disparity"});
    const cv::Mat disparity = MatrixOf(Result(QStringLiteral("dst_DepthsByStereoSGBM_disparity")));
    cv::Mat expected;
    cv::StereoSGBM::create(0, 64, 5, 200, 800, 0, 0, 0, 0, 0, cv::StereoSGBM::MODE_HH)
        ->compute(pair.left, pair.right, expected);
    ASSERT_EQ(disparity.type(), CV_16SC1);
    EXPECT_EQ(cv::norm(disparity, expected, cv::NORM_INF), 0);
    EXPECT_GT(ShareWithinOnePixel(disparity), 0.98);
    Shot(dialog, QStringLiteral("sgbm"));
    ASSERT_NE(SaveResultAsItem(Result(QStringLiteral("dst_DepthsByStereoSGBM_disparity")),
                               QStringLiteral("disparity")),
              nullptr);

    // The rectification of the rig from its calibration: the baseline shows
    // in P2 and Q.
    ASSERT_NE(ShowFunction(StereoGroup, QStringLiteral("StereoRectify")), nullptr);
    for (const char* camera : {"camera_matrix1", "camera_matrix2"})
        ASSERT_TRUE(Drag(QStringLiteral("K"), Parameter(QString::fromLatin1(camera))));
    for (const char* coefficients : {"dist_coeffs1", "dist_coeffs2"})
        ASSERT_TRUE(Drag(QStringLiteral("D"), Parameter(QString::fromLatin1(coefficients))));
    ASSERT_TRUE(Drag(QStringLiteral("frame"), Parameter(QStringLiteral("image_size"))));
    ASSERT_TRUE(Drag(QStringLiteral("R"), Parameter(QStringLiteral("R"))));
    ASSERT_TRUE(Drag(QStringLiteral("T"), Parameter(QStringLiteral("T"))));
    Run();
    EXPECT_EQ(ResultNames(), (QStringList{"dst_StereoRectify_R1", "dst_StereoRectify_R2", "dst_StereoRectify_P1",
                                          "dst_StereoRectify_P2", "dst_StereoRectify_Q",
                                          "dst_StereoRectify_valid_pix_roi1", "dst_StereoRectify_valid_pix_roi2"}));
    const cv::Mat P2 = MatrixOf(Result(QStringLiteral("dst_StereoRectify_P2")));
    ASSERT_EQ(P2.size(), cv::Size(4, 3));
    EXPECT_NEAR(-P2.at<double>(0, 3) / P2.at<double>(0, 0), pair.rig.baseline, 0.01 * pair.rig.baseline);
    auto* roi = Held<CNewDataRect2i>(Result(QStringLiteral("dst_StereoRectify_valid_pix_roi1")));
    ASSERT_NE(roi, nullptr);
    EXPECT_EQ(roi->GetValue(), cv::Rect({0, 0}, pair.rig.size)) << "nothing to undistort: every pixel is valid";
    Shot(dialog, QStringLiteral("stereorectify"));
    ASSERT_NE(SaveResultAsItem(Result(QStringLiteral("dst_StereoRectify_Q")), QStringLiteral("Q")), nullptr);

    // The matcher's fixed point (4 fractional bits) in pixels, as floats.
    ASSERT_NE(ShowFunction(MatrixMakeGroup, QStringLiteral("MakeMatrixByConvert")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("disparity"), Parameter(QStringLiteral("src"))));
    ChooseEntry(Combo(Parameter(QStringLiteral("type"))), QStringLiteral("CV_32F"));
    Type(Edit(Parameter(QStringLiteral("scale"))), QStringLiteral("0.0625"));
    Run();
    ASSERT_NE(SaveResultAsItem(Result(QStringLiteral("dst_convert")), QStringLiteral("pixels")), nullptr);

    // The 3D points: the plane's pixels at its depth.
    ASSERT_NE(ShowFunction(StereoGroup, QStringLiteral("ReprojectImageTo3D")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("pixels"), Parameter(QStringLiteral("disparity"))));
    ASSERT_TRUE(Drag(QStringLiteral("Q"), Parameter(QStringLiteral("Q"))));
    Run();
    const cv::Mat points = MatrixOf(Result(QStringLiteral("dst_ReprojectImageTo3D_3dimage")));
    ASSERT_EQ(points.type(), CV_32FC3);
    ASSERT_EQ(points.size(), pair.rig.size);
    std::vector<float> depths;
    for (int v = 0; v < points.rows; ++v)
        for (int u = 0; u < points.cols; ++u)
            if (pair.plane.at<uchar>(v, u) && disparity.at<short>(v, u) > 0)
                depths.push_back(points.at<cv::Vec3f>(v, u)[2]);
    ASSERT_GT(depths.size(), 10000u);
    std::nth_element(depths.begin(), depths.begin() + depths.size() / 2, depths.end());
    EXPECT_NEAR(std::abs(depths[depths.size() / 2]), stereoscenes::PlaneDepth, 0.02 * stereoscenes::PlaneDepth);
    Shot(dialog, QStringLiteral("reproject"));
}

TEST_F(StereoTour, BlockMatcherLooksOnlyWhereTheRegionSays)
{
    ASSERT_NE(OpenImage(leftPath), nullptr);
    ASSERT_NE(OpenImage(rightPath), nullptr);
    ASSERT_NE(ShowFunction(StereoGroup, QStringLiteral("DepthsByStereoBM")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("left"), Input(QStringLiteral("left"))));
    ASSERT_TRUE(Drag(QStringLiteral("right"), Input(QStringLiteral("right"))));
    Type(Edit(Parameter(QStringLiteral("disparity_num"))), QStringLiteral("64"));
    Type(Edit(Parameter(QStringLiteral("block_size"))), QStringLiteral("11"));
    Run();
    const cv::Mat whole = MatrixOf(Result(QStringLiteral("dst_DepthsByStereoBM_disparity")));
    ASSERT_EQ(whole.type(), CV_16SC1);
    EXPECT_GT(ShareWithinOnePixel(whole), 0.98);
    Shot(dialog, QStringLiteral("bm"));

    // The region of the left picture: nothing matched outside it.
    ASSERT_TRUE(Drag(QStringLiteral("centre"), Parameter(QStringLiteral("roi1"))));
    Run();
    const cv::Mat inside = MatrixOf(Result(QStringLiteral("dst_DepthsByStereoBM_disparity")));
    const cv::Ptr<cv::StereoBM> bm = cv::StereoBM::create(64, 11);
    bm->setROI1({60, 20, 240, 200});
    cv::Mat expected;
    bm->compute(pair.left, pair.right, expected);
    EXPECT_EQ(cv::norm(inside, expected, cv::NORM_INF), 0);
    EXPECT_EQ(cv::countNonZero(inside.rowRange(0, 15) >= 0), 0) << "no disparity above the region";
    EXPECT_GT(cv::countNonZero(whole.rowRange(0, 15) >= 0), 0);
    Shot(dialog, QStringLiteral("bm_region"));
}

}  // namespace
