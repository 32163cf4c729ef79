// A person working with keypoints at the running workbench: ORB keypoints
// found in two pictures of one desk and drawn on them, and the strong corners
// of a picture refined to sub-pixel positions in place. The real main frame,
// its workspace tree, the function-call dialog and the image windows are
// driven as a person drives them: pictures opened through File Open,
// functions opened by a double-click in the tree, items dragged from the tree
// onto chips, numbers typed, Run and "save..." clicked.
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives what
// the person sees at each step.

#include "data/MatrixConversions.h"
#include "tours/TourSupport.h"

#include <QCheckBox>

#include <cstdlib>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString KeypointsGroup = QStringLiteral("Image keypoints functions");

// A desk of shapes and letters under a soft light; `shift` moves the shapes.
cv::Mat MakeDesk(cv::Point shift)
{
    cv::Mat desk(180, 240, CV_8UC3);
    for (int r = 0; r < desk.rows; ++r)
        desk.row(r).setTo(cv::Scalar(70 + r / 4, 90 + r / 5, 100 + r / 6));
    cv::rectangle(desk, cv::Rect(25, 25, 60, 40) + shift, cv::Scalar(235, 225, 215), cv::FILLED);
    cv::rectangle(desk, cv::Rect(35, 33, 22, 14) + shift, cv::Scalar(40, 50, 170), cv::FILLED);
    cv::circle(desk, cv::Point(160, 60) + shift, 26, cv::Scalar(20, 170, 245), cv::FILLED);
    const std::vector<cv::Point> triangle = {cv::Point(170, 160) + shift, cv::Point(220, 110) + shift,
                                             cv::Point(228, 170) + shift};
    cv::fillConvexPoly(desk, triangle, cv::Scalar(210, 90, 60));
    cv::putText(desk, "Keypoints", cv::Point(20, 130) + shift, cv::FONT_HERSHEY_SIMPLEX, 0.8, cv::Scalar(10, 10, 10), 2);
    cv::GaussianBlur(desk, desk, cv::Size(3, 3), 0.8);
    return desk;
}

cv::Mat Gray(const cv::Mat& image)
{
    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

class KeypointsTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // The workspace the person saved earlier: a colour to draw with, the
        // search window of the corner refinement and its "no dead zone".
        ASSERT_NO_FATAL_FAILURE(
            WriteStore("scalar_data.dat", "2\tgreen\t0.000000\t255.000000\t0.000000\t0.000000\r\n"));
        ASSERT_NO_FATAL_FAILURE(WriteStore("size_data.dat", "0\twin5\t5\t5\r\n0\tnozone\t-1\t-1\r\n"));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
        for (const char* name : {"green", "win5", "nozone"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;
        deskPath = folder.filePath(QStringLiteral("desk.png"));
        movedPath = folder.filePath(QStringLiteral("desk_moved.png"));
        ASSERT_TRUE(cv::imwrite(deskPath.toStdString(), MakeDesk({0, 0})));
        ASSERT_TRUE(cv::imwrite(movedPath.toStdString(), MakeDesk({6, 4})));
    }



    static QString ShotName(const QString& name) { return QStringLiteral("keypoints_%1.png").arg(name); }
    static void Shot(QWidget* widget, const QString& name) { SaveScreenshot(widget, ShotName(name)); }

    QString deskPath, movedPath;
};

TEST_F(KeypointsTour, OrbKeypointsOfTwoPicturesAreFoundKeptAndDrawn)
{
    ASSERT_NE(OpenImage(deskPath), nullptr);
    ASSERT_NE(OpenImage(movedPath), nullptr);
    Shot(frame.get(), QStringLiteral("opened"));

    // ORB on each picture: at most 150 keypoints at a 1.3 scale step, with one
    // 32-byte descriptor row each, as the library finds them.
    ASSERT_NE(ShowFunction(KeypointsGroup, QStringLiteral("KeyPointDetectByORB")), nullptr);
    for (const char* picture : {"desk", "desk_moved"}) {
        SCOPED_TRACE(picture);
        ASSERT_TRUE(Drag(QString::fromLatin1(picture), Input(QStringLiteral("image"))));
        Type(Edit(Parameter(QStringLiteral("features"))), QStringLiteral("150"));
        Type(Edit(Parameter(QStringLiteral("scale_factor"))), QStringLiteral("1.3"));
        Run();
        const cv::Mat image = cv::imread((picture == std::string("desk") ? deskPath : movedPath).toStdString());
        std::vector<cv::KeyPoint> expected;
        cv::Mat descriptors;
        cv::ORB::create(150, 1.3f)->detectAndCompute(image, cv::noArray(), expected, descriptors);
        ASSERT_GT(expected.size(), 20u);
        cv::Mat expectedRows;
        KeyPointsToMat(expectedRows, expected);
        const cv::Mat keypoints = MatrixOf(Result(QStringLiteral("dst_keypoints_orb")));
        EXPECT_EQ(keypoints.size(), expectedRows.size());
        EXPECT_EQ(cv::norm(keypoints, expectedRows, cv::NORM_INF), 0);
        const cv::Mat shownDescriptors = MatrixOf(Result(QStringLiteral("dst_descriptors_orb")));
        EXPECT_EQ(shownDescriptors.size(), cv::Size(32, static_cast<int>(expected.size())));
        EXPECT_EQ(cv::norm(shownDescriptors, descriptors, cv::NORM_HAMMING), 0);
        Shot(dialog, QStringLiteral("orb_") + QString::fromLatin1(picture));
        const QString saved = QStringLiteral("kp_") + QString::fromLatin1(picture);
        ASSERT_NE(SaveResultAsItem(Result(QStringLiteral("dst_keypoints_orb")), saved, ShotName(QStringLiteral("save_") + saved)),
                  nullptr);
    }

    // Each picture's keypoints drawn on it in green.
    ASSERT_NE(ShowFunction(KeypointsGroup, QStringLiteral("DrawKeypoints")), nullptr);
    for (const char* picture : {"desk", "desk_moved"}) {
        SCOPED_TRACE(picture);
        const QString name = QString::fromLatin1(picture);
        ASSERT_TRUE(Drag(name, Input(QStringLiteral("image"))));
        ASSERT_TRUE(Drag(QStringLiteral("kp_") + name, Parameter(QStringLiteral("keypoints"))));
        ASSERT_TRUE(Drag(QStringLiteral("green"), Parameter(QStringLiteral("color"))));
        Run();
        ICtrlGroupParameter* drawn = Result(QStringLiteral("dst_image_keypoints"));
        EXPECT_TRUE(ShownAsImage(drawn));
        std::vector<cv::KeyPoint> keypoints;
        MatToKeyPoints(MatrixOf(TreeItem(QStringLiteral("kp_") + name)), keypoints);
        cv::Mat expected;
        cv::drawKeypoints(cv::imread((picture == std::string("desk") ? deskPath : movedPath).toStdString()), keypoints,
                          expected, cv::Scalar(0, 255, 0));
        EXPECT_EQ(cv::norm(MatrixOf(drawn), expected, cv::NORM_INF), 0);
        Shot(dialog, QStringLiteral("drawn_") + name);
        // Saved as a picture of its own and opened beside the others.
        const QString path = folder.filePath(QStringLiteral("drawn_") + name + QStringLiteral(".png"));
        SaveResultImage(drawn, path);
        ASSERT_NE(OpenImage(path), nullptr);
    }
    Shot(frame.get(), QStringLiteral("drawn_pictures"));
}

TEST_F(KeypointsTour, CornersFoundInAPictureAreRefinedInPlace)
{
    ASSERT_NE(OpenImage(deskPath), nullptr);

    // The 30 strongest corners, kept as an item.
    ASSERT_NE(ShowFunction(KeypointsGroup, QStringLiteral("GoodFeaturesToTrack")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("desk"), Input(QStringLiteral("image"))));
    Type(Edit(Parameter(QStringLiteral("maxcorners"))), QStringLiteral("30"));
    Type(Edit(Parameter(QStringLiteral("mindistance"))), QStringLiteral("8"));
    Run();
    const cv::Mat gray = Gray(cv::imread(deskPath.toStdString()));
    std::vector<cv::Point2f> strongest;
    cv::goodFeaturesToTrack(gray, strongest, 30, 0.01, 8, cv::noArray(), 3, 3, false, 0.04);
    cv::Mat found;
    Points2fToMat(found, strongest);
    ASSERT_EQ(found.rows, 30);
    EXPECT_EQ(cv::norm(MatrixOf(Result(QStringLiteral("dst_conners"))), found, cv::NORM_INF), 0);
    Shot(dialog, QStringLiteral("good_features"));
    INewDataMatrix* corners = SaveResultAsItem(Result(QStringLiteral("dst_conners")), QStringLiteral("corners"),
                                                ShotName(QStringLiteral("save_corners")));
    ASSERT_NE(corners, nullptr);
    // As after the workspace was saved: only a change marks it again.
    corners->SetDirtyFlag(0);

    // Sub-pixel refinement of those corners in a 5 x 5 window, at most 20 steps.
    ASSERT_NE(ShowFunction(KeypointsGroup, QStringLiteral("CornerSubPix")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("desk"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("corners"), Parameter(QStringLiteral("corners"))));
    ASSERT_TRUE(Drag(QStringLiteral("win5"), Parameter(QStringLiteral("winsize"))));
    ASSERT_TRUE(Drag(QStringLiteral("nozone"), Parameter(QStringLiteral("zerozone"))));
    Type(Edit(Parameter(QStringLiteral("termcri_max"))), QStringLiteral("20"));
    Type(Edit(Parameter(QStringLiteral("termcri_epsi"))), QStringLiteral("0.01"));
    ChooseEntry(Combo(Parameter(QStringLiteral("termcri_type"))), QStringLiteral("TERM_CRITER_MAX_EPS"));
    Run();
    cv::Mat refined = found.clone();
    cv::cornerSubPix(gray, refined, cv::Size(5, 5), cv::Size(-1, -1), cv::TermCriteria(3, 20, 0.01));
    ASSERT_GT(cv::norm(refined, found, cv::NORM_INF), 0.05) << "the corners moved";
    EXPECT_EQ(cv::norm(MatrixOf(Result(QStringLiteral("dst_subpix"))), refined, cv::NORM_INF), 0);
    // The item in the tree holds the refined corners now, and is to be saved.
    EXPECT_EQ(cv::norm(corners->GetValue(), refined, cv::NORM_INF), 0);
    EXPECT_EQ(corners->GetDirtyFlag(), 1);
    Shot(dialog, QStringLiteral("corner_subpix"));
    Shot(frame.get(), QStringLiteral("corner_subpix_frame"));
}

// Two views of the desk matched by their ORB descriptors, once by brute force
// over Hamming distances with cross-checking and once through an LSH index,
// and each set of matches drawn between the two pictures.
TEST_F(KeypointsTour, OrbDescriptorsOfTwoViewsAreMatchedAndDrawn)
{
    ASSERT_NE(OpenImage(deskPath), nullptr);
    ASSERT_NE(OpenImage(movedPath), nullptr);
    ASSERT_NE(ShowFunction(KeypointsGroup, QStringLiteral("KeyPointDetectByORB")), nullptr);
    for (const char* picture : {"desk", "desk_moved"}) {
        SCOPED_TRACE(picture);
        const QString name = QString::fromLatin1(picture);
        ASSERT_TRUE(Drag(name, Input(QStringLiteral("image"))));
        Type(Edit(Parameter(QStringLiteral("features"))), QStringLiteral("150"));
        Run();
        ASSERT_NE(SaveResultAsItem(Result(QStringLiteral("dst_keypoints_orb")), QStringLiteral("kp_") + name), nullptr);
        ASSERT_NE(SaveResultAsItem(Result(QStringLiteral("dst_descriptors_orb")), QStringLiteral("desc_") + name),
                  nullptr);
    }
    const cv::Mat desk = cv::imread(deskPath.toStdString()), moved = cv::imread(movedPath.toStdString());
    std::vector<cv::KeyPoint> keypoints1, keypoints2;
    MatToKeyPoints(MatrixOf(TreeItem(QStringLiteral("kp_desk"))), keypoints1);
    MatToKeyPoints(MatrixOf(TreeItem(QStringLiteral("kp_desk_moved"))), keypoints2);
    const cv::Mat descriptors1 = MatrixOf(TreeItem(QStringLiteral("desc_desk")));
    const cv::Mat descriptors2 = MatrixOf(TreeItem(QStringLiteral("desc_desk_moved")));
    ASSERT_EQ(descriptors1.type(), CV_8UC1);
    ASSERT_GT(descriptors1.rows, 30);

    struct SMatcher
    {
        const char* function;
        const char* result;
        const char* saved;
        std::function<void()> choose;
        std::function<cv::Ptr<cv::DescriptorMatcher>()> library;
    };
    const std::vector<SMatcher> matchers = {
        {"DescriptorMatchByBF", "dst_dmatches_bf", "bf_matches",
         [this] {
             ChooseEntry(Combo(Parameter(QStringLiteral("norm_type"))), QStringLiteral("NORM_HAMMING"));
             auto* crossCheck =
                 qobject_cast<QCheckBox*>(Parameter(QStringLiteral("be_crosscheck"))->GetMainControl());
             ASSERT_NE(crossCheck, nullptr);
             ScrollTo(crossCheck);
             // On the box itself: the control is wider than its box and text.
             ASSERT_TRUE(crossCheck->isVisible() && crossCheck->isEnabled());
             QTest::mouseClick(crossCheck, Qt::LeftButton, Qt::NoModifier, QPoint(8, crossCheck->height() / 2));
             ASSERT_TRUE(crossCheck->isChecked());
         },
         [] { return cv::BFMatcher::create(cv::NORM_HAMMING, true); }},
        {"DescriptorMatchByFlannWithLSHIndex", "dst_dmatches_lsh_flann", "lsh_matches",
         [this] { Type(Edit(Parameter(QStringLiteral("index_key_size"))), QStringLiteral("12")); },
         [] {
             return cv::makePtr<cv::FlannBasedMatcher>(cv::makePtr<cv::flann::LshIndexParams>(10, 12, 2),
                                                       cv::makePtr<cv::flann::SearchParams>(32, 0.0f, true));
         }},
    };
    for (const SMatcher& m : matchers) {
        SCOPED_TRACE(m.function);
        ASSERT_NE(ShowFunction(KeypointsGroup, QString::fromLatin1(m.function)), nullptr);
        ASSERT_TRUE(Drag(QStringLiteral("desc_desk"), Parameter(QStringLiteral("query_descriptors"))));
        ASSERT_TRUE(Drag(QStringLiteral("desc_desk_moved"), Parameter(QStringLiteral("train_descriptors"))));
        ASSERT_NO_FATAL_FAILURE(m.choose());
        // The index picks its hash bits with the C library's and OpenCV's generators.
        std::srand(5);
        cv::setRNGSeed(5);
        Run();
        std::srand(5);
        cv::setRNGSeed(5);
        std::vector<cv::DMatch> expected;
        m.library()->match(descriptors1, descriptors2, expected);
        ASSERT_GT(expected.size(), 20u);
        cv::Mat expectedRows;
        MatchesToFloatMat(expectedRows, expected);
        const cv::Mat shown = MatrixOf(Result(QString::fromLatin1(m.result)));
        ASSERT_EQ(shown.size(), expectedRows.size());
        EXPECT_EQ(cv::norm(shown, expectedRows, cv::NORM_INF), 0);
        Shot(dialog, QString::fromLatin1(m.saved));
        ASSERT_NE(SaveResultAsItem(Result(QString::fromLatin1(m.result)), QString::fromLatin1(m.saved)), nullptr);

        ASSERT_NE(ShowFunction(KeypointsGroup, QStringLiteral("DrawMatches")), nullptr);
        ASSERT_TRUE(Drag(QStringLiteral("desk"), Input(QStringLiteral("image1"))));
        ASSERT_TRUE(Drag(QStringLiteral("desk_moved"), Input(QStringLiteral("image2"))));
        ASSERT_TRUE(Drag(QStringLiteral("kp_desk"), Parameter(QStringLiteral("keypoints1"))));
        ASSERT_TRUE(Drag(QStringLiteral("kp_desk_moved"), Parameter(QStringLiteral("keypoints2"))));
        ASSERT_TRUE(Drag(QString::fromLatin1(m.saved), Parameter(QStringLiteral("matches1to2"))));
        ASSERT_TRUE(Drag(QStringLiteral("green"), Parameter(QStringLiteral("match_color"))));
        ASSERT_TRUE(Drag(QStringLiteral("green"), Parameter(QStringLiteral("single_point_color"))));
        Run();
        ICtrlGroupParameter* drawn = Result(QStringLiteral("dst_image_matches"));
        EXPECT_TRUE(ShownAsImage(drawn));
        cv::Mat picture;
        cv::drawMatches(desk, keypoints1, moved, keypoints2, expected, picture, cv::Scalar(0, 255, 0),
                        cv::Scalar(0, 255, 0));
        EXPECT_EQ(cv::norm(MatrixOf(drawn), picture, cv::NORM_INF), 0);
        Shot(dialog, QStringLiteral("drawn_") + QString::fromLatin1(m.saved));
    }
    Shot(frame.get(), QStringLiteral("matched"));
}

}  // namespace
