// The group's own outcomes: keypoint and match matrices that are not what
// they claim, masks the library would misread or read past, parameters it
// would crash or hang on, the in-place refinement of corners, the in/out
// tracked points, the drawing checks, and the algorithms this build lacks.

#include "catalog/CatalogueTestKit.h"
#include "catalog/keypoints/ImageKeypointsFunctions.h"
#include "data/MatrixConversions.h"
#include "catalog/keypoints/KeypointTestScenes.h"

#include <opencv2/features2d.hpp>
#include <opencv2/opencv_modules.hpp>
#include <opencv2/imgproc.hpp>

#include <limits>

namespace {

using KeypointTestScenes::Gray;
using KeypointTestScenes::KeyPointRows;
using KeypointTestScenes::MatchRows;
using KeypointTestScenes::Scene;

// n keypoints along a diagonal of the scene.
std::vector<cv::KeyPoint> DiagonalKeyPoints(int n)
{
    // Keypoint i sits at (10 + 12i, 8 + 9i), with size 6, no angle and response 1 + i; with 11
    // keypoints the last is at (130, 98), inside the 200 x 160 scene.
    std::vector<cv::KeyPoint> keypoints;
    for (int i = 0; i < n; ++i)
        keypoints.emplace_back(cv::Point2f(10.0f + 12.0f * i, 8.0f + 9.0f * i), 6.0f, -1.0f, 1.0f + i);
    return keypoints;
}

// n matches of keypoint i to keypoint i.
std::vector<cv::DMatch> SameIndexMatches(int n)
{
    std::vector<cv::DMatch> matches;
    for (int i = 0; i < n; ++i)
        matches.emplace_back(i, i, 1.0f);
    return matches;
}

// Records the change notifications of an item.
struct SChangeCounter : INewDataChangeListener
{
    int changes = 0;
    // Only NewDataEventChanged codes are counted; other notifications are ignored.
    int OnNewDataChanged(int code, INewData*) override
    {
        changes += code == NewDataEventChanged;
        return 0;
    }
};

// Colours (random) and image sizes (none) that the test leaves as they come.
void LeaveAsTheyCome(CCatalogueRunner& runner, CTestItems& items)
{
    INewData* colour = items.Scalar(-1, -1, -1, -1);
    INewData* size = items.Size(0, 0);
    // The supplier answers by parameter kind: scalar parameters get the shared colour item and
    // size parameters the shared 0 x 0 item, and every other kind gets nullptr; both items belong
    // to items, so items must outlive the runner.
    runner.Supply([colour, size](const CParameterConfig& config) -> INewData* {
        if (config.m_nDataKind == NewDataKindScalar)
            return colour;
        return config.m_nDataKind == NewDataKindSize ? size : nullptr;
    });
}

// The caller's items must outlive the returned runner, which hands out their colour and size
// items.
CCatalogueRunner PlainRunner(IFunctionCall& function, CTestItems& items)
{
    CCatalogueRunner runner(function);
    LeaveAsTheyCome(runner, items);
    return runner;
}

const cv::Mat& Held(const INewData* item)
{
    // The reference cast throws std::bad_cast when the item is not a matrix item, which fails the
    // test instead of reading the wrong kind.
    return dynamic_cast<const INewDataMatrix&>(*item).GetValue();
}

}  // namespace

class KeypointRulesTest : public TCatalogueTest<CImageKeypointsFunctions>
{
protected:
    // Refused runs whose colours and image sizes are left as they come.
    static void ExpectRefusals(std::initializer_list<SRefusalCase> cases) { ExpectRefused(cases, LeaveAsTheyCome); }
};

TEST_F(KeypointRulesTest, DrawMatchesWantsAKeypoint1RowForEveryMatch)
{
    const cv::Mat scene = Scene();
    const std::vector<cv::KeyPoint> eleven = DiagonalKeyPoints(11);
    // With 10 keypoint1 rows, match 10 refers past the end; with 11 rows every match has its
    // keypoint.
    for (const int rows : {10, 11}) {
        SCOPED_TRACE(rows);
        const std::vector<cv::KeyPoint> keypoints1(eleven.begin(), eleven.begin() + rows);
        CTestItems items;
        const SCatalogueRun run = PlainRunner(Function("DrawMatches"), items)
                                      .Image("image1", scene)
                                      .Image("image2", scene)
                                      .Matrix("keypoints1", KeyPointRows(keypoints1))
                                      .Matrix("keypoints2", KeyPointRows(eleven))
                                      .Matrix("matches1to2", MatchRows(SameIndexMatches(11)))
                                      .Run();
        if (rows == 10) {
            EXPECT_TRUE(Refused(run, "The keypoints1 should not be less than matches!"));
            // The refusal text must also name the function that raised it.
            EXPECT_TRUE(run.error.contains("CImageKeypointsDrawMatches::FunctionExcute")) << run.error.toStdString();
        } else {
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            // The two 200 x 160 scenes are drawn side by side, giving a 400-wide and 160-high
            // result.
            EXPECT_EQ(run.MatrixAt(0).size(), cv::Size(400, 160));
        }
    }
}

TEST_F(KeypointRulesTest, MatricesThatAreNotKeypointsOrMatchesAreRefusedByName)
{
    const cv::Mat scene = Scene();
    // A keypoint matrix needs seven float columns, so six columns is refused by the number of
    // columns.
    const cv::Mat sixColumns(3, 6, CV_32F, cv::Scalar(5));
    cv::Mat notFinite = KeyPointRows(DiagonalKeyPoints(3));
    // Column 4 is the response, so row 1 carries a NaN response and is refused by row.
    notFinite.at<float>(1, 4) = std::numeric_limits<float>::quiet_NaN();
    ExpectRefusals({
        {"KeyPointsRemoveDuplicated", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("keypoints", sixColumns); },
         "keypoints is not a keypoint matrix: it has 6 columns"},
        {"KeyPointsRetainBest", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("keypoints", notFinite).Int("retain_num", 2); },
         "keypoints, row 1: x, y, size, angle and response must be finite numbers."},
        {"DrawKeypoints", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Matrix("keypoints", sixColumns); },
         "keypoints is not a keypoint matrix"},
        {"DrawMatches",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Image("image1", scene).Image("image2", scene).Matrix("keypoints1", sixColumns)
                 .Matrix("keypoints2", KeyPointRows(DiagonalKeyPoints(3)))
                 .Matrix("matches1to2", MatchRows(SameIndexMatches(3)));
         },
         "keypoints1 is not a keypoint matrix"},
        {"DrawMatches",
         [&](CCatalogueRunner& r, CTestItems&) {
             // A match matrix with three columns is refused by name and by its column count.
             r.Image("image1", scene).Image("image2", scene).Matrix("keypoints1", KeyPointRows(DiagonalKeyPoints(3)))
                 .Matrix("keypoints2", KeyPointRows(DiagonalKeyPoints(3)))
                 .Matrix("matches1to2", cv::Mat(3, 3, CV_32F, cv::Scalar(0)));
         },
         "matches1to2 is not a match matrix: it has 3 columns"},
    });
}

TEST_F(KeypointRulesTest, KeypointMatricesReadSevenColumnsAndTruncateOctaveAndClassId)
{
    // An eighth column is ignored; octave 2.9 and class_id -1.5 read as 2 and -1.
    cv::Mat eight(2, 8, CV_32F, cv::Scalar(9));
    eight.at<float>(0, 5) = 2.9f;
    eight.at<float>(0, 6) = -1.5f;
    CTestItems items;
    // The test's plain runner leaves the image size at 0 x 0, and both rows still come back.
    const SCatalogueRun run = PlainRunner(Function("KeyPointsFilterByImageBorder"), items).Matrix("keypoints", eight).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    const cv::Mat kept = run.MatrixAt(0);
    // The result has seven columns: the eighth is dropped, not copied.
    ASSERT_EQ(kept.size(), cv::Size(7, 2));
    // Reading truncates toward zero: 2.9 becomes 2 and -1.5 becomes -1, not the -2 that rounding
    // down would give.
    EXPECT_EQ(kept.at<float>(0, 5), 2.0f);
    EXPECT_EQ(kept.at<float>(0, 6), -1.0f);
    // Row 1 is all 9s, and its response comes back unchanged.
    EXPECT_EQ(kept.at<float>(1, 4), 9.0f);
    // A matrix without rows holds no keypoints, and every filter answers with an empty keypoint matrix.
    for (const char* function : {"KeyPointsFilterByImageBorder", "KeyPointsFilterByKeyPointSize", "KeyPointsFilterByPixelsMask",
                                 "KeyPointsRemoveDuplicated", "KeyPointsRemoveDuplicatedSorted", "KeyPointsRetainBest"}) {
        SCOPED_TRACE(function);
        // An empty mask is given so the mask filter runs on the empty list too; the other filters
        // don't use one.
        const SCatalogueRun none =
            PlainRunner(Function(QString::fromLatin1(function)), items)
                .Matrix("keypoints", cv::Mat(0, 7, CV_32F))
                .Matrix("mask", cv::Mat())
                .Run();
        ASSERT_EQ(none.result, 0) << none.error.toStdString();
        ASSERT_EQ(none.Count(), 1);
        // Even without rows the result keeps the seven-column layout.
        EXPECT_EQ(none.MatrixAt(0).cols, 7);
        EXPECT_EQ(none.MatrixAt(0).rows, 0);
    }
}

TEST_F(KeypointRulesTest, RetainBestKeepsItsStoredDefaultOfNothing)
{
    const cv::Mat given = KeyPointRows(DiagonalKeyPoints(6));
    // Only keypoints are given; retain_num and the rest come from the runner.
    const SCatalogueRun run = Runner("KeyPointsRetainBest").Matrix("keypoints", given).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    // The stored retain_num default keeps no keypoints, so six in give none out.
    EXPECT_EQ(run.MatrixAt(0).rows, 0);
}

TEST_F(KeypointRulesTest, PixelMaskFilterDropsKeypointsOutsideTheMaskAndRefusesOtherTypes)
{
    // Far outside the mask the library reads past it (a crash); here such keypoints are filtered out.
    std::vector<cv::KeyPoint> keypoints = DiagonalKeyPoints(3);
    // A keypoint a million pixels out must be dropped, not looked up in the mask.
    keypoints.emplace_back(cv::Point2f(1e6f, 1e6f), 3.0f);
    keypoints.emplace_back(cv::Point2f(-0.4f, 2.0f), 3.0f);  // looked up at column 0: inside
    // At -3 the rounded column is negative, so this keypoint is dropped.
    keypoints.emplace_back(cv::Point2f(-3.0f, 2.0f), 3.0f);
    // Of the diagonal keypoints (10, 8), (22, 17) and (34, 26), the third has x 34, beyond the 30
    // columns, so with the three added ones just (10, 8), (22, 17) and (-0.4, 2) remain.
    const cv::Mat mask(30, 30, CV_8UC1, cv::Scalar(1));
    const SCatalogueRun run =
        Runner("KeyPointsFilterByPixelsMask").Matrix("keypoints", KeyPointRows(keypoints)).Matrix("mask", mask).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    const cv::Mat kept = run.MatrixAt(0);
    ASSERT_EQ(kept.rows, 3);
    // The kept rows stay in input order, so the negative-x keypoint is last.
    EXPECT_EQ(kept.at<float>(2, 0), -0.4f);
    // A float mask would be read as bytes.
    const SCatalogueRun floating = Runner("KeyPointsFilterByPixelsMask")
                                       .Matrix("keypoints", KeyPointRows(keypoints))
                                       .Matrix("mask", cv::Mat(30, 30, CV_32F, cv::Scalar(1)))
                                       .Run();
    // The message names the mask's actual type.
    EXPECT_TRUE(Refused(floating, "mask must be an 8-bit one-channel matrix; it is CV_32FC1."));
}

TEST_F(KeypointRulesTest, DetectorsRefuseEmptyImagesAndMasksTheLibraryWouldMisread)
{
    const cv::Mat scene = Scene();
    const struct
    {
        cv::Mat image;
        cv::Mat mask;
        const char* text;
    } inputs[] = {
        {cv::Mat(), cv::Mat(), "The matrix \"image\" is empty: it holds no elements."},
        {scene, cv::Mat(2, 2, CV_8UC1, cv::Scalar(1)),
         "mask must be an 8-bit one-channel matrix of the image's size (200 x 160); it is 2 x 2 CV_8UC1."},
        {scene, cv::Mat(160, 200, CV_32F, cv::Scalar(1)), "it is 200 x 160 CV_32FC1."},
    };
    // Each of the six detectors is tried with each bad input: an empty image, a mask of the wrong
    // size and a mask of the wrong type.
    for (const char* function : {"KeyPointDetectByGFTT", "KeyPointDetectBySimpleBlob", "KeyPointDetectByFastFeature",
                                 "KeyPointDetectBySIFT", "KeyPointDetectByBRISK", "KeyPointDetectByORB"}) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(std::string(function) + " " + input.text);
            CCatalogueRunner runner = Runner(QString::fromLatin1(function));
            runner.Image("image", input.image);
            // The first input gives no mask, so only its empty image can cause the refusal.
            if (!input.mask.empty())
                runner.Matrix("mask", input.mask);
            EXPECT_TRUE(Refused(runner.Run(), QString::fromLatin1(input.text)));
        }
    }
}

TEST_F(KeypointRulesTest, ValuesTheLibraryCrashesOrHangsOnAreRefused)
{
    const cv::Mat scene = Scene();
    const cv::Mat nanCorner = (cv::Mat_<float>(1, 2) << std::numeric_limits<float>::quiet_NaN(), 5.0f);
    // Zero ORB levels and negative BRISK octaves are refused before the library runs; for the
    // blobs, a step of 0.001 over 50 to 220 would make 170000 thresholds, above the limit of
    // 10000.
    ExpectRefusals({
        {"KeyPointDetectByORB", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Int("levels", 0); },
         "KeyPointDetectByORB: the parameter \"levels\" must be at least 1; it is 0."},
        {"KeyPointDetectByBRISK", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Int("octaves", -1); },
         "KeyPointDetectByBRISK: the parameter \"octaves\" must be at least 0; it is -1."},
        {"KeyPointDetectBySimpleBlob",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Float("thresholdstep", 0.001f); },
         "thresholdstep 0.001 from min_threshold 50 to max_threshold 220 makes more than 10000 thresholds."},
        {"KeyPointDetectBySimpleBlob",
         [&](CCatalogueRunner& r, CTestItems&) {
             // An infinite maximum threshold gives no finite count of thresholds and is refused by
             // the same rule.
             r.Image("image", scene).Float("max_threshold", std::numeric_limits<float>::infinity());
         },
         "makes more than 10000 thresholds."},
        {"KeyPointDetectBySIFT", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Double("sigma", 1e6); },
         "sigma 1e+06 is larger than the image (200 x 160)."},
        {"KeyPointDetectByGFTT", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Int("blocksize", 1000000); },
         "blocksize 1e+06 is larger than the image (200 x 160)."},
        {"GoodFeaturesToTrack", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Int("blocksize", 1000000); },
         "blocksize 1e+06 is larger than the image"},
        {"CornerSubPix",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // A NaN coordinate in corners is refused before any refinement.
             r.Image("image", scene).Matrix("corners", nanCorner).Item("winsize", items.Size(3, 3))
                 .Item("zerozone", items.Size(-1, -1));
         },
         "CornerSubPix: corners holds a coordinate that is not a finite number."},
    });
}

TEST_F(KeypointRulesTest, AlgorithmsThisBuildLacksFailNamingThem)
{
    const cv::Mat scene = Scene();
    const cv::Mat keypoints = KeyPointRows(DiagonalKeyPoints(3));
    const struct
    {
        const char* function;
        const char* text;
    } cases[] = {
        {"KeyPointDetectBySURF", "KeyPointDetectBySURF: SURF is not available"},
        {"KeyPointDetectByStarDetector", "KeyPointDetectByStarDetector: The Star detector is not available"},
        {"DescriptorComputeByBriefDescriptorExtractor", "DescriptorComputeByBriefDescriptorExtractor: BRIEF is not available"},
        {"DescriptorComputeByFREAK", "DescriptorComputeByFREAK: FREAK is not available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const SCatalogueRun run =
            Runner(QString::fromLatin1(c.function)).Image("image", scene).Matrix("keypoints", keypoints).Run();
#ifdef HAVE_OPENCV_XFEATURES2D
        EXPECT_EQ(run.result, 0) << run.error.toStdString();
#else
        EXPECT_TRUE(Refused(run, QString::fromLatin1(c.text)));
        EXPECT_TRUE(run.error.contains("xfeatures2d")) << run.error.toStdString();
#endif
    }
}

TEST_F(KeypointRulesTest, CornerSubPixRefinesTheGivenItemAndTellsItsListeners)
{
    const cv::Mat scene = Scene();
    std::vector<cv::Point2f> found;
    // The corners come from the same settings as the library test, capped at 20.
    cv::goodFeaturesToTrack(Gray(scene), found, 20, 0.02, 6, cv::noArray(), 3, 3, false, 0.04);
    ASSERT_FALSE(found.empty());
    cv::Mat corners;
    Points2fToMat(corners, found);
    CTestItems items;
    // The item holds a clone, so corners keeps the found positions to compare against.
    INewData* item = items.Matrix(corners.clone(), QStringLiteral("corners"));
    SChangeCounter counter;
    // The counter is a local, so it is removed right after the run and never stays registered on
    // the item.
    item->AddChangeListener(&counter);
    const SCatalogueRun run = Runner("CornerSubPix")
                                  .Image("image", scene)
                                  .Item("corners", item)
                                  .Item("winsize", items.Size(5, 5))
                                  .Item("zerozone", items.Size(-1, -1))
                                  .Run();
    item->RemoveChangeListener(&counter);
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    cv::Mat expected = corners.clone();
    // With termcri_max and termcri_epsi left unset, the refinement is expected to stop after 5
    // iterations or a step below 1.
    cv::cornerSubPix(Gray(scene), expected, cv::Size(5, 5), cv::Size(-1, -1), cv::TermCriteria(3, 5, 1));
    // The refined corners are written into the given item and also returned as the first output.
    EXPECT_TRUE(SameMatrix(Held(item), expected));
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
    // If the refinement moved no corner, the in-place check would prove nothing.
    EXPECT_FALSE(SameMatrix(expected, corners)) << "a weak case: nothing moved";
    // Exactly one change is reported for the refinement, and the item is left marked as changed.
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(item->GetDirtyFlag(), 1);
}

TEST_F(KeypointRulesTest, OpticalFlowReturnsStatusErrorAndTheTrackedPointsUnderTheItemsName)
{
    const cv::Mat scene = Scene();
    const cv::Mat moved = Scene({3, 2});
    // Both points are in the scene, and with the moved scene's shift of (3, 2) the first should be
    // found at (73, 57).
    const cv::Mat points = (cv::Mat_<float>(2, 2) << 70, 55, 152, 28);
    CTestItems items;
    INewData* next = items.Matrix(cv::Mat(), QStringLiteral("tracked"));
    const SCatalogueRun run = Runner("CalcOpticalFlowPyrLK")
                                  .Image("previmage", scene)
                                  .Image("nextimage", moved)
                                  .Matrix("pre_points", points)
                                  .Item("next_points", next)
                                  .Item("winsize", items.Size(21, 21))
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // The three outputs are status, error and tracked points.
    ASSERT_EQ(run.Count(), 3);
    // The status output has no name, while the tracked points take the name of the next_points
    // item.
    EXPECT_EQ(run.ItemAt(0)->GetName(), QString());
    EXPECT_EQ(run.ItemAt(2)->GetName(), QStringLiteral("tracked"));
    // The tracked points are reshaped to one channel and two rows, so each row holds a point's x
    // and y.
    const cv::Mat tracked = run.MatrixAt(2).reshape(1, 2);
    ASSERT_EQ(tracked.size(), cv::Size(2, 2));
    EXPECT_NEAR(tracked.at<float>(0, 0), 73, 0.5);
    EXPECT_NEAR(tracked.at<float>(0, 1), 57, 0.5);
    EXPECT_TRUE(Held(next).empty());  // the user's item is not the in/out copy
}

TEST_F(KeypointRulesTest, DrawMasksReadAnyNonZeroElementAsSet)
{
    const cv::Mat scene = Scene();
    const std::vector<cv::KeyPoint> keypoints = DiagonalKeyPoints(3);
    const std::vector<cv::DMatch> matches = SameIndexMatches(3);
    cv::Mat expected;
    cv::drawMatches(scene, keypoints, scene, keypoints, matches, expected, cv::Scalar(1, 2, 3, 4), cv::Scalar(1, 2, 3, 4),
                    std::vector<char>{1, 1, 0});
    // Neither mask holds 0/1 bytes: 256 has its low byte at 0 and 0.5 would become 0 if truncated,
    // but both must read as set; -2 is set too.
    for (const cv::Mat& mask : {cv::Mat((cv::Mat_<int>(3, 1) << 256, 1, 0)), cv::Mat((cv::Mat_<float>(3, 1) << 0.5f, -2, 0))}) {
        SCOPED_TRACE(mask.type());
        CTestItems items;
        const SCatalogueRun run = PlainRunner(Function("DrawMatches"), items)
                                      .Image("image1", scene)
                                      .Image("image2", scene)
                                      .Matrix("keypoints1", KeyPointRows(keypoints))
                                      .Matrix("keypoints2", KeyPointRows(keypoints))
                                      .Matrix("matches1to2", MatchRows(matches))
                                      .Matrix("matches_mask", mask)
                                      .Item("match_color", items.Scalar(1, 2, 3, 4))
                                      .Item("single_point_color", items.Scalar(1, 2, 3, 4))
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
    }
}

TEST_F(KeypointRulesTest, DrawingChecksWhatTheLibraryWouldReadPastOrThrowOnObscurely)
{
    const cv::Mat scene = Scene();
    const cv::Mat three = KeyPointRows(DiagonalKeyPoints(3));
    const cv::Mat matches = MatchRows(SameIndexMatches(3));
    const cv::Mat small(100, 100, CV_8UC3, cv::Scalar::all(0));
    // Both images and both keypoint lists are set here, and each case adds its own matches, masks
    // or flags.
    const auto drawMatches = [&](CCatalogueRunner& r) {
        r.Image("image1", scene).Image("image2", scene).Matrix("keypoints1", three).Matrix("keypoints2", three);
    };
    ExpectRefusals({
        {"DrawMatches",
         [&](CCatalogueRunner& r, CTestItems&) {
             drawMatches(r);
             // Two mask rows cannot cover three matches.
             r.Matrix("matches1to2", matches).Matrix("matches_mask", (cv::Mat_<uchar>(2, 1) << 1, 1));
         },
         "matches_mask has 2 rows, and it needs one per match (3)."},
        {"DrawMatches",
         [&](CCatalogueRunner& r, CTestItems&) {
             drawMatches(r);
             // Draw flag 1 is DRAW_OVER_OUTIMG; the given 100 x 100 image is smaller than the 400
             // x 160 that two 200 x 160 scenes side by side need.
             r.Matrix("matches1to2", matches).Image("out_image", small).Int("drawflag", 1);
         },
         "CV_DRAW_OVER_OUTIMG draws over out_image, which must be at least 400 x 160 to hold both images; it is 100 x "
         "100."},
        {"DrawArrayMatches",
         [&](CCatalogueRunner& r, CTestItems&) {
             drawMatches(r);
             // No out_image is given, so the 0 x 0 size it is read as is too small.
             r.Array("array_matches1to2", {matches}).Int("drawflag", 1);
         },
         "it is 0 x 0."},
        {"DrawArrayMatches",
         [&](CCatalogueRunner& r, CTestItems&) {
             drawMatches(r);
             // With three keypoints in keypoints2, only trainIdx 0 to 2 are valid.
             r.Array("array_matches1to2", {MatchRows({cv::DMatch(0, 3, 1.0f)})});
         },
         "array_matches1to2[0], match 0: trainIdx 3 is not a row of keypoints2 (3 keypoints)."},
        {"DrawArrayMatches",
         [&](CCatalogueRunner& r, CTestItems&) {
             drawMatches(r);
             // Two match matrices need two masks, and only one is given.
             r.Array("array_matches1to2", {matches, matches}).Array("array_matches_mask", {(cv::Mat_<uchar>(3, 1) << 1, 1, 1)});
         },
         "array_matches_mask has 1 matrices, and it needs one per matrix of array_matches1to2 (2)."},
        {"DrawArrayMatches",
         [&](CCatalogueRunner& r, CTestItems&) {
             drawMatches(r);
             // The one mask has two rows for three matches.
             r.Array("array_matches1to2", {matches}).Array("array_matches_mask", {(cv::Mat_<uchar>(2, 1) << 1, 1)});
         },
         "array_matches_mask[0] has 2 rows, and it needs one per match of array_matches1to2[0] (3)."},
        {"DrawKeypoints", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Matrix("keypoints", three).Int("drawflag", 1); },
         "CV_DRAW_OVER_OUTIMG draws over out_image, which is not given."},
    });
}

TEST_F(KeypointRulesTest, DrawingOverOutImageDrawsOnACopy)
{
    const cv::Mat scene = Scene();
    const cv::Mat keypoints = KeyPointRows(DiagonalKeyPoints(3));
    // The 420 x 200 canvas is larger than the 400 x 160 the two scenes need, so drawing over it is
    // allowed.
    const cv::Mat canvas(200, 420, CV_8UC3, cv::Scalar(30, 30, 30));
    CTestItems items;
    INewData* outImage = items.Image(canvas.clone(), QStringLiteral("canvas"));
    // Draw flag 5 is DRAW_OVER_OUTIMG plus DRAW_RICH_KEYPOINTS.
    const SCatalogueRun run = Runner("DrawMatches")
                                  .Image("image1", scene)
                                  .Image("image2", scene)
                                  .Item("out_image", outImage)
                                  .Matrix("keypoints1", keypoints)
                                  .Matrix("keypoints2", keypoints)
                                  .Matrix("matches1to2", MatchRows(SameIndexMatches(3)))
                                  .Item("match_color", items.Scalar(0, 0, 255))
                                  .Item("single_point_color", items.Scalar(0, 255, 0))
                                  .Int("drawflag", 5)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    cv::Mat expected = canvas.clone();
    cv::drawMatches(scene, DiagonalKeyPoints(3), scene, DiagonalKeyPoints(3), SameIndexMatches(3), expected,
                    cv::Scalar(0, 0, 255), cv::Scalar(0, 255, 0), std::vector<char>(),
                    cv::DrawMatchesFlags::DRAW_OVER_OUTIMG | cv::DrawMatchesFlags::DRAW_RICH_KEYPOINTS);
    // The output equals the library's drawing over a copy of the canvas.
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
    // The given item still holds the canvas as it was, since the drawing went onto a copy.
    EXPECT_TRUE(SameMatrix(Held(outImage), canvas));
}
