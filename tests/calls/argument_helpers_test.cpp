/*
 * Checks the helpers that carry values between named variant values and data items. The readers
 * take a CNamedValue whose variant holds an item pointer and give back the matrix, pair or scalar
 * inside it. They set an optional flag to 1 when the item was of a kind they read, and to 0
 * otherwise. The array helpers copy between matrices and int or float vectors, and the writers
 * append newly allocated items to a result vector. Items go in the way the forms pass them, as an
 * object pointer inside a CVariantValue, and ResultItems deletes whatever the writers appended.
 */
#include "calls/ArgumentHelpers.h"
#include "data/NewData.h"
#include "data/PointData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "support/TestData.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

// A named value carrying the item the way the forms pass it: as its INewData*.
CNamedValue Carrying(INewData* item)
{
    // The returned value does not own the item: the caller keeps it alive and frees it.
    CVariantValue value;
    value.SetObjectPointer(item);
    return CNamedValue(QStringLiteral("arg"), value);
}

// Builds a heap item of the given class holding `value`; the unique_ptr keeps it alive for as long
// as the test uses its raw pointer.
template <class Item, class Value>
std::unique_ptr<Item> MakeItem(const Value& value)
{
    auto item = std::make_unique<Item>();
    item->SetValue(value);
    return item;
}

// Takes ownership of the items a writer appended.
struct ResultItems {
    // Filled by the writers under test; each object-typed entry is owned and deleted here.
    std::vector<CNamedValue> results;
    ~ResultItems()
    {
        // Only object entries hold an item; other variant types carry nothing to delete.
        for (CNamedValue& result : results)
            if (result.GetValue().GetType() == VARIANT_TYPE_OBJECT)
                delete result.GetValue().GetObjectPointer();
    }
    INewData* ItemAt(size_t i) const
    {
        // at() throws on an index past the end instead of reading beyond the vector; the EXPECT
        // reports a result that holds no item.
        const CVariantValue& value = results.at(i).GetValue();
        EXPECT_EQ(value.GetType(), VARIANT_TYPE_OBJECT);
        return value.GetObjectPointer();
    }
};

// ------------------------------------------------------------------ readers

TEST(ArgumentReaders, MatrixItemsGiveAHeaderSharingTheirData)
{
    CNewDataMatrixData data;
    CNewDataMatrixImage image;
    // Both matrix kinds go through the same base, so each check runs once per kind.
    for (INewDataMatrix* item : {static_cast<INewDataMatrix*>(&data), static_cast<INewDataMatrix*>(&image)}) {
        item->SetValue(MakeTestImage(3, 4, CV_8UC3));
        int flag = -1;
        cv::Mat m = GetNewDataMat(Carrying(item), &flag);
        EXPECT_EQ(flag, 1);
        // The same data pointer shows the header shares the item's buffer, so writing through it
        // below changes the item itself.
        EXPECT_EQ(m.data, item->GetValue().data);
        m.setTo(cv::Scalar(9, 9, 9));
        EXPECT_EQ(item->GetValue().at<cv::Vec3b>(2, 3), cv::Vec3b(9, 9, 9));
    }
}

TEST(ArgumentReaders, AbsentOrForeignItemsGiveEmptyValuesAndFlagZero)
{
    CNewDataPoint2i point;
    point.SetValue(cv::Point(3, 4));
    CNewDataMatrixData matrix;
    matrix.SetValue(cv::Mat::ones(4, 1, CV_64F));
    CNewDataScalar4d scalar;
    scalar.SetValue(cv::Scalar(1, 2, 3, 4));

    const CNamedValue empty;
    const CNamedValue number = CNamedValue::ConstructInt(QStringLiteral("n"), 5);
    const CNamedValue null = Carrying(nullptr);

    // An empty value, a plain int and a null object pointer all carry no item; each reader gives
    // an empty or zero value and sets the flag to 0.
    for (const CNamedValue* value : {&empty, &number, &null}) {
        int flag = -1;
        EXPECT_TRUE(GetNewDataMat(*value, &flag).empty());
        EXPECT_EQ(flag, 0);
        flag = -1;
        const CNewDataPairValue pair = GetNewDataPairValue(*value, &flag);
        EXPECT_EQ(flag, 0);
        // A pair read from nothing converts to (0, 0).
        EXPECT_EQ(pair.ToPoint(), cv::Point(0, 0));
        flag = -1;
        EXPECT_EQ(GetNewDataScalar(*value, &flag), cv::Scalar(0, 0, 0, 0));
        EXPECT_EQ(flag, 0);
    }
    // Items of another kind are not read as if they were the expected one.
    int flag = -1;
    // A point is not read as a matrix, a matrix not as a pair, a point not as a scalar and a
    // scalar not as a pair; each gives the empty value and flag 0.
    EXPECT_TRUE(GetNewDataMat(Carrying(&point), &flag).empty());
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(GetNewDataPairValue(Carrying(&matrix), &flag).ToSize(), cv::Size(0, 0));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(GetNewDataScalar(Carrying(&point), &flag), cv::Scalar(0, 0, 0, 0));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(GetNewDataPairValue(Carrying(&scalar), &flag).ToPoint(), cv::Point(0, 0));
    EXPECT_EQ(flag, 0);
    // The flag is optional.
    EXPECT_TRUE(GetNewDataMat(empty).empty());
    // Without a flag, the value itself still comes back.
    EXPECT_EQ(GetNewDataScalar(Carrying(&scalar)), cv::Scalar(1, 2, 3, 4));
}

TEST(ArgumentReaders, PairsComeFromPointsAndSizesOfEveryElementType)
{
    auto p2i = MakeItem<CNewDataPoint2i>(cv::Point(3, -4));
    auto p2f = MakeItem<CNewDataPoint2f>(cv::Point2f(1.5f, -2.75f));
    auto p2d = MakeItem<CNewDataPoint2d>(cv::Point2d(7.9, 8.25));
    // A three-dimensional point gives only its x and y: (5, 6) for (5, 6, 7).
    auto p3i = MakeItem<CNewDataPoint3i>(cv::Point3i(5, 6, 7));
    auto s2i = MakeItem<CNewDataSize2i>(cv::Size(640, 480));
    auto s2f = MakeItem<CNewDataSize2f>(cv::Size2f(3.5f, 0.25f));
    auto s2d = MakeItem<CNewDataSize2d>(cv::Size2d(-1.5, 2));
    // Each case gives the integer reading and the float reading of the same item.
    struct Case { INewData* item; cv::Point asInt; cv::Point2f asFloat; };
    const Case cases[] = {
        {p2i.get(), {3, -4}, {3.0f, -4.0f}},
        {p2f.get(), {1, -2}, {1.5f, -2.75f}},   // ints truncate toward zero
        {p2d.get(), {7, 8}, {7.9f, 8.25f}},
        {p3i.get(), {5, 6}, {5.0f, 6.0f}},
        {s2i.get(), {640, 480}, {640.0f, 480.0f}},
        {s2f.get(), {3, 0}, {3.5f, 0.25f}},
        {s2d.get(), {-1, 2}, {-1.5f, 2.0f}},
    };
    for (const Case& c : cases) {
        int flag = -1;
        const CNewDataPairValue pair = GetNewDataPairValue(Carrying(c.item), &flag);
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(pair.ToPoint(), c.asInt);
        // A pair read as a size carries the same two numbers as the point: width from x and height
        // from y.
        EXPECT_EQ(pair.ToSize(), cv::Size(c.asInt.x, c.asInt.y));
        EXPECT_EQ(pair.ToPoint2f(), c.asFloat);
        EXPECT_EQ(pair.ToSize2f(), cv::Size2f(c.asFloat.x, c.asFloat.y));
    }
}

TEST(ArgumentReaders, ScalarsOfEveryElementTypeReadAsDoubles)
{
    // Integer and float scalars are widened to doubles; 0.5f is exact in float, so comparing it
    // with 0.5 holds.
    auto s4i = MakeItem<CNewDataScalar4i>(cv::Scalar_<int>(1, -2, 3, 4));
    auto s4f = MakeItem<CNewDataScalar4f>(cv::Scalar_<float>(0.5f, 1, 2, 3));
    auto s4d = MakeItem<CNewDataScalar4d>(cv::Scalar(0.1, 0.2, 0.3, 0.4));
    int flag = -1;
    EXPECT_EQ(GetNewDataScalar(Carrying(s4i.get()), &flag), cv::Scalar(1, -2, 3, 4));
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(GetNewDataScalar(Carrying(s4f.get()), &flag), cv::Scalar(0.5, 1, 2, 3));
    EXPECT_EQ(GetNewDataScalar(Carrying(s4d.get()), &flag), cv::Scalar(0.1, 0.2, 0.3, 0.4));
}

// ---------------------------------------------------------- small arrays

TEST(ArgumentArrays, IntArrayToMatMakesOneColumn)
{
    const int values[] = {4, -5, 6};
    cv::Mat m = cv::Mat::ones(2, 2, CV_8U);
    // Returns the count written; the old 2 x 2 8-bit matrix is replaced by a 3 x 1 column of
    // 32-bit ints, with value i in row i.
    EXPECT_EQ(IntArrayToMat(m, values, 3), 3);
    EXPECT_EQ(m.type(), CV_32SC1);
    EXPECT_EQ(m.size(), cv::Size(1, 3));
    EXPECT_EQ(m.at<int>(1, 0), -5);

    // A negative count or a null array leaves an empty matrix and returns 0, replacing the earlier
    // contents.
    EXPECT_EQ(IntArrayToMat(m, values, -1), 0);
    EXPECT_EQ(m.rows, 0);
    EXPECT_EQ(IntArrayToMat(m, nullptr, 5), 0);
    EXPECT_EQ(m.rows, 0);
}

TEST(ArgumentArrays, MatColumnToIntArrayReadsChannelZeroOfAColumn)
{
    // A 3 x 2 two-channel float matrix whose column 1 holds (1.9, 50), (-2.5, 50) and (3, 50).
    const cv::Mat m = (cv::Mat_<cv::Vec2f>(3, 2) << cv::Vec2f(0, 0), cv::Vec2f(1.9f, 50), cv::Vec2f(0, 0),
                       cv::Vec2f(-2.5f, 50), cv::Vec2f(0, 0), cv::Vec2f(3, 50));
    int count = -1;
    // Only channel 0 is read, cut toward zero: 1.9 gives 1 and -2.5 gives -2, which rounding would
    // not both give. Channel 1's 50 is never read.
    EXPECT_EQ(MatColumnToIntArray(m, 1, &count), (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(count, 3);

    const cv::Mat cube = [] {
        const int sizes[3] = {2, 2, 2};
        return cv::Mat(3, sizes, CV_32S, cv::Scalar(1));
    }();
    count = -1;
    // A three-dimensional matrix is refused, and the count keeps the -1 it had before the call.
    EXPECT_TRUE(MatColumnToIntArray(cube, 0, &count).empty());
    EXPECT_EQ(count, -1);
    // Column -1 and column 2, one past the last column of a two-column matrix, are both refused.
    for (int column : {-1, 2}) {
        EXPECT_TRUE(MatColumnToIntArray(m, column, &count).empty());
        EXPECT_EQ(count, -1);
    }
    // A matrix with zero rows and an empty matrix give nothing either.
    EXPECT_TRUE(MatColumnToIntArray(cv::Mat(0, 3, CV_32S), 0, &count).empty());
    EXPECT_TRUE(MatColumnToIntArray(cv::Mat(), 0, &count).empty());
    EXPECT_EQ(count, -1);
}

TEST(ArgumentArrays, MatRowToArraysCopyChannelZeroOfOneRow)
{
    const cv::Mat ints = (cv::Mat_<int>(1, 3) << 8, 16, 32);
    const cv::Mat doubles = (cv::Mat_<double>(1, 2) << 0, 256);
    const cv::Mat colour(2, 2, CV_8UC3, cv::Scalar(7, 8, 9));
    const int sizes[] = {2, 2, 2};
    const cv::Mat cube(3, sizes, CV_32F, cv::Scalar(1));
    const struct
    {
        const char* what;
        cv::Mat matrix;
        int row;
        std::vector<float> values;  // empty: nothing read
    } cases[] = {
        {"ints", ints, 0, {8, 16, 32}},
        {"doubles", doubles, 0, {0, 256}},
        {"channel 0 of each element", colour, 1, {7, 7}},
        {"row past the end", ints, 1, {}},
        {"negative row", ints, -1, {}},
        {"empty matrix", cv::Mat(), 0, {}},
        {"three dimensions", cube, 0, {}},
    };
    // Each case reads one row both as ints and as floats, and the two readings must agree.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        // -7 is a value no call sets, so a -7 still there shows the count was left alone on a
        // failed read.
        int intCount = -7, floatCount = -7;
        const std::vector<int> asInts = MatRowToIntArray(entry.matrix, entry.row, &intCount);
        const std::vector<float> asFloats = MatRowToFloatArray(entry.matrix, entry.row, &floatCount);
        EXPECT_EQ(asFloats, entry.values);
        // The int reading must equal the float values converted, for example {0, 256} for the
        // doubles row; no case has a fraction.
        EXPECT_EQ(asInts, std::vector<int>(entry.values.begin(), entry.values.end()));
        // A successful read sets both counts to the number of values; a failed one leaves -7.
        const int expectedCount = entry.values.empty() ? -7 : static_cast<int>(entry.values.size());
        EXPECT_EQ(intCount, expectedCount);
        EXPECT_EQ(floatCount, expectedCount);
    }
}

TEST(ArgumentArrays, GetMatElementAsIntChecksRowAndColumn)
{
    // A 2 x 2 matrix of shorts: 1 and -2 in row 0, 3 and 4 in row 1.
    const cv::Mat m = (cv::Mat_<short>(2, 2) << 1, -2, 3, 4);
    int value = 77;
    for (int row : {-1, 2})
        EXPECT_EQ(GetMatElementAsInt(m, value, row, 0, 0), -1);
    EXPECT_EQ(value, 77);
    // Row 0, column 1, channel 0 holds -2; success returns 0.
    EXPECT_EQ(GetMatElementAsInt(m, value, 0, 1, 0), 0);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(GetMatElementAsInt(m, value, 0, 1, 1), 0);  // no channel 1
    // The value becomes 0 rather than keeping the earlier -2.
    EXPECT_EQ(value, 0);
}

// ------------------------------------------------------------------ writers

TEST(ArgumentWriters, MatrixResultsShareTheBodysData)
{
    ResultItems out;
    cv::Mat computed = MakeTestImage(2, 3, CV_32FC1);
    // The data result is given no name and the image result is given "input".
    AddMatrixDataResult(computed, out.results, QString());
    AddMatrixImageResult(computed, out.results, QStringLiteral("input"));
    ASSERT_EQ(out.results.size(), 2u);

    auto* data = dynamic_cast<CNewDataMatrixData*>(out.ItemAt(0));
    auto* image = dynamic_cast<CNewDataMatrixImage*>(out.ItemAt(1));
    ASSERT_TRUE(data);
    ASSERT_TRUE(image);
    // Neither result entry carries a name; only the item holds the name passed in, and only the
    // image result was given one.
    EXPECT_EQ(out.results[0].GetName(), QString());
    EXPECT_EQ(out.results[1].GetName(), QString());
    EXPECT_EQ(data->GetName(), QString());
    EXPECT_EQ(image->GetName(), QStringLiteral("input"));
    EXPECT_EQ(data->GetKind(), 21);
    EXPECT_EQ(data->GetSubKind(), 1);
    EXPECT_EQ(image->GetSubKind(), 2);
    EXPECT_EQ(data->GetNewItemFlag(), 0);

    // The value written after the items were made shows through both of them, so the writers share
    // the computed matrix's buffer.
    computed.at<float>(1, 2) = 123.0f;
    EXPECT_EQ(data->GetValue().at<float>(1, 2), 123.0f);
    EXPECT_EQ(image->GetValue().at<float>(1, 2), 123.0f);
    // A reader gets the same data back.
    EXPECT_EQ(GetNewDataMat(out.results[0]).data, computed.data);
}

TEST(ArgumentWriters, PointAndScalarResultsHoldTheirValue)
{
    ResultItems out;
    AddPointResult(cv::Point(-3, 8), out.results, QStringLiteral("pos"));
    // The scalar result is given no name.
    AddScalarResult(cv::Scalar(1.5, 2, 3, 4), out.results, QString());
    ASSERT_EQ(out.results.size(), 2u);

    auto* point = dynamic_cast<CNewDataPoint2i*>(out.ItemAt(0));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetKind(), 17);
    EXPECT_EQ(point->GetSubKind(), 1);
    EXPECT_EQ(point->GetName(), QStringLiteral("pos"));
    EXPECT_EQ(point->GetValue(), cv::Point(-3, 8));
    // Reading the result back with the pair reader gives the same point.
    EXPECT_EQ(GetNewDataPairValue(out.results[0]).ToPoint(), cv::Point(-3, 8));

    auto* scalar = dynamic_cast<CNewDataScalar4d*>(out.ItemAt(1));
    ASSERT_TRUE(scalar);
    EXPECT_EQ(scalar->GetKind(), 18);
    EXPECT_EQ(scalar->GetSubKind(), 3);
    EXPECT_EQ(scalar->GetValue(), cv::Scalar(1.5, 2, 3, 4));
    // The item has its family's text, not the empty default.
    QString text;
    EXPECT_FALSE(scalar->GetNewDataText(text, NewDataTextDisplay).isEmpty());
}

TEST(GrayMat, ConvertsOnlyEightBitBgr)
{
    cv::Mat bgr(2, 2, CV_8UC3, cv::Scalar(10, 20, 30));
    // An 8-bit three-channel input is converted to one channel.
    cv::Mat gray = GetGrayMat(bgr);
    EXPECT_EQ(gray.type(), CV_8UC1);
    cv::Mat bgra(2, 2, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    // Any other type comes back unconverted, as the same matrix sharing its data.
    cv::Mat same = GetGrayMat(bgra);
    EXPECT_EQ(same.data, bgra.data);
    EXPECT_EQ(same.type(), CV_8UC4);
}

}  // namespace
