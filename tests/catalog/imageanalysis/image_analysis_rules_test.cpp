// The runs' own outcomes: empty Hough searches, flood fill flags and results,
// the in/out items of watershed and GrabCut, refused values, odd inputs.

#include "catalog/CatalogueTestKit.h"
#include "catalog/imageanalysis/ImageAnalysisFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "support/TestData.h"

#include <opencv2/imgproc.hpp>

using ImageAnalysisTest = TCatalogueTest<CImageAnalysisFunctions, CMatrixOperationFunctions>;

namespace {

// The general text the tests expect when a run fails without a more specific message.
const QString GenericFailure = QStringLiteral("function call failed! please validate the parameters!");

// A diagonal of rising values in a zero image: only 8-connectivity reaches
// along it, a floating range (diff 1) follows it to the end, a fixed range
// stops after one step.
cv::Mat DiagonalImage()
{
    // Worked out for seed (0, 0) with a difference of 1: 8-connectivity reaches 11 because it is
    // within 10 plus or minus 1. A floating range compares 12 with 11 and goes on, while a fixed
    // range compares 12 with the seed's 10 and stops. Under 4-connectivity the seed's neighbours
    // are all 0, so only the seed is filled.
    return (cv::Mat_<uchar>(4, 4) << 10, 0, 0, 0,  //
            0, 11, 0, 0,                            //
            0, 0, 12, 0,                            //
            0, 0, 0, 13);
}

// The same image as in the library test: noise with a bright square at (8, 8) of side 8.
cv::Mat SquareImage()
{
    cv::Mat image = MakeTestImage(24, 24, CV_8UC3);
    cv::rectangle(image, cv::Rect(8, 8, 8, 8), cv::Scalar(250, 250, 250), cv::FILLED);
    return image;
}

// The seed point and the fill values of a flood fill; both differences alike.
CCatalogueRunner& FloodFillValues(CCatalogueRunner& runner, CTestItems& items, cv::Point seed,
                                  const cv::Scalar& newVal, const cv::Scalar& difference)
{
    // Returns the runner so the caller can keep chaining setters. The one difference value is used
    // for both the lower and the upper bound.
    return runner.Item("seedpoint", items.Point(seed.x, seed.y))
        .Item("newval", items.Scalar(newVal))
        .Item("lodiff", items.Scalar(difference))
        .Item("updiff", items.Scalar(difference));
}

// The matrix a test's matrix or image item holds now.
const cv::Mat& Held(const INewData* item)
{
    // The reference form of dynamic_cast throws std::bad_cast when the item does not hold a
    // matrix, so a wrong item kind fails the test instead of reading garbage.
    return dynamic_cast<const INewDataMatrix&>(*item).GetValue();
}

}  // namespace

// On a black image every Hough search finds nothing. The line searches report failure with the
// generic text, while the circle search returns 1 with its own text. Neither gives any result
// item.
TEST_F(ImageAnalysisTest, HoughSearchesThatFindNothingGiveNoResult)
{
    const struct
    {
        const char* function;
        int result;
        QString text;
    } cases[] = {
        {"houghlines", -1, GenericFailure},
        {"houghlinesp", -1, GenericFailure},
        {"houghcircles", 1, QStringLiteral("get zero circle.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // Both one and three channels are tried, because the three-channel image is converted to
        // gray before the search.
        for (const int type : {CV_8UC1, CV_8UC3}) {
            const cv::Mat blank(20, 20, type, cv::Scalar::all(0));
            const SCatalogueRun run =
                CCatalogueRunner(Function(QString::fromLatin1(c.function))).Image("image", blank).Run();
            EXPECT_EQ(run.result, c.result);
            EXPECT_EQ(run.error, c.text);
            EXPECT_EQ(run.Count(), 0);
        }
    }
}

TEST_F(ImageAnalysisTest, HoughFunctionsConvertOnlyEightBitColourImages)
{
    // A float image is passed on as it is, and the library refuses it.
    for (const char* function : {"houghlines", "houghlinesp", "houghcircles"}) {
        SCOPED_TRACE(function);
        // The error must be the library's own message, which names CV_8UC1, passed through instead
        // of the generic text.
        const cv::Mat image = MakeTestImage(8, 8, CV_32FC1);
        const SCatalogueRun run = CCatalogueRunner(Function(QString::fromLatin1(function))).Image("image", image).Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_NE(run.error, GenericFailure);
        EXPECT_TRUE(run.error.contains(QStringLiteral("CV_8UC1"))) << run.error.toStdString();
    }
}

TEST_F(ImageAnalysisTest, EmptyImagesAreRefusedWhereTheLibrarySucceedsSilently)
{
    for (const char* function : {"canny", "pyrmeanshift"}) {
        SCOPED_TRACE(function);
        IFunctionCall& call = Function(QString::fromLatin1(function));
        // The input's name is read from the declarations ("image" for canny, "src" for
        // pyrmeanshift), so the expected message follows whatever the function declares.
        const QString input = call.GetInputConfigs().front()->m_strName;
        const SCatalogueRun run = CCatalogueRunner(call).Image(input, cv::Mat()).Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(run.error, QStringLiteral("The matrix \"%1\" is empty: it holds no elements.").arg(input));
        EXPECT_EQ(run.Count(), 0);
    }
}

TEST_F(ImageAnalysisTest, FloodFillComposesTheFlagsFromItsParts)
{
    const cv::Mat image = DiagonalImage();
    const cv::Scalar one(1, 1, 1, 1);
    // Worked out from DiagonalImage: the seed 10 and the diagonal 11 join, and the fixed range
    // stops at 12. The mask gets 255 at two pixels and the bounds are (0, 0, 2, 2).
    CTestItems items;
    // neighbor 8, maskvalue 255 and both boxes: 8 + 65280 + 65536 + 131072.
    CCatalogueRunner allRunner(Function("floodfill"));
    FloodFillValues(allRunner.Image("image", image), items, {0, 0}, {99}, one)
        .Int("neighbor", 8)
        .Int("maskvalue", 255)
        .Int("floodflag", cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY);
    const SCatalogueRun all = allRunner.Run();
    ASSERT_EQ(all.result, 0) << all.error.toStdString();
    // expectedMask starts empty, and the library allocates it two larger than the image before
    // filling.
    cv::Mat expectedImage = image.clone(), expectedMask;
    cv::Rect expectedRect;
    // 0x3FF08 is 8 | (255 << 8) | 65536 | 131072: the connectivity in the low byte, the mask value
    // in the next byte, then the two flag bits.
    cv::floodFill(expectedImage, expectedMask, {0, 0}, {99}, &expectedRect, one, one, 0x3FF08);
    // A run returns three items: the image, the mask and the bounding rectangle.
    ASSERT_EQ(all.Count(), 3);
    EXPECT_TRUE(SameMatrix(all.MatrixAt(0), image));  // mask only: the image keeps its pixels
    EXPECT_TRUE(SameMatrix(all.MatrixAt(1), expectedMask));
    // Only the seed and its diagonal neighbour are marked, confirming that both the fixed range
    // and 8-connectivity were applied.
    EXPECT_EQ(cv::countNonZero(all.MatrixAt(1) == 255), 2);
    ASSERT_NE(all.ItemAs<CNewDataRect2i>(2), nullptr);
    EXPECT_EQ(all.ItemAs<CNewDataRect2i>(2)->GetValue(), cv::Rect(0, 0, 2, 2));

    // The defaults: 4-connectivity, floating range, the image filled, the mask marked 1.
    CCatalogueRunner defaultsRunner(Function("floodfill"));
    FloodFillValues(defaultsRunner.Image("image", image), items, {0, 0}, {99}, one);
    const SCatalogueRun defaults = defaultsRunner.Run();
    ASSERT_EQ(defaults.result, 0) << defaults.error.toStdString();
    cv::Mat filled = image.clone(), mask;
    // With no mask value given, the library marks the mask with 1, and the seed alone is filled
    // because its 4-neighbours are 0.
    cv::floodFill(filled, mask, {0, 0}, {99}, nullptr, one, one, 4);
    EXPECT_TRUE(SameMatrix(defaults.MatrixAt(0), filled));
    EXPECT_TRUE(SameMatrix(defaults.MatrixAt(1), mask));
    // The defaults fill only the seed pixel, so the bounds are a single pixel at the origin.
    EXPECT_EQ(defaults.ItemAs<CNewDataRect2i>(2)->GetValue(), cv::Rect(0, 0, 1, 1));
}

TEST_F(ImageAnalysisTest, FloodFillReturnsImageMaskAndRectangleNamedAfterTheirItems)
{
    const cv::Mat image = MakeTestImage(6, 7, CV_8UC3);
    // Eight by nine is the six by seven image plus two each way.
    const cv::Mat mask = cv::Mat::zeros(8, 9, CV_8U);
    CTestItems items;
    INewData* imageItem = items.Image(image.clone(), QStringLiteral("photo"));
    INewData* maskItem = items.Matrix(mask.clone(), QStringLiteral("stencil"));

    // Both runs use the same user items, so the second run also shows that the first left them
    // unchanged.
    const auto run = [&](bool withMask) {
        CCatalogueRunner runner(Function("floodfill"));
        // A difference of 255 on every channel accepts every pixel, so the fill from (2, 2) covers
        // the whole image with (1, 2, 3).
        FloodFillValues(runner.Item("image", imageItem), items, {2, 2}, {1, 2, 3}, cv::Scalar::all(255));
        if (withMask)
            runner.Item("mask", maskItem);
        return runner.Run();
    };

    const SCatalogueRun given = run(true);
    ASSERT_EQ(given.result, 0) << given.error.toStdString();
    ASSERT_EQ(given.Count(), 3);
    ASSERT_NE(given.ItemAs<CNewDataMatrixImage>(0), nullptr);
    EXPECT_EQ(given.ItemAt(0)->GetName(), QStringLiteral("photo"));
    EXPECT_TRUE(SameMatrix(given.MatrixAt(0), cv::Mat(6, 7, CV_8UC3, cv::Scalar(1, 2, 3))));
    ASSERT_NE(given.ItemAs<CNewDataMatrixData>(1), nullptr);
    EXPECT_EQ(given.ItemAt(1)->GetName(), QStringLiteral("stencil"));
    // The mask is one pixel larger on each side, so the image's pixels sit at offset (1, 1). All 6
    // × 7 = 42 of them must be marked.
    EXPECT_EQ(cv::countNonZero(given.MatrixAt(1)(cv::Rect(1, 1, 7, 6))), 6 * 7);  // the whole image was filled
    ASSERT_NE(given.ItemAs<CNewDataRect2i>(2), nullptr);
    // The rectangle has no item of its own to be named after, so its name is empty.
    EXPECT_EQ(given.ItemAt(2)->GetName(), QString());
    EXPECT_EQ(given.ItemAs<CNewDataRect2i>(2)->GetValue(), cv::Rect(0, 0, 7, 6));
    // The user's items keep their content.
    EXPECT_TRUE(SameMatrix(Held(imageItem), image));
    EXPECT_TRUE(SameMatrix(Held(maskItem), mask));

    // Without a mask the library makes one; its result has no name.
    const SCatalogueRun without = run(false);
    ASSERT_EQ(without.result, 0) << without.error.toStdString();
    ASSERT_EQ(without.Count(), 3);
    EXPECT_EQ(without.ItemAt(1)->GetName(), QString());
    EXPECT_EQ(without.MatrixAt(1).size(), cv::Size(9, 8));
    EXPECT_EQ(without.MatrixAt(1).type(), CV_8UC1);
}

TEST_F(ImageAnalysisTest, FloodFillRefusesFlagPartsOutsideTheirFields)
{
    // Each would otherwise spill into another part of the packed flags.
    const struct
    {
        const char* name;
        int value;
        const char* text;
    } cases[] = {
        {"maskvalue", 256, "floodfill: the parameter \"maskvalue\" must lie between 0 and 255; it is 256."},
        {"maskvalue", -1, "floodfill: the parameter \"maskvalue\" must lie between 0 and 255; it is -1."},
        {"neighbor", 260, "floodfill: the parameter \"neighbor\" must lie between 0 and 255; it is 260."},
        {"floodflag", 0x100, "floodfill: the parameter \"floodflag\" may combine only FLOODFILL_FIXED_RANGE (65536), "
                             "FLOODFILL_MASK_ONLY (131072); it is 256."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestItems items;
        CCatalogueRunner runner(Function("floodfill"));
        // The image is single-channel, so one-value scalars are enough for the fill values.
        FloodFillValues(runner.Image("image", MakeTestImage(4, 4, CV_8UC1)), items, {0, 0}, {1}, {0})
            .Int(QString::fromLatin1(c.name), c.value);
        const SCatalogueRun run = runner.Run();
        // Refused and the exact text are both checked, so the message must name the function, the
        // parameter and the value given.
        EXPECT_TRUE(Refused(run, QString::fromLatin1(c.text)));
        EXPECT_EQ(run.error, QString::fromLatin1(c.text));
    }
}

TEST_F(ImageAnalysisTest, WatershedReturnsTheMarkersUnderTheItemsNameAndLeavesTheItem)
{
    cv::Mat markers(6, 8, CV_32S, cv::Scalar(0));
    markers.at<int>(1, 1) = 1;
    markers.at<int>(4, 6) = 2;
    CTestItems items;
    // The item is given a clone, so the local markers stay as the reference for what the item must
    // still hold afterwards.
    INewData* item = items.Matrix(markers.clone(), QStringLiteral("seeds"));

    const SCatalogueRun run = CCatalogueRunner(Function("watershed"))
                                  .Image("image", MakeTestImage(6, 8, CV_8UC3))
                                  .Item("markers", item)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    EXPECT_EQ(run.ItemAt(0)->GetName(), QStringLiteral("seeds"));
    const cv::Mat labels = run.MatrixAt(0);
    // watershed marks boundaries with -1, and the library treats the image border as one.
    EXPECT_EQ(labels.at<int>(0, 0), -1);  // the image border is a boundary
    EXPECT_EQ(labels.at<int>(1, 1), 1);
    EXPECT_EQ(labels.at<int>(4, 6), 2);
    EXPECT_TRUE(SameMatrix(Held(item), markers));

    // Even a caller that hands over the item itself, not a copy, keeps its markers.
    CVariantValue image, seeds;
    image.SetObjectPointer(items.Image(MakeTestImage(6, 8, CV_8UC3)));
    seeds.SetObjectPointer(item);
    NamedValues inputs{CNamedValue(QStringLiteral("image"), image)};
    NamedValues parameters{CNamedValue(QStringLiteral("markers"), seeds)};
    NamedValues results;
    ASSERT_EQ(Function("watershed").FunctionExcute(inputs, parameters, results), 0);
    ASSERT_EQ(results.size(), 1u);
    std::unique_ptr<INewData> returned(results[0].m_value.GetObjectPointer());
    EXPECT_NE(returned.get(), item);
    EXPECT_TRUE(SameMatrix(Held(item), markers));
}

TEST_F(ImageAnalysisTest, GrabCutNamesItsResultsAfterTheItemsGivenAndLeavesThem)
{
    const cv::Mat image = SquareImage();
    // All background, with probable foreground inside (6, 6, 12, 12), so that GC_INIT_WITH_MASK
    // learns its models from these labels. The empty rectangle is ignored in that mode.
    cv::Mat mask(24, 24, CV_8U, cv::Scalar(cv::GC_BGD));
    mask(cv::Rect(6, 6, 12, 12)).setTo(cv::GC_PR_FGD);
    CTestItems items;
    INewData* maskItem = items.Matrix(mask.clone(), QStringLiteral("labels"));
    cv::Mat learntBgd, learntFgd;
    {
        // First pass: models learnt from the mask.
        cv::theRNG().state = 7;
        const SCatalogueRun run = CCatalogueRunner(Function("grabcut"))
                                      .Image("image", image)
                                      .Item("mask", maskItem)
                                      .Item("rect", items.Rect({0, 0, 0, 0}))
                                      .Int("itercount", 1)
                                      .Int("mode", cv::GC_INIT_WITH_MASK)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 3);
        EXPECT_EQ(run.ItemAt(0)->GetName(), QStringLiteral("labels"));
        EXPECT_EQ(run.ItemAt(1)->GetName(), QString());  // no model item given
        // The library stores each model as a row of 65 doubles.
        EXPECT_EQ(run.MatrixAt(1).size(), cv::Size(65, 1));
        learntBgd = run.MatrixAt(1).clone();
        learntFgd = run.MatrixAt(2).clone();
    }
    // The learnt models go back in as named items for a GC_EVAL pass. The results must take these
    // names, and the items must keep their content.
    INewData* bgdItem = items.Matrix(learntBgd, QStringLiteral("background"));
    INewData* fgdItem = items.Matrix(learntFgd, QStringLiteral("foreground"));
    // A separate clone, because the item was built from learntBgd and the result has to be
    // compared against its state before the run.
    const cv::Mat bgd = learntBgd.clone();
    const SCatalogueRun run = CCatalogueRunner(Function("grabcut"))
                                  .Image("image", image)
                                  .Item("mask", maskItem)
                                  .Item("rect", items.Rect({0, 0, 0, 0}))
                                  .Item("bgdmodel", bgdItem)
                                  .Item("fgdmodel", fgdItem)
                                  .Int("itercount", 1)
                                  .Int("mode", cv::GC_EVAL)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 3);
    EXPECT_EQ(run.ItemAt(0)->GetName(), QStringLiteral("labels"));
    EXPECT_EQ(run.ItemAt(1)->GetName(), QStringLiteral("background"));
    EXPECT_EQ(run.ItemAt(2)->GetName(), QStringLiteral("foreground"));
    EXPECT_FALSE(SameMatrix(run.MatrixAt(1), bgd));  // the run learnt further...
    EXPECT_TRUE(SameMatrix(Held(bgdItem), bgd));      // ...on its own copy
    EXPECT_TRUE(SameMatrix(Held(maskItem), mask));
}

// Only the image and the rectangle are given, and the mode defaults to 0, initialising from the
// rectangle. The mask and both models are created by the run, so all three results are unnamed and
// non-empty.
TEST_F(ImageAnalysisTest, GrabCutWithoutOptionalItemsReturnsThreeUnnamedResults)
{
    CTestItems items;
    const SCatalogueRun run = CCatalogueRunner(Function("grabcut"))
                                  .Image("image", SquareImage())
                                  .Item("rect", items.Rect({5, 5, 14, 14}))
                                  .Int("itercount", 1)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.ItemAt(i)->GetName(), QString());
        EXPECT_FALSE(run.MatrixAt(i).empty());
    }
}

TEST_F(ImageAnalysisTest, GrabCutRefusesAnUnknownModeInsteadOfCrashing)
{
    CTestItems items;
    // Values on both sides of the valid range 0 to 3. Each must be refused with the full list of
    // modes and the value given, and must return no items.
    for (const int mode : {-1, 4, 100}) {
        SCOPED_TRACE(mode);
        const SCatalogueRun run = CCatalogueRunner(Function("grabcut"))
                                      .Image("image", SquareImage())
                                      .Item("rect", items.Rect({5, 5, 14, 14}))
                                      .Int("mode", mode)
                                      .Run();
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(run.error, QStringLiteral("grabcut: the parameter \"mode\" must be one of GC_INIT_WITH_RECT (0), "
                                            "GC_INIT_WITH_MASK (1), GC_EVAL (2), GC_EVAL_FREEZE_MODEL (3); it is %1.")
                                 .arg(mode));
        EXPECT_EQ(run.Count(), 0);
    }
}
