#pragma once
// The matching flow every descriptor matcher of the group shares: two
// descriptor sets with the same column count, one of the three operations of
// cv::DescriptorMatcher with the train set passed to the call, and the lists
// turned into a match matrix (best match) or an array of match matrices, one
// per query row that found any match.

#include "calls/CatalogueFunction.h"

#include <opencv2/features2d.hpp>

#include <vector>

namespace DescriptorMatching {

enum class EMatchOperation { Best, Knn, Radius };

// The rows of the operation around the matcher's own rows: the two sets,
// "k" or "max_distance", "mask", "be_compact_result", then `matcherRows`, then
// the result (a match matrix for the best match, an array otherwise).
std::vector<SDeclaration> MatchRows(EMatchOperation operation, const QString& maxDistanceDefault,
                                    const std::vector<SDeclaration>& matcherRows, const QString& resultName);

struct SMatchValues
{
    cv::Mat query;
    cv::Mat train;
    int k = 0;
    float maxDistance = 0.0f;
    cv::Mat mask;
    bool compactResult = false;
};

// The two sets; with `checkNow` the column check follows at once.
SMatchValues ReadSets(CRunArguments& in, bool checkNow);
// Fails the run with the library's bad-argument error when the sets' column
// counts differ.
void CheckColumns(const SMatchValues& values);
// "k" or "max_distance", "mask" and "be_compact_result" as the operation has them.
void ReadOperationValues(CRunArguments& in, EMatchOperation operation, SMatchValues& values);

// Runs the operation and appends its one result.
int Match(cv::DescriptorMatcher& matcher, EMatchOperation operation, const SMatchValues& values, CRunResults& out);

}  // namespace DescriptorMatching
