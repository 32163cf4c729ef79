/*
 * Tests the boosted tree learner from parameter handling up to whole ensembles. It covers
 * set_params normalisation, weight trimming, a weak tree's node values and split searches on small
 * hand-built data, training of one tree, and ensembles of all four boosting kinds. The low-level
 * tests prepare an ensemble and then join a CvBoostTree to its training data through NodeSetup or
 * CategoricalSetup. That gives a root over every sample, and compute_node_value must run on the
 * root before any split search reads it. Ensemble tests compare predictions with DirectSum over
 * the first trees, and they check that bad input leaves an already trained model unchanged.
 */
#include "traincascade/TreeLearner.h"

#include "TreeLearnerTestData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tree_boosting_test {

using tree_learner_test_data::DirectSum;
using tree_learner_test_data::MakeTwoClassData;
using tree_learner_test_data::ParamsOfType;
using tree_learner_test_data::PrepareEnsemble;

// Copies the values into an n x 1 float column, used as labels or targets.
cv::Mat Column(std::vector<float> values) { return cv::Mat(values, true); }

// Walks one tree from its root. At each inner node the sample goes left when its value of the
// split variable is at most the threshold, otherwise right, and the leaf's value is returned. Only
// ordered splits are followed.
double DirectSumOfTree(const CvBoostTree& tree, const float* sample)
{
    const CvDTreeVertex* node = tree.get_root();
    while (node->left != nullptr)
        node = sample[node->split->var] <= node->split->ord.threshold ? node->left : node->right;
    return node->value;
}

// ---------------------------------------------------------------------------
// Parameters

TEST(BoostParams, DefaultsAndNormalisation)
{
    // The defaults checked here are the starting point for the cases below, which change one field
    // each.
    const CvBoostParams defaults;
    EXPECT_EQ(defaults.boosting_type, CvBoost::RealAdaboost);
    EXPECT_EQ(defaults.max_weak_tree_count, 100);
    EXPECT_DOUBLE_EQ(defaults.weight_trim_rate, 0.95);
    EXPECT_EQ(defaults.cv_folds, 0);
    EXPECT_EQ(defaults.max_depth, 1);
    EXPECT_EQ(defaults.min_sample_count, 10);

    struct Case {
        const char* name;
        std::function<void(CvBoostParams&)> change;
        std::function<bool(const CvBoostParams&)> stored;
    };
    // Each case changes one field and checks what set_params stored. A tree count of 0 becomes 1.
    // Trim rates of 1.5, 1e-9, 0 and -3 are all stored as 1.0. Discrete boosting keeps Gini and
    // turns squared error into misclassification. Real boosting turns Default into Gini and keeps
    // misclassification. Gentle and Logit get squared error even when Gini or Default was asked
    // for.
    const Case cases[] = {
        {"0 trees", [](CvBoostParams& p) { p.max_weak_tree_count = 0; },
         [](const CvBoostParams& p) { return p.max_weak_tree_count == 1; }},
        {"trim 1.5", [](CvBoostParams& p) { p.weight_trim_rate = 1.5; },
         [](const CvBoostParams& p) { return p.weight_trim_rate == 1.0; }},
        {"trim 1e-9", [](CvBoostParams& p) { p.weight_trim_rate = 1e-9; },
         [](const CvBoostParams& p) { return p.weight_trim_rate == 1.0; }},
        {"trim 0", [](CvBoostParams& p) { p.weight_trim_rate = 0; },
         [](const CvBoostParams& p) { return p.weight_trim_rate == 1.0; }},
        {"trim -3", [](CvBoostParams& p) { p.weight_trim_rate = -3; },
         [](const CvBoostParams& p) { return p.weight_trim_rate == 1.0; }},
        {"discrete gini",
         [](CvBoostParams& p) { p.boosting_type = CvBoost::DiscreteAdaboost, p.splitting_criteria = CvBoost::Gini; },
         [](const CvBoostParams& p) { return p.splitting_criteria == CvBoost::Gini; }},
        {"discrete squared error",
         [](CvBoostParams& p) {
             p.boosting_type = CvBoost::DiscreteAdaboost, p.splitting_criteria = CvBoost::SquaredErr;
         },
         [](const CvBoostParams& p) { return p.splitting_criteria == CvBoost::Misclassification; }},
        {"real default",
         [](CvBoostParams& p) { p.boosting_type = CvBoost::RealAdaboost, p.splitting_criteria = CvBoost::Default; },
         [](const CvBoostParams& p) { return p.splitting_criteria == CvBoost::Gini; }},
        {"real misclassification",
         [](CvBoostParams& p) {
             p.boosting_type = CvBoost::RealAdaboost, p.splitting_criteria = CvBoost::Misclassification;
         },
         [](const CvBoostParams& p) { return p.splitting_criteria == CvBoost::Misclassification; }},
        {"gentle gini",
         [](CvBoostParams& p) { p.boosting_type = CvBoost::GentleAdaboost, p.splitting_criteria = CvBoost::Gini; },
         [](const CvBoostParams& p) { return p.splitting_criteria == CvBoost::SquaredErr; }},
        {"logit default",
         [](CvBoostParams& p) { p.boosting_type = CvBoost::LogitBoost, p.splitting_criteria = CvBoost::Default; },
         [](const CvBoostParams& p) { return p.splitting_criteria == CvBoost::SquaredErr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CvBoostParams params;
        c.change(params);
        CvBoost boost;
        EXPECT_TRUE(boost.set_params(params));
        EXPECT_TRUE(c.stored(boost.get_params()));
    }

    CvBoost boost;
    CvBoostParams bad;
    // 4 is not one of the boosting kinds, so set_params throws, although max_depth was also
    // changed.
    bad.boosting_type = 4;
    bad.max_depth = 3;
    try {
        boost.set_params(bad);
        ADD_FAILURE() << "accepted";
    } catch (const cv::Exception& e) {
        EXPECT_EQ(e.code, cv::Error::StsBadArg);
        EXPECT_EQ(e.err, "Unknown/unsupported boosting type");
        EXPECT_EQ(e.func, "CvBoost::set_params");
        EXPECT_EQ(e.file, "traincascade\\old_ml_boost");
    }
    EXPECT_EQ(boost.get_params().max_depth, 3); // the copy stays
}

// ---------------------------------------------------------------------------
// Weight trimming

struct TrimSetup {
    CvBoost boost;

    // Builds a one-feature ensemble of n zero samples, with the first labelled 1 and the rest 0.
    // It then overwrites the prepared weights with the given ones, so trim_by_weight sees exactly
    // these values.
    TrimSetup(std::vector<double> weights, double rate)
    {
        const int n = static_cast<int>(weights.size());
        cv::Mat samples(n, 1, CV_32FC1, cv::Scalar(0));
        cv::Mat labels(n, 1, CV_32FC1, cv::Scalar(0));
        labels.at<float>(0, 0) = 1.f;
        CvBoostParams params;
        params.weight_trim_rate = rate;
        PrepareEnsemble(boost, samples, labels, params);
        // The weights are reshaped to one row, the layout that sample_weights is read with
        // elsewhere (row 0, column k).
        cv::Mat(weights, true).reshape(1, 1).copyTo(boost.sample_weights);
    }
    // Reads the active mask as one byte per sample.
    std::vector<uchar> Mask() const
    {
        return std::vector<uchar>(boost.active_sample_mask.ptr<uchar>(),
                                  boost.active_sample_mask.ptr<uchar>() + boost.active_sample_mask.cols);
    }
};

TEST(BoostTrimByWeight, KeepsTheHeaviestShareOfTheWeight)
{
    TrimSetup heavy({0.02, 0.94, 0.01, 0.03}, 0.95);
    // At rate 0.95 only the sample of weight 0.94 stays active, and the ensemble is marked as
    // subsampled.
    heavy.boost.trim_by_weight();
    EXPECT_EQ(heavy.Mask(), (std::vector<uchar>{0, 1, 0, 0}));
    EXPECT_TRUE(heavy.boost.is_subsampled);

    TrimSetup equal({0.25, 0.25, 0.25, 0.25}, 0.95);
    // The flag is set beforehand to show that trimming clears it when equal weights leave every
    // sample active.
    equal.boost.is_subsampled = true;
    equal.boost.trim_by_weight();
    EXPECT_EQ(equal.Mask(), (std::vector<uchar>{1, 1, 1, 1}));
    EXPECT_FALSE(equal.boost.is_subsampled);

    // Trimming off (rate 1): the mask and the flag stay as they are.
    TrimSetup off({0.02, 0.94, 0.01, 0.03}, 1.0);
    // Clearing sample 2 by hand shows that rate 1 leaves the mask as it was rather than resetting
    // it to all ones.
    off.boost.active_sample_mask.at<uchar>(0, 2) = 0;
    off.boost.trim_by_weight();
    EXPECT_EQ(off.Mask(), (std::vector<uchar>{1, 1, 0, 1}));
    EXPECT_FALSE(off.boost.is_subsampled);
}

// ---------------------------------------------------------------------------
// Node values, searches and directions of the weak tree

struct NodeSetup {
    CvBoost boost;
    CvBoostTree tree;
    CvDTreeVertex* root = nullptr;

    NodeSetup(const cv::Mat& samples, const cv::Mat& labels, CvBoostParams params)
    {
        // The tree borrows the ensemble's training data and points back at the ensemble for the
        // weights. Subsampling with an empty mask gives a root that holds every sample.
        PrepareEnsemble(boost, samples, labels, params);
        tree.train_data = boost.train_data.get();
        tree.ensemble = &boost;
        root = tree.train_data->subsample_data(cv::Mat());
    }
    ~NodeSetup() { tree.root = root; } // handed back to the pools with the tree
};

TEST(BoostTreeNodeValue, ClassificationAndRegressionValues)
{
    const cv::Mat samples(4, 1, CV_32FC1, cv::Scalar(0));
    {
        // Two samples of each class with equal weight make a tie. Class 0 is chosen, so
        // norm_class_idx is 0 and the discrete value is -1. Entries 4 and 5 of the node weights
        // come to 0.5 each.
        NodeSetup discrete(samples, Column({0, 1, 0, 1}), ParamsOfType(CvBoost::DiscreteAdaboost));
        discrete.tree.compute_node_value(discrete.root);
        EXPECT_EQ(discrete.root->norm_class_idx, 0);
        EXPECT_EQ(discrete.root->value, -1.);
        const double* nw = discrete.boost.get_node_weights().ptr<double>();
        EXPECT_DOUBLE_EQ(nw[4], 0.5);
        EXPECT_DOUBLE_EQ(nw[5], 0.5);
        // Row 0 of class_counts counts the samples per class: two of class 1.
        EXPECT_EQ(discrete.tree.train_data->class_counts.at<int>(0, 1), 2);
    }
    {
        NodeSetup real(samples, Column({0, 1, 0, 1}), ParamsOfType(CvBoost::RealAdaboost));
        real.tree.compute_node_value(real.root);
        // With equal class weights p = 0.5, so 0.5 log(p / (1 - p)) = 0.
        EXPECT_EQ(real.root->value, 0.);
    }
    {
        // Only class-1 weight: p = 1 is clamped to 0.99999.
        NodeSetup pure(samples, Column({0, 1, 0, 1}), ParamsOfType(CvBoost::RealAdaboost));
        // Zeroing the weights of samples 0 and 2 leaves only class-1 weight. The value is then 0.5
        // log(0.99999 / 0.00001) = 0.5 log(99999), about 5.756.
        pure.boost.sample_weights.at<double>(0, 0) = 0.;
        pure.boost.sample_weights.at<double>(0, 2) = 0.;
        pure.tree.compute_node_value(pure.root);
        EXPECT_EQ(pure.root->norm_class_idx, 1);
        EXPECT_NEAR(pure.root->value, 5.756, 5e-4);
        EXPECT_NEAR(pure.root->value, 0.5 * std::log(99999.), 1e-9);
    }
    {
        // Gentle: targets +1 and -1, weights 1/4; three positives.
        NodeSetup gentle(samples, Column({1, 1, 0, 1}), ParamsOfType(CvBoost::GentleAdaboost));
        // The gentle value is the weighted mean of the targets: (1 + 1 - 1 + 1) / 4 = 0.5.
        gentle.tree.compute_node_value(gentle.root);
        EXPECT_DOUBLE_EQ(gentle.root->value, 0.5);
        // (Q - S^2/W) (n/W)^2 = (1 - 0.25) * 16
        EXPECT_DOUBLE_EQ(gentle.root->node_risk, 12.);
        // For regression the same two entries hold 1 and 0.
        EXPECT_DOUBLE_EQ(gentle.boost.get_node_weights().at<double>(0, 4), 1.);
        EXPECT_DOUBLE_EQ(gentle.boost.get_node_weights().at<double>(0, 5), 0.);
    }
}

TEST(BoostTreeSearch, OrderedRegressionSplitOfQualityOne)
{
    // Values ascending with targets +1, +1, -1, -1, weights 1/4, node value 0.
    const cv::Mat samples = (cv::Mat_<float>(4, 1) << 1, 2, 3, 4);
    NodeSetup s(samples, Column({1, 1, 0, 0}), ParamsOfType(CvBoost::GentleAdaboost));
    s.tree.compute_node_value(s.root);
    ASSERT_EQ(s.root->value, 0.);
    // The search is over variable 0 with a bar of 0 and no split to beat. Cutting after sorted
    // position 1 gives a left weighted target sum ls = 0.5 with weight L = 0.5, and a right sum rs
    // = -0.5 with R = 0.5. The quality ls²/L + rs²/R is then 0.5 + 0.5 = 1. The threshold lies
    // midway between 2 and 3.
    CvDTreeSplit* split = s.tree.best_split_ordered_reg(s.root, 0, 0.f, nullptr, nullptr);
    ASSERT_NE(split, nullptr);
    EXPECT_FLOAT_EQ(split->quality, 1.f);
    EXPECT_EQ(split->ord.sorted_position, 1);
    EXPECT_FLOAT_EQ(split->ord.threshold, 2.5f);
    EXPECT_EQ(split->inverted, 0);
    EXPECT_EQ(split->var, 0);
    // The bar: nothing beats a quality of 1.
    EXPECT_EQ(s.tree.best_split_ordered_reg(s.root, 0, 1.f, split, nullptr), nullptr);

    s.root->split = split;
    // Samples at or below 2.5 get direction -1 (left) and the rest +1. Each side carries 0.5 of
    // the weight, which is recorded as max_side_weight, and the call returns 1 here.
    EXPECT_DOUBLE_EQ(s.tree.assign_directions(s.root), 1.);
    const signed char* dir = s.tree.train_data->directions.ptr<signed char>();
    EXPECT_EQ(std::vector<signed char>(dir, dir + 4), (std::vector<signed char>{-1, -1, 1, 1}));
    EXPECT_DOUBLE_EQ(s.root->max_side_weight, 0.5);
}

TEST(BoostTreeSearch, OrderedSearchesNeedDistinctValuesAndKeepTheFirstBest)
{
    const float a = 1.f;
    const float b = a + 2 * FLT_EPSILON; // within the threshold test's margin
    struct Case {
        const char* name;
        std::vector<float> values;
        int type;
        bool split;
    };
    const Case cases[] = {
        {"equal values, regression", {a, a, a, a}, CvBoost::GentleAdaboost, false},
        {"equal values, classification", {a, a, a, a}, CvBoost::RealAdaboost, false},
        {"2 eps apart, regression", {a, a, b, b}, CvBoost::GentleAdaboost, false},
        {"2 eps apart, classification", {a, a, b, b}, CvBoost::RealAdaboost, false},
        {"4 eps apart", {a, a, a + 4 * FLT_EPSILON, a + 4 * FLT_EPSILON}, CvBoost::GentleAdaboost, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses one feature column and labels 1, 1, 0, 0, so only the spacing of the
        // values decides whether a cut is allowed.
        NodeSetup s(cv::Mat(c.values, true), Column({1, 1, 0, 0}), ParamsOfType(c.type));
        s.tree.compute_node_value(s.root);
        // Classification kinds use the class search and the rest the regression search, as the
        // trainer would.
        CvDTreeSplit* split = s.boost.train_data->is_classifier
                                  ? s.tree.best_split_ordered_class(s.root, 0, 0.f, nullptr, nullptr)
                                  : s.tree.best_split_ordered_reg(s.root, 0, 0.f, nullptr, nullptr);
        EXPECT_EQ(split != nullptr, c.split);
    }

    // Misclassification: the places after positions 0 and 2 both reach 0.75.
    const cv::Mat samples = (cv::Mat_<float>(4, 1) << 1, 2, 3, 4);
    CvBoostParams params = ParamsOfType(CvBoost::DiscreteAdaboost);
    // With labels 1, 0, 1, 0, a cut after position 0 has a left side {1} and a right side {0, 1,
    // 0}, so 0.25 + 0.5 of the weight is classified correctly. A cut after position 2 gives {1, 0,
    // 1} and {0}, also 0.5 + 0.25. With equal quality the first place, position 0, is kept.
    NodeSetup s(samples, Column({1, 0, 1, 0}), params);
    s.tree.compute_node_value(s.root);
    CvDTreeSplit* split = s.tree.best_split_ordered_class(s.root, 0, 0.f, nullptr, nullptr);
    ASSERT_NE(split, nullptr);
    EXPECT_FLOAT_EQ(split->quality, 0.75f);
    EXPECT_EQ(split->ord.sorted_position, 0);

    // Gini on a clean cut: (0.25 * 0.5 + 0.25 * 0.5) / 0.25 = 1.
    NodeSetup g(samples, Column({0, 0, 1, 1}), ParamsOfType(CvBoost::RealAdaboost));
    g.tree.compute_node_value(g.root);
    split = g.tree.best_split_ordered_class(g.root, 0, 0.f, nullptr, nullptr);
    ASSERT_NE(split, nullptr);
    EXPECT_FLOAT_EQ(split->quality, 1.f);
    // The clean cut falls after sorted position 1, between the two classes.
    EXPECT_EQ(split->ord.sorted_position, 1);
}

// Categorical variables: the sample values are category codes, read back as
// the node's category block.
class CategoricalData : public CvDTreeTrainData {
public:
    // Marks variable 0 as categorical with the given number of category codes. The second
    // cat_count entry is 2, matching the two response classes.
    void MakeCategorical(int categories)
    {
        var_type.at<int>(0, 0) = 0;
        cat_var_count = 1;
        ord_var_count = 0;
        cat_count = (cv::Mat_<int>(1, 2) << categories, 2);
        max_cat_count = categories;
    }
    // For the node's samples, returns the categorical variable's codes. Each code is read from row
    // vi of the stored samples at that sample's index and truncated to int. Higher variable
    // indices go to the base class.
    const int* get_node_block(CvDTreeVertex* n, int vi, int* buf) override
    {
        if (vi >= var_count)
            return CvDTreeTrainData::get_node_block(n, vi, buf);
        const int* indices = get_node_indices(n, buf);
        for (int i = 0; i < n->sample_count; ++i)
            buf[i] = static_cast<int>(samples.at<float>(vi, indices[i]));
        return buf;
    }
};

struct CategoricalSetup {
    CvBoost boost;
    CvBoostTree tree;
    CvDTreeVertex* root = nullptr;

    // Builds the ensemble by hand instead of through PrepareEnsemble, so that CategoricalData can
    // take the place of the default training data. For Gentle the responses are copied so Targets
    // can overwrite them. update_weights(nullptr) sets the starting weights before the root is
    // taken.
    CategoricalSetup(std::vector<float> categories, int category_count, std::vector<float> labels, int type)
    {
        boost.set_params(ParamsOfType(type));
        auto data = std::make_unique<CategoricalData>();
        data->set_data(cv::Mat(categories, true), cv::Mat(labels, true), boost.params, true);
        data->MakeCategorical(category_count);
        boost.train_data = std::move(data);
        boost.weak_trees = std::make_unique<CvBoostTreeSeq>();
        if (type == CvBoost::GentleAdaboost)
            boost.train_data->copy_responses();
        boost.update_weights(nullptr);
        tree.train_data = boost.train_data.get();
        tree.ensemble = &boost;
        root = tree.train_data->subsample_data(cv::Mat());
    }
    ~CategoricalSetup() { tree.root = root; }

    // Sets regression targets directly (equal weights stay).
    void Targets(std::vector<float> targets)
    {
        // The new targets go into the response copy, and responses is pointed at it so the
        // searches read them.
        cv::Mat(targets, true).reshape(1, 1).copyTo(boost.train_data->responses_clone);
        boost.train_data->responses = boost.train_data->responses_clone;
    }
    // Bit c of word c / 32 in the split's subset marks category c as going left. For example,
    // category 33 is bit 1 of word 1.
    std::vector<int> LeftCategories(const CvDTreeSplit* split, int count) const
    {
        std::vector<int> left;
        for (int c = 0; c < count; ++c)
            if (split->subset_words()[c >> 5] & (1 << (c & 31)))
                left.push_back(c);
        return left;
    }
};

TEST(BoostTreeSearch, CategoricalSearches)
{
    {
        // Gini on two pure categories: category 0 (no class-1 weight) goes left.
        CategoricalSetup s({0, 0, 1, 1}, 2, {0, 0, 1, 1}, CvBoost::RealAdaboost);
        s.tree.compute_node_value(s.root);
        CvDTreeSplit* split = s.tree.best_split_categorical_class(s.root, 0, 0.f, nullptr, nullptr);
        ASSERT_NE(split, nullptr);
        EXPECT_FLOAT_EQ(split->quality, 1.f);
        // This is the same Gini quality of 1 as the ordered clean cut, with category 0 as the left
        // side.
        EXPECT_EQ(s.LeftCategories(split, 2), (std::vector<int>{0}));

        s.root->split = split;
        s.tree.assign_directions(s.root);
        const signed char* dir = s.tree.train_data->directions.ptr<signed char>();
        // Samples 0 and 1 have category 0 and go left; samples 2 and 3 go right.
        EXPECT_EQ(std::vector<signed char>(dir, dir + 4), (std::vector<signed char>{-1, -1, 1, 1}));
    }
    {
        // Regression, category 3 without weight: means sort 1 (-1), 3 (0),
        // 2 (0.1), 0 (5); the best place is after category 2, so the empty
        // category, sorted before it, goes left too.
        CategoricalSetup s({0, 0, 0, 1, 2, 2}, 4, {1, 1, 1, 0, 1, 1}, CvBoost::GentleAdaboost);
        s.Targets({5, 5, 5, -1, 0.1f, 0.1f});
        s.tree.compute_node_value(s.root);
        CvDTreeSplit* split = s.tree.best_split_categorical_reg(s.root, 0, 0.f, nullptr, nullptr);
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(s.LeftCategories(split, 4), (std::vector<int>{1, 2, 3}));
        const double w = 1. / 6;
        // The left side holds samples 3 to 5 and the right side holds samples 0 to 2, each of
        // weight 1/6. Then ls = -0.8/6, L = 0.5, rs = 2.5 and R = 0.5, so the quality is about
        // 0.0356 + 12.5.
        const double ls = (-1 + 0.2) * w, rs = 15 * w, L = 3 * w, R = 3 * w;
        EXPECT_NEAR(split->quality, ls * ls / L + rs * rs / R, 1e-5);
    }
    {
        // Only one category carries weight: no place passes the L and R tests.
        CategoricalSetup reg({1, 1, 1, 1}, 3, {1, 0, 1, 0}, CvBoost::GentleAdaboost);
        reg.tree.compute_node_value(reg.root);
        EXPECT_EQ(reg.tree.best_split_categorical_reg(reg.root, 0, 0.f, nullptr, nullptr), nullptr);
        CategoricalSetup gini({1, 1, 1, 1}, 3, {1, 0, 1, 0}, CvBoost::RealAdaboost);
        gini.tree.compute_node_value(gini.root);
        EXPECT_EQ(gini.tree.best_split_categorical_class(gini.root, 0, 0.f, nullptr, nullptr), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Training one weak tree

TEST(BoostTreeTrain, RecordsLeafResponsesAndScales)
{
    cv::Mat samples, labels;
    MakeTwoClassData(40, 3, 1, 3.f, 11, samples, labels);
    CvBoost boost;
    PrepareEnsemble(boost, samples, labels, ParamsOfType(CvBoost::DiscreteAdaboost));
    CvBoostTree tree;
    // The tree trains on the ensemble's active samples and, through the ensemble, records each
    // sample's weak response.
    ASSERT_TRUE(tree.train(boost.train_data.get(), boost.active_sample_mask, &boost));
    const CvDTreeVertex* root = tree.get_root();
    ASSERT_NE(root->left, nullptr);
    // Both children of the root are leaves.
    EXPECT_EQ(root->left->left, nullptr); // depth 1: exactly two leaves
    EXPECT_EQ(root->right->left, nullptr);

    // Each sample's recorded weak response equals the value of the leaf it reaches by walking the
    // tree.
    const double* weak = boost.get_weak_responses().ptr<double>();
    for (int i = 0; i < samples.rows; ++i)
        EXPECT_EQ(weak[i], DirectSumOfTree(tree, samples.ptr<float>(i))) << i;

    const double left = root->left->value, right = root->right->value, top = root->value;
    const std::vector<double> before(weak, weak + samples.rows);
    // scale multiplies every node's value, root included. The weak responses recorded during
    // training are left unchanged.
    tree.scale(2.5);
    EXPECT_EQ(root->value, top * 2.5);
    EXPECT_EQ(root->left->value, left * 2.5);
    EXPECT_EQ(root->right->value, right * 2.5);
    EXPECT_EQ(std::vector<double>(weak, weak + samples.rows), before);
}

TEST(BoostTreeTrain, UnsplittableRootReturnsFalse)
{
    // 10 samples: no more than min_sample_count, so the root stays a leaf.
    cv::Mat samples, labels;
    MakeTwoClassData(10, 2, 1, 3.f, 5, samples, labels);
    CvBoost boost;
    PrepareEnsemble(boost, samples, labels, ParamsOfType(CvBoost::RealAdaboost));
    // The pool count is taken before the tree exists, to show that its nodes go back to the pool
    // when the tree is destroyed.
    const int nodes_before = boost.train_data->node_pool->active_count();
    {
        CvBoostTree tree;
        EXPECT_FALSE(tree.train(boost.train_data.get(), boost.active_sample_mask, &boost));
        EXPECT_EQ(tree.get_root()->left, nullptr);
        // Even an unsplit root records its value as every sample's weak response.
        const double* weak = boost.get_weak_responses().ptr<double>();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(weak[i], tree.get_root()->value);
    }
    EXPECT_EQ(boost.train_data->node_pool->active_count(), nodes_before);
}

// ---------------------------------------------------------------------------
// The ensemble

double TrainingError(const CvBoost& boost, const cv::Mat& samples, const cv::Mat& labels, size_t trees)
{
    // Counts the samples whose sum over the first `trees` trees points to the wrong class. A
    // positive sum means label 1, so a sum of exactly 0 counts as class 0.
    int wrong = 0;
    for (int i = 0; i < samples.rows; ++i) {
        const double sum = DirectSum(boost, samples.ptr<float>(i), trees);
        wrong += (sum > 0) != (labels.at<float>(i, 0) > 0.5f);
    }
    return static_cast<double>(wrong) / samples.rows;
}

TEST(BoostEnsemble, EachBoostingKindTrainsAndPredictsAsItsTrees)
{
    cv::Mat samples, labels;
    MakeTwoClassData(300, 8, 3, 1.2f, 21, samples, labels);
    for (int type : {CvBoost::DiscreteAdaboost, CvBoost::RealAdaboost, CvBoost::LogitBoost,
                     CvBoost::GentleAdaboost}) {
        SCOPED_TRACE(type);
        CvBoostParams params = ParamsOfType(type);
        params.max_weak_tree_count = 30;
        CvBoost boost;
        ASSERT_TRUE(boost.train(samples, labels, params));
        // Training may stop before the limit, so only a range is checked: at least 6 trees and at
        // most 30.
        const size_t count = boost.get_weak_trees()->size();
        EXPECT_GT(count, 5u);
        EXPECT_LE(count, 30u);
        const double first = TrainingError(boost, samples, labels, 1);
        const double all = TrainingError(boost, samples, labels, count);
        EXPECT_LT(all, first);
        EXPECT_LT(all, 0.15);
        for (int i = 0; i < samples.rows; ++i) {
            const double direct = DirectSum(boost, samples.ptr<float>(i), count);
            // The raw prediction is the direct sum cast to float, and the class prediction is 1
            // for a positive sum, otherwise 0.
            EXPECT_EQ(boost.predict(samples.row(i), true), static_cast<float>(direct)) << i;
            EXPECT_EQ(boost.predict(samples.row(i)), direct > 0 ? 1.f : 0.f) << i;
        }
    }
}

// The loss each boosting kind lowers, in terms of the summed tree values S:
// exponential (discrete trees carry twice the weight of its step), or
// logistic for LogitBoost, whose model is S / 2.
double TrainingLoss(const CvBoost& boost, const cv::Mat& samples, const cv::Mat& labels, size_t trees)
{
    // Worked example: a margin of 2 gives exp(-1) for Discrete, exp(-2) for Real and Gentle, and
    // log(1 + exp(-2)) for Logit.
    double loss = 0.;
    const int type = boost.get_params().boosting_type;
    for (int i = 0; i < samples.rows; ++i) {
        const double y = labels.at<float>(i, 0) > 0.5f ? 1. : -1.;
        const double margin = y * DirectSum(boost, samples.ptr<float>(i), trees);
        loss += type == CvBoost::LogitBoost         ? std::log1p(std::exp(-margin))
                : type == CvBoost::DiscreteAdaboost ? std::exp(-margin / 2)
                                                    : std::exp(-margin);
    }
    return loss / samples.rows;
}

TEST(BoostEnsemble, TrainingErrorFallsWithEachTree)
{
    cv::Mat samples, labels;
    MakeTwoClassData(400, 6, 3, 1.f, 3, samples, labels);
    for (int type : {CvBoost::DiscreteAdaboost, CvBoost::RealAdaboost, CvBoost::LogitBoost,
                     CvBoost::GentleAdaboost}) {
        // LogitBoost's lightest samples include the badly misclassified ones
        // (weight p(1 - p)), so trimming them may raise its loss: it is
        // checked untrimmed only.
        for (double trim : {0.95, 0.}) {
            // Trim rate 0 is stored as 1 by set_params, so the second pass trains with trimming
            // off.
            if (type == CvBoost::LogitBoost && trim > 0)
                continue;
            SCOPED_TRACE(std::to_string(type) + " trim " + std::to_string(trim));
            CvBoostParams params = ParamsOfType(type);
            params.max_weak_tree_count = 25;
            params.weight_trim_rate = trim;
            CvBoost boost;
            ASSERT_TRUE(boost.train(samples, labels, params));
            const size_t count = boost.get_weak_trees()->size();
            std::string losses;
            double previous = HUGE_VAL;
            // The loss over the first t trees must fall strictly as t grows. On failure the
            // accumulated string shows the whole sequence so far.
            for (size_t t = 1; t <= count; ++t) {
                const double loss = TrainingLoss(boost, samples, labels, t);
                losses += std::to_string(loss) + " ";
                EXPECT_LT(loss, previous) << losses;
                previous = loss;
            }
            EXPECT_LT(TrainingError(boost, samples, labels, count), TrainingError(boost, samples, labels, 1));
        }
    }
}

TEST(BoostEnsemble, SameTreesWithOneOrSeveralThreads)
{
    cv::Mat samples, labels;
    MakeTwoClassData(500, 40, 5, 0.8f, 99, samples, labels);
    CvBoostParams params = ParamsOfType(CvBoost::GentleAdaboost);
    params.max_weak_tree_count = 15;
    params.max_depth = 2;
    const int threads = cv::getNumThreads();
    // Trains with n library threads, then flattens every tree depth-first, left before right. Each
    // node gives its value, and each inner node also gives its split variable and threshold.
    auto run = [&](int n) {
        cv::setNumThreads(n);
        CvBoost boost;
        boost.train(samples, labels, params);
        std::vector<double> out;
        for (const auto& tree : *boost.get_weak_trees()) {
            std::vector<const CvDTreeVertex*> stack{tree->get_root()};
            while (!stack.empty()) {
                const CvDTreeVertex* node = stack.back();
                stack.pop_back();
                out.push_back(node->value);
                if (node->left) {
                    out.push_back(node->split->var);
                    out.push_back(node->split->ord.threshold);
                    stack.push_back(node->right);
                    stack.push_back(node->left);
                }
            }
        }
        return out;
    };
    const std::vector<double> one = run(1);
    const std::vector<double> several = run(4);
    // The library's thread count is restored, so later tests are not affected.
    cv::setNumThreads(threads);
    ASSERT_FALSE(one.empty());
    // The memcmp compares bit for bit, so every value and threshold must match exactly, not just
    // closely.
    EXPECT_EQ(std::memcmp(one.data(), several.data(), one.size() * sizeof(double)), 0);
    EXPECT_EQ(one.size(), several.size());
}

TEST(BoostEnsemble, BadInputKeepsTheTrainedModel)
{
    cv::Mat samples, labels;
    MakeTwoClassData(100, 4, 2, 2.f, 8, samples, labels);
    CvBoost boost;
    ASSERT_TRUE(boost.train(samples, labels));
    const float before = boost.predict(samples.row(3), true);
    const size_t trees = boost.get_weak_trees()->size();

    cv::Mat nan_samples = samples.clone();
    nan_samples.at<float>(5, 1) = INFINITY;
    float few[4] = {};
    const cv::Mat huge(70000, 2000000, CV_32FC1, few);
    CvBoostParams bad_type;
    bad_type.boosting_type = 7;
    CvBoostParams bad_depth;
    bad_depth.max_depth = -2;
    cv::Mat three_classes = labels.clone();
    three_classes.at<float>(0, 0) = 2.f;
    cv::Mat huge_labels(70000, 1, CV_32FC1, cv::Scalar(0));
    huge_labels.rowRange(0, 10).setTo(1);
    struct Case {
        const char* name;
        cv::Mat samples;
        cv::Mat labels;
        CvBoostParams params;
        int status;
    };
    // Each case is bad in one way: a single class, a third class, NaN labels, an infinite feature,
    // 50 samples for 100 labels, an unknown boosting type, a negative depth, or a size too large
    // to allocate.
    const Case cases[] = {
        {"one class", samples, cv::Mat(100, 1, CV_32FC1, cv::Scalar(1)), CvBoostParams(), cv::Error::StsBadArg},
        {"three classes", samples, three_classes, CvBoostParams(), cv::Error::StsBadArg},
        {"NaN label", samples, cv::Mat(100, 1, CV_32FC1, cv::Scalar(NAN)), CvBoostParams(), cv::Error::StsBadArg},
        {"infinite sample", nan_samples, labels, CvBoostParams(), cv::Error::StsBadArg},
        {"label count", samples.rowRange(0, 50), labels, CvBoostParams(), cv::Error::StsBadArg},
        {"boosting type", samples, labels, bad_type, cv::Error::StsBadArg},
        {"tree depth", samples, labels, bad_depth, cv::Error::StsOutOfRange},
        {"too large", huge, huge_labels, CvBoostParams(), cv::Error::StsNoMem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            boost.train(c.samples, c.labels, c.params);
            ADD_FAILURE() << "trained";
        } catch (const cv::Exception& e) {
            EXPECT_EQ(e.code, c.status) << e.err;
        }
        // After each refusal the earlier model is still there, with the same tree count and the
        // same raw prediction for row 3.
        ASSERT_NE(boost.get_weak_trees(), nullptr);
        EXPECT_EQ(boost.get_weak_trees()->size(), trees);
        EXPECT_EQ(boost.predict(samples.row(3), true), before);
    }
    try {
        // A 3-column sample is refused with StsBadArg.
        boost.predict(cv::Mat(1, 3, CV_32FC1, cv::Scalar(0)));
        ADD_FAILURE() << "predicted";
    } catch (const cv::Exception& e) {
        EXPECT_EQ(e.code, cv::Error::StsBadArg);
    }
}

TEST(BoostEnsemble, ClearPruneAndEmptyStates)
{
    CvBoost boost;
    boost.clear(); // a fresh ensemble holds nothing
    EXPECT_EQ(boost.get_weak_trees(), nullptr);
    try {
        boost.predict(cv::Mat(1, 3, CV_32FC1, cv::Scalar(0)));
        ADD_FAILURE() << "predicted";
    } catch (const cv::Exception& e) {
        // Predicting with no trees gives StsError, unlike the StsBadArg for a wrongly sized
        // sample.
        EXPECT_EQ(e.code, cv::Error::StsError);
    }

    cv::Mat samples, labels;
    MakeTwoClassData(120, 4, 2, 2.f, 4, samples, labels);
    CvBoostParams params;
    params.max_weak_tree_count = 6;
    // With trimming off, all six trees are trained on every sample.
    params.weight_trim_rate = 0.; // trimming off
    ASSERT_TRUE(boost.train(samples, labels, params));
    ASSERT_EQ(boost.get_weak_trees()->size(), 6u);
    const CvBoostTree* first = (*boost.get_weak_trees())[0].get();
    const CvBoostTree* fourth = (*boost.get_weak_trees())[3].get();
    // prune(1, 3) removes the trees at indices 1 and 2, so the 6 trees become 4 and the old fourth
    // tree moves to index 1.
    boost.prune(1, 3);
    ASSERT_EQ(boost.get_weak_trees()->size(), 4u);
    EXPECT_EQ((*boost.get_weak_trees())[0].get(), first);
    EXPECT_EQ((*boost.get_weak_trees())[1].get(), fourth);

    boost.clear();
    EXPECT_EQ(boost.get_weak_trees(), nullptr);
    EXPECT_EQ(boost.get_data(), nullptr);
    // clear also drops the weights and the subsampled flag along with the trees and the data.
    EXPECT_TRUE(boost.get_sample_weights().empty());
    EXPECT_FALSE(boost.is_subsampled);
    // A second clear on an empty ensemble leaves it empty.
    boost.clear();
    EXPECT_EQ(boost.get_weak_trees(), nullptr);
}

TEST(BoostEnsemble, ClassValuesComeFromTheResponses)
{
    cv::Mat samples, labels;
    MakeTwoClassData(80, 2, 2, 4.f, 2, samples, labels);
    // Labels 0 and 1 become -1 and +1.
    cv::Mat signed_labels = labels * 2 - 1; // -1 and +1
    CvBoost boost;
    ASSERT_TRUE(boost.train(samples, signed_labels, ParamsOfType(CvBoost::DiscreteAdaboost)));
    for (int i = 0; i < samples.rows; ++i) {
        const float sum = boost.predict(samples.row(i), true);
        // The class prediction is one of the training responses: +1 for a positive sum and -1
        // otherwise.
        EXPECT_EQ(boost.predict(samples.row(i)), sum > 0 ? 1.f : -1.f);
    }
}

} // namespace tree_boosting_test
