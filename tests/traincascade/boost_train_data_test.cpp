/*
 * Tests the precalculated training data a cascade stage builds from a feature evaluator. It covers
 * how the megabyte budgets decide how many features get cached values and sorted index lists, and
 * that those lists are permutations ordered by value. It also checks that features outside the
 * budgets give the same ordered values, that thread count leaves the result unchanged, which
 * inputs are refused, how subsampling renumbers the kept samples, and where labels and values come
 * from once the buffers are released. Block and OrderedValues wrap the data's buffer readers so
 * the tests can compare plain vectors.
 */
#include "StageTestSupport.h"

#include <opencv2/core/utility.hpp>

#include <climits>

namespace boost_train_data_test {

using stagetests::CaughtError;
using stagetests::CoutCapture;
using stagetests::FunctionEvaluator;
using stagetests::Labels;
using stagetests::TableEvaluator;
using stagetests::TwoClassSet;
using stagetests::TwoClassTable;

// Block b of a node as ints.
std::vector<int> Block(CvCascadeBoostTrainData& data, CvDTreeVertex* node, int b)
{
    std::vector<int> buf(static_cast<size_t>(node->sample_count) + 1);
    // buf is scratch for the reader. The returned pointer, not buf, is where the block is read
    // from.
    const int* block = data.read_node_block(node, b, buf.data());
    return std::vector<int>(block, block + node->sample_count);
}

// The node's values of variable vi in ascending order, and their positions.
void OrderedValues(CvCascadeBoostTrainData& data, CvDTreeVertex* node, int vi, std::vector<float>& values,
                   std::vector<int>& positions)
{
    const int n = node->sample_count;
    std::vector<float> valuesBuf(static_cast<size_t>(n));
    std::vector<int> sortedBuf(static_cast<size_t>(n));
    std::vector<int> sampleBuf(static_cast<size_t>(n));
    const float* ordered = nullptr;
    const int* sorted = nullptr;
    // The three buffers give the reader n entries of scratch each, and ordered and sorted are set
    // to point at the results.
    data.get_node_ordered_values(node, vi, valuesBuf.data(), sortedBuf.data(), &ordered, &sorted, sampleBuf.data());
    values.assign(ordered, ordered + n);
    positions.assign(sorted, sorted + n);
}

TEST(CascadeBoostTrainData, BudgetsInMegabytesSetHowManyFeaturesArePrecalculated)
{
    const struct
    {
        int samples, vars, valueMb, indexMb, maxCatCount;
        int expectVal, expectIdx;
        bool expect16u;
    } cases[] = {
        {1000, 1000, 1, 1, 0, 262, 524, true},  // 1048576 / 4000 = 262.1, / 2000 = 524.3
        {1000, 300, 1, 1, 0, 262, 300, true},   // capped by the variable count
        {70000, 8, 1, 1, 0, 4, 4, false},       // 32-bit entries: 3.7 rounds to 4, not 7.5 to 7
        {1000, 1000, 1, 1, 256, 262, 0, true},  // categorical features get no sorted lists
        {2000, 1000, 3, 1, 0, 393, 262, true},  // 393.2 and 262.1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, " << c.vars << " variables");
        const std::vector<int> labels = Labels(c.samples / 2, c.samples - c.samples / 2);
        // Values are (7v + s) % 13. A nonzero category count makes every variable categorical.
        FunctionEvaluator evaluator(c.vars, labels, [](int v, int s) { return static_cast<float>((v * 7 + s) % 13); },
                                    c.maxCatCount);
        CoutCapture out;
        CvCascadeBoostTrainData data(&evaluator, c.samples, c.valueMb, c.indexMb);
        EXPECT_EQ(data.numPrecalcVal, c.expectVal);
        EXPECT_EQ(data.numPrecalcIdx, c.expectIdx);
        // Indices are 16-bit for 1000 or 2000 samples, but 32-bit for 70000 samples.
        EXPECT_EQ(data.is_buffer_16u, c.expect16u);
        EXPECT_EQ(data.valueCache.rows, c.expectVal);
        // Row blocks hold the sorted lists followed by two more rows: a label row at
        // buffer_var_count - 1 and a sample-index row at buffer_var_count.
        EXPECT_EQ(data.buffer_var_count, c.expectIdx + 1);
        EXPECT_EQ(data.get_row_block_length(), (c.expectIdx + 2) * c.samples);
        // Room for at least two row blocks: the root's in row 0 and a subsample's in row 1.
        EXPECT_GE(data.buffer.total(), 2u * static_cast<size_t>(data.get_row_block_length()));
        EXPECT_EQ(data.var_count, c.vars);
        EXPECT_EQ(data.cat_var_count, c.maxCatCount ? c.vars : 0);
        // Ordered variables report 2 as the category count.
        EXPECT_EQ(data.max_cat_count, c.maxCatCount ? c.maxCatCount : 2);
        // Ordered variable v has type code -(v + 1), and a categorical variable has code v. For
        // example, v = 0 gives -1, and v = vars - 1 gives -vars.
        EXPECT_EQ(data.get_var_type_code(0), c.maxCatCount ? 0 : -1);
        EXPECT_EQ(data.get_var_type_code(c.vars - 1), c.maxCatCount ? c.vars - 1 : -c.vars);
        EXPECT_EQ(out.text().rfind("Precalculation time: ", 0), 0u) << out.text();
    }
}

TEST(CascadeBoostTrainData, PrecalculatesValuesAndSortedListsForTheRoot)
{
    // 300 samples, values in steps of 0.5 so that many tie; 1 MB holds every
    // one of the 40 features.
    TwoClassSet set(150, 150, 40, 5, 1.f, 0.5f, 11);
    const cv::Mat& table = set.table;
    CoutCapture out;
    CvCascadeBoostTrainData data(&set.evaluator, 300, 1, 1);
    ASSERT_EQ(data.numPrecalcVal, 40);
    ASSERT_EQ(data.numPrecalcIdx, 40);
    CvDTreeVertex* root = data.root_node;
    ASSERT_EQ(root->sample_count, 300);
    // The root's blocks live in buffer row 0.
    EXPECT_EQ(root->buffer_row, 0);

    std::vector<int> identity(300);
    std::iota(identity.begin(), identity.end(), 0);
    // The sample-index row at the root maps each position to itself.
    EXPECT_EQ(Block(data, root, data.buffer_var_count), identity);
    for (int v = 0; v < 40; ++v) {
        SCOPED_TRACE(v);
        // Cached values must equal the table exactly.
        EXPECT_EQ(cv::norm(data.valueCache.row(v), table.row(v), cv::NORM_INF), 0.0);
        const std::vector<int> sorted = Block(data, root, v);
        std::vector<int> check = sorted;
        std::sort(check.begin(), check.end());
        ASSERT_EQ(check, identity); // a permutation of the samples
        for (int i = 1; i < 300; ++i) {
            const float a = table.at<float>(v, sorted[i - 1]);
            const float b = table.at<float>(v, sorted[i]);
            ASSERT_TRUE(a < b || (a == b && sorted[i - 1] < sorted[i])) << i; // ties keep sample order
        }
    }
    // Every sample has a value for the last variable.
    EXPECT_EQ(root->get_valid_count(39), 300);
}

TEST(CascadeBoostTrainData, FeaturesBeyondTheBudgetsGiveTheSameOrderedValues)
{
    // 1 MB of values and indices over 2000 samples: 131 features with values
    // and sorted lists, 131 .. 261 with sorted lists only, the rest neither.
    TwoClassSet set(1000, 1000, 300, 10, 1.f, 0.25f, 5);
    const cv::Mat& table = set.table;
    CoutCapture out;
    CvCascadeBoostTrainData data(&set.evaluator, 2000, 1, 1);
    ASSERT_EQ(data.numPrecalcVal, 131);
    ASSERT_EQ(data.numPrecalcIdx, 262);
    // 4 MB holds 524 features at 2000 samples, so all 300 are cached.
    CvCascadeBoostTrainData whole(&set.evaluator, 2000, 4, 4);
    ASSERT_EQ(whole.numPrecalcVal, 300);
    for (int v : {0, 130, 131, 200, 261, 262, 299}) {
        SCOPED_TRACE(v);
        std::vector<float> values, wholeValues;
        std::vector<int> positions, wholePositions;
        OrderedValues(data, data.root_node, v, values, positions);
        OrderedValues(whole, whole.root_node, v, wholeValues, wholePositions);
        EXPECT_EQ(values, wholeValues);
        EXPECT_EQ(positions, wholePositions);
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        // getFeatureValue matches the table whether or not the feature is cached.
        EXPECT_EQ(data.getFeatureValue(v, 17), table.at<float>(v, 17));
    }
    EXPECT_TRUE(data.valueCache.rows == 131 && data.valueCache.cols == 2000);
}

TEST(CascadeBoostTrainData, PrecalculationIsTheSameOnOneAndEightThreads)
{
    TwoClassSet set(1000, 1000, 500, 20, 1.f, 0.5f, 3);
    // The global thread count is saved here and restored once both buildings are done.
    const int threads = cv::getNumThreads();
    CoutCapture out;
    cv::setNumThreads(1);
    CvCascadeBoostTrainData one(&set.evaluator, 2000, 2, 1);
    cv::setNumThreads(8);
    CvCascadeBoostTrainData eight(&set.evaluator, 2000, 2, 1);
    cv::setNumThreads(threads);
    ASSERT_EQ(one.numPrecalcIdx, eight.numPrecalcIdx);
    for (int b = 0; b < one.numPrecalcIdx; ++b)
        ASSERT_EQ(Block(one, one.root_node, b), Block(eight, eight.root_node, b)) << b;
    EXPECT_EQ(cv::norm(one.valueCache, eight.valueCache, cv::NORM_INF), 0.0);
}

TEST(CascadeBoostTrainData, RefusesWhatNoStageCanBeTrainedOn)
{
    const std::vector<int> labels = Labels(50, 50);
    // 100 labels, so the evaluator has 100 sample slots.
    FunctionEvaluator evaluator(20, labels, [](int v, int s) { return static_cast<float>(v + s); });
    // Claims every variable an int can number; its values are never asked.
    FunctionEvaluator huge(INT_MAX, Labels(1, 0), [](int, int) { return 0.f; });
    // Each case names the exception code and the start of the message that setData must raise. The
    // two budget cases show that 0 MB cannot hold even one feature of 100 samples.
    const struct
    {
        const char* name;
        const CvFeatureEvaluator* evaluator;
        int samples, valueMb, indexMb;
        int code;
        const char* error; // the start of the text
    } cases[] = {
        {"no evaluator", nullptr, 100, 1, 1, cv::Error::StsAssert, "_featureEvaluator"},
        {"more samples than slots", &evaluator, 101, 1, 1, cv::Error::StsOutOfRange,
         "a stage of 101 samples cannot be trained on an evaluator of 100 sample slots"},
        {"no samples", &evaluator, 0, 1, 1, cv::Error::StsOutOfRange, "a stage of 0 samples"},
        {"negative value budget", &evaluator, 100, -1, 1, cv::Error::StsOutOfRange,
         "_numPrecalcVal and _numPrecalcIdx must be positive or 0"},
        {"negative index budget", &evaluator, 100, 1, -1, cv::Error::StsOutOfRange,
         "_numPrecalcVal and _numPrecalcIdx must be positive or 0"},
        {"no value budget", &evaluator, 100, 0, 1, cv::Error::StsOutOfRange,
         "the precalculation budgets of 0 MB (values) and 1 MB (indices) cannot hold one feature of 100 samples"},
        {"no index budget", &evaluator, 100, 1, 0, cv::Error::StsOutOfRange,
         "the precalculation budgets of 1 MB (values) and 0 MB (indices) cannot hold one feature of 100 samples"},
        {"more variables than a stage can number", &huge, 1, 1, 1, cv::Error::StsOutOfRange,
         "the evaluator offers 2147483647 variables; a stage needs 1 to 2147483645"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoutCapture out;
        const cv::Exception e =
            CaughtError([&] { CvCascadeBoostTrainData data(c.evaluator, c.samples, c.valueMb, c.indexMb); });
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.err.rfind(c.error, 0), 0u) << e.err;
        EXPECT_EQ(e.func, "CvCascadeBoostTrainData::setData");
        // Refused before anything was computed, so even the timing line is absent.
        EXPECT_EQ(out.text(), ""); // nothing was computed
    }
}

TEST(CascadeBoostTrainData, SubsampleCopiesTheRootOrKeepsTheSortedOrderOfTheKeptSamples)
{
    TwoClassSet set(10, 10, 6, 2, 1.f, 0.f, 8);
    CoutCapture out;
    CvCascadeBoostTrainData data(&set.evaluator, 20, 1, 1);
    std::vector<int> labelBlock(20);
    for (int i = 0; i < 20; ++i)
        labelBlock[static_cast<size_t>(i)] = 100 + i;
    // Distinct values in the label row show which samples a subsample copied.
    data.write_block(0, data.buffer_var_count - 1, 0, labelBlock.data(), 20);

    // An all-ones mask gives a new node that copies the root in buffer row 0, not the root itself.
    CvDTreeVertex* copy = data.subsample_data(cv::Mat(1, 20, CV_8UC1, cv::Scalar(1)));
    EXPECT_NE(copy, data.root_node);
    EXPECT_EQ(copy->buffer_row, 0);
    EXPECT_EQ(copy->sample_count, 20);
    EXPECT_EQ(Block(data, copy, 3), Block(data, data.root_node, 3));

    cv::Mat mask(1, 20, CV_8UC1, cv::Scalar(1));
    for (int dropped : {0, 4, 5, 13, 19})
        mask.at<uchar>(0, dropped) = 0;
    std::vector<int> kept;
    for (int i = 0; i < 20; ++i)
        if (mask.at<uchar>(0, i))
            kept.push_back(i);
    // A partial mask puts the subsample in buffer row 1, with 15 of the 20 samples kept.
    CvDTreeVertex* sub = data.subsample_data(mask);
    EXPECT_EQ(sub->buffer_row, 1);
    ASSERT_EQ(sub->sample_count, 15);
    EXPECT_EQ(Block(data, sub, data.buffer_var_count), kept);
    std::vector<int> keptLabels;
    for (int i : kept)
        keptLabels.push_back(100 + i);
    // The label row keeps the kept samples' values in their original order.
    EXPECT_EQ(Block(data, sub, data.buffer_var_count - 1), keptLabels);
    for (int v = 0; v < 6; ++v) {
        // The root's order of the kept samples, renumbered from 0.
        std::vector<int> expected;
        for (int s : Block(data, data.root_node, v)) {
            const auto at = std::find(kept.begin(), kept.end(), s);
            if (at != kept.end())
                expected.push_back(static_cast<int>(at - kept.begin()));
        }
        EXPECT_EQ(Block(data, sub, v), expected) << v;
    }
    // A mask that keeps no sample is out of range.
    EXPECT_EQ(CaughtError([&] { data.subsample_data(cv::Mat(1, 20, CV_8UC1, cv::Scalar(0))); }).code,
              cv::Error::StsOutOfRange);
}

TEST(CascadeBoostTrainData, LabelsComeFromTheEvaluatorAndValuesFromItOnceTheBuffersAreGone)
{
    const std::vector<int> labels = Labels(3, 5);
    cv::Mat table = TwoClassTable(labels, 4, 1, 2.f, 0.f, 2);
    FunctionEvaluator evaluator = TableEvaluator(table, labels);
    FunctionEvaluator lbp(4, labels, [](int v, int s) { return static_cast<float>((v * 31 + s * 17) % 256); }, 256);
    CoutCapture out;
    CvCascadeBoostTrainData data(&evaluator, 8, 1, 1);

    // A booster rewrites the responses as regression targets; the labels stay.
    data.copy_responses();
    // Overwrite every response to show that the labels read below do not come from
    // responses_clone.
    data.responses_clone.setTo(-1.f);
    std::vector<int> buf(9);
    const int* read = data.get_node_labels(data.root_node, buf.data());
    EXPECT_EQ(std::vector<int>(read, read + 8), labels);

    // Categorical values: the codes, truncated to ints.
    CvCascadeBoostTrainData codes(&lbp, 8, 1, 1);
    // Block 2 holds variable 2's codes per sample, not a sorted list.
    const int* block = codes.get_node_block(codes.root_node, 2, buf.data());
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(block[s], (2 * 31 + s * 17) % 256);

    data.release_train_data();
    // Releasing the training buffers empties both the value cache and the index buffer.
    EXPECT_TRUE(data.valueCache.empty());
    EXPECT_TRUE(data.buffer.empty());
    table.at<float>(2, 6) = 42.f; // the evaluator's table changes under the data
    // With the cache gone, getFeatureValue reads the changed value straight from the evaluator's
    // table.
    EXPECT_EQ(data.getFeatureValue(2, 6), 42.f);
}

} // namespace boost_train_data_test
