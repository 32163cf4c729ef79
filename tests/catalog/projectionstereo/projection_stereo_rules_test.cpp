// What the group checks itself, where the library would crash, give a wrong
// result or report a failure as a success, and the choices the group makes
// between its declarations and the library's arguments.

#include "catalog/CatalogueTestKit.h"
#include "catalog/projectionstereo/ImageProjectionAndStereoFunctions.h"
#include "catalog/projectionstereo/StereoScenes.h"

#include <opencv2/calib3d.hpp>

#include <climits>

using ProjectionStereoRulesTest = TCatalogueTest<CImageProjectionAndStereoFunctions>;

namespace {

// Each picture comes from TestMatrix with the same last argument 33, so calls with equal size and
// type give the same picture.
cv::Mat NoisePicture(int rows, int cols, int type)
{
    return TestMatrix(rows, cols, type, 33);
}

}  // namespace

// Each case breaks one rule on the pair, and the refusal text is that function's name followed by
// the rule. The check must come before the library sees the images.
TEST_F(ProjectionStereoRulesTest, MatchersRefusePairsTheyCannotMatch)
{
    const cv::Mat gray = NoisePicture(60, 80, CV_8UC1);
    struct SCase
    {
        const char* label;
        cv::Mat left, right;
        const char* text;
    };
    // The 16-bit, float, four-channel and two-channel cases share one message. The size case names
    // both sizes as width x height: 80 x 60 against 81 x 60.
    const SCase cases[] = {
        {"16-bit", NoisePicture(60, 80, CV_16UC1), NoisePicture(60, 80, CV_16UC1), "left and right must be 8-bit images of one or three channels."},
        {"float", NoisePicture(60, 80, CV_32FC1), gray, "left and right must be 8-bit images of one or three channels."},
        {"four channels", NoisePicture(60, 80, CV_8UC4), NoisePicture(60, 80, CV_8UC4), "left and right must be 8-bit images of one or three channels."},
        {"two channels", gray, NoisePicture(60, 80, CV_8UC2), "left and right must be 8-bit images of one or three channels."},
        {"sizes", gray, NoisePicture(60, 81, CV_8UC1), "left (80 x 60) and right (81 x 60) must be of one size."},
    };
    for (const char* function : {"DepthsByStereoBM", "DepthsByStereoSGBM"})
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(function) + " " + c.label);
            CCatalogueRunner runner = Runner(QString::fromLatin1(function));
            // Disparities and block size are valid values, so only the picture rule can refuse the
            // run.
            runner.Image("left", c.left).Image("right", c.right).Int("disparity_num", 16).Int("block_size", 5);
            EXPECT_TRUE(Refused(runner.Run(), QString::fromLatin1(function) + ": " + QString::fromLatin1(c.text)));
        }
    // An empty image the cursor refuses as it reads it.
    for (const char* function : {"DepthsByStereoBM", "DepthsByStereoSGBM"})
        EXPECT_TRUE(Refused(Runner(QString::fromLatin1(function)).Image("left", cv::Mat()).Image("right", gray).Run(),
                            QStringLiteral("The matrix \"left\" is empty: it holds no elements.")))
            << function;
}

// Values on which the semi-global matcher crashes or aborts the program.
TEST_F(ProjectionStereoRulesTest, SemiGlobalMatcherRefusesRangesItWouldCrashOn)
{
    // Pictures only 48 columns wide, so a disparity range of 48 covers the whole width.
    const cv::Mat left = NoisePicture(20, 48, CV_8UC1), right = NoisePicture(20, 48, CV_8UC1);
    struct SCase
    {
        int minDisparity, disparities, mode;
        const char* text;  // null: the run succeeds
    };
    // INT_MAX - 5 plus 16 overflows int. Refusing -48 with 16 while running -20 with 16 shows the
    // 3-way width check is not min + count alone. With 10 and 32, 48 - 42 = 6 columns remain.
    const SCase cases[] = {
        {0, -16, 0, "DepthsByStereoSGBM: the parameter \"disparity_num\" must be at least 0; it is -16."},
        {INT_MAX - 5, 16, 1, "min_disparity + disparity_num must stay below"},
        {0, 48, 2, "SGBM_MODE_SGBM_3WAY needs images wider than the disparity range"},
        {-48, 16, 2, "SGBM_MODE_SGBM_3WAY needs images wider than the disparity range"},
        {10, 32, 2, nullptr},   // six columns left
        {0, 48, 0, nullptr},    // the other modes give an empty disparity instead
        {-20, 16, 2, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minDisparity << " " << c.disparities << " mode " << c.mode);
        CCatalogueRunner runner = Runner(QStringLiteral("DepthsByStereoSGBM"));
        runner.Image("left", left).Image("right", right).Int("min_disparity", c.minDisparity);
        runner.Int("disparity_num", c.disparities).Int("SGBM_mode", c.mode);
        const SCatalogueRun run = runner.Run();
        // A null text marks a case the run must complete.
        if (c.text) {
            EXPECT_TRUE(Refused(run, QString::fromLatin1(c.text)));
        } else {
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            // A successful run gives a disparity of the picture's size, unlike the empty one the
            // modes other than 3-way would give.
            EXPECT_EQ(run.MatrixAt(0).size(), left.size());
        }
    }
}

// The regions given are set on the block matcher, and only those.
TEST_F(ProjectionStereoRulesTest, BlockMatcherSetsOnlyTheRegionsGiven)
{
    const stereoscenes::SStereoPair pair = stereoscenes::RenderStereoPair();
    const cv::Rect region1(10, 50, 300, 150), region2(40, 30, 200, 150);
    // The library's block matcher with arguments 0 and 21 and pre-filter type 1, with each region
    // set only when asked.
    auto library = [&](bool first, bool second) {
        const cv::Ptr<cv::StereoBM> bm = cv::StereoBM::create(0, 21);
        bm->setPreFilterType(1);
        if (first)
            bm->setROI1(region1);
        if (second)
            bm->setROI2(region2);
        cv::Mat disparity;
        bm->compute(pair.left, pair.right, disparity);
        return disparity;
    };
    // Both guards must hold before the runs are compared: if a region did not change the library's
    // result, matching the run could not tell whether the region was set.
    ASSERT_FALSE(SameMatrix(library(true, true), library(false, true))) << "the first region does not show";
    ASSERT_FALSE(SameMatrix(library(true, true), library(true, false))) << "the second region does not show";
    // All four combinations of given and missing regions.
    for (const bool first : {false, true})
        for (const bool second : {false, true}) {
            SCOPED_TRACE(testing::Message() << first << second);
            CTestItems items;
            CCatalogueRunner runner = Runner(QStringLiteral("DepthsByStereoBM"));
            runner.Image("left", pair.left).Image("right", pair.right);
            if (first)
                runner.Item("roi1", items.Rect(region1));
            if (second)
                runner.Item("roi2", items.Rect(region2));
            const SCatalogueRun run = runner.Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            // The run must equal the library's matcher with exactly the same regions set.
            EXPECT_TRUE(SameMatrix(run.MatrixAt(0), library(first, second)));
        }
}

// Regions that leave no valid pixel make the library write nothing: the
// disparity then holds its "no disparity" value, (minDisparity - 1) * 16,
// everywhere, the same in every run, as the library writes it outside a
// valid region that is not empty.
TEST_F(ProjectionStereoRulesTest, BlockMatcherFillsWhatItsRegionsLeaveUnmatched)
{
    const stereoscenes::SStereoPair pair = stereoscenes::RenderStereoPair();
    struct SCase
    {
        const char* label;
        cv::Rect region1, region2;
    };
    const SCase cases[] = {
        {"regions in opposite corners", {0, 0, 50, 50}, {200, 200, 50, 40}},
        {"a region off the image", {-10, -10, 30, 30}, {0, 0, 10, 10}},
        {"a region narrower than the disparities", {0, 0, 80, 240}, {0, 0, 80, 240}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case is first checked to leave an empty valid region for 0 minimum, 64 disparities
        // and block 21, the premise of the fill below.
        ASSERT_EQ(cv::getValidDisparityROI(c.region1, c.region2, 0, 64, 21).area(), 0);
        CTestItems items;
        CCatalogueRunner runner = Runner(QStringLiteral("DepthsByStereoBM"));
        runner.Image("left", pair.left).Image("right", pair.right);
        runner.Item("roi1", items.Rect(c.region1)).Item("roi2", items.Rect(c.region2));
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        const cv::Mat disparity = run.MatrixAt(0);
        // CV_16SC1 is the matcher's fixed-point output, in which the no-disparity value is stored.
        ASSERT_EQ(disparity.type(), CV_16SC1);
        EXPECT_EQ(disparity.size(), pair.left.size());
        // With min disparity 0, (0 - 1) * 16 = -16: no element may differ from it.
        EXPECT_EQ(cv::countNonZero(disparity != -16), 0);
    }
}

// The declared defaults are the matchers' documented ones, and the
// disparities come back in the matcher's own type and scale.
TEST_F(ProjectionStereoRulesTest, MatchersWithTheirDefaultsAreTheLibrarysMatchers)
{
    const stereoscenes::SStereoPair pair = stereoscenes::RenderStereoPair();
    // Only the two images are given, so every other input is a declared default.
    const SCatalogueRun bm = Runner(QStringLiteral("DepthsByStereoBM")).Image("left", pair.left).Image("right", pair.right).Run();
    ASSERT_EQ(bm.result, 0) << bm.error.toStdString();
    // The block matcher's library arguments 0 and 21 with the x-Sobel pre-filter.
    const cv::Ptr<cv::StereoBM> libraryBm = cv::StereoBM::create(0, 21);
    libraryBm->setPreFilterType(cv::StereoBM::PREFILTER_XSOBEL);
    cv::Mat expected;
    libraryBm->compute(pair.left, pair.right, expected);
    EXPECT_TRUE(SameMatrix(bm.MatrixAt(0), expected));
    // The disparity stays 16-bit fixed point, not converted to another type or scale.
    EXPECT_EQ(bm.MatrixAt(0).type(), CV_16SC1);

    const SCatalogueRun sgbm =
        Runner(QStringLiteral("DepthsByStereoSGBM")).Image("left", pair.left).Image("right", pair.right).Run();
    ASSERT_EQ(sgbm.result, 0) << sgbm.error.toStdString();
    // The semi-global matcher's library values 0, 16 and 3, with nothing else set.
    cv::StereoSGBM::create(0, 16, 3)->compute(pair.left, pair.right, expected);
    EXPECT_TRUE(SameMatrix(sgbm.MatrixAt(0), expected));
}

// Failures the library reports as a success are failures of the run.
TEST_F(ProjectionStereoRulesTest, FailuresTheLibraryReturnsQuietlyFailTheRun)
{
    const stereoscenes::SMatchedPoints matched = stereoscenes::MatchedScenePoints();
    // Too few points: the library returns no matrix.
    CCatalogueRunner find = Runner(QStringLiteral("FindFundamentalMat"));
    // Six point pairs are fewer than the 7- or 8-point methods need, so the library's matrix is
    // empty.
    find.Matrix("points1", matched.points1.rowRange(0, 6)).Matrix("points2", matched.points2.rowRange(0, 6));
    EXPECT_TRUE(Refused(find.Run(), QStringLiteral("FindFundamentalMat: found no fundamental matrix")));

    // No point within the threshold: the library returns false.
    CTestItems items;
    const cv::Mat F = cv::findFundamentalMat(matched.points1, matched.points2, cv::FM_8POINT);
    CCatalogueRunner rectify = Runner(QStringLiteral("StereoRectifyUncalibrated"));
    rectify.Matrix("points1", matched.points1).Matrix("points2", matched.points2).Matrix("F", F);
    // No point lies within a 1e-12 threshold, so the library returns false, which the run turns
    // into a refusal.
    rectify.Item("image_size", items.Size(320, 240)).Double("threshold", 1e-12);
    EXPECT_TRUE(Refused(rectify.Run(), QStringLiteral("StereoRectifyUncalibrated: found no rectification")));
}

// Sizes for which the library returns NaN or meaningless matrices; a
// missing new_image_size is the library's zero size.
TEST_F(ProjectionStereoRulesTest, RectificationTakesOnlyRealImageSizes)
{
    // One view suffices: only the rig's cameras and pose are used.
    const stereoscenes::SChessboardViews rig = stereoscenes::RenderChessboardViews(1);
    const cv::Mat K1(rig.K1), K2(rig.K2), T(rig.rigTranslation), D = cv::Mat::zeros(1, 5, CV_64F);
    cv::Mat R;
    cv::Rodrigues(rig.rigRotation, R);
    struct SCase
    {
        cv::Size size, newSize;
        bool giveNewSize;
        const char* text;
    };
    // image_size needs at least 1 in each dimension, new_image_size at least 0. Leaving
    // new_image_size out must run like the library's zero size.
    const SCase cases[] = {
        {{0, 0}, {}, false, "StereoRectify: the parameter \"image_size\" must be at least 1 in width and height; it is 0 x 0."},
        {{320, -1}, {}, false, "the parameter \"image_size\" must be at least 1 in width and height; it is 320 x -1."},
        {{320, 240}, {-5, 100}, true, "the parameter \"new_image_size\" must be at least 0 in width and height; it is -5 x 100."},
        {{320, 240}, {}, false, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.newSize);
        CTestItems items;
        CCatalogueRunner runner = Runner(QStringLiteral("StereoRectify"));
        runner.Matrix("camera_matrix1", K1).Matrix("dist_coeffs1", D).Matrix("camera_matrix2", K2);
        runner.Matrix("dist_coeffs2", D).Item("image_size", items.Size(c.size.width, c.size.height));
        runner.Matrix("R", R).Matrix("T", T);
        if (c.giveNewSize)
            runner.Item("new_image_size", items.Size(c.newSize.width, c.newSize.height));
        const SCatalogueRun run = runner.Run();
        if (c.text) {
            EXPECT_TRUE(Refused(run, QString::fromLatin1(c.text)));
            continue;
        }
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        cv::Mat R1, R2, P1, P2, Q;
        // Flags CALIB_ZERO_DISPARITY, alpha -1 and a zero new size are the library values the
        // run's defaults must match. P2 is its fourth output, after R1, R2 and P1.
        cv::stereoRectify(K1, D, K2, D, c.size, R, T, R1, R2, P1, P2, Q, cv::CALIB_ZERO_DISPARITY, -1, cv::Size());
        EXPECT_TRUE(SameMatrix(run.MatrixAt(3), P2));
    }
}

// The run refines copies: the items given keep their values.
TEST_F(ProjectionStereoRulesTest, CalibrationLeavesTheGivenGuessesUnchanged)
{
    const stereoscenes::SChessboardViews boards = stereoscenes::RenderChessboardViews(4);
    const cv::Mat guess = (cv::Mat_<double>(3, 3) << 380, 0, 150, 0, 380, 110, 0, 0, 1);
    const cv::Mat coefficients = cv::Mat::zeros(1, 5, CV_64F);
    CTestItems items;
    // The items hold clones, so the items' values can be compared with guess and coefficients
    // afterwards.
    INewData* camera1 = items.Matrix(guess.clone(), QStringLiteral("camera1"));
    INewData* coefficients1 = items.Matrix(coefficients.clone(), QStringLiteral("coefficients1"));
    CCatalogueRunner runner = Runner(QStringLiteral("StereoCalibrate"));
    runner.Array("object_points", boards.objectPoints).Array("image_points1", boards.imagePoints1);
    runner.Array("image_points2", boards.imagePoints2).Item("image_size", items.Size(320, 240));
    // The first camera's guesses are items owned by items; the second camera's matrix is passed as
    // a plain matrix, and dist_coeff2 is left out.
    runner.Item("camera_matrix1", camera1).Item("dist_coeff1", coefficients1).Matrix("camera_matrix2", guess);
    runner.Int("calib_flag", cv::CALIB_USE_INTRINSIC_GUESS);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // Nine outputs, as in the library's stereoCalibrate: K1, D1, K2, D2, R, T, E, F and the
    // per-view errors.
    ASSERT_EQ(run.Count(), 9);
    // The given items keep their values after the run.
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(camera1)->GetValue(), guess));
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(coefficients1)->GetValue(), coefficients));
    // Starting from the 380 guess, the refined first camera matrix must come within 1 of the true
    // K1 in every entry.
    EXPECT_LT(cv::norm(run.MatrixAt(0), cv::Mat(boards.K1), cv::NORM_INF), 1.0) << "refined towards the truth";
}

// The fisheye model takes four coefficients; the library says so itself.
TEST_F(ProjectionStereoRulesTest, FisheyeProjectionNeedsFourCoefficients)
{
    const stereoscenes::SMatchedPoints matched = stereoscenes::MatchedScenePoints(8);
    CCatalogueRunner runner = Runner(QStringLiteral("projectpoints"));
    runner.Matrix("object_points", matched.objectPoints).Matrix("rvec", cv::Mat::zeros(3, 1, CV_64F));
    runner.Matrix("tvec", cv::Mat::zeros(3, 1, CV_64F)).Matrix("camera_matrix", cv::Mat(matched.K1));
    runner.Matrix("dist_coeffs", cv::Mat::zeros(1, 5, CV_64F));
    // The run reports the library's own failed assertion text for five coefficients.
    EXPECT_TRUE(Refused(runner.Run(), QStringLiteral("_D.total() == 4")));
    // The same runner with dist_coeffs replaced by four coefficients.
    runner.Matrix("dist_coeffs", cv::Mat::zeros(1, 4, CV_64F));
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 2);
    // 8 points give 16 rows. The 15 columns are 3 for rvec, 3 for tvec, 2 focal, 2 centre, 4
    // coefficients and the skew.
    EXPECT_EQ(run.MatrixAt(1).size(), cv::Size(15, 16)) << "2 rows a point, 15 parameters";
}
