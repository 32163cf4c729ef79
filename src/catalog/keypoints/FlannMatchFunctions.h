/*
 * Declares the FLANN matching catalogue functions. Each class fixes one matching operation and one
 * index kind, and forwards both its Declarations and its Run to FlannMatching, which builds on the
 * shared DescriptorMatching flow. Rows stacks the kind's index rows and three search rows
 * (search_checks 32, search_eps 0, search_be_sorted on) into MatchRows, with a max_distance
 * default of 5. Run reads the sets and checks their columns, then reads the operation values, the
 * index values and the search values in that order, builds a cv::FlannBasedMatcher and calls
 * Match. A class's table and Run call must name the same operation and kind, or inputs are read
 * against the wrong rows.
 */
#pragma once
// FLANN descriptor matchers: the matching flow over a cv::FlannBasedMatcher
// whose index is one of seven kinds, with the kind's index values and three
// search values.

#include "catalog/keypoints/DescriptorMatching.h"

namespace FlannMatching {
// Selects both the index rows that Rows declares and the cv::flann index parameters that Run
// builds. Linear has no rows and KDTree only index_trees. LSH is the only kind whose index reading
// can refuse the run.
enum class EIndexKind { Linear, KDTree, KMeans, Composite, Lsh, Autotuned, HierarchicalClustering };
// The operation's rows with the kind's index values and the search values.
std::vector<SDeclaration> Rows(DescriptorMatching::EMatchOperation operation, EIndexKind kind,
                               const char16_t* resultName);
// Returns -1 without matching when the LSH key check refused; otherwise it returns Match's result.
// The matcher is a local object built per call, so no matcher state carries over between runs.
int Run(CRunArguments& in, CRunResults& out, DescriptorMatching::EMatchOperation operation, EIndexKind kind);
}  // namespace FlannMatching

// Best match over a linear index: Run builds LinearIndexParams with no values, so only the search
// rows shape the matcher. The result is one matrix holding at most one match per query row.
class CImageKeypointsDescriptorMatchByFlannWithLinearIndex final : public TCatalogueFunction<CImageKeypointsDescriptorMatchByFlannWithLinearIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorMatchByFlannWithLinearIndex";
    static constexpr const char16_t* Description =
        u"Do match destriptors sets using Flann-based descriptor matcher with linear index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::LinearIndexParams(), new cv::flann::SearchParams(*)); to create the matcher then call matcher->match(*).";
    // Six inputs in read order: query_descriptors, train_descriptors, mask, search_checks 32,
    // search_eps 0, search_be_sorted on, then the matrix result.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::Linear, u"dst_dmatches_linear_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::Linear); }
};

class CImageKeypointsDescriptorKNNMatchByFlannWithLinearIndex final : public TCatalogueFunction<CImageKeypointsDescriptorKNNMatchByFlannWithLinearIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorKNNMatchByFlannWithLinearIndex";
    static constexpr const char16_t* Description =
        u"Do knn-match destriptors sets using Flann-based descriptor matcher with linear index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::LinearIndexParams(), new cv::flann::SearchParams(*)); to create the matcher then call matcher->knnMatch(*).";
    // Eight inputs: the two sets, k (default 100), mask, be_compact_result, then the three search
    // rows. Run reads k before mask because ReadOperationValues does, matching this order.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::Linear, u"dst_dmatches_knn_linear_flann");
    // Passing Knn makes ReadOperationValues read k and the compact flag, and makes Match call
    // knnMatch with values.k.
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::Linear); }
};

class CImageKeypointsDescriptorRadiusMatchByFlannWithLinearIndex final : public TCatalogueFunction<CImageKeypointsDescriptorRadiusMatchByFlannWithLinearIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorRadiusMatchByFlannWithLinearIndex";
    static constexpr const char16_t* Description =
        u"Do radius-match destriptors sets using Flann-based descriptor matcher with linear index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::LinearIndexParams(), new cv::flann::SearchParams(*)); to create the matcher then call matcher->radiusMatch(*).";
    // Eight inputs, with max_distance in k's place. Its default of 5 comes from Rows rather than
    // MatchRows, so every FLANN radius function shares it.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::Linear, u"dst_dmatches_radius_linear_flann");
    // Passing Radius makes Match call radiusMatch with values.maxDistance, so the array can hold
    // fewer matrices than there are query rows, down to none.
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::Linear); }
};

// KD-tree index with the single tree-count value.
class CImageKeypointsDescriptorMatchByFlannWithKDTreeIndex final : public TCatalogueFunction<CImageKeypointsDescriptorMatchByFlannWithKDTreeIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorMatchByFlannWithKDTreeIndex";
    static constexpr const char16_t* Description =
        u"Do match destriptors sets using Flann-based descriptor matcher with kd-tree index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::KDTreeIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->match(*).";
    // Seven inputs: the sets, mask, index_trees (default 4, at least 0), then the search rows. Run
    // reads index_trees straight into KDTreeIndexParams.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::KDTree, u"dst_dmatches_kdtree_flann");
    // The sets' columns are checked before index_trees is read, so mismatched sets fail before any
    // index value is consumed.
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::KDTree); }
};

class CImageKeypointsDescriptorKNNMatchByFlannWithKDTreeIndex final : public TCatalogueFunction<CImageKeypointsDescriptorKNNMatchByFlannWithKDTreeIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorKNNMatchByFlannWithKDTreeIndex";
    static constexpr const char16_t* Description =
        u"Do knn-match destriptors sets using Flann-based descriptor matcher with kd-tree index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::KDTreeIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->knnMatch(*).";
    // Nine inputs: k comes after the sets and be_compact_result after mask, both before
    // index_trees, so the tree count is the sixth read.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::KDTree, u"dst_dmatches_knn_kdtree_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::KDTree); }
};

class CImageKeypointsDescriptorRadiusMatchByFlannWithKDTreeIndex final : public TCatalogueFunction<CImageKeypointsDescriptorRadiusMatchByFlannWithKDTreeIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorRadiusMatchByFlannWithKDTreeIndex";
    static constexpr const char16_t* Description =
        u"Do radius-match destriptors sets using Flann-based descriptor matcher with kd-tree index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::KDTreeIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->radiusMatch(*).";
    // Nine inputs as in the knn form, with max_distance replacing k. A tree count of 0 passes the
    // AtLeast(0) bound and reaches KDTreeIndexParams unchanged.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::KDTree, u"dst_dmatches_radius_kdtree_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::KDTree); }
};

// k-means index, best match; it shares its four index rows with the knn and radius k-means
// functions below through IndexRows.
class CImageKeypointsDescriptorMatchByFlannWithKMeansIndex final : public TCatalogueFunction<CImageKeypointsDescriptorMatchByFlannWithKMeansIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorMatchByFlannWithKMeansIndex";
    static constexpr const char16_t* Description =
        u"Do match destriptors sets using Flann-based descriptor matcher with kmeans index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::KMeansIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->match(*).";
    // Ten inputs: the sets, mask, index_branching 32, index_iterations 11, index_center_init_type
    // (random by default) and index_cb_index 0.2, then the search rows. The centre choice is read
    // with Choice and cast by CentersInitValue.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::KMeans, u"dst_dmatches_kmeans_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::KMeans); }
};

class CImageKeypointsDescriptorKNNMatchByFlannWithKMeansIndex final : public TCatalogueFunction<CImageKeypointsDescriptorKNNMatchByFlannWithKMeansIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorKNNMatchByFlannWithKMeansIndex";
    static constexpr const char16_t* Description =
        u"Do knn-match destriptors sets using Flann-based descriptor matcher with kmeans index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::KMeansIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->knnMatch(*).";
    // Twelve inputs: k and be_compact_result come before the four k-means values, so
    // index_branching is the sixth read and index_cb_index the ninth.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::KMeans, u"dst_dmatches_knn_kmeans_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::KMeans); }
};

class CImageKeypointsDescriptorRadiusMatchByFlannWithKMeansIndex final : public TCatalogueFunction<CImageKeypointsDescriptorRadiusMatchByFlannWithKMeansIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorRadiusMatchByFlannWithKMeansIndex";
    static constexpr const char16_t* Description =
        u"Do radius-match destriptors sets using Flann-based descriptor matcher with kmeans index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::KMeansIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->radiusMatch(*).";
    // Twelve inputs as in the knn form, with max_distance instead of k; the k-means values are
    // read in the same four steps.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::KMeans, u"dst_dmatches_radius_kmeans_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::KMeans); }
};

// Composite index: the KD-tree count and the k-means values feed one CompositeIndexParams.
class CImageKeypointsDescriptorMatchByFlannWithCompositeIndex final : public TCatalogueFunction<CImageKeypointsDescriptorMatchByFlannWithCompositeIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorMatchByFlannWithCompositeIndex";
    static constexpr const char16_t* Description =
        u"Do match destriptors sets using Flann-based descriptor matcher with composite index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::CompositeIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->match(*).";
    // Eleven inputs: index_trees comes first among the index values, ahead of the four k-means
    // values. CompositeIndexParams takes them in that order: trees, branching, iterations, centre
    // choice, cb_index.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::Composite, u"dst_dmatches_composite_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::Composite); }
};

class CImageKeypointsDescriptorKNNMatchByFlannWithCompositeIndex final : public TCatalogueFunction<CImageKeypointsDescriptorKNNMatchByFlannWithCompositeIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorKNNMatchByFlannWithCompositeIndex";
    static constexpr const char16_t* Description =
        u"Do knn-match destriptors sets using Flann-based descriptor matcher with composite index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::CompositeIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->knnMatch(*).";
    // Thirteen inputs: k and be_compact_result come before index_trees, which is therefore the
    // sixth read.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::Composite, u"dst_dmatches_knn_composite_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::Composite); }
};

class CImageKeypointsDescriptorRadiusMatchByFlannWithCompositeIndex final : public TCatalogueFunction<CImageKeypointsDescriptorRadiusMatchByFlannWithCompositeIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorRadiusMatchByFlannWithCompositeIndex";
    static constexpr const char16_t* Description =
        u"Do radius-match destriptors sets using Flann-based descriptor matcher with composite index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::CompositeIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->radiusMatch(*).";
    // Thirteen inputs as in the knn form, with max_distance taking k's place. At five values, the
    // composite kind has the most index values of any kind.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::Composite, u"dst_dmatches_radius_composite_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::Composite); }
};

// LSH index, best match; its Run is the only one in the group that can refuse after reading the
// index values.
class CImageKeypointsDescriptorMatchByFlannWithLSHIndex final : public TCatalogueFunction<CImageKeypointsDescriptorMatchByFlannWithLSHIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorMatchByFlannWithLSHIndex";
    static constexpr const char16_t* Description =
        u"Do match destriptors sets using Flann-based descriptor matcher with LSH index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::LshIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->match(*).";
    // Nine inputs: the sets, mask, index_table_number 10 (at least 0), index_key_size 10 (at most
    // 28), index_multi_prob_level 2, then the search rows.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::Lsh, u"dst_dmatches_lsh_flann");
    // The key check runs after the sets are read. With a train set of 2 columns the limit is 16
    // bits, so index_key_size 20 is refused and Run returns -1. With 4 or more columns the cap of
    // 28 already keeps the key within 8 times the columns, and an empty train set skips the check.
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::Lsh); }
};

class CImageKeypointsDescriptorKNNMatchByFlannWithLSHIndex final : public TCatalogueFunction<CImageKeypointsDescriptorKNNMatchByFlannWithLSHIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorKNNMatchByFlannWithLSHIndex";
    static constexpr const char16_t* Description =
        u"Do knn-match destriptors sets using Flann-based descriptor matcher with LSH index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::LshIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->knnMatch(*).";
    // Eleven inputs: k and be_compact_result come before the three LSH values. The key check still
    // compares index_key_size with 8 times the train set's column count.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::Lsh, u"dst_dmatches_knn_lsh_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::Lsh); }
};

// Autotuned index, best match: the four values feed AutotunedIndexParams in the order they are
// read.
class CImageKeypointsDescriptorMatchByFlannWithAutotunedIndex final : public TCatalogueFunction<CImageKeypointsDescriptorMatchByFlannWithAutotunedIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorMatchByFlannWithAutotunedIndex";
    static constexpr const char16_t* Description =
        u"Do match destriptors sets using Flann-based descriptor matcher with autotuned index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::AutotunedIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->match(*).";
    // Ten inputs: the sets, mask, index_target_precision 0.8 (at most 1), index_build_weight 0.01,
    // index_memory_weight 0, index_sample_fraction 0.1, then the search rows. All four index
    // values are read with Float.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::Autotuned, u"dst_dmatches_autotuned_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::Autotuned); }
};

class CImageKeypointsDescriptorKNNMatchByFlannWithAutotunedIndex final : public TCatalogueFunction<CImageKeypointsDescriptorKNNMatchByFlannWithAutotunedIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorKNNMatchByFlannWithAutotunedIndex";
    static constexpr const char16_t* Description =
        u"Do knn-match destriptors sets using Flann-based descriptor matcher with autotuned index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::AutotunedIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->knnMatch(*).";
    // Twelve inputs: k and be_compact_result come before the four tuning values.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::Autotuned, u"dst_dmatches_knn_autotuned_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::Autotuned); }
};

class CImageKeypointsDescriptorRadiusMatchByFlannWithAutotunedIndex final : public TCatalogueFunction<CImageKeypointsDescriptorRadiusMatchByFlannWithAutotunedIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorRadiusMatchByFlannWithAutotunedIndex";
    static constexpr const char16_t* Description =
        u"Do radius-match destriptors sets using Flann-based descriptor matcher with autotuned index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::AutotunedIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->radiusMatch(*).";
    // Twelve inputs with max_distance in k's place; a target precision of exactly 1 passes the
    // AtMost(1) bound.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::Autotuned, u"dst_dmatches_radius_autotuned_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::Autotuned); }
};

// Hierarchical clustering index, best match: it has four index values like k-means, but with a
// different set and order.
class CImageKeypointsDescriptorMatchByFlannWithHierarchicalClusteringIndex final : public TCatalogueFunction<CImageKeypointsDescriptorMatchByFlannWithHierarchicalClusteringIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorMatchByFlannWithHierarchicalClusteringIndex";
    static constexpr const char16_t* Description =
        u"Do match destriptors sets using Flann-based descriptor matcher with hierarchical clustering index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::HierarchicalClusteringIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->match(*).";
    // Ten inputs: the sets, mask, index_branching 32, index_center_init_type, index_trees 4,
    // index_leaf_size 100, then the search rows. Here the centre choice comes second and the tree
    // count third, whereas the composite kind puts its tree count first.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::HierarchicalClustering, u"dst_dmatches_hierar_clus_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Best, FlannMatching::EIndexKind::HierarchicalClustering); }
};

class CImageKeypointsDescriptorKNNMatchByFlannWithHierarchicalClusteringIndex final : public TCatalogueFunction<CImageKeypointsDescriptorKNNMatchByFlannWithHierarchicalClusteringIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorKNNMatchByFlannWithHierarchicalClusteringIndex";
    static constexpr const char16_t* Description =
        u"Do knn-match destriptors sets using Flann-based descriptor matcher with hierarchical clustering index.\n"
        u"Customized Info: Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::HierarchicalClusteringIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->knnMatch(*).";
    // Twelve inputs: k and be_compact_result come before index_branching, which is the sixth read.
    // HierarchicalClusteringIndexParams receives branching, centre choice, trees and leaf size in
    // that order.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::HierarchicalClustering, u"dst_dmatches_knn_hierar_clus_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Knn, FlannMatching::EIndexKind::HierarchicalClustering); }
};

class CImageKeypointsDescriptorRadiusMatchByFlannWithHierarchicalClusteringIndex final : public TCatalogueFunction<CImageKeypointsDescriptorRadiusMatchByFlannWithHierarchicalClusteringIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorRadiusMatchByFlannWithHierarchicalClusteringIndex";
    static constexpr const char16_t* Description =
        u"Do radius-match destriptors sets using Flann-based descriptor matcher with hierarchical clustering index.\n"
        u"Customized Info : Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::HierarchicalClusteringIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher then call matcher->radiusMatch(*).";
    // Twelve inputs, with max_distance in k's place, read as a float just before mask.
    static inline const std::vector<SDeclaration> Declarations = FlannMatching::Rows(DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::HierarchicalClustering, u"dst_dmatches_radius_hierar_clus_flann");
    int Run(CRunArguments& in, CRunResults& out) { return FlannMatching::Run(in, out, DescriptorMatching::EMatchOperation::Radius, FlannMatching::EIndexKind::HierarchicalClustering); }
};
