/*
 * Trains and evaluates a two-class boosted ensemble of decision trees. CvBoost::train checks the
 * responses, maps them to labels 0 and 1, builds the tree training data and then grows trees one
 * at a time. update_weights first sets up the per-sample state (signs, weights, mask, the
 * weak_responses row and node_weights), which the trees and the ensemble share. Each CvBoostTree
 * computes node values from the ensemble's sample weights and writes per-position weights plus two
 * trailing sums into node_weights. Its split finders and assign_directions then read those
 * numbers, so a node's values must be computed before its splits are searched. After each tree,
 * update_weights reweights the samples and trim_by_weight picks the samples the next tree trains
 * on.
 */
#include "traincascade/TreeLearner.h"

#include "traincascade/TrainerError.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

constexpr const char* kOldMlBoostUnit = "old_ml_boost";

// Clamps p to [1e-5, 1 - 1e-5] so the logarithm never sees 0 or a division by 0; p = 0 gives about
// -11.5 instead of minus infinity.
double OldMlBoostLogOdds(double p)
{
    constexpr double eps = 1e-5;
    p = std::max(p, eps);
    p = std::min(p, 1. - eps);
    return std::log(p / (1. - p));
}

// A category code counts as missing when it is negative, or when it is 65535 in a 16-bit buffer.
bool OldMlBoostMissingCategory(const CvDTreeTrainData* data, int c)
{
    return c < 0 || (data->is_buffer_16u && c == 65535);
}

// Leaf of a tree for sample s of the ensemble's own training data, which keeps
// its samples variable-major.
const CvDTreeVertex* OldMlBoostLeafOfTrainingSample(const CvBoostTree& tree, const CvDTreeTrainData& data, int s)
{
    // Walks from the root down to a leaf, which is a node with no left child. The sample's value
    // is read from row split->var, column s, because the training data is stored variable-major. A
    // value at or below the threshold goes left unless the split is inverted.
    const CvDTreeVertex* node = tree.get_root();
    while (node != nullptr && node->left != nullptr) {
        const CvDTreeSplit* split = node->split;
        const float x = data.samples.at<float>(split->var, s);
        int dir = x <= split->ord.threshold ? -1 : 1;
        if (split->inverted)
            dir = -dir;
        node = dir < 0 ? node->left : node->right;
    }
    return node;
}

// An explicit Gini or Misclassification setting wins. Otherwise Discrete AdaBoost uses
// Misclassification and every other type uses Gini.
int OldMlBoostCriterion(const CvBoostParams& p)
{
    if (p.splitting_criteria == CvBoost::Gini || p.splitting_criteria == CvBoost::Misclassification)
        return p.splitting_criteria;
    return p.boosting_type == CvBoost::DiscreteAdaboost ? CvBoost::Misclassification : CvBoost::Gini;
}

// Threshold test between neighbouring sorted values, in single precision.
bool OldMlBoostDistinct(float a, float b)
{
    // The margin is absolute, not relative. Two sorted values closer than 2*FLT_EPSILON count as
    // equal, so no threshold is ever placed between them.
    constexpr float eps = FLT_EPSILON * 2;
    return a + eps < b;
}

// The caller's scratch, or a buffer of the given size when there is none.
uchar* OldMlBoostScratch(cv::AutoBuffer<uchar>& local, uchar* ext_buf, size_t bytes)
{
    // An external buffer is returned as it is, so the caller must make it at least `bytes` long.
    if (ext_buf != nullptr)
        return ext_buf;
    local.allocate(bytes);
    return local.data();
}

// The node's sorted values of one variable, in the 16 bytes per sample that
// the split finder passes (or a buffer of its own): values, sorted positions,
// sample indices (free again once the order is known) and a fourth array.
struct OldMlBoostOrderedScratch {
    cv::AutoBuffer<uchar> local;
    const float* values = nullptr;
    const int* sorted = nullptr;
    int* sample_buf = nullptr;
    int* fourth = nullptr;

    // Lays out 16n + 16 bytes as n floats of values, n ints of sorted positions, n ints of sample
    // indices, and the rest for the caller's labels or responses.
    OldMlBoostOrderedScratch(CvDTreeTrainData* data, CvDTreeVertex* node, int vi, uchar* ext_buf)
    {
        const int n = node->sample_count;
        ext_buf = OldMlBoostScratch(local, ext_buf, static_cast<size_t>(n) * 16 + 16);
        float* values_buf = reinterpret_cast<float*>(ext_buf);
        int* sorted_buf = reinterpret_cast<int*>(values_buf + n);
        sample_buf = sorted_buf + n;
        fourth = sample_buf + n;
        data->get_node_ordered_values(node, vi, values_buf, sorted_buf, &values, &sorted, sample_buf);
    }
};

// Writes an ordered result: the threshold halfway between sorted places best
// and best + 1, never inverted.
CvDTreeSplit* OldMlBoostOrderedResult(CvDTreeTrainData* data, CvDTreeSplit* split, int vi, double quality,
                                      const float* values, int best)
{
    // A new ordered split is made only when the caller passed none; otherwise the caller's split
    // is overwritten.
    if (split == nullptr)
        split = data->create_ordered_split(0, 0.0f, 0, 0, 0.0f);
    split->var = vi;
    // For example, sorted values 2.0 and 3.0 give a threshold of 2.5, so place `best` and
    // everything below it goes left.
    split->ord.threshold = (values[best] + values[best + 1]) * 0.5f;
    split->ord.sorted_position = best;
    split->inverted = 0;
    split->quality = static_cast<float>(quality);
    return split;
}

} // namespace

// ---------------------------------------------------------------------------
// CvBoostParams

CvBoostParams::CvBoostParams()
    : boosting_type(CvBoost::RealAdaboost), max_weak_tree_count(100), splitting_criteria(CvBoost::Default),
      weight_trim_rate(0.95)
{
    // By default each weak tree uses max_depth 1 and cv_folds 0.
    cv_folds = 0;
    max_depth = 1;
}

// ---------------------------------------------------------------------------
// CvBoostTree

CvBoostTree::CvBoostTree() = default;

CvBoostTree::~CvBoostTree() { CvBoostTree::clear(); }

void CvBoostTree::clear()
{
    CvDTree::clear();
    // The tree only points at its ensemble and never deletes it.
    ensemble = nullptr;
}

bool CvBoostTree::train(CvDTreeTrainData* _train_data, const cv::Mat& subsample_idx, CvBoost* _ensemble)
{
    constexpr const char* func = "CvBoostTree::train";
    TRAINER_ASSERT(_train_data != nullptr, func, kOldMlBoostUnit);
    TRAINER_ASSERT(_ensemble != nullptr, func, kOldMlBoostUnit);
    // clear() nulls `ensemble`, so the new pointers have to be set after it.
    clear();
    ensemble = _ensemble;
    train_data = _train_data;
    train_data->is_shared = true;
    return do_train(subsample_idx);
}

void CvBoostTree::grow_node(CvDTreeVertex* node)
{
    // If the base class left the node a leaf, the node's value is written into weak_responses for
    // each of its samples. The label block holds sample indices, written by
    // update_weights(nullptr). This gives every sample the tree trained on its output without
    // walking the tree again.
    CvDTree::grow_node(node);
    if (node->left == nullptr) {
        cv::AutoBuffer<int> buf(static_cast<size_t>(node->sample_count) + 1);
        const int* labels = train_data->get_node_label_block(node, buf.data());
        double* weak_eval = ensemble->get_weak_responses().ptr<double>();
        for (int i = 0; i < node->sample_count; ++i)
            weak_eval[labels[i]] = node->value;
    }
}

void CvBoostTree::compute_node_value(CvDTreeVertex* node)
{
    // The scratch holds n+1 ints for the label block (sample indices) and n+1 ints for the 0/1
    // class labels. node_weights gets the weight of each of the node's positions, plus two
    // trailing slots at n and n+1.
    const int n = node->sample_count;
    const double* weights = ensemble->get_sample_weights().ptr<double>();
    double* node_weights = ensemble->get_node_weights().ptr<double>();
    cv::AutoBuffer<int> buf(2 * static_cast<size_t>(n) + 2);
    int* label_buf = buf.data();
    int* class_buf = label_buf + n + 1;
    const int* labels = train_data->get_node_label_block(node, label_buf);

    if (train_data->is_classifier) {
        const int* classes = train_data->get_node_labels(node, class_buf);
        int* counts = train_data->class_counts.ptr<int>();
        const int class_count = train_data->get_class_count();
        // The code supports only two classes; any label other than 0 or 1 raises an error below.
        TRAINER_ASSERT(class_count == 2, "CvBoostTree::compute_node_value", kOldMlBoostUnit);
        std::fill(counts, counts + class_count, 0);
        double sums[2] = {0., 0.};
        for (int i = 0; i < n; ++i) {
            const int k = classes[i];
            if (k != 0 && k != 1)
                traincascade::RaiseError(cv::Error::StsOutOfRange, "The class labels must be 0 or 1",
                                         "CvBoostTree::compute_node_value", kOldMlBoostUnit);
            const double w = weights[labels[i]];
            sums[k] += w;
            counts[k]++;
            node_weights[i] = w;
        }
        // The node goes to the heavier class by weight, and a tie goes to class 0.
        node->norm_class_idx = sums[1] > sums[0] ? 1 : 0;
        if (ensemble->get_params().boosting_type == CvBoost::DiscreteAdaboost)
            node->value = 2 * node->norm_class_idx - 1;
        else
            node->value = 0.5 * OldMlBoostLogOdds(sums[1] / (sums[0] + sums[1]));
        // The two class sums are kept so the classification split finders can start their
        // right-hand totals without summing again.
        node_weights[n] = sums[0];
        node_weights[n + 1] = sums[1];
    } else {
        // Responses need a float array beside the sample indices.
        cv::AutoBuffer<float> values(static_cast<size_t>(n) + 1);
        const float* responses = train_data->get_node_responses(node, values.data(), class_buf);
        double sum_w = 0.;
        double sum = 0.;
        double sum2 = 0.;
        for (int i = 0; i < n; ++i) {
            const double w = weights[labels[i]];
            const double t = responses[i];
            node_weights[i] = w;
            sum_w += w;
            sum += t * w;
            sum2 += t * t * w;
        }
        // The value is the weighted mean of the responses. The risk is sum2 - sum²/sum_w, the
        // weighted squared deviation, rescaled by (n/sum_w)².
        const double iw = 1. / sum_w;
        node->value = sum * iw;
        node->node_risk = sum2 - (sum * iw) * sum;
        node->node_risk *= n * iw * n * iw;
        // best_split_ordered_reg reads the total weight from slot n.
        node_weights[n] = sum_w;
        node_weights[n + 1] = 0.;
    }
}

// Sets each position's direction to -1 (left), +1 (right) or 0 (missing), and sums the weights
// going each way. It reads node_weights as compute_node_value last filled them for this same node.
// The return value is the split quality divided by the weight of samples whose value is known.
double CvBoostTree::assign_directions(CvDTreeVertex* node)
{
    const int n = node->sample_count;
    CvDTreeSplit* split = node->split;
    const int vi = split->var;
    signed char* dir = train_data->directions.ptr<signed char>();
    const double* w = ensemble->get_node_weights().ptr<double>();
    double L = 0.;
    double R = 0.;

    if (train_data->get_var_type_code(vi) >= 0) {
        cv::AutoBuffer<int> buf(static_cast<size_t>(n) + 1);
        // Categorical directions are indexed by node position i. A category whose bit is set in
        // the subset goes left.
        const int* cats = train_data->get_node_block(node, vi, buf.data());
        const int* subset = split->subset_words();
        double sum = 0.;
        double sum_abs = 0.;
        for (int i = 0; i < n; ++i) {
            const int c = cats[i];
            int d = 0;
            if (!OldMlBoostMissingCategory(train_data, c))
                d = (subset[c >> 5] & (1 << (c & 31))) ? -1 : 1;
            dir[i] = static_cast<signed char>(d);
            sum += d * w[i];
            sum_abs += std::abs(d) * w[i];
        }
        // sum is R - L and sum_abs is L + R. For example, left 0.3 and right 0.5 give sum 0.2 and
        // sum_abs 0.8, which recovers R = 0.5 and L = 0.3.
        R = (sum_abs + sum) * 0.5;
        L = (sum_abs - sum) * 0.5;
    } else {
        // The scratch is n+1 floats of values followed by two int arrays of n+1 each, 12n + 12
        // bytes in all.
        cv::AutoBuffer<uchar> buf(static_cast<size_t>(n) * 12 + 12);
        float* values_buf = reinterpret_cast<float*>(buf.data());
        int* sorted_buf = reinterpret_cast<int*>(values_buf + n + 1);
        int* sample_buf = sorted_buf + n + 1;
        const float* values = nullptr;
        const int* sorted = nullptr;
        train_data->get_node_ordered_values(node, vi, values_buf, sorted_buf, &values, &sorted, sample_buf);
        const int split_point = split->ord.sorted_position;
        // The first n1 sorted positions have a known value. Those up to sorted_position go left,
        // the rest of the known ones go right, and positions n1..n-1 are missing and get direction
        // 0.
        const int n1 = node->get_valid_count(vi);
        for (int i = 0; i <= split_point; ++i) {
            const int j = sorted[i];
            dir[j] = -1;
            L += w[j];
        }
        for (int i = split_point + 1; i < n1; ++i) {
            const int j = sorted[i];
            dir[j] = 1;
            R += w[j];
        }
        for (int i = n1; i < n; ++i)
            dir[sorted[i]] = 0;
    }
    node->max_side_weight = std::max(L, R);
    return split->quality / (L + R);
}

CvDTreeSplit* CvBoostTree::best_split_ordered_class(CvDTreeVertex* node, int vi, float init_quality,
                                                    CvDTreeSplit* _split, uchar* ext_buf)
{
    const int n = node->sample_count;
    const int n1 = node->get_valid_count(vi);
    const OldMlBoostOrderedScratch scratch(train_data, node, vi, ext_buf);
    const float* values = scratch.values;
    const int* sorted = scratch.sorted;
    const int* labels = train_data->get_node_labels(node, scratch.fourth);
    const double* w = ensemble->get_node_weights().ptr<double>();

    // The class totals come from slots n and n+1 of node_weights. The loop below removes the
    // samples with missing values, so only valid positions take part in the split.
    double rcw[2] = {w[n], w[n + 1]};
    double lcw[2] = {0., 0.};
    for (int i = n1; i < n; ++i) {
        const int j = sorted[i];
        rcw[labels[j]] -= w[j];
    }

    double best_val = init_quality;
    int best_i = -1;
    if (OldMlBoostCriterion(ensemble->get_params()) == CvBoost::Gini) {
        double L = 0.;
        double R = rcw[0] + rcw[1];
        double lsum2 = 0.;
        double rsum2 = rcw[0] * rcw[0] + rcw[1] * rcw[1];
        // The loop stops at n1 - 2 so that values[i + 1] is always a valid sorted value.
        for (int i = 0; i < n1 - 1; ++i) {
            const int j = sorted[i];
            const double wj = w[j];
            const int k = labels[j];
            L += wj;
            R -= wj;
            // These are incremental square sums: (a+w)² = a² + 2aw + w² and (b-w)² = b² - 2bw +
            // w². They use the class weights from before the update, so this line comes before the
            // next two.
            lsum2 += 2 * lcw[k] * wj + wj * wj;
            rsum2 -= 2 * rcw[k] * wj - wj * wj;
            lcw[k] += wj;
            rcw[k] -= wj;
            if (OldMlBoostDistinct(values[i], values[i + 1])) {
                // This equals lsum2/L + rsum2/R. A pure split reaches the maximum L + R: left
                // (0.4, 0) and right (0, 0.6) give 0.16/0.4 + 0.36/0.6 = 1.0.
                const double val = (lsum2 * R + rsum2 * L) / (L * R);
                if (best_val < val) {
                    best_val = val;
                    best_i = i;
                }
            }
        }
    } else {
        for (int i = 0; i < n1 - 1; ++i) {
            const int j = sorted[i];
            const double wj = w[j];
            const int k = labels[j];
            lcw[k] += wj;
            rcw[k] -= wj;
            if (OldMlBoostDistinct(values[i], values[i + 1])) {
                // This is the weight classified correctly when one side is labelled class 0 and
                // the other class 1, taking the better of the two labellings.
                const double val = std::max(lcw[0] + rcw[1], lcw[1] + rcw[0]);
                if (best_val < val) {
                    best_val = val;
                    best_i = i;
                }
            }
        }
    }
    // A split must beat init_quality strictly; otherwise null is returned and no split is made on
    // this variable.
    if (best_i < 0)
        return nullptr;
    return OldMlBoostOrderedResult(train_data, _split, vi, best_val, values, best_i);
}

CvDTreeSplit* CvBoostTree::best_split_ordered_reg(CvDTreeVertex* node, int vi, float init_quality,
                                                  CvDTreeSplit* _split, uchar* ext_buf)
{
    const int n = node->sample_count;
    const int n1 = node->get_valid_count(vi);
    const OldMlBoostOrderedScratch scratch(train_data, node, vi, ext_buf);
    const float* values = scratch.values;
    const int* sorted = scratch.sorted;
    // The fourth array is reused as floats for the responses. sample_buf is free again once the
    // order is known, so the call can use it as index scratch.
    const float* responses =
        train_data->get_node_responses(node, reinterpret_cast<float*>(scratch.fourth), scratch.sample_buf);
    const double* w = ensemble->get_node_weights().ptr<double>();

    double L = 0.;
    double R = w[n];
    double lsum = 0.;
    // node->value is the weighted mean, so value times total weight gives back the weighted
    // response sum. The missing samples are then taken out of it.
    double rsum = node->value * R;
    for (int i = n1; i < n; ++i) {
        const int j = sorted[i];
        rsum -= responses[j] * w[j];
        R -= w[j];
    }

    double best_val = init_quality;
    int best_i = -1;
    for (int i = 0; i < n1 - 1; ++i) {
        const int j = sorted[i];
        const double wj = w[j];
        const double t = responses[j] * wj;
        L += wj;
        R -= wj;
        lsum += t;
        rsum -= t;
        if (OldMlBoostDistinct(values[i], values[i + 1])) {
            // This is lsum²/L + rsum²/R: the larger it is, the less squared error the two side
            // means leave.
            const double val = (lsum * lsum * R + rsum * rsum * L) / (L * R);
            if (best_val < val) {
                best_val = val;
                best_i = i;
            }
        }
    }
    if (best_i < 0)
        return nullptr;
    return OldMlBoostOrderedResult(train_data, _split, vi, best_val, values, best_i);
}

namespace {

// Writes a categorical result: the categories at sorted places 0 .. best go left.
CvDTreeSplit* OldMlBoostCategoricalResult(CvDTreeTrainData* data, CvDTreeSplit* split, int vi, double quality,
                                          const int* order, int best)
{
    if (split == nullptr)
        split = data->create_categorical_split(0, -1.0f);
    split->var = vi;
    split->quality = static_cast<float>(quality);
    int* subset = split->subset_words();
    // Clears every subset word, (max_cat_count + 31) / 32 of them, and then sets one bit per
    // left-going category. For example, category 37 sets bit 5 of word 1.
    std::memset(subset, 0, sizeof(int) * static_cast<size_t>((data->max_cat_count + 31) / 32));
    for (int t = 0; t <= best; ++t) {
        const int c = order[t];
        subset[c >> 5] |= 1 << (c & 31);
    }
    return split;
}

} // namespace

CvDTreeSplit* CvBoostTree::best_split_categorical_class(CvDTreeVertex* node, int vi, float init_quality,
                                                        CvDTreeSplit* _split, uchar* ext_buf)
{
    const int n = node->sample_count;
    const int m = train_data->cat_count.ptr<int>()[train_data->get_var_type_code(vi)];
    cv::AutoBuffer<uchar> local;
    // The scratch is n ints of categories followed by the labels, 8n + 8 bytes.
    ext_buf = OldMlBoostScratch(local, ext_buf, static_cast<size_t>(n) * 8 + 8);
    int* cat_buf = reinterpret_cast<int*>(ext_buf);
    int* labels_buf = cat_buf + n;
    const int* cats = train_data->get_node_block(node, vi, cat_buf);
    const int* labels = train_data->get_node_labels(node, labels_buf);
    const double* w = ensemble->get_node_weights().ptr<double>();

    // Row 0 collects the missing values, row j + 1 category j.
    std::vector<double> table(2 * (static_cast<size_t>(m) + 1), 0.);
    for (int i = 0; i < n; ++i) {
        const int c = OldMlBoostMissingCategory(train_data, cats[i]) ? -1 : cats[i];
        table[2 * static_cast<size_t>(c + 1) + static_cast<size_t>(labels[i])] += w[i];
    }
    // cjk skips the missing row, so the right-hand totals and the search use only known
    // categories.
    const double* cjk = table.data() + 2;
    double rcw[2] = {0., 0.};
    for (int j = 0; j < m; ++j) {
        rcw[0] += cjk[2 * j];
        rcw[1] += cjk[2 * j + 1];
    }
    std::vector<int> order(static_cast<size_t>(m));
    std::iota(order.begin(), order.end(), 0);
    // Categories are ordered by ascending class-1 weight, and only the m - 1 prefixes of that
    // order are tried as left sides.
    std::sort(order.begin(), order.end(), [cjk](int a, int b) { return cjk[2 * a + 1] < cjk[2 * b + 1]; });

    const bool gini = OldMlBoostCriterion(ensemble->get_params()) == CvBoost::Gini;
    double lcw[2] = {0., 0.};
    double L = 0.;
    double R = rcw[0] + rcw[1];
    double best_val = init_quality;
    int best = -1;
    for (int t = 0; t < m - 1; ++t) {
        const int j = order[static_cast<size_t>(t)];
        const double w0 = cjk[2 * j];
        const double w1 = cjk[2 * j + 1];
        const double sum = w0 + w1;
        // A category with almost no weight changes no total. Skipping it means a best prefix never
        // ends on such a category.
        if (sum < FLT_EPSILON)
            continue;
        lcw[0] += w0;
        rcw[0] -= w0;
        lcw[1] += w1;
        rcw[1] -= w1;
        double val;
        if (gini) {
            const double lsum2 = lcw[0] * lcw[0] + lcw[1] * lcw[1];
            const double rsum2 = rcw[0] * rcw[0] + rcw[1] * rcw[1];
            L += sum;
            R -= sum;
            // Under Gini both sides must carry weight, or the quotient below would divide by zero.
            // The misclassification branch has no such check.
            if (!(L > FLT_EPSILON && R > FLT_EPSILON))
                continue;
            val = (lsum2 * R + rsum2 * L) / (L * R);
        } else {
            val = std::max(lcw[0] + rcw[1], lcw[1] + rcw[0]);
        }
        if (best_val < val) {
            best_val = val;
            best = t;
        }
    }
    if (best < 0)
        return nullptr;
    return OldMlBoostCategoricalResult(train_data, _split, vi, best_val, order.data(), best);
}

CvDTreeSplit* CvBoostTree::best_split_categorical_reg(CvDTreeVertex* node, int vi, float init_quality,
                                                      CvDTreeSplit* _split, uchar* ext_buf)
{
    const int n = node->sample_count;
    const int m = train_data->cat_count.ptr<int>()[train_data->get_var_type_code(vi)];
    cv::AutoBuffer<uchar> local;
    // The scratch is n floats of responses, then n ints of categories and n ints of sample
    // indices, 12n + 12 bytes.
    ext_buf = OldMlBoostScratch(local, ext_buf, static_cast<size_t>(n) * 12 + 12);
    float* responses_buf = reinterpret_cast<float*>(ext_buf);
    int* cat_buf = reinterpret_cast<int*>(responses_buf + n);
    int* sample_buf = cat_buf + n;
    const int* cats = train_data->get_node_block(node, vi, cat_buf);
    const float* responses = train_data->get_node_responses(node, responses_buf, sample_buf);
    const double* w = ensemble->get_node_weights().ptr<double>();

    // Index 0 collects the missing values, index j + 1 category j.
    std::vector<double> sums(static_cast<size_t>(m) + 1, 0.);
    std::vector<double> counts(static_cast<size_t>(m) + 1, 0.);
    for (int i = 0; i < n; ++i) {
        const int c = OldMlBoostMissingCategory(train_data, cats[i]) ? -1 : cats[i];
        sums[static_cast<size_t>(c + 1)] += responses[i] * w[i];
        counts[static_cast<size_t>(c + 1)] += w[i];
    }
    double* sum = sums.data() + 1;
    const double* cnt = counts.data() + 1;
    double R = 0.;
    double rsum = 0.;
    for (int j = 0; j < m; ++j) {
        R += cnt[j];
        rsum += sum[j];
        // The sums are turned into means only for the sort, with empty categories getting mean 0.
        // The loop after the sort turns them back into sums.
        sum[j] = std::fabs(cnt[j]) > DBL_EPSILON ? sum[j] / cnt[j] : 0.;
    }
    std::vector<int> order(static_cast<size_t>(m));
    std::iota(order.begin(), order.end(), 0);
    // For example, means 1, 5 and 3 for categories 0, 1 and 2 give the order 0, 2, 1, so the left
    // sides tried are {0} and {0, 2}.
    std::sort(order.begin(), order.end(), [sum](int a, int b) { return sum[a] < sum[b]; });
    for (int j = 0; j < m; ++j)
        sum[j] *= cnt[j];

    double L = 0.;
    double lsum = 0.;
    double best_val = init_quality;
    int best = -1;
    for (int t = 0; t < m - 1; ++t) {
        const int j = order[static_cast<size_t>(t)];
        const double ni = cnt[j];
        // Categories with no weight are skipped, as in the classification case, so a best prefix
        // never ends on one.
        if (!(ni > FLT_EPSILON))
            continue;
        lsum += sum[j];
        L += ni;
        rsum -= sum[j];
        R -= ni;
        if (L > FLT_EPSILON && R > FLT_EPSILON) {
            const double val = (lsum * lsum * R + rsum * rsum * L) / (L * R);
            if (best_val < val) {
                best_val = val;
                best = t;
            }
        }
    }
    if (best < 0)
        return nullptr;
    return OldMlBoostCategoricalResult(train_data, _split, vi, best_val, order.data(), best);
}

// Multiplies every node's value by s in a pre-order walk that uses no stack. It scales down left
// children to a leaf, climbs while it came from a right child, then moves to the parent's right
// child. It assumes every node with a left child also has a right one. For a root with two leaves
// it visits the root, the left leaf and then the right leaf, and stops when the climb passes the
// root.
void CvBoostTree::scale(double s)
{
    CvDTreeVertex* node = root;
    while (node != nullptr) {
        for (;;) {
            node->value *= s;
            if (node->left == nullptr)
                break;
            node = node->left;
        }
        CvDTreeVertex* parent = node->parent;
        for (; parent != nullptr && parent->right == node; node = parent, parent = parent->parent) {
        }
        if (parent == nullptr)
            break;
        node = parent->right;
    }
}

// ---------------------------------------------------------------------------
// CvBoost

CvBoost::CvBoost()
{
    default_node_name = "my_boost_tree";
    // Starts from the cleared state, with no trees, no data and empty matrices.
    CvBoost::clear();
}

CvBoost::~CvBoost() { CvBoost::clear(); }

void CvBoost::clear()
{
    // Trees first: deleting one hands its root back to the data's pools.
    if (weak_trees) {
        // The end index is clamped to the tree count, so this removes every tree.
        prune(0, 0x3fffffff);
        weak_trees.reset();
    }
    train_data.reset();
    active_vars.release();
    active_vars_abs.release();
    class_signs.release();
    response_sums.release();
    weak_responses.release();
    active_sample_mask.release();
    sample_weights.release();
    node_weights.release();
    is_subsampled = false;
}

void CvBoost::prune(int start_index, int end_index)
{
    if (!weak_trees || weak_trees->empty())
        return;
    const int total = static_cast<int>(weak_trees->size());
    // A negative start counts from the end, and end is clamped to [start, total]. For example,
    // prune(-2, 100) on 5 trees removes indices 3 and 4.
    int start = start_index < 0 ? start_index + total : start_index;
    start = std::clamp(start, 0, total);
    const int end = std::clamp(end_index, start, total);
    for (int i = start; i < end; ++i)
        (*weak_trees)[static_cast<size_t>(i)].reset();
    weak_trees->erase(weak_trees->begin() + start, weak_trees->begin() + end);
}

bool CvBoost::set_params(const CvBoostParams& _params)
{
    params = _params;
    if (params.boosting_type < DiscreteAdaboost || params.boosting_type > GentleAdaboost)
        traincascade::RaiseError(cv::Error::StsBadArg, "Unknown/unsupported boosting type", "CvBoost::set_params",
                                 kOldMlBoostUnit);
    params.max_weak_tree_count = std::max(params.max_weak_tree_count, 1);
    params.weight_trim_rate = std::clamp(params.weight_trim_rate, 0., 1.);
    // A trim rate of about zero becomes 1, and trim_by_weight then does nothing.
    if (params.weight_trim_rate < FLT_EPSILON)
        params.weight_trim_rate = 1.;
    if (params.boosting_type == DiscreteAdaboost) {
        if (params.splitting_criteria != Gini && params.splitting_criteria != Misclassification)
            params.splitting_criteria = Misclassification;
    } else if (params.boosting_type == RealAdaboost) {
        if (params.splitting_criteria != Gini && params.splitting_criteria != Misclassification)
            params.splitting_criteria = Gini;
    } else {
        // LogitBoost and Gentle AdaBoost fit regression trees, so they always use squared error.
        params.splitting_criteria = SquaredErr;
    }
    return true;
}

void CvBoost::trim_by_weight()
{
    const int n = train_data->sample_count;
    // With no trimming, the mask and is_subsampled are left as they were.
    if (params.weight_trim_rate <= 0. || params.weight_trim_rate >= 1.)
        return;
    TRAINER_ASSERT(sample_weights.total() == static_cast<size_t>(n) && weak_responses.total() == static_cast<size_t>(n),
                   "CvBoost::trim_by_weight", kOldMlBoostUnit);
    const double* weights = sample_weights.ptr<double>();
    // weak_responses is reused as sort scratch. update_weights has already used its values, and
    // the next tree's grow_node and update_weights fill it again.
    double* sorted = weak_responses.ptr<double>();
    std::copy(weights, weights + n, sorted);
    std::sort(sorted, sorted + n);

    // Drops the smallest weights until 1 - rate of the weight is used up, assuming the weights sum
    // to 1. Rate 0.9 with sorted weights 0.05, 0.1, 0.15, 0.7 stops at 0.15, so the samples
    // weighing 0.15 and 0.7 stay. Ties with the threshold also stay.
    double rest = 1. - params.weight_trim_rate;
    int i = 0;
    for (; i < n; ++i) {
        if (rest <= 0)
            break;
        rest -= sorted[i];
    }
    const double threshold = i < n ? sorted[i] : DBL_MAX;
    uchar* mask = active_sample_mask.ptr<uchar>();
    int selected = 0;
    for (int j = 0; j < n; ++j) {
        mask[j] = weights[j] >= threshold ? 1 : 0;
        selected += mask[j];
    }
    is_subsampled = selected < n;
}

const CvDTreeVertex* CvBoost::leaf_of_training_sample(const CvBoostTree& tree, int i) const
{
    return OldMlBoostLeafOfTrainingSample(tree, *train_data, i);
}

void CvBoost::update_weights(CvBoostTree* tree)
{
    constexpr const char* func = "CvBoost::update_weights";
    TRAINER_ASSERT(train_data != nullptr, func, kOldMlBoostUnit);
    CvDTreeTrainData* data = train_data.get();
    const int n = data->sample_count;

    // With no tree, this sets up the start state: labels 0/1 become signs -1/+1, every weight is
    // 1/n and every sample is active.
    if (tree == nullptr) {
        cv::AutoBuffer<int> buf(static_cast<size_t>(n) + 1);
        const int* labels = data->get_node_labels(data->root_node, buf.data());
        class_signs.create(1, n, CV_32SC1);
        weak_responses = cv::Mat(1, n, CV_64FC1, cv::Scalar(0.));
        active_sample_mask.create(1, n, CV_8UC1);
        sample_weights.create(1, n, CV_64FC1);
        node_weights = cv::Mat(1, n + 2, CV_64FC1, cv::Scalar(0.));
        response_sums.release();
        int* signs = class_signs.ptr<int>();
        uchar* mask = active_sample_mask.ptr<uchar>();
        double* weights = sample_weights.ptr<double>();
        std::vector<int> label_block(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            signs[i] = 2 * labels[i] - 1;
            mask[i] = 1;
            weights[i] = 1. / n;
            label_block[static_cast<size_t>(i)] = i;
        }
        // Every node finds each sample's weight and response slot through it.
        data->write_block(data->root_node->buffer_row, data->buffer_var_count - 1, data->root_node->offset,
                          label_block.data(), n);
        // LogitBoost and Gentle AdaBoost fit regression targets, ±2 and ±1. is_classifier is
        // cleared so the trees take the regression branches, and grow_weak_trees sets it back
        // afterwards.
        if (params.boosting_type == LogitBoost || params.boosting_type == GentleAdaboost) {
            TRAINER_ASSERT(!data->responses_clone.empty(), func, kOldMlBoostUnit);
            float* resp = data->responses_clone.ptr<float>();
            const int step = data->responses_step();
            if (params.boosting_type == LogitBoost)
                response_sums = cv::Mat(1, n, CV_64FC1, cv::Scalar(0.));
            for (int i = 0; i < n; ++i) {
                const float target = params.boosting_type == LogitBoost ? (signs[i] > 0 ? 2.f : -2.f)
                                                                         : static_cast<float>(signs[i]);
                resp[static_cast<size_t>(i) * static_cast<size_t>(step)] = target;
            }
            data->is_classifier = false;
        }
        return;
    }

    double* weak_eval = weak_responses.ptr<double>();
    double* weights = sample_weights.ptr<double>();
    const int* signs = class_signs.ptr<int>();
    // Only samples outside the last tree's subsample lack a weak response from grow_node. Flipping
    // the mask marks exactly those, and their leaves are found by walking the tree. trim_by_weight
    // rewrites the mask afterwards.
    if (is_subsampled) {
        uchar* mask = active_sample_mask.ptr<uchar>();
        for (int i = 0; i < n; ++i) {
            mask[i] ^= 1;
            if (mask[i])
                weak_eval[i] = leaf_of_training_sample(*tree, i)->value;
        }
    }

    double sum_w = 0.;
    switch (params.boosting_type) {
    case DiscreteAdaboost: {
        double err = 0.;
        for (int i = 0; i < n; ++i) {
            sum_w += weights[i];
            if (!(weak_eval[i] == signs[i]))
                err += weights[i];
        }
        if (sum_w != 0)
            err /= sum_w;
        // C = ln((1 - err)/err), and misclassified weights are multiplied by e^C. err = 0.2 gives
        // C = ln 4, about 1.386, so those weights grow by a factor of 4.
        const double C = -OldMlBoostLogOdds(err);
        const double scale = std::exp(C);
        sum_w = 0.;
        for (int i = 0; i < n; ++i) {
            if (!(weak_eval[i] == signs[i]))
                weights[i] *= scale;
            sum_w += weights[i];
        }
        // The tree's ±1 leaves become ±C, so predict's sum weights each tree by its accuracy. The
        // comparison above has to happen before this scaling.
        tree->scale(C);
        break;
    }
    case RealAdaboost:
    case GentleAdaboost:
        for (int i = 0; i < n; ++i) {
            // For example, a positive sample with response 0.5 has its weight multiplied by
            // e^-0.5, about 0.607.
            weak_eval[i] = std::exp(-signs[i] * weak_eval[i]);
            weights[i] *= weak_eval[i];
            sum_w += weights[i];
        }
        break;
    case LogitBoost: {
        double* sums = response_sums.ptr<double>();
        float* resp = data->responses_clone.ptr<float>();
        const int step = data->responses_step();
        for (int i = 0; i < n; ++i) {
            sums[i] += 0.5 * weak_eval[i];
            // The running score F gives p = 1/(1 + e^(-2F)), the weight p(1-p) and the target 1/p
            // or -1/(1-p), capped at 10. At F = 0, p = 0.5, so the weight is 0.25 and the target
            // is ±2, the same as the initial targets.
            weak_eval[i] = std::exp(-2 * sums[i]);
        }
        for (int i = 0; i < n; ++i) {
            const double p = 1. / (1. + weak_eval[i]);
            weights[i] = std::max(p * (1. - p), static_cast<double>(FLT_EPSILON));
            sum_w += weights[i];
            const double target = signs[i] > 0 ? std::min(1. / p, 10.) : -std::min(1. / (1. - p), 10.);
            resp[static_cast<size_t>(i) * static_cast<size_t>(step)] = static_cast<float>(target);
        }
        break;
    }
    default:
        break;
    }
    // The weights are normalized to sum to 1 unless the total is too small; trim_by_weight relies
    // on that sum.
    if (sum_w > FLT_EPSILON) {
        const double inv = 1. / sum_w;
        for (int i = 0; i < n; ++i)
            weights[i] *= inv;
    }
}

bool CvBoost::train(const cv::Mat& train_samples, const cv::Mat& train_responses, const CvBoostParams& _params)
{
    constexpr const char* func = "CvBoost::train";
    // Everything that can be refused, the data set-up included, is done
    // before the old model goes.
    if (train_responses.empty() || train_responses.dims != 2 ||
        (train_responses.rows != 1 && train_responses.cols != 1) ||
        (train_responses.type() != CV_32FC1 && train_responses.type() != CV_32SC1))
        traincascade::RaiseError(cv::Error::StsBadArg, "The responses must be one row or column of 32-bit values",
                                 func, kOldMlBoostUnit);
    cv::Mat resp;
    // The responses become one row of floats, whatever their original shape or 32-bit type.
    train_responses.clone().reshape(1, 1).convertTo(resp, CV_32F);
    if (!cv::checkRange(resp))
        traincascade::RaiseError(cv::Error::StsBadArg, "The responses must be finite", func, kOldMlBoostUnit);
    std::vector<float> classes(resp.ptr<float>(), resp.ptr<float>() + resp.cols);
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    if (classes.size() != 2)
        traincascade::RaiseError(cv::Error::StsBadArg, "The responses must hold exactly two classes", func,
                                 kOldMlBoostUnit);
    // A separate CvBoost normalizes the parameters for the data set-up, so this object is
    // untouched if set_data throws.
    CvBoost probe;
    probe.set_params(_params);
    cv::Mat labels(1, resp.cols, CV_32FC1);
    for (int i = 0; i < resp.cols; ++i)
        labels.at<float>(0, i) = resp.at<float>(0, i) == classes[1] ? 1.f : 0.f;
    auto data = std::make_unique<CvDTreeTrainData>();
    data->set_data(train_samples, labels, probe.params, true);

    clear();
    set_params(_params);
    class_values[0] = classes[0];
    class_values[1] = classes[1];
    train_data = std::move(data);
    weak_trees = std::make_unique<CvBoostTreeSeq>();
    // Training stops only on the stopping rules inside grow_weak_trees, because the second
    // predicate never says stop.
    return grow_weak_trees([] { return std::make_unique<CvBoostTree>(); }, [] { return false; });
}

bool CvBoost::grow_weak_trees(const std::function<std::unique_ptr<CvBoostTree>()>& new_tree,
                              const std::function<bool()>& done_after_tree)
{
    try {
        // The responses are copied before update_weights(nullptr), which asserts the copy exists
        // and then overwrites it with targets.
        if (params.boosting_type == LogitBoost || params.boosting_type == GentleAdaboost)
            train_data->copy_responses();
        update_weights(nullptr);
        for (;;) {
            std::unique_ptr<CvBoostTree> tree = new_tree();
            // A tree that fails to train ends growth without being kept. Each kept tree trains on
            // the mask that trim_by_weight set after the previous tree.
            if (!tree->train(train_data.get(), active_sample_mask, this))
                break;
            weak_trees->push_back(std::move(tree));
            update_weights(weak_trees->back().get());
            trim_by_weight();
            if (cv::countNonZero(active_sample_mask) == 0)
                break;
            if (done_after_tree())
                break;
            if (static_cast<int>(weak_trees->size()) >= params.max_weak_tree_count)
                break;
        }
    } catch (...) {
        // Any exception leaves the ensemble cleared, with no partial model, before it is rethrown.
        clear();
        throw;
    }
    if (weak_trees->empty()) {
        clear();
        return false;
    }
    // The trees keep their splits and values; the node buffers can go.
    train_data->is_classifier = true;
    // Restores the classifier flag that LogitBoost or Gentle AdaBoost set-up cleared, then frees
    // the training buffers.
    train_data->release_train_data();
    return true;
}

float CvBoost::predict(const cv::Mat& sample, bool return_sum) const
{
    if (!weak_trees || !train_data)
        traincascade::RaiseError(cv::Error::StsError, "The boosted tree ensemble has not been trained yet",
                                 "CvBoost::predict", kOldMlBoostUnit);
    double sum = 0.;
    for (const auto& tree : *weak_trees)
        sum += tree->predict(sample)->value;
    if (return_sum)
        return static_cast<float>(sum);
    // The sum of all trees' leaf values picks the class. A sum of exactly 0 picks the smaller
    // class value.
    return class_values[sum > 0 ? 1 : 0];
}
