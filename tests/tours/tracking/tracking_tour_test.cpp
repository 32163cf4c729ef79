// A person following motion at the running workbench: the flow between two
// frames of a moving texture, corners tracked into the second frame, a rough
// flow refined and applied to its item, a bright blob followed by mean shift
// and CAMSHIFT with the moved window applied back, the motion history of two
// frames, and one Kalman prediction. The frames are opened
// through File Open, the small items come from the workspace saved earlier,
// functions are opened by a double-click in the tree, items dragged onto the
// chips, values typed, Run and "<<apply" clicked. IMAGISCOPIA_SCREENSHOT_DIR,
// when set, names the folder that receives what the person sees.

#include "data/MatrixData.h"
#include "data/RectData.h"
#include "tours/TourSupport.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace {

const QString TracingGroup = QStringLiteral("Image tracing functions");

// A smooth random texture and the same texture moved 3 right and 2 down.
cv::Mat Texture(int rows, int cols)
{
    cv::Mat noise(rows, cols, CV_8UC1);
    cv::RNG rng(5);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat smooth;
    cv::GaussianBlur(noise, smooth, cv::Size(0, 0), 2.0);
    cv::normalize(smooth, smooth, 0, 255, cv::NORM_MINMAX);
    return smooth;
}
cv::Mat Moved(const cv::Mat& frame)
{
    const cv::Mat move = (cv::Mat_<double>(2, 3) << 1, 0, 3, 0, 1, 2);
    cv::Mat moved;
    cv::warpAffine(frame, moved, move, frame.size(), cv::INTER_NEAREST, cv::BORDER_REPLICATE);
    return moved;
}

// A black frame with a bright disc.
cv::Mat Blob(cv::Size size, cv::Point centre, int radius)
{
    cv::Mat frame(size, CV_8UC1, cv::Scalar(0));
    cv::circle(frame, centre, radius, cv::Scalar(255), cv::FILLED);
    return frame;
}

// The record of a float matrix data item of the matrix store: rows, columns,
// value type (2 float), channels, kept in the record, then the values one
// channel after the other.
QString MatrixRecord(const QString& name, const cv::Mat& matrix)
{
    QStringList fields{QStringLiteral("0"), name, QString::number(matrix.rows), QString::number(matrix.cols),
                       QStringLiteral("2"), QString::number(matrix.channels()), QStringLiteral("0")};
    std::vector<cv::Mat> planes;
    cv::split(matrix, planes);
    for (const cv::Mat& plane : planes)
        for (int i = 0; i < static_cast<int>(plane.total()); ++i)
            fields << QString::number(plane.at<float>(i / plane.cols, i % plane.cols), 'f', 6);
    return fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

const cv::Rect BlobWindow(8, 6, 10, 10);
const cv::Point BlobCentre(17, 13);

class TrackingTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // The workspace saved earlier: corners to track, a rough flow, a
        // back projection with a blob, its search window, Kalman matrices.
        const cv::Mat corners = (cv::Mat_<float>(3, 2) << 40, 30, 80, 60, 120, 90);
        const cv::Mat guess(20, 24, CV_32FC2, cv::Scalar(2.5f, 1.5f));
        cv::Mat blob;
        Blob({30, 30}, BlobCentre, 5).convertTo(blob, CV_32F, 1.0 / 255);
        const cv::Mat transition = (cv::Mat_<float>(2, 2) << 1, 1, 0, 1);
        const cv::Mat noise = cv::Mat::eye(2, 2, CV_32F) * 0.01;
        const cv::Mat covariance = cv::Mat::eye(2, 2, CV_32F);
        const cv::Mat state = (cv::Mat_<float>(2, 1) << 3, 1);
        ASSERT_NO_FATAL_FAILURE(WriteStore(
            "matrix_data.dat", MatrixRecord("corners", corners) + MatrixRecord("guess", guess) +
                                   MatrixRecord("blob", blob) + MatrixRecord("transition", transition) +
                                   MatrixRecord("noise", noise) + MatrixRecord("covariance", covariance) +
                                   MatrixRecord("state", state)));
        ASSERT_NO_FATAL_FAILURE(WriteStore("size_data.dat", "0\twin21\t21\t21\r\n"));
        ASSERT_NO_FATAL_FAILURE(WriteStore("rect_data.dat", QStringLiteral("0\tbox\t%1\t%2\t%3\t%4\r\n")
                                                                .arg(BlobWindow.x)
                                                                .arg(BlobWindow.y)
                                                                .arg(BlobWindow.width)
                                                                .arg(BlobWindow.height)));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
        for (const char* name : {"corners", "guess", "blob", "transition", "noise", "covariance", "state", "win21", "box"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_EQ(MatrixOf(TreeItem(QStringLiteral("guess"))).at<cv::Vec2f>(10, 12), cv::Vec2f(2.5f, 1.5f));
    }

    // Writes the frame as a picture in the program folder and opens it.
    CPixmorantDoc* OpenFrame(const QString& name, const cv::Mat& frame)
    {
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(cv::imwrite(path.toStdString(), frame));
        return OpenImage(path);
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("tracking_%1.png").arg(name));
    }
};

TEST_F(TrackingTour, TheFlowOfAMovingTextureIsItsShiftAndARoughFlowIsRefinedAndApplied)
{
    const cv::Mat first = Texture(120, 160), second = Moved(first);
    ASSERT_NE(OpenFrame(QStringLiteral("frame_a"), first), nullptr);
    ASSERT_NE(OpenFrame(QStringLiteral("frame_b"), second), nullptr);
    Shot(frame.get(), QStringLiteral("frames"));

    // Farneback's dense flow: (3, 2) all over the interior, as the library computes it.
    ASSERT_NE(ShowFunction(TracingGroup, QStringLiteral("CalcOpticalFlowFarneback")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("frame_a"), Input(QStringLiteral("pre_image"))));
    ASSERT_TRUE(Drag(QStringLiteral("frame_b"), Input(QStringLiteral("next_image"))));
    Type(Edit(Parameter(QStringLiteral("win_size"))), QStringLiteral("21"));
    Run();
    const cv::Mat flow = MatrixOf(Result(QStringLiteral("dst_flow_farneback")));
    ASSERT_EQ(flow.type(), CV_32FC2);
    ASSERT_EQ(flow.size(), first.size());
    cv::Mat library;
    cv::calcOpticalFlowFarneback(first, second, library, 0.5, 3, 21, 3, 5, 1.2, 0);
    EXPECT_LE(cv::norm(flow, library, cv::NORM_INF), 1e-5);
    const cv::Scalar interior = cv::mean(flow(cv::Rect(40, 30, 80, 60)));
    EXPECT_NEAR(interior[0], 3.0, 0.5);
    EXPECT_NEAR(interior[1], 2.0, 0.5);
    Shot(dialog, QStringLiteral("farneback"));

    // Three corners followed into the second frame: each moved by (3, 2).
    ASSERT_NE(ShowFunction(TracingGroup, QStringLiteral("CalcOpticalFlowSparsePyrLK")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("frame_a"), Input(QStringLiteral("pre_image"))));
    ASSERT_TRUE(Drag(QStringLiteral("frame_b"), Input(QStringLiteral("next_image"))));
    ASSERT_TRUE(Drag(QStringLiteral("corners"), Parameter(QStringLiteral("prev_pts"))));
    ASSERT_TRUE(Drag(QStringLiteral("win21"), Parameter(QStringLiteral("win_size"))));
    EXPECT_EQ(Edit(Parameter(QStringLiteral("termcri_epsi")))->text(), "0.001000");
    Type(Edit(Parameter(QStringLiteral("max_level"))), QStringLiteral("2"));
    Run();
    const cv::Mat corners = MatrixOf(TreeItem(QStringLiteral("corners")));
    const cv::Mat found = MatrixOf(Result(QStringLiteral("dst_flow_SparsePyrLK")));
    const cv::Mat status = MatrixOf(Result(QStringLiteral("dst_status_SparsePyrLK")));
    ASSERT_EQ(found.size(), corners.size());
    for (int i = 0; i < corners.rows; ++i) {
        EXPECT_EQ(status.at<uchar>(i), 1);
        EXPECT_NEAR(found.at<float>(i, 0) - corners.at<float>(i, 0), 3.0, 0.5) << i;
        EXPECT_NEAR(found.at<float>(i, 1) - corners.at<float>(i, 1), 2.0, 0.5) << i;
    }
    Shot(dialog, QStringLiteral("pyrlk"));

    // A rough guess of the flow of two small frames, refined in a copy; the
    // guess item changes only when the person applies the result.
    const cv::Mat smallFirst = Texture(20, 24), smallSecond = Moved(smallFirst);
    ASSERT_NE(OpenFrame(QStringLiteral("small_a"), smallFirst), nullptr);
    ASSERT_NE(OpenFrame(QStringLiteral("small_b"), smallSecond), nullptr);
    ASSERT_NE(ShowFunction(TracingGroup, QStringLiteral("CalcOpticalFlowVariationalRefinement")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("small_a"), Input(QStringLiteral("pre_image"))));
    ASSERT_TRUE(Drag(QStringLiteral("small_b"), Input(QStringLiteral("next_image"))));
    ASSERT_TRUE(Drag(QStringLiteral("guess"), Parameter(QStringLiteral("refine_flow"))));
    Type(Edit(Parameter(QStringLiteral("fixed_point_iterations"))), QStringLiteral("10"));
    Run();
    ICtrlGroupParameter* refined = Result(QStringLiteral("refine_flow"));
    const cv::Mat guess = MatrixOf(TreeItem(QStringLiteral("guess")));
    cv::Mat expected = guess.clone();
    cv::Ptr<cv::VariationalRefinement> refinement = cv::VariationalRefinement::create();
    refinement->setFixedPointIterations(10);
    refinement->setSorIterations(5);
    refinement->setAlpha(1);
    refinement->setDelta(0.5);
    refinement->setGamma(0.2f);
    refinement->setOmega(0.1f);
    refinement->calc(smallFirst, smallSecond, expected);
    EXPECT_LE(cv::norm(MatrixOf(refined), expected, cv::NORM_INF), 1e-5);
    EXPECT_EQ(guess.at<cv::Vec2f>(10, 12), cv::Vec2f(2.5f, 1.5f)) << "changed before it was applied";
    Shot(dialog, QStringLiteral("refinement"));
    ClickButton(refined, GROUP_COMMAND_APPLY);
    EXPECT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_LE(cv::norm(MatrixOf(TreeItem(QStringLiteral("guess"))), expected, cv::NORM_INF), 1e-5);
}

TEST_F(TrackingTour, ABlobIsFollowedItsMotionRecordedAndAStatePredicted)
{
    // Mean shift moves the window onto the blob; "<<apply" moves the box item.
    ASSERT_NE(ShowFunction(TracingGroup, QStringLiteral("MeanShift")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("blob"), Input(QStringLiteral("prob_image"))));
    ASSERT_TRUE(Drag(QStringLiteral("box"), Parameter(QStringLiteral("window"))));
    Run();
    const cv::Mat blob = MatrixOf(TreeItem(QStringLiteral("blob")));
    cv::Rect window = BlobWindow;
    const int iterations = cv::meanShift(blob, window, cv::TermCriteria(3, 20, 0.03));
    EXPECT_EQ(NumberShown(QStringLiteral("num_iter")), iterations);
    auto* moved = Held<CNewDataRect2i>(Result(QStringLiteral("window")));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetValue(), window);
    EXPECT_LE(cv::norm((window.tl() + window.br()) / 2 - BlobCentre), 1.5) << window;
    auto* box = dynamic_cast<CNewDataRect2i*>(TreeItem(QStringLiteral("box")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetValue(), BlobWindow);
    Shot(dialog, QStringLiteral("meanshift"));
    ClickButton(Result(QStringLiteral("window")), GROUP_COMMAND_APPLY);
    EXPECT_EQ(box->GetValue(), window);

    // CAMSHIFT from the moved box: the blob's centre and round size.
    ASSERT_NE(ShowFunction(TracingGroup, QStringLiteral("CamShift")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("blob"), Input(QStringLiteral("prob_image"))));
    ASSERT_TRUE(Drag(QStringLiteral("box"), Parameter(QStringLiteral("window"))));
    Run();
    auto* rotated = Held<CNewDataRotatedRect>(Result(QStringLiteral("dst_rotated_rect_camshift")));
    ASSERT_NE(rotated, nullptr);
    cv::Rect camWindow = window;
    const cv::RotatedRect libraryBox = cv::CamShift(blob, camWindow, cv::TermCriteria(3, 20, 0.03));
    EXPECT_LE(cv::norm(rotated->GetValue().center - libraryBox.center), 1e-4);
    EXPECT_LE(cv::norm(rotated->GetValue().center - cv::Point2f(BlobCentre)), 1.0);
    Shot(dialog, QStringLiteral("camshift"));

    // The motion history of two frames of a moving blob.
    ASSERT_NE(OpenFrame(QStringLiteral("blob_a"), Blob({80, 60}, {25, 30}, 8)), nullptr);
    ASSERT_NE(OpenFrame(QStringLiteral("blob_b"), Blob({80, 60}, {45, 30}, 8)), nullptr);
    ASSERT_NE(ShowFunction(TracingGroup, QStringLiteral("UpdateMotionHistory")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("blob_a"), Input(QStringLiteral("pre_image"))));
    ASSERT_TRUE(Drag(QStringLiteral("blob_b"), Input(QStringLiteral("next_image"))));
    Run();
    const cv::Mat history = MatrixOf(Result(QStringLiteral("dst_mhi")));
    ASSERT_EQ(history.type(), CV_32FC1);
    ASSERT_EQ(history.size(), cv::Size(80, 60));
    // Where the blob left and where it arrived carry the timestamp 5; the rest 0.
    EXPECT_EQ(history.at<float>(30, 20), 5.0f);
    EXPECT_EQ(history.at<float>(30, 50), 5.0f);
    EXPECT_EQ(history.at<float>(30, 35), 0.0f) << "the overlap did not change";
    EXPECT_EQ(history.at<float>(5, 5), 0.0f);
    Shot(dialog, QStringLiteral("motion_history"));

    // One Kalman step: a state of position and speed, predicted.
    ASSERT_NE(ShowFunction(TracingGroup, QStringLiteral("KalmanFilterPredict")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("transition"), Parameter(QStringLiteral("transition_matrix"))));
    ASSERT_TRUE(Drag(QStringLiteral("noise"), Parameter(QStringLiteral("process_noise_cov"))));
    ASSERT_TRUE(Drag(QStringLiteral("covariance"), Parameter(QStringLiteral("error_cov_post"))));
    ASSERT_TRUE(Drag(QStringLiteral("state"), Parameter(QStringLiteral("state_post"))));
    Run();
    // Position 3 moving at 1: predicted at 4; the uncertainty grows.
    EXPECT_EQ(MatrixOf(Result(QStringLiteral("dst_kalman_predict_state_pre"))).at<float>(0), 4.0f);
    const cv::Mat covariance = MatrixOf(Result(QStringLiteral("dst_kalman_predict_error_cov_pre")));
    EXPECT_NEAR(covariance.at<float>(0, 0), 2.01f, 1e-5);
    // The state item is as it was: predicting does not move it.
    EXPECT_EQ(MatrixOf(TreeItem(QStringLiteral("state"))).at<float>(0), 3.0f);
    Shot(dialog, QStringLiteral("kalman_predict"));
}

}  // namespace
