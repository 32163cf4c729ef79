/*
 * Reads and writes single matrix elements as tagged values, splits a matrix into per-channel
 * planes and merges them back, and converts record vectors (matches, keypoints, points,
 * rectangles) to and from matrices with one row per record. Each element access checks the
 * position with IsInside, finds the bytes with ChannelAt, then converts them with ReadChannel or
 * WriteChannel, which switch on the depth. The matrix-to-vector readers go through the
 * GetMatElementAs functions, so any depth is converted field by field. Plane copies run through
 * SplitRows and MergeRows, with source and plane element types picked by a depth switch and
 * PlaneElement. The three-dimensional helpers copy same-size planes row by row, and MatToPolygons
 * cuts point rows into runs.
 */
#include "data/MatrixConversions.h"

#include "data/MatrixData.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Default-constructed matrices report 0 dimensions; they are empty 2-D ones.
bool IsTwoDimensional(const cv::Mat& matrix)
{
    return matrix.dims <= 2;
}

bool IsInside(const cv::Mat& matrix, int row, int column)
{
    // A null data pointer refuses every position, so an allocated but empty matrix is never read.
    // Both bounds are checked, so negative row or column values are refused as well.
    return IsTwoDimensional(matrix) && matrix.data && row >= 0 && row < matrix.rows && column >= 0
           && column < matrix.cols;
}

const uchar* ChannelAt(const cv::Mat& matrix, int row, int column, int channel)
{
    // The byte offset is the row pointer plus column times the whole element size (all channels)
    // plus channel times one channel's size. For CV_16UC3, column 2 and channel 1 give 2*6 + 1*2 =
    // 14 bytes into the row. Nothing is checked here; callers test bounds first.
    return matrix.ptr<uchar>(row) + static_cast<size_t>(column) * matrix.elemSize()
           + static_cast<size_t>(channel) * matrix.elemSize1();
}

template <class T>
T Load(const uchar* p)
{
    T value;
    // memcpy copies the bytes without assuming that p is aligned for T.
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
void Store(uchar* p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

CVariantValue ReadChannel(const uchar* p, int depth)
{
    switch (depth) {
    case CV_8U:
    // 8S is returned as its raw byte, so a stored -1 reads back as 255.
    case CV_8S: return CVariantValue(static_cast<unsigned char>(*p));
    case CV_16U: return CVariantValue(static_cast<int>(Load<std::uint16_t>(p)));
    case CV_16S: return CVariantValue(static_cast<int>(Load<std::int16_t>(p)));
    case CV_32S: return CVariantValue(Load<std::int32_t>(p));
    case CV_32F: return CVariantValue(Load<float>(p));
    case CV_64F: return CVariantValue(Load<double>(p));
    // Half-precision values are rebuilt from their 16 stored bits and widened to float.
    case CV_16F: return CVariantValue(static_cast<float>(cv::float16_t::fromBits(Load<ushort>(p))));
    // Depths not listed give a default-constructed value.
    default: return CVariantValue();
    }
}

void WriteChannel(uchar* p, int depth, const CVariantValue& value)
{
    switch (depth) {
    case CV_8U:
    case CV_8S: *p = value.GetByte(); break;
    // The cast keeps the low 16 bits: 70000 is stored as 70000 - 65536 = 4464.
    case CV_16U: Store(p, static_cast<std::uint16_t>(value.GetInt())); break;
    case CV_16S: Store(p, static_cast<std::int16_t>(value.GetInt())); break;
    case CV_32S: Store(p, static_cast<std::int32_t>(value.GetInt())); break;
    case CV_32F: Store(p, value.GetFloat()); break;
    case CV_64F: Store(p, value.GetDouble()); break;
    // The float is narrowed to half precision and its bit pattern stored.
    case CV_16F: Store(p, cv::float16_t(value.GetFloat()).bits()); break;
    // Depths not listed leave the bytes untouched.
    default: break;
    }
}

// Plane element types by EVariantType.
template <int ValueType>
using PlaneElement = std::conditional_t<
    ValueType == VARIANT_TYPE_BYTE, unsigned char,
    std::conditional_t<ValueType == VARIANT_TYPE_INT, std::int32_t,
                       std::conditional_t<ValueType == VARIANT_TYPE_FLOAT, float, double>>>;

// Source element type S (8S read as its raw byte), plane element type P.
template <class S, class P>
void SplitRows(const cv::Mat& matrix, std::vector<CMatrixBlob>& planes)
{
    // De-interleaves the channels: channel k of column c sits at index c*channels + k of the
    // source row. The planes must already be allocated with the matrix's rows and columns.
    const int channels = matrix.channels();
    for (int r = 0; r < matrix.rows; ++r) {
        const S* source = matrix.ptr<S>(r);
        for (int k = 0; k < channels; ++k) {
            P* target = reinterpret_cast<P*>(planes[k].GetRow(r));
            for (int c = 0; c < matrix.cols; ++c)
                target[c] = static_cast<P>(source[static_cast<size_t>(c) * channels + k]);
        }
    }
}

template <class D, class P>
void MergeRows(const std::vector<CMatrixBlob>& planes, int n, cv::Mat& matrix)
{
    // The stride is the matrix's own channel count even when n is smaller, so channels n and above
    // keep their old values.
    const int channels = matrix.channels();
    for (int r = 0; r < matrix.rows; ++r) {
        D* target = matrix.ptr<D>(r);
        for (int k = 0; k < n; ++k) {
            const P* source = reinterpret_cast<const P*>(planes[k].GetRow(r));
            for (int c = 0; c < matrix.cols; ++c) {
                D& element = target[static_cast<size_t>(c) * channels + k];
                // Half-precision elements are built from a float whatever the plane element type.
                if constexpr (std::is_same_v<D, cv::float16_t>)
                    element = cv::float16_t(static_cast<float>(source[c]));
                else
                    element = static_cast<D>(source[c]);  // 16-bit depths keep the low 16 bits
            }
        }
    }
}

bool HasRows(const cv::Mat& matrix)
{
    return IsTwoDimensional(matrix) && matrix.rows > 0;
}

template <class Record>
int RecordsToIntMat(cv::Mat& matrix, const std::vector<Record>& records, int mode)
{
    const int n = static_cast<int>(records.size());
    // Mode 0 gives an n x 4 single-channel matrix and any other mode gives n x 1 with four
    // channels. Both keep four ints contiguous per row, so one row-pointer loop fills either.
    // Assigning a new matrix never writes into a buffer that another matrix may share.
    matrix = mode == 0 ? cv::Mat(n, 4, CV_32S) : cv::Mat(n, 1, CV_32SC4);
    for (int i = 0; i < n; ++i) {
        int* row = matrix.ptr<int>(i);
        // Rect fields go out as x, y, width, height; Vec4i records are copied index by index.
        if constexpr (std::is_same_v<Record, cv::Rect>) {
            row[0] = records[i].x;
            row[1] = records[i].y;
            row[2] = records[i].width;
            row[3] = records[i].height;
        } else {
            for (int j = 0; j < 4; ++j)
                row[j] = records[i][j];
        }
    }
    return n;
}

template <class Point>
int MatToPointList(const cv::Mat& matrix, std::vector<Point>& points)
{
    points.clear();
    // Two values per row are needed, from at least two columns or at least two channels.
    if (!HasRows(matrix) || (matrix.cols <= 1 && matrix.channels() <= 1))
        return 0;
    // With more than one column, y comes from column 1. Otherwise it comes from channel 1 of
    // column 0: an N x 1 CV_32SC2 matrix gives x = (r, 0, 0) and y = (r, 0, 1).
    const bool columns = matrix.cols > 1;
    points.reserve(matrix.rows);
    for (int r = 0; r < matrix.rows; ++r) {
        Point point(0, 0);
        if constexpr (std::is_same_v<Point, cv::Point2f>) {
            GetMatElementAsFloat(matrix, point.x, r, 0, 0);
            GetMatElementAsFloat(matrix, point.y, r, columns ? 1 : 0, columns ? 0 : 1);
        } else {
            GetMatElementAsInt(matrix, point.x, r, 0, 0);
            GetMatElementAsInt(matrix, point.y, r, columns ? 1 : 0, columns ? 0 : 1);
        }
        points.push_back(point);
    }
    return static_cast<int>(points.size());
}

}  // namespace

// ------------------------------------------------------------ single elements

int GetMatElement(const cv::Mat& matrix, CVariantValue& value, int row, int column, int channel)
{
    // Unlike the typed getters, this checks the channel as well.
    if (!IsInside(matrix, row, column) || channel < 0 || channel >= matrix.channels())
        return -1;
    value = ReadChannel(ChannelAt(matrix, row, column, channel), matrix.depth());
    return 0;
}

int SetMatElement(const CVariantValue& value, cv::Mat& matrix, int row, int column, int channel)
{
    if (!IsInside(matrix, row, column) || channel < 0 || channel >= matrix.channels())
        return -1;
    // The const from ChannelAt is cast away because the matrix itself is writable here.
    WriteChannel(const_cast<uchar*>(ChannelAt(matrix, row, column, channel)), matrix.depth(), value);
    return 0;
}

int GetMatElementAsInt(const cv::Mat& matrix, int& value, int row, int column, int channel)
{
    // Only row and column are checked here. A bad channel makes GetMatElement return -1, which is
    // ignored, so the default-constructed element is converted and stored, and 0 is returned.
    if (!IsInside(matrix, row, column))
        return -1;
    CVariantValue element;
    GetMatElement(matrix, element, row, column, channel);
    value = element.GetInt();
    return 0;
}

int GetMatElementAsFloat(const cv::Mat& matrix, float& value, int row, int column, int channel)
{
    if (!IsInside(matrix, row, column))
        return -1;
    CVariantValue element;
    GetMatElement(matrix, element, row, column, channel);
    value = element.GetFloat();
    return 0;
}

int GetMatElementAsDouble(const cv::Mat& matrix, double& value, int row, int column, int channel)
{
    if (!IsInside(matrix, row, column))
        return -1;
    CVariantValue element;
    GetMatElement(matrix, element, row, column, channel);
    value = element.GetDouble();
    return 0;
}

int SetMatElementFromInt(cv::Mat& matrix, int value, int row, int column, int channel)
{
    if (!IsInside(matrix, row, column))
        return -1;
    // SetMatElement's result is ignored, so a refused channel still returns 0.
    SetMatElement(CVariantValue(value), matrix, row, column, channel);
    return 0;
}

int SetMatElementFromFloat(cv::Mat& matrix, float value, int row, int column, int channel)
{
    if (!IsInside(matrix, row, column))
        return -1;
    SetMatElement(CVariantValue(value), matrix, row, column, channel);
    return 0;
}

int CopyMatElement(const cv::Mat& source, int sourceRow, int sourceColumn, cv::Mat& target, int targetRow,
                   int targetColumn)
{
    // Equal types make elemSize the same for both matrices, so exactly one element with all its
    // channels is copied.
    if (!IsInside(source, sourceRow, sourceColumn) || !IsInside(target, targetRow, targetColumn)
        || source.type() != target.type())
        return -1;
    // memmove: source and target may be the same buffer.
    std::memmove(const_cast<uchar*>(ChannelAt(target, targetRow, targetColumn, 0)),
                 ChannelAt(source, sourceRow, sourceColumn, 0), source.elemSize());
    return 0;
}

int MatToDouble4(const cv::Mat& matrix, double& v0, double& v1, double& v2, double& v3)
{
    // At least four rows are needed. The result is 0 in every case, so callers cannot tell whether
    // any out was written.
    if (!HasRows(matrix) || matrix.rows <= 3)
        return 0;
    double* outs[4] = {&v0, &v1, &v2, &v3};
    for (int i = 0; i < 4; ++i) {
        double value = 0.0;
        if (GetMatElementAsDouble(matrix, value, i, 0, 0) == 0)
            *outs[i] = value;
    }
    return 0;
}

// --------------------------------------------------------------- value planes

std::vector<CMatrixBlob> SplitMatToBlobs(const cv::Mat& matrix, int* count)
{
    if (count)
        *count = 0;
    // The value type is taken before the dimension check and given to every plane.
    const int valueType = GetMatValueType(matrix);
    if (!IsTwoDimensional(matrix))
        return {};
    const int channels = matrix.channels();
    std::vector<CMatrixBlob> planes(channels);
    for (CMatrixBlob& plane : planes) {
        plane.m_nRows = matrix.rows;
        plane.m_nCols = matrix.cols;
        plane.m_nValueType = valueType;
        // If any plane fails to allocate, an empty vector is returned and count stays 0.
        if (!plane.Allocate())
            return {};
    }
    // 8S goes to byte planes as raw bytes, the 16-bit and 32-bit integer depths to int32 planes,
    // and half precision to float planes.
    switch (matrix.depth()) {
    case CV_8U:
    case CV_8S: SplitRows<uchar, PlaneElement<VARIANT_TYPE_BYTE>>(matrix, planes); break;
    case CV_16U: SplitRows<std::uint16_t, PlaneElement<VARIANT_TYPE_INT>>(matrix, planes); break;
    case CV_16S: SplitRows<std::int16_t, PlaneElement<VARIANT_TYPE_INT>>(matrix, planes); break;
    case CV_32S: SplitRows<std::int32_t, PlaneElement<VARIANT_TYPE_INT>>(matrix, planes); break;
    case CV_32F: SplitRows<float, PlaneElement<VARIANT_TYPE_FLOAT>>(matrix, planes); break;
    case CV_16F: SplitRows<cv::float16_t, PlaneElement<VARIANT_TYPE_FLOAT>>(matrix, planes); break;
    case CV_64F: SplitRows<double, PlaneElement<VARIANT_TYPE_DOUBLE>>(matrix, planes); break;
    }
    // The count is set only after every plane has been filled.
    if (count)
        *count = channels;
    return planes;
}

int MergeBlobsToMat(const std::vector<CMatrixBlob>& planes, int n, cv::Mat& matrix)
{
    const int valueType = GetMatValueType(matrix);
    // n must fit both the plane vector and the matrix's channels; n == 0 passes and writes
    // nothing.
    if (n < 0 || static_cast<size_t>(n) > planes.size() || !IsTwoDimensional(matrix) || n > matrix.channels())
        return -1;
    // The product is computed in long long, because rows times columns times element size can pass
    // the int range (50000 x 50000 x 4 is already ten billion).
    const long long needed = static_cast<long long>(matrix.rows) * matrix.cols * CMatrixBlob::GetElementSize(valueType);
    for (int k = 0; k < n; ++k) {
        const CMatrixBlob& plane = planes[k];
        // Each used plane must match the matrix exactly and hold at least the needed bytes. A data
        // pointer is required only when there are bytes to copy.
        if (plane.m_nRows != matrix.rows || plane.m_nCols != matrix.cols || plane.m_nValueType != valueType
            || plane.m_nByteSize < needed || (needed > 0 && !plane.m_pData))
            return -1;
    }
    // All checks have passed by this point, so an empty copy is reported as success.
    if (n == 0 || needed == 0)
        return 0;
    switch (matrix.depth()) {
    case CV_8U:
    case CV_8S: MergeRows<uchar, PlaneElement<VARIANT_TYPE_BYTE>>(planes, n, matrix); break;
    case CV_16U: MergeRows<std::uint16_t, PlaneElement<VARIANT_TYPE_INT>>(planes, n, matrix); break;
    case CV_16S: MergeRows<std::int16_t, PlaneElement<VARIANT_TYPE_INT>>(planes, n, matrix); break;
    case CV_32S: MergeRows<std::int32_t, PlaneElement<VARIANT_TYPE_INT>>(planes, n, matrix); break;
    case CV_32F: MergeRows<float, PlaneElement<VARIANT_TYPE_FLOAT>>(planes, n, matrix); break;
    case CV_16F: MergeRows<cv::float16_t, PlaneElement<VARIANT_TYPE_FLOAT>>(planes, n, matrix); break;
    case CV_64F: MergeRows<double, PlaneElement<VARIANT_TYPE_DOUBLE>>(planes, n, matrix); break;
    }
    return 0;
}

// --------------------------------------------------- vectors to matrices
// Each result gets a buffer of its own: writing into the caller's old buffer
// could change a matrix that shares it.

int MatchesToFloatMat(cv::Mat& matrix, const std::vector<cv::DMatch>& matches)
{
    const int n = static_cast<int>(matches.size());
    // Indices are stored as floats, which hold whole numbers exactly only up to 16777216.
    matrix = cv::Mat(n, 4, CV_32F);
    for (int i = 0; i < n; ++i) {
        float* row = matrix.ptr<float>(i);
        row[0] = static_cast<float>(matches[i].queryIdx);
        row[1] = static_cast<float>(matches[i].trainIdx);
        row[2] = static_cast<float>(matches[i].imgIdx);
        row[3] = matches[i].distance;
    }
    return n;
}

int KeyPointsToMat(cv::Mat& matrix, const std::vector<cv::KeyPoint>& keypoints)
{
    const int n = static_cast<int>(keypoints.size());
    matrix = cv::Mat(n, 7, CV_32F);
    for (int i = 0; i < n; ++i) {
        const cv::KeyPoint& kp = keypoints[i];
        float* row = matrix.ptr<float>(i);
        row[0] = kp.pt.x;
        row[1] = kp.pt.y;
        row[2] = kp.size;
        row[3] = kp.angle;
        row[4] = kp.response;
        row[5] = static_cast<float>(kp.octave);
        row[6] = static_cast<float>(kp.class_id);
    }
    return n;
}

// The mode is ignored; the layout is always n x 2 CV_32F.
int Points2fToMat(cv::Mat& matrix, const std::vector<cv::Point2f>& points, int /*mode*/)
{
    const int n = static_cast<int>(points.size());
    matrix = cv::Mat(n, 2, CV_32F);
    for (int i = 0; i < n; ++i) {
        float* row = matrix.ptr<float>(i);
        row[0] = points[i].x;
        row[1] = points[i].y;
    }
    return n;
}

int PointsToMat(cv::Mat& matrix, const std::vector<cv::Point>& points, int mode)
{
    const int n = static_cast<int>(points.size());
    // The layout choice follows RecordsToIntMat: both forms keep x and y next to each other in
    // each row.
    matrix = mode == 0 ? cv::Mat(n, 2, CV_32S) : cv::Mat(n, 1, CV_32SC2);
    for (int i = 0; i < n; ++i) {
        int* row = matrix.ptr<int>(i);
        row[0] = points[i].x;
        row[1] = points[i].y;
    }
    return n;
}

int RectsToMat(cv::Mat& matrix, const std::vector<cv::Rect>& rects, int mode)
{
    return RecordsToIntMat(matrix, rects, mode);
}

int RectsToMat(cv::Mat& matrix, const std::vector<cv::Vec4i>& records, int mode)
{
    return RecordsToIntMat(matrix, records, mode);
}

// --------------------------------------------------- matrices to vectors

int MatToDMatches(const cv::Mat& matrix, std::vector<cv::DMatch>& matches)
{
    matches.clear();
    // At least four columns are needed; only channel 0 is read.
    if (!HasRows(matrix) || matrix.cols <= 3)
        return 0;
    matches.reserve(matrix.rows);
    for (int r = 0; r < matrix.rows; ++r) {
        cv::DMatch match;
        GetMatElementAsInt(matrix, match.queryIdx, r, 0, 0);
        GetMatElementAsInt(matrix, match.trainIdx, r, 1, 0);
        GetMatElementAsInt(matrix, match.imgIdx, r, 2, 0);
        GetMatElementAsFloat(matrix, match.distance, r, 3, 0);
        matches.push_back(match);
    }
    return static_cast<int>(matches.size());
}

int MatToKeyPoints(const cv::Mat& matrix, std::vector<cv::KeyPoint>& keypoints)
{
    keypoints.clear();
    // At least seven columns are needed; octave and class_id are converted to int from whatever
    // depth is stored.
    if (!HasRows(matrix) || matrix.cols <= 6)
        return 0;
    keypoints.reserve(matrix.rows);
    for (int r = 0; r < matrix.rows; ++r) {
        cv::KeyPoint kp;
        GetMatElementAsFloat(matrix, kp.pt.x, r, 0, 0);
        GetMatElementAsFloat(matrix, kp.pt.y, r, 1, 0);
        GetMatElementAsFloat(matrix, kp.size, r, 2, 0);
        GetMatElementAsFloat(matrix, kp.angle, r, 3, 0);
        GetMatElementAsFloat(matrix, kp.response, r, 4, 0);
        GetMatElementAsInt(matrix, kp.octave, r, 5, 0);
        GetMatElementAsInt(matrix, kp.class_id, r, 6, 0);
        keypoints.push_back(kp);
    }
    return static_cast<int>(keypoints.size());
}

int MatToPoints2f(const cv::Mat& matrix, std::vector<cv::Point2f>& points)
{
    return MatToPointList(matrix, points);
}

int MatToPoints(const cv::Mat& matrix, std::vector<cv::Point>& points)
{
    return MatToPointList(matrix, points);
}

int MatToRects(const cv::Mat& matrix, std::vector<cv::Rect>& rects)
{
    rects.clear();
    // Four values per row come from at least four columns or at least four channels. An N x 1
    // CV_32SC4 matrix is read from channels 0..3 of column 0.
    if (!HasRows(matrix) || (matrix.cols <= 3 && matrix.channels() <= 3))
        return 0;
    const bool columns = matrix.cols > 3;
    rects.reserve(matrix.rows);
    for (int r = 0; r < matrix.rows; ++r) {
        int values[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            GetMatElementAsInt(matrix, values[i], r, columns ? i : 0, columns ? 0 : i);
        rects.emplace_back(values[0], values[1], values[2], values[3]);
    }
    return static_cast<int>(rects.size());
}

// ------------------------------------------------------------------- filters

int KeepPositivePoints(const std::vector<cv::Point>& points, std::vector<cv::Point>& kept)
{
    // A copy first: the output may be the input itself.
    std::vector<cv::Point> result;
    // A point on either axis (x or y equal to 0) is dropped along with the negative ones.
    for (const cv::Point& point : points)
        if (point.x > 0 && point.y > 0)
            result.push_back(point);
    kept = std::move(result);
    return static_cast<int>(kept.size());
}

int KeepNonEmptyRects(const std::vector<cv::Rect>& rects, std::vector<cv::Rect>& kept)
{
    // The result is built apart from the input for the same reason as in KeepPositivePoints, so
    // kept may be rects itself.
    std::vector<cv::Rect> result;
    for (const cv::Rect& rect : rects)
        if (rect.width > 0 && rect.height > 0)
            result.push_back(rect);
    kept = std::move(result);
    return static_cast<int>(kept.size());
}

// ------------------------------------------------- three-dimensional matrices

int MatsToMat3D(cv::Mat& matrix, const std::vector<cv::Mat>& matrices)
{
    if (matrices.empty())
        return 0;
    // The plane count must fit the int sizes array given to the three-dimensional constructor.
    if (matrices.size() > static_cast<size_t>(INT_MAX))
        return -1;
    const cv::Mat& first = matrices.front();
    // Every matrix, the first included, must be two-dimensional and match the first in rows,
    // columns and type.
    for (const cv::Mat& m : matrices)
        if (!IsTwoDimensional(m) || m.rows != first.rows || m.cols != first.cols || m.type() != first.type())
            return -1;
    const int n = static_cast<int>(matrices.size());
    const int sizes[3] = {n, first.rows, first.cols};
    // The stack is built in a new buffer and assigned to the output only at the end, so a refused
    // input leaves the output as it was.
    cv::Mat stacked(3, sizes, first.type());
    // Rows are copied one by one through ptr, so sources whose rows are not contiguous
    // (submatrices with padded steps) copy correctly.
    const size_t rowBytes = static_cast<size_t>(first.cols) * first.elemSize();
    // Zero columns means nothing to copy; the stack still gets its shape.
    if (rowBytes > 0)
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < first.rows; ++r)
                std::memcpy(stacked.ptr(i, r), matrices[i].ptr(r), rowBytes);
    matrix = stacked;
    return n;
}

int Mat3DToMats(const cv::Mat& matrix, std::vector<cv::Mat>& matrices)
{
    matrices.clear();
    // Only a three-dimensional matrix with data is split; anything else leaves the vector empty.
    if (matrix.dims != 3 || !matrix.data)
        return 0;
    const int planes = matrix.size[0], rows = matrix.size[1], cols = matrix.size[2];
    const size_t rowBytes = static_cast<size_t>(cols) * matrix.elemSize();
    matrices.reserve(planes);
    for (int i = 0; i < planes; ++i) {
        // Each plane gets a buffer of its own, filled row by row from plane i of the source.
        cv::Mat plane(rows, cols, matrix.type());
        for (int r = 0; r < rows; ++r)
            std::memcpy(plane.ptr(r), matrix.ptr(i, r), rowBytes);
        matrices.push_back(plane);
    }
    return static_cast<int>(matrices.size());
}

// ----------------------------------------------------------------- polygons

std::optional<Polygons> MatToPolygons(const cv::Mat& matrix, const int* lengths, int lengthCount,
                                      int& polygonCount)
{
    // Fewer than two columns or no rows gives nullopt, and polygonCount is left unchanged.
    if (!HasRows(matrix) || matrix.cols < 2)
        return std::nullopt;
    Polygons polygons;
    int row = 0;
    // A null lengths pointer gives an empty list with count 0, not nullopt.
    for (int k = 0; lengths && k < lengthCount; ++k) {
        const int length = lengths[k];
        // Cutting stops at the first length that is not positive or that needs more rows than
        // remain. With 10 rows and lengths {4, 5, 3}, rows 0..3 and 4..8 become polygons, and 3
        // exceeds the one row left, so the count is 2.
        if (length <= 0 || length > matrix.rows - row)
            break;
        std::vector<cv::Point> polygon(length);
        for (cv::Point& point : polygon) {
            GetMatElementAsInt(matrix, point.x, row, 0, 0);
            GetMatElementAsInt(matrix, point.y, row, 1, 0);
            ++row;
        }
        polygons.push_back(std::move(polygon));
    }
    // The count is set whenever a list is returned, even an empty one.
    polygonCount = static_cast<int>(polygons.size());
    return polygons;
}
