/*
 * Tests the decision-tree training data and the tree growth driver. The sections cover parameter
 * normalisation and refusals, then pooled node and split records, then `set_data` with presorting
 * and subsampling into buffer rows, then growth steps. Most tests build a `CvDTreeTrainData`
 * directly, set a few fields or call `set_data`, and check what the methods return or leave
 * behind. The growth tests use `ScriptedTree`, a `CvDTree` whose split searches and node values
 * come from fields set by the test, so stop rules and split choice can be checked in isolation.
 * `ScriptedSetup` shows the order these need: `set_data` first, then linking the tree to the data,
 * then `subsample_data` for a root.
 */
#include "traincascade/TreeLearner.h"

#include "TreeLearnerTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tree_learner_test {

// ---------------------------------------------------------------------------
// Parameters

TEST(DTreeTrainDataParams, NormalisesAndRefusesAsDocumented)
{
    // Each case changes one field of default parameters. An accepted case gives a predicate on the
    // value `set_params` stores, and a refused case gives the exact message it must throw.
    struct Case {
        const char* name;
        std::function<void(CvDTreeParams&)> change;
        std::function<bool(const CvDTreeParams&)> stored;
        const char* error; // null when accepted
    };
    // Accepted values may be stored changed. Here 40 categories are stored as 15, depth 100 as 25,
    // any sample count of 0 or below as 1, and one fold as 0 (no pruning).
    const Case cases[] = {
        {"max_categories 1", [](CvDTreeParams& p) { p.max_categories = 1; }, nullptr,
         "params.max_categories should be >= 2"},
        {"max_categories 40", [](CvDTreeParams& p) { p.max_categories = 40; },
         [](const CvDTreeParams& p) { return p.max_categories == 15; }, nullptr},
        {"max_categories 2", [](CvDTreeParams& p) { p.max_categories = 2; },
         [](const CvDTreeParams& p) { return p.max_categories == 2; }, nullptr},
        {"max_depth -1", [](CvDTreeParams& p) { p.max_depth = -1; }, nullptr, "params.max_depth should be >= 0"},
        {"max_depth 100", [](CvDTreeParams& p) { p.max_depth = 100; },
         [](const CvDTreeParams& p) { return p.max_depth == 25; }, nullptr},
        {"max_depth 0", [](CvDTreeParams& p) { p.max_depth = 0; },
         [](const CvDTreeParams& p) { return p.max_depth == 0; }, nullptr},
        {"min_sample_count 0", [](CvDTreeParams& p) { p.min_sample_count = 0; },
         [](const CvDTreeParams& p) { return p.min_sample_count == 1; }, nullptr},
        {"min_sample_count -5", [](CvDTreeParams& p) { p.min_sample_count = -5; },
         [](const CvDTreeParams& p) { return p.min_sample_count == 1; }, nullptr},
        {"cv_folds -1", [](CvDTreeParams& p) { p.cv_folds = -1; }, nullptr,
         "params.cv_folds should be =0 (the tree is not pruned) or n>0 (tree is pruned using n-fold "
         "cross-validation)"},
        {"cv_folds 1", [](CvDTreeParams& p) { p.cv_folds = 1; },
         [](const CvDTreeParams& p) { return p.cv_folds == 0; }, nullptr},
        {"cv_folds 0", [](CvDTreeParams& p) { p.cv_folds = 0; },
         [](const CvDTreeParams& p) { return p.cv_folds == 0; }, nullptr},
        {"cv_folds 5", [](CvDTreeParams& p) { p.cv_folds = 5; },
         [](const CvDTreeParams& p) { return p.cv_folds == 5; }, nullptr},
        {"regression_accuracy 0", [](CvDTreeParams& p) { p.regression_accuracy = 0.f; },
         [](const CvDTreeParams& p) { return p.regression_accuracy == 0.f; }, nullptr},
        {"regression_accuracy -0.001", [](CvDTreeParams& p) { p.regression_accuracy = -0.001f; }, nullptr,
         "params.regression_accuracy should be >= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh parameter set and data object per case keeps a value accepted earlier from
        // leaking into the next check.
        CvDTreeParams params;
        c.change(params);
        CvDTreeTrainData data;
        if (c.error == nullptr) {
            EXPECT_TRUE(data.set_params(params));
            // The check reads `data.params`, the normalised copy, not the local `params` that was
            // passed in.
            EXPECT_TRUE(c.stored(data.params));
            continue;
        }
        // A refusal must come as a thrown `cv::Exception`; returning false, or returning at all,
        // counts as a failure here.
        try {
            data.set_params(params);
            ADD_FAILURE() << "accepted";
        } catch (const cv::Exception& e) {
            EXPECT_EQ(e.code, cv::Error::StsOutOfRange);
            EXPECT_EQ(e.err, c.error);
            EXPECT_EQ(e.func, "CvDTreeTrainData::set_params");
            // The file name is compared as an exact string, including the backslash separator.
            EXPECT_EQ(e.file, "traincascade\\old_ml_tree");
        }
    }
}

TEST(DTreeTrainDataParams, Defaults)
{
    const CvDTreeParams tree;
    EXPECT_EQ(tree.max_categories, 10);
    EXPECT_EQ(tree.max_depth, INT_MAX);
    EXPECT_EQ(tree.min_sample_count, 10);
    EXPECT_EQ(tree.cv_folds, 10);
    EXPECT_TRUE(tree.use_surrogates && tree.use_1se_rule && tree.truncate_pruned_tree);
    EXPECT_FLOAT_EQ(tree.regression_accuracy, 0.01f);
    EXPECT_EQ(tree.priors, nullptr);
}

// ---------------------------------------------------------------------------
// Records, pools and buffer rows

TEST(DTreeTrainDataRecords, NodesSplitsAndPools)
{
    // Pools must exist before any node or split is made. The valid-count pool is what gives each
    // new node a non-null `valid_counts`.
    CvDTreeTrainData data;
    data.var_count = 3;
    data.max_cat_count = 256;
    data.create_tree_pools();
    data.create_valid_count_pool();

    CvDTreeVertex* root = data.create_node(nullptr, 7, 0, 0);
    EXPECT_EQ(root->depth, 0);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_NE(root->valid_counts, nullptr);
    EXPECT_EQ(root->cut_step, 0);
    // The third and fourth arguments become the node's buffer row and offset, as the grandchild's
    // checks show.
    CvDTreeVertex* child = data.create_node(root, 3, 1, 4);
    // Forcing the child to depth 2 shows a child's depth is taken from its parent's depth plus
    // one, so the grandchild gets 3 rather than 2.
    child->depth = 2;
    CvDTreeVertex* grandchild = data.create_node(child, 1, 1, 4);
    EXPECT_EQ(grandchild->depth, 3);
    EXPECT_EQ(grandchild->offset, 4);
    EXPECT_EQ(grandchild->buffer_row, 1);

    // 256 categories clear 8 words of a reused record.
    CvDTreeSplit* split = data.create_categorical_split(0, 1.f);
    // 256 categories at 32 bits per int need 8 subset words. All 8 are filled with ones before the
    // record goes back to the pool, so zeroes after reuse prove they were cleared.
    std::fill(split->subset_words(), split->subset_words() + 8, -1);
    data.split_pool->give_back(split);
    CvDTreeSplit* reused = data.create_categorical_split(2, 0.5f);
    // The pool hands the just-returned record out again, so the same pointer carries the old
    // filled words.
    ASSERT_EQ(reused, split);
    for (int w = 0; w < 8; ++w)
        EXPECT_EQ(reused->subset_words()[w], 0) << w;
    EXPECT_EQ(reused->var, 2);
    EXPECT_EQ(reused->compact_index, INT_MIN);
    // Each pooled record must be large enough to hold the subset array past its header for the
    // largest category count.
    EXPECT_GE(data.split_pool->get_elem_size(), static_cast<int>(offsetof(CvDTreeSplit, subset) + 8 * sizeof(int)));

    // A primary split and two surrogates all go back with their node.
    reused->next = data.create_ordered_split(1, 0.5f, 2, 0, 0.4f);
    reused->next->next = data.create_ordered_split(0, 1.5f, 1, 1, 0.3f);
    root->split = reused;
    EXPECT_EQ(data.split_pool->active_count(), 3);
    EXPECT_EQ(data.node_pool->active_count(), 3);
    EXPECT_EQ(data.valid_count_pool->active_count(), 3);
    // Releasing the root gives back its whole split chain and its valid counts but not its child
    // nodes. Node and count pools therefore each still hold the child and grandchild.
    data.release_node(root);
    EXPECT_EQ(data.split_pool->active_count(), 0);
    EXPECT_EQ(data.node_pool->active_count(), 2);
    EXPECT_EQ(data.valid_count_pool->active_count(), 2);

    // With only 2 categories, a single subset word is enough, so reuse clears word 0 and leaves
    // word 1 as it was.
    CvDTreeTrainData few;
    few.var_count = 1;
    few.max_cat_count = 2;
    few.create_tree_pools();
    CvDTreeSplit* small = few.create_categorical_split(0, 0.f);
    small->subset_words()[0] = small->subset_words()[1] = -1;
    few.split_pool->give_back(small);
    small = few.create_categorical_split(0, 0.f);
    EXPECT_EQ(small->subset_words()[0], 0);
    EXPECT_EQ(small->subset_words()[1], -1); // 2 categories clear 1 word only
}

TEST(DTreeTrainDataRecords, ChildBufferRow)
{
    // With shared data and 2 buffer rows, a node in row 0 or row 1 hands its children row 1.
    // Unshared data keeps children in row 0.
    CvDTreeTrainData data;
    data.buffer_rows = 2;
    CvDTreeVertex node{};
    data.is_shared = true;
    node.buffer_row = 0;
    EXPECT_EQ(data.get_child_buffer_row(&node), 1);
    node.buffer_row = 1;
    EXPECT_EQ(data.get_child_buffer_row(&node), 1);
    data.is_shared = false;
    EXPECT_EQ(data.get_child_buffer_row(&node), 0);
}

// ---------------------------------------------------------------------------
// Data set-up and node reads

cv::Mat Column(std::vector<float> values) { return cv::Mat(values, true); }

TEST(DTreeTrainDataSetData, PresortsAndReadsNodeBlocks)
{
    // Column 0 holds 3, 1, 2, 1, 0 and column 1 holds 0, 0, 5, -1, 2. Both are read as ordered
    // variables, with distinct type codes -1 and -2.
    const cv::Mat samples = (cv::Mat_<float>(5, 2) << 3, 0, 1, 0, 2, 5, 1, -1, 0, 2);
    CvDTreeTrainData data;
    CvDTreeParams params;
    // Passing false makes this a regression set, with responses 10 to 14.
    data.set_data(samples, Column({10, 11, 12, 13, 14}), params, false);
    EXPECT_EQ(data.sample_count, 5);
    EXPECT_EQ(data.var_count, 2);
    EXPECT_TRUE(data.is_shared && data.has_label_block && data.is_buffer_16u);
    // The buffer keeps one more block per row than there are variables.
    EXPECT_EQ(data.get_buffer_var_count(), 3);
    EXPECT_EQ(data.get_row_block_length(), 20);
    EXPECT_EQ(data.get_var_type_code(0), -1);
    EXPECT_EQ(data.get_var_type_code(1), -2);

    // An empty mask selects every sample, giving a root over all 5 in row 0.
    CvDTreeVertex* root = data.subsample_data(cv::Mat());
    EXPECT_EQ(root->sample_count, 5);
    EXPECT_EQ(root->buffer_row, 0);
    std::vector<float> values(5);
    std::vector<int> sorted_buf(5), sample_buf(5);
    const float* ord = nullptr;
    const int* sorted = nullptr;
    // Sorting column 0 gives sample 4 (0), samples 1 and 3 (both 1), sample 2 (2), then sample 0
    // (3).
    data.get_node_ordered_values(root, 0, values.data(), sorted_buf.data(), &ord, &sorted, sample_buf.data());
    // Ties keep the lower sample first.
    EXPECT_EQ(std::vector<int>(sorted, sorted + 5), (std::vector<int>{4, 1, 3, 2, 0}));
    EXPECT_EQ(std::vector<float>(ord, ord + 5), (std::vector<float>{0, 1, 1, 2, 3}));

    // A missing sample index ends the responses read.
    const int missing = 65535;
    // 65535 is written at position 3 of the block just past the variables. The reader stops there,
    // so positions 3 and 4 keep their -1 fill.
    data.write_block(0, data.get_buffer_var_count(), 3, &missing, 1);
    std::vector<float> responses(5, -1.f);
    data.get_node_responses(root, responses.data(), sample_buf.data());
    EXPECT_EQ(responses, (std::vector<float>{10, 11, 12, -1, -1}));
}

TEST(DTreeTrainDataSetData, SubsampleRenumbersSortedBlocks)
{
    // One ordered variable with falling values 4 to 0. Passing true makes the labels 0/1 class
    // labels.
    const cv::Mat samples = (cv::Mat_<float>(5, 1) << 4, 3, 2, 1, 0);
    CvDTreeTrainData data;
    data.set_data(samples, Column({0, 1, 0, 1, 0}), CvDTreeParams(), true);
    std::vector<int> buf(8);
    std::vector<float> values(8);
    std::vector<int> sorted_buf(8), sample_buf(8);
    const float* ord = nullptr;
    const int* sorted = nullptr;

    // All selected: the root is copied and stays in row 0.
    CvDTreeVertex* copy = data.subsample_data(cv::Mat(1, 5, CV_8UC1, cv::Scalar(1)));
    EXPECT_EQ(copy->buffer_row, 0);
    EXPECT_EQ(copy->sample_count, 5);
    EXPECT_NE(copy->valid_counts, data.root_node->valid_counts);

    // Samples 1 and 3 dropped: a root of 3 in row 1, positions renumbered.
    const cv::Mat mask = (cv::Mat_<uchar>(1, 5) << 1, 0, 1, 0, 1);
    // The kept samples 0, 2 and 4 become positions 0, 1 and 2 with values 4, 2 and 0. Ascending
    // order is therefore positions 2, 1, 0.
    CvDTreeVertex* sub = data.subsample_data(mask);
    EXPECT_EQ(sub->buffer_row, 1);
    EXPECT_EQ(sub->sample_count, 3);
    EXPECT_EQ(sub->get_valid_count(0), 3);
    const int* indices = data.get_node_indices(sub, buf.data());
    EXPECT_EQ(std::vector<int>(indices, indices + 3), (std::vector<int>{0, 2, 4}));
    data.get_node_ordered_values(sub, 0, values.data(), sorted_buf.data(), &ord, &sorted, sample_buf.data());
    EXPECT_EQ(std::vector<int>(sorted, sorted + 3), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(std::vector<float>(ord, ord + 3), (std::vector<float>{0, 2, 4}));

    // An index list may repeat a sample: each copy gets its own position.
    const cv::Mat list = (cv::Mat_<int>(1, 3) << 3, 0, 3);
    // An int index list selects by sample number. Positions follow sample order, 0, 3, 3, so
    // values are 4, 1, 1 and sort to positions 1, 2, 0.
    CvDTreeVertex* twice = data.subsample_data(list);
    indices = data.get_node_indices(twice, buf.data());
    EXPECT_EQ(std::vector<int>(indices, indices + 3), (std::vector<int>{0, 3, 3}));
    data.get_node_ordered_values(twice, 0, values.data(), sorted_buf.data(), &ord, &sorted, sample_buf.data());
    EXPECT_EQ(std::vector<int>(sorted, sorted + 3), (std::vector<int>{1, 2, 0}));

    // Without a prior `set_data` there is no root to subsample from, so this must throw rather
    // than return a node.
    CvDTreeTrainData empty;
    try {
        empty.subsample_data(cv::Mat());
        ADD_FAILURE() << "no error";
    } catch (const cv::Exception& e) {
        EXPECT_EQ(e.code, cv::Error::StsError);
        EXPECT_EQ(e.err, "No training data has been set");
    }
}

TEST(DTreeTrainDataSetData, RefusesBadInputBeforeTouchingIt)
{
    CvDTreeTrainData data;
    const CvDTreeParams params;
    // One NaN in an otherwise valid float matrix must be enough for refusal.
    cv::Mat nan_samples(4, 2, CV_32FC1, cv::Scalar(1));
    nan_samples.at<float>(2, 1) = std::nanf("");
    struct Case {
        const char* name;
        cv::Mat samples;
        cv::Mat responses;
        bool classifier;
        int status;
    };
    // A header over a few bytes that claims 70000 x 2000000 values: refused
    // from its size alone, before anything reads or allocates it.
    float few[4] = {};
    const cv::Mat huge(70000, 2000000, CV_32FC1, few);
    // Every case must be refused by `set_data` itself, with the listed status.
    const Case cases[] = {
        {"empty", cv::Mat(), cv::Mat(), false, cv::Error::StsBadArg},
        {"8-bit samples", cv::Mat(4, 2, CV_8UC1, cv::Scalar(1)), Column({0, 1, 0, 1}), true, cv::Error::StsBadArg},
        {"response count", cv::Mat(4, 2, CV_32FC1, cv::Scalar(1)), Column({0, 1, 0}), true, cv::Error::StsBadArg},
        {"NaN sample", nan_samples, Column({0, 1, 0, 1}), true, cv::Error::StsBadArg},
        {"class 2", cv::Mat(4, 2, CV_32FC1, cv::Scalar(1)), Column({0, 1, 2, 1}), true, cv::Error::StsBadArg},
        {"too large", huge, cv::Mat(70000, 1, CV_32FC1, cv::Scalar(0)), true, cv::Error::StsNoMem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            data.set_data(c.samples, c.responses, params, c.classifier);
            ADD_FAILURE() << "accepted";
        } catch (const cv::Exception& e) {
            EXPECT_EQ(e.code, c.status) << e.err;
            EXPECT_EQ(e.func, "CvDTreeTrainData::set_data");
        }
    }
}

// ---------------------------------------------------------------------------
// The tree driver, with scripted node values and split qualities

class ScriptedTree : public CvDTree {
public:
    std::vector<float> qualities; // per variable; a search offers it when it beats the bar
    // Records each variable index offered to a search, in call order, so tests can see which
    // variables were skipped.
    std::vector<int> searched;
    // Copied into each node's `node_risk` by `compute_node_value`, where the stop rules read it.
    double risk = 0.;
    int class_counts[2] = {0, 0};

    // Qualities at or below the bar are turned down with null. A better one fills the caller's
    // split record, so the driver keeps it only on a strict improvement.
    CvDTreeSplit* Offer(int vi, float bar, CvDTreeSplit* split)
    {
        searched.push_back(vi);
        if (!(qualities[static_cast<size_t>(vi)] > bar))
            return nullptr;
        split->var = vi;
        split->quality = qualities[static_cast<size_t>(vi)];
        return split;
    }
    // All four searches route through `Offer`, so ordered, categorical, class and regression paths
    // behave alike in these tests.
    CvDTreeSplit* best_split_ordered_class(CvDTreeVertex*, int vi, float q, CvDTreeSplit* s, uchar*) override
    {
        return Offer(vi, q, s);
    }
    CvDTreeSplit* best_split_categorical_class(CvDTreeVertex*, int vi, float q, CvDTreeSplit* s, uchar*) override
    {
        return Offer(vi, q, s);
    }
    CvDTreeSplit* best_split_ordered_reg(CvDTreeVertex*, int vi, float q, CvDTreeSplit* s, uchar*) override
    {
        return Offer(vi, q, s);
    }
    CvDTreeSplit* best_split_categorical_reg(CvDTreeVertex*, int vi, float q, CvDTreeSplit* s, uchar*) override
    {
        return Offer(vi, q, s);
    }
    double assign_directions(CvDTreeVertex*) override { return 1.; }
    // Also writes the scripted class counts into the data's shared count row, which the pure-node
    // stop rule inspects.
    void compute_node_value(CvDTreeVertex* node) override
    {
        node->node_risk = risk;
        int* counts = train_data->class_counts.ptr<int>();
        counts[0] = class_counts[0];
        counts[1] = class_counts[1];
    }
};

struct ScriptedSetup {
    CvDTreeTrainData data;
    ScriptedTree tree;
    CvDTreeVertex* root = nullptr;

    // Samples are random and every label is 0. Node values come only from `ScriptedTree`'s fields,
    // and all qualities start at 0, so no split is found until a test sets them.
    ScriptedSetup(int n, int v, bool classifier, CvDTreeParams params = CvDTreeParams())
    {
        cv::Mat samples(n, v, CV_32FC1);
        cv::randu(samples, 0, 1);
        cv::Mat labels(n, 1, CV_32FC1, cv::Scalar(0));
        data.set_data(samples, labels, params, classifier);
        tree.train_data = &data;
        tree.qualities.assign(static_cast<size_t>(v), 0.f);
        root = data.subsample_data(cv::Mat());
    }
};

TEST(DTreeDriver, SplitSearchKeepsTheFirstBestAndSkipsThinVariables)
{
    // The default `min_sample_count` of 10 sits below the 20 samples used here, so the root is
    // searched.
    ScriptedSetup s(20, 4, false);
    s.tree.qualities = {2.f, 5.f, 5.f, 9.f};
    // Variable 3 has the best quality, 9, but only one known value, so it is never offered.
    // Variable 2 ties variable 1 at 5 and does not replace it.
    s.root->valid_counts[3] = 1; // too few known values to search
    CvDTreeSplit* split = s.tree.select_best_split(s.root);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->var, 1);
    EXPECT_FLOAT_EQ(split->quality, 5.f);
    EXPECT_EQ(s.tree.searched, (std::vector<int>{0, 1, 2}));

    s.tree.qualities = {0.f, 0.f, 0.f, 0.f};
    EXPECT_EQ(s.tree.select_best_split(s.root), nullptr); // quality 0 is no split
}

TEST(DTreeDriver, StopRulesMakeLeaves)
{
    struct Case {
        const char* name;
        int n;
        bool classifier;
        int max_depth;
        double risk;
        int counts[2];
        bool searched;
    };
    const Case cases[] = {
        {"min_sample_count samples", 10, false, 5, 1., {0, 0}, false},
        {"one more sample", 11, false, 5, 1., {0, 0}, true},
        {"depth limit 0", 20, false, 0, 1., {0, 0}, false},
        {"risk below accuracy", 20, false, 5, 0.1 * 0.1, {0, 0}, false},   // sqrt(risk)/n = 0.005
        {"risk at accuracy", 20, false, 5, 0.2 * 0.2, {0, 0}, true},       // exactly 0.01
        {"pure class node", 20, true, 5, 0., {20, 0}, false},
        {"mixed class node", 20, true, 5, 0., {12, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CvDTreeParams params;
        params.max_depth = c.max_depth;
        ScriptedSetup s(c.n, 2, c.classifier, params);
        s.tree.risk = c.risk;
        s.tree.class_counts[0] = c.counts[0];
        s.tree.class_counts[1] = c.counts[1];
        // All qualities stay 0, so even a searched node ends up a leaf. `searched` alone shows
        // whether the stop rules let the search run.
        s.tree.grow_node(s.root);
        EXPECT_EQ(!s.tree.searched.empty(), c.searched);
        EXPECT_EQ(s.root->left, nullptr);
        EXPECT_EQ(s.root->valid_counts, nullptr); // a leaf gives its counts back
    }
}

TEST(DTreeDriver, CompleteDirectionsSendsMissingValuesToTheLargerSide)
{
    // Known sides are -1 for left and 1 for right, and 0 is unknown. After the call, left reads 0
    // and right reads 1.
    struct Case {
        std::vector<signed char> before;
        int valid;
        std::vector<signed char> after;
    };
    // Two known lefts against one right send both unknowns left. With one each, the unknowns come
    // out 0, 1, 0. With only rights known, every sample goes right.
    const Case cases[] = {
        {{-1, -1, 1, 0, 0}, 3, {0, 0, 1, 0, 0}},
        {{-1, 1, 0, 0, 0}, 2, {0, 1, 0, 1, 0}},
        {{-1, 1, 1, -1, 1}, 5, {0, 1, 1, 0, 1}},
        {{0, 0, 1, 1, 0}, 2, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        ScriptedSetup s(5, 1, false);
        // The root needs a split before directions can be completed. The variable's valid count
        // tells how many samples have a known side.
        s.root->split = s.data.create_ordered_split(0, 0.f, 0, 0, 1.f);
        s.root->valid_counts[0] = c.valid;
        signed char* dir = s.data.directions.ptr<signed char>();
        std::copy(c.before.begin(), c.before.end(), dir);
        s.tree.complete_directions(s.root);
        EXPECT_EQ(std::vector<signed char>(dir, dir + 5), c.after);
    }
}

// Data whose tree growth is observed: a tree on shared data leaves it alive;
// on data it does not share, clear destroys it.
class CountedData : public CvDTreeTrainData {
public:
    // Counts destructions through a pointer, so the count outlives the object.
    explicit CountedData(int* destroyed) : destroyed(destroyed) {}
    ~CountedData() override { ++*destroyed; }
    int* destroyed;
};

TEST(DTreeDriver, ClearKeepsSharedDataAndDestroysOwnData)
{
    int destroyed = 0;
    CountedData shared(&destroyed);
    shared.is_shared = true;
    {
        // Clearing a tree on shared data detaches it and resets its best index, but must leave the
        // data alive after the tree itself is destroyed.
        CvBoostTree tree;
        tree.train_data = &shared;
        tree.clear();
        EXPECT_EQ(tree.train_data, nullptr);
        EXPECT_EQ(tree.best_tree_idx, -1);
    }
    EXPECT_EQ(destroyed, 0);

    CvBoostTree tree;
    // Data not marked shared is destroyed by `clear`. A second `clear` finds no data left and
    // destroys nothing more.
    tree.train_data = new CountedData(&destroyed);
    tree.clear();
    EXPECT_EQ(destroyed, 1);
    tree.clear();
    EXPECT_EQ(destroyed, 1);
}

TEST(DTreeDriver, CrossValidationPruningIsRefused)
{
    cv::Mat samples, labels;
    tree_learner_test_data::MakeTwoClassData(60, 2, 1, 3.f, 7, samples, labels);
    CvBoostParams params;
    // Any positive fold count asks for cross-validation pruning, which must throw as not
    // implemented. No weak trees may be left behind.
    params.cv_folds = 3;
    CvBoost boost;
    try {
        boost.train(samples, labels, params);
        ADD_FAILURE() << "trained";
    } catch (const cv::Exception& e) {
        EXPECT_EQ(e.code, cv::Error::StsNotImplemented);
        EXPECT_EQ(e.func, "CvDTree::prune_cv");
    }
    EXPECT_EQ(boost.get_weak_trees(), nullptr);
}

} // namespace tree_learner_test
