#pragma once
// What the histogram functions hand the library besides matrices: plain
// lists of channels, bin counts and bin ranges read from small parameter
// matrices, and histograms given as matrix or array items. The library reads
// as many entries of each list as the histogram has dimensions without
// checking, so every list is checked against that count before the call.

#include "calls/RunArguments.h"

#include <QString>
#include <opencv2/core.hpp>

#include <vector>

// The matrix of a histogram value: a matrix item's own matrix (sharing its
// data), or the matrices of an array item stacked into a three-dimensional
// matrix, plane i a copy of matrix i; an empty array gives an empty matrix.
// An array whose matrices differ in size or type, or are not two-dimensional,
// cannot be stacked: the read fails with a text saying so.
cv::Mat HistogramArgument(CRunArguments& in);

// The channel and range lists of a histogram over one source matrix.
class CHistogramLists
{
public:
    // Channels 0 .. cn - 1 of the source; range i is row i of the range
    // matrix while both the rows and the channels last, none after that.
    CHistogramLists(const cv::Mat& source, const cv::Mat& rangeRows);

    // Empty when the library may read the lists for a histogram of `dims`
    // dimensions (1 to 3 from the option list, or those of a non-empty
    // histogram) with these bin counts (at least `dims` of them); else the
    // text of the first list that is too short.
    QString Check(int dims, const std::vector<int>& binCounts, bool uniform) const;

    const int* Channels() const { return m_channels.data(); }
    const float** Ranges() { return m_pointers.data(); }

private:
    std::vector<int> m_channels;
    std::vector<std::vector<float>> m_rows;
    std::vector<const float*> m_pointers;  // into m_rows; null where no row
};

// The dimension count and bin counts that the library takes from a
// histogram handed to the back projection: a one-column matrix is one
// dimension.
int HistogramDims(const cv::Mat& histogram);
std::vector<int> HistogramBinCounts(const cv::Mat& histogram);
