/*
 * Reads histograms given as matrix or array items, builds the channel and range lists the library
 * takes, and derives the dimensions of an existing histogram. Check compares each list against the
 * dimension count before any library call, because the library reads those entries without bounds.
 */
#include "catalog/histogramtemplate/HistogramArguments.h"

#include "calls/ArgumentHelpers.h"
#include "data/ArrayData.h"
#include "data/MatrixConversions.h"
#include "data/NewData.h"

cv::Mat HistogramArgument(CRunArguments& in)
{
    // The parameter's config is used only to name it in the error text. A null config gives an
    // empty name.
    const CParameterConfig* config = in.Next();
    INewData* item = in.Item();
    if (const auto* array = dynamic_cast<const CNewDataArray*>(item)) {
        cv::Mat stacked;
        // A negative result means the matrices could not be stacked into one three-dimensional
        // matrix.
        if (MatsToMat3D(stacked, array->GetMatrices()) < 0) {
            throw CRunArgumentError(
                QStringLiteral("The array \"%1\" given as %2 holds matrices of different sizes or types (or not "
                               "two-dimensional): they cannot be stacked into one histogram.")
                    .arg(item->GetName(), config ? config->m_strName : QString()));
        }
        return stacked;
    }
    if (const auto* matrix = dynamic_cast<const INewDataMatrix*>(item))
        return matrix->GetValue();
    // Any other item kind gives an empty matrix, which callers test for.
    return cv::Mat();
}

CHistogramLists::CHistogramLists(const cv::Mat& source, const cv::Mat& rangeRows)
{
    const int channels = source.channels();
    for (int i = 0; i < channels; ++i)
        m_channels.push_back(i);
    for (int i = 0; i < channels; ++i)
        m_rows.push_back(MatRowToFloatArray(rangeRows, i));
    for (const std::vector<float>& row : m_rows)
        m_pointers.push_back(row.empty() ? nullptr : row.data());
}

QString CHistogramLists::Check(int dims, const std::vector<int>& binCounts, bool uniform) const
{
    if (dims > static_cast<int>(m_channels.size()))
        return QStringLiteral("The source has %1 channel(s), fewer than the %2 dimensions of the histogram.")
            .arg(m_channels.size())
            .arg(dims);
    if (static_cast<int>(binCounts.size()) < dims)
        return QStringLiteral("The first row of size_mtx holds %1 bin count(s); the histogram needs %2.")
            .arg(binCounts.size())
            .arg(dims);
    for (int i = 0; i < dims; ++i) {
        const std::vector<float>& row = m_rows[static_cast<size_t>(i)];
        if (row.empty())
            return QStringLiteral("ranges_mtx has no row %1: the histogram needs one range row per dimension (%2).")
                .arg(i)
                .arg(dims);
        // Uniform bins take the lower and upper bound; other bins their
        // boundaries, one more than the bins.
        const long long needed = uniform ? 2 : static_cast<long long>(binCounts[static_cast<size_t>(i)]) + 1;
        if (static_cast<long long>(row.size()) < needed)
            return QStringLiteral("Row %1 of ranges_mtx holds %2 value(s); %3 are needed.")
                .arg(i)
                .arg(row.size())
                .arg(needed);
    }
    return QString();
}

int HistogramDims(const cv::Mat& histogram)
{
    if (histogram.empty())
        return 0;
    // A 256×1 matrix counts as one dimension of 256 bins. A 1×256 or 8×8 matrix counts as two, and
    // a three-dimensional matrix as three.
    return histogram.dims == 2 && histogram.cols == 1 ? 1 : histogram.dims;
}

std::vector<int> HistogramBinCounts(const cv::Mat& histogram)
{
    const int dims = HistogramDims(histogram);
    std::vector<int> counts;
    for (int i = 0; i < dims; ++i)
        counts.push_back(histogram.size[i]);
    return counts;
}
