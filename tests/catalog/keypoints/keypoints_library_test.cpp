// Each function against the library call it wraps, on real-looking scenes.

#include "catalog/CatalogueTestKit.h"
#include "catalog/keypoints/ImageKeypointsFunctions.h"
#include "data/MatrixConversions.h"
#include "catalog/keypoints/KeypointTestScenes.h"

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

using KeypointLibraryTest = TCatalogueTest<CImageKeypointsFunctions>;

namespace {

using KeypointTestScenes::Gray;
using KeypointTestScenes::KeyPointRows;
using KeypointTestScenes::MatchRows;
using KeypointTestScenes::Scene;

// The keypoints and descriptors of a detector, which every case must find.
std::vector<cv::Mat> Detected(cv::Feature2D& detector, const cv::Mat& image, bool describe)
{
    // Collects the library's own result for one detector case: with describe set it detects and
    // computes descriptors in one pass (not using the given keypoints), otherwise it only detects,
    // and it returns the keypoint rows followed by the descriptors if there are any.
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    if (describe)
        detector.detectAndCompute(image, cv::noArray(), keypoints, descriptors, false);
    else
        detector.detect(image, keypoints);
    // An empty result on both sides would match without proving anything, so every detector case
    // must find at least one keypoint on the scene.
    EXPECT_FALSE(keypoints.empty()) << "a weak case: the library finds nothing";
    if (!describe)
        return {KeyPointRows(keypoints)};
    // Each keypoint row needs exactly one descriptor row, or the two returned matrices would not
    // line up.
    EXPECT_EQ(descriptors.rows, static_cast<int>(keypoints.size()));
    return {KeyPointRows(keypoints), descriptors};
}

std::vector<cv::KeyPoint> OrbKeyPoints(const cv::Mat& image)
{
    std::vector<cv::KeyPoint> keypoints;
    // ORB with all its defaults supplies the keypoints that the drawing cases use for the plain
    // and the moved scene.
    cv::ORB::create()->detect(image, keypoints);
    return keypoints;
}

// A keypoint list with duplicates and a spread of sizes and responses.
std::vector<cv::KeyPoint> MixedKeyPoints()
{
    std::vector<cv::KeyPoint> keypoints;
    // Keypoint i sits at (5 + 15i, 4 + 12(i mod 5)) with size 2 + i and angle 10i, octave i mod 3
    // and class_id i - 2; its response is 0.1 × (7i mod 12), and since 7 and 12 share no factor
    // the twelve responses are 0.0 to 1.1, each one different; for example, i = 3 gives (50, 40),
    // size 5, response 0.9.
    for (int i = 0; i < 12; ++i)
        keypoints.emplace_back(cv::Point2f(5.0f + 15.0f * i, 4.0f + 12.0f * (i % 5)), 2.0f + i, 10.0f * i,
                               0.1f * ((i * 7) % 12), i % 3, i - 2);
    // Copies of keypoints 3 and 8 give the duplicate-removal cases something to remove and the
    // other filters repeated rows to keep.
    keypoints.push_back(keypoints[3]);
    keypoints.push_back(keypoints[8]);
    return keypoints;
}

}  // namespace

TEST_F(KeypointLibraryTest, WrappersMatchTheDirectCalls)
{
    const cv::Mat scene = Scene();
    // The moved scene draws every shape 3 pixels right and 2 down, which gives optical flow a
    // known motion and the match drawings a second image.
    const cv::Mat moved = Scene({3, 2});
    const cv::Mat gray = Gray(scene);
    const cv::Mat grayMoved = Gray(moved);
    std::vector<cv::Point2f> corners;
    // These corners use 40 corners, quality 0.02, minimum distance 6, block and gradient size 3,
    // no Harris and k 0.04; they are the expected output of the first case and the input of the
    // sub-pixel and optical-flow cases.
    cv::goodFeaturesToTrack(gray, corners, 40, 0.02, 6, cv::noArray(), 3, 3, false, 0.04);
    cv::Mat cornerRows;
    Points2fToMat(cornerRows, corners);
    const std::vector<cv::KeyPoint> mixed = MixedKeyPoints();
    cv::Mat mask(scene.size(), CV_8UC1, cv::Scalar(0));
    // Only the left 100 of the 200 columns are set, across all 160 rows, so masked detectors and
    // the pixel-mask filter see half of the scene.
    mask(cv::Rect(0, 0, 100, 160)).setTo(255);
    const std::vector<cv::KeyPoint> orb1 = OrbKeyPoints(scene), orb2 = OrbKeyPoints(moved);
    std::vector<cv::DMatch> matches;
    // The modulo keeps every trainIdx below the number of ORB keypoints in the moved scene; with
    // 100 of them, match 3 would pair query 3 with train 21 at distance 3.
    for (int i = 0; i < 15; ++i)
        matches.emplace_back(i, (i * 7) % static_cast<int>(orb2.size()), static_cast<float>(i));
    // The empty middle list makes the array drawing case handle a list that holds no matches.
    const std::vector<std::vector<cv::DMatch>> matchLists = {{matches[0], matches[1]}, {}, {matches[4]}};

    // Each filter case works on a fresh copy of the mixed list, so a filter that edits in place
    // cannot change the input of the next case.
    const auto filtered = [&mixed](const std::function<void(std::vector<cv::KeyPoint>&)>& filter) {
        std::vector<cv::KeyPoint> keypoints = mixed;
        filter(keypoints);
        return std::vector<cv::Mat>{KeyPointRows(keypoints)};
    };
    const auto givenMixed = [&mixed](CCatalogueRunner& r) { r.Matrix("keypoints", KeyPointRows(mixed)); };

    // Each case names a wrapped function, sets its inputs on a runner, and gives the direct
    // library call whose outputs the wrapper must reproduce; the cases that repeat a function name
    // also carry a 0.0 and a short text.
    const std::vector<SLibraryCase> cases = {
        // The colour image is converted to gray first.
        {"GoodFeaturesToTrack",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Parameter names are spelled as the function spells them; the expected corners
             // assume block size 3, gradient size 3, no Harris and k 0.04 for the parameters left
             // unset.
             r.Image("image", scene).Int("maxcorners", 40).Double("qulitylevel", 0.02).Double("mindistance", 6);
         },
         [&] { return std::vector<cv::Mat>{cornerRows}; }},
        {"GoodFeaturesToTrack",
         [&](CCatalogueRunner& r, CTestItems&) {
             // A Harris flag of 3 is expected to behave as true; for the unset maxcorners,
             // qulitylevel and mindistance the expectation assumes 500, 0.01 and 5.
             r.Image("image", scene).Matrix("mask", mask).Int("blocksize", 5).Int("gradientsize", 5)
                 .Int("be_useharrisdetector", 3).Double("k", 0.05);
         },
         [&] {
             std::vector<cv::Point2f> found;
             cv::goodFeaturesToTrack(gray, found, 500, 0.01, 5, mask, 5, 5, true, 0.05);
             cv::Mat rows;
             Points2fToMat(rows, found);
             return std::vector<cv::Mat>{rows};
         },
         0.0, "harris, gradient size 5, mask"},
        {"CornerSubPix",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // A clone is given because the refinement works in place, and the shared corner rows
             // must stay as found for the optical-flow case.
             r.Image("image", scene).Matrix("corners", cornerRows.clone()).Item("winsize", items.Size(5, 5))
                 .Item("zerozone", items.Size(-1, -1)).Int("termcri_max", 20).Double("termcri_epsi", 0.01);
         },
         [&] {
             cv::Mat refined = cornerRows.clone();
             // Criteria type 3 is COUNT plus EPS, so refinement stops after 20 iterations or once
             // a step moves less than 0.01.
             cv::cornerSubPix(gray, refined, cv::Size(5, 5), cv::Size(-1, -1), cv::TermCriteria(3, 20, 0.01));
             return std::vector<cv::Mat>{refined};
         }},
        {"CalcOpticalFlowPyrLK",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Flag value 8 is OPTFLOW_LK_GET_MIN_EIGENVALS, which makes the error output hold
             // minimum eigenvalues rather than match differences.
             r.Image("previmage", scene).Image("nextimage", moved).Matrix("pre_points", cornerRows)
                 .Matrix("next_points", cv::Mat()).Item("winsize", items.Size(15, 15)).Int("optical_flow_flags", 8);
         },
         [&] {
             cv::Mat next, status, error;
             cv::calcOpticalFlowPyrLK(scene, moved, cornerRows, next, status, error, cv::Size(15, 15), 3,
                                      cv::TermCriteria(3, 30, 0.01), cv::OPTFLOW_LK_GET_MIN_EIGENVALS, 0.0001);
             // Outputs are compared in the order status, error, tracked points.
             return std::vector<cv::Mat>{status, error, next};
         }},
        {"KeyPointDetectByGFTT",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Int("gradientsize", 5); },
         [&] { return Detected(*cv::GFTTDetector::create(500, 0.01, 5, 3, 5, false, 0.04), scene, false); }},
        // Dark blobs: 8-bit colour 300 keeps its low eight bits, 44.
        {"KeyPointDetectBySimpleBlob",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Image("image", scene).Float("min_area", 40).Int("blob_color", 300).Int("be_filter_color", 0)
                 .Float("min_convexity", 0.8f);
         },
         [&] {
             // Every field is spelled out because these are the values the wrapper must pass when
             // only min_area, blob_color, be_filter_color and min_convexity are given; with colour
             // filtering off, the blob colour of 44 has no effect on the result.
             cv::SimpleBlobDetector::Params params;
             params.minThreshold = 50;
             params.maxThreshold = 220;
             params.thresholdStep = 10;
             params.minRepeatability = 2;
             params.minDistBetweenBlobs = 10;
             params.filterByColor = false;
             params.blobColor = 44;
             params.filterByArea = true;
             params.minArea = 40;
             params.maxArea = 5000;
             params.filterByCircularity = false;
             params.minCircularity = 0.8f;
             params.maxCircularity = 999999;
             params.filterByInertia = true;
             params.minInertiaRatio = 0.1f;
             params.maxInertiaRatio = 999999;
             params.filterByConvexity = true;
             params.minConvexity = 0.8f;
             params.maxConvexity = 999999;
             return Detected(*cv::SimpleBlobDetector::create(params), scene, false);
         }},
        {"KeyPointDetectByFastFeature",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Int("threshold", 20).Int("detector_type", 1); },
         [&] {
             // Detector type 1 is TYPE_7_12; non-maximum suppression is on.
             return Detected(*cv::FastFeatureDetector::create(20, true, cv::FastFeatureDetector::TYPE_7_12), scene, false);
         }},
        {"KeyPointDetectBySIFT", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene); },
         [&] { return Detected(*cv::SIFT::create(0, 3, 0.04, 10, 1.6), scene, true); }},
        {"KeyPointDetectByBRISK",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Int("thresh", 20).Float("pattern_scale", 0.8f); },
         [&] { return Detected(*cv::BRISK::create(20, 3, 0.8f), scene, true); }},
        {"KeyPointDetectByORB",
         [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Float("scale_factor", 1.5f).Int("score_type", 1); },
         [&] { return Detected(*cv::ORB::create(500, 1.5f, 8, 31, 0, 2, cv::ORB::FAST_SCORE, 31, 20), scene, true); }},
        {"KeyPointDetectByORB", [&](CCatalogueRunner& r, CTestItems&) { r.Image("image", scene).Matrix("mask", mask); },
         [&] {
             // The mask restricts ORB to the left half of the colour scene, and the descriptors
             // are compared along with the keypoints.
             std::vector<cv::KeyPoint> keypoints;
             cv::Mat descriptors;
             cv::ORB::create()->detectAndCompute(scene, mask, keypoints, descriptors, false);
             return std::vector<cv::Mat>{KeyPointRows(keypoints), descriptors};
         },
         0.0, "mask"},
        {"KeyPointsFilterByImageBorder",
         [&](CCatalogueRunner& r, CTestItems& items) {
             givenMixed(r);
             // The library keeps keypoints inside the rectangle from (10, 10) to (140, 40):
             // keypoint 0 at (5, 4) goes, and keypoint 1 at (20, 16) stays.
             r.Item("image_size", items.Size(150, 50)).Int("border_size", 10);
         },
         [&] { return filtered([](auto& k) { cv::KeyPointsFilter::runByImageBorder(k, cv::Size(150, 50), 10); }); }},
        {"KeyPointsFilterByKeyPointSize",
         [&](CCatalogueRunner& r, CTestItems&) {
             givenMixed(r);
             // Sizes run from 2 to 13, so the kept rows are keypoints 3 to 7 plus the copy of
             // keypoint 3: six rows in all (the copy of 8 has size 10).
             r.Float("min_size", 4.5f).Float("max_size", 9.5f);
         },
         [&] { return filtered([](auto& k) { cv::KeyPointsFilter::runByKeypointSize(k, 4.5f, 9.5f); }); }},
        {"KeyPointsFilterByPixelsMask",
         [&](CCatalogueRunner& r, CTestItems&) {
             givenMixed(r);
             // Keypoint x values are 5 + 15i, so keypoints 0 to 6 (x up to 95) lie in the set
             // half, and with the copy of keypoint 3 eight rows stay.
             r.Matrix("mask", mask);
         },
         [&] { return filtered([&](auto& k) { cv::KeyPointsFilter::runByPixelsMask(k, mask); }); }},
        {"KeyPointsRemoveDuplicated", [&](CCatalogueRunner& r, CTestItems&) { givenMixed(r); },
         [&] { return filtered([](auto& k) { cv::KeyPointsFilter::removeDuplicated(k); }); }},
        {"KeyPointsRemoveDuplicatedSorted", [&](CCatalogueRunner& r, CTestItems&) { givenMixed(r); },
         [&] { return filtered([](auto& k) { cv::KeyPointsFilter::removeDuplicatedSorted(k); }); }},
        {"KeyPointsRetainBest",
         [&](CCatalogueRunner& r, CTestItems&) {
             givenMixed(r);
             // Retaining by response, the library also keeps any keypoints tied with the fifth
             // best, and the copies add repeated responses of 0.9 and 0.8.
             r.Int("retain_num", 5);
         },
         [&] { return filtered([](auto& k) { cv::KeyPointsFilter::retainBest(k, 5); }); }},
        {"DrawKeypoints",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Draw flag 4 is DRAW_RICH_KEYPOINTS, drawing each keypoint's size and angle.
             r.Image("image", scene).Matrix("keypoints", KeyPointRows(orb1)).Item("color", items.Scalar(0, 255, 0))
                 .Int("drawflag", 4);
         },
         [&] {
             return LibraryOutput([&](cv::Mat& out) {
                 cv::drawKeypoints(scene, orb1, out, cv::Scalar(0, 255, 0), cv::DrawMatchesFlags::DRAW_RICH_KEYPOINTS);
             });
         }},
        {"DrawMatches",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Draw flag 2 is NOT_DRAW_SINGLE_POINTS; colours are in BGR order, so matches are
             // blue and single points red.
             r.Image("image1", scene).Image("image2", moved).Matrix("keypoints1", KeyPointRows(orb1))
                 .Matrix("keypoints2", KeyPointRows(orb2)).Matrix("matches1to2", MatchRows(matches))
                 .Item("match_color", items.Scalar(255, 0, 0)).Item("single_point_color", items.Scalar(0, 0, 255))
                 .Int("drawflag", 2);
         },
         [&] {
             return LibraryOutput([&](cv::Mat& out) {
                 cv::drawMatches(scene, orb1, moved, orb2, matches, out, cv::Scalar(255, 0, 0), cv::Scalar(0, 0, 255),
                                 std::vector<char>(), cv::DrawMatchesFlags::NOT_DRAW_SINGLE_POINTS);
             });
         }},
        {"DrawArrayMatches",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // The int mask (0, 7) must act as the char mask {0, 1}: any non-zero element counts
             // as set whatever the element type, and an empty mask stands for the empty match
             // list.
             r.Image("image1", scene).Image("image2", moved).Matrix("keypoints1", KeyPointRows(orb1))
                 .Matrix("keypoints2", KeyPointRows(orb2))
                 .Array("array_matches1to2", {MatchRows(matchLists[0]), MatchRows(matchLists[1]), MatchRows(matchLists[2])})
                 .Array("array_matches_mask", {(cv::Mat_<int>(2, 1) << 0, 7), cv::Mat(), (cv::Mat_<uchar>(1, 1) << 1)})
                 .Item("match_color", items.Scalar(0, 200, 0)).Item("single_point_color", items.Scalar(90, 90, 90));
         },
         [&] {
             return LibraryOutput([&](cv::Mat& out) {
                 cv::drawMatches(scene, orb1, moved, orb2, matchLists, out, cv::Scalar(0, 200, 0), cv::Scalar(90, 90, 90),
                                 std::vector<std::vector<char>>{{0, 1}, {}, {1}});
             });
         }},
    };
    // Each case's function is looked up by its Latin-1 name and run against its direct library
    // call.
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
}
