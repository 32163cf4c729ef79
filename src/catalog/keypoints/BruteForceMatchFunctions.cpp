#include "catalog/keypoints/BruteForceMatchFunctions.h"

#include "calls/CatalogueOptions.h"

#include <algorithm>

namespace BruteForceMatching {
namespace {
// The norms a brute-force matcher offers.
constexpr auto BruteForceNormRows =
    OptionRows(NormTypeRows, {cv::NORM_L1, cv::NORM_L2, cv::NORM_HAMMING, cv::NORM_HAMMING2});
}  // namespace

std::vector<SDeclaration> Rows(DescriptorMatching::EMatchOperation operation, const char16_t* resultName)
{
    return DescriptorMatching::MatchRows(
        operation, QStringLiteral("100"),
        {Option(QStringLiteral("norm_type"), BruteForceNormRows, cv::NORM_L2),
         CheckBox(QStringLiteral("be_crosscheck"))},
        QString::fromUtf16(resultName));
}

int Run(CRunArguments& in, CRunResults& out, DescriptorMatching::EMatchOperation operation)
{
    using DescriptorMatching::EMatchOperation;
    // The best match checks the columns after all its values are read, the
    // others right after the two sets.
    DescriptorMatching::SMatchValues values = DescriptorMatching::ReadSets(in, operation != EMatchOperation::Best);
    DescriptorMatching::ReadOperationValues(in, operation, values);
    const int normType = in.Choice();
    const bool crossCheck = in.Int() != 0;
    if (operation == EMatchOperation::Best)
        DescriptorMatching::CheckColumns(values);
    if (operation == EMatchOperation::Knn && crossCheck && values.k != 1)
        return out.Refuse(QStringLiteral("be_crosscheck works only with k = 1; k is %1.").arg(values.k));
    // No row can have more neighbours than the train set has rows; a larger k
    // gives the same lists, but the library reserves room for k of them
    // first (k = 2147483647 fails to allocate).
    if (operation == EMatchOperation::Knn && values.k > values.train.rows && values.train.rows > 0)
        values.k = values.train.rows;
    const cv::Ptr<cv::BFMatcher> matcher = cv::BFMatcher::create(normType, crossCheck);
    return DescriptorMatching::Match(*matcher, operation, values, out);
}

}  // namespace BruteForceMatching
