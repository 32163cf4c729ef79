#pragma once
// Small synthetic data and ensemble set-ups shared by the tree learner tests.

#include "traincascade/TreeLearner.h"

#include <opencv2/core.hpp>

#include <memory>

namespace tree_learner_test_data {

// n samples of v variables; the class (0 or 1) shifts the first `informative`
// variables by `shift` against unit noise, the rest are noise only.
inline void MakeTwoClassData(int n, int v, int informative, float shift, uint64 seed, cv::Mat& samples,
                             cv::Mat& labels)
{
    cv::RNG rng(seed);
    samples.create(n, v, CV_32FC1);
    labels.create(n, 1, CV_32FC1);
    for (int i = 0; i < n; ++i) {
        const int label = i % 2;
        labels.at<float>(i, 0) = static_cast<float>(label);
        for (int j = 0; j < v; ++j) {
            const float noise = static_cast<float>(rng.gaussian(1.0));
            samples.at<float>(i, j) = noise + (j < informative ? shift * static_cast<float>(label) : 0.f);
        }
    }
}

// Sets an ensemble up as its training does before the first tree: parameters,
// data, tree sequence and the initial work rows.
inline void PrepareEnsemble(CvBoost& boost, const cv::Mat& samples, const cv::Mat& labels, CvBoostParams params)
{
    boost.clear();
    boost.set_params(params);
    boost.train_data = std::make_unique<CvDTreeTrainData>();
    boost.train_data->set_data(samples, labels, boost.params, true);
    boost.weak_trees = std::make_unique<CvBoostTreeSeq>();
    if (boost.params.boosting_type == CvBoost::LogitBoost || boost.params.boosting_type == CvBoost::GentleAdaboost)
        boost.train_data->copy_responses();
    boost.update_weights(nullptr);
}

inline CvBoostParams ParamsOfType(int type)
{
    CvBoostParams params;
    params.boosting_type = type;
    return params;
}

// The summed leaf values of the first `count` trees for one sample, walked
// directly over the stored nodes.
inline double DirectSum(const CvBoost& boost, const float* sample, size_t count)
{
    double sum = 0.;
    const CvBoostTreeSeq& trees = *const_cast<CvBoost&>(boost).get_weak_trees();
    for (size_t t = 0; t < count && t < trees.size(); ++t) {
        const CvDTreeVertex* node = trees[t]->get_root();
        while (node->left != nullptr)
            node = sample[node->split->var] <= node->split->ord.threshold ? node->left : node->right;
        sum += node->value;
    }
    return sum;
}

} // namespace tree_learner_test_data
