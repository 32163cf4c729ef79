// What the helper functions and the image-merging application do beyond a
// library call: the masks' byte rules, the order and sharing of merged and
// split arrays, the request that files split matrices in the workspace, and
// the refusals of what cannot be masked or merged.

#include "catalog/CatalogueTestKit.h"
#include "catalog/apps/AppsFunctions.h"
#include "catalog/apps/MergeImages.h"
#include "catalog/helper/ArrayMergeSplit.h"
#include "catalog/helper/HelperFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "calls/MatrixArrayRequest.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <opencv2/core.hpp>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using HelperRulesTest = TCatalogueTest<CHelperFunctions>;
using AppsRulesTest = TCatalogueTest<CAppsFunctions>;

// Like IntScalar, but the colour is already integer, so no conversion from doubles takes place.
INewData* ColourItem(CTestItems& items, const cv::Scalar_<int>& value)
{
    auto item = std::make_unique<CNewDataScalar4i>();
    item->SetValue(value);
    return items.Own(std::move(item));
}

// ------------------------------------------------------------------- masks

TEST_F(HelperRulesTest, AColourRangeMaskIs255OutsideAnd0Inside)
{
    // Red, dark red, blue, in BGR order.
    const cv::Mat picture = (cv::Mat_<cv::Vec3b>(1, 3) << cv::Vec3b(0, 0, 255), cv::Vec3b(30, 20, 210),
                             cv::Vec3b(255, 0, 0));
    // The items outlive every run in the loop, so each colour item stays valid while the runner
    // uses it.
    CTestItems items;
    for (const int reverse : {1, 0}) {
        SCOPED_TRACE(reverse);
        CCatalogueRunner runner = Runner(QStringLiteral("MakeMaskFromColors"));
        runner.Image(QStringLiteral("image"), picture)
            .Item(QStringLiteral("color_low"), ColourItem(items, {0, 0, 200, 0}))
            .Item(QStringLiteral("color_high"), ColourItem(items, {50, 50, 255, 0}))
            .Item(QStringLiteral("mask_color"), ColourItem(items, {0, 255, 0, 0}))
            .Int(QStringLiteral("be_reverse_mask"), reverse);
        // With low (0,0,200) and high (50,50,255), red (0,0,255) and dark red (30,20,210) are in
        // range. Blue (255,0,0) is not, because its blue channel of 255 is above 50.
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 2);
        // The two red pixels are painted with the green mask_color, and the blue one is left as it
        // was.
        const cv::Mat green = (cv::Mat_<cv::Vec3b>(1, 3) << cv::Vec3b(0, 255, 0), cv::Vec3b(0, 255, 0),
                               cv::Vec3b(255, 0, 0));
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), green));
        // The first result is an image item; the mask that follows is a data item, not an image.
        EXPECT_NE(run.ItemAs<CNewDataMatrixImage>(0), nullptr);
        // No mask_value is given, so the set places are 255. Reversed, only blue (outside the
        // range) is 255; not reversed, the two reds are.
        const cv::Mat mask = reverse ? (cv::Mat_<uchar>(1, 3) << 0, 0, 255) : (cv::Mat_<uchar>(1, 3) << 255, 255, 0);
        EXPECT_TRUE(SameMatrix(run.MatrixAt(1), mask));
        EXPECT_NE(run.ItemAs<CNewDataMatrixData>(1), nullptr);
    }
}

// The values are written as their low eight bits; a one-channel image
// compares and paints channel 0 only; crossed bounds take no pixel.
TEST_F(HelperRulesTest, MaskValuesAreTheirLowBytes)
{
    // The range 90 to 160 takes the pixels 100 and 150; 0 and 255 stay outside.
    const cv::Mat gray = (cv::Mat_<uchar>(1, 4) << 0, 100, 150, 255);
    struct SCase
    {
        const char* label;
        cv::Scalar_<int> low, high, paint;
        int maskValue;
        cv::Mat painted, mask;
    };
    // No be_reverse_mask is given, so the mask is reversed and mask_value goes to pixels outside
    // the range. In the one-channel case only paint's channel 0 value of 7 is written. 300 & 0xFF
    // is 44, 256 & 0xFF is 0, and -1 & 0xFF is 255. With crossed bounds nothing is in range, so
    // every pixel is outside and gets 255.
    const SCase cases[] = {
        {"one channel", {90, 0, 0, 0}, {160, 0, 0, 0}, {7, 99, 99, 99}, 255,
         (cv::Mat_<uchar>(1, 4) << 0, 7, 7, 255), (cv::Mat_<uchar>(1, 4) << 255, 0, 0, 255)},
        {"256 writes 0", {90, 0, 0, 0}, {160, 0, 0, 0}, {300, 0, 0, 0}, 256,
         (cv::Mat_<uchar>(1, 4) << 0, 44, 44, 255), (cv::Mat_<uchar>(1, 4) << 0, 0, 0, 0)},
        {"-1 writes 255", {90, 0, 0, 0}, {160, 0, 0, 0}, {-1, 0, 0, 0}, -1,
         (cv::Mat_<uchar>(1, 4) << 0, 255, 255, 255), (cv::Mat_<uchar>(1, 4) << 255, 0, 0, 255)},
        {"low above high", {200, 0, 0, 0}, {10, 0, 0, 0}, {7, 0, 0, 0}, 255, gray,
         (cv::Mat_<uchar>(1, 4) << 255, 255, 255, 255)},
    };
    CTestItems items;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CCatalogueRunner runner = Runner(QStringLiteral("MakeMaskFromColors"));
        runner.Image(QStringLiteral("image"), gray)
            .Item(QStringLiteral("color_low"), ColourItem(items, c.low))
            .Item(QStringLiteral("color_high"), ColourItem(items, c.high))
            .Item(QStringLiteral("mask_color"), ColourItem(items, c.paint))
            .Int(QStringLiteral("mask_value"), c.maskValue);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), c.painted));
        EXPECT_TRUE(SameMatrix(run.MatrixAt(1), c.mask));
    }
    // Only the pixel 0 of gray is unset, so it alone takes the new value's low byte: 256 gives 0
    // and -1 gives 255. The other three pixels get 0.
    for (const int value : {256, -1}) {
        CCatalogueRunner runner = Runner(QStringLiteral("ReverseMask"));
        runner.Matrix(QStringLiteral("old_mask"), gray).Int(QStringLiteral("new_mask_value"), value);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), (cv::Mat_<uchar>(1, 4) << (value & 0xFF), 0, 0, 0))) << value;
    }
}

// The colours hold four 8-bit channels: other images get a text, not a
// comparison of misread bytes. An empty image gives empty results.
TEST_F(HelperRulesTest, MasksOfImagesTheColoursCannotCompareAreRefused)
{
    CTestItems items;
    // All three colours are zero; here only the image's type decides whether the function refuses.
    const auto run = [&](const cv::Mat& image) {
        CCatalogueRunner runner = Runner(QStringLiteral("MakeMaskFromColors"));
        runner.Image(QStringLiteral("image"), image);
        for (const char* colour : {"color_low", "color_high", "mask_color"})
            runner.Item(QString::fromLatin1(colour), ColourItem(items, {0, 0, 0, 0}));
        return runner.Run();
    };
    // Five channels, 32-bit float and 16-bit each fall outside 8-bit images of 1 to 4 channels.
    for (const cv::Mat& image : {cv::Mat(cv::Mat::zeros(2, 2, CV_8UC(5))), cv::Mat(2, 2, CV_32FC1, 0.5),
                                  cv::Mat(2, 2, CV_16UC3, cv::Scalar::all(1))}) {
        SCOPED_TRACE(image.type());
        EXPECT_TRUE(Refused(run(image), QStringLiteral("MakeMaskFromColors: image: the colours compare 8-bit images of "
                                                       "1 to 4 channels")));
    }
    // An empty image is not refused: the run succeeds with both results present and empty.
    const SCatalogueRun empty = run(cv::Mat());
    ASSERT_EQ(empty.result, 0) << empty.error.toStdString();
    ASSERT_EQ(empty.Count(), 2);
    EXPECT_TRUE(empty.MatrixAt(0).empty() && empty.MatrixAt(1).empty());
}

// Channel 0 counts as its whole part: a fraction below 1 is not set, -1 is.
TEST_F(HelperRulesTest, ReverseMaskReadsChannelZeroAndCountsWholeParts)
{
    // Only channel 0 is read, so the first pixel counts as 0 although its other channels hold 9.
    // 0.4 has whole part 0 and counts as unset, -1 is set, and 0 is unset. With no new_mask_value
    // given, unset places become 255: 255, 255, 0, 255.
    const cv::Mat three = (cv::Mat_<cv::Vec3d>(1, 4) << cv::Vec3d(0, 9, 9), cv::Vec3d(0.4, 0, 0),
                           cv::Vec3d(-1, 0, 0), cv::Vec3d(0, 0, 0));
    CCatalogueRunner runner = Runner(QStringLiteral("ReverseMask"));
    runner.Matrix(QStringLiteral("old_mask"), three);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), (cv::Mat_<uchar>(1, 4) << 255, 255, 0, 255)));

    // An empty old mask still gives exactly one result, an empty matrix.
    CCatalogueRunner empty = Runner(QStringLiteral("ReverseMask"));
    empty.Matrix(QStringLiteral("old_mask"), cv::Mat());
    const SCatalogueRun none = empty.Run();
    ASSERT_EQ(none.result, 0) << none.error.toStdString();
    ASSERT_EQ(none.Count(), 1);
    EXPECT_TRUE(none.MatrixAt(0).empty());
}

// ------------------------------------------------------------------ arrays

// One-element matrices whose value names them.
cv::Mat Letter(int value)
{
    // A 1×1 32-bit integer matrix whose value tells the test which element ended up where.
    return cv::Mat(1, 1, CV_32S, cv::Scalar(value));
}
// A to E are 1 to 5, and X, Y and Z are 10, 20 and 30, so every name is positive and distinct.
enum : int { A = 1, B, C, D, E, X = 10, Y = 20, Z = 30 };
std::vector<cv::Mat> Letters(std::initializer_list<int> values)
{
    std::vector<cv::Mat> letters;
    for (const int value : values)
        letters.push_back(Letter(value));
    return letters;
}
// An empty matrix reads as -1, which no named value uses, so an empty element shows up in a
// comparison.
std::vector<int> Named(const std::vector<cv::Mat>& matrices)
{
    std::vector<int> values;
    for (const cv::Mat& matrix : matrices)
        values.push_back(matrix.empty() ? -1 : matrix.at<int>(0, 0));
    return values;
}
// If result i is not an array, the failure is recorded and an empty vector is returned, so the
// test goes on.
std::vector<cv::Mat> ArrayAt(const SCatalogueRun& run, int i)
{
    const auto* array = run.ItemAs<CNewDataArray>(i);
    EXPECT_NE(array, nullptr) << "result " << i;
    return array ? array->GetMatrices() : std::vector<cv::Mat>();
}

// Mode 0 puts the matrices at the head and 2 at the tail, whatever the position. Mode 1 inserts
// them before the given index: 1 gives A, X, Y, B, C. A position below 0 acts as the head and one
// past the size as the tail. Without a source the result is just X, Y.
TEST_F(HelperRulesTest, MergeIntoArrayPlacesTheMatricesAsItsModeSays)
{
    struct SCase
    {
        const char* label;
        bool withSource;
        int mode, position;
        std::vector<int> merged;
    };
    // A position outside the array merges at its head or tail, and loses
    // none of the source's matrices.
    const SCase cases[] = {
        {"head", true, 0, 2, {X, Y, A, B, C}},
        {"tail", true, 2, 0, {A, B, C, X, Y}},
        {"middle 1", true, 1, 1, {A, X, Y, B, C}},
        {"middle 0", true, 1, 0, {X, Y, A, B, C}},
        {"middle 3", true, 1, 3, {A, B, C, X, Y}},
        {"middle past the end", true, 1, 99, {A, B, C, X, Y}},
        {"middle negative", true, 1, -4, {X, Y, A, B, C}},
        {"no source, head", false, 0, 0, {X, Y}},
        {"no source, middle", false, 1, 5, {X, Y}},
        {"no source, tail", false, 2, 0, {X, Y}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CCatalogueRunner runner = Runner(QStringLiteral("MergeIntoArray"));
        // The source is added only in the cases that use it, so the other cases check merging with
        // no source array.
        if (c.withSource)
            runner.Array(QStringLiteral("src_array"), Letters({A, B, C}));
        // matrix2 left empty, matrix3 an item without elements: both skipped.
        runner.Matrix(QStringLiteral("matrix1"), Letter(X))
            .Matrix(QStringLiteral("matrix2"), cv::Mat())
            .Matrix(QStringLiteral("matrix3"), Letter(Y))
            .Int(QStringLiteral("merge_mode"), c.mode)
            .Int(QStringLiteral("merge_position"), c.position);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // The merge gives exactly one result, the merged array.
        ASSERT_EQ(run.Count(), 1);
        EXPECT_EQ(Named(ArrayAt(run, 0)), c.merged);
    }
}

// The given matrices are shared with their items; the source's are copies.
TEST_F(HelperRulesTest, MergeIntoArraySharesTheGivenMatricesAndCopiesTheSource)
{
    CTestItems items;
    // The source and the given matrix are kept in items, so the test can read their buffers after
    // the run.
    INewData* source = items.Array(Letters({A, B}));
    INewData* given = items.Matrix(Letter(X));
    CCatalogueRunner runner = Runner(QStringLiteral("MergeIntoArray"));
    runner.Item(QStringLiteral("src_array"), source).Item(QStringLiteral("matrix1"), given);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    const std::vector<cv::Mat> merged = ArrayAt(run, 0);
    ASSERT_EQ(Named(merged), (std::vector<int>{A, B, X}));
    // Equal data pointers mean the merged element refers to the given item's buffer rather than a
    // copy of it.
    EXPECT_EQ(merged[2].data, dynamic_cast<INewDataMatrix*>(given)->GetValue().data);
    const std::vector<cv::Mat>& originals = dynamic_cast<CNewDataArray*>(source)->GetMatrices();
    // Different data pointers mean the source's elements were copied deeply, so changing the
    // merged array cannot reach the source item.
    EXPECT_NE(merged[0].data, originals[0].data);
    EXPECT_NE(merged[1].data, originals[1].data);
}

// Results from index first on are read in order, and the matrices of each result that holds a
// matrix list are joined into one sequence of names.
std::vector<int> ListAt(const SCatalogueRun& run, int first)
{
    std::vector<cv::Mat> list;
    for (int i = first; i < run.Count(); ++i)
        if (const auto& shown = run.ValueAt(i).GetMatrixList())
            list.insert(list.end(), shown->GetMatrices().begin(), shown->GetMatrices().end());
    return Named(list);
}

TEST_F(HelperRulesTest, SplitArrayTakesARunOfCopiesAndKeepsTheRest)
{
    struct SCase
    {
        int position, count;
        std::vector<int> rest, taken;
    };
    // Count matrices are taken from the position, cut at the end of the array: from position 4
    // with count 3 only E is taken. A position at or past the size takes nothing and keeps all
    // five. The negative position leaves both the rest and the taken run empty.
    const SCase cases[] = {
        {1, 3, {A, E}, {B, C, D}},
        {0, 1, {B, C, D, E}, {A}},
        {4, 3, {A, B, C, D}, {E}},
        {5, 3, {A, B, C, D, E}, {}},
        {9, 100, {A, B, C, D, E}, {}},
        {-1, 3, {}, {}},
    };
    CTestItems items;
    // The one source is reused by every case, and the final check shows it is never changed.
    INewData* source = items.Array(Letters({A, B, C, D, E}), QStringLiteral("Array_1"));
    // These headers share the source's buffers, so they serve to compare data pointers with the
    // results.
    const std::vector<cv::Mat> originals = dynamic_cast<CNewDataArray*>(source)->GetMatrices();
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", count " << c.count);
        CCatalogueRunner runner = Runner(QStringLiteral("SplitArray"));
        runner.Item(QStringLiteral("src_array"), source)
            .Int(QStringLiteral("split_position"), c.position)
            .Int(QStringLiteral("split_count"), c.count);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        const std::vector<cv::Mat> rest = ArrayAt(run, 0);
        EXPECT_EQ(Named(rest), c.rest);
        EXPECT_EQ(ListAt(run, 1), c.taken);
        // No kept matrix may share a buffer with any source element; the rest holds deep copies.
        for (const cv::Mat& kept : rest)
            for (const cv::Mat& original : originals)
                EXPECT_NE(kept.data, original.data);
    }
    // The source array is as it was.
    EXPECT_EQ(Named(dynamic_cast<CNewDataArray*>(source)->GetMatrices()), (std::vector<int>{A, B, C, D, E}));
}

// Stands in for the main frame as the receiver of matrix-array requests.
class ArrayRequestReceiver : public QObject, public IMessageHandler
{
public:
    // The receiver is registered when it is built and unregistered when it is destroyed. Runs
    // after it goes out of scope therefore find no receiver.
    ArrayRequestReceiver() { SetMatrixArrayReceiver(this); }
    ~ArrayRequestReceiver() override { SetMatrixArrayReceiver(nullptr); }
    // The request reaches the receiver through lParam. The unique_ptr takes ownership, so the
    // request is copied into requests and then freed. Other messages are ignored.
    LRESULT OnMessage(unsigned message, WPARAM, LPARAM lParam) override
    {
        if (message == WM_ADD_RESULT_GROUP)
            requests.push_back(*std::unique_ptr<SMatrixArrayRequest>(reinterpret_cast<SMatrixArrayRequest*>(lParam)));
        return 0;
    }
    // The requests received, in the order they arrived.
    std::vector<SMatrixArrayRequest> requests;
};

TEST_F(HelperRulesTest, SplitArrayAutosaveHandsTheRunToTheWorkspaceOrSaysItCannot)
{
    CTestItems items;
    INewData* source = items.Array(Letters({A, B, C, D, E}), QStringLiteral("Array_1"));
    // Each call splits at position 1 with autosave on; with no count given, B, C and D are taken
    // here.
    const auto split = [&] {
        CCatalogueRunner runner = Runner(QStringLiteral("SplitArray"));
        runner.Item(QStringLiteral("src_array"), source)
            .Int(QStringLiteral("split_position"), 1)
            .Int(QStringLiteral("be_autosave_ingroup"), 1);
        return runner.Run();
    };
    {
        ArrayRequestReceiver receiver;
        const SCatalogueRun run = split();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // The rest, then an empty place for the list the workspace files.
        ASSERT_EQ(run.Count(), 2);
        EXPECT_EQ(Named(ArrayAt(run, 0)), (std::vector<int>{A, E}));
        // With autosave, the taken run is not returned. The second result holds no value, and the
        // matrices go to the receiver.
        EXPECT_EQ(run.ValueAt(1).GetType(), VARIANT_TYPE_NULL);
        // This delivers the events posted to the receiver; only after it does the request show up
        // in requests.
        QCoreApplication::sendPostedEvents(&receiver);
        ASSERT_EQ(receiver.requests.size(), 1u);
        // The group name is splits_of_ plus the source's name, ending in (3) here, where three
        // matrices are taken.
        EXPECT_EQ(receiver.requests[0].groupName, QStringLiteral("splits_of_Array_1(3)"));
        EXPECT_EQ(Named(receiver.requests[0].matrices), (std::vector<int>{B, C, D}));
    }
    // No window takes the matrices: the run says so rather than succeed.
    EXPECT_TRUE(Refused(split(), SplitNotDeliveredText));

    // A long name is cut at 255 characters.
    ArrayRequestReceiver receiver;
    // A 300-character name, which makes the group name longer than 255 characters.
    source->SetName(QString(300, QLatin1Char('n')));
    ASSERT_EQ(split().result, 0);
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.requests.size(), 1u);
    // The 10 characters of splits_of_ plus 245 n's make 255, so the (3) ending is cut off as well.
    EXPECT_EQ(receiver.requests[0].groupName, QStringLiteral("splits_of_") + QString(245, QLatin1Char('n')));
}

// ---------------------------------------------------------------- merging

TEST_F(AppsRulesTest, MergeImagesPastesWhereTheMaskIsSet)
{
    // A 4-row by 6-column background of zeros and a 2×4 foreground of nines, so each pasted pixel
    // shows as 9.
    const cv::Mat background(4, 6, CV_8UC1, cv::Scalar(0));
    const cv::Mat foreground(2, 4, CV_8UC1, cv::Scalar(9));
    struct SCase
    {
        const char* label;
        std::optional<cv::Mat> mask;
        cv::Point pos;
        cv::Mat merged;
    };
    // At (1, 1) the foreground covers columns 1 to 4 of rows 1 and 2; the mask's zero columns
    // leave only columns 3 and 4. At (4, 2) only columns 4 and 5 fit, and 1.5 is set only at the
    // mask's column 1, so one 9 lands at row 2, column 5. At (2, 3) only row 3 fits. At (6, 0) x
    // equals the width, so nothing lands on the background.
    const SCase cases[] = {
        // Zeros on the left half: only the right half is pasted.
        {"left half masked", cv::Mat((cv::Mat_<uchar>(2, 4) << 0, 0, 1, 1, 0, 0, 1, 1)), {1, 1},
         (cv::Mat_<uchar>(4, 6) << 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0, 0)},
        // A float mask counts whole values: 0.5 is not set, 1.5 is.
        {"float halves", cv::Mat((cv::Mat_<float>(2, 4) << 0.5f, 1.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f)), {4, 2},
         (cv::Mat_<uchar>(4, 6) << 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0)},
        // A negative coordinate merges nothing, the part on the background neither.
        {"no mask, up and left", std::nullopt, {-2, -1}, background},
        {"no mask, left", std::nullopt, {-1, 1}, background},
        {"no mask, up", std::nullopt, {1, -1}, background},
        // A mask larger than the foreground is read up to the foreground's
        // size, a smaller one pastes its own area.
        {"taller mask, at the bottom edge", cv::Mat::ones(3, 4, CV_8U), {2, 3},
         (cv::Mat_<uchar>(4, 6) << 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9)},
        {"narrower mask", cv::Mat::ones(2, 1, CV_8U), {0, 0},
         (cv::Mat_<uchar>(4, 6) << 9, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"wholly outside", std::nullopt, {6, 0}, background},
        {"far beyond the int range's edge", std::nullopt, {INT_MAX - 1, INT_MIN + 1}, background},
    };
    CTestItems items;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CCatalogueRunner runner = Runner(QStringLiteral("mergeimages"));
        runner.Image(QStringLiteral("fg_img"), foreground)
            .Image(QStringLiteral("bg_img"), background)
            .Item(QStringLiteral("pos"), items.Point(c.pos.x, c.pos.y));
        // With no mask item, the whole foreground is pasted wherever it lands.
        if (c.mask)
            runner.Matrix(QStringLiteral("mask"), *c.mask);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // The merged result is an image item.
        ASSERT_NE(run.ItemAs<CNewDataMatrixImage>(0), nullptr);
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), c.merged));
    }
    // The background's own buffer keeps its zeros; the merge writes to a new matrix.
    EXPECT_TRUE(SameMatrix(background, cv::Mat(4, 6, CV_8UC1, cv::Scalar(0)))) << "the background is not changed";
}

TEST_F(AppsRulesTest, MergeImagesRefusesWhatItCannotPaste)
{
    CTestItems items;
    const cv::Mat colour(10, 10, CV_8UC3, cv::Scalar::all(1));
    struct SCase
    {
        const char* label;
        cv::Mat foreground;
        QString text;
    };
    // A one-channel and a float foreground differ in type from the 8-bit three-channel background,
    // and both are refused with the same text. An empty foreground is refused with a text that
    // names fg_img.
    const SCase cases[] = {
        {"gray on colour", cv::Mat(4, 4, CV_8UC1, cv::Scalar(1)), MergeTypesDifferText},
        {"float on 8-bit", cv::Mat(4, 4, CV_32FC3, cv::Scalar::all(1)), MergeTypesDifferText},
        {"empty foreground", cv::Mat(), QStringLiteral("fg_img")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CCatalogueRunner runner = Runner(QStringLiteral("mergeimages"));
        runner.Image(QStringLiteral("fg_img"), c.foreground)
            .Image(QStringLiteral("bg_img"), colour)
            .Item(QStringLiteral("pos"), items.Point(1, 1));
        EXPECT_TRUE(Refused(runner.Run(), c.text));
    }
}

}  // namespace
