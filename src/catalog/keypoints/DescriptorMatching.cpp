/*
 * Builds the declaration rows of a descriptor matching function, then reads and runs those rows in
 * the same order. MatchRows lays out the sets, the operation values, the mask, the compact flag,
 * the matcher's own rows and the result. ReadSets and ReadOperationValues then consume the inputs
 * in that order, and the caller reads its matcher rows after them. Match runs the chosen
 * cv::DescriptorMatcher operation and appends exactly one result. A reader that skips or reorders
 * a read shifts every later value onto the wrong row.
 */
#include "catalog/keypoints/DescriptorMatching.h"

#include "calls/FunctionCall.h"
#include "data/MatrixConversions.h"

namespace DescriptorMatching {

// Example for a radius match with maxDistanceDefault "5": query_descriptors, train_descriptors,
// max_distance 5, mask, be_compact_result, the matcher rows, then an array result.
std::vector<SDeclaration> MatchRows(EMatchOperation operation, const QString& maxDistanceDefault,
                                    const std::vector<SDeclaration>& matcherRows, const QString& resultName)
{
    std::vector<SDeclaration> rows{MatrixParameter(QStringLiteral("query_descriptors")),
                                   MatrixParameter(QStringLiteral("train_descriptors"))};
    if (operation == EMatchOperation::Knn)
        rows.push_back(IntNumber(QStringLiteral("k"), QStringLiteral("100")));
    if (operation == EMatchOperation::Radius)
        rows.push_back(FloatNumber(QStringLiteral("max_distance"), maxDistanceDefault));
    rows.push_back(OptionalMatrixParameter(QStringLiteral("mask")));
    if (operation != EMatchOperation::Best)
        rows.push_back(CheckBox(QStringLiteral("be_compact_result")));
    rows.insert(rows.end(), matcherRows.begin(), matcherRows.end());
    rows.push_back(operation == EMatchOperation::Best ? MatrixResult(resultName) : ArrayResult(resultName));
    return rows;
}

// With checkNow false, a caller can read more inputs first and call CheckColumns itself later.
SMatchValues ReadSets(CRunArguments& in, bool checkNow)
{
    SMatchValues values;
    values.query = in.Matrix();
    values.train = in.Matrix();
    if (checkNow)
        CheckColumns(values);
    return values;
}

void CheckColumns(const SMatchValues& values)
{
    IFunctionCall::CHECK_MAT(values.query, values.train, CHECK_MAT_COLUMNS,
                             QStringLiteral("The 2 descriptors-sets should be with same columns at least!"));
}

void ReadOperationValues(CRunArguments& in, EMatchOperation operation, SMatchValues& values)
{
    if (operation == EMatchOperation::Knn)
        values.k = in.Int();
    if (operation == EMatchOperation::Radius)
        values.maxDistance = in.Float();
    values.mask = in.Matrix();
    // Read only for knn and radius, mirroring MatchRows, so best-match functions have no flag to
    // consume.
    if (operation != EMatchOperation::Best)
        values.compactResult = in.Int() != 0;
}

int Match(cv::DescriptorMatcher& matcher, EMatchOperation operation, const SMatchValues& values, CRunResults& out)
{
    if (operation == EMatchOperation::Best) {
        std::vector<cv::DMatch> matches;
        matcher.match(values.query, values.train, matches, values.mask);
        cv::Mat matrix;
        MatchesToFloatMat(matrix, matches);
        return out.Matrix(matrix);
    }
    std::vector<std::vector<cv::DMatch>> lists;
    if (operation == EMatchOperation::Knn)
        matcher.knnMatch(values.query, values.train, lists, values.k, values.mask, values.compactResult);
    else
        matcher.radiusMatch(values.query, values.train, lists, values.maxDistance, values.mask,
                            values.compactResult);
    // A query row without matches adds no matrix: column 0 names each
    // matrix's query row.
    std::vector<cv::Mat> matrices;
    // lists holds one vector per query row, or fewer when compactResult drops unmatched rows; for
    // knn each vector holds at most k matches.
    for (const std::vector<cv::DMatch>& list : lists) {
        cv::Mat matrix;
        MatchesToFloatMat(matrix, list);
        if (!matrix.empty())
            matrices.push_back(matrix);
    }
    return out.Array(std::move(matrices));
}

}  // namespace DescriptorMatching
