/*
 * Tests for the helpers that move data between OpenCV matrices and the program's own value types.
 * They cover element reads and writes through CVariantValue and through plain ints, floats and
 * doubles, and splitting a matrix into per-channel CMatrixBlob planes and merging them back. They
 * also cover the fixed row layouts for matches, keypoints, points and rectangles, the point and
 * rectangle filters, stacking 2-D matrices into a 3-D one, and cutting rows into polygons. Element
 * and merge helpers answer 0 or -1, while the vector writers and readers answer how many items
 * they handled. SameElements, RowOf and ThreeDimensional build and compare the expected matrices.
 */
#include "data/MatrixConversions.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Byte-exact equality of two matrices of one type and size.
bool SameElements(const cv::Mat& a, const cv::Mat& b)
{
    // MatSize compares every dimension, so matrices of the same type but different shapes differ
    // even when they have the same element count.
    if (a.type() != b.type() || a.size != b.size)
        return false;
    // Bytes of one row without padding: columns times the size of a whole element with all its
    // channels. For example, 4 columns of CV_32FC2 give 4 × 8 = 32 bytes. Comparing row by row
    // this way lets a padded ROI view equal a continuous matrix of the same content.
    const size_t rowBytes = static_cast<size_t>(a.cols) * a.elemSize();
    for (int r = 0; r < a.rows; ++r)
        if (std::memcmp(a.ptr(r), b.ptr(r), rowBytes) != 0)
            return false;
    return true;
}

// A one-row matrix of the values.
template <class T>
cv::Mat RowOf(std::initializer_list<T> values)
{
    // A Mat_ built from a vector is an N×1 column that, by default, points at the vector's data.
    // reshape(1, 1) turns it into one row, and clone gives the result its own buffer before the
    // temporary vector is destroyed.
    return cv::Mat(cv::Mat_<T>(std::vector<T>(values))).reshape(1, 1).clone();
}

cv::Mat ThreeDimensional()
{
    // A 2×3×4 CV_32S cube filled with 7, used wherever a function must refuse a matrix that does
    // not have exactly two dimensions.
    const int sizes[3] = {2, 3, 4};
    return cv::Mat(3, sizes, CV_32S, cv::Scalar(7));
}

// ------------------------------------------------------------ single elements

struct ElementCase {
    // OpenCV type of the 2×3 matrix written into.
    int type;
    CVariantValue written;
    // The variant type the reader must report for that depth.
    int readType;
    double read;  // expected value, compared as double
};

TEST(MatElement, WritesAndReadsEveryDepthByTheTable)
{
    // Writes wrap or truncate to the depth. 300 = 256 + 44 gives 44, 65541 = 65536 + 5 gives 5,
    // and 32768 wraps to -32768 in 16-bit signed. A signed -1 byte reads back as 255, and 2.9 is
    // cut toward zero to 2. The 16-bit float depth reads back as FLOAT.
    const ElementCase cases[] = {
        {CV_8UC1, CVariantValue(200), VARIANT_TYPE_BYTE, 200},
        {CV_8UC1, CVariantValue(300), VARIANT_TYPE_BYTE, 44},    // low byte
        {CV_8SC1, CVariantValue(-1), VARIANT_TYPE_BYTE, 255},    // the raw byte, unsigned
        {CV_16UC1, CVariantValue(65535), VARIANT_TYPE_INT, 65535},
        {CV_16UC1, CVariantValue(65541), VARIANT_TYPE_INT, 5},   // low 16 bits
        {CV_16SC1, CVariantValue(-3), VARIANT_TYPE_INT, -3},
        {CV_16SC1, CVariantValue(32768), VARIANT_TYPE_INT, -32768},
        {CV_32SC1, CVariantValue(-123456789), VARIANT_TYPE_INT, -123456789},
        {CV_32SC1, CVariantValue(2.9), VARIANT_TYPE_INT, 2},     // truncated
        {CV_32FC1, CVariantValue(1.5), VARIANT_TYPE_FLOAT, 1.5},
        {CV_64FC1, CVariantValue(0.1), VARIANT_TYPE_DOUBLE, 0.1},
        {CV_16FC1, CVariantValue(0.5f), VARIANT_TYPE_FLOAT, 0.5},  // half
        {CV_16FC1, CVariantValue(-2.25f), VARIANT_TYPE_FLOAT, -2.25},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.read);
        // Zeros everywhere, so afterwards the written element at row 1, column 2, channel 0 must
        // be the only nonzero one.
        cv::Mat m = cv::Mat::zeros(2, 3, c.type);
        ASSERT_EQ(SetMatElement(c.written, m, 1, 2, 0), 0);
        CVariantValue value;
        ASSERT_EQ(GetMatElement(m, value, 1, 2, 0), 0);
        EXPECT_EQ(value.GetType(), c.readType);
        EXPECT_DOUBLE_EQ(value.GetDouble(), c.read);
        // Nothing else was touched.
        cv::Mat widened;
        // Widened to double so that one countNonZero call works for every depth, half floats
        // included.
        m.convertTo(widened, CV_64F);
        EXPECT_EQ(cv::countNonZero(widened), c.read != 0 ? 1 : 0);
    }
}

TEST(MatElement, AddressesChannelsOfMultiChannelAndRoiMatrices)
{
    cv::Mat big = MakeTestImage(6, 7, CV_16SC3);
    // The view shares big's buffer and row step, so rows are not contiguous and each element must
    // be addressed through the step.
    cv::Mat roi = big(cv::Rect(2, 1, 4, 3));  // not continuous
    for (int r = 0; r < roi.rows; ++r)
        for (int c = 0; c < roi.cols; ++c)
            for (int k = 0; k < 3; ++k) {
                int value = 0;
                ASSERT_EQ(GetMatElementAsInt(roi, value, r, c, k), 0);
                EXPECT_EQ(value, roi.at<cv::Vec3s>(r, c)[k]);
            }
    // Row 2, column 3 of the view is row 1 + 2 = 3, column 2 + 3 = 5 of big, so the write shows up
    // there in channel 2.
    ASSERT_EQ(SetMatElementFromInt(roi, 99, 2, 3, 2), 0);
    EXPECT_EQ(big.at<cv::Vec3s>(3, 5)[2], 99);
}

TEST(MatElement, RefusesPositionsOutsideTheMatrixWithoutTouchingAnything)
{
    const cv::Mat m = MakeTestImage(3, 4, CV_32FC2);
    const cv::Mat empty;
    const cv::Mat cube = ThreeDimensional();
    struct Position { const cv::Mat* matrix; int row, column, channel; };
    // Each bound is tested on both sides: rows -1 and 3 of 3, columns -1 and 4 of 4, channels -1
    // and 2 of 2. An empty matrix and the 3-D cube are tested as well.
    const Position positions[] = {
        {&m, -1, 0, 0}, {&m, 3, 0, 0}, {&m, 0, -1, 0}, {&m, 0, 4, 0},
        {&m, 0, 0, -1}, {&m, 0, 0, 2}, {&empty, 0, 0, 0}, {&cube, 0, 0, 0},
    };
    for (const Position& p : positions) {
        SCOPED_TRACE(testing::Message() << p.row << "," << p.column << "," << p.channel);
        CVariantValue value(42);
        // A refused read answers -1 and leaves the variant as it was, still the int 42.
        EXPECT_EQ(GetMatElement(*p.matrix, value, p.row, p.column, p.channel), -1);
        EXPECT_EQ(value.GetType(), VARIANT_TYPE_INT);
        EXPECT_EQ(value.GetInt(), 42);

        // The setter works on a clone so the result can be compared byte for byte with the
        // untouched original.
        cv::Mat target = p.matrix->clone();
        EXPECT_EQ(SetMatElement(CVariantValue(1.0), target, p.row, p.column, p.channel), -1);
        EXPECT_TRUE(SameElements(target, *p.matrix));
    }
}

TEST(MatElement, TypedReadersRefuseRowAndColumnButReadABadChannelAsZero)
{
    const cv::Mat m = MakeTestImage(3, 2, CV_64FC1);
    int i = 5;
    float f = 5.0f;
    double d = 5.0;
    for (int row : {-1, 3}) {
        EXPECT_EQ(GetMatElementAsInt(m, i, row, 0, 0), -1);
        EXPECT_EQ(GetMatElementAsFloat(m, f, row, 0, 0), -1);
        EXPECT_EQ(GetMatElementAsDouble(m, d, row, 0, 0), -1);
    }
    // Column 2 equals the column count, so it is refused and none of the three outputs changes
    // from 5.
    EXPECT_EQ(GetMatElementAsInt(m, i, 0, 2, 0), -1);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(f, 5.0f);
    EXPECT_EQ(d, 5.0);

    // A bad channel is not refused: channel 1 of a one-channel matrix answers 0 and sets each
    // output to zero.
    EXPECT_EQ(GetMatElementAsInt(m, i, 1, 1, 1), 0);
    EXPECT_EQ(GetMatElementAsFloat(m, f, 1, 1, 1), 0);
    EXPECT_EQ(GetMatElementAsDouble(m, d, 1, 1, 1), 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(d, 0.0);

    cv::Mat fraction = (cv::Mat_<double>(1, 1) << -3.75);
    // The conversion cuts toward zero, so -3.75 becomes -3, not -4.
    EXPECT_EQ(GetMatElementAsInt(fraction, i, 0, 0, 0), 0);
    EXPECT_EQ(i, -3);
}

TEST(MatElement, SettersRefuseRowAndColumnAndIgnoreABadChannel)
{
    cv::Mat m = cv::Mat::zeros(3, 2, CV_32SC1);
    EXPECT_EQ(SetMatElementFromInt(m, 7, 3, 0, 0), -1);   // row == row count
    EXPECT_EQ(SetMatElementFromFloat(m, 7.0f, 0, -1, 0), -1);
    // The bad channel answers 0 but writes nothing, which the countNonZero on the next line
    // confirms.
    EXPECT_EQ(SetMatElementFromInt(m, 7, 0, 0, 1), 0);    // channel refused, still 0
    EXPECT_EQ(cv::countNonZero(m), 0);
    // 7.9 stored in an int matrix is cut to 7.
    EXPECT_EQ(SetMatElementFromFloat(m, 7.9f, 2, 1, 0), 0);
    EXPECT_EQ(m.at<int>(2, 1), 7);
}

TEST(MatElement, CopyMovesWholeElementsAndRefusesMismatches)
{
    const cv::Mat source = MakeTestImage(2, 2, CV_64FC3);
    cv::Mat target = cv::Mat::zeros(3, 3, CV_64FC3);
    // The whole element moves, all three channels, from source (1,0) to target (2,2).
    ASSERT_EQ(CopyMatElement(source, 1, 0, target, 2, 2), 0);
    EXPECT_EQ(target.at<cv::Vec3d>(2, 2), source.at<cv::Vec3d>(1, 0));

    const cv::Mat before = target.clone();
    // Row 2 equals the source's row count and column 3 the target's column count. The next case
    // differs only in depth, CV_64F against CV_32F. Each is refused with -1, and neither target
    // changes.
    EXPECT_EQ(CopyMatElement(source, 2, 0, target, 0, 0), -1);
    EXPECT_EQ(CopyMatElement(source, 0, 0, target, 0, 3), -1);
    cv::Mat otherType = cv::Mat::zeros(3, 3, CV_32FC3);
    EXPECT_EQ(CopyMatElement(source, 0, 0, otherType, 0, 0), -1);
    // reshape(1) gives countNonZero the single-channel view it needs.
    EXPECT_EQ(cv::countNonZero(otherType.reshape(1)), 0);
    EXPECT_TRUE(SameElements(target, before));
}

TEST(MatElement, MatToDouble4NeedsFourRowsAndReadsChannelZero)
{
    double v[4] = {9, 9, 9, 9};
    // Fewer than four rows, an empty matrix and zero columns are all refused. The function still
    // answers 0 in each case but leaves all four outputs at 9.
    EXPECT_EQ(MatToDouble4(cv::Mat::ones(3, 1, CV_64F), v[0], v[1], v[2], v[3]), 0);
    EXPECT_EQ(MatToDouble4(cv::Mat(), v[0], v[1], v[2], v[3]), 0);
    EXPECT_EQ(MatToDouble4(cv::Mat(4, 0, CV_8U), v[0], v[1], v[2], v[3]), 0);
    for (double x : v)
        EXPECT_EQ(x, 9);
    // Five rows of two channels: only channel 0 of the first four rows is read, giving 1, 2, 3, 4.
    // The fifth row and the 50s in channel 1 are ignored.
    const cv::Mat m = (cv::Mat_<cv::Vec2b>(5, 1) << cv::Vec2b(1, 50), cv::Vec2b(2, 50), cv::Vec2b(3, 50),
                       cv::Vec2b(4, 50), cv::Vec2b(5, 50));
    EXPECT_EQ(MatToDouble4(m, v[0], v[1], v[2], v[3]), 0);
    EXPECT_EQ(cv::Scalar(v[0], v[1], v[2], v[3]), cv::Scalar(1, 2, 3, 4));
}

// --------------------------------------------------------------- value planes

TEST(ValuePlanes, SplitAndMergeRoundTripEveryDepth)
{
    struct Case { int type; int valueType; };
    // Expected plane value type per depth: 8U and 8S give BYTE; 16U, 16S and 32S give INT; 32F and
    // 16F give FLOAT; 64F gives DOUBLE.
    const Case cases[] = {
        {CV_8UC3, VARIANT_TYPE_BYTE},  {CV_8SC2, VARIANT_TYPE_BYTE},   {CV_16UC1, VARIANT_TYPE_INT},
        {CV_16SC2, VARIANT_TYPE_INT},  {CV_32SC1, VARIANT_TYPE_INT},   {CV_32FC4, VARIANT_TYPE_FLOAT},
        {CV_16FC2, VARIANT_TYPE_FLOAT}, {CV_64FC3, VARIANT_TYPE_DOUBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const cv::Mat big = MakeTestImage(7, 9, c.type);
        // A 6-wide, 4-high view into a larger image, so its row step includes padding.
        const cv::Mat m = big(cv::Rect(1, 2, 6, 4));  // steps differ from a continuous matrix
        int count = -1;
        // count receives the channel count, and there is one plane per channel, each with the
        // view's rows and columns.
        const std::vector<CMatrixBlob> planes = SplitMatToBlobs(m, &count);
        ASSERT_EQ(count, m.channels());
        ASSERT_EQ(static_cast<int>(planes.size()), count);
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(planes[k].m_nRows, m.rows);
            EXPECT_EQ(planes[k].m_nCols, m.cols);
            EXPECT_EQ(planes[k].m_nValueType, c.valueType);
            for (int r = 0; r < m.rows; ++r)
                for (int col = 0; col < m.cols; ++col) {
                    CVariantValue element;
                    ASSERT_EQ(GetMatElement(m, element, r, col, k), 0);
                    // Each plane value is compared with what the element reader gives for that
                    // position and channel, so split and element reads agree.
                    EXPECT_EQ(planes[k].GetAt(r, col).GetDouble(), element.GetDouble());
                }
        }
        // Merging into a fresh continuous matrix and comparing bytes shows that merge exactly
        // reverses split, even for the padded view.
        cv::Mat merged = cv::Mat::zeros(m.rows, m.cols, c.type);
        ASSERT_EQ(MergeBlobsToMat(planes, count, merged), 0);
        EXPECT_TRUE(SameElements(merged, m));
    }
}

TEST(ValuePlanes, SignedBytesSplitAsTheirRawByte)
{
    cv::Mat m(1, 1, CV_8SC2, cv::Scalar(-1, 5));
    int count = 0;
    const auto planes = SplitMatToBlobs(m, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(planes[0].m_nValueType, VARIANT_TYPE_BYTE);
    // Like the element reader, the split reports a signed -1 byte as its raw value 255.
    EXPECT_EQ(planes[0].GetAt(0, 0).GetInt(), 255);
    EXPECT_EQ(planes[1].GetAt(0, 0).GetInt(), 5);
}

TEST(ValuePlanes, MergeWritesOnlyTheFirstNChannelsAndConvertsToTheDepth)
{
    CMatrixBlob plane;
    plane.m_nRows = 1;
    plane.m_nCols = 2;
    plane.m_nValueType = VARIANT_TYPE_INT;
    // Allocate must come after the sizes and value type are set and before any SetAt.
    ASSERT_TRUE(plane.Allocate());
    plane.SetAt(0, 0, CVariantValue(70000));  // 70000 = 0x11170: low 16 bits 4464
    plane.SetAt(0, 1, CVariantValue(-2));
    // Two channels, both set to 1. With n = 1 only channel 0 is written, so channel 1 keeps its 1.
    cv::Mat m(1, 2, CV_16UC2, cv::Scalar(1, 1));
    ASSERT_EQ(MergeBlobsToMat({plane}, 1, m), 0);
    EXPECT_EQ(m.at<cv::Vec2w>(0, 0), cv::Vec2w(4464, 1));
    // -2 stored in 16-bit unsigned wraps to 65536 - 2 = 65534.
    EXPECT_EQ(m.at<cv::Vec2w>(0, 1), cv::Vec2w(65534, 1));
}

TEST(ValuePlanes, MergeRefusesPlanesThatDoNotFit)
{
    const cv::Mat source = MakeTestImage(3, 4, CV_32FC2);
    const std::vector<CMatrixBlob> planes = SplitMatToBlobs(source);
    ASSERT_EQ(planes.size(), 2u);

    CMatrixBlob noData = planes[0];
    noData.Release();  // sizes kept, data gone
    // Plane 1 claims DOUBLE while the planes are float, so a merge into a float matrix has to
    // notice the mismatch.
    std::vector<CMatrixBlob> wrongType = planes;
    wrongType[1].m_nValueType = VARIANT_TYPE_DOUBLE;

    struct Case { const char* name; std::vector<CMatrixBlob> planes; int n; cv::Mat matrix; };
    // Each case breaks one rule: n above the number of planes; n above the channels; a negative n;
    // a matrix with 4 rows or 3 columns where the planes are 3 by 4; a double matrix for float
    // planes; a plane of the wrong value type; a plane with no data; and a 3-D target.
    const Case cases[] = {
        {"more planes than given", planes, 3, cv::Mat::zeros(3, 4, CV_32FC3)},
        {"more planes than channels", planes, 2, cv::Mat::zeros(3, 4, CV_32FC1)},
        {"negative count", planes, -1, cv::Mat::zeros(3, 4, CV_32FC2)},
        {"larger matrix", planes, 2, cv::Mat::zeros(4, 4, CV_32FC2)},
        {"narrower matrix", planes, 2, cv::Mat::zeros(3, 3, CV_32FC2)},
        {"other value type", planes, 2, cv::Mat::zeros(3, 4, CV_64FC2)},
        {"plane of another type", wrongType, 2, cv::Mat::zeros(3, 4, CV_32FC2)},
        {"plane without data", {noData}, 1, cv::Mat::zeros(3, 4, CV_32FC1)},
        {"three dimensions", planes, 1, ThreeDimensional()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat target = c.matrix.clone();
        EXPECT_EQ(MergeBlobsToMat(c.planes, c.n, target), -1);
        // A refused merge answers -1 and writes nothing, so the clone still matches the original
        // byte for byte.
        EXPECT_TRUE(SameElements(target, c.matrix));
    }
}

TEST(ValuePlanes, SplitOfAnEmptyOrThreeDimensionalMatrix)
{
    int count = -1;
    // An empty matrix still gives one plane, with zero rows, and a count of 1.
    const auto emptyPlanes = SplitMatToBlobs(cv::Mat(), &count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(emptyPlanes.size(), 1u);
    EXPECT_EQ(emptyPlanes[0].m_nRows, 0);

    count = -1;
    // A 3-D matrix gives no planes and sets the count to 0.
    EXPECT_TRUE(SplitMatToBlobs(ThreeDimensional(), &count).empty());
    EXPECT_EQ(count, 0);
}

// --------------------------------------------------- vectors and matrices

TEST(VectorLayouts, WritersMakeTheFixedLayouts)
{
    cv::Mat m;
    // One match becomes one float row [queryIdx, trainIdx, imgIdx, distance], here [1, 2, 3, 0.5],
    // and the writer answers 1.
    EXPECT_EQ(MatchesToFloatMat(m, {cv::DMatch(1, 2, 3, 0.5f)}), 1);
    EXPECT_EQ(m.type(), CV_32FC1);
    EXPECT_TRUE(SameElements(m.row(0), RowOf<float>({1, 2, 3, 0.5f}))) << m;

    // One keypoint becomes a 7-column float row. Columns 5 and 6 carry the octave 2 and the class
    // id 9.
    EXPECT_EQ(KeyPointsToMat(m, {cv::KeyPoint(1.5f, 2.5f, 3, 45, 0.25f, 2, 9)}), 1);
    EXPECT_EQ(m.type(), CV_32FC1);
    EXPECT_EQ(m.cols, 7);
    EXPECT_EQ(m.at<float>(0, 5), 2.0f);  // octave
    EXPECT_EQ(m.at<float>(0, 6), 9.0f);

    const std::vector<cv::Point> points = {{1, 2}, {3, 4}, {5, 6}};
    // Mode 1 packs each point into two channels of a single column, giving a 3×1 CV_32SC2 matrix.
    // Mode 0 uses two int columns, giving 3×2. cv::Size lists the width first.
    EXPECT_EQ(PointsToMat(m, points, 1), 3);
    EXPECT_EQ(m.type(), CV_32SC2);
    EXPECT_EQ(m.size(), cv::Size(1, 3));
    EXPECT_EQ(PointsToMat(m, points, 0), 3);
    EXPECT_EQ(m.type(), CV_32SC1);
    EXPECT_EQ(m.size(), cv::Size(2, 3));
    // Row 2, column 1 is the y of the third point (5, 6).
    EXPECT_EQ(m.at<int>(2, 1), 6);

    // In mode 1 a rectangle fills the four channels of one element, in the order x, y, width,
    // height.
    EXPECT_EQ(RectsToMat(m, {cv::Rect(1, 2, 3, 4)}, 1), 1);
    EXPECT_EQ(m.type(), CV_32SC4);
    EXPECT_EQ(m.at<cv::Vec4i>(0, 0), cv::Vec4i(1, 2, 3, 4));
    EXPECT_EQ(RectsToMat(m, std::vector<cv::Vec4i>{{-1, 2, -1, 0}}, 1), 1);  // hierarchy records keep their order
    EXPECT_EQ(m.at<cv::Vec4i>(0, 0), cv::Vec4i(-1, 2, -1, 0));

    EXPECT_EQ(Points2fToMat(m, {{1.5f, 2.5f}}, 1), 1);  // column layout whatever the mode
    EXPECT_EQ(m.type(), CV_32FC1);
    EXPECT_EQ(m.size(), cv::Size(2, 1));
}

TEST(VectorLayouts, EmptyVectorsGiveMatricesWithoutRows)
{
    // Each case names a writer, the column count its layout has even with no rows, and the type it
    // must set.
    struct Case { const char* name; std::function<int(cv::Mat&)> write; int cols, type; };
    const Case cases[] = {
        {"matches", [](cv::Mat& m) { return MatchesToFloatMat(m, {}); }, 4, CV_32FC1},
        {"keypoints", [](cv::Mat& m) { return KeyPointsToMat(m, {}); }, 7, CV_32FC1},
        {"points2f", [](cv::Mat& m) { return Points2fToMat(m, {}); }, 2, CV_32FC1},
        {"points", [](cv::Mat& m) { return PointsToMat(m, {}, 0); }, 2, CV_32SC1},
        {"points in channels", [](cv::Mat& m) { return PointsToMat(m, {}, 1); }, 1, CV_32SC2},
        {"rects", [](cv::Mat& m) { return RectsToMat(m, std::vector<cv::Rect>{}, 0); }, 4, CV_32SC1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 2×2 byte matrix of ones shows that the writer replaces the old size, type and
        // contents instead of keeping them.
        cv::Mat m = cv::Mat::ones(2, 2, CV_8U);
        EXPECT_EQ(c.write(m), 0);
        EXPECT_EQ(m.rows, 0);
        EXPECT_EQ(m.cols, c.cols);
        EXPECT_EQ(m.type(), c.type);
    }
}

TEST(VectorLayouts, WritersNeverWriteIntoABufferTheCallerShares)
{
    cv::Mat shared = cv::Mat::zeros(1, 7, CV_32F);
    cv::Mat header = shared;  // same size and type as the result
    // Writing in place would change shared, since header already has the result's size and type.
    // The writer must give header a new buffer instead.
    KeyPointsToMat(header, {cv::KeyPoint(1, 2, 3)});
    EXPECT_EQ(cv::countNonZero(shared), 0);
    EXPECT_NE(header.data, shared.data);
}

TEST(VectorLayouts, ReadersRoundTripTheWriters)
{
    const std::vector<cv::DMatch> matches = {cv::DMatch(0, 5, 1, 0.25f), cv::DMatch(7, -1, 2, 3.5f)};
    const std::vector<cv::KeyPoint> keypoints = {cv::KeyPoint(1.5f, 2.5f, 3, 45, 0.25f, 2, 9),
                                                 cv::KeyPoint(-4, 8, 16)};
    const std::vector<cv::Point2f> points2f = {{1.25f, -2.5f}, {0, 1e6f}};
    const std::vector<cv::Point> points = {{1, 2}, {-3, 4}, {5, 0}};
    const std::vector<cv::Rect> rects = {{1, 2, 3, 4}, {-5, 6, 0, 8}};
    cv::Mat m;

    // The vector starts with three elements, so the answer 2 shows the reader counts what it read,
    // not what the vector held.
    std::vector<cv::DMatch> matchesBack(3);
    MatchesToFloatMat(m, matches);
    ASSERT_EQ(MatToDMatches(m, matchesBack), 2);
    for (size_t i = 0; i < matches.size(); ++i) {
        EXPECT_EQ(matchesBack[i].queryIdx, matches[i].queryIdx);
        EXPECT_EQ(matchesBack[i].trainIdx, matches[i].trainIdx);
        EXPECT_EQ(matchesBack[i].imgIdx, matches[i].imgIdx);
        EXPECT_EQ(matchesBack[i].distance, matches[i].distance);
    }

    std::vector<cv::KeyPoint> keypointsBack;
    KeyPointsToMat(m, keypoints);
    ASSERT_EQ(MatToKeyPoints(m, keypointsBack), 2);
    for (size_t i = 0; i < keypoints.size(); ++i) {
        EXPECT_EQ(keypointsBack[i].pt, keypoints[i].pt);
        EXPECT_EQ(keypointsBack[i].size, keypoints[i].size);
        EXPECT_EQ(keypointsBack[i].angle, keypoints[i].angle);
        EXPECT_EQ(keypointsBack[i].response, keypoints[i].response);
        EXPECT_EQ(keypointsBack[i].octave, keypoints[i].octave);
        EXPECT_EQ(keypointsBack[i].class_id, keypoints[i].class_id);
    }

    std::vector<cv::Point2f> points2fBack;
    Points2fToMat(m, points2f);
    EXPECT_EQ(MatToPoints2f(m, points2fBack), 2);
    EXPECT_EQ(points2fBack, points2f);

    // Both point modes and both rectangle modes read back to the same values, so the readers
    // detect the layout themselves.
    for (int mode : {0, 1}) {
        std::vector<cv::Point> pointsBack;
        PointsToMat(m, points, mode);
        EXPECT_EQ(MatToPoints(m, pointsBack), 3);
        EXPECT_EQ(pointsBack, points) << mode;

        std::vector<cv::Rect> rectsBack;
        RectsToMat(m, rects, mode);
        EXPECT_EQ(MatToRects(m, rectsBack), 2);
        EXPECT_EQ(rectsBack, rects) << mode;
    }
}

TEST(VectorLayouts, ReadersConvertAnyDepth)
{
    std::vector<cv::Rect> rects;
    // Doubles are cut toward zero: 1.9 gives 1, 4.99 gives 4, -1.5 gives -1, 10.7 gives 10 and
    // 20.2 gives 20.
    const cv::Mat doubles = (cv::Mat_<double>(2, 4) << 1.9, 2.5, 3.1, 4.99, -1.5, 0, 10.7, 20.2);
    EXPECT_EQ(MatToRects(doubles, rects), 2);
    EXPECT_EQ(rects[0], cv::Rect(1, 2, 3, 4));
    EXPECT_EQ(rects[1], cv::Rect(-1, 0, 10, 20));

    std::vector<cv::KeyPoint> keypoints;
    // As unsigned bytes, 200 and 255 come back unchanged as the octave and the class id.
    const cv::Mat bytes = (cv::Mat_<uchar>(1, 8) << 1, 2, 3, 4, 5, 200, 255, 9);
    EXPECT_EQ(MatToKeyPoints(bytes, keypoints), 1);
    EXPECT_EQ(keypoints[0].pt, cv::Point2f(1, 2));
    EXPECT_EQ(keypoints[0].octave, 200);
    EXPECT_EQ(keypoints[0].class_id, 255);

    std::vector<cv::DMatch> matches;
    const cv::Mat ints = (cv::Mat_<int>(1, 4) << 3, 4, 5, 6);
    // An int row reads as a match: the second column 4 is the trainIdx and the fourth column 6
    // becomes the distance 6.0.
    EXPECT_EQ(MatToDMatches(ints, matches), 1);
    EXPECT_EQ(matches[0].trainIdx, 4);
    EXPECT_EQ(matches[0].distance, 6.0f);
}

TEST(VectorLayouts, ReadersTellPointLayoutsApart)
{
    // fromOneChannel starts with one point, so its emptying on the failed read is visible.
    std::vector<cv::Point> fromChannels, fromColumns, fromOneChannel = {{9, 9}};
    const cv::Mat channels = (cv::Mat_<cv::Vec2i>(3, 1) << cv::Vec2i(1, 2), cv::Vec2i(3, 4), cv::Vec2i(5, 6));
    const cv::Mat columns = (cv::Mat_<int>(3, 2) << 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(MatToPoints(channels, fromChannels), 3);
    EXPECT_EQ(MatToPoints(columns, fromColumns), 3);
    EXPECT_EQ(fromChannels, fromColumns);
    // A single int column fits neither point layout: the reader answers 0 and empties the vector.
    EXPECT_EQ(MatToPoints(cv::Mat_<int>(3, 1, 0), fromOneChannel), 0);
    EXPECT_TRUE(fromOneChannel.empty());

    // Rectangles: four columns of channel 0 win over channels.
    std::vector<cv::Rect> rects;
    // A 1×4 matrix of four channels fits both rectangle layouts. The columns of channel 0 are
    // taken, each holding 1, and channels 1 to 3 are ignored.
    const cv::Mat wide(1, 4, CV_32SC4, cv::Scalar(1, 2, 3, 4));
    EXPECT_EQ(MatToRects(wide, rects), 1);
    EXPECT_EQ(rects[0], cv::Rect(1, 1, 1, 1));
}

TEST(VectorLayouts, ReadersGiveNothingForTooSmallOrOddMatrices)
{
    // Each vector starts with two elements, so every failed read below must empty it.
    std::vector<cv::DMatch> matches(2);
    std::vector<cv::KeyPoint> keypoints(2);
    std::vector<cv::Point2f> points2f(2);
    std::vector<cv::Point> points(2);
    std::vector<cv::Rect> rects(2);
    const cv::Mat cube = ThreeDimensional();
    // An empty matrix, a matrix of eight columns but no rows, and the 3-D cube give nothing to any
    // reader.
    const cv::Mat inputs[] = {cv::Mat(), cv::Mat(0, 8, CV_32F), cube};
    for (const cv::Mat& m : inputs) {
        EXPECT_EQ(MatToDMatches(m, matches), 0);
        EXPECT_EQ(MatToKeyPoints(m, keypoints), 0);
        EXPECT_EQ(MatToPoints2f(m, points2f), 0);
        EXPECT_EQ(MatToPoints(m, points), 0);
        EXPECT_EQ(MatToRects(m, rects), 0);
    }
    // 3 columns are too few for a match (4 are needed) and 6 too few for a keypoint (7). Three
    // columns of three channels fit neither rectangle layout.
    EXPECT_EQ(MatToDMatches(cv::Mat::ones(2, 3, CV_32F), matches), 0);
    EXPECT_EQ(MatToKeyPoints(cv::Mat::ones(2, 6, CV_32F), keypoints), 0);
    EXPECT_EQ(MatToRects(cv::Mat::ones(2, 3, CV_32SC3), rects), 0);
    EXPECT_TRUE(matches.empty());
    EXPECT_TRUE(keypoints.empty());
    EXPECT_TRUE(points2f.empty());
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(rects.empty());
}

// ------------------------------------------------------------------- filters

TEST(Filters, KeepOnlyPositivePointsAndNonEmptyRects)
{
    std::vector<cv::Point> points = {{1, 1}, {0, 5}, {5, 0}, {-1, 3}, {2, 3}};
    std::vector<cv::Point> kept = {{7, 7}};
    // Only points with both coordinates above zero stay: (1,1) and (2,3). The old (7,7) in the
    // output is replaced, not appended to.
    EXPECT_EQ(KeepPositivePoints(points, kept), 2);
    EXPECT_EQ(kept, (std::vector<cv::Point>{{1, 1}, {2, 3}}));
    // Input and output may be the same vector.
    EXPECT_EQ(KeepPositivePoints(points, points), 2);  // in place
    EXPECT_EQ(points, kept);

    std::vector<cv::Rect> rects = {{0, 0, 1, 1}, {1, 1, 0, 5}, {1, 1, 5, -1}, {-3, -3, 2, 2}};
    std::vector<cv::Rect> keptRects = {{9, 9, 9, 9}};
    // Rectangles stay when width and height are both above zero, so a negative position such as
    // (-3,-3) is kept. Zero width and negative height are dropped.
    EXPECT_EQ(KeepNonEmptyRects(rects, keptRects), 2);
    EXPECT_EQ(keptRects, (std::vector<cv::Rect>{{0, 0, 1, 1}, {-3, -3, 2, 2}}));
}

// ------------------------------------------------- three-dimensional matrices

TEST(Matrices3D, StackAndUnstackRoundTrip)
{
    const cv::Mat big = MakeTestImage(6, 6, CV_16SC2);
    // Three 3×4 CV_16SC2 planes: a continuous one, a padded view into big, and zeros. Stacking
    // must cope with differing row steps.
    const std::vector<cv::Mat> planes = {MakeTestImage(3, 4, CV_16SC2), big(cv::Rect(1, 1, 4, 3)),
                                         cv::Mat::zeros(3, 4, CV_16SC2)};
    cv::Mat cube;
    ASSERT_EQ(MatsToMat3D(cube, planes), 3);
    // The first dimension is the plane count 3, then the rows 3 and the columns 4. The type keeps
    // both channels.
    EXPECT_EQ(cube.dims, 3);
    EXPECT_EQ(cube.size[0], 3);
    EXPECT_EQ(cube.size[1], 3);
    EXPECT_EQ(cube.size[2], 4);
    EXPECT_EQ(cube.type(), CV_16SC2);

    // Starts with one unrelated matrix, which the unstack replaces with the three planes.
    std::vector<cv::Mat> back = {cv::Mat::ones(1, 1, CV_8U)};
    ASSERT_EQ(Mat3DToMats(cube, back), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameElements(back[i], planes[i])) << i;
    // The planes are copies, not views of the cube.
    back[0].setTo(0);
    std::vector<cv::Mat> again;
    ASSERT_EQ(Mat3DToMats(cube, again), 3);
    // Zeroing back[0] did not reach the cube, since a second unstack still gives the original
    // first plane.
    EXPECT_TRUE(SameElements(again[0], planes[0]));
}

TEST(Matrices3D, RefusesMismatchesAndOtherDimensions)
{
    cv::Mat out = cv::Mat::ones(2, 2, CV_8U);
    // An empty list answers 0 and leaves out as the 2×2 matrix of ones.
    EXPECT_EQ(MatsToMat3D(out, {}), 0);
    EXPECT_EQ(out.dims, 2);
    // Planes that differ in rows, columns or type, and a 3-D input, are all refused with -1.
    const std::vector<std::vector<cv::Mat>> bad = {
        {cv::Mat::zeros(3, 4, CV_8U), cv::Mat::zeros(4, 4, CV_8U)},   // bigger second matrix
        {cv::Mat::zeros(3, 4, CV_8U), cv::Mat::zeros(3, 3, CV_8U)},
        {cv::Mat::zeros(3, 4, CV_8U), cv::Mat::zeros(3, 4, CV_16U)},
        {ThreeDimensional()},
    };
    for (const auto& matrices : bad) {
        EXPECT_EQ(MatsToMat3D(out, matrices), -1);
        EXPECT_EQ(out.dims, 2);
        // out is left 2-D with its 1 at (1,1), so a refused stack writes nothing.
        EXPECT_EQ(out.at<uchar>(1, 1), 1);
    }
    std::vector<cv::Mat> planes = {cv::Mat()};
    // A 2-D matrix is not a stack: the answer is 0 and the output list is emptied.
    EXPECT_EQ(Mat3DToMats(cv::Mat::ones(3, 3, CV_8U), planes), 0);
    EXPECT_TRUE(planes.empty());
}

// ----------------------------------------------------------------- polygons

TEST(Polygons, CutsRowsByLengthsUntilOneDoesNotFit)
{
    // Ten rows of two float columns, where row r holds (r + 0.5, -r).
    cv::Mat m(10, 2, CV_32F);
    for (int r = 0; r < 10; ++r) {
        m.at<float>(r, 0) = r + 0.5f;
        m.at<float>(r, 1) = -r;
    }
    int count = -1;
    const int lengths[] = {4, 4, 4};
    // Three lengths of 4 need 12 rows but only 10 exist. Rows 0 to 3 and 4 to 7 become polygons,
    // and the third stops the cut, so count is 2.
    auto polygons = MatToPolygons(m, lengths, 3, count);
    ASSERT_TRUE(polygons.has_value());
    EXPECT_EQ(count, 2);
    ASSERT_EQ(polygons->size(), 2u);
    EXPECT_EQ((*polygons)[1].size(), 4u);
    // x is cut toward zero, so 4.5 gives 4 and 7.5 gives 7.
    EXPECT_EQ((*polygons)[1][0], cv::Point(4, -4));
    EXPECT_EQ((*polygons)[1][3], cv::Point(7, -7));

    const int withZero[] = {3, 0, 2};
    // With lengths 3, 0 and 2, rows 0 to 2 make one polygon. The zero length stops the cut, so the
    // final 2 is never used.
    polygons = MatToPolygons(m, withZero, 3, count);
    ASSERT_TRUE(polygons.has_value());
    EXPECT_EQ(count, 1);
    // No lengths give no polygons, but still a value rather than nothing.
    polygons = MatToPolygons(m, nullptr, 5, count);
    ASSERT_TRUE(polygons.has_value());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(polygons->empty());
    // A negative first length stops at once, giving an empty list and count 0.
    const int negative[] = {-1, 2};
    polygons = MatToPolygons(m, negative, 2, count);
    ASSERT_TRUE(polygons.has_value());
    EXPECT_EQ(count, 0);
}

TEST(Polygons, NothingForMatricesThatHoldNoPoints)
{
    const int lengths[] = {1};
    const cv::Mat cube = ThreeDimensional();
    // An empty matrix, a column of two-channel points, zero rows of two columns, and the 3-D cube
    // all give no value. Only two-column rows are cut into points.
    for (const cv::Mat& m : {cv::Mat(), cv::Mat(cv::Mat::ones(3, 1, CV_32SC2)), cv::Mat(0, 2, CV_32S), cube}) {
        int count = 77;
        EXPECT_FALSE(MatToPolygons(m, lengths, 1, count).has_value());
        // When no value comes back, count is not written and keeps the 77 it had.
        EXPECT_EQ(count, 77);
    }
}

}  // namespace
