/*
 * Declares the k-means catalogue function. It has its help text, the list of initial-centre
 * choices shown to the user, and the parameter declarations. Run reads those parameters in order:
 * data, K, optional starting labels, termination criteria, attempts and flag. It then writes the
 * labels and the centres as its two results.
 */
#pragma once
// k-means clustering of the rows of a matrix.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/core.hpp>

class CBasicMachineLearningKMeans final : public TCatalogueFunction<CBasicMachineLearningKMeans>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"kmeans";
    static constexpr const char16_t* Description =
        u"The function kmeans implements a k-means algorithm that finds the centers of cluster_count clusters and "
        u"groups the input samples around the clusters.As an output, bestLabels[i] contains a 0-based cluster index "
        u"for the sample stored in the row[i] of the samples matrix.";
    // How the first centres are chosen, in the order the list shows them.
    static constexpr SOptionRow FlagRows[] = {
        {u"KMEANS_RANDOM_CENTERS", cv::KMEANS_RANDOM_CENTERS},
        {u"KMEANS_PP_CENTERS", cv::KMEANS_PP_CENTERS},
        {u"KMEANS_USE_INITIAL_LABELS", cv::KMEANS_USE_INITIAL_LABELS}};
    // best_labels is read as a copy. When KMEANS_USE_INITIAL_LABELS is chosen it must hold one
    // CV_32S label per sample, in one row or column, or Run refuses. A single-row data matrix
    // counts its columns as the samples.
    static inline const SDeclaration Declarations[] = {MatrixParameter("data"), IntNumber("K", "3"),
        OptionalMatrixParameter("best_labels"),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps), IntNumber("termcri_max", "30"),
        DoubleNumber("termcri_epsi", "0.000010"), IntNumber("attemps", "3"),
        Option("kmean_flag", FlagRows, cv::KMEANS_RANDOM_CENTERS), MatrixResult("kmeans_best_labels"),
        MatrixResult("kmeans_centers")};
    int Run(CRunArguments& in, CRunResults& out);
};
