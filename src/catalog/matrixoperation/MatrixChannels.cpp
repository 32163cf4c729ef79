#include "catalog/matrixoperation/MatrixChannels.h"

#include "calls/ArgumentHelpers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// cv::merge crashes (an illegal instruction, no exception) when every source
// is a matrix without dimensions: the sources are read filled.
template <size_t N>
int MergeSources(const std::array<cv::Mat, N>& sources, CRunResults& out)
{
    cv::Mat dst;
    cv::merge(sources.data(), sources.size(), dst);
    return out.Matrix(dst);
}

}  // namespace

int CMatrixExtractChannel::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int coi = in.Int();
    cv::Mat dst;
    cv::extractChannel(src, dst, coi);
    return out.Matrix(dst);
}

int CMatrixInsertChannel::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    CRunArguments::SItemMatrix dst = in.ItemMatrix();
    const int coi = in.Int();
    // Writes into the run's copy of the dst item; the item itself changes only
    // when the user applies the result to it.
    cv::insertChannel(src, dst.matrix, coi);
    return out.Matrix(dst.matrix, dst.Name());
}

int CMatrixMerge2::Run(CRunArguments& in, CRunResults& out)
{
    std::array<cv::Mat, 2> sources;
    sources[0] = in.FilledMatrix();
    sources[1] = in.FilledMatrix();
    return MergeSources(sources, out);
}

int CMatrixMerge3::Run(CRunArguments& in, CRunResults& out)
{
    std::array<cv::Mat, 3> sources;
    sources[0] = in.FilledMatrix();
    sources[1] = in.FilledMatrix();
    sources[2] = in.FilledMatrix();
    return MergeSources(sources, out);
}

int CMatrixMixChannels::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    // The dst item only lends its size, type and untouched channels.
    cv::Mat mixed = in.MatrixCopy();
    const cv::Mat fromTo = in.Matrix();
    const std::vector<int> indexes = MatColumnToIntArray(fromTo, 0);
    // An unpaired last entry is left out: the library reads two entries per pair.
    const size_t pairs = indexes.size() / 2;
    if (pairs == 0) {
        return out.Error(QStringLiteral("from_to_pair holds no pair of channels: give it one column with two rows "
                                        "per pair, the channel of src and then the channel of dst."));
    }
    cv::mixChannels(&src, 1, &mixed, 1, indexes.data(), pairs);
    return out.Matrix(mixed);
}

int CMatrixSplit::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    std::vector<cv::Mat> planes;
    cv::split(src, planes);
    // Three result declarations: further channels are not returned.
    const size_t count = std::min<size_t>(planes.size(), 3);
    for (size_t i = 0; i < count; ++i)
        out.Matrix(planes[i]);
    return 0;
}
