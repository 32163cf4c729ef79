// The brute-force and FLANN matchers against the direct library calls, and
// the group's own rules for them.

#include "catalog/CatalogueTestKit.h"
#include "catalog/keypoints/ImageKeypointsFunctions.h"
#include "catalog/keypoints/KeypointTestScenes.h"
#include "data/ArrayData.h"

#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>

#include <cstdlib>

using MatchingTest = TCatalogueTest<CImageKeypointsFunctions>;

namespace {

using KeypointTestScenes::MatchRows;
using KeypointTestScenes::Scene;

// Chooses the library call that gives the expected result: Best compares the run's single matrix
// with match(), while Knn and Radius compare its array of matrices with the lists from knnMatch()
// or radiusMatch().
enum class EMatchKind { Best, Knn, Radius };

// ORB descriptors of a scene and of the same scene a few pixels on.
cv::Mat OrbDescriptors(const cv::Mat& image)
{
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    // Caps detection at 60 features; the keypoints are thrown away and only the binary descriptor
    // rows are kept, which feed the Hamming and LSH cases.
    cv::ORB::create(60)->detectAndCompute(image, cv::noArray(), keypoints, descriptors);
    return descriptors;
}

// Float descriptors: a train set, and queries of which the first ten lie
// close to train rows and the rest anywhere (so a small radius leaves some
// query rows without matches).
cv::Mat FloatTrain() { return TestMatrix(40, 16, CV_32F, 5); }
cv::Mat FloatQuery()
{
    // Eighteen rows in all: rows 10 to 17 keep these values, and rows 0 to 9 are overwritten
    // below.
    cv::Mat query = TestMatrix(18, 16, CV_32F, 3);
    // FloatQuery relies on FloatTrain giving the same rows on every call, since the tests pass a
    // separate FloatTrain() as the train set.
    const cv::Mat train = FloatTrain();
    // Query row i becomes train row 3i plus a small offset (a test matrix divided by 64), so for i
    // = 4 its nearest train row is 12; assigning an expression to row(i) writes into query's own
    // data rather than rebinding the row header.
    for (int i = 0; i < 10; ++i)
        query.row(i) = train.row(3 * i) + TestMatrix(1, 16, CV_32F, 20 + i) / 64.0;
    return query;
}

// The matrices of the run's array result.
std::vector<cv::Mat> ArrayResult(const SCatalogueRun& run)
{
    // Item 0 must be an array; if it is not, the failed expectation is recorded and an empty
    // vector is returned, so the callers' size checks fail instead of the code dereferencing null.
    const auto* array = run.ItemAs<CNewDataArray>(0);
    EXPECT_NE(array, nullptr);
    return array ? array->GetMatrices() : std::vector<cv::Mat>();
}

// What the workbench makes of the lists: one matrix per non-empty list.
std::vector<cv::Mat> NonEmptyLists(const std::vector<std::vector<cv::DMatch>>& lists)
{
    // knnMatch and radiusMatch give one list per query row, possibly empty; dropping the empty
    // ones mirrors the workbench, so index i here is the i-th row that matched, not query row i.
    std::vector<cv::Mat> matrices;
    for (const auto& list : lists)
        if (!list.empty())
            matrices.push_back(MatchRows(list));
    return matrices;
}

// One row of MatchersGiveWhatTheLibraryGives: a catalogue function with the values it is given,
// and the library matcher built with the same values.
struct SMatchCase
{
    const char* function;
    EMatchKind kind;
    bool binary;  // ORB descriptors, else float ones
    // Sets the function's parameters on the runner after the descriptor matrices; parameters it
    // leaves unset keep their stored defaults.
    std::function<void(CCatalogueRunner&)> values;
    // Builds a fresh matcher for each case, so no index trained in an earlier case carries over.
    std::function<cv::Ptr<cv::DescriptorMatcher>()> matcher;
    // Passed to knnMatch only, and must equal the function's k, whether set by values or left at
    // the stored 100 that the default-k case relies on.
    int k = 100;
    // Passed to radiusMatch only; each radius case sets it to the function's max_distance, for
    // example 100 for the L1 case that keeps the stored default.
    float maxDistance = 5.0f;
    // Added to the trace so cases that share a function name can be told apart.
    const char* label = "";
};

// Wraps the raw IndexParams in a cv::Ptr that takes ownership, so callers pass a new object. The
// search defaults of 32 checks, eps 0 and sorted results stand for the function's stored search
// values, so a case that sets search_checks or search_eps must pass them here too, as the KD-tree
// match case does with 8 and 0.5.
cv::Ptr<cv::DescriptorMatcher> Flann(cv::flann::IndexParams* index, int checks = 32, float eps = 0.0f,
                                     bool sorted = true)
{
    return cv::makePtr<cv::FlannBasedMatcher>(cv::Ptr<cv::flann::IndexParams>(index),
                                              cv::makePtr<cv::flann::SearchParams>(checks, eps, sorted));
}

void SeedFlann()
{
    // The same seeds are set before the catalogue run and again before the library matcher, so
    // both randomised index builds start from identical generator states and their results can be
    // compared element by element.
    std::srand(7);
    cv::setRNGSeed(7);
}

// Leaves every parameter at its stored default.
const auto NoValues = [](CCatalogueRunner&) {};

}  // namespace

TEST_F(MatchingTest, MatchersGiveWhatTheLibraryGives)
{
    // The binary cases match descriptors of Scene() against those of Scene({3, 2}).
    const cv::Mat orb1 = OrbDescriptors(Scene()), orb2 = OrbDescriptors(Scene({3, 2}));
    // Stops the test early if ORB finds too few features for the binary cases to say anything.
    ASSERT_GT(orb1.rows, 20);
    ASSERT_GT(orb2.rows, 20);
    // Float cases match FloatQuery rows against FloatTrain rows; the default-k KNN case depends on
    // train having 40 rows.
    const cv::Mat query = FloatQuery(), train = FloatTrain();
    using cvflann::flann_centers_init_t;
    // Each case repeats its values on both sides: the KD-tree KNN case sets k 3 and
    // search_be_sorted 0, and its library twin is KDTreeIndexParams(4) with checks 32, eps 0 and
    // sorted false, the function's stored index_trees being 4. Numeric norm_type and
    // index_center_init_type values are paired with the library constants they must produce, such
    // as 7 with NORM_HAMMING2 and 2 with FLANN_CENTERS_KMEANSPP.
    const std::vector<SMatchCase> cases = {
        {"DescriptorMatchByBF", EMatchKind::Best, true, [](CCatalogueRunner& r) { r.Int("norm_type", 6); },
         [] { return cv::BFMatcher::create(cv::NORM_HAMMING); }},
        {"DescriptorMatchByBF", EMatchKind::Best, false, [](CCatalogueRunner& r) { r.Int("be_crosscheck", 1); },
         [] { return cv::BFMatcher::create(cv::NORM_L2, true); }, 100, 5, "L2 default, cross-checked"},
        {"DescriptorKNNMatchByBF", EMatchKind::Knn, true,
         [](CCatalogueRunner& r) { r.Int("k", 3).Int("norm_type", 7); },
         [] { return cv::BFMatcher::create(cv::NORM_HAMMING2); }, 3},
        // The stored k of 100 exceeds the 40 train rows: every row gets all 40.
        {"DescriptorKNNMatchByBF", EMatchKind::Knn, false, NoValues, [] { return cv::BFMatcher::create(); }, 100, 5,
         "default k above the train rows"},
        {"DescriptorRadiusMatchByBF", EMatchKind::Radius, true,
         [](CCatalogueRunner& r) { r.Float("max_distance", 40).Int("norm_type", 6).Int("be_compact_result", 1); },
         [] { return cv::BFMatcher::create(cv::NORM_HAMMING); }, 100, 40},
        {"DescriptorRadiusMatchByBF", EMatchKind::Radius, false, [](CCatalogueRunner& r) { r.Int("norm_type", 2); },
         [] { return cv::BFMatcher::create(cv::NORM_L1); }, 100, 100, "L1, default radius 100"},
        {"DescriptorMatchByFlannWithLinearIndex", EMatchKind::Best, false, NoValues,
         [] { return Flann(new cv::flann::LinearIndexParams()); }},
        {"DescriptorKNNMatchByFlannWithLinearIndex", EMatchKind::Knn, false, [](CCatalogueRunner& r) { r.Int("k", 2); },
         [] { return Flann(new cv::flann::LinearIndexParams()); }, 2},
        {"DescriptorRadiusMatchByFlannWithLinearIndex", EMatchKind::Radius, false,
         [](CCatalogueRunner& r) { r.Float("max_distance", 20); },
         [] { return Flann(new cv::flann::LinearIndexParams()); }, 100, 20},
        {"DescriptorMatchByFlannWithKDTreeIndex", EMatchKind::Best, false,
         [](CCatalogueRunner& r) { r.Int("index_trees", 2).Int("search_checks", 8).Float("search_eps", 0.5f); },
         [] { return Flann(new cv::flann::KDTreeIndexParams(2), 8, 0.5f); }},
        {"DescriptorKNNMatchByFlannWithKDTreeIndex", EMatchKind::Knn, false,
         [](CCatalogueRunner& r) { r.Int("k", 3).Int("search_be_sorted", 0); },
         [] { return Flann(new cv::flann::KDTreeIndexParams(4), 32, 0.0f, false); }, 3},
        {"DescriptorRadiusMatchByFlannWithKDTreeIndex", EMatchKind::Radius, false,
         [](CCatalogueRunner& r) { r.Float("max_distance", 20); },
         [] { return Flann(new cv::flann::KDTreeIndexParams(4)); }, 100, 20},
        {"DescriptorMatchByFlannWithKMeansIndex", EMatchKind::Best, false,
         [](CCatalogueRunner& r) { r.Int("index_branching", 4).Int("index_center_init_type", 2); },
         [] { return Flann(new cv::flann::KMeansIndexParams(4, 11, cvflann::FLANN_CENTERS_KMEANSPP, 0.2f)); }},
        {"DescriptorKNNMatchByFlannWithKMeansIndex", EMatchKind::Knn, false,
         [](CCatalogueRunner& r) { r.Int("k", 2).Int("index_branching", 3).Float("index_cb_index", 0.5f); },
         [] { return Flann(new cv::flann::KMeansIndexParams(3, 11, cvflann::FLANN_CENTERS_RANDOM, 0.5f)); }, 2},
        {"DescriptorRadiusMatchByFlannWithKMeansIndex", EMatchKind::Radius, false,
         [](CCatalogueRunner& r) { r.Float("max_distance", 20).Int("index_iterations", 3); },
         [] { return Flann(new cv::flann::KMeansIndexParams(32, 3, cvflann::FLANN_CENTERS_RANDOM, 0.2f)); }, 100, 20},
        {"DescriptorMatchByFlannWithCompositeIndex", EMatchKind::Best, false, NoValues,
         [] { return Flann(new cv::flann::CompositeIndexParams(4, 32, 11, cvflann::FLANN_CENTERS_RANDOM, 0.2f)); }},
        {"DescriptorKNNMatchByFlannWithCompositeIndex", EMatchKind::Knn, false,
         [](CCatalogueRunner& r) { r.Int("k", 2).Int("index_trees", 1).Int("index_branching", 5); },
         [] { return Flann(new cv::flann::CompositeIndexParams(1, 5, 11, cvflann::FLANN_CENTERS_RANDOM, 0.2f)); }, 2},
        {"DescriptorRadiusMatchByFlannWithCompositeIndex", EMatchKind::Radius, false,
         [](CCatalogueRunner& r) { r.Float("max_distance", 20).Int("index_center_init_type", 1); },
         [] { return Flann(new cv::flann::CompositeIndexParams(4, 32, 11, cvflann::FLANN_CENTERS_GONZALES, 0.2f)); },
         100, 20},
        {"DescriptorMatchByFlannWithLSHIndex", EMatchKind::Best, true, NoValues,
         [] { return Flann(new cv::flann::LshIndexParams(10, 10, 2)); }},
        {"DescriptorKNNMatchByFlannWithLSHIndex", EMatchKind::Knn, true,
         [](CCatalogueRunner& r) { r.Int("k", 2).Int("index_table_number", 6).Int("index_key_size", 12).Int("index_multi_prob_level", 1); },
         [] { return Flann(new cv::flann::LshIndexParams(6, 12, 1)); }, 2},
        {"DescriptorMatchByFlannWithAutotunedIndex", EMatchKind::Best, false, NoValues,
         [] { return Flann(new cv::flann::AutotunedIndexParams(0.8f, 0.01f, 0.0f, 0.1f)); }},
        {"DescriptorKNNMatchByFlannWithAutotunedIndex", EMatchKind::Knn, false,
         [](CCatalogueRunner& r) { r.Int("k", 2).Float("index_target_precision", 0.6f).Float("index_sample_fraction", 0.5f); },
         [] { return Flann(new cv::flann::AutotunedIndexParams(0.6f, 0.01f, 0.0f, 0.5f)); }, 2},
        {"DescriptorRadiusMatchByFlannWithAutotunedIndex", EMatchKind::Radius, false,
         [](CCatalogueRunner& r) { r.Float("max_distance", 20).Float("index_memory_weight", 0.5f); },
         [] { return Flann(new cv::flann::AutotunedIndexParams(0.8f, 0.01f, 0.5f, 0.1f)); }, 100, 20},
        {"DescriptorMatchByFlannWithHierarchicalClusteringIndex", EMatchKind::Best, false, NoValues,
         [] { return Flann(new cv::flann::HierarchicalClusteringIndexParams(32, cvflann::FLANN_CENTERS_RANDOM, 4, 100)); }},
        // The hierarchical index takes the groupwise centres the others refuse.
        {"DescriptorKNNMatchByFlannWithHierarchicalClusteringIndex", EMatchKind::Knn, false,
         [](CCatalogueRunner& r) { r.Int("k", 2).Int("index_branching", 4).Int("index_center_init_type", 3).Int("index_leaf_size", 5); },
         [] { return Flann(new cv::flann::HierarchicalClusteringIndexParams(4, cvflann::FLANN_CENTERS_GROUPWISE, 4, 5)); }, 2},
        {"DescriptorRadiusMatchByFlannWithHierarchicalClusteringIndex", EMatchKind::Radius, false,
         [](CCatalogueRunner& r) { r.Float("max_distance", 20).Int("index_trees", 2); },
         [] { return Flann(new cv::flann::HierarchicalClusteringIndexParams(32, cvflann::FLANN_CENTERS_RANDOM, 2, 100)); },
         100, 20},
    };
    for (const SMatchCase& c : cases) {
        // Names the function and label in every failure inside this iteration.
        SCOPED_TRACE(std::string(c.function) + " " + c.label);
        const cv::Mat& q = c.binary ? orb1 : query;
        const cv::Mat& t = c.binary ? orb2 : train;
        CCatalogueRunner runner = Runner(QString::fromLatin1(c.function));
        // The descriptor matrices go in before the values, so each case only adds parameters.
        runner.Matrix("query_descriptors", q).Matrix("train_descriptors", t);
        c.values(runner);
        // FLANN draws from both the C library's and OpenCV's generators.
        SeedFlann();
        // The catalogue side runs first; its error text is shown if it refuses.
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // Each case's run must give exactly one item: a matrix for Best, an array for Knn and
        // Radius.
        ASSERT_EQ(run.Count(), 1);
        SeedFlann();
        // Nothing draws from the generators between the reseed and the library call, so the
        // library side sees the same sequence as the run did.
        const cv::Ptr<cv::DescriptorMatcher> matcher = c.matcher();
        // Best yields one match per query row, so the whole result is compared as a single matrix
        // and the list handling is skipped.
        if (c.kind == EMatchKind::Best) {
            std::vector<cv::DMatch> matches;
            matcher->match(q, t, matches);
            EXPECT_TRUE(SameMatrix(run.MatrixAt(0), MatchRows(matches)));
            continue;
        }
        std::vector<std::vector<cv::DMatch>> lists;
        if (c.kind == EMatchKind::Knn)
            matcher->knnMatch(q, t, lists, c.k);
        else
            matcher->radiusMatch(q, t, lists, c.maxDistance);
        // The expected side drops empty lists the same way, so the two vectors line up by
        // position.
        const std::vector<cv::Mat> expected = NonEmptyLists(lists), actual = ArrayResult(run);
        // Equal sizes show the function dropped exactly as many rows as the library left empty.
        ASSERT_EQ(actual.size(), expected.size());
        // Guards against a case where nothing matches, in which both sides are empty and the
        // comparison proves nothing.
        ASSERT_FALSE(expected.empty()) << "a weak case: nothing matches";
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(SameMatrix(actual[i], expected[i])) << "list " << i;
    }
}

// Radius matching drops the rows without matches, compact or not; column 0
// still names each matrix's query row.
TEST_F(MatchingTest, RadiusArraysHoldOnlyTheRowsThatMatched)
{
    // The result must be the same whether be_compact_result is off or on.
    for (int compact : {0, 1}) {
        SCOPED_TRACE(compact);
        // With radius 20 only the ten query rows built near train rows are expected to find
        // matches; rows 10 to 17 find none and are dropped.
        const SCatalogueRun run = Runner("DescriptorRadiusMatchByFlannWithLinearIndex")
                                      .Matrix("query_descriptors", FloatQuery())
                                      .Matrix("train_descriptors", FloatTrain())
                                      .Float("max_distance", 20)
                                      .Int("be_compact_result", compact)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        const std::vector<cv::Mat> matrices = ArrayResult(run);
        // Exactly ten matrices: one for each near row, none for the others.
        ASSERT_EQ(matrices.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            // Row 0 of each matrix must pair query row i with its nearest train row 3i; for i = 4
            // it reads 4 and 12, stored as floats.
            EXPECT_EQ(matrices[i].at<float>(0, 0), static_cast<float>(i));
            EXPECT_EQ(matrices[i].at<float>(0, 1), static_cast<float>(3 * i));
        }
    }
}

TEST_F(MatchingTest, EmptySetsGiveEmptyResults)
{
    // Empty query and train sets are accepted rather than refused.
    const SCatalogueRun best = Runner("DescriptorMatchByBF").Matrix("query_descriptors", cv::Mat())
                                   .Matrix("train_descriptors", cv::Mat()).Run();
    ASSERT_EQ(best.result, 0) << best.error.toStdString();
    ASSERT_EQ(best.Count(), 1);
    // The match function gives one empty matrix.
    EXPECT_TRUE(best.MatrixAt(0).empty());
    for (const char* name : {"DescriptorKNNMatchByBF", "DescriptorRadiusMatchByBF"}) {
        const SCatalogueRun run = Runner(name).Matrix("query_descriptors", cv::Mat())
                                      .Matrix("train_descriptors", cv::Mat()).Run();
        ASSERT_EQ(run.result, 0) << name << ": " << run.error.toStdString();
        // The KNN and radius functions give an array item that holds no matrices.
        EXPECT_TRUE(ArrayResult(run).empty()) << name;
    }
}

// Every matcher checks the column counts before it makes anything.
TEST_F(MatchingTest, SetsOfDifferentWidthsAreRefused)
{
    // Walks the whole group, so any matcher added later is checked too.
    CImageKeypointsFunctions& group = TheGroup();
    int matchers = 0;
    for (int i = 0; i < group.GetFunctionCount(); ++i) {
        IFunctionCall& function = *group.GetFunction(i);
        // Counts as a matcher any function whose name starts with Descriptor and does not contain
        // Compute.
        if (!function.GetName().startsWith(QStringLiteral("Descriptor")) || function.GetName().contains(u"Compute"))
            continue;
        ++matchers;
        // Five float rows each, of 32 and 64 columns, so only the width differs.
        const SCatalogueRun run = CCatalogueRunner(function)
                                      .Matrix("query_descriptors", TestMatrix(5, 32, CV_32F))
                                      .Matrix("train_descriptors", TestMatrix(5, 64, CV_32F))
                                      .Run();
        EXPECT_TRUE(Refused(run, "The 2 descriptors-sets should be with same columns at least!"))
            << function.GetName().toStdString();
    }
    // Pins the filter: 23 is the number of distinct function names in
    // MatchersGiveWhatTheLibraryGives, three brute-force ones and twenty FLANN ones.
    EXPECT_EQ(matchers, 23);
}

// Values the library would crash or hang on are refused naming the value;
// what it refuses itself ends with its own text.
TEST_F(MatchingTest, UnsafeAndRefusedValues)
{
    // Binary descriptors for the LSH cases and for the KD-tree case that needs float elements.
    const cv::Mat orb = OrbDescriptors(Scene());
    // Six one-byte descriptors: eight bits, fewer than the stored LSH key size of 10.
    const cv::Mat oneByteSet = TestMatrix(6, 1, CV_8U);
    struct SCase
    {
        const char* function;
        cv::Mat descriptors;
        std::function<void(CCatalogueRunner&)> values;
        const char* text;
    };
    // Texts that name a parameter and its value come from the group's own checks; the others are
    // the library's words: norm_type 6 on float rows fails in batchDistance, k 0 fails the knn > 0
    // assertion, LSH on float rows or KD-tree on ORB rows fails in buildIndex_, and center init
    // type 3 is refused by the k-means and composite indexes, though the hierarchical one takes
    // it.
    const std::vector<SCase> cases = {
        {"DescriptorKNNMatchByBF", FloatTrain(), [](CCatalogueRunner& r) { r.Int("k", 2).Int("be_crosscheck", 1); },
         "be_crosscheck works only with k = 1; k is 2."},
        {"DescriptorMatchByBF", FloatTrain(), [](CCatalogueRunner& r) { r.Int("norm_type", 6); }, "batchDistance"},
        {"DescriptorKNNMatchByBF", FloatTrain(), [](CCatalogueRunner& r) { r.Int("k", 0); }, "knn > 0"},
        {"DescriptorMatchByFlannWithKDTreeIndex", FloatTrain(), [](CCatalogueRunner& r) { r.Int("index_trees", -1); },
         "DescriptorMatchByFlannWithKDTreeIndex: the parameter \"index_trees\" must be at least 0; it is -1."},
        {"DescriptorMatchByFlannWithCompositeIndex", FloatTrain(), [](CCatalogueRunner& r) { r.Int("index_trees", -2); },
         "the parameter \"index_trees\" must be at least 0; it is -2."},
        {"DescriptorMatchByFlannWithHierarchicalClusteringIndex", FloatTrain(),
         [](CCatalogueRunner& r) { r.Int("index_trees", -1); }, "the parameter \"index_trees\" must be at least 0"},
        {"DescriptorMatchByFlannWithLSHIndex", oneByteSet, NoValues,
         "index_key_size must not exceed the 8 bits of a descriptor; it is 10."},
        {"DescriptorMatchByFlannWithLSHIndex", orb, [](CCatalogueRunner& r) { r.Int("index_key_size", 30); },
         "the parameter \"index_key_size\" must be at most 28; it is 30."},
        {"DescriptorMatchByFlannWithLSHIndex", orb, [](CCatalogueRunner& r) { r.Int("index_table_number", -1); },
         "the parameter \"index_table_number\" must be at least 0; it is -1."},
        {"DescriptorMatchByFlannWithLSHIndex", orb, [](CCatalogueRunner& r) { r.Int("index_key_size", 0); },
         "Invalid key_size (=0)"},
        {"DescriptorMatchByFlannWithAutotunedIndex", FloatTrain(),
         [](CCatalogueRunner& r) { r.Float("index_target_precision", 1.5f); },
         "the parameter \"index_target_precision\" must be at most 1; it is 1.5."},
        // The element type each index needs, and the library's words for it.
        {"DescriptorMatchByFlannWithLSHIndex", FloatTrain(), [](CCatalogueRunner& r) { r.Int("index_key_size", 8); },
         "buildIndex_"},
        {"DescriptorMatchByFlannWithKDTreeIndex", orb, NoValues, "buildIndex_"},
        // The stored k of 100 against 40 train rows.
        {"DescriptorKNNMatchByFlannWithLinearIndex", FloatTrain(), NoValues, "(size_t)knn <= index_->size()"},
        {"DescriptorMatchByFlannWithKMeansIndex", FloatTrain(), [](CCatalogueRunner& r) { r.Int("index_center_init_type", 3); },
         "Unknown algorithm for choosing initial centers."},
        {"DescriptorMatchByFlannWithCompositeIndex", FloatTrain(),
         [](CCatalogueRunner& r) { r.Int("index_center_init_type", 3); }, "Unknown algorithm for choosing initial centers."},
        {"DescriptorMatchByFlannWithKMeansIndex", FloatTrain(), [](CCatalogueRunner& r) { r.Int("index_branching", 1); },
         "Branching factor must be at least 2"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.function);
        CCatalogueRunner runner = Runner(QString::fromLatin1(c.function));
        // The same set serves as query and train, so the width check passes and each case reaches
        // its own rule.
        runner.Matrix("query_descriptors", c.descriptors).Matrix("train_descriptors", c.descriptors);
        c.values(runner);
        EXPECT_TRUE(Refused(runner.Run(), QString::fromLatin1(c.text)));
    }
}

TEST_F(MatchingTest, DescriptionsKeepTheirWording)
{
    // Each description is compared whole, so any change of wording, spacing or punctuation,
    // including the space before the colon in the hierarchical case, makes it fail.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"DescriptorRadiusMatchByBF",
         "Do radius-match destriptors sets using rute-force descriptor matcher.\nCustomized Info: Firstly call "
         "cv::Ptr<cv::BFMatcher> matcher = cv::BFMatcher::create(*) to create the matcher then call "
         "matcher->radiusMatch(*)."},
        {"DescriptorMatchByFlannWithLinearIndex",
         "Do match destriptors sets using Flann-based descriptor matcher with linear index.\nCustomized Info: Firstly "
         "call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::LinearIndexParams(), new "
         "cv::flann::SearchParams(*)); to create the matcher then call matcher->match(*)."},
        {"DescriptorKNNMatchByFlannWithKMeansIndex",
         "Do knn-match destriptors sets using Flann-based descriptor matcher with kmeans index.\nCustomized Info: "
         "Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new cv::flann::KMeansIndexParams(*), new "
         "cv::flann::SearchParams(*)); to create the matcher then call matcher->knnMatch(*)."},
        {"DescriptorRadiusMatchByFlannWithHierarchicalClusteringIndex",
         "Do radius-match destriptors sets using Flann-based descriptor matcher with hierarchical clustering "
         "index.\nCustomized Info : Firstly call cv::FlannBasedMatcher matcher = cv::FlannBasedMatcher(new "
         "cv::flann::HierarchicalClusteringIndexParams(*), new cv::flann::SearchParams(*)); to create the matcher "
         "then call matcher->radiusMatch(*)."},
    };
    for (const auto& [name, description] : cases)
        EXPECT_EQ(Function(QString::fromLatin1(name)).GetDescription().toStdString(), description);
    // The brute-force match description has three lines; only the first is pinned here.
    const QStringList bf = Function("DescriptorMatchByBF").GetDescription().split(u'\n');
    ASSERT_EQ(bf.size(), 3);
    EXPECT_EQ(bf[0], "Do match destriptors sets using rute-force descriptor matcher.");
}
