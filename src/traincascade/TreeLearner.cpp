/*
 * Trains binary decision trees over a shared buffer of presorted sample positions, and predicts
 * with them. CvDTreeTrainData::set_data checks the samples and responses, transposes the samples,
 * and writes into buffer row 0 each variable's sample positions sorted by value plus two identity
 * blocks. subsample_data then builds a root whose blocks live in row 1, or that reads row 0
 * directly. CvDTree::do_train grows that root recursively: CvDTreeBestSplitFinder picks a split
 * over all variables, samples are sent left or right, and split_node_data stably partitions every
 * block into the children's spans. Nodes, splits and valid-count records come from
 * CvDTreeRecordPool arenas owned by the training data, so set_data must come first.
 */
#include "traincascade/TreeLearner.h"

#include "traincascade/TrainerError.h"
#include "traincascade/TrainerMemory.h"
#include "traincascade/TrainerThreads.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <type_traits>

namespace {

constexpr const char* kOldMlTreeUnit = "old_ml_tree";
// Byte budget for one pool block; records larger than this still get one record per block.
constexpr int kOldMlTreePoolBlockSize = 1 << 16;

// Rounds size up to a multiple of align, e.g. (40, 16) gives 48; align must be positive.
int OldMlTreeRoundUp(int size, int align) { return (size + align - 1) / align * align; }

} // namespace

// ---------------------------------------------------------------------------
// CvDTreeRecordPool

CvDTreeRecordPool::CvDTreeRecordPool(int elem_size_, int block_size)
    : elem_size(OldMlTreeRoundUp(std::max(elem_size_, 1), static_cast<int>(alignof(std::max_align_t)))),
      per_block(std::max(1, block_size / elem_size))
{
}

// Hands out a record, reusing returned ones first (most recent first), then bumping through the
// current block. A fresh block is allocated only when every existing block is full. The record is
// neither zeroed nor constructed, so callers set every field they read.
void* CvDTreeRecordPool::take()
{
    ++active;
    if (!free_list.empty()) {
        void* elem = free_list.back();
        free_list.pop_back();
        return elem;
    }
    // After drop_all the blocks are kept, so a full block advances into an already allocated one
    // before any new allocation.
    if (blocks.empty() || used_in_cur == per_block) {
        if (!blocks.empty() && cur_block + 1 < blocks.size()) {
            ++cur_block;
        } else {
            // The byte size is rounded up to whole max_align_t units, so the array covers
            // per_block * elem_size bytes and each record stays aligned.
            const size_t units = (static_cast<size_t>(per_block) * static_cast<size_t>(elem_size) +
                                  sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
            blocks.push_back(std::make_unique<std::max_align_t[]>(units));
            cur_block = blocks.size() - 1;
        }
        used_in_cur = 0;
    }
    char* base = reinterpret_cast<char*>(blocks[cur_block].get());
    return base + static_cast<size_t>(used_in_cur++) * static_cast<size_t>(elem_size);
}

// A null record is ignored; others go back onto the free list for the next take, without being
// cleared.
void CvDTreeRecordPool::give_back(void* elem)
{
    if (elem == nullptr)
        return;
    free_list.push_back(elem);
    --active;
}

// Rewinds to the first block and forgets returned records but keeps every block, so all earlier
// records become reusable storage and must no longer be used.
void CvDTreeRecordPool::drop_all()
{
    free_list.clear();
    cur_block = 0;
    used_in_cur = 0;
    active = 0;
}

// ---------------------------------------------------------------------------
// CvDTreeTrainData

CvDTreeTrainData::CvDTreeTrainData() { CvDTreeTrainData::clear(); }

CvDTreeTrainData::~CvDTreeTrainData() { CvDTreeTrainData::clear(); }

// Copies the parameters and clamps them in place: max_categories to [2, 15], max_depth to [0, 25],
// min_sample_count to at least 1. Out-of-range values raise an error instead of returning false,
// so a return is always true.
bool CvDTreeTrainData::set_params(const CvDTreeParams& _params)
{
    constexpr const char* func = "CvDTreeTrainData::set_params";
    params = _params;
    if (params.max_categories < 2)
        traincascade::RaiseError(cv::Error::StsOutOfRange, "params.max_categories should be >= 2", func, kOldMlTreeUnit);
    params.max_categories = std::min(params.max_categories, 15);
    if (params.max_depth < 0)
        traincascade::RaiseError(cv::Error::StsOutOfRange, "params.max_depth should be >= 0", func, kOldMlTreeUnit);
    params.max_depth = std::min(params.max_depth, 25);
    params.min_sample_count = std::max(params.min_sample_count, 1);
    if (params.cv_folds < 0)
        traincascade::RaiseError(cv::Error::StsOutOfRange,
                                 "params.cv_folds should be =0 (the tree is not pruned) or n>0 (tree is pruned using "
                                 "n-fold cross-validation)",
                                 func, kOldMlTreeUnit);
    // A single fold is treated as no cross-validation.
    if (params.cv_folds == 1)
        params.cv_folds = 0;
    if (params.regression_accuracy < 0)
        traincascade::RaiseError(cv::Error::StsOutOfRange, "params.regression_accuracy should be >= 0", func,
                                 kOldMlTreeUnit);
    return true;
}

// Resets to the empty state: buffers, pools, counts and flags are dropped, and rng points back at
// OpenCV's global generator. Releasing the pools here ends every node and split taken from them.
void CvDTreeTrainData::clear()
{
    release_train_data();
    node_pool.reset();
    split_pool.reset();
    samples.release();
    responses.release();
    var_idx.release();
    var_type.release();
    cat_count.release();
    cat_offsets.release();
    cat_map.release();
    priors.release();
    prior_factors.release();
    sample_count = var_all = var_count = max_cat_count = ord_var_count = cat_var_count = 0;
    has_label_block = has_priors = is_classifier = false;
    buffer_rows = buffer_size = 0;
    is_shared = false;
    root_node = nullptr;
    rng = &cv::theRNG();
}

// Frees only what growing needs, the buffer, directions, scratch and valid-count and fold pools,
// while the node and split pools stay, so an already grown tree can still predict.
void CvDTreeTrainData::release_train_data()
{
    class_counts.release();
    buffer.release();
    directions.release();
    split_scratch.release();
    responses_clone.release();
    fold_pool.reset();
    valid_count_pool.reset();
}

// Gives the data its own deep copy of the responses, so later writes through responses do not
// reach the matrix they were set from.
void CvDTreeTrainData::copy_responses()
{
    TRAINER_ASSERT(!responses.empty(), "CvDTreeTrainData::copy_responses", kOldMlTreeUnit);
    responses_clone = responses.clone();
    responses = responses_clone;
}

// Sizes split records to hold the subset bit words: max_cat_count 2 gives 2 words, 65 gives 2 +
// 32/32 = 3. The size is rounded to pointer alignment and never below sizeof(CvDTreeSplit).
void CvDTreeTrainData::create_tree_pools()
{
    const int subset_words = 2 + std::max(0, max_cat_count - 33) / 32;
    const int split_size = OldMlTreeRoundUp(
        static_cast<int>(offsetof(CvDTreeSplit, subset)) + subset_words * static_cast<int>(sizeof(int)),
        static_cast<int>(sizeof(void*)));
    node_pool = std::make_unique<CvDTreeRecordPool>(static_cast<int>(sizeof(CvDTreeVertex)), kOldMlTreePoolBlockSize);
    split_pool = std::make_unique<CvDTreeRecordPool>(std::max(split_size, static_cast<int>(sizeof(CvDTreeSplit))),
                                                     kOldMlTreePoolBlockSize);
}

// One int per variable per node (at least 8 bytes). The block size always exceeds one record, so
// 100000 variables give 400000-byte records, one per 401024-byte block.
void CvDTreeTrainData::create_valid_count_pool()
{
    const int size = std::max(static_cast<int>(sizeof(int)) * var_count, 8);
    valid_count_pool = std::make_unique<CvDTreeRecordPool>(size, std::max(size + 1024, kOldMlTreePoolBlockSize));
}

// Distance in elements between consecutive responses: 1 for a continuous matrix, otherwise the row
// step divided by the element size.
int CvDTreeTrainData::responses_step() const
{
    if (responses.isContinuous())
        return 1;
    return static_cast<int>(responses.step[0] / responses.elemSize());
}

// For 32-bit buffers it returns a pointer straight into the buffer with no copy, so a later
// write_block over that span changes what the caller sees. For 16-bit buffers it widens the node's
// sample_count entries into buf, which must hold that many ints.
const int* CvDTreeTrainData::read_node_block(const CvDTreeVertex* n, int b, int* buf) const
{
    TRAINER_ASSERT(!buffer.empty(), "CvDTreeTrainData::get_node_block", kOldMlTreeUnit);
    // Block b of a node starts at its buffer row's base plus b whole sample_count-long blocks plus
    // the node's offset within that block.
    const size_t start = static_cast<size_t>(n->buffer_row) * static_cast<size_t>(get_row_block_length()) +
                         static_cast<size_t>(b) * static_cast<size_t>(sample_count) + static_cast<size_t>(n->offset);
    if (!is_buffer_16u)
        return reinterpret_cast<const int*>(buffer.data) + start;
    const unsigned short* src = reinterpret_cast<const unsigned short*>(buffer.data) + start;
    for (int i = 0; i < n->sample_count; ++i)
        buf[i] = src[i];
    return buf;
}

// Stores count entries at the same position read_node_block uses. In the 16-bit case each int is
// narrowed, so -1 is stored as 65535.
void CvDTreeTrainData::write_block(int row, int b, int offset, const int* src, int count)
{
    const size_t start = static_cast<size_t>(row) * static_cast<size_t>(get_row_block_length()) +
                         static_cast<size_t>(b) * static_cast<size_t>(sample_count) + static_cast<size_t>(offset);
    if (is_buffer_16u) {
        unsigned short* dst = reinterpret_cast<unsigned short*>(buffer.data) + start;
        for (int i = 0; i < count; ++i)
            dst[i] = static_cast<unsigned short>(src[i]);
    } else {
        std::memcpy(reinterpret_cast<int*>(buffer.data) + start, src, sizeof(int) * static_cast<size_t>(count));
    }
}

// Validates everything before clear(), so bad input raises without disturbing the data already
// held. It then builds the whole-set presorted buffer, the pools and the root node that covers
// every sample.
void CvDTreeTrainData::set_data(const cv::Mat& train_samples, const cv::Mat& train_responses,
                                const CvDTreeParams& _params, bool _is_classifier)
{
    constexpr const char* func = "CvDTreeTrainData::set_data";
    if (train_samples.empty() || train_samples.dims != 2 || train_samples.type() != CV_32FC1)
        traincascade::RaiseError(cv::Error::StsBadArg,
                                 "The training samples must be a non-empty matrix of 32-bit floats, one sample a row",
                                 func, kOldMlTreeUnit);
    const int n = train_samples.rows;
    const int v = train_samples.cols;
    if (train_responses.empty() || train_responses.dims != 2 ||
        (train_responses.rows != 1 && train_responses.cols != 1) || static_cast<int>(train_responses.total()) != n ||
        (train_responses.type() != CV_32FC1 && train_responses.type() != CV_32SC1))
        traincascade::RaiseError(cv::Error::StsBadArg,
                                 "The responses must be one row or column of 32-bit values, one for each sample", func,
                                 kOldMlTreeUnit);
    // Two buffer rows of (v + 2) blocks of n entries, the variable-major copy
    // of the samples and the per-sample rows: refused up front when they
    // cannot be indexed or cannot fit in this machine's memory.
    const bool entries_16u = n < 65536;
    const long long buffer_mat_rows = 2LL * (static_cast<long long>(v) + 2);
    if (buffer_mat_rows > INT_MAX)
        traincascade::RaiseError(cv::Error::StsNoMem,
                                 "The training data has too many variables for the node buffer", func, kOldMlTreeUnit);
    // Counted in double: the products of large counts would overflow 64 bits.
    const double needed = static_cast<double>(buffer_mat_rows) * n * (entries_16u ? 2. : 4.) +
                          static_cast<double>(v) * n * 4. + static_cast<double>(n) * 16.;
    // For example, 1000 samples with 100 variables need 204 * 1000 * 2 + 100 * 1000 * 4 + 16000 =
    // 824000 bytes. The check is skipped when the memory size is unknown (not positive).
    const double available = traincascade::PhysicalMemoryBytes();
    if (available > 0 && needed > available)
        traincascade::RaiseError(cv::Error::StsNoMem,
                                 cv::format("The training data needs %.0f bytes, more than the memory of this machine",
                                            needed),
                                 func, kOldMlTreeUnit);

    // Infinite or NaN samples would break the strict ordering that the presort relies on.
    if (!cv::checkRange(train_samples))
        traincascade::RaiseError(cv::Error::StsBadArg, "The training samples must be finite", func, kOldMlTreeUnit);
    cv::Mat resp;
    // Responses are flattened to one float row whatever their shape or 32-bit type, so they can be
    // indexed by sample.
    train_responses.clone().reshape(1, 1).convertTo(resp, CV_32F);
    if (!cv::checkRange(resp))
        traincascade::RaiseError(cv::Error::StsBadArg, "The responses must be finite", func, kOldMlTreeUnit);
    // Classifier responses are checked to be exactly 0 or 1, matching the two categories in
    // cat_count.
    if (_is_classifier) {
        for (int i = 0; i < n; ++i) {
            const float r = resp.at<float>(0, i);
            if (r != 0.f && r != 1.f)
                traincascade::RaiseError(cv::Error::StsBadArg, "The class responses must be 0 or 1", func,
                                         kOldMlTreeUnit);
        }
    }

    // clear() also resets params, so set_params must run after it and before the sizes below are
    // fixed.
    clear();
    set_params(_params);
    sample_count = n;
    var_all = var_count = v;
    ord_var_count = v;
    cat_var_count = 0;
    max_cat_count = 2;
    is_classifier = _is_classifier;
    is_shared = true;
    has_label_block = true;
    has_priors = false;
    is_buffer_16u = entries_16u;

    // Every variable is ordered and gets a negative code -(i+1); predict and the split search test
    // get_var_type_code(vi) < 0 for that. The two extra entries hold 0 and 1.
    var_type.create(1, v + 2, CV_32SC1);
    int* vt = var_type.ptr<int>();
    for (int i = 0; i < v; ++i)
        vt[i] = -(i + 1);
    vt[v] = cat_var_count;
    vt[v + 1] = cat_var_count + 1;
    cat_count = cv::Mat(1, 1, CV_32SC1, cv::Scalar(2));

    // One row per variable, so each variable's values are contiguous for sorting and for
    // get_node_ordered_values.
    cv::transpose(train_samples, samples);
    responses = resp;

    // Each buffer row holds blocks 0..v-1 with the sorted positions, block v (the label block),
    // and block v+1 with the sample indices. The matrix has 2 * (v + 2) rows of n entries because
    // a buffer row spans v + 2 blocks.
    buffer_var_count = v + 1;
    buffer_rows = 2;
    buffer.create(static_cast<int>(buffer_mat_rows), n, entries_16u ? CV_16UC1 : CV_32SC1);

    // Presort every variable once; each worker writes only its own blocks of
    // row 0 and ties keep the lower sample first, so any thread count gives
    // the same buffer.
    traincascade::ParallelFor(cv::Range(0, v), [&](const cv::Range& range) {
        // Each worker keeps its own order vector, so the parallel sort shares no scratch.
        std::vector<int> order(static_cast<size_t>(n));
        for (int vi = range.start; vi < range.end; ++vi) {
            const float* values = samples.ptr<float>(vi);
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [values](int a, int b) {
                return values[a] < values[b] || (values[a] == values[b] && a < b);
            });
            write_block(0, vi, 0, order.data(), n);
        }
    });
    // In row 0 both the label block and the index block map each position to itself, since the
    // root holds all samples in their original order.
    std::vector<int> identity(static_cast<size_t>(n));
    std::iota(identity.begin(), identity.end(), 0);
    write_block(0, buffer_var_count - 1, 0, identity.data(), n);
    write_block(0, buffer_var_count, 0, identity.data(), n);

    // The pools must exist before create_node, and the valid-count pool before the root so that
    // the root gets a counts record.
    create_tree_pools();
    create_valid_count_pool();
    root_node = create_node(nullptr, n, 0, 0);
    for (int vi = 0; vi < v; ++vi)
        root_node->valid_counts[vi] = n;

    // Both classes start with prior 1. The per-sample directions and split scratch are sized for
    // the largest node, the root.
    priors = cv::Mat(1, 2, CV_64FC1, cv::Scalar(1.0));
    prior_factors = priors.clone();
    class_counts = cv::Mat(1, 2, CV_32SC1, cv::Scalar(0));
    directions = cv::Mat(1, n, CV_8SC1, cv::Scalar(0));
    split_scratch = cv::Mat(1, n, CV_32SC1, cv::Scalar(0));
    rng = &cv::theRNG();
}

// Returns the root of one tree: either a copy of root_node that reads row 0, or a new node whose
// row 1 blocks hold the chosen samples, possibly repeated. The index array is first normalised by
// cvPreprocessIndexArray against sample_count.
CvDTreeVertex* CvDTreeTrainData::subsample_data(const cv::Mat& subsample_idx)
{
    constexpr const char* func = "CvDTreeTrainData::subsample_data";
    if (root_node == nullptr)
        traincascade::RaiseError(cv::Error::StsError, "No training data has been set", func, kOldMlTreeUnit);

    cv::Mat isubsample;
    if (!subsample_idx.empty())
        isubsample = cvPreprocessIndexArray(subsample_idx, sample_count);
    const int* sidx = isubsample.empty() ? nullptr : isubsample.ptr<int>();
    const int count = isubsample.empty() ? sample_count : isubsample.cols;

    // An empty subsample, or one that lists 0..sample_count-1 in order, means the whole set.
    bool whole_root = isubsample.empty();
    if (!whole_root && count == sample_count) {
        whole_root = true;
        for (int i = 0; i < count && whole_root; ++i)
            whole_root = sidx[i] == i;
    }

    if (whole_root) {
        // The struct copy would overwrite this node's own pool records with root_node's pointers.
        // They are saved and restored so that releasing one node never returns the other's
        // records, and only the counts are copied over.
        CvDTreeVertex* root = create_node(nullptr, 1, 0, 0);
        int* counts = root->valid_counts;
        int* fold_prune = root->fold_prune_index;
        double* fold_risk = root->fold_node_risk;
        double* fold_error = root->fold_node_error;
        *root = *root_node;
        root->valid_counts = counts;
        root->fold_prune_index = fold_prune;
        root->fold_node_risk = fold_risk;
        root->fold_node_error = fold_error;
        if (counts != nullptr && root_node->valid_counts != nullptr)
            std::memcpy(counts, root_node->valid_counts, sizeof(int) * static_cast<size_t>(var_count));
        return root;
    }

    // The new root covers count entries at the start of buffer row 1.
    CvDTreeVertex* root = create_node(nullptr, count, 1, 0);
    // For each sample of the whole set: how often the subsample holds it and
    // the new position of its first copy.
    std::vector<int> co(2 * static_cast<size_t>(sample_count), 0);
    for (int i = 0; i < count; ++i)
        ++co[2 * static_cast<size_t>(sidx[i])];
    // Example with 4 samples and sidx {2, 0, 2}: the counts are [1, 0, 2, 0] and the first
    // positions are [0, -1, 1, -1], so sample 2's two copies take positions 1 and 2.
    int cur = 0;
    for (int i = 0; i < sample_count; ++i) {
        if (co[2 * static_cast<size_t>(i)] != 0) {
            co[2 * static_cast<size_t>(i) + 1] = cur;
            cur += co[2 * static_cast<size_t>(i)];
        } else {
            co[2 * static_cast<size_t>(i) + 1] = -1;
        }
    }

    std::vector<int> src(static_cast<size_t>(sample_count));
    std::vector<int> dst(static_cast<size_t>(count));
    // A subsample that takes each sample at most once (every mask does) maps
    // old positions to new ones directly, entry by entry in the buffer's own
    // width: a stage rebuilds every sorted list this way for each weak tree.
    bool once = true;
    // The loop stops at the first repeated sample; new_position is only used when every count is 0
    // or 1.
    std::vector<int> new_position(static_cast<size_t>(sample_count));
    for (int i = 0; i < sample_count && once; ++i) {
        once = co[2 * static_cast<size_t>(i)] <= 1;
        new_position[static_cast<size_t>(i)] = co[2 * static_cast<size_t>(i) + 1];
    }
    const size_t row_length = static_cast<size_t>(get_row_block_length());
    // Walks the parent's sorted block and keeps only the samples that are present, renamed to
    // their new positions. Example: sorted [1, 0, 2] with new_position [0, -1, 1] writes -1 and
    // overwrites it, then gives [0, 1].
    auto remap_once = [&](auto* entries, int vi) {
        const auto* from = entries + static_cast<size_t>(vi) * static_cast<size_t>(sample_count);
        auto* to = entries + row_length + static_cast<size_t>(vi) * static_cast<size_t>(sample_count);
        int w = 0;
        // Without a branch: a dropped sample's entry is written and then
        // overwritten; w stays below count < sample_count, inside the block.
        for (int j = 0; j < sample_count; ++j) {
            const int p = new_position[static_cast<size_t>(from[j])];
            to[w] = static_cast<std::remove_reference_t<decltype(*to)>>(p);
            w += p >= 0;
        }
    };
    // Only the blocks before the label block hold sorted orders, so this count excludes the label
    // and index blocks.
    const int sorted_blocks = buffer_var_count - (has_label_block ? 1 : 0);
    TRAINER_ASSERT(root_node->buffer_row == 0 && root_node->offset == 0, func, kOldMlTreeUnit);
    const int sorted_vars = std::min(var_count, sorted_blocks);
    for (int vi = 0; vi < sorted_vars && go_on_subsampling(vi, sorted_vars); ++vi) {
        if (get_var_type_code(vi) >= 0)
            traincascade::RaiseError(cv::Error::StsAssert, "ci < 0", func, kOldMlTreeUnit);
        if (root_node->get_valid_count(vi) != sample_count)
            traincascade::RaiseError(cv::Error::StsAssert, "num_valid == sample_count", func, kOldMlTreeUnit);
        if (once) {
            // The root's blocks are row 0's, the new root's row 1's.
            if (is_buffer_16u)
                remap_once(reinterpret_cast<unsigned short*>(buffer.data), vi);
            else
                remap_once(reinterpret_cast<int*>(buffer.data), vi);
            continue;
        }
        // With repeated samples, each sorted entry expands into all its copies at consecutive
        // positions. Sorted [2, 0, 1, 3] with the example counts yields [1, 2, 0].
        const int* sorted = read_node_block(root_node, vi, src.data());
        int w = 0;
        for (int j = 0; j < sample_count; ++j) {
            const int p = sorted[j];
            const int copies = co[2 * static_cast<size_t>(p)];
            const int first = co[2 * static_cast<size_t>(p) + 1];
            for (int k = 0; k < copies; ++k)
                dst[static_cast<size_t>(w++)] = first + k;
        }
        write_block(1, vi, 0, dst.data(), count);
    }

    // Label and index blocks follow subsample order: entry i takes the root's entry for sample
    // sidx[i].
    for (int b : {buffer_var_count - 1, buffer_var_count}) {
        if (b == buffer_var_count - 1 && !has_label_block)
            continue;
        const int* old_block = read_node_block(root_node, b, src.data());
        for (int i = 0; i < count; ++i)
            dst[static_cast<size_t>(i)] = old_block[sidx[i]];
        write_block(1, b, 0, dst.data(), count);
    }
    // Every variable of the new root has all its count samples valid.
    if (root->valid_counts != nullptr)
        std::fill(root->valid_counts, root->valid_counts + var_count, count);
    return root;
}

// Hook that lets the variable loop in subsample_data stop early; here it always continues.
bool CvDTreeTrainData::go_on_subsampling(int, int)
{
    return true;
}

// Gathers the response of each sample in the node in block order. It stops at the first negative
// index, or at 65535 in a 16-bit buffer, leaving later entries of values_buf unwritten.
const float* CvDTreeTrainData::get_node_responses(CvDTreeVertex* n, float* values_buf, int* sample_indices_buf)
{
    const int* indices = get_node_indices(n, sample_indices_buf);
    const float* resp = responses.ptr<float>();
    const int step = responses_step();
    for (int i = 0; i < n->sample_count; ++i) {
        const int idx = indices[i];
        if (idx < 0 || (is_buffer_16u && idx == 65535))
            break;
        values_buf[i] = resp[static_cast<size_t>(idx) * static_cast<size_t>(step)];
    }
    return values_buf;
}

// The indices may sit in labels_buf itself; each entry is read just before the same position is
// overwritten, so this in-place reuse works.
const int* CvDTreeTrainData::get_node_labels(CvDTreeVertex* n, int* labels_buf)
{
    const int* indices = get_node_indices(n, labels_buf);
    const float* resp = responses.ptr<float>();
    const int step = responses_step();
    for (int i = 0; i < n->sample_count; ++i)
        labels_buf[i] = static_cast<int>(resp[static_cast<size_t>(indices[i]) * static_cast<size_t>(step)]);
    return labels_buf;
}

// The label block is the one just before the index block, at buffer_var_count - 1.
const int* CvDTreeTrainData::get_node_label_block(CvDTreeVertex* n, int* labels_buf)
{
    return read_node_block(n, buffer_var_count - 1, labels_buf);
}

const int* CvDTreeTrainData::get_node_indices(CvDTreeVertex* n, int* indices_buf)
{
    return read_node_block(n, buffer_var_count, indices_buf);
}

const int* CvDTreeTrainData::get_node_block(CvDTreeVertex* n, int vi, int* buf)
{
    return read_node_block(n, vi, buf);
}

// Yields variable vi's values in ascending order for the node's valid samples. sorted gives
// node-local positions, indices turns them into original samples, and the transposed samples give
// the values.
void CvDTreeTrainData::get_node_ordered_values(CvDTreeVertex* n, int vi, float* ord_values_buf,
                                               int* sorted_indices_buf, const float** ord_values,
                                               const int** sorted_indices, int* sample_indices_buf)
{
    TRAINER_ASSERT(vi >= 0 && vi < var_count && vi < buffer_var_count - (has_label_block ? 1 : 0),
                   "CvDTreeTrainData::get_node_ordered_values", kOldMlTreeUnit);
    const int* sorted = read_node_block(n, vi, sorted_indices_buf);
    const int* indices = get_node_indices(n, sample_indices_buf);
    const float* values = samples.ptr<float>(vi);
    const int count = n->get_valid_count(vi);
    for (int i = 0; i < count; ++i)
        ord_values_buf[i] = values[indices[sorted[i]]];
    *ord_values = ord_values_buf;
    *sorted_indices = sorted;
}

// A child goes to the row after its parent's, wrapping at buffer_rows. With shared data and two
// rows this wraps to 1, so row 0's whole-set presort is never overwritten.
int CvDTreeTrainData::get_child_buffer_row(CvDTreeVertex* n)
{
    int row = n->buffer_row + 1;
    if (row >= buffer_rows)
        row = is_shared ? 1 : 0;
    return row;
}

// Takes a node record from the pool and sets every field. The valid counts come from the count
// pool and are left uninitialised; callers fill them.
CvDTreeVertex* CvDTreeTrainData::create_node(CvDTreeVertex* parent, int count, int storage_idx, int offset)
{
    TRAINER_ASSERT(node_pool != nullptr, "CvDTreeTrainData::create_node", kOldMlTreeUnit);
    CvDTreeVertex* node = static_cast<CvDTreeVertex*>(node_pool->take());
    node->sample_count = count;
    node->depth = parent ? parent->depth + 1 : 0;
    node->parent = parent;
    node->left = node->right = nullptr;
    node->split = nullptr;
    node->value = 0;
    node->norm_class_idx = 0;
    node->max_side_weight = 0;
    node->buffer_row = storage_idx;
    node->offset = offset;
    node->valid_counts = valid_count_pool ? static_cast<int*>(valid_count_pool->take()) : nullptr;
    node->alpha = node->node_risk = node->tree_risk = node->tree_error = 0.;
    node->complexity = 0;
    // With folds, one fold-pool record holds cv_folds ints, padded to double alignment, then
    // cv_folds risks and cv_folds errors. For 3 folds the risks start at byte 16 and the errors at
    // byte 40.
    if (params.cv_folds > 0 && fold_pool) {
        node->cut_step = INT_MAX;
        char* block = static_cast<char*>(fold_pool->take());
        node->fold_prune_index = reinterpret_cast<int*>(block);
        const size_t risk_offset =
            OldMlTreeRoundUp(static_cast<int>(sizeof(int)) * params.cv_folds, static_cast<int>(sizeof(double)));
        node->fold_node_risk = reinterpret_cast<double*>(block + risk_offset);
        node->fold_node_error = node->fold_node_risk + params.cv_folds;
    } else {
        node->cut_step = 0;
        node->fold_prune_index = nullptr;
        node->fold_node_risk = nullptr;
        node->fold_node_error = nullptr;
    }
    return node;
}

// compact_index starts at INT_MIN for every new split. The record comes from the pool with its
// subset words untouched.
CvDTreeSplit* CvDTreeTrainData::create_ordered_split(int vi, float threshold, int sorted_position, int inverted,
                                                     float quality)
{
    TRAINER_ASSERT(split_pool != nullptr, "CvDTreeTrainData::create_ordered_split", kOldMlTreeUnit);
    CvDTreeSplit* split = static_cast<CvDTreeSplit*>(split_pool->take());
    split->var = vi;
    split->compact_index = INT_MIN;
    split->ord.threshold = threshold;
    split->ord.sorted_position = sorted_position;
    split->inverted = inverted;
    split->quality = quality;
    split->next = nullptr;
    return split;
}

CvDTreeSplit* CvDTreeTrainData::create_categorical_split(int vi, float quality)
{
    TRAINER_ASSERT(split_pool != nullptr, "CvDTreeTrainData::create_categorical_split", kOldMlTreeUnit);
    CvDTreeSplit* split = static_cast<CvDTreeSplit*>(split_pool->take());
    // Only the words that max_cat_count needs are zeroed; the pool record always has room for at
    // least that many.
    const int words = (max_cat_count + 31) / 32;
    split->var = vi;
    split->compact_index = INT_MIN;
    split->inverted = 0;
    split->quality = quality;
    std::memset(split->subset_words(), 0, sizeof(int) * static_cast<size_t>(words));
    split->next = nullptr;
    return split;
}

void CvDTreeTrainData::release_node_data(CvDTreeVertex* node)
{
    // Once the training buffers are gone, the pool that held the counts went
    // with them: the pointer is only forgotten.
    if (node->valid_counts != nullptr && valid_count_pool)
        valid_count_pool->give_back(node->valid_counts);
    node->valid_counts = nullptr;
}

// Returns the node's counts record, its whole chain of splits and the node itself to their pools.
// Children are not visited, so callers release them separately.
void CvDTreeTrainData::release_node(CvDTreeVertex* node)
{
    if (node == nullptr)
        return;
    release_node_data(node);
    for (CvDTreeSplit* split = node->split; split != nullptr;) {
        CvDTreeSplit* next = split->next;
        if (split_pool)
            split_pool->give_back(split);
        split = next;
    }
    node->split = nullptr;
    if (node_pool)
        node_pool->give_back(node);
}

// ---------------------------------------------------------------------------
// CvDTree

CvDTree::CvDTree()
{
    default_node_name = "my_tree";
    CvDTree::clear();
}

CvDTree::~CvDTree() { CvDTree::clear(); }

// Shared training data outlives the tree, so only the tree's nodes go back to its pools. Data the
// tree owns is deleted, and its pools go with it.
void CvDTree::clear()
{
    importance.release();
    if (train_data != nullptr) {
        if (train_data->is_shared)
            release_tree();
        else
            delete train_data;
    }
    train_data = nullptr;
    root = nullptr;
    best_tree_idx = -1;
}

// Returns false when the root cannot be split, leaving the tree as a single leaf. With cv_folds >
// 0, prune_cv raises after the tree has been grown.
bool CvDTree::do_train(const cv::Mat& subsample_idx)
{
    constexpr const char* func = "CvDTree::do_train";
    TRAINER_ASSERT(train_data != nullptr, func, kOldMlTreeUnit);
    root = train_data->subsample_data(subsample_idx);
    grow_node(root);
    if (root->split == nullptr)
        return false;
    TRAINER_ASSERT(root->left, func, kOldMlTreeUnit);
    TRAINER_ASSERT(root->right, func, kOldMlTreeUnit);
    if (train_data->params.cv_folds > 0)
        prune_cv();
    if (!train_data->is_shared)
        train_data->release_train_data();
    return true;
}

// Recurses depth first, left subtree before right. The depth limit (max_depth is at most 25)
// bounds the recursion, and leaves give back their valid counts at once.
void CvDTree::grow_node(CvDTreeVertex* node)
{
    compute_node_value(node);
    const CvDTreeParams& p = train_data->params;
    const int n = node->sample_count;
    bool can_split = n > p.min_sample_count && node->depth < p.max_depth;
    if (can_split) {
        // class_counts is read right after compute_node_value for this node; a classifier node
        // whose samples are all of one class stays a leaf.
        if (train_data->is_classifier) {
            const int* counts = train_data->class_counts.ptr<int>();
            int nonzero = 0;
            for (int k = 0; k < train_data->get_class_count(); ++k)
                nonzero += counts[k] != 0;
            can_split = nonzero != 1;
        } else {
            // Regression stops once the accuracy exceeds the root mean risk, e.g. node_risk 4 and
            // n 10 give 0.2, which accuracy 0.25 exceeds.
            can_split = !(static_cast<double>(p.regression_accuracy) > std::sqrt(node->node_risk) / n);
        }
    }
    if (can_split)
        node->split = select_best_split(node);
    if (!can_split || node->split == nullptr) {
        train_data->release_node_data(node);
        return;
    }
    // The directions must be set before split_node_data reads them to partition the node's
    // samples.
    assign_directions(node);
    // Surrogate splits are not built: the trainer's data has no missing
    // values and its parameters switch them off.
    split_node_data(node);
    grow_node(node->left);
    grow_node(node->right);
}

// A split is kept only with quality strictly above 0, which also rejects NaN. The winner is copied
// byte for byte into a pool record.
CvDTreeSplit* CvDTree::select_best_split(CvDTreeVertex* node)
{
    CvDTreeBestSplitFinder finder(this, node);
    if (!search_best_split(finder, node) || !(finder.best_split->quality > 0))
        return nullptr;
    // create_categorical_split only serves to take a record from the split pool here; the memcpy
    // then overwrites it with the winner, and next is reset because the copy brought the finder's
    // value.
    CvDTreeSplit* split = train_data->create_categorical_split(0, -1.0f);
    std::memcpy(split, finder.best_split, static_cast<size_t>(finder.split_size));
    split->next = nullptr;
    return split;
}

// Searches every variable in one serial call and always reports success.
bool CvDTree::search_best_split(CvDTreeBestSplitFinder& finder, CvDTreeVertex*)
{
    finder(cv::Range(0, train_data->var_count));
    return true;
}

// Sends samples that have no valid value for the split variable to the side holding more samples.
// Ties alternate left then right. Afterwards every direction becomes 0 for left or 1 for right,
// which is the form split_node_data expects.
void CvDTree::complete_directions(CvDTreeVertex* node)
{
    const int n = node->sample_count;
    const int nz = n - node->get_valid_count(node->split->var);
    signed char* dir = train_data->directions.ptr<signed char>();
    if (nz > 0) {
        int nr = 0;
        for (int i = 0; i < n; ++i)
            nr += dir[i] > 0;
        const int nl = n - nr - nz;
        // Example: nl 5 and nr 3 send every missing sample left. With nl equal to nr, the first
        // goes left, the next right, and so on.
        const int d0 = nl > nr ? -1 : nr > nl ? 1 : 0;
        int alternate = -1;
        for (int i = 0; i < n; ++i) {
            if (dir[i] != 0)
                continue;
            int d = d0;
            if (d == 0) {
                d = alternate;
                alternate = -alternate;
            }
            dir[i] = static_cast<signed char>(d);
        }
    }
    for (int i = 0; i < n; ++i)
        dir[i] = dir[i] > 0 ? 1 : 0;
}

// Partitions the node's span of every needed block into left and right halves, keeping their
// order, and writes them at the children's offsets in the child buffer row. The left span starts
// at the parent's offset and the right one nl entries later.
void CvDTree::split_node_data(CvDTreeVertex* node)
{
    constexpr const char* func = "CvDTree::split_node_data";
    CvDTreeTrainData* data = train_data;
    const int n = node->sample_count;
    complete_directions(node);
    const signed char* dir = data->directions.ptr<signed char>();
    int* new_pos = data->split_scratch.ptr<int>();
    int nl = 0;
    int nr = 0;
    // new_pos gives each position its index within its child: directions [0, 1, 1, 0] give [0, 0,
    // 1, 1] with nl = nr = 2.
    for (int i = 0; i < n; ++i)
        new_pos[i] = dir[i] ? nr++ : nl++;

    const int row = data->get_child_buffer_row(node);
    CvDTreeVertex* left = data->create_node(node, nl, row, node->offset);
    CvDTreeVertex* right = data->create_node(node, nr, row, node->offset + nl);
    node->left = left;
    node->right = right;

    // The children may occupy the parent's own span of the same buffer row,
    // so each parent block is copied out before its halves are written.
    cv::AutoBuffer<int> scratch(3 * static_cast<size_t>(n) + 3);
    int* src = scratch.data();
    int* lbuf = src + n + 1;
    int* rbuf = lbuf + n + 1;
    auto copy_block = [&](int b) {
        const int* block = data->read_node_block(node, b, src);
        if (block != src)
            std::memcpy(src, block, sizeof(int) * static_cast<size_t>(n));
    };

    const CvDTreeParams& p = data->params;
    // The sorted blocks are only needed when a child could still split. If both children will be
    // leaves (depth or size limit), only the label and index blocks are written.
    const bool split_sorted = node->depth + 1 < p.max_depth && (nl > p.min_sample_count || nr > p.min_sample_count);
    if (split_sorted) {
        const int sorted_blocks = std::min(data->var_count, data->buffer_var_count - (data->has_label_block ? 1 : 0));
        for (int vi = 0; vi < sorted_blocks; ++vi) {
            if (data->get_var_type_code(vi) >= 0)
                continue;
            copy_block(vi);
            const int c = node->get_valid_count(vi);
            int l = 0;
            int r = 0;
            // Sorted entries are parent-local positions. Each is renamed to its child-local
            // position, so each child's block stays sorted by value.
            for (int j = 0; j < c; ++j) {
                const int pos = src[j];
                if (dir[pos] == 0)
                    lbuf[l++] = new_pos[pos];
                else
                    rbuf[r++] = new_pos[pos];
            }
            if (c != n)
                traincascade::RaiseError(cv::Error::StsAssert, "n1 == n", func, kOldMlTreeUnit);
            data->write_block(row, vi, left->offset, lbuf, l);
            data->write_block(row, vi, right->offset, rbuf, r);
        }
    }

    // The label and index blocks are position-ordered, so they are split by position directly.
    for (int b : {data->buffer_var_count - 1, data->buffer_var_count}) {
        if (b == data->buffer_var_count - 1 && !data->has_label_block)
            continue;
        copy_block(b);
        int l = 0;
        int r = 0;
        for (int i = 0; i < n; ++i) {
            if (dir[i] == 0)
                lbuf[l++] = src[i];
            else
                rbuf[r++] = src[i];
        }
        data->write_block(row, b, left->offset, lbuf, l);
        data->write_block(row, b, right->offset, rbuf, r);
    }

    // Both children start with every variable fully valid.
    if (left->valid_counts != nullptr)
        std::fill(left->valid_counts, left->valid_counts + data->var_count, nl);
    if (right->valid_counts != nullptr)
        std::fill(right->valid_counts, right->valid_counts + data->var_count, nr);
    // The parent needs its counts no longer once its children hold their own.
    data->release_node_data(node);
}

void CvDTree::prune_cv()
{
    // Trees here are never pruned; a request for folds is refused rather than
    // silently ignored.
    traincascade::RaiseError(cv::Error::StsNotImplemented, "Cross-validation pruning is not supported",
                             "CvDTree::prune_cv", kOldMlTreeUnit);
}

// Visits every node without a stack, using parent links: it descends left clearing the fold
// pointers, then climbs while it arrives from a right child. With cut set, it frees the children
// of any parent whose cut_step is at most best_tree_idx. Finally every fold record is made
// reusable in one step.
void CvDTree::release_pruning_data(bool cut)
{
    CvDTreeVertex* node = root;
    while (node != nullptr) {
        for (;;) {
            node->fold_prune_index = nullptr;
            node->fold_node_risk = nullptr;
            node->fold_node_error = nullptr;
            if (node->left == nullptr)
                break;
            node = node->left;
        }
        CvDTreeVertex* parent = node->parent;
        // Climbing stops at the first ancestor reached from its left child; the walk continues
        // into that ancestor's right subtree.
        for (; parent != nullptr && parent->right == node; node = parent, parent = parent->parent) {
            if (cut && parent->cut_step <= best_tree_idx) {
                train_data->release_node(parent->left);
                train_data->release_node(parent->right);
                parent->left = parent->right = nullptr;
            }
        }
        if (parent == nullptr)
            break;
        node = parent->right;
    }
    if (train_data->fold_pool)
        train_data->fold_pool->drop_all();
}

// Only shared data keeps the nodes alive beyond the tree, so only then are they handed back to its
// pools.
void CvDTree::release_tree()
{
    if (root != nullptr && train_data != nullptr && train_data->is_shared) {
        best_tree_idx = INT_MIN;
        release_pruning_data(true);
        train_data->release_node(root);
        root = nullptr;
    }
}

// Follows splits from the root to a leaf and returns that leaf. The sample must be one continuous
// row or column with one float per variable.
CvDTreeVertex* CvDTree::predict(const cv::Mat& sample) const
{
    constexpr const char* func = "CvDTree::predict";
    if (root == nullptr)
        traincascade::RaiseError(cv::Error::StsError, "The tree has not been trained yet", func, kOldMlTreeUnit);
    const int var_count = train_data ? train_data->var_count : 0;
    if (sample.empty() || sample.type() != CV_32FC1 || !sample.isContinuous() ||
        (sample.rows != 1 && sample.cols != 1) || static_cast<int>(sample.total()) != var_count)
        traincascade::RaiseError(cv::Error::StsBadArg,
                                 "The sample must be one continuous row or column of " + std::to_string(var_count) +
                                     " 32-bit floats",
                                 func, kOldMlTreeUnit);
    const float* values = sample.ptr<float>();
    CvDTreeVertex* node = root;
    while (node->left != nullptr) {
        const CvDTreeSplit* split = node->split;
        const float x = values[split->var];
        int dir;
        const int ci = train_data->get_var_type_code(split->var);
        if (ci < 0) {
            // Ordered variables go left when x is at most the threshold: threshold 0.5 sends 0.5
            // left, or right when the split is inverted.
            dir = x <= split->ord.threshold ? -1 : 1;
        } else {
            // The category is the truncated value; one outside [0, max_cat_count) is not in the
            // subset and goes right.
            const int c = static_cast<int>(x);
            const bool in_subset = c >= 0 && c < train_data->max_cat_count &&
                                   (split->subset_words()[c >> 5] & (1 << (c & 31))) != 0;
            dir = in_subset ? -1 : 1;
        }
        if (split->inverted)
            dir = -dir;
        node = dir < 0 ? node->left : node->right;
    }
    return node;
}

// ---------------------------------------------------------------------------
// CvDTreeBestSplitFinder

CvDTreeBestSplitFinder::CvDTreeBestSplitFinder(CvDTree* _tree, CvDTreeVertex* _node) : tree(_tree), node(_node)
{
    split_size = _tree->train_data->split_pool->get_elem_size();
    // The split buffers are vectors of doubles of split_size / 8 + 1 words, so they cover
    // split_size bytes with double alignment; 48 bytes gives 7 doubles.
    const size_t words = static_cast<size_t>(split_size) / sizeof(double) + 1;
    best_storage.assign(words, 0.0);
    scratch_storage.assign(words, 0.0);
    best_split = reinterpret_cast<CvDTreeSplit*>(best_storage.data());
    scratch_split = reinterpret_cast<CvDTreeSplit*>(scratch_storage.data());
    // Quality -1 lets the first candidate above -1 become the best.
    best_split->quality = -1.0f;
    best_split->compact_index = INT_MIN;
}

CvDTreeBestSplitFinder::~CvDTreeBestSplitFinder() = default;

// Tries each variable in the range and keeps the best candidate. A later variable replaces it only
// with strictly higher quality, so ties keep the earlier one.
void CvDTreeBestSplitFinder::operator()(const cv::Range& range)
{
    CvDTreeTrainData* data = tree->train_data;
    // Scratch of 16 bytes per sample plus 16 is shared by every candidate search on this node.
    cv::AutoBuffer<uchar> buf(static_cast<size_t>(node->sample_count) * 16 + 16);
    for (int vi = range.start; vi < range.end; ++vi) {
        // A variable with at most one valid sample cannot separate anything.
        if (node->get_valid_count(vi) <= 1)
            continue;
        const bool categorical = data->get_var_type_code(vi) >= 0;
        CvDTreeSplit* res;
        if (data->is_classifier)
            res = categorical ? tree->best_split_categorical_class(node, vi, best_split->quality, scratch_split,
                                                                   buf.data())
                              : tree->best_split_ordered_class(node, vi, best_split->quality, scratch_split,
                                                               buf.data());
        else
            res = categorical
                      ? tree->best_split_categorical_reg(node, vi, best_split->quality, scratch_split, buf.data())
                      : tree->best_split_ordered_reg(node, vi, best_split->quality, scratch_split, buf.data());
        // The current best quality is passed to each search. Any result is written into
        // scratch_split, and it is copied into best_split only when it is strictly better.
        if (res != nullptr && scratch_split->quality > best_split->quality)
            std::memcpy(best_split, scratch_split, static_cast<size_t>(split_size));
    }
}

