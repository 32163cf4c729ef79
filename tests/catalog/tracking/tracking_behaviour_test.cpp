// What the tracking functions do for a person beyond the library call: flows
// that find a known shift, windows that follow a blob, the silhouette rule of
// the motion history, the rows of the motion segments, the kept algorithm
// objects that follow every run's parameters, inputs left as they were, and
// the refusals that keep the library from crashing or hanging.

#include "catalog/CatalogueTestKit.h"
#include "catalog/tracking/ImageTrackingFunctions.h"
#include "catalog/tracking/TrackingTestFrames.h"

#include <opencv2/video/tracking.hpp>

using TrackingTest = TCatalogueTest<CImageTrackingFunctions>;

namespace {

// Each shifted frame moves the pattern 3 px right and 2 px down, so every flow below should report
// a displacement near (3, 2).
const cv::Point Shift(3, 2);

// The mean flow over the frame's interior (a quarter of each side left out).
cv::Point2f InteriorFlow(const cv::Mat& flow)
{
    // For a 96 x 128 flow the interior starts at (32, 24) and spans 64 x 48. This leaves out the
    // borders, where ShiftedFrame repeated the edge instead of moving content.
    const cv::Rect interior(flow.cols / 4, flow.rows / 4, flow.cols / 2, flow.rows / 2);
    // cv::mean averages each channel separately, so channel 0 gives the mean x displacement and
    // channel 1 the mean y displacement.
    const cv::Scalar mean = cv::mean(flow(interior));
    return {static_cast<float>(mean[0]), static_cast<float>(mean[1])};
}

}  // namespace

// The three dense flows run mostly on their default parameters and must find the shift to within
// half a pixel in the interior; pyramidal Lucas-Kanade must then find it at four single points.
TEST_F(TrackingTest, DenseAndSparseFlowsRecoverAShiftOfThreeByTwo)
{
    const cv::Mat pre = TexturedFrame(96, 128);
    const cv::Mat next = ShiftedFrame(pre, Shift);
    // The names select functions of the group under test; a mistyped name would fail inside
    // Runner, not here.
    for (const char* name : {"CalcOpticalFlowFarneback", "CalcOpticalFlowDIS", "CalcOpticalFlowDualTVL1"}) {
        SCOPED_TRACE(name);
        CCatalogueRunner runner = Runner(QString::fromLatin1(name));
        runner.Image("pre_image", pre).Image("next_image", next);
        // Only DIS gets non-default values here: preset 2, patch size 8 and 16 gradient descent
        // iterations.
        if (QLatin1String(name) == QLatin1String("CalcOpticalFlowDIS"))
            runner.Int("DIS_Type", 2).Int("patch_size", 8).Int("gradi_desce_iters", 16);
        const SCatalogueRun run = runner.Run();
        // A result of 0 means the run succeeded; otherwise the run's error text is printed with
        // the failure.
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        const cv::Mat flow = run.MatrixAt(0);
        // A dense flow holds two floats per pixel, x and y displacement, on a grid the size of the
        // frame.
        ASSERT_EQ(flow.type(), CV_32FC2);
        ASSERT_EQ(flow.size(), pre.size());
        const cv::Point2f found = InteriorFlow(flow);
        // With the 0.5 tolerance, a mean of 2.6 passes for x, while 2.4 or an unshifted 0 fails.
        EXPECT_NEAR(found.x, Shift.x, 0.5);
        EXPECT_NEAR(found.y, Shift.y, 0.5);
    }

    CTestItems items;
    // The points are rows of (x, y) floats. Each lies at least 10 px inside the 128 x 96 frame, so
    // a 21 x 21 window fits around it.
    const cv::Mat points = (cv::Mat_<float>(4, 2) << 40, 30, 64, 48, 90, 60, 50, 70);
    const SCatalogueRun run = Runner(QStringLiteral("CalcOpticalFlowSparsePyrLK"))
                                  .Image("pre_image", pre)
                                  .Image("next_image", next)
                                  .Matrix("prev_pts", points)
                                  .Item("win_size", items.Size(21, 21))
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // The first result holds the points found in next_image, and the second holds the per-point
    // status.
    const cv::Mat found = run.MatrixAt(0), status = run.MatrixAt(1);
    ASSERT_EQ(found.size(), points.size());
    for (int i = 0; i < points.rows; ++i) {
        // A status of 1 means the library tracked that point.
        EXPECT_EQ(status.at<uchar>(i), 1);
        // The found point minus the start point is the point's displacement, e.g. 43 - 40 = 3 for
        // the first x.
        EXPECT_NEAR(found.at<float>(i, 0) - points.at<float>(i, 0), Shift.x, 0.5) << "point " << i;
        EXPECT_NEAR(found.at<float>(i, 1) - points.at<float>(i, 1), Shift.y, 0.5) << "point " << i;
    }
}

// Each frame's result window is the next frame's search window, as a person
// applies it: both functions stay on the blob as it moves.
TEST_F(TrackingTest, MeanShiftAndCamShiftFollowABrightBlobAcrossFrames)
{
    const cv::Size size(120, 90);
    // Each step moves the disc about 7 px, e.g. from (30, 30) to (36, 33) is about 6.7 px. The
    // disc of radius 8 therefore still overlaps the previous 16 x 16 window.
    const cv::Point path[] = {{30, 30}, {36, 33}, {42, 37}, {48, 40}, {54, 44}};
    for (const char* name : {"MeanShift", "CamShift"}) {
        SCOPED_TRACE(name);
        CTestItems items;
        // The starting window spans 22..38 on each axis, centred on the first disc centre (30,
        // 30).
        cv::Rect window(22, 22, 16, 16);
        for (const cv::Point& centre : path) {
            // A new rect item is made for each frame so that the previous frame's result becomes
            // the search window.
            INewData* item = items.Rect(window);
            // The name lets the test check that the moved window result carries the window item's
            // name.
            item->SetName(QStringLiteral("track"));
            const SCatalogueRun run = Runner(QString::fromLatin1(name))
                                          .Matrix("prob_image", BlobFrame(size, centre))
                                          .Item("window", item)
                                          .Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            // Both functions give two results: first a count or a box, then the moved window.
            ASSERT_EQ(run.Count(), 2);
            // The moved window comes last, under the window item's name; the item keeps its rectangle.
            EXPECT_EQ(run.results[1].m_value.GetObjectPointer()->GetName(), "track");
            EXPECT_EQ(dynamic_cast<CNewDataRect2i*>(item)->GetValue(), window);
            // ItemAs gives null when the result is not of the asked type, so the ASSERT stops
            // before a null dereference.
            const auto* moved = run.ItemAs<CNewDataRect2i>(1);
            ASSERT_NE(moved, nullptr);
            // The moved window feeds the next loop pass, which chains the frames.
            window = moved->GetValue();
            // Integer division gives the window middle, e.g. (22 + 8, 22 + 8) = (30, 30) for the
            // first window.
            const cv::Point middle(window.x + window.width / 2, window.y + window.height / 2);
            EXPECT_LE(cv::norm(middle - centre), 2.0) << window;
            if (QLatin1String(name) == QLatin1String("MeanShift")) {
                // For MeanShift the first result is the number of iterations the library took.
                EXPECT_GE(run.NumberAt(0), 1);
            } else {
                // For CamShift the first result is the rotated box, and its centre must lie within
                // 1 px of the disc centre.
                const auto* box = run.ItemAs<CNewDataRotatedRect>(0);
                ASSERT_NE(box, nullptr);
                EXPECT_LE(cv::norm(box->GetValue().center - cv::Point2f(centre)), 1.0);
            }
        }
    }
}

TEST_F(TrackingTest, TheSilhouetteTakesDifferencesAboveTheThreshold)
{
    // Differences of 31, 30 and 0 with the threshold 30: only the first moves.
    const cv::Mat pre = (cv::Mat_<uchar>(1, 3) << 100, 100, 100);
    // The difference is absolute: 70 is 30 below 100 and counts the same as 30 above.
    const cv::Mat next = (cv::Mat_<uchar>(1, 3) << 131, 70, 100);
    const SCatalogueRun run = Runner(QStringLiteral("UpdateMotionHistory"))
                                  .Image("pre_image", pre)
                                  .Image("next_image", next)
                                  .Double("timestamp", 9)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // The moved pixel takes the timestamp 9, and the others stay at 0 because no history was
    // given.
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), (cv::Mat_<float>(1, 3) << 9, 0, 0)));
}

TEST_F(TrackingTest, TheMotionHistoryStartsFromACopyOfAFittingItemElseFromZeros)
{
    const cv::Mat pre(2, 2, CV_8UC1, cv::Scalar(0));
    // Only the top-left pixel differs between the frames, by 200.
    const cv::Mat next = (cv::Mat_<uchar>(2, 2) << 200, 0, 0, 0);
    // Older motion, 4.5 steps back: kept within the duration of 5, dropped otherwise.
    const cv::Mat fitting = (cv::Mat_<float>(2, 2) << 0, 0.5f, 3, 0);
    CTestItems items;
    // The item matches the frames' 2 x 2 size and float type, so the run starts from its values.
    INewData* history = items.Matrix(fitting, QStringLiteral("history"));
    const SCatalogueRun run = Runner(QStringLiteral("UpdateMotionHistory"))
                                  .Image("pre_image", pre)
                                  .Image("next_image", next)
                                  .Item("mhi", history)
                                  .Double("timestamp", 5)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // The new motion at (0, 0) takes the timestamp 5, and the older values 0.5 and 3 survive.
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), (cv::Mat_<float>(2, 2) << 5, 0.5f, 3, 0)));
    // The run worked on a copy, so the user's history item keeps its values.
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(history)->GetValue(), fitting)) << "the item changed";

    // A 3 x 3 history does not fit the 2 x 2 frames, so its 4s are dropped and the run starts from
    // zeros.
    const SCatalogueRun other = Runner(QStringLiteral("UpdateMotionHistory"))
                                    .Image("pre_image", pre)
                                    .Image("next_image", next)
                                    .Matrix("mhi", cv::Mat(3, 3, CV_32F, cv::Scalar(4)))
                                    .Double("timestamp", 5)
                                    .Run();
    ASSERT_EQ(other.result, 0) << other.error.toStdString();
    EXPECT_TRUE(SameMatrix(other.MatrixAt(0), (cv::Mat_<float>(2, 2) << 5, 0, 0, 0)));
}

TEST_F(TrackingTest, MotionSegmentsComeAsRowsOfFourIntegers)
{
    // An all-zero history has no motion at timestamp 5, so the first run must find no segment.
    cv::Mat history(30, 60, CV_32F, cv::Scalar(0));
    const SCatalogueRun none =
        Runner(QStringLiteral("SegmentMotion")).Matrix("mhi", history).Double("timestamp", 5).Run();
    ASSERT_EQ(none.result, 0) << none.error.toStdString();
    // The second result holds the segment rows, and an empty motion gives a matrix with no rows.
    EXPECT_EQ(none.MatrixAt(1).rows, 0);

    // The three filled rectangles are disjoint and carry the current timestamp 5, so each should
    // become its own segment.
    const cv::Rect squares[] = {{2, 2, 5, 5}, {20, 2, 5, 5}, {40, 10, 6, 4}};
    for (const cv::Rect& square : squares)
        cv::rectangle(history, square, cv::Scalar(5), cv::FILLED);
    const SCatalogueRun three =
        Runner(QStringLiteral("SegmentMotion")).Matrix("mhi", history).Double("timestamp", 5).Run();
    ASSERT_EQ(three.result, 0) << three.error.toStdString();
    const cv::Mat rows = three.MatrixAt(1);
    // The rows are 32-bit integers, one column each for x, y, width and height.
    ASSERT_EQ(rows.type(), CV_32SC1);
    // cv::Size takes width first, so this asks for 4 columns and 3 rows, one row per rectangle.
    ASSERT_EQ(rows.size(), cv::Size(4, 3));
    std::vector<cv::Rect> found;
    for (int i = 0; i < rows.rows; ++i)
        found.emplace_back(rows.at<int>(i, 0), rows.at<int>(i, 1), rows.at<int>(i, 2), rows.at<int>(i, 3));
    // The order of the segments is not checked: each rectangle only has to appear among the rows.
    for (const cv::Rect& square : squares)
        EXPECT_NE(std::find(found.begin(), found.end(), square), found.end()) << square;
}

// The kept objects follow each run: the second run computes with its own
// window and levels, not those of the first.
TEST_F(TrackingTest, KeptFlowObjectsTakeEveryRunsParameters)
{
    // Small 48 x 64 frames keep the many direct library calls below quick.
    const cv::Mat pre = TexturedFrame(48, 64);
    const cv::Mat next = ShiftedFrame(pre, Shift);
    const cv::Mat points = (cv::Mat_<float>(2, 2) << 20, 20, 40, 30);
    CTestItems items;
    // The third pass repeats the first, so a kept object still holding the 31 x 31 window and 3
    // levels from the second pass would give a different result.
    for (const auto& [side, levels] : {std::pair{7, 0}, std::pair{31, 3}, std::pair{7, 0}}) {
        SCOPED_TRACE(side);
        const SCatalogueRun run = Runner(QStringLiteral("CalcOpticalFlowSparsePyrLK"))
                                      .Image("pre_image", pre)
                                      .Image("next_image", next)
                                      .Matrix("prev_pts", points)
                                      .Item("win_size", items.Size(side, side))
                                      .Int("max_level", levels)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        cv::Mat found, status, error;
        // This is the reference call. The TermCriteria type 3 combines COUNT and EPS, and the
        // flags are 0 with a minimum eigenvalue threshold of 0.0001.
        cv::calcOpticalFlowPyrLK(pre, next, points, found, status, error, {side, side}, levels,
                                 cv::TermCriteria(3, 30, 0.001), 0, 0.0001);
        EXPECT_TRUE(NearMatrix(run.MatrixAt(0), found, 1e-5));
        // The third result is the per-point error; the status in between is not compared.
        EXPECT_TRUE(NearMatrix(run.MatrixAt(2), error, 1e-5));
    }

    // Each pair differs from the previous one in one value: first the preset, then the patch size.
    for (const auto& [preset, patch] : {std::pair{2, 8}, std::pair{0, 8}, std::pair{0, 12}}) {
        // The trace label reads 208, 8 and 12 for the three passes.
        SCOPED_TRACE(preset * 100 + patch);
        const SCatalogueRun run = Runner(QStringLiteral("CalcOpticalFlowDIS"))
                                      .Image("pre_image", pre)
                                      .Image("next_image", next)
                                      .Int("DIS_Type", preset)
                                      .Int("patch_size", patch)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // The reference object starts from the preset, and the setters then override the preset's
        // own values.
        cv::Ptr<cv::DISOpticalFlow> dis = cv::DISOpticalFlow::create(preset);
        dis->setFinestScale(1);
        dis->setPatchSize(patch);
        // Stride, iteration counts and refinement weights are the fixed values the test expects
        // every DIS run to use.
        dis->setPatchStride(3);
        dis->setGradientDescentIterations(3);
        dis->setVariationalRefinementIterations(5);
        dis->setVariationalRefinementAlpha(1);
        dis->setVariationalRefinementDelta(0.5);
        dis->setVariationalRefinementGamma(0.2f);
        dis->setUseMeanNormalization(false);
        dis->setUseSpatialPropagation(false);
        cv::Mat flow;
        dis->calc(pre, next, flow);
        EXPECT_TRUE(NearMatrix(run.MatrixAt(0), flow, 1e-5));
    }
}

TEST_F(TrackingTest, GivenNextPointsSeedTheSearchWhenTheFlagsAskForIt)
{
    const cv::Mat pre = TexturedFrame(48, 64);
    const cv::Mat next = ShiftedFrame(pre, Shift);
    const cv::Mat points = (cv::Mat_<float>(2, 2) << 20, 20, 40, 30);
    // Each seed is its point moved by the true shift (3, 2).
    const cv::Mat seeds = (cv::Mat_<float>(2, 2) << 23, 22, 43, 32);
    CTestItems items;
    // The lambda gives next_pts only when the matrix is not empty, so an empty matrix tests a run
    // without seeds.
    const auto run = [&](const cv::Mat& given, int flags) {
        CCatalogueRunner runner = Runner(QStringLiteral("CalcOpticalFlowSparsePyrLK"));
        runner.Image("pre_image", pre).Image("next_image", next).Matrix("prev_pts", points);
        // A 9 x 9 window on a single pyramid level keeps the result sensitive to where the search
        // starts.
        runner.Item("win_size", items.Size(9, 9)).Int("max_level", 0).Int("flags", flags);
        if (!given.empty())
            runner.Item("next_pts", items.Matrix(given, QStringLiteral("seeds")));
        return runner.Run();
    };
    const SCatalogueRun seeded = run(seeds, cv::OPTFLOW_USE_INITIAL_FLOW);
    ASSERT_EQ(seeded.result, 0) << seeded.error.toStdString();
    // With OPTFLOW_USE_INITIAL_FLOW the library reads nextPts as the start of the search, so the
    // reference starts from a copy of the seeds.
    cv::Mat found = seeds.clone(), status, error;
    cv::calcOpticalFlowPyrLK(pre, next, points, found, status, error, {9, 9}, 0, cv::TermCriteria(3, 30, 0.001),
                             cv::OPTFLOW_USE_INITIAL_FLOW, 0.0001);
    EXPECT_TRUE(NearMatrix(seeded.MatrixAt(0), found, 1e-5));

    // Counts that differ, or no seeds at all, are named instead of the library's assertion.
    EXPECT_TRUE(Refused(run(seeds.row(0).clone(), cv::OPTFLOW_USE_INITIAL_FLOW),
                        "next_pts, which must hold 2 float points (x, y) as prev_pts does; it holds 1."));
    // With the flag set and no next_pts given, the run must be refused with the count of none.
    EXPECT_TRUE(Refused(run(cv::Mat(), cv::OPTFLOW_USE_INITIAL_FLOW), "it holds none."));
    // Doubles do not count as float points, so a 2 x 2 CV_64F matrix holds none of the expected
    // points.
    EXPECT_TRUE(Refused(run(cv::Mat(2, 2, CV_64F, cv::Scalar(1)), cv::OPTFLOW_USE_INITIAL_FLOW),
                        "it holds no such points."));
    // Without the flag the given points play no part.
    const SCatalogueRun unseeded = run(seeds.row(0).clone(), 0);
    // With flags 0 a single seed row, which would be refused above, is accepted.
    ASSERT_EQ(unseeded.result, 0) << unseeded.error.toStdString();
    // The run still gives one found point per point in prev_pts.
    EXPECT_EQ(unseeded.MatrixAt(0).rows, 2);
}

// The user's items change only when a result is applied.
TEST_F(TrackingTest, RunsLeaveTheirInputItemsAsTheyWere)
{
    const cv::Mat pre = TexturedFrame(32, 40);
    const cv::Mat next = ShiftedFrame(pre, {1, 1});
    CTestItems items;
    // The start flow has the frames' 32 x 40 size. With flag 4 (OPTFLOW_USE_INITIAL_FLOW),
    // Farneback refuses a flow of any other size, as the last test shows.
    const cv::Mat startFlow(32, 40, CV_32FC2, cv::Scalar(0.5f, 0.25f));
    INewData* flow = items.Matrix(startFlow, QStringLiteral("start_flow"));
    const SCatalogueRun farneback = Runner(QStringLiteral("CalcOpticalFlowFarneback"))
                                        .Image("pre_image", pre)
                                        .Image("next_image", next)
                                        .Item("flow", flow)
                                        .Int("opticalflowflag", 4)
                                        .Run();
    ASSERT_EQ(farneback.result, 0) << farneback.error.toStdString();
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(flow)->GetValue(), startFlow));
    // This flow result carries no name, unlike the refinement's result below, which takes its
    // input item's name.
    EXPECT_EQ(farneback.results[0].m_value.GetObjectPointer()->GetName(), "");
    // A result unlike the start flow shows that the run computed a new flow and did not just
    // return its input.
    EXPECT_FALSE(SameMatrix(farneback.MatrixAt(0), startFlow));

    const SCatalogueRun refined = Runner(QStringLiteral("CalcOpticalFlowVariationalRefinement"))
                                      .Image("pre_image", pre)
                                      .Image("next_image", next)
                                      .Item("refine_flow", flow)
                                      .Run();
    ASSERT_EQ(refined.result, 0) << refined.error.toStdString();
    ASSERT_EQ(refined.Count(), 1);
    // The refined flow is named after the refine_flow item it refines.
    EXPECT_EQ(refined.results[0].m_value.GetObjectPointer()->GetName(), "start_flow");
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(flow)->GetValue(), startFlow));

    // Predict writes the prediction into the filter's posterior matrices too:
    // those are copies, not the items.
    const cv::Mat transition = (cv::Mat_<float>(2, 2) << 1, 1, 0, 1);
    // With the transition [[1, 1], [0, 1]], the state (3, 1) predicts (3 + 1, 1) = (4, 1).
    const cv::Mat state = (cv::Mat_<float>(2, 1) << 3, 1);
    const cv::Mat errorCov = (cv::Mat_<float>(2, 2) << 2, 0, 0, 2);
    INewData* stateItem = items.Matrix(state, QStringLiteral("state"));
    INewData* errorItem = items.Matrix(errorCov, QStringLiteral("error"));
    const SCatalogueRun predicted = Runner(QStringLiteral("KalmanFilterPredict"))
                                        .Matrix("transition_matrix", transition)
                                        .Matrix("process_noise_cov", cv::Mat::eye(2, 2, CV_32F))
                                        .Item("error_cov_post", errorItem)
                                        .Item("state_post", stateItem)
                                        .Run();
    ASSERT_EQ(predicted.result, 0) << predicted.error.toStdString();
    EXPECT_TRUE(SameMatrix(predicted.MatrixAt(0), (cv::Mat_<float>(2, 1) << 4, 1)));
    // Both posterior items keep their values even though the prediction is written into the
    // filter's posterior matrices.
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(stateItem)->GetValue(), state));
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(errorItem)->GetValue(), errorCov));
}

// What the library would crash, hang or run out of memory on, refused first
// with a text naming the parameter.
TEST_F(TrackingTest, ValuesTheLibraryCannotSurviveAreRefused)
{
    // The frames are 40 x 40, the size the grid counts in the sparse-to-dense cases depend on:
    // step 8 gives 5 x 5 = 25 grid points.
    const cv::Mat pre = TexturedFrame(40, 40);
    const cv::Mat next = ShiftedFrame(pre, {1, 0});
    const cv::Mat points = (cv::Mat_<float>(1, 2) << 20, 20);
    CTestItems items;
    // The lambda returns a runner that already holds both frames, so each case adds only the value
    // under test.
    const auto frames = [&](const char* name) {
        CCatalogueRunner runner = Runner(QString::fromLatin1(name));
        runner.Image("pre_image", pre).Image("next_image", next);
        return runner;
    };
    // Each case pairs a label for failure messages with a deferred run and the text its refusal
    // must carry.
    struct SCase
    {
        const char* label;
        std::function<SCatalogueRun()> run;
        const char* text;
    };
    const SCase cases[] = {
        {"farneback box window", [&] { return frames("CalcOpticalFlowFarneback").Int("win_size", -5).Run(); },
         "CalcOpticalFlowFarneback: the parameter \"win_size\" must be at least 1; it is -5."},
        {"farneback neighbourhood", [&] { return frames("CalcOpticalFlowFarneback").Int("poly_n", -1).Run(); },
         "the parameter \"poly_n\" must be at least 0; it is -1."},
        {"dis patch", [&] { return frames("CalcOpticalFlowDIS").Int("patch_size", 0).Run(); },
         "CalcOpticalFlowDIS: the parameter \"patch_size\" must be at least 1; it is 0."},
        {"dis stride", [&] { return frames("CalcOpticalFlowDIS").Int("patch_stride", 0).Run(); },
         "the parameter \"patch_stride\" must be at least 1; it is 0."},
        // A grid of one point: the interpolation would crash on it.
        {"sparse to dense grid",
         [&] { return frames("CalcOpticalFlowSparseToDense").Int("grid_step", 100).Run(); },
         "only 1 points of the grid (grid_step 100) were found again in next_image, fewer than k (128)"},
        // 25 points for 128 neighbours: the interpolation would read past its arrays.
        {"sparse to dense neighbours",
         [&] { return frames("CalcOpticalFlowSparseToDense").Run(); }, "only 25 points of the grid (grid_step 8)"},
        {"pyrlk empty frame",
         [&] {
             // An empty next_image must be refused before the library runs, by naming the matrix.
             return Runner(QStringLiteral("CalcOpticalFlowSparsePyrLK"))
                 .Image("pre_image", pre)
                 .Image("next_image", cv::Mat())
                 .Matrix("prev_pts", points)
                 .Item("win_size", items.Size(21, 21))
                 .Run();
         },
         "The matrix \"next_image\" is empty"},
        {"pyrlk window",
         [&] {
             // A width of 100000 exceeds the 1024 limit, while the height of 21 alone would pass.
             return frames("CalcOpticalFlowSparsePyrLK")
                 .Matrix("prev_pts", points)
                 .Item("win_size", items.Size(100000, 21))
                 .Run();
         },
         "CalcOpticalFlowSparsePyrLK: the parameter \"win_size\" must be at most 1024 in width and height; it is 100000 x 21."},
        {"kalman states", [&] { return Runner(QStringLiteral("KalmanFilterPredict")).Int("dynam_params", 100000).Supply([&](const CParameterConfig&) { return items.Matrix(cv::Mat::eye(2, 2, CV_32F)); }).Run(); },
         "KalmanFilterPredict: the parameter \"dynam_params\" must lie between 1 and 1024; it is 100000."},
        {"kalman measurements", [&] { return Runner(QStringLiteral("KalmanFilterCorrect")).Int("measure_params", 0).Supply([&](const CParameterConfig&) { return items.Matrix(cv::Mat::eye(2, 2, CV_32F)); }).Run(); },
         "the parameter \"measure_params\" must lie between 1 and 1024; it is 0."},
        {"kalman controls", [&] { return Runner(QStringLiteral("KalmanFilterPredict")).Int("control_params", 5000).Supply([&](const CParameterConfig&) { return items.Matrix(cv::Mat::eye(2, 2, CV_32F)); }).Run(); },
         "the parameter \"control_params\" must be at most 1024; it is 5000."},
    };
    // Each case is refused with its own text, and its label is printed when the check fails.
    for (const SCase& c : cases)
        EXPECT_TRUE(Refused(c.run(), QString::fromLatin1(c.text))) << c.label;

    // As many grid points as neighbours are enough.
    const SCatalogueRun enough = frames("CalcOpticalFlowSparseToDense").Int("grid_step", 30).Int("k", 4).Run();
    // Step 30 on 40 px gives 2 grid points per side, 2 x 2 = 4, which equals k of 4.
    EXPECT_EQ(enough.result, 0) << enough.error.toStdString();
}

// What the library refuses itself ends with its own text.
TEST_F(TrackingTest, WhatTheLibraryRefusesEndsWithItsOwnText)
{
    const cv::Mat pre = TexturedFrame(20, 20);
    // Flag 4 asks for an initial flow, but none of the frames' size is given, so the library's own
    // assertion text must end the refusal.
    EXPECT_TRUE(Refused(Runner(QStringLiteral("CalcOpticalFlowFarneback"))
                            .Image("pre_image", pre)
                            .Image("next_image", pre)
                            .Int("opticalflowflag", 4)
                            .Run(),
                        "_flow0.size() == prev0.size()"));
    // An aperture of 4 is passed through to the library, which accepts only 3, 5 or 7.
    EXPECT_TRUE(Refused(Runner(QStringLiteral("CalcMotionGradient"))
                            .Matrix("mhi", cv::Mat(8, 8, CV_32F, cv::Scalar(1)))
                            .Int("aperture_size", 4)
                            .Run(),
                        "aperture_size must be 3, 5 or 7"));
    // The frames differ in size, 20 x 20 against 10 x 10, so the library's size check refuses
    // them.
    EXPECT_TRUE(Refused(Runner(QStringLiteral("UpdateMotionHistory"))
                            .Image("pre_image", pre)
                            .Image("next_image", TexturedFrame(10, 10))
                            .Run(),
                        "Sizes of input arguments do not match"));
}
