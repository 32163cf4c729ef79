/*
 * Turns the items that named values carry into library values, converts small arrays and appends
 * new items as results. Each reader tries the accepted item classes with dynamic_cast in turn and
 * reports through an optional flag whether one matched. Each writer wraps a value in a newly
 * allocated item and appends it to the results as an unnamed value. Other helpers turn int arrays
 * into a one-column matrix, read one matrix row or column into an array, and give a gray version
 * of a BGR image.
 */
#include "calls/ArgumentHelpers.h"

#include "data/NewData.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"

#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

INewData* CarriedItem(const CNamedValue& value)
{
    // Null when the value carries no object; the readers either test for that or hand it to
    // dynamic_cast, which gives null back.
    return value.GetValue().GetObjectPointer();
}

void SetFlag(int* flag, bool set)
{
    // A null flag pointer means the caller does not want the answer.
    if (flag)
        *flag = set ? 1 : 0;
}

template <class T>
void FirstTwo(const cv::Point_<T>& point, CNewDataPairValue& pair)
{
    pair.first = point.x;
    pair.second = point.y;
}

// Only x and y are taken from a 3-D point, so (1, 2, 3) reads as the pair (1, 2) and z is dropped.
template <class T>
void FirstTwo(const cv::Point3_<T>& point, CNewDataPairValue& pair)
{
    pair.first = point.x;
    pair.second = point.y;
}

template <class T>
void FirstTwo(const cv::Size_<T>& size, CNewDataPairValue& pair)
{
    pair.first = size.width;
    pair.second = size.height;
}

// True (and the pair filled) when the item is one of the given classes.
template <class... Items>
bool ReadPairOf(INewData* item, CNewDataPairValue& pair)
{
    // The fold over || stops at the first class that matches, so the classes are tried left to
    // right and the rest are not cast; when none matches the result is false and the pair is left
    // as it was.
    return ([&] {
        if (auto* typed = dynamic_cast<Items*>(item)) {
            FirstTwo(typed->GetValue(), pair);
            return true;
        }
        return false;
    }() || ...);
}

template <class... Items>
bool ReadScalarOf(INewData* item, cv::Scalar& scalar)
{
    return ([&] {
        if (auto* typed = dynamic_cast<Items*>(item)) {
            const auto& value = typed->GetValue();
            // All four channels are converted to double, so an int scalar (1, 2, 3, 4) becomes
            // (1.0, 2.0, 3.0, 4.0).
            for (int i = 0; i < 4; ++i)
                scalar[i] = static_cast<double>(value[i]);
            return true;
        }
        return false;
    }() || ...);
}

int TruncatedInt(double value)
{
    // The int comes from the variant type's own double-to-int conversion, so every pair and
    // rectangle reader converts the same way.
    return CVariantValue(value).GetInt();
}

template <class Item, class Value>
void AppendItemResult(const Value& value, std::vector<CNamedValue>& results, const QString& name)
{
    // The unique_ptr owns the item until the value carrying it has been appended; if emplace_back
    // throws, the item is still freed, and release after the append hands it to the result without
    // freeing it.
    auto item = std::make_unique<Item>();
    item->SetValue(value);
    item->SetName(name);
    CVariantValue carried;
    carried.SetObjectPointer(item.get());
    results.emplace_back(QString(), carried);
    item.release();  // now the result's
}

}  // namespace

// ------------------------------------------------------------------ readers

cv::Mat GetNewDataMat(const CNamedValue& value, int* hasItem)
{
    // The template arguments are part of the class, so only an item of exactly this instantiation
    // passes the cast.
    if (auto* item = dynamic_cast<COpenCVData<cv::Mat, 21, 0>*>(CarriedItem(value))) {
        SetFlag(hasItem, true);
        return item->GetValue();
    }
    SetFlag(hasItem, false);
    return cv::Mat();
}

cv::Point CNewDataPairValue::ToPoint() const
{
    // Both fields go through TruncatedInt, so the int point and the int size share one conversion.
    return {TruncatedInt(first), TruncatedInt(second)};
}

cv::Size CNewDataPairValue::ToSize() const
{
    return {TruncatedInt(first), TruncatedInt(second)};
}

cv::Point2f CNewDataPairValue::ToPoint2f() const
{
    // The float versions are plain narrowing casts with no int step, so (1.7, 2.2) stays (1.7f,
    // 2.2f).
    return {static_cast<float>(first), static_cast<float>(second)};
}

cv::Size2f CNewDataPairValue::ToSize2f() const
{
    return {static_cast<float>(first), static_cast<float>(second)};
}

CNewDataPairValue GetNewDataPairValue(const CNamedValue& value, int* hasItem)
{
    CNewDataPairValue pair;
    INewData* item = CarriedItem(value);
    // A null item stops the check before any cast; the classes are tried as 2-D points, then
    // sizes, then 3-D points.
    const bool read = item
                      && ReadPairOf<CNewDataPoint2i, CNewDataPoint2f, CNewDataPoint2d, CNewDataSize2i,
                                    CNewDataSize2f, CNewDataSize2d, CNewDataPoint3i, CNewDataPoint3f,
                                    CNewDataPoint3d>(item, pair);
    SetFlag(hasItem, read);
    return read ? pair : CNewDataPairValue();
}

cv::Scalar GetNewDataScalar(const CNamedValue& value, int* hasItem)
{
    cv::Scalar scalar(0, 0, 0, 0);
    INewData* item = CarriedItem(value);
    const bool read = item
                      && ReadScalarOf<CNewDataScalar4d, CNewDataScalar4i, CNewDataScalar4f>(item, scalar);
    SetFlag(hasItem, read);
    return read ? scalar : cv::Scalar(0, 0, 0, 0);
}

namespace {
template <class... Items>
bool ReadRectOf(INewData* item, cv::Rect& rect)
{
    return ([&] {
        if (auto* typed = dynamic_cast<Items*>(item)) {
            const auto& value = typed->GetValue();
            // Each of the four fields goes through the same int conversion as the pair readers.
            rect = cv::Rect(TruncatedInt(value.x), TruncatedInt(value.y), TruncatedInt(value.width),
                            TruncatedInt(value.height));
            return true;
        }
        return false;
    }() || ...);
}
}  // namespace

cv::Rect GetNewDataRect(const CNamedValue& value, int* hasItem)
{
    cv::Rect rect(0, 0, 0, 0);
    INewData* item = CarriedItem(value);
    const bool read = item && ReadRectOf<CNewDataRect2i, CNewDataRect2f, CNewDataRect2d>(item, rect);
    SetFlag(hasItem, read);
    return read ? rect : cv::Rect(0, 0, 0, 0);
}

// ---------------------------------------------------------- small arrays

int IntArrayToMat(cv::Mat& matrix, const int* values, int count)
{
    // A negative count, or a positive count with no array, falls back to zero, so count 3 with
    // null values gives a 0 x 1 matrix and returns 0; count 0 with null values is allowed.
    if (count < 0 || (count > 0 && !values))
        count = 0;
    // The matrix is reallocated as one CV_32S column whatever it held before.
    matrix = cv::Mat(count, 1, CV_32S);
    for (int i = 0; i < count; ++i)
        matrix.at<int>(i, 0) = values[i];
    return count;
}

std::vector<int> MatColumnToIntArray(const cv::Mat& matrix, int column, int* count)
{
    // Matrices with more than two dimensions are refused too, and count is left untouched on every
    // refusal.
    if (matrix.dims > 2 || matrix.rows <= 0 || column < 0 || column >= matrix.cols)
        return {};
    std::vector<int> values(matrix.rows, 0);
    for (int r = 0; r < matrix.rows; ++r)
        GetMatElementAsInt(matrix, values[r], r, column, 0);
    if (count)
        *count = matrix.rows;
    return values;
}

namespace {
// The element reader is passed in so one routine serves both int and float rows; it is called as
// read(matrix, out, row, column, channel 0).
template <class T, class Read>
std::vector<T> MatRowToArray(const cv::Mat& matrix, int row, int* count, Read read)
{
    if (matrix.dims > 2 || matrix.rows < 1 || matrix.cols < 1 || row < 0 || row >= matrix.rows)
        return {};
    // The entries start at zero and are overwritten one per column.
    std::vector<T> values(static_cast<size_t>(matrix.cols), T(0));
    for (int c = 0; c < matrix.cols; ++c)
        read(matrix, values[static_cast<size_t>(c)], row, c, 0);
    if (count)
        *count = matrix.cols;
    return values;
}
}  // namespace

std::vector<int> MatRowToIntArray(const cv::Mat& matrix, int row, int* count)
{
    return MatRowToArray<int>(matrix, row, count, GetMatElementAsInt);
}

std::vector<float> MatRowToFloatArray(const cv::Mat& matrix, int row, int* count)
{
    return MatRowToArray<float>(matrix, row, count, GetMatElementAsFloat);
}

// ------------------------------------------------------------------ writers

void AddMatrixDataResult(const cv::Mat& matrix, std::vector<CNamedValue>& results, const QString& name)
{
    // The matrix-data and image writers differ only in the item class that receives the matrix.
    AppendItemResult<CNewDataMatrixData>(matrix, results, name);
}

void AddMatrixImageResult(const cv::Mat& matrix, std::vector<CNamedValue>& results, const QString& name)
{
    AppendItemResult<CNewDataMatrixImage>(matrix, results, name);
}

void AddPointResult(const cv::Point& point, std::vector<CNamedValue>& results, const QString& name)
{
    AppendItemResult<CNewDataPoint2i>(point, results, name);
}

void AddRectResult(const cv::Rect& rect, std::vector<CNamedValue>& results, const QString& name)
{
    AppendItemResult<CNewDataRect2i>(rect, results, name);
}

void AddScalarResult(const cv::Scalar& scalar, std::vector<CNamedValue>& results, const QString& name)
{
    AppendItemResult<CNewDataScalar4d>(scalar, results, name);
}

void AddMatrixListResult(std::vector<cv::Mat> matrices, std::vector<CNamedValue>& results)
{
    CVariantValue carried;
    // The list is held by a shared pointer to a const result, so copies of the value share one
    // list; the vector is moved in, not copied.
    carried.SetMatrixList(std::make_shared<const CMatrixListResult>(std::move(matrices)));
    results.emplace_back(QString(), carried);
}

// ------------------------------------------------------------------- images

QString MatrixTypeText(const cv::Mat& matrix)
{
    return QString::fromStdString(cv::typeToString(matrix.type()));
}

cv::Mat GetGrayMat(const cv::Mat& matrix)
{
    // Only CV_8UC3 is converted, as BGR; any other type, including four-channel or one-channel
    // matrices, is returned as it is.
    if (matrix.type() != CV_8UC3)
        return matrix;
    cv::Mat gray;
    cv::cvtColor(matrix, gray, cv::COLOR_BGR2GRAY);
    return gray;
}
