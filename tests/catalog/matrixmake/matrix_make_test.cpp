/*
 * Runs each matrix-make function through CCatalogueRunner and checks what it produces. A runner is
 * built from Function(name) and given inputs under their declaration names. Run returns an
 * SCatalogueRun holding a result code, an error text and the results, read by position with
 * ItemAt, MatrixAt, ValueAt and NumberAt. The first test compares every function with the direct
 * OpenCV call through ExpectMatchesLibrary. The second feeds inputs that OpenCV or the argument
 * checks refuse. The rest pin down per-function behaviour such as result counts, names, masks,
 * padding and data sharing.
 */
#include "catalog/CatalogueTestKit.h"
#include "catalog/matrixmake/MatrixMakeFunctions.h"

#include <opencv2/core.hpp>

#include <climits>
#include <functional>
#include <vector>

namespace {

using MatrixMakeTest = TCatalogueTest<CMatrixMakeFunctions>;

// ------------------------------------------------------------ library match

TEST_F(MatrixMakeTest, EachFunctionMatchesTheDirectLibraryCall)
{
    // Noise is 4x5 with three 8-bit channels, used wherever any matrix will do.
    const cv::Mat noise = TestMatrix(4, 5, CV_8UC3, 11);
    // Cross products need three-element vectors, hence two 1x3 float rows; (1,2,3)x(-2,0.5,4) is
    // (6.5,-10,4.5).
    const cv::Mat a = (cv::Mat_<float>(1, 3) << 1, 2, 3), b = (cv::Mat_<float>(1, 3) << -2, 0.5f, 4);
    const cv::Mat square = TestMatrix(3, 3, CV_32FC1, 11);
    // Same 3x3 size as square; its four nonzero entries pick the elements copyTo takes from
    // square.
    const cv::Mat mask = (cv::Mat_<uchar>(3, 3) << 1, 0, 1, 0, 1, 0, 0, 0, 1);
    // A 3x1 double column gives one value per channel of noise for setTo.
    const cv::Mat value = (cv::Mat_<double>(3, 1) << 7, 8, 9);
    // 2x6 single-channel holds 12 elements, so reshape(3, 1) gives one row of four 3-channel
    // elements.
    const cv::Mat wide = TestMatrix(2, 6, CV_16SC1, 11);
    // Each case names a function, feeds its inputs, and builds the expected results in result
    // order from the plain OpenCV call; the case and its function go to ExpectMatchesLibrary
    // below. Inputs left out keep their declared defaults: the append case sets no append_type, so
    // it runs with 0 and must match the row-wise vconcat.
    const SLibraryCase cases[] = {
        // Without be_with_rect the rectangle's place holds an empty value.
        {"MakeMatrixInMatrix",
         [&](CCatalogueRunner& r, CTestItems& items) { r.Matrix("src", noise).Item("roi", items.Rect({1, 1, 3, 2})); },
         [&] { return std::vector<cv::Mat>{cv::Mat(noise, cv::Rect(1, 1, 3, 2)).clone(), Values({0})}; }},
        {"MatrixCrossProduct", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("mat1", a).Matrix("mat2", b); },
         [&] { return std::vector<cv::Mat>{a.cross(b)}; }},
        {"MatrixDotProduct", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("mat1", square).Matrix("mat2", square); },
         [&] { return std::vector<cv::Mat>{Values({square.dot(square)})}; }},
        {"MakeMatrixByMask", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", square).Matrix("mask", mask); },
         [&] { return LibraryOutput([&](cv::Mat& dst) { square.copyTo(dst, mask); }); }},
        {"MakeMatrixByConvert",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Type CV_16S with scale 3.5 and offset -2 maps each element x to x*3.5-2, saturated
             // to 16-bit signed, matching convertTo below.
             r.Matrix("src", square).Int("type", CV_16S).Double("scale", 3.5).Double("offset", -2);
         },
         [&] { return LibraryOutput([&](cv::Mat& dst) { square.convertTo(dst, CV_16S, 3.5, -2); }); }},
        {"MakeMatrixBySetValue",
         [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", noise).Matrix("value_in_channels", value); },
         [&] {
             // setTo works in place, so the expected matrix starts as a copy of the const input.
             cv::Mat dst = noise.clone();
             dst.setTo(value);
             return std::vector<cv::Mat>{dst};
         }},
        {"MakeMatrixByReshape",
         [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", wide).Int("new_channels", 3).Int("new_rows", 1); },
         [&] { return std::vector<cv::Mat>{wide.reshape(3, 1)}; }},
        {"MakeMatrixByAppend", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("mat1", noise).Matrix("mat2", noise); },
         [&] { return LibraryOutput([&](cv::Mat& dst) { cv::vconcat(noise, noise, dst); }); }},
        {"MakeMatrixByAdjust",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Margins top 1, bottom 2, left 3, right 0 grow the 4x5 source to 7x8, the new border
             // filled with zeros like copyMakeBorder's constant border.
             r.Matrix("src", noise).Int("top", 1).Int("bottom", 2).Int("left", 3).Int("right", 0);
         },
         [&] {
             return LibraryOutput([&](cv::Mat& dst) {
                 cv::copyMakeBorder(noise, dst, 1, 2, 3, 0, cv::BORDER_CONSTANT, cv::Scalar::all(0));
             });
         }},
    };
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
}

// Library failures and refused arguments end the run with a text and no results.
TEST_F(MatrixMakeTest, FailuresGiveATextAndNoResults)
{
    // A 3x3 three-channel and a 2x2 one-channel source make size and type mismatches; reshaping
    // the former to 2 rows fails because its 9 elements do not split in two.
    const cv::Mat three = cv::Mat(3, 3, CV_8UC3, cv::Scalar::all(1));
    const cv::Mat vector3 = (cv::Mat_<float>(1, 3) << 1, 2, 3);
    const cv::Mat small = cv::Mat::ones(2, 2, CV_8U);
    // The allowed depths as the convert refusal spells them, names with their values 0 to 7 in
    // option order.
    const QString depths = QStringLiteral(
        "CV_8U (0), CV_8S (1), CV_16U (2), CV_16S (3), CV_32S (4), CV_32F (5), CV_64F (6), CV_16F (7)");
    CTestItems items;
    struct SCase
    {
        const char* label;
        const char* function;
        std::function<void(CCatalogueRunner&)> arrange;
        QString text;  // a part of the error text; empty: any text
    };
    // Cases with an empty text accept any error text. Cases with a text also check the message,
    // some by its full wording and some by a tail without the function prefix. The shortest tail
    // is just "too large", for top INT_MAX plus bottom 1, whose sum no longer fits an int.
    const SCase cases[] = {
        {"region outside the source", "MakeMatrixInMatrix",
         [&](CCatalogueRunner& r) {
             // A 2x1 region at (2,2) reaches column 3 of a 3-wide source, so it lies partly
             // outside.
             r.Matrix("src", three).Item("roi", items.Rect({2, 2, 2, 1})).Int("be_with_rect", 1);
         },
         {}},
        {"cross of no 3-vectors", "MatrixCrossProduct",
         [&](CCatalogueRunner& r) { r.Matrix("mat1", small).Matrix("mat2", small); }, {}},
        {"dot of different types", "MatrixDotProduct",
         [&](CCatalogueRunner& r) { r.Matrix("mat1", vector3).Matrix("mat2", cv::Mat(1, 3, CV_64F)); }, {}},
        {"mask of another size", "MakeMatrixByMask",
         [&](CCatalogueRunner& r) { r.Matrix("src", three).Matrix("mask", small); }, {}},
        {"type above 7", "MakeMatrixByConvert", [&](CCatalogueRunner& r) { r.Matrix("src", small).Int("type", 8); },
         QStringLiteral("MakeMatrixByConvert: the parameter \"type\" must be one of %1; it is 8.").arg(depths)},
        {"negative type", "MakeMatrixByConvert", [&](CCatalogueRunner& r) { r.Matrix("src", small).Int("type", -1); },
         QStringLiteral("MakeMatrixByConvert: the parameter \"type\" must be one of %1; it is -1.").arg(depths)},
        {"1x4 value on three channels", "MakeMatrixBySetValue",
         [&](CCatalogueRunner& r) { r.Matrix("src", three).Matrix("value_in_channels", cv::Mat(1, 4, CV_64F)); },
         {}},
        {"reshape that does not divide", "MakeMatrixByReshape",
         [&](CCatalogueRunner& r) { r.Matrix("src", three).Int("new_rows", 2); }, {}},
        {"negative channel count", "MakeMatrixByReshape",
         [&](CCatalogueRunner& r) { r.Matrix("src", three).Int("new_channels", -1); },
         "MakeMatrixByReshape: the parameter \"new_channels\" must lie between 0 and 512; it is -1."},
        {"channel count above the limit", "MakeMatrixByReshape",
         [&](CCatalogueRunner& r) { r.Matrix("src", three).Int("new_channels", 513); },
         "the parameter \"new_channels\" must lie between 0 and 512; it is 513."},
        {"append direction not listed", "MakeMatrixByAppend",
         [&](CCatalogueRunner& r) { r.Matrix("mat1", small).Matrix("mat2", small).Int("append_type", 2); },
         QStringLiteral("MakeMatrixByAppend: the parameter \"append_type\" must be one of APPEND_AS_ROWS (0), "
                        "APPEND_AS_COLUMNS (1); it is 2.")},
        {"different element types", "MakeMatrixByAppend",
         [&](CCatalogueRunner& r) { r.Matrix("mat1", three).Matrix("mat2", small); },
         "The Matrix types should be same!"},
        {"negative top", "MakeMatrixByAdjust",
         [&](CCatalogueRunner& r) { r.Matrix("src", three).Int("top", -1).Int("be_with_mask", 1); },
         "MakeMatrixByAdjust: the parameter \"top\" must be at least 0; it is -1."},
        {"negative bottom", "MakeMatrixByAdjust", [&](CCatalogueRunner& r) { r.Matrix("src", three).Int("bottom", -3); },
         "the parameter \"bottom\" must be at least 0; it is -3."},
        {"negative left", "MakeMatrixByAdjust", [&](CCatalogueRunner& r) { r.Matrix("src", three).Int("left", -1); },
         "the parameter \"left\" must be at least 0; it is -1."},
        {"negative right", "MakeMatrixByAdjust", [&](CCatalogueRunner& r) { r.Matrix("src", three).Int("right", -9); },
         "the parameter \"right\" must be at least 0; it is -9."},
        {"margins beyond the int range", "MakeMatrixByAdjust",
         [&](CCatalogueRunner& r) { r.Matrix("src", three).Int("top", INT_MAX).Int("bottom", 1); }, "too large"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh runner, so no input carries over from the previous case.
        CCatalogueRunner runner(Function(QString::fromLatin1(c.function)));
        c.arrange(runner);
        const SCatalogueRun run = runner.Run();
        // Refused checks the run against the expected part of the text; the next line also
        // requires the text not to be blank, even when any text is accepted.
        EXPECT_TRUE(Refused(run, c.text));
        EXPECT_FALSE(run.error.trimmed().isEmpty());
    }
}

// ------------------------------------------------------ MakeMatrixInMatrix

TEST_F(MatrixMakeTest, InMatrixKeepsTheSourcesKindAndNamesTheCopyAfterIt)
{
    // A 4x6 three-channel source, fed once as an image and once as matrix data.
    const cv::Mat pixels = TestMatrix(4, 6, CV_8UC3, 11);
    CTestItems items;
    // The region item is made once and given to both runs.
    INewData* region = items.Rect({2, 1, 3, 2});
    for (const bool image : {true, false}) {
        SCOPED_TRACE(image ? "image" : "matrix data");
        CCatalogueRunner runner(Function("MakeMatrixInMatrix"));
        // The runner names a source item after its declaration.
        image ? runner.Image("src", pixels) : runner.Matrix("src", pixels);
        const SCatalogueRun run = runner.Item("roi", region).Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // Two results without any flag: the copy and, at position 1, the empty place of the
        // rectangle.
        ASSERT_EQ(run.Count(), 2);
        const INewData* copy = run.ItemAt(0);
        ASSERT_NE(copy, nullptr);
        // The copy keeps the source's sub kind: 2 when fed as an image, 1 as matrix data.
        EXPECT_EQ(copy->GetSubKind(), image ? 2 : 1);
        // The result name joins the declared output name and the source's name src.
        EXPECT_EQ(copy->GetName(), QStringLiteral("new_matrix_from_src"));
        // A deep copy: the source's pixels are not shared.
        EXPECT_FALSE(run.MatrixAt(0).data >= pixels.datastart && run.MatrixAt(0).data < pixels.dataend);
        EXPECT_EQ(run.ValueAt(1).GetType(), VARIANT_TYPE_NULL);
    }
}

TEST_F(MatrixMakeTest, InMatrixGivesTheRectangleAndTheMaskOnRequest)
{
    const cv::Mat source = TestMatrix(4, 5, CV_32FC1, 11);
    const cv::Rect rect(1, 2, 3, 2);
    CTestItems items;
    struct SCase
    {
        int withRect, withMask, count;
    };
    // All four flag pairs; the rectangle's place exists in every case here, so the count is 2, and
    // the mask adds a third result.
    for (const SCase c : {SCase{0, 0, 2}, SCase{1, 0, 2}, SCase{0, 1, 3}, SCase{1, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << "rect " << c.withRect << " mask " << c.withMask);
        const SCatalogueRun run = CCatalogueRunner(Function("MakeMatrixInMatrix"))
                                      .Matrix("src", source)
                                      .Item("roi", items.Rect(rect))
                                      .Int("be_with_rect", c.withRect)
                                      .Int("be_with_mask", c.withMask)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), c.count);
        if (c.withRect) {
            ASSERT_NE(run.ItemAs<CNewDataRect2i>(1), nullptr);
            // The returned rectangle equals the roi as given, here x 1, y 2, 3 wide and 2 high.
            EXPECT_EQ(run.ItemAs<CNewDataRect2i>(1)->GetValue(), rect);
        } else {
            EXPECT_EQ(run.ValueAt(1).GetType(), VARIANT_TYPE_NULL);
        }
        if (c.withMask) {
            // The expected mask is one-channel 8-bit, the size of the whole source, 1 inside the
            // rectangle and 0 elsewhere.
            cv::Mat expected = cv::Mat::zeros(source.size(), CV_8UC1);
            expected(rect).setTo(1);
            EXPECT_TRUE(SameMatrix(run.MatrixAt(2), expected)) << run.MatrixAt(2);
        }
    }
}

TEST_F(MatrixMakeTest, InMatrixWithAnEmptyRegionGivesAnEmptyMatrixAndAZeroMask)
{
    CTestItems items;
    // A 0x0 region gives an empty copy, while the mask still has the source's 3x4 size, all zero
    // since no element is selected.
    const SCatalogueRun run = CCatalogueRunner(Function("MakeMatrixInMatrix"))
                                  .Matrix("src", TestMatrix(3, 4, CV_8UC1, 11))
                                  .Item("roi", items.Rect({0, 0, 0, 0}))
                                  .Int("be_with_mask", 1)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 3);
    EXPECT_TRUE(run.MatrixAt(0).empty());
    EXPECT_TRUE(SameMatrix(run.MatrixAt(2), cv::Mat::zeros(3, 4, CV_8UC1)));
}

// ------------------------------------------------------ the other functions

TEST_F(MatrixMakeTest, AppendAlignsMat2WithMat1AndFillsTheRestWithZero)
{
    const cv::Mat mat1 = (cv::Mat_<int>(2, 2) << 1, 2, 3, 4);
    struct SCase
    {
        const char* label;
        cv::Mat mat2;
        int appendType;
        cv::Mat expected;
    };
    // mat2 is cut or zero-padded to mat1's width for rows and to its height for columns. A 1x3 row
    // loses 7, and a 2x1 column becomes rows 5 0 and 6 0. A 3x1 column loses 7, and a 1x2 row gets
    // a zero row under it.
    const SCase cases[] = {
        {"rows, wider mat2", (cv::Mat_<int>(1, 3) << 5, 6, 7), 0, (cv::Mat_<int>(3, 2) << 1, 2, 3, 4, 5, 6)},
        {"rows, narrower mat2", (cv::Mat_<int>(2, 1) << 5, 6), 0, (cv::Mat_<int>(4, 2) << 1, 2, 3, 4, 5, 0, 6, 0)},
        {"columns, taller mat2", (cv::Mat_<int>(3, 1) << 5, 6, 7), 1, (cv::Mat_<int>(2, 3) << 1, 2, 5, 3, 4, 6)},
        {"columns, shorter mat2", (cv::Mat_<int>(1, 2) << 5, 6), 1,
         (cv::Mat_<int>(2, 4) << 1, 2, 5, 6, 3, 4, 0, 0)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        const SCatalogueRun run = CCatalogueRunner(Function("MakeMatrixByAppend"))
                                      .Matrix("mat1", mat1)
                                      .Matrix("mat2", c.mat2)
                                      .Int("append_type", c.appendType)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), c.expected)) << run.MatrixAt(0);
    }
}

TEST_F(MatrixMakeTest, AdjustWithoutMarginsGivesAnIndependentCopyAndAMaskOfOnes)
{
    cv::Mat source = TestMatrix(3, 2, CV_8UC3, 11);
    // Kept apart so the source can be overwritten after the run.
    const cv::Mat original = source.clone();
    const SCatalogueRun run =
        CCatalogueRunner(Function("MakeMatrixByAdjust")).Matrix("src", source).Int("be_with_mask", 1).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 2);
    // Zeroing the source after the run shows that the result shares none of its data.
    source.setTo(cv::Scalar::all(0));
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), original));
    EXPECT_TRUE(SameMatrix(run.MatrixAt(1), cv::Mat::ones(3, 2, CV_8UC1)));
}

TEST_F(MatrixMakeTest, AdjustMaskMarksTheSourceInsideTheMargins)
{
    // A 2x3 source with top 1, left 2, right 1 and bottom 0 becomes 3x6. The source sits at x 2, y
    // 1 with its own 3x2 size, which is where the mask is 1.
    const SCatalogueRun run = CCatalogueRunner(Function("MakeMatrixByAdjust"))
                                  .Matrix("src", TestMatrix(2, 3, CV_32FC1, 11))
                                  .Int("top", 1)
                                  .Int("left", 2)
                                  .Int("right", 1)
                                  .Int("be_with_mask", 1)
                                  .Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    cv::Mat expected = cv::Mat::zeros(3, 6, CV_8UC1);
    expected(cv::Rect(2, 1, 3, 2)).setTo(1);
    EXPECT_TRUE(SameMatrix(run.MatrixAt(1), expected)) << run.MatrixAt(1);
}

TEST_F(MatrixMakeTest, ReshapeWithZerosSharesTheSourcesElements)
{
    cv::Mat source = TestMatrix(3, 4, CV_16UC1, 11);
    // With new_channels and new_rows left at their defaults of 0, the result keeps the 3x4 shape.
    const SCatalogueRun run = CCatalogueRunner(Function("MakeMatrixByReshape")).Matrix("src", source).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    cv::Mat shaped = run.MatrixAt(0);
    ASSERT_EQ(shaped.size(), source.size());
    // Writing through the result changes the source, which shows the elements are shared, not
    // copied.
    shaped.at<unsigned short>(1, 2) = 4242;
    EXPECT_EQ(source.at<unsigned short>(1, 2), 4242);
}

TEST_F(MatrixMakeTest, SetValueFillsThroughTheMaskAndReturnsTheInputsName)
{
    const cv::Mat source = cv::Mat(2, 2, CV_8UC3, cv::Scalar(1, 1, 1));
    // One double per channel, so unmasked every 1,1,1 pixel becomes 10,20,30; with the mask only
    // the two diagonal pixels change.
    const cv::Mat value = (cv::Mat_<double>(1, 3) << 10, 20, 30);
    const cv::Mat mask = (cv::Mat_<uchar>(2, 2) << 1, 0, 0, 1);
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked" : "unmasked");
        CCatalogueRunner runner(Function("MakeMatrixBySetValue"));
        runner.Matrix("src", source).Matrix("value_in_channels", value);
        if (masked)
            runner.Matrix("mask", mask);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // One result, named src after the in/out parameter rather than after a new output.
        ASSERT_EQ(run.Count(), 1);
        EXPECT_EQ(run.ItemAt(0)->GetName(), QStringLiteral("src"));
        cv::Mat expected = source.clone();
        expected.setTo(cv::Scalar(10, 20, 30), masked ? mask : cv::noArray());
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected)) << run.MatrixAt(0);
    }
    // The run changes the form's copy, never the user's item.
    EXPECT_TRUE(SameMatrix(source, cv::Mat(2, 2, CV_8UC3, cv::Scalar(1, 1, 1))));
}

TEST_F(MatrixMakeTest, DotProductIsADoubleNumber)
{
    // 1*1 + 2*2 + 3*3 gives 14, and although the inputs are int the result is a double value.
    const cv::Mat a = (cv::Mat_<int>(1, 3) << 1, 2, 3);
    const SCatalogueRun run = CCatalogueRunner(Function("MatrixDotProduct")).Matrix("mat1", a).Matrix("mat2", a).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(run.NumberAt(0), 14.0);
}

}  // namespace
