/*
 * Declares the three brute-force matching functions, for the best match, the k nearest and a
 * radius, which differ only in the EMatchOperation they hand to the shared Rows and Run. Rows
 * builds each declaration list from the common matching rows plus the norm and cross-check
 * choices. Run reads the two sets and the operation's values, then the norm and the cross-check.
 * It then makes the matcher, and DescriptorMatching::Match does the matching.
 */
#pragma once
// Brute-force descriptor matchers: every query descriptor against every train
// descriptor, by the chosen norm, optionally cross-checked.

#include "catalog/keypoints/DescriptorMatching.h"

namespace BruteForceMatching {
// The operation's rows with "norm_type" and "be_crosscheck".
std::vector<SDeclaration> Rows(DescriptorMatching::EMatchOperation operation, const char16_t* resultName);
// Refuses cross-checking for a k-nearest match unless k is 1. When k is larger than the train
// set's row count it is lowered to that count, so k = 5 against 3 train rows runs with k = 3. An
// empty train set leaves k as given.
int Run(CRunArguments& in, CRunResults& out, DescriptorMatching::EMatchOperation operation);
}  // namespace BruteForceMatching

class CImageKeypointsDescriptorMatchByBF final : public TCatalogueFunction<CImageKeypointsDescriptorMatchByBF>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorMatchByBF";
    static constexpr const char16_t* Description =
        u"Do match destriptors sets using rute-force descriptor matcher.\n"
        u"Each descriptor of the first set is compared with every descriptor of the second set to find the closest one; masks of permissible matches are supported.\n"
        u"Customized Info: Firstly call cv::Ptr<cv::BFMatcher> matcher = cv::BFMatcher::create(*) to create the matcher then call matcher->match(*).";
    static inline const std::vector<SDeclaration> Declarations = BruteForceMatching::Rows(DescriptorMatching::EMatchOperation::Best, u"dst_dmatches_bf");
    int Run(CRunArguments& in, CRunResults& out) { return BruteForceMatching::Run(in, out, DescriptorMatching::EMatchOperation::Best); }
};

class CImageKeypointsDescriptorKNNMatchByBF final : public TCatalogueFunction<CImageKeypointsDescriptorKNNMatchByBF>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorKNNMatchByBF";
    static constexpr const char16_t* Description =
        u"Do knn-match destriptors sets using rute-force descriptor matcher.\n"
        u"Customized Info: Firstly call cv::Ptr<cv::BFMatcher> matcher = cv::BFMatcher::create(*) to create the matcher then call matcher->knnMatch(*).";
    static inline const std::vector<SDeclaration> Declarations = BruteForceMatching::Rows(DescriptorMatching::EMatchOperation::Knn, u"dst_dmatches_knn_bf");
    // A cross-checked k-nearest match with k other than 1 is refused before any matcher is made.
    int Run(CRunArguments& in, CRunResults& out) { return BruteForceMatching::Run(in, out, DescriptorMatching::EMatchOperation::Knn); }
};

class CImageKeypointsDescriptorRadiusMatchByBF final : public TCatalogueFunction<CImageKeypointsDescriptorRadiusMatchByBF>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorRadiusMatchByBF";
    static constexpr const char16_t* Description =
        u"Do radius-match destriptors sets using rute-force descriptor matcher.\n"
        u"Customized Info: Firstly call cv::Ptr<cv::BFMatcher> matcher = cv::BFMatcher::create(*) to create the matcher then call matcher->radiusMatch(*).";
    static inline const std::vector<SDeclaration> Declarations = BruteForceMatching::Rows(DescriptorMatching::EMatchOperation::Radius, u"dst_dmatches_radius_bf");
    // Radius matching takes the same norm and cross-check rows, but the k clamp in Run does not
    // apply to it.
    int Run(CRunArguments& in, CRunResults& out) { return BruteForceMatching::Run(in, out, DescriptorMatching::EMatchOperation::Radius); }
};
