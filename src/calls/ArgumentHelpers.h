#pragma once
// The recurring steps of a function body: taking library values out of the
// items its arguments carry, small array conversions and appending results as
// new items.

#include "common/VariantValue.h"
#include "data/MatrixConversions.h"  // element readers: GetMatElementAsInt, MatToDouble4, ...

#include <QString>
#include <opencv2/core.hpp>

#include <vector>

// ------------------------------------------------------------------ readers
// Each takes a named value and an optional flag, set to 1 when the value
// carries an item of a kind the reader understands and 0 otherwise (no item,
// or an item of another kind); the empty result goes with flag 0.

// A header of the matrix item's matrix, sharing its data; empty without one.
cv::Mat GetNewDataMat(const CNamedValue& value, int* hasItem = nullptr);

// The first two fields of a point item (x, y) or a size item (width, height),
// of any element type. Read them as ints (truncated toward zero) or floats to
// suit the item.
struct CNewDataPairValue
{
    double first = 0.0;
    double second = 0.0;

    cv::Point ToPoint() const;
    cv::Size ToSize() const;
    cv::Point2f ToPoint2f() const;
    cv::Size2f ToSize2f() const;
};
CNewDataPairValue GetNewDataPairValue(const CNamedValue& value, int* hasItem = nullptr);

// The scalar item's four values (of any element type) as doubles; a zero
// scalar without one.
cv::Scalar GetNewDataScalar(const CNamedValue& value, int* hasItem = nullptr);

// The rectangle of a rectangle item (cv::Rect2i, or the other rectangle types
// truncated toward zero); (0, 0, 0, 0) without one.
cv::Rect GetNewDataRect(const CNamedValue& value, int* hasItem = nullptr);

// ---------------------------------------------------------- small arrays

// The matrix becomes count x 1 CV_32S holding the values. Returns count; a
// negative count or missing values give a matrix without rows and 0.
int IntArrayToMat(cv::Mat& matrix, const int* values, int count);
// Elements (row, column, channel 0) of every row as ints. Empty (count
// untouched) when the column lies outside the matrix or it has no rows.
std::vector<int> MatColumnToIntArray(const cv::Mat& matrix, int column, int* count = nullptr);
// Row `row` of the matrix, channel 0 of each element, one entry per column.
// Empty (count untouched) when the matrix has no rows or columns or the row
// lies outside it.
std::vector<int> MatRowToIntArray(const cv::Mat& matrix, int row, int* count = nullptr);
std::vector<float> MatRowToFloatArray(const cv::Mat& matrix, int row, int* count = nullptr);

// ------------------------------------------------------------------ writers
// Each appends one unnamed value carrying a new item named `name` (empty for an
// ordinary result, which the results form names after its caption). The item
// belongs to whoever takes the result.

// The items share the matrix's data (a header copy).
void AddMatrixDataResult(const cv::Mat& matrix, std::vector<CNamedValue>& results, const QString& name = QString());
void AddMatrixImageResult(const cv::Mat& matrix, std::vector<CNamedValue>& results,
                          const QString& name = QString());
void AddPointResult(const cv::Point& point, std::vector<CNamedValue>& results, const QString& name = QString());
void AddRectResult(const cv::Rect& rect, std::vector<CNamedValue>& results, const QString& name = QString());
void AddScalarResult(const cv::Scalar& scalar, std::vector<CNamedValue>& results, const QString& name = QString());

// The matrices of a list result (a result declared with kind 21 and the matrix
// flag). It travels in its own value (tag 257), shared by the value's copies
// and freed with the last of them; the results form shows each matrix as its
// own matrix item.
class CMatrixListResult
{
public:
    CMatrixListResult() = default;
    explicit CMatrixListResult(std::vector<cv::Mat> matrices) : m_matrices(std::move(matrices)) {}

    const std::vector<cv::Mat>& GetMatrices() const { return m_matrices; }

private:
    std::vector<cv::Mat> m_matrices;
};

// Appends one unnamed value carrying the matrices (headers sharing their data)
// as a list result.
void AddMatrixListResult(std::vector<cv::Mat> matrices, std::vector<CNamedValue>& results);

// ----------------------------------------------------------------- images

// The matrix converted to gray when it is an 8-bit BGR image, else itself.
cv::Mat GetGrayMat(const cv::Mat& matrix);

// The library's name of the matrix's type, for texts: "CV_8UC1", "CV_32FC3".
QString MatrixTypeText(const cv::Mat& matrix);
