#pragma once
// The trainer's own tree learner: the model base, the decision-tree parameters,
// node and split records, the training data with its node buffer and pools,
// the decision tree, the boosted ensemble and its weak tree. The cascade stage
// classes derive from these. Matrices are cv::Mat (an empty one stands for a
// missing matrix); pools and sequences are plain RAII containers.

#include <opencv2/core.hpp>

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------
// Model base and index preparation

class CvStatModel {
public:
    CvStatModel();
    virtual ~CvStatModel();
    virtual void clear();

    const char* default_node_name;
};

// Turns a byte mask (8U or 8S) or a list of indices (32S), one row or one
// column, into a 1 x k CV_32SC1 row of ascending indices below data_arr_size.
cv::Mat cvPreprocessIndexArray(const cv::Mat& idx_arr, int data_arr_size, bool check_for_duplicates = false);

// ---------------------------------------------------------------------------
// Record pool: fixed-size records carved from blocks, reused through a free
// list and given back to the heap only when the pool itself goes.

class CvDTreeRecordPool {
public:
    CvDTreeRecordPool(int elem_size, int block_size);
    CvDTreeRecordPool(const CvDTreeRecordPool&) = delete;
    CvDTreeRecordPool& operator=(const CvDTreeRecordPool&) = delete;

    void* take();
    void give_back(void* elem);
    // Every record returns to the pool at once; the blocks stay for reuse.
    void drop_all();
    int get_elem_size() const { return elem_size; }
    // Records currently handed out.
    int active_count() const { return active; }

private:
    int elem_size;
    int per_block;
    size_t cur_block = 0;
    int used_in_cur = 0;
    int active = 0;
    std::vector<std::unique_ptr<std::max_align_t[]>> blocks;
    std::vector<void*> free_list;
};

// ---------------------------------------------------------------------------
// Decision-tree parameters, node and split records

struct CvDTreeParams {
    int max_categories = 10;
    int max_depth = INT_MAX;
    int min_sample_count = 10;
    int cv_folds = 10;
    bool use_surrogates = true;
    bool use_1se_rule = true;
    bool truncate_pruned_tree = true;
    float regression_accuracy = 0.01f;
    const float* priors = nullptr;
};

struct CvDTreeSplit {
    int var;
    int compact_index;
    int inverted;
    float quality;
    CvDTreeSplit* next;
    union {
        // The record really holds as many subset words as the split pool's
        // element size allows; use subset_words() past the first two.
        int subset[2];
        struct {
            float threshold;
            int sorted_position;
        } ord;
    };

    int* subset_words() { return reinterpret_cast<int*>(reinterpret_cast<char*>(this) + offsetof(CvDTreeSplit, subset)); }
    const int* subset_words() const
    {
        return reinterpret_cast<const int*>(reinterpret_cast<const char*>(this) + offsetof(CvDTreeSplit, subset));
    }
};

struct CvDTreeVertex {
    int norm_class_idx;
    int cut_step;
    double value;
    CvDTreeVertex* parent;
    CvDTreeVertex* left;
    CvDTreeVertex* right;
    CvDTreeSplit* split;
    int sample_count;
    int depth;
    int* valid_counts;
    int offset;
    int buffer_row;
    double max_side_weight;
    int complexity;
    double alpha;
    double node_risk;
    double tree_risk;
    double tree_error;
    int* fold_prune_index;
    double* fold_node_risk;
    double* fold_node_error;

    int get_valid_count(int vi) const { return valid_counts ? valid_counts[vi] : sample_count; }
};

// ---------------------------------------------------------------------------
// Training data

class CvDTreeTrainData {
public:
    CvDTreeTrainData();
    virtual ~CvDTreeTrainData();

    // Generic set-up for the ensemble's own training: samples one per row
    // (CV_32FC1, ordered variables, finite values), responses one per sample
    // (class 0 or 1 when is_classifier, else any finite value). Every variable
    // gets a presorted block; the data is shared and has a label block.
    virtual void set_data(const cv::Mat& train_samples, const cv::Mat& train_responses, const CvDTreeParams& params,
                          bool is_classifier);
    virtual void copy_responses();
    virtual CvDTreeVertex* subsample_data(const cv::Mat& subsample_idx);
    // Asked before each variable's sorted list a subsample rebuilds; false
    // leaves the lists of the remaining variables unmade, and the tree being
    // trained must then search no split. Here always true.
    virtual bool go_on_subsampling(int done, int total);
    virtual void clear();

    virtual const float* get_node_responses(CvDTreeVertex* n, float* values_buf, int* sample_indices_buf);
    virtual const int* get_node_labels(CvDTreeVertex* n, int* labels_buf);
    virtual const int* get_node_label_block(CvDTreeVertex* n, int* labels_buf);
    virtual const int* get_node_indices(CvDTreeVertex* n, int* indices_buf);
    virtual const int* get_node_block(CvDTreeVertex* n, int vi, int* buf);
    virtual void get_node_ordered_values(CvDTreeVertex* n, int vi, float* ord_values_buf, int* sorted_indices_buf,
                                         const float** ord_values, const int** sorted_indices,
                                         int* sample_indices_buf);
    virtual int get_child_buffer_row(CvDTreeVertex* n);

    virtual bool set_params(const CvDTreeParams& params);
    virtual CvDTreeVertex* create_node(CvDTreeVertex* parent, int count, int storage_idx, int offset);
    virtual CvDTreeSplit* create_ordered_split(int vi, float threshold, int sorted_position, int inverted,
                                               float quality);
    virtual CvDTreeSplit* create_categorical_split(int vi, float quality);
    virtual void release_node_data(CvDTreeVertex* node);
    virtual void release_train_data();
    virtual void release_node(CvDTreeVertex* node);

    int get_var_type_code(int vi) const { return var_type.ptr<int>()[vi]; }
    int get_class_count() const { return is_classifier ? cat_count.ptr<int>()[cat_var_count] : 0; }
    int get_buffer_var_count() const { return buffer_var_count; }
    int get_row_block_length() const { return (buffer_var_count + 1) * sample_count; }

    int sample_count = 0;
    int var_all = 0;
    int var_count = 0;
    int max_cat_count = 0;
    int ord_var_count = 0;
    int cat_var_count = 0;
    int buffer_var_count = 0;
    bool has_label_block = false;
    bool has_priors = false;
    bool is_classifier = false;
    int layout_flag = 0;

    // set_data keeps the samples variable-major: row v holds variable v of
    // every sample, so that a node reads one variable from one row.
    cv::Mat samples;
    cv::Mat responses;
    cv::Mat responses_clone;

    int buffer_rows = 0;
    int buffer_size = 0;
    bool is_shared = false;
    bool is_buffer_16u = false;

    cv::Mat cat_count;
    cv::Mat cat_offsets;
    cv::Mat cat_map;
    cv::Mat class_counts;
    cv::Mat buffer;
    cv::Mat directions;
    cv::Mat split_scratch;
    cv::Mat var_idx;
    cv::Mat var_type;
    cv::Mat priors;
    cv::Mat prior_factors;

    CvDTreeParams params;

    // tree_memory: node_pool and split_pool; work_memory: fold_pool and
    // valid_count_pool.
    CvDTreeVertex* root_node = nullptr;
    std::unique_ptr<CvDTreeRecordPool> node_pool;
    std::unique_ptr<CvDTreeRecordPool> split_pool;
    std::unique_ptr<CvDTreeRecordPool> fold_pool;
    std::unique_ptr<CvDTreeRecordPool> valid_count_pool;

    cv::RNG* rng = nullptr;

    // Pools sized as the stage data sizes them (split records with room for
    // max_cat_count subset bits, valid counts of var_count ints).
    void create_tree_pools();
    void create_valid_count_pool();
    // Block b of a node as ints: a pointer into the buffer for 32-bit
    // entries, else the entries widened into buf.
    const int* read_node_block(const CvDTreeVertex* n, int b, int* buf) const;
    // Writes count ints into block b of buffer row `row` from position offset.
    void write_block(int row, int b, int offset, const int* src, int count);
    // Step in elements between the responses of consecutive samples.
    int responses_step() const;
};

// ---------------------------------------------------------------------------
// Decision tree

class CvDTreeBestSplitFinder;

class CvDTree : public CvStatModel {
public:
    CvDTree();
    ~CvDTree() override;
    void clear() override;

    virtual bool do_train(const cv::Mat& subsample_idx);
    virtual void grow_node(CvDTreeVertex* node);
    virtual void split_node_data(CvDTreeVertex* node);
    virtual CvDTreeSplit* select_best_split(CvDTreeVertex* node);
    // Runs the finder over the node's variables; false when the search was
    // given up (select_best_split then gives no split). Here in one pass.
    virtual bool search_best_split(CvDTreeBestSplitFinder& finder, CvDTreeVertex* node);
    virtual CvDTreeSplit* best_split_ordered_class(CvDTreeVertex* n, int vi, float init_quality,
                                                   CvDTreeSplit* split, uchar* ext_buf) = 0;
    virtual CvDTreeSplit* best_split_categorical_class(CvDTreeVertex* n, int vi, float init_quality,
                                                       CvDTreeSplit* split, uchar* ext_buf) = 0;
    virtual CvDTreeSplit* best_split_ordered_reg(CvDTreeVertex* n, int vi, float init_quality, CvDTreeSplit* split,
                                                 uchar* ext_buf) = 0;
    virtual CvDTreeSplit* best_split_categorical_reg(CvDTreeVertex* n, int vi, float init_quality,
                                                     CvDTreeSplit* split, uchar* ext_buf) = 0;
    virtual double assign_directions(CvDTreeVertex* node) = 0;
    virtual void complete_directions(CvDTreeVertex* node);
    virtual void compute_node_value(CvDTreeVertex* node) = 0;
    virtual void prune_cv();
    virtual void release_pruning_data(bool cut);
    virtual void release_tree();

    // Leaf reached by one sample: a row or column of var_count floats.
    virtual CvDTreeVertex* predict(const cv::Mat& sample) const;

    const CvDTreeVertex* get_root() const { return root; }
    CvDTreeTrainData* get_data() { return train_data; }

    CvDTreeVertex* root = nullptr;
    cv::Mat importance;
    CvDTreeTrainData* train_data = nullptr;
    int best_tree_idx = -1;
};

// The best-split search over a range of variables of one node.
class CvDTreeBestSplitFinder {
public:
    CvDTreeBestSplitFinder(CvDTree* tree, CvDTreeVertex* node);
    virtual ~CvDTreeBestSplitFinder();
    virtual void operator()(const cv::Range& range);

    CvDTreeSplit* best_split = nullptr;
    CvDTreeSplit* scratch_split = nullptr;
    int split_size = 0;
    CvDTree* tree = nullptr;
    CvDTreeVertex* node = nullptr;

private:
    std::vector<double> best_storage;
    std::vector<double> scratch_storage;
};

// ---------------------------------------------------------------------------
// Boosting parameters, weak tree and ensemble

struct CvBoostParams : public CvDTreeParams {
    CvBoostParams();

    int boosting_type;
    int max_weak_tree_count;
    int splitting_criteria;
    double weight_trim_rate;
};

class CvBoost;

class CvBoostTree : public CvDTree {
public:
    CvBoostTree();
    ~CvBoostTree() override;
    void clear() override;

    virtual bool train(CvDTreeTrainData* train_data, const cv::Mat& subsample_idx, CvBoost* ensemble);
    virtual void scale(double s);

    void grow_node(CvDTreeVertex* node) override;
    CvDTreeSplit* best_split_ordered_class(CvDTreeVertex* n, int vi, float init_quality, CvDTreeSplit* split,
                                           uchar* ext_buf) override;
    CvDTreeSplit* best_split_categorical_class(CvDTreeVertex* n, int vi, float init_quality, CvDTreeSplit* split,
                                               uchar* ext_buf) override;
    CvDTreeSplit* best_split_ordered_reg(CvDTreeVertex* n, int vi, float init_quality, CvDTreeSplit* split,
                                         uchar* ext_buf) override;
    CvDTreeSplit* best_split_categorical_reg(CvDTreeVertex* n, int vi, float init_quality, CvDTreeSplit* split,
                                             uchar* ext_buf) override;
    double assign_directions(CvDTreeVertex* node) override;
    void compute_node_value(CvDTreeVertex* node) override;

    CvBoost* ensemble = nullptr;
};

using CvBoostTreeSeq = std::vector<std::unique_ptr<CvBoostTree>>;

class CvBoost : public CvStatModel {
public:
    enum { DiscreteAdaboost = 0, RealAdaboost = 1, LogitBoost = 2, GentleAdaboost = 3 };
    enum { Default = 0, Gini = 1, Misclassification = 3, SquaredErr = 4 };

    CvBoost();
    ~CvBoost() override;
    void clear() override;

    // The ensemble's own training on a sample matrix (see
    // CvDTreeTrainData::set_data) with two classes in the responses.
    virtual bool train(const cv::Mat& train_samples, const cv::Mat& train_responses,
                       const CvBoostParams& params = CvBoostParams());
    // The class value the ensemble gives one sample, or with return_sum the
    // summed responses of its trees.
    virtual float predict(const cv::Mat& sample, bool return_sum = false) const;
    virtual void prune(int start_index, int end_index);
    virtual bool set_params(const CvBoostParams& params);
    virtual void update_weights(CvBoostTree* tree);
    virtual void trim_by_weight();
    // The leaf a tree gives training sample i; update_weights asks it for the
    // samples the tree was not trained on. The ensemble's own data keeps its
    // samples as a matrix; a stage asks its features.
    virtual const CvDTreeVertex* leaf_of_training_sample(const CvBoostTree& tree, int i) const;
    // The boosting loop of every training: on the data, trees and parameters
    // set up, from the first weights to the last tree, each tree made by
    // new_tree; done_after_tree may end it early. False, with the ensemble
    // cleared, when not one tree could be grown; on an error the ensemble is
    // cleared too.
    bool grow_weak_trees(const std::function<std::unique_ptr<CvBoostTree>()>& new_tree,
                         const std::function<bool()>& done_after_tree);

    CvBoostTreeSeq* get_weak_trees() { return weak_trees.get(); }
    cv::Mat& get_sample_weights() { return sample_weights; }
    cv::Mat& get_node_weights() { return node_weights; }
    cv::Mat& get_weak_responses() { return weak_responses; }
    const CvBoostParams& get_params() const { return params; }
    const CvDTreeTrainData* get_data() const { return train_data.get(); }

    std::unique_ptr<CvDTreeTrainData> train_data;
    CvBoostParams params;
    std::unique_ptr<CvBoostTreeSeq> weak_trees;

    cv::Mat active_vars;
    cv::Mat active_vars_abs;
    bool have_active_cat_vars = false;

    cv::Mat class_signs;
    cv::Mat response_sums;
    cv::Mat weak_responses;
    cv::Mat active_sample_mask;
    cv::Mat sample_weights;
    cv::Mat node_weights;
    bool is_subsampled = false;

    // The two response values of the ensemble's own training (class 0, 1).
    float class_values[2] = {0.f, 1.f};
};
