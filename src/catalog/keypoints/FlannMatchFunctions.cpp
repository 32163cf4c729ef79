#include "catalog/keypoints/FlannMatchFunctions.h"

#include "catalog/keypoints/KeypointOptions.h"

#include <opencv2/flann.hpp>

namespace FlannMatching {
namespace {

SDeclaration IndexInt(const char* name, const char* defaultText)
{
    return IntNumber(QString::fromLatin1(name), QString::fromLatin1(defaultText));
}
SDeclaration IndexFloat(const char* name, const char* defaultText)
{
    return FloatNumber(QString::fromLatin1(name), QString::fromLatin1(defaultText));
}
// A tree count below 0 makes the library allocate an array of negative length.
SDeclaration Trees()
{
    return IndexInt("index_trees", "4").AtLeast(0);
}
SDeclaration CentersInit()
{
    return Option(QStringLiteral("index_center_init_type"), KeypointOptions::FlannCentersInitRows,
                  cvflann::FLANN_CENTERS_RANDOM);
}

// Each kind's index values in declaration order: the composite and the
// hierarchical-clustering kinds share names but not their order.
std::vector<SDeclaration> IndexRows(EIndexKind kind)
{
    switch (kind) {
    case EIndexKind::Linear:
        return {};
    case EIndexKind::KDTree:
        return {Trees()};
    case EIndexKind::KMeans:
        return {IndexInt("index_branching", "32"), IndexInt("index_iterations", "11"), CentersInit(),
                IndexFloat("index_cb_index", "0.2")};
    case EIndexKind::Composite:
        return {Trees(), IndexInt("index_branching", "32"), IndexInt("index_iterations", "11"), CentersInit(),
                IndexFloat("index_cb_index", "0.2")};
    case EIndexKind::Lsh:
        // Each key bit doubles the tables the library builds: 29 takes
        // seconds, 32 does not end.
        return {IndexInt("index_table_number", "10").AtLeast(0), IndexInt("index_key_size", "10").AtMost(28),
                IndexInt("index_multi_prob_level", "2")};
    case EIndexKind::Autotuned:
        // A precision above 1 can never be reached: the tuner searches forever.
        return {IndexFloat("index_target_precision", "0.8").AtMost(1), IndexFloat("index_build_weight", "0.01"),
                IndexFloat("index_memory_weight", "0"), IndexFloat("index_sample_fraction", "0.1")};
    case EIndexKind::HierarchicalClustering:
        return {IndexInt("index_branching", "32"), CentersInit(), Trees(), IndexInt("index_leaf_size", "100")};
    }
    return {};
}

// The library reads the index's centre choice as its enum, unchecked: only
// listed values are cast (3, GROUPWISE, is listed; the k-means and composite
// indexes refuse it themselves).
cvflann::flann_centers_init_t CentersInitValue(int value)
{
    return static_cast<cvflann::flann_centers_init_t>(value);
}

// The index parameters of the kind, read in declaration order; null after
// refusing the run.
cv::Ptr<cv::flann::IndexParams> ReadIndexParams(CRunArguments& in, CRunResults& out, EIndexKind kind,
                                                const DescriptorMatching::SMatchValues& values)
{
    switch (kind) {
    case EIndexKind::Linear:
        return cv::makePtr<cv::flann::LinearIndexParams>();
    case EIndexKind::KDTree: {
        const int trees = in.Int();
        return cv::makePtr<cv::flann::KDTreeIndexParams>(trees);
    }
    case EIndexKind::KMeans: {
        const int branching = in.Int();
        const int iterations = in.Int();
        const int centers = in.Choice();
        const float cbIndex = in.Float();
        return cv::makePtr<cv::flann::KMeansIndexParams>(branching, iterations, CentersInitValue(centers), cbIndex);
    }
    case EIndexKind::Composite: {
        const int trees = in.Int();
        const int branching = in.Int();
        const int iterations = in.Int();
        const int centers = in.Choice();
        const float cbIndex = in.Float();
        return cv::makePtr<cv::flann::CompositeIndexParams>(trees, branching, iterations, CentersInitValue(centers),
                                                            cbIndex);
    }
    case EIndexKind::Lsh: {
        const int tables = in.Int();
        const int keySize = in.Int();
        const int probeLevel = in.Int();
        // A key of more bits than a descriptor has makes the library read
        // past the descriptors and corrupt its heap.
        if (keySize > 8 * values.train.cols && values.train.rows > 0) {
            out.Refuse(QStringLiteral("index_key_size must not exceed the %1 bits of a descriptor; it is %2.")
                           .arg(8 * values.train.cols)
                           .arg(keySize));
            return {};
        }
        return cv::makePtr<cv::flann::LshIndexParams>(tables, keySize, probeLevel);
    }
    case EIndexKind::Autotuned: {
        const float precision = in.Float();
        const float buildWeight = in.Float();
        const float memoryWeight = in.Float();
        const float sampleFraction = in.Float();
        return cv::makePtr<cv::flann::AutotunedIndexParams>(precision, buildWeight, memoryWeight, sampleFraction);
    }
    case EIndexKind::HierarchicalClustering: {
        const int branching = in.Int();
        const int centers = in.Choice();
        const int trees = in.Int();
        const int leafSize = in.Int();
        return cv::makePtr<cv::flann::HierarchicalClusteringIndexParams>(branching, CentersInitValue(centers), trees,
                                                                         leafSize);
    }
    }
    return {};
}

}  // namespace
}  // namespace FlannMatching

namespace FlannMatching {

std::vector<SDeclaration> Rows(DescriptorMatching::EMatchOperation operation, EIndexKind kind,
                               const char16_t* resultName)
{
    std::vector<SDeclaration> rows = IndexRows(kind);
    rows.push_back(IntNumber(QStringLiteral("search_checks"), QStringLiteral("32")));
    rows.push_back(FloatNumber(QStringLiteral("search_eps"), QStringLiteral("0")));
    rows.push_back(CheckBox(QStringLiteral("search_be_sorted"), QStringLiteral("1")));
    return DescriptorMatching::MatchRows(operation, QStringLiteral("5"), rows, QString::fromUtf16(resultName));
}

int Run(CRunArguments& in, CRunResults& out, DescriptorMatching::EMatchOperation operation, EIndexKind kind)
{
    DescriptorMatching::SMatchValues values = DescriptorMatching::ReadSets(in, true);
    DescriptorMatching::ReadOperationValues(in, operation, values);
    const cv::Ptr<cv::flann::IndexParams> indexParams = ReadIndexParams(in, out, kind, values);
    if (!indexParams)
        return -1;
    const int checks = in.Int();
    const float eps = in.Float();
    const bool sorted = in.Int() != 0;
    cv::FlannBasedMatcher matcher(indexParams, cv::makePtr<cv::flann::SearchParams>(checks, eps, sorted));
    return DescriptorMatching::Match(matcher, operation, values, out);
}

}  // namespace FlannMatching
