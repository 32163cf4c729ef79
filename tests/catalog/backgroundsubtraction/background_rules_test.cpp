// What the group does beyond a library call: accumulators that work on a copy
// named after the accumulator item, video models that learn from where the
// video stands and stop cleanly, the static backgrounds' pixel rules, and the
// static-background objects the Apps group lists.

#include "catalog/CatalogueTestKit.h"
#include "catalog/apps/AppsFunctions.h"
#include "catalog/backgroundsubtraction/BackgroundTestVideos.h"
#include "catalog/backgroundsubtraction/ImageBackgroundSubtractionFunctions.h"
#include "calls/RunResults.h"

#include <QTemporaryDir>
#include <opencv2/imgproc.hpp>

#include <mutex>

namespace {

using BackgroundRulesTest = TCatalogueTest<CImageBackgroundSubtractionFunctions>;
using BackgroundInAppsTest = TCatalogueTest<CAppsFunctions, CImageBackgroundSubtractionFunctions>;

// ------------------------------------------------------------- accumulators

// One result, named after the accumulator item, holding the new sums; the
// item itself keeps its old sums until the result is applied.
TEST_F(BackgroundRulesTest, AccumulatorsWorkOnACopyNamedAfterTheItem)
{
    CTestItems items;
    const cv::Mat sums(2, 3, CV_32FC1, cv::Scalar(10));
    INewData* accum = items.Matrix(sums.clone(), QStringLiteral("running_sum"));
    CCatalogueRunner runner = Runner(QStringLiteral("accumulate"));
    runner.Matrix(QStringLiteral("src"), cv::Mat(2, 3, CV_8UC1, cv::Scalar(5))).Item(QStringLiteral("accum"), accum);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    ASSERT_NE(run.ItemAs<CNewDataMatrixData>(0), nullptr);
    EXPECT_EQ(run.ItemAt(0)->GetName(), QStringLiteral("running_sum"));
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), cv::Mat(2, 3, CV_32FC1, cv::Scalar(15))));
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(accum)->GetValue(), sums));
    EXPECT_EQ(accum->GetDirtyFlag(), 0);
}

// What the library refuses ends the run with its text and no result: an
// 8-bit accumulator, one of another size, a mask that is not 8-bit.
TEST_F(BackgroundRulesTest, AccumulatorsEndWithTheLibrarysRefusal)
{
    const cv::Mat src(2, 3, CV_8UC1, cv::Scalar(5));
    struct SCase
    {
        const char* label;
        cv::Mat accum, mask;
        const char* text;
    };
    const SCase cases[] = {
        {"8-bit accumulator", cv::Mat(2, 3, CV_8UC1, cv::Scalar(1)), cv::Mat(), "func != 0"},
        {"other size", cv::Mat(3, 3, CV_32FC1, cv::Scalar(1)), cv::Mat(), "_src.sameSize(_dst)"},
        {"float mask", cv::Mat(2, 3, CV_32FC1, cv::Scalar(1)), cv::Mat(2, 3, CV_32FC1, cv::Scalar(1)),
         "_mask.type() == CV_8U"},
        {"empty accumulator", cv::Mat(), cv::Mat(), "_src.sameSize(_dst)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* name : {"accumulate", "accumulateWeighted", "accumulateSquare"}) {
            CCatalogueRunner runner = Runner(QString::fromLatin1(name));
            runner.Matrix(QStringLiteral("src"), src).Matrix(QStringLiteral("accum"), c.accum);
            if (!c.mask.empty())
                runner.Matrix(QStringLiteral("mask"), c.mask);
            EXPECT_TRUE(Refused(runner.Run(), QString::fromLatin1(c.text))) << name;
        }
    }
}

// ------------------------------------------------------------ video models

class BackgroundVideoTest : public BackgroundRulesTest
{
protected:
    void SetUp() override { ASSERT_TRUE(videos.isValid()); }

    QString Video(int frames)
    {
        const QString path = videos.filePath(QStringLiteral("scene_%1.avi").arg(frames));
        EXPECT_TRUE(WriteBackgroundTestVideo(path, frames));
        return path;
    }
    SCatalogueRun Learn(const QString& function, INewData* video, int history)
    {
        CCatalogueRunner runner = Runner(function);
        runner.Item(QStringLiteral("video"), video).Int(QStringLiteral("history"), history);
        return runner.Run();
    }
    static double Position(CNewDataVideo& video)
    {
        const std::lock_guard<std::mutex> hold(VideoCaptureLock());
        return video.GetValue().get(cv::CAP_PROP_POS_FRAMES);
    }

    QTemporaryDir videos;
};

// A still scene with a square crossing it: the learned background is the
// scene, without the square, and the run has read `history` frames.
TEST_F(BackgroundVideoTest, ModelsLearnTheSceneWithoutTheMovingSquare)
{
    const QString path = Video(40);
    const cv::Mat scene = BackgroundTestScene();
    for (const char* function : {"GetBGImageByMOG2", "GetBGImageByKNN"}) {
        SCOPED_TRACE(function);
        auto video = BackgroundTestVideoItem(path);
        const SCatalogueRun run = Learn(QString::fromLatin1(function), video.get(), 36);
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        ASSERT_NE(run.ItemAs<CNewDataMatrixData>(0), nullptr);
        const cv::Mat background = run.MatrixAt(0);
        ASSERT_EQ(background.size(), scene.size());
        ASSERT_EQ(background.type(), CV_8UC3);
        // The square's path shows the floor (40), not the square (255); the
        // compression of the video leaves a few levels of noise.
        ASSERT_FALSE(BackgroundTestSquare(20).empty());
        const cv::Rect path(0, 18, 64, 10);
        cv::Mat difference;
        cv::absdiff(background(path), scene(path), difference);
        double worst = 0;
        cv::minMaxLoc(difference.reshape(1), nullptr, &worst);
        EXPECT_LT(worst, 30) << "the square stays in the background";
        EXPECT_LT(cv::norm(background, scene, cv::NORM_L1) / scene.total(), 10.0);
        EXPECT_EQ(Position(*video), 36);
    }
}

// Two runs learn from consecutive stretches: the second starts where the
// first stopped. A video with fewer frames left than the history ends the
// learning with a warning and the background of the frames it had; at its
// end, or closed, it gives a text and no result (a KNN model that learned
// nothing cannot be asked for a background).
TEST_F(BackgroundVideoTest, LearningStopsWhereTheVideoEnds)
{
    const QString path = Video(10);
    for (const char* function : {"GetBGImageByMOG2", "GetBGImageByKNN"}) {
        SCOPED_TRACE(function);
        const QString name = QString::fromLatin1(function);
        auto video = BackgroundTestVideoItem(path);
        const SCatalogueRun first = Learn(name, video.get(), 4);
        ASSERT_EQ(first.result, 0) << first.error.toStdString();
        EXPECT_EQ(Position(*video), 4);

        const SCatalogueRun rest = Learn(name, video.get(), 500);
        EXPECT_EQ(rest.result, 1);
        EXPECT_EQ(rest.error, QStringLiteral("The video ended after 6 of the 500 frames of history; the background is "
                                             "learned from those 6 frames."));
        ASSERT_EQ(rest.Count(), 1);
        EXPECT_EQ(rest.MatrixAt(0).size(), cv::Size(64, 48));

        EXPECT_TRUE(Refused(Learn(name, video.get(), 5),
                            name + QStringLiteral(": video: no frame is left to learn from; the video is at its end.")));

        auto closed = BackgroundTestVideoItem(path, false);
        EXPECT_TRUE(Refused(Learn(name, closed.get(), 5), QStringLiteral(": video: the video \"%1\" is not opened")
                                                               .arg(path)));
        EXPECT_EQ(Position(*closed), 0);
    }
}

// No history, no background: the models are never asked for one.
TEST_F(BackgroundVideoTest, AHistoryWithoutFramesIsRefused)
{
    const QString path = Video(3);
    for (const char* function : {"GetBGImageByMOG2", "GetBGImageByKNN"}) {
        for (const int history : {0, -5}) {
            auto video = BackgroundTestVideoItem(path);
            EXPECT_TRUE(Refused(Learn(QString::fromLatin1(function), video.get(), history),
                                QStringLiteral("%1: the parameter \"history\" must be at least 1; it is %2.")
                                    .arg(QString::fromLatin1(function))
                                    .arg(history)))
                << function;
            EXPECT_EQ(Position(*video), 0);
        }
    }
}

// A stopped run hands back nothing and reads no further frame.
TEST_F(BackgroundVideoTest, AStoppedRunHandsBackNothing)
{
    const QString path = Video(6);
    auto video = BackgroundTestVideoItem(path);
    IFunctionCall& function = Function(QStringLiteral("GetBGImageByKNN"));
    CVariantValue item;
    item.SetObjectPointer(video.get());
    NamedValues inputs{{QStringLiteral("video"), item}};
    NamedValues parameters{{QStringLiteral("history"), CVariantValue(5)},
                           {QStringLiteral("threshold"), CVariantValue(400.0)},
                           {QStringLiteral("be_detectshadows"), CVariantValue(1)}};
    NamedValues results;
    CRunContext context;
    context.RequestStop();
    EXPECT_EQ(function.RunBody(context, inputs, parameters, results), -1);
    EXPECT_EQ(context.GetErrorText(), StoppedRunText);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(Position(*video), 0);
}

// --------------------------------------------------------- static backgrounds

// The mask's channel 0 decides; any non-zero value there takes src2's pixel,
// 256 and fractions included.
TEST_F(BackgroundRulesTest, StaticBackgroundTakesSrc2WhereTheMaskIsSet)
{
    const cv::Mat src1(1, 4, CV_8UC3, cv::Scalar(1, 2, 3));
    const cv::Mat src2(1, 4, CV_8UC3, cv::Scalar(7, 8, 9));
    const cv::Vec3b a(1, 2, 3), b(7, 8, 9);
    cv::Mat half;
    cv::Mat((cv::Mat_<float>(1, 4) << 0.f, 0.5f, 2.f, 0.f)).convertTo(half, CV_16F);
    struct SCase
    {
        const char* label;
        cv::Mat mask;
        cv::Mat expected;
    };
    const SCase cases[] = {
        {"all zero", cv::Mat::zeros(1, 4, CV_8UC1), src1},
        {"all set", cv::Mat(1, 4, CV_8UC1, cv::Scalar(255)), src2},
        {"channel 0 only", (cv::Mat_<cv::Vec3b>(1, 4) << cv::Vec3b(0, 255, 255), cv::Vec3b(1, 0, 0), cv::Vec3b(0, 0, 0),
                            cv::Vec3b(9, 9, 9)),
         (cv::Mat_<cv::Vec3b>(1, 4) << a, b, a, b)},
        {"16-bit", (cv::Mat_<ushort>(1, 4) << 256, 0, 1, 512), (cv::Mat_<cv::Vec3b>(1, 4) << b, a, b, b)},
        {"32-bit", (cv::Mat_<int>(1, 4) << -1, 256, 0, 65536), (cv::Mat_<cv::Vec3b>(1, 4) << b, b, a, b)},
        {"float", (cv::Mat_<float>(1, 4) << 0.5f, 0.f, -0.25f, 300.f), (cv::Mat_<cv::Vec3b>(1, 4) << b, a, b, b)},
        {"half float", half, (cv::Mat_<cv::Vec3b>(1, 4) << a, b, b, a)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CCatalogueRunner runner = Runner(QStringLiteral("GetStaticBGImage"));
        runner.Image(QStringLiteral("src1"), src1).Image(QStringLiteral("src2"), src2).Matrix(QStringLiteral("mask"), c.mask);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_NE(run.ItemAs<CNewDataMatrixData>(0), nullptr);
        EXPECT_TRUE(run.ItemAt(0)->GetName().isEmpty());
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), c.expected));
    }
}

TEST_F(BackgroundRulesTest, StaticBackgroundsRefuseImagesThatDoNotMatch)
{
    const cv::Mat image(3, 4, CV_8UC3, cv::Scalar(1, 2, 3));
    const cv::Mat mask(3, 4, CV_8UC1, cv::Scalar(1));
    struct SCase
    {
        const char* function;
        cv::Mat src1, src2, third;  // the third is the mask or src3
        QString text;
    };
    const QString twoImages = QStringLiteral("GetStaticBGImage: The src1 and src2 should be same size and same type!");
    const QString threeImages =
        QStringLiteral("GetStaticBGImage3: The src1 and src2 and src2 should be same size and same type!");
    const QString src3 = QStringLiteral("GetStaticBGImage3: The src3 should be as same size and same type as src1!");
    const cv::Mat gray(3, 4, CV_8UC1, cv::Scalar(1)), wide(3, 4, CV_16UC3, cv::Scalar(1));
    const SCase cases[] = {
        {"GetStaticBGImage", image, cv::Mat(4, 4, CV_8UC3), mask, twoImages},
        {"GetStaticBGImage", image, cv::Mat(3, 4, CV_8UC1), mask, twoImages},
        {"GetStaticBGImage", image, cv::Mat(3, 4, CV_32FC3), mask, twoImages},
        {"GetStaticBGImage", image, image, cv::Mat(3, 5, CV_8UC1),
         QStringLiteral("GetStaticBGImage: The mask should be as same as src1!")},
        {"GetStaticBGImage", image, image, cv::Mat(), QStringLiteral("GetStaticBGImage: The mask should be as same as src1!")},
        {"GetStaticBGImage", cv::Mat(), cv::Mat(), cv::Mat(), QStringLiteral("The matrix \"src1\" is empty")},
        {"GetStaticBGImage3", image, cv::Mat(3, 5, CV_8UC3), image, threeImages},
        {"GetStaticBGImage3", image, cv::Mat(3, 4, CV_32FC3), image, threeImages},
        {"GetStaticBGImage3", image, image, cv::Mat(4, 4, CV_8UC3), src3},
        {"GetStaticBGImage3", image, image, cv::Mat(3, 4, CV_32FC3), src3},
        // Colour images only, 8-bit or float: the library's own text.
        {"GetStaticBGImage3", gray, gray, gray, QStringLiteral("scn")},
        {"GetStaticBGImage3", wide, wide, wide, QStringLiteral("depth")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CCatalogueRunner runner = Runner(QString::fromLatin1(c.function));
        runner.Image(QStringLiteral("src1"), c.src1).Image(QStringLiteral("src2"), c.src2);
        if (QLatin1String(c.function) == QLatin1String("GetStaticBGImage3"))
            runner.Image(QStringLiteral("src3"), c.third);
        else
            runner.Matrix(QStringLiteral("mask"), c.third);
        EXPECT_TRUE(Refused(runner.Run(), c.text));
    }
}

// Per channel, the mean of the two closest values: shown on gray pixels,
// whose HSV value channel is their gray level and which come back exactly.
TEST_F(BackgroundRulesTest, StaticBackground3TakesTheMeanOfTheClosestPair)
{
    struct SCase
    {
        uchar x1, x2, x3, mean;
    };
    const SCase cases[] = {{10, 20, 30, 15}, {10, 30, 20, 25}, {20, 10, 30, 15}, {10, 40, 12, 11}, {7, 8, 100, 7}};
    cv::Mat src[3];
    for (cv::Mat& image : src)
        image.create(1, 5, CV_8UC3);
    cv::Mat expected(1, 5, CV_8UC3);
    for (int i = 0; i < 5; ++i) {
        src[0].at<cv::Vec3b>(0, i) = cv::Vec3b::all(cases[i].x1);
        src[1].at<cv::Vec3b>(0, i) = cv::Vec3b::all(cases[i].x2);
        src[2].at<cv::Vec3b>(0, i) = cv::Vec3b::all(cases[i].x3);
        expected.at<cv::Vec3b>(0, i) = cv::Vec3b::all(cases[i].mean);
    }
    CCatalogueRunner runner = Runner(QStringLiteral("GetStaticBGImage3"));
    runner.Image(QStringLiteral("src1"), src[0]).Image(QStringLiteral("src2"), src[1]).Image(QStringLiteral("src3"), src[2]);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_NE(run.ItemAs<CNewDataMatrixData>(0), nullptr);
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
}

// An object in any one of the three images vanishes from the background.
TEST_F(BackgroundRulesTest, StaticBackground3DropsWhatOnlyOneImageShows)
{
    const cv::Mat scene = BackgroundTestScene();
    cv::Mat withObject = scene.clone();
    cv::circle(withObject, {30, 20}, 9, cv::Scalar(20, 200, 250), cv::FILLED);
    cv::Mat hsv, expected;
    cv::cvtColor(scene, hsv, cv::COLOR_BGR2HSV);
    cv::cvtColor(hsv, expected, cv::COLOR_HSV2BGR);
    for (int place = 0; place < 3; ++place) {
        SCOPED_TRACE(place);
        CCatalogueRunner runner = Runner(QStringLiteral("GetStaticBGImage3"));
        for (int i = 0; i < 3; ++i)
            runner.Image(QStringLiteral("src%1").arg(i + 1), i == place ? withObject : scene);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
    }
}

// Float images keep their fractions: saturation and value (0..1) are not cut
// to 0, so colours and grays survive.
TEST_F(BackgroundRulesTest, StaticBackground3KeepsTheFractionsOfFloatImages)
{
    const cv::Mat src1 = (cv::Mat_<cv::Vec3f>(1, 2) << cv::Vec3f(0.2f, 0.5f, 0.8f), cv::Vec3f::all(0.1f));
    const cv::Mat src2 = (cv::Mat_<cv::Vec3f>(1, 2) << cv::Vec3f(0.2f, 0.5f, 0.8f), cv::Vec3f::all(0.2f));
    const cv::Mat src3 = (cv::Mat_<cv::Vec3f>(1, 2) << cv::Vec3f(0.9f, 0.1f, 0.1f), cv::Vec3f::all(0.3f));
    CCatalogueRunner runner = Runner(QStringLiteral("GetStaticBGImage3"));
    runner.Image(QStringLiteral("src1"), src1).Image(QStringLiteral("src2"), src2).Image(QStringLiteral("src3"), src3);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    const cv::Mat expected = (cv::Mat_<cv::Vec3f>(1, 2) << cv::Vec3f(0.2f, 0.5f, 0.8f), cv::Vec3f::all(0.15f));
    EXPECT_TRUE(NearMatrix(run.MatrixAt(0), expected, 1e-5));
}

// ------------------------------------------------------ shared with the Apps

// The Apps group lists the group's two objects after its own function: one
// object each, with one index, one set of values and one run state.
TEST_F(BackgroundInAppsTest, AppsListTheSameStaticBackgroundObjects)
{
    const std::vector<IFunctionCall*>& apps = TheGroup().GetFunctions();
    const std::vector<IFunctionCall*>& own = CImageBackgroundSubtractionFunctions::GetInstance()->GetFunctions();
    ASSERT_EQ(apps.size(), 3u);
    ASSERT_EQ(own.size(), 8u);
    EXPECT_EQ(apps[0]->GetName(), QStringLiteral("mergeimages"));
    EXPECT_EQ(apps[1], own[6]);
    EXPECT_EQ(apps[2], own[7]);
    EXPECT_EQ(apps[1], GetSharedFunction(QStringLiteral("GetStaticBGImage")));
    EXPECT_EQ(apps[2], GetSharedFunction(QStringLiteral("GetStaticBGImage3")));
    for (IFunctionCall* shared : {apps[1], apps[2]})
        EXPECT_EQ(shared->GetRefCount(), 2) << shared->GetName().toStdString();
    EXPECT_EQ(apps[1]->GetIndex(), 6);
    EXPECT_EQ(apps[2]->GetIndex(), 7);

    // A run through the Apps list is the object's run.
    CCatalogueRunner runner(*apps[1]);
    runner.Image(QStringLiteral("src1"), cv::Mat(2, 2, CV_8UC3, cv::Scalar(1)))
        .Image(QStringLiteral("src2"), cv::Mat(3, 2, CV_8UC3, cv::Scalar(1)))
        .Matrix(QStringLiteral("mask"), cv::Mat(2, 2, CV_8UC1));
    EXPECT_EQ(runner.Run().result, -1);
    EXPECT_TRUE(own[6]->GetErrorText().contains(QStringLiteral("The src1 and src2 should be same size")));
}

}  // namespace
