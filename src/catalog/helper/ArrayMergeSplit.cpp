/*
 * Merges an optional source array with up to three matrices into a new array, and splits an array
 * into the matrices it keeps and a run it takes out. Both treat a missing or non-array item as an
 * empty array and clone every matrix they copy from it.
 */
#include "catalog/helper/ArrayMergeSplit.h"

#include "calls/MatrixArrayRequest.h"
#include "data/NewData.h"

#include <algorithm>
#include <vector>

const QString SplitNotDeliveredText =
    QStringLiteral("the split matrices could not be handed to the workspace (no main window takes them); untick "
                   "be_autosave_ingroup to get them among the results.");

int CHelperMergeIntoArray::Run(CRunArguments& in, CRunResults& out)
{
    INewData* sourceItem = in.Item();
    const int mode = in.Choice();
    const int position = in.Int();
    const cv::Mat matrix1 = in.Matrix();
    const cv::Mat matrix2 = in.Matrix();
    const cv::Mat matrix3 = in.Matrix();
    const auto* source = dynamic_cast<const INewDataArray*>(sourceItem);
    const int count = source ? source->GetMatrixCount() : 0;
    // The split point: a position outside the array merges at its head or
    // tail, never writes outside it.
    int split = count;
    // Any mode other than head or middle keeps split at count, as for tail. With five matrices and
    // middle at 2, the result is items 0 and 1, then the given matrices, then items 2 to 4. A
    // position of 9 clamps to 5.
    if (mode == MERGE_BY_HEAD)
        split = 0;
    else if (mode == MERGE_BY_MIDDLE)
        split = std::clamp(position, 0, count);
    std::vector<cv::Mat> merged;
    for (int i = 0; i < split; ++i)
        merged.push_back(source->GetMatrixAt(i).clone());
    // The given matrices are shared with their items, as they were given.
    for (const cv::Mat& matrix : {matrix1, matrix2, matrix3})
        if (!matrix.empty())
            merged.push_back(matrix);
    for (int i = split; i < count; ++i)
        merged.push_back(source->GetMatrixAt(i).clone());
    return out.Array(std::move(merged));
}

int CHelperSplitArray::Run(CRunArguments& in, CRunResults& out)
{
    INewData* sourceItem = in.Item();
    const int position = in.Int();
    const int count = in.Int();
    const int autosave = in.Int();
    const auto* source = dynamic_cast<const INewDataArray*>(sourceItem);
    const int n = source ? source->GetMatrixCount() : 0;
    std::vector<cv::Mat> rest, taken;
    // A negative position takes nothing and keeps nothing.
    if (position >= 0) {
        for (int i = 0; i < n; ++i) {
            // Takes up to count matrices starting at position. With six matrices, position 1 and
            // count 3, it takes 1 to 3 and keeps 0, 4 and 5. A count of 0 or less takes none.
            const bool inRun = i >= position && static_cast<int>(taken.size()) < count;
            (inRun ? taken : rest).push_back(source->GetMatrixAt(i).clone());
        }
    }
    // The remaining array is emitted first, so it stands even if the hand-off below is refused.
    out.Array(std::move(rest));
    if (!autosave)
        return out.MatrixList(std::move(taken));
    // The group is named after the source item and the number of matrices taken, and is cut to 255
    // characters.
    const QString group =
        QStringLiteral("splits_of_%1(%2)").arg(sourceItem ? sourceItem->GetName() : QString()).arg(taken.size());
    if (!PostMatrixArrayRequest({group.left(255), std::move(taken)}))
        return out.Refuse(SplitNotDeliveredText);
    return out.Empty();
}
