/*
 * Trains, writes and reads one boosted stage of the cascade. CvCascadeBoostTrainData takes a
 * feature evaluator's samples and, on worker threads, precalculates as many feature-value rows and
 * sorted-position lists as the memory budgets allow; it then serves each tree node its values,
 * labels and responses from that cache or from the evaluator. CvCascadeBoost::train checks the
 * request, builds this data, and runs the ensemble's boosting loop with CvCascadeBoostTree,
 * checking the stage goal after each tree. A progress observer is asked during precalculation,
 * during split searches and at each table row, and a refusal stops and clears the stage. A stage
 * is written as internalNodes and leafValues sequences and is read back only after every tree has
 * been parsed and checked.
 */
#include "traincascade/boost.h"

#include "cvfile/GuardedFileStorage.h"
#include "traincascade/TrainerError.h"
#include "traincascade/TrainerOutput.h"
#include "traincascade/TrainerMemory.h"
#include "traincascade/TrainerThreads.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <numeric>
#include <sstream>
#include <vector>

namespace {

constexpr const char* BoostUnit = "boost";
// Indexed by the boosting type enum values 0 to 3; the same strings are written as "boostType" and
// matched on read.
constexpr const char* BoostTypeNames[] = {"DAB", "RAB", "LB", "GAB"};
constexpr const char* BoostTableRule = "+----+---------+---------+";

// An empty string marks any type outside the four, and every caller treats it as unsupported.
std::string BoostTypeName(int type)
{
    return type >= CvBoost::DiscreteAdaboost && type <= CvBoost::GentleAdaboost ? BoostTypeNames[type]
                                                                                 : std::string();
}

// A number entry of a map: 0 when it is missing or is not a number.
double BoostNumberEntry(const cv::FileNode& node, const char* key)
{
    const cv::FileNode entry = node[key];
    // The cast to double covers both integer and real entries, so a file may write a rate as 1 or
    // 1.0.
    return entry.isInt() || entry.isReal() ? static_cast<double>(entry) : 0.0;
}

// An integer entry of a map: 0 when it is missing or is not an integer (a
// real would have to be cast, and one beyond int is undefined).
int BoostIntEntry(const cv::FileNode& node, const char* key)
{
    const cv::FileNode entry = node[key];
    return entry.isInt() ? static_cast<int>(entry) : 0;
}

bool BoostRateInRange(double rate)
{
    // Open at 0 and closed at 1: 0.995 and 1 pass, while 0 and 1.01 fail.
    return rate > 0.0 && rate <= 1.0;
}

// ---------------------------------------------------------------------------
// Sorting feature values

// A key that orders floats as they compare, NaN at the ends: equal values
// then fall back to the position, so every sort is the same on every thread.
uint32_t BoostOrderKey(float value)
{
    value += 0.0f; // -0 is 0: it ties with 0 by position like any equal value
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // A set sign bit means a negative float, so flipping all its bits reverses the order of
    // negatives. A positive only gets its sign bit set, which lifts it above every negative. So
    // -1.0 maps below -0.5, which maps below 0, which maps below 1.0, and unsigned comparison of
    // keys matches float comparison.
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

// positions[i] = the position of the i-th smallest of n values, equal
// values in position order. Large lists take a radix sort of the keys (three
// stable passes of 11 bits), small ones a comparison sort; both give the
// same order.
template <typename T>
void BoostSortPositions(const float* values, int n, T* positions, std::vector<uint64_t>& scratch)
{
    const size_t count = static_cast<size_t>(n);
    // Each value packs into one 64-bit word, key high and position low, so std::sort orders equal
    // keys by position; n is an int and so always fits the low 32 bits.
    if (n < 256) {
        scratch.resize(count);
        for (size_t i = 0; i < count; ++i)
            scratch[i] = (static_cast<uint64_t>(BoostOrderKey(values[i])) << 32) | i;
        std::sort(scratch.begin(), scratch.end());
        for (size_t i = 0; i < count; ++i)
            positions[i] = static_cast<T>(scratch[i] & 0xffffffffu);
        return;
    }
    // Two ping-pong lists of (key, position) pairs packed as the sort above.
    scratch.resize(2 * count);
    uint64_t* from = scratch.data();
    uint64_t* to = from + count;
    for (size_t i = 0; i < count; ++i)
        from[i] = (static_cast<uint64_t>(BoostOrderKey(values[i])) << 32) | i;
    // The passes start at bit 32 and step by 11 (shifts 32, 43 and 54), so the position bits are
    // never sorted. They stay in input order within equal keys because each scatter walks `from`
    // in order and is stable.
    constexpr int bits = 11;
    constexpr uint32_t mask = (1u << bits) - 1;
    // 2048 counters on the stack, one per 11-bit digit value.
    uint32_t histogram[1u << bits];
    for (int shift = 32; shift < 64; shift += bits) {
        std::fill(std::begin(histogram), std::end(histogram), 0u);
        for (size_t i = 0; i < count; ++i)
            ++histogram[(from[i] >> shift) & mask];
        uint32_t total = 0;
        // An exclusive prefix sum turns each bucket's count into the first slot of that bucket in
        // `to`.
        for (uint32_t& bucket : histogram) {
            const uint32_t c = bucket;
            bucket = total;
            total += c;
        }
        for (size_t i = 0; i < count; ++i)
            to[histogram[(from[i] >> shift) & mask]++] = from[i];
        // After the third swap, `from` points at the fully sorted list.
        std::swap(from, to);
    }
    for (size_t i = 0; i < count; ++i)
        positions[i] = static_cast<T>(from[i] & 0xffffffffu);
}

// Calls body with the node buffer's entries, 16-bit or 32-bit as they are.
template <typename Body>
void BoostWithEntries(const CvDTreeTrainData& data, Body&& body)
{
    // is_buffer_16u is set in setData exactly when there are fewer than 65536 samples, so 16-bit
    // entries can hold every position.
    if (data.is_buffer_16u)
        body(reinterpret_cast<const unsigned short*>(data.buffer.data));
    else
        body(reinterpret_cast<const int*>(data.buffer.data));
}

// Where block b of a node starts among the buffer's entries.
size_t BoostBlockStart(const CvDTreeTrainData& data, const CvDTreeVertex* node, int b)
{
    // A buffer row holds get_row_block_length() entries, made of blocks of sample_count entries
    // each, and a node's entries start at its offset within each block. Example: 1000 samples and
    // buffer_var_count 3 give a row of 4000; row 1, block 2, offset 50 starts at 4000 + 2000 + 50
    // = 6050.
    return static_cast<size_t>(node->buffer_row) * static_cast<size_t>(data.get_row_block_length()) +
           static_cast<size_t>(b) * static_cast<size_t>(data.sample_count) + static_cast<size_t>(node->offset);
}

// Feature values searched between two looks at the stop flag: some
// milliseconds. A stage of 20 x 20 Haar features over 3,000 samples takes
// seconds to search a split.
constexpr int BoostStepValues = 1 << 17;

// Features of `samples` samples each that make a step.
int BoostChunkFeatures(int samples)
{
    // Example: 3000 samples give 131072 / 3000 = 43 features per step; more than 131072 samples
    // give 1.
    return std::max(1, BoostStepValues / std::max(1, samples));
}

// ---------------------------------------------------------------------------
// Precalculation bodies: each worker takes a range of features and writes
// only their rows of the value cache and their blocks of buffer row 0.

class FeaturePrecalcBody : public cv::ParallelLoopBody
{
public:
    // Features go to the workers in blocks of this many.
    static constexpr int Block = 16;

    // Runs the body over features [begin, end) in stripes of a block on the
    // training's threads, telling goOn (if any) how many of them are computed
    // after each stripe of this thread's and once at the end; false as soon
    // as goOn says no. One loop: no thread waits for the others between two
    // looks.
    bool run(int begin, int end, const std::function<bool(int)>& goOn) const
    {
        // An empty range reports nothing and counts as finished.
        if (begin >= end)
            return true;
        const cv::Range features(begin, end);
        // One stripe for each Block of features. Example: 100 features give 7 stripes.
        const double stripes = std::ceil((end - begin) / static_cast<double>(Block));
        if (!goOn) {
            traincascade::ParallelFor(features, *this, stripes);
            return true;
        }
        // The closing goOn(end - begin) reports the whole loop even if the last stripe was not the
        // one that reported; runPrecalculation's goOn skips counts it has already told.
        return traincascade::ParallelForWhile(features, *this, stripes, goOn) && goOn(end - begin);
    }

    void operator()(const cv::Range& range) const override
    {
        // A block of features is evaluated sample by sample, so that a
        // sample's tables are read once a block rather than once a feature.
        // Each worker keeps its scratch from one range to the next.
        thread_local std::vector<float> scratch;
        thread_local std::vector<uint64_t> keys;
        // The scratch holds Block rows of values and is used only when no value cache is kept.
        scratch.resize(static_cast<size_t>(Block) * static_cast<size_t>(sampleCount));
        float* rows[Block];
        for (int first = range.start; first < range.end; first += Block) {
            const int count = std::min(Block, range.end - first);
            // Each feature's values go straight into its cache row when there is a cache, and
            // otherwise into its slot of the scratch.
            for (int k = 0; k < count; ++k)
                rows[k] = valueCache ? valueCache->ptr<float>(first + k)
                                     : scratch.data() + static_cast<size_t>(k) * static_cast<size_t>(sampleCount);
            // Samples form the outer loop and features the inner one, so each sample's data is
            // touched once per block.
            for (int s = 0; s < sampleCount; ++s)
                for (int k = 0; k < count; ++k)
                    rows[k][s] = (*featureEvaluator)(first + k, s);
            // The values-only body stops here: it makes no sorted lists.
            if (buffer == nullptr)
                continue;
            for (int k = 0; k < count; ++k) {
                // Feature f's sorted list is block f of buffer row 0, that is, entries from f *
                // sampleCount. This is the place BoostBlockStart gives for the root node, at row 0
                // and offset 0.
                const size_t start = static_cast<size_t>(first + k) * static_cast<size_t>(sampleCount);
                if (is16u)
                    BoostSortPositions(rows[k], sampleCount, reinterpret_cast<unsigned short*>(buffer->data) + start,
                                       keys);
                else
                    BoostSortPositions(rows[k], sampleCount, reinterpret_cast<int*>(buffer->data) + start, keys);
            }
        }
    }

protected:
    FeaturePrecalcBody(const CvFeatureEvaluator* _featureEvaluator, cv::Mat* _valueCache, cv::Mat* _buffer,
                       int _sampleCount, bool _is16u)
        : featureEvaluator(_featureEvaluator), valueCache(_valueCache), buffer(_buffer), sampleCount(_sampleCount),
          is16u(_is16u)
    {
    }

private:
    const CvFeatureEvaluator* featureEvaluator;
    cv::Mat* valueCache; // null: values are not kept
    cv::Mat* buffer;     // null: no sorted lists
    int sampleCount;
    bool is16u;
};

// Used for features from numPrecalcVal up to numPrecalcIdx: their sorted lists are kept, and their
// values pass only through the scratch.
class FeatureIdxOnlyPrecalc final : public FeaturePrecalcBody
{
public:
    FeatureIdxOnlyPrecalc(const CvFeatureEvaluator* _featureEvaluator, cv::Mat* _buffer, int _sampleCount,
                          bool _is16u)
        : FeaturePrecalcBody(_featureEvaluator, nullptr, _buffer, _sampleCount, _is16u)
    {
    }
};

// Used for features below both budgets: their values are cached and their sorted lists built.
class FeatureValAndIdxPrecalc final : public FeaturePrecalcBody
{
public:
    FeatureValAndIdxPrecalc(const CvFeatureEvaluator* _featureEvaluator, cv::Mat* _buffer, cv::Mat* _valueCache,
                            int _sampleCount, bool _is16u)
        : FeaturePrecalcBody(_featureEvaluator, _valueCache, _buffer, _sampleCount, _is16u)
    {
    }
};

// Used for features whose values are cached but that get no sorted list.
class FeatureValOnlyPrecalc final : public FeaturePrecalcBody
{
public:
    FeatureValOnlyPrecalc(const CvFeatureEvaluator* _featureEvaluator, cv::Mat* _valueCache, int _sampleCount)
        : FeaturePrecalcBody(_featureEvaluator, _valueCache, nullptr, _sampleCount, false)
    {
    }
};

// ---------------------------------------------------------------------------
// Reading a stored tree

[[noreturn]] void BoostDamaged(const std::string& message, const char* function)
{
    // Every damage found in a stored stage is raised as a parse error under this unit; the call
    // never returns.
    traincascade::RaiseError(cv::Error::StsParseError, message, function, BoostUnit);
}

// One stored tree, read whole and checked before any node is made.
struct BoostTreeRecord
{
    // The number of internal nodes, one group of numbers each.
    int groups = 0;
    int words = 0; // subset words of a categorical split; 0 for ordered splits
    std::vector<int> left, right, var;
    std::vector<float> threshold;
    std::vector<int> subset; // groups x words
    std::vector<float> leaves;
};

// The numbers of a flow sequence; a present but empty one reads as none.
std::vector<cv::FileNode> BoostSequenceEntries(const cv::FileNode& node, const char* key, const char* function)
{
    const cv::FileNode seq = node[key];
    // A missing key is damage; a key present with no value reads as an empty list.
    if (seq.empty())
        BoostDamaged(std::string("the tree has no \"") + key + "\"", function);
    std::vector<cv::FileNode> entries;
    if (seq.isNone())
        return entries;
    if (!seq.isSeq())
        BoostDamaged(std::string("the tree's \"") + key + "\" is not a sequence", function);
    entries.reserve(seq.size());
    for (const cv::FileNode& entry : seq) {
        if (!entry.isInt() && !entry.isReal())
            BoostDamaged(std::string("the tree's \"") + key + "\" holds an entry that is not a number", function);
        entries.push_back(entry);
    }
    return entries;
}

int BoostIntAt(const std::vector<cv::FileNode>& entries, size_t at, const char* what, const char* function)
{
    // Child codes, feature indices and subset words must be stored as integers; a real in those
    // places is refused.
    if (!entries[at].isInt())
        BoostDamaged(std::string("the tree's ") + what + " at entry " + std::to_string(at) + " is not an integer",
                     function);
    return static_cast<int>(entries[at]);
}

BoostTreeRecord BoostParseTree(const cv::FileNode& node, const CvFeatureEvaluator& evaluator)
{
    constexpr const char* function = "CvCascadeBoostTree::read";
    if (!node.isMap())
        BoostDamaged("the tree is not a map", function);
    BoostTreeRecord rec;
    const int maxCatCount = evaluator.getCategoryCount();
    // There are 32 categories to a subset word. A group holds two child codes, a feature index,
    // and then either one threshold or `words` subset words. Example: 256 categories give 8 words
    // and groups of 11 numbers; ordered features give groups of 4.
    rec.words = maxCatCount > 0 ? (maxCatCount + 31) / 32 : 0;
    const size_t group = 3 + static_cast<size_t>(maxCatCount > 0 ? rec.words : 1);
    // Computed in 64 bits, as the product of two ints may exceed int.
    const long long varCount =
        static_cast<long long>(evaluator.getFeatureCount()) * static_cast<long long>(evaluator.getFeatureLength());

    const std::vector<cv::FileNode> nodes = BoostSequenceEntries(node, "internalNodes", function);
    // There must be at least one internal node, and whole groups only.
    if (nodes.empty() || nodes.size() % group != 0 || nodes.size() / group > static_cast<size_t>(INT_MAX))
        BoostDamaged("the tree's \"internalNodes\" holds " + std::to_string(nodes.size()) +
                         " numbers, not a positive multiple of " + std::to_string(group),
                     function);
    for (const cv::FileNode& entry : BoostSequenceEntries(node, "leafValues", function))
        rec.leaves.push_back(static_cast<float>(entry));
    rec.groups = static_cast<int>(nodes.size() / group);

    // Capped so that comparing a leaf number against it stays within int.
    const int leafCount = static_cast<int>(std::min<size_t>(rec.leaves.size(), INT_MAX));
    std::vector<char> internalUsed(static_cast<size_t>(rec.groups), 0);
    std::vector<char> leafUsed(rec.leaves.size(), 0);
    for (int g = 0; g < rec.groups; ++g) {
        const size_t at = static_cast<size_t>(g) * group;
        const std::string where = "node " + std::to_string(g);
        int codes[2];
        for (int side = 0; side < 2; ++side) {
            // A code above 0 names an internal node, and a code of 0 or below names leaf value
            // -code. Example: codes 1 and 0 give internal node 1 on the left and leaf value 0 on
            // the right.
            const int code = BoostIntAt(nodes, at + static_cast<size_t>(side), "child code", function);
            // An internal child stands after its parent, a leaf names a value;
            // each is named once, so the nodes form one tree from node 0.
            if (code > 0) {
                // Requiring code > g forbids cycles and keeps node 0 from being anyone's child.
                if (code <= g || code >= rec.groups || internalUsed[static_cast<size_t>(code)])
                    BoostDamaged(where + " names node " + std::to_string(code) +
                                     " as a child, which no tree of this form can hold",
                                 function);
                internalUsed[static_cast<size_t>(code)] = 1;
            } else {
                // Negated in 64 bits, so INT_MIN becomes a large leaf number rather than
                // overflowing; it then fails the range test.
                const long long leaf = -static_cast<long long>(code);
                if (leaf >= leafCount || leafUsed[static_cast<size_t>(leaf)])
                    BoostDamaged(where + " names leaf value " + std::to_string(leaf) + ", but the tree has " +
                                     std::to_string(rec.leaves.size()) + " leaf values or names it twice",
                                 function);
                leafUsed[static_cast<size_t>(leaf)] = 1;
            }
            codes[side] = code;
        }
        rec.left.push_back(codes[0]);
        rec.right.push_back(codes[1]);
        const int var = BoostIntAt(nodes, at + 2, "feature index", function);
        if (var < 0 || var >= varCount)
            BoostDamaged(where + " splits on feature " + std::to_string(var) + ", but the features number " +
                             std::to_string(varCount),
                         function);
        rec.var.push_back(var);
        if (rec.words == 0) {
            // A threshold may be stored as an integer or a real; either is read as a float.
            rec.threshold.push_back(static_cast<float>(nodes[at + 3]));
        } else {
            for (int w = 0; w < rec.words; ++w)
                rec.subset.push_back(BoostIntAt(nodes, at + 3 + static_cast<size_t>(w), "category subset", function));
        }
    }
    // With node 0 as the root and every other node named exactly once as a child, the groups form
    // one connected tree.
    for (int g = 1; g < rec.groups; ++g)
        if (!internalUsed[static_cast<size_t>(g)])
            BoostDamaged("node " + std::to_string(g) + " is no node's child", function);
    // Every leaf value must be named by exactly one node.
    if (std::find(leafUsed.begin(), leafUsed.end(), 0) != leafUsed.end())
        BoostDamaged("the tree has leaf values that no node names", function);
    return rec;
}

// The number of trees a stage's "weakClassifiers" holds; damage is raised.
std::vector<cv::FileNode> BoostStageTrees(const cv::FileNode& node)
{
    // The stage must be a map with a numeric "stageThreshold" and a "weakClassifiers" sequence; an
    // empty "weakClassifiers" gives no trees. A "maxWeakCount", when present, must equal the
    // number of trees.
    constexpr const char* function = "CvCascadeBoost::read";
    if (!node.isMap())
        BoostDamaged("the stage is not a map", function);
    const cv::FileNode threshold = node["stageThreshold"];
    if (!threshold.isReal() && !threshold.isInt())
        BoostDamaged("the stage has no number \"stageThreshold\"", function);
    const cv::FileNode weak = node["weakClassifiers"];
    if (weak.empty() || (!weak.isSeq() && !weak.isNone()))
        BoostDamaged("the stage has no sequence \"weakClassifiers\"", function);
    std::vector<cv::FileNode> trees;
    if (weak.isSeq())
        for (const cv::FileNode& tree : weak)
            trees.push_back(tree);
    const cv::FileNode count = node["maxWeakCount"];
    if (!count.empty() && (!count.isInt() || static_cast<int>(count) < 0 ||
                           static_cast<size_t>(static_cast<int>(count)) != trees.size()))
        BoostDamaged("the stage's \"maxWeakCount\" is not its number of trees, " + std::to_string(trees.size()),
                     function);
    return trees;
}

} // namespace

// ---------------------------------------------------------------------------
// CvCascadeBoostParams

CvCascadeBoostParams::CvCascadeBoostParams() : minHitRate(0.995f), maxFalseAlarm(0.5f)
{
    // Stage defaults are Gentle AdaBoost, with surrogates and all pruning switched off.
    boosting_type = CvBoost::GentleAdaboost;
    use_surrogates = use_1se_rule = truncate_pruned_tree = false;
}

// Delegates to the default constructor, so the fields not passed keep the stage defaults.
CvCascadeBoostParams::CvCascadeBoostParams(int _boostType, float _minHitRate, float _maxFalseAlarm,
                                           double _weightTrimRate, int _maxDepth, int _maxWeakCount)
    : CvCascadeBoostParams()
{
    boosting_type = _boostType;
    minHitRate = _minHitRate;
    maxFalseAlarm = _maxFalseAlarm;
    weight_trim_rate = _weightTrimRate;
    max_depth = _maxDepth;
    max_weak_tree_count = _maxWeakCount;
}

void CvCascadeBoostParams::printUsage() const
{
    // Prints the values of a fresh default object, whatever this object holds.
    CvCascadeBoostParams().printAttrs();
}

void CvCascadeBoostParams::printAttrs() const
{
    const std::string boostTypeStr = BoostTypeName(boosting_type);
    TRAINER_ASSERT(!boostTypeStr.empty(), "CvCascadeBoostParams::printAttrs", BoostUnit);
    traincascade::Output() << "boostType: " << boostTypeStr << std::endl;
    traincascade::Output() << "minHitRate: " << minHitRate << std::endl;
    traincascade::Output() << "maxFalseAlarmRate: " << maxFalseAlarm << std::endl;
    traincascade::Output() << "weightTrimRate: " << weight_trim_rate << std::endl;
    traincascade::Output() << "maxDepth: " << max_depth << std::endl;
    traincascade::Output() << "maxWeakCount: " << max_weak_tree_count << std::endl;
}

bool CvCascadeBoostParams::parseOption(const std::string&, const std::string&)
{
    // No option name is recognized here; every name returns false.
    return false;
}

void CvCascadeBoostParams::write(cv::FileStorage& fs) const
{
    const std::string boostTypeStr = BoostTypeName(boosting_type);
    // An unknown boosting type cannot be written, because it would not be read back.
    TRAINER_ASSERT(!boostTypeStr.empty(), "CvCascadeBoostParams::write", BoostUnit);
    fs << "boostType" << boostTypeStr;
    fs << "minHitRate" << minHitRate;
    fs << "maxFalseAlarm" << maxFalseAlarm;
    fs << "weightTrimRate" << weight_trim_rate;
    fs << "maxDepth" << max_depth;
    fs << "maxWeakCount" << max_weak_tree_count;
}

bool CvCascadeBoostParams::read(const cv::FileNode& node)
{
    constexpr const char* function = "CvCascadeBoostParams::read";
    // A node that is not a map cannot be indexed by name (OpenCV asserts): it
    // counts as a missing type.
    const cv::FileNode typeNode = node.isMap() ? node["boostType"] : cv::FileNode();
    const std::string boostTypeStr = typeNode.isString() ? static_cast<std::string>(typeNode) : std::string();
    // Stays -1 when the string matches no name, and also when the type is missing or is not a
    // string.
    boosting_type = -1;
    for (int type = CvBoost::DiscreteAdaboost; type <= CvBoost::GentleAdaboost; ++type)
        if (boostTypeStr == BoostTypeNames[type])
            boosting_type = type;
    if (boosting_type == -1)
        traincascade::RaiseError(cv::Error::StsBadArg, "unsupported Boost type", function, BoostUnit);
    // Missing or non-numeric entries read as 0, which the range check below then refuses. Example:
    // a file without "maxDepth" gives 0 and raises "bad parameters range".
    minHitRate = static_cast<float>(BoostNumberEntry(node, "minHitRate"));
    maxFalseAlarm = static_cast<float>(BoostNumberEntry(node, "maxFalseAlarm"));
    weight_trim_rate = BoostNumberEntry(node, "weightTrimRate");
    max_depth = BoostIntEntry(node, "maxDepth");
    max_weak_tree_count = BoostIntEntry(node, "maxWeakCount");
    if (!BoostRateInRange(minHitRate) || !BoostRateInRange(maxFalseAlarm) || !BoostRateInRange(weight_trim_rate) ||
        max_depth <= 0 || max_weak_tree_count <= 0)
        traincascade::RaiseError(cv::Error::StsBadArg, "bad parameters range", function, BoostUnit);
    return true;
}

// ---------------------------------------------------------------------------
// CvCascadeBoostTrainData

CvCascadeBoostTrainData::CvCascadeBoostTrainData(const CvFeatureEvaluator* _featureEvaluator,
                                                 const CvDTreeParams& _params)
{
    // Builds data for reading a stage only: no samples and no buffers, just the variable types and
    // the tree pools that read trees take their nodes and splits from.
    TRAINER_ASSERT(_featureEvaluator, "CvCascadeBoostTrainData::CvCascadeBoostTrainData", BoostUnit);
    is_classifier = true;
    is_shared = true;
    featureEvaluator = _featureEvaluator;
    // Every variable a stored tree may name (HOG names feature x 36 + component).
    const long long vars = static_cast<long long>(featureEvaluator->getFeatureCount()) *
                           static_cast<long long>(featureEvaluator->getFeatureLength());
    // var_type holds var_count + 2 entries, so two are kept free below INT_MAX.
    TRAINER_ASSERT(vars >= 0 && vars <= INT_MAX - 2, "CvCascadeBoostTrainData::CvCascadeBoostTrainData", BoostUnit);
    var_count = var_all = static_cast<int>(vars);
    set_params(_params);
    // At least two categories, even for ordered features.
    max_cat_count = std::max(2, featureEvaluator->getCategoryCount());
    buildVarType();
    create_tree_pools();
}

CvCascadeBoostTrainData::CvCascadeBoostTrainData(const CvFeatureEvaluator* _featureEvaluator, int _numSamples,
                                                 int _precalcValBufSize, int _precalcIdxBufSize,
                                                 const CvDTreeParams& _params,
                                                 const CvCascadePrecalcObserver& _observer)
{
    setData(_featureEvaluator, _numSamples, _precalcValBufSize, _precalcIdxBufSize, _params, _observer);
}

CvCascadeBoostTrainData::~CvCascadeBoostTrainData()
{
    valueCache.release();
}

void CvCascadeBoostTrainData::buildVarType()
{
    // All variables share one kind: every one is categorical when the evaluator gives categories,
    // and otherwise every one is ordered.
    const bool categorical = featureEvaluator->getCategoryCount() > 0;
    cat_var_count = categorical ? var_count : 0;
    ord_var_count = categorical ? 0 : var_count;
    var_type.create(1, var_count + 2, CV_32SC1);
    int* types = var_type.ptr<int>();
    // An ordered variable gets the negative code -(vi + 1), which split_node_data tests with < 0;
    // a categorical variable gets its own index. Example: 3 ordered variables give -1, -2, -3,
    // followed by 0 and 1 in the two closing entries.
    for (int vi = 0; vi < var_count; ++vi)
        types[vi] = categorical ? vi : -(vi + 1);
    types[var_count] = cat_var_count;
    types[var_count + 1] = cat_var_count + 1;
}

void CvCascadeBoostTrainData::checkBudgets(int _numSamples, int _precalcValBufSize, int _precalcIdxBufSize,
                                           const char* function)
{
    if (_precalcValBufSize < 0 || _precalcIdxBufSize < 0)
        traincascade::RaiseError(cv::Error::StsOutOfRange, "_numPrecalcVal and _numPrecalcIdx must be positive or 0",
                                 function, BoostUnit);
    // A budget that holds no feature column leaves every node to evaluate and
    // sort every feature again: a stage would take days.
    const double valueColumn = 4.0 * _numSamples;
    const double indexColumn = (_numSamples < 65536 ? 2.0 : 4.0) * _numSamples;
    const double megabyte = 1048576.0;
    if (_precalcValBufSize * megabyte < valueColumn || _precalcIdxBufSize * megabyte < indexColumn)
        traincascade::RaiseError(
            cv::Error::StsOutOfRange,
            cv::format("the precalculation budgets of %d MB (values) and %d MB (indices) cannot hold one feature of "
                       "%d samples: that needs %.0f and %.0f bytes",
                       _precalcValBufSize, _precalcIdxBufSize, _numSamples, valueColumn, indexColumn),
            function, BoostUnit);
}

void CvCascadeBoostTrainData::setData(const CvFeatureEvaluator* _featureEvaluator, int _numSamples,
                                      int _precalcValBufSize, int _precalcIdxBufSize, const CvDTreeParams& _params,
                                      const CvCascadePrecalcObserver& _observer)
{
    constexpr const char* function = "CvCascadeBoostTrainData::setData";
    TRAINER_ASSERT(_featureEvaluator, function, BoostUnit);
    // The class labels are read at every sample index: the samples must be
    // slots the evaluator holds.
    const int slots = _featureEvaluator->getLabels().rows;
    if (_numSamples < 1 || _numSamples > slots)
        traincascade::RaiseError(cv::Error::StsOutOfRange,
                                 cv::format("a stage of %d samples cannot be trained on an evaluator of %d sample slots",
                                            _numSamples, slots),
                                 function, BoostUnit);
    checkBudgets(_numSamples, _precalcValBufSize, _precalcIdxBufSize, function);
    const long long vars = static_cast<long long>(_featureEvaluator->getFeatureCount()) *
                           static_cast<long long>(_featureEvaluator->getFeatureLength());
    // The variable types hold two entries more than the variables.
    if (vars < 1 || vars > INT_MAX - 2)
        traincascade::RaiseError(cv::Error::StsOutOfRange,
                                 cv::format("the evaluator offers %lld variables; a stage needs 1 to %d", vars,
                                            INT_MAX - 2),
                                 function, BoostUnit);

    // Clearing first lets setData run again on data that was already used.
    CvDTreeTrainData::clear();
    valueCache.release();
    is_shared = has_label_block = is_classifier = true;
    has_priors = false;
    rng = &cv::theRNG();
    set_params(_params);
    featureEvaluator = _featureEvaluator;
    max_cat_count = std::max(2, featureEvaluator->getCategoryCount());
    responses = featureEvaluator->getLabels();

    var_count = var_all = static_cast<int>(vars);
    sample_count = _numSamples;
    is_buffer_16u = sample_count < 65536;
    const double megabyte = 1048576.0;
    // The value budget in bytes divided by 4 bytes per sample, rounded and capped at var_count.
    // Example: 1024 MB and 3000 samples give 1073741824 / 12000, which rounds to 89478 cached
    // features when that many exist.
    numPrecalcVal = static_cast<int>(
        std::min<double>(std::nearbyint(_precalcValBufSize * megabyte / (4.0 * sample_count)), var_count));
    // The same for sorted lists at 2 or 4 bytes per entry. Example: 1024 MB and 3000 samples allow
    // 178957 lists, capped at var_count.
    numPrecalcIdx = static_cast<int>(std::min<double>(
        std::nearbyint(_precalcIdxBufSize * megabyte / ((is_buffer_16u ? 2.0 : 4.0) * sample_count)), var_count));
    // Categorical features get no sorted lists.
    const bool categorical = featureEvaluator->getCategoryCount() > 0;
    if (categorical)
        numPrecalcIdx = 0;

    // Counted in 64 bits: the buffer's dimensions must fit the matrix's ints.
    const long long bufferVars = (categorical ? 0LL : numPrecalcIdx) + 1;
    const long long blocks = bufferVars + 1;
    const bool tall = sample_count >= blocks;
    // The two buffer rows are stored either as 2 * blocks matrix rows of sample_count entries, or,
    // when there are fewer samples than blocks, as blocks matrix rows of 2 * sample_count entries.
    // The total is the same, and the choice keeps each dimension small. Example: 3000 samples and
    // 100 blocks give 200 x 3000; 50 samples and 100 blocks give 100 x 100.
    const long long matRows = tall ? 2 * blocks : blocks;
    const long long matCols = tall ? sample_count : 2LL * sample_count;
    if (matRows > INT_MAX || matCols > INT_MAX)
        traincascade::RaiseError(cv::Error::StsBadArg,
                                 "The memory buffer cannot be allocated since its size exceeds integer fields limit",
                                 function, BoostUnit);
    buffer_var_count = static_cast<int>(bufferVars);
    buffer_rows = 2;
    buffer_size = -1;
    // Refused before anything is allocated rather than left to fail halfway:
    // the cache, the node buffer, the variable types and a few nodes' counts.
    const double needed = static_cast<double>(numPrecalcVal) * sample_count * 4.0 +
                          static_cast<double>(matRows) * static_cast<double>(matCols) * (is_buffer_16u ? 2.0 : 4.0) +
                          static_cast<double>(var_count) * 4.0 * 4;
    const double available = traincascade::PhysicalMemoryBytes();
    // An available size of 0 means memory could not be measured, and the check is skipped.
    if (available > 0 && needed > available)
        traincascade::RaiseError(cv::Error::StsNoMem,
                                 cv::format("the stage's precalculated values and sorted lists need %.0f MB, more than "
                                            "the %.0f MB of memory; give smaller budgets",
                                            needed / megabyte, available / megabyte),
                                 function, BoostUnit);
    buildVarType();
    valueCache.create(numPrecalcVal, sample_count, CV_32FC1);
    buffer.create(static_cast<int>(matRows), static_cast<int>(matCols), is_buffer_16u ? CV_16UC1 : CV_32SC1);
    cat_count.create(1, cat_var_count + 1, CV_32SC1);

    // A stopped precalculation leaves no pools and no root; train then sees precalcStopped and
    // returns false.
    if (!runPrecalculation(_observer))
        return;

    create_tree_pools();
    create_valid_count_pool();
    // The root holds every sample, at buffer row 0 and offset 0, the place the precalculated
    // sorted lists were written to.
    root_node = create_node(nullptr, sample_count, 0, 0);
    std::vector<int> identity(static_cast<size_t>(sample_count));
    std::iota(identity.begin(), identity.end(), 0);
    // The root's sample-index block is the identity, so its i-th position is sample i.
    write_block(0, buffer_var_count, 0, identity.data(), sample_count);
    // Features are never missing here, so every variable is valid for every sample.
    std::fill(root_node->valid_counts, root_node->valid_counts + var_count, sample_count);
    int* counts = cat_count.ptr<int>();
    // Each categorical variable has max_cat_count categories. The entry after them holds the class
    // count 2, which get_class_count reads.
    std::fill(counts, counts + cat_var_count, max_cat_count);
    counts[cat_var_count] = 2;
    priors = cv::Mat(1, 2, CV_64FC1, cv::Scalar(1.0));
    prior_factors = priors.clone();
    class_counts = cv::Mat(1, 2, CV_32SC1, cv::Scalar(0));
    // Per-sample scratch for split directions and split work, one entry per sample.
    directions = cv::Mat(1, sample_count, CV_8SC1, cv::Scalar(0));
    split_scratch = cv::Mat(1, sample_count, CV_32SC1, cv::Scalar(0));
}

bool CvCascadeBoostTrainData::runPrecalculation(const CvCascadePrecalcObserver& _observer)
{
    const auto started = std::chrono::steady_clock::now();
    // The three loops cover [numPrecalcVal, numPrecalcIdx) with sorted lists only, [0, min) with
    // both, and [min, numPrecalcVal) with values only. At least one of the outer two is empty.
    // Example: 100 values and 300 indices give 200 lists-only features and 100 with both, and the
    // reported count ends at total = 300.
    const int minPrecalc = std::min(numPrecalcVal, numPrecalcIdx);
    const int total = std::max(numPrecalcVal, numPrecalcIdx);
    // Features of the loops before the running one, and the count last told.
    int before = 0, told = 0;
    std::function<bool(int)> goOn;
    if (_observer)
        goOn = [&](int features) {
            // Adding the features of earlier loops makes the count rise across all three loops,
            // and a count equal to the last one told is not sent again.
            const int done = before + features;
            if (done == told)
                return true;
            told = done;
            return _observer(done, total);
        };
    const auto run = [&](const FeaturePrecalcBody& body, int begin, int end) {
        const bool whole = body.run(begin, end, goOn);
        // Advances even after a stopped loop; the && below then skips the remaining loops.
        before += std::max(0, end - begin);
        return whole;
    };
    // The && chain runs the loops in order and stops at the first one the observer refuses.
    precalcStopped =
        !(run(FeatureIdxOnlyPrecalc(featureEvaluator, &buffer, sample_count, is_buffer_16u), numPrecalcVal,
              numPrecalcIdx) &&
          run(FeatureValAndIdxPrecalc(featureEvaluator, &buffer, &valueCache, sample_count, is_buffer_16u), 0,
              minPrecalc) &&
          run(FeatureValOnlyPrecalc(featureEvaluator, &valueCache, sample_count), minPrecalc, numPrecalcVal));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    // Recorded even when stopped, so train can still copy the time.
    precalcSeconds = elapsed.count();
    if (precalcStopped)
        return false;
    traincascade::Output() << "Precalculation time: " << elapsed.count() << std::endl;
    return true;
}

float CvCascadeBoostTrainData::getFeatureValue(int vi, int si) const
{
    // The cast to unsigned makes a negative si fail the bound as well; features past the cache, or
    // samples past its columns, are evaluated afresh.
    if (vi < numPrecalcVal && !valueCache.empty() && static_cast<unsigned>(si) < static_cast<unsigned>(valueCache.cols))
        return valueCache.at<float>(vi, si);
    return (*featureEvaluator)(vi, si);
}

const int* CvCascadeBoostTrainData::get_node_labels(CvDTreeVertex* n, int* labelsBuf)
{
    // Indices are written into labelsBuf, and then each slot is overwritten by the label of the
    // sample it named, reading indices[i] before labelsBuf[i] changes.
    const int* indices = get_node_indices(n, labelsBuf);
    // The evaluator's labels, not the responses a booster rewrites.
    const cv::Mat& labels = featureEvaluator->getLabels();
    const float* cls = labels.ptr<float>();
    // For a non-continuous label matrix the step is the row stride measured in floats.
    const size_t step = labels.isContinuous() ? 1 : labels.step[0] / labels.elemSize();
    for (int i = 0; i < n->sample_count; ++i)
        labelsBuf[i] = static_cast<int>(cls[static_cast<size_t>(indices[i]) * step]);
    return labelsBuf;
}

const int* CvCascadeBoostTrainData::get_node_block(CvDTreeVertex* n, int vi, int* buf)
{
    // Indices at or past var_count are not features (for example the sample-index block) and are
    // served from the buffer by the base class.
    if (vi >= var_count)
        return CvDTreeTrainData::get_node_block(n, vi, buf);
    const int* indices = get_node_indices(n, buf);
    // Categorical feature values are truncated to ints, which serve as category numbers.
    for (int i = 0; i < n->sample_count; ++i)
        buf[i] = static_cast<int>(getFeatureValue(vi, indices[i]));
    return buf;
}

const float* CvCascadeBoostTrainData::get_node_responses(CvDTreeVertex* n, float* valuesBuf, int*)
{
    // Read in one pass from the buffer: the tree asks this for every variable
    // of every node.
    const float* all = responses.ptr<float>();
    const size_t step = static_cast<size_t>(responses_step());
    BoostWithEntries(*this, [&](const auto* entries) {
        // The node's sample indices sit in block buffer_var_count of its buffer row.
        const auto* indices = entries + BoostBlockStart(*this, n, buffer_var_count);
        for (int i = 0; i < n->sample_count; ++i)
            valuesBuf[i] = all[static_cast<size_t>(indices[i]) * step];
    });
    return valuesBuf;
}

void CvCascadeBoostTrainData::get_node_ordered_values(CvDTreeVertex* n, int vi, float* ordValuesBuf,
                                                      int* sortedIndicesBuf, const float** ordValues,
                                                      const int** sortedIndices, int* sampleIndicesBuf)
{
    const int count = n->sample_count;
    *ordValues = ordValuesBuf;
    if (vi < numPrecalcIdx) {
        // One pass over the node's sorted list and sample indices as the
        // buffer holds them.
        const float* cached = vi < numPrecalcVal ? valueCache.ptr<float>(vi) : nullptr;
        BoostWithEntries(*this, [&](const auto* entries) {
            const auto* indices = entries + BoostBlockStart(*this, n, buffer_var_count);
            const auto* sorted = entries + BoostBlockStart(*this, n, vi);
            for (int i = 0; i < count; ++i) {
                // A sorted entry is a position within the node, not a sample number: the value is
                // that of sample indices[position].
                const int position = sorted[i];
                sortedIndicesBuf[i] = position;
                ordValuesBuf[i] = cached ? cached[indices[position]] : (*featureEvaluator)(vi, indices[position]);
            }
        });
        *sortedIndices = sortedIndicesBuf;
        return;
    }
    // Features beyond the index budget are evaluated and sorted per node.
    const int* indices = get_node_indices(n, sampleIndicesBuf);
    // Each thread keeps its own scratch from one call to the next.
    thread_local std::vector<float> values;
    thread_local std::vector<uint64_t> keys;
    values.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = getFeatureValue(vi, indices[i]);
    BoostSortPositions(values.data(), count, sortedIndicesBuf, keys);
    for (int i = 0; i < count; ++i)
        ordValuesBuf[i] = values[static_cast<size_t>(sortedIndicesBuf[i])];
    *sortedIndices = sortedIndicesBuf;
}

bool CvCascadeBoostTrainData::go_on_subsampling(int done, int)
{
    // With no goOn set this always goes on. Otherwise the stage is asked once per chunk of
    // features, at each done that is a multiple of the chunk. Example: 3000 samples give chunks of
    // 43, so it asks at 0, 43, 86 and so on.
    return !goOn || done % BoostChunkFeatures(sample_count) != 0 || goOn();
}

void CvCascadeBoostTrainData::release_train_data()
{
    CvDTreeTrainData::release_train_data();
    // The value cache goes with the rest of the training data.
    valueCache.release();
}

// ---------------------------------------------------------------------------
// CvCascadeBoostTree

CvDTreeVertex* CvCascadeBoostTree::predict(int sampleIdx) const
{
    if (root == nullptr)
        traincascade::RaiseError(cv::Error::StsError, "The tree has not been trained yet", "CvCascadeBoostTree::predict",
                                 BoostUnit);
    // A stage tree is only given stage data, by train or read.
    const auto* data = static_cast<const CvCascadeBoostTrainData*>(train_data);
    const int maxCatCount = data->featureEvaluator->getCategoryCount();
    CvDTreeVertex* node = root;
    if (maxCatCount == 0) {
        // A node is internal exactly when it has a left child.
        while (node->left != nullptr) {
            const float value = data->getFeatureValue(node->split->var, sampleIdx);
            // The detector's rule: left only below the threshold (a NaN goes right).
            node = value < node->split->ord.threshold ? node->left : node->right;
        }
    } else {
        while (node->left != nullptr) {
            const int c = static_cast<int>(data->getFeatureValue(node->split->var, sampleIdx));
            // Category c is bit c % 32 of word c / 32; a value outside [0, maxCatCount) goes
            // right. Example: c = 37 tests bit 5 of word 1.
            const bool inSubset =
                c >= 0 && c < maxCatCount && (node->split->subset_words()[c >> 5] & (1 << (c & 31))) != 0;
            node = inSubset ? node->left : node->right;
        }
    }
    return node;
}

void CvCascadeBoostTree::split_node_data(CvDTreeVertex* node)
{
    CvDTreeSplit* split = node->split;
    // A negative type code marks an ordered variable (see buildVarType).
    if (train_data->get_var_type_code(split->var) < 0) {
        // The samples up to the split's sorted position go left: the threshold
        // must lie above the last of them, or the detector's strict "<" would
        // send that sample right when a halfway threshold rounded onto it.
        const int n = node->sample_count;
        // Room for n + 1 floats and two arrays of n + 1 ints, 4 bytes per entry.
        cv::AutoBuffer<uchar> scratch(static_cast<size_t>(n) * 12 + 12);
        float* valuesBuf = reinterpret_cast<float*>(scratch.data());
        int* sortedBuf = reinterpret_cast<int*>(valuesBuf + n + 1);
        int* sampleBuf = sortedBuf + n + 1;
        const float* values = nullptr;
        const int* sorted = nullptr;
        train_data->get_node_ordered_values(node, split->var, valuesBuf, sortedBuf, &values, &sorted, sampleBuf);
        const float lastLeft = values[split->ord.sorted_position];
        if (!(lastLeft < split->ord.threshold))
            split->ord.threshold = std::nextafter(lastLeft, std::numeric_limits<float>::infinity());
    }
    CvDTree::split_node_data(node);
}

bool CvCascadeBoostTree::search_best_split(CvDTreeBestSplitFinder& finder, CvDTreeVertex* node)
{
    // Only trees of a stage report progress; trees of any other ensemble search in one pass.
    auto* stage = dynamic_cast<CvCascadeBoost*>(ensemble);
    if (stage == nullptr)
        return CvBoostTree::search_best_split(finder, node);
    const int vars = train_data->var_count;
    const int chunk = BoostChunkFeatures(node->sample_count);
    for (int first = 0; first < vars;) {
        // A tree's nodes after its root count as done: the steps of a tree
        // only go forward.
        if (!stage->goOnSearching(node->depth == 0 ? first : vars, vars))
            return false;
        // Example: 3000 samples and 10000 variables give 43-feature chunks, so the observer is
        // asked about 233 times at the root.
        const int last = vars - first > chunk ? first + chunk : vars;
        finder(cv::Range(first, last));
        first = last;
    }
    return true;
}

void CvCascadeBoostTree::write(cv::FileStorage& fs, const cv::Mat& featureMap) const
{
    constexpr const char* function = "CvCascadeBoostTree::write";
    const auto* data = static_cast<const CvCascadeBoostTrainData*>(train_data);
    const int maxCatCount = data->featureEvaluator->getCategoryCount();
    // 32 categories to a word, as in BoostParseTree.
    const int subsetWords = (maxCatCount + 31) / 32;
    if (root == nullptr)
        traincascade::RaiseError(cv::Error::StsError, "The tree has not been trained yet", function, BoostUnit);
    TRAINER_ASSERT(featureMap.empty() || (featureMap.type() == CV_32SC1 && featureMap.rows == 1), function,
                   BoostUnit);
    // A tree is written only with an internal root: checked before the map opens.
    const CvDTreeVertex* tempNode = root;
    TRAINER_ASSERT(tempNode->left, function, BoostUnit);

    std::vector<float> leafValues;
    // Breadth-first order numbers internal nodes 1, 2, ... as they are queued, so each child's
    // number is greater than its parent's, which BoostParseTree requires. Leaves get 0, -1, -2 in
    // visiting order, and leafValues follows the same order.
    std::vector<const CvDTreeVertex*> queue{root};
    int internalNodeIdx = 1;
    int leafIdx = 0;
    fs << "{" << "internalNodes" << "[:";
    for (size_t front = 0; front < queue.size(); ++front) {
        tempNode = queue[front];
        TRAINER_ASSERT(tempNode->left, function, BoostUnit);
        TRAINER_ASSERT(tempNode->right, function, BoostUnit);
        for (const CvDTreeVertex* child : {tempNode->left, tempNode->right}) {
            if (child->left != nullptr) {
                queue.push_back(child);
                fs << internalNodeIdx++;
            } else {
                leafValues.push_back(static_cast<float>(child->value));
                fs << leafIdx--;
            }
        }
        const int var = tempNode->split->var;
        // A feature map renames trained feature indices to written ones; with an empty map the
        // index is written as is.
        if (featureMap.empty()) {
            fs << var;
        } else {
            TRAINER_ASSERT(var < featureMap.cols, function, BoostUnit);
            fs << featureMap.at<int>(0, var);
        }
        if (maxCatCount == 0) {
            fs << tempNode->split->ord.threshold;
        } else {
            for (int w = 0; w < subsetWords; ++w)
                fs << tempNode->split->subset_words()[w];
        }
    }
    fs << "]" << "leafValues" << "[:";
    for (float value : leafValues)
        fs << value;
    fs << "]" << "}";
}

void CvCascadeBoostTree::read(const cv::FileNode& node, CvBoost* _ensemble, CvCascadeBoostTrainData* _data)
{
    TRAINER_ASSERT(_data && _data->featureEvaluator, "CvCascadeBoostTree::read", BoostUnit);
    // Parsing raises on damage before clear(), so a damaged tree leaves this tree as it was.
    const BoostTreeRecord rec = BoostParseTree(node, *_data->featureEvaluator);
    clear();
    train_data = _data;
    ensemble = _ensemble;
    best_tree_idx = 0;

    std::vector<CvDTreeVertex*> nodes(static_cast<size_t>(rec.groups));
    // Every internal node is made first, so child codes can point to nodes of any later group.
    for (int g = 0; g < rec.groups; ++g) {
        CvDTreeVertex* vertex = _data->create_node(nullptr, 0, 0, 0);
        if (rec.words == 0) {
            vertex->split = _data->create_ordered_split(rec.var[static_cast<size_t>(g)],
                                                        rec.threshold[static_cast<size_t>(g)], 0, 0, 0.f);
        } else {
            vertex->split = _data->create_categorical_split(rec.var[static_cast<size_t>(g)], 0.f);
            std::copy_n(rec.subset.begin() + static_cast<ptrdiff_t>(g) * rec.words, rec.words,
                        vertex->split->subset_words());
        }
        nodes[static_cast<size_t>(g)] = vertex;
    }
    // A leaf code makes a new node holding its value; an internal code links the node already
    // made.
    auto child = [&](int code, CvDTreeVertex* parent) {
        CvDTreeVertex* vertex = nullptr;
        if (code > 0) {
            vertex = nodes[static_cast<size_t>(code)];
        } else {
            vertex = _data->create_node(nullptr, 0, 0, 0);
            vertex->value = rec.leaves[static_cast<size_t>(-code)];
        }
        vertex->parent = parent;
        return vertex;
    };
    for (int g = 0; g < rec.groups; ++g) {
        CvDTreeVertex* vertex = nodes[static_cast<size_t>(g)];
        vertex->left = child(rec.left[static_cast<size_t>(g)], vertex);
        vertex->right = child(rec.right[static_cast<size_t>(g)], vertex);
    }
    // Group 0 is the root; its parent stays null from create_node.
    root = nodes.front();
}

void CvCascadeBoostTree::markUsedFeatures(cv::Mat& featureMap) const
{
    TRAINER_ASSERT(featureMap.type() == CV_32SC1 && featureMap.rows == 1, "CvCascadeBoostTree::markUsedFeatures",
                   BoostUnit);
    // A depth-first stack; pushing right before left visits left subtrees first. Leaves have no
    // split and are skipped.
    std::vector<const CvDTreeVertex*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        const CvDTreeVertex* node = pending.back();
        pending.pop_back();
        if (node->split == nullptr)
            continue;
        TRAINER_ASSERT(node->split->var < featureMap.cols, "CvCascadeBoostTree::markUsedFeatures", BoostUnit);
        featureMap.at<int>(0, node->split->var) = 1;
        for (const CvDTreeVertex* next : {node->right, node->left})
            if (next != nullptr)
                pending.push_back(next);
    }
}

// ---------------------------------------------------------------------------
// CvCascadeBoost

CvCascadeBoostTrainData* CvCascadeBoost::stageData() const
{
    // train and read create train_data as stage data only, so the downcast holds while training
    // data exists.
    return static_cast<CvCascadeBoostTrainData*>(train_data.get());
}

const CvCascadeBoostTree& CvCascadeBoost::getWeakTree(int i) const
{
    TRAINER_ASSERT(i >= 0 && i < getWeakCount(), "CvCascadeBoost::getWeakTree", BoostUnit);
    return static_cast<const CvCascadeBoostTree&>(*(*weak_trees)[static_cast<size_t>(i)]);
}

bool CvCascadeBoost::set_params(const CvCascadeBoostParams& _params)
{
    // The rates are stored before the other overload runs, since that overload checks them.
    minHitRate = _params.minHitRate;
    maxFalseAlarm = _params.maxFalseAlarm;
    return set_params(static_cast<const CvBoostParams&>(_params));
}

bool CvCascadeBoost::set_params(const CvBoostParams& _params)
{
    // A hit rate of 1 keeps every positive and a false-alarm rate of 1 takes
    // the first tree: both are stages one can ask for.
    if (!BoostRateInRange(minHitRate) || !BoostRateInRange(maxFalseAlarm))
        return false;
    return CvBoost::set_params(_params);
}

void CvCascadeBoost::checkTrainRequest(const CvFeatureEvaluator* _featureEvaluator, int _numSamples,
                                       int _precalcValBufSize, int _precalcIdxBufSize,
                                       const CvCascadeBoostParams& _params) const
{
    constexpr const char* function = "CvCascadeBoost::train";
    auto refuse = [function](const std::string& text) {
        traincascade::RaiseError(cv::Error::StsOutOfRange, text, function, BoostUnit);
    };
    if (!BoostRateInRange(_params.minHitRate))
        refuse(cv::format("minHitRate must lie in (0, 1]; it is %g", _params.minHitRate));
    if (!BoostRateInRange(_params.maxFalseAlarm))
        refuse(cv::format("maxFalseAlarm must lie in (0, 1]; it is %g", _params.maxFalseAlarm));
    if (_params.max_weak_tree_count < 1)
        refuse(cv::format("maxWeakCount must be at least 1; it is %d", _params.max_weak_tree_count));
    if (_params.max_depth < 1)
        refuse(cv::format("maxDepth must be at least 1; it is %d", _params.max_depth));
    if (BoostTypeName(_params.boosting_type).empty())
        traincascade::RaiseError(cv::Error::StsBadArg, "unsupported Boost type", function, BoostUnit);
    // The parameters are checked before the evaluator, so a bad rate is reported even with no
    // evaluator.
    TRAINER_ASSERT(_featureEvaluator, function, BoostUnit);
    const int slots = _featureEvaluator->getLabels().rows;
    if (_numSamples < 1 || _numSamples > slots)
        refuse(cv::format("a stage of %d samples cannot be trained on an evaluator of %d sample slots", _numSamples,
                          slots));
    CvCascadeBoostTrainData::checkBudgets(_numSamples, _precalcValBufSize, _precalcIdxBufSize, function);
    // The threshold needs a positive sample, the false-alarm rate a negative one.
    int positives = 0;
    int negatives = 0;
    for (int i = 0; i < _numSamples; ++i) {
        // Labels must be exactly 1 or 0; any other value refuses the request at its sample.
        const float label = _featureEvaluator->getLabels(i);
        if (label == 1.0f)
            ++positives;
        else if (label == 0.0f)
            ++negatives;
        else
            refuse(cv::format("sample %d has the class label %g; a stage learns from 1 (positive) and 0 (negative)",
                              i, label));
    }
    if (positives == 0 || negatives == 0)
        refuse(cv::format("a stage needs positive and negative samples; it was given %d positive and %d negative",
                          positives, negatives));
}

bool CvCascadeBoost::train(const CvFeatureEvaluator* _featureEvaluator, int _numSamples, int _precalcValBufSize,
                           int _precalcIdxBufSize, const CvCascadeBoostParams& _params)
{
    const CvBoost* data = train_data ? this : nullptr;
    // A stage that already has data, whether trained or read, fails this assertion before anything
    // changes.
    TRAINER_ASSERT(!data, "CvCascadeBoost::train", BoostUnit);
    // Every check runs before clear(), so a refused request leaves the stage untouched.
    checkTrainRequest(_featureEvaluator, _numSamples, _precalcValBufSize, _precalcIdxBufSize, _params);
    clear();
    stopRequested = stopped = false;
    precalcSeconds = 0;
    try {
        // Returns tell's answer, so a refusal from the observer stops the precalculation.
        const CvCascadePrecalcObserver precalcObserver = [&](int done, int total) {
            CvCascadeStageProgress progress;
            progress.step = CvCascadeStageProgress::Precalculating;
            progress.maxWeakCount = _params.max_weak_tree_count;
            progress.done = done;
            progress.total = total;
            return tell(progress);
        };
        auto stageTrainData = std::make_unique<CvCascadeBoostTrainData>(
            _featureEvaluator, _numSamples, _precalcValBufSize, _precalcIdxBufSize, _params, precalcObserver);
        precalcSeconds = stageTrainData->precalcSeconds;
        if (stageTrainData->precalcStopped) {
            stopped = true;
            return false;
        }
        // A tree whose subsample was cut short searches no split: the search
        // asks first.
        stageTrainData->goOn = [this, vars = stageTrainData->var_count] { return goOnSearching(0, vars); };
        train_data = std::move(stageTrainData);
        weak_trees = std::make_unique<CvBoostTreeSeq>();
        set_params(_params);
    } catch (...) {
        clear();
        throw;
    }
    traincascade::Output() << BoostTableRule << std::endl;
    traincascade::Output() << "|  N |    HR   |    FA   |" << std::endl;
    traincascade::Output() << BoostTableRule << std::endl;
    // A tree cut short by a stop gets no row.
    const bool grown = grow_weak_trees([] { return std::make_unique<CvCascadeBoostTree>(); },
                                       [this] { return stopRequested || checkStageGoal() || stopRequested; });
    // A stop always ends with the stage cleared and stopped set, whatever grow_weak_trees
    // returned.
    if (stopRequested) {
        clear();
        stopped = true;
        return false;
    }
    return grown;
}

bool CvCascadeBoost::tell(const CvCascadeStageProgress& progress)
{
    // Once stopped, the observer is not asked again and the stop stays.
    if (!stopRequested && progressObserver && !progressObserver(progress))
        stopRequested = true;
    return !stopRequested;
}

bool CvCascadeBoost::goOnSearching(int done, int total)
{
    CvCascadeStageProgress progress;
    progress.step = CvCascadeStageProgress::SearchingSplit;
    progress.weakCount = getWeakCount();
    progress.maxWeakCount = params.max_weak_tree_count;
    progress.done = done;
    progress.total = total;
    return tell(progress);
}

const CvDTreeVertex* CvCascadeBoost::leaf_of_training_sample(const CvBoostTree& tree, int i) const
{
    // Stage trees evaluate training samples by index through the stage data.
    return static_cast<const CvCascadeBoostTree&>(tree).predict(i);
}

bool CvCascadeBoost::checkStageGoal()
{
    const CvCascadeBoostTrainData* data = stageData();
    const CvFeatureEvaluator* evaluator = data->featureEvaluator;
    const int n = data->sample_count;

    std::vector<float> positives;
    positives.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        if (evaluator->getLabels(i) == 1.0f)
            positives.push_back(predict(i, true));
    const int numPos = static_cast<int>(positives.size());
    std::sort(positives.begin(), positives.end());
    // In single precision, as the stage's rate is a float: 0.995 and 1000
    // positives give 4. A rate so small that 1 - rate rounds to 1 would name
    // a place past the last positive.
    const float missable = (1.0f - minHitRate) * static_cast<float>(numPos);
    const int thresholdIdx = std::min(static_cast<int>(missable), numPos - 1);
    stageThreshold = positives[static_cast<size_t>(thresholdIdx)];

    // Positives from thresholdIdx upward are hits. Earlier ones within FLT_EPSILON of the
    // threshold count too, since they tie with it. Example: 1000 positives with index 4 give 996
    // hits plus any ties.
    int numPosTrue = numPos - thresholdIdx;
    for (int i = thresholdIdx - 1; i >= 0; --i)
        if (std::fabs(positives[static_cast<size_t>(i)] - stageThreshold) < FLT_EPSILON)
            ++numPosTrue;
    const float hitRate = static_cast<float>(numPosTrue) / static_cast<float>(numPos);

    int numNeg = 0;
    int numFalse = 0;
    for (int i = 0; i < n; ++i) {
        if (evaluator->getLabels(i) == 0.0f) {
            ++numNeg;
            // predict without a sum compares against the stageThreshold just set, so every
            // negative it passes is a false alarm.
            if (predict(i) != 0.0f)
                ++numFalse;
        }
    }
    // checkTrainRequest guarantees at least one negative and one positive, so neither rate divides
    // by zero.
    const float falseAlarm = static_cast<float>(numFalse) / static_cast<float>(numNeg);

    CvCascadeStageProgress progress;
    progress.weakCount = getWeakCount();
    progress.maxWeakCount = params.max_weak_tree_count;
    progress.hitRate = hitRate;
    progress.falseAlarm = falseAlarm;
    std::ostringstream row;
    row << "|" << std::setw(4) << progress.weakCount << "|" << std::setw(9) << hitRate << "|" << std::setw(9)
        << falseAlarm << "|";
    progress.row = row.str();
    traincascade::Output() << progress.row << std::endl;
    traincascade::Output() << BoostTableRule << std::endl;
    // The answer is not used here: the loop's done_after_tree reads stopRequested afterwards.
    tell(progress);
    // Meeting the false-alarm goal ends the boosting loop after this tree.
    return falseAlarm <= maxFalseAlarm;
}

float CvCascadeBoost::predict(int sampleIdx, bool returnSum) const
{
    const CvBoostTreeSeq* weak = weak_trees.get();
    TRAINER_ASSERT(weak, "CvCascadeBoost::predict", BoostUnit);
    double sum = 0;
    // The file keeps leaf values as floats, and so does the detector that
    // loads it: the stage sums what they will sum.
    for (const auto& tree : *weak)
        sum += static_cast<float>(static_cast<const CvCascadeBoostTree&>(*tree).predict(sampleIdx)->value);
    if (returnSum)
        return static_cast<float>(sum);
    // The comparison is made in float. A sum up to 1e-5 below the threshold still counts as
    // positive, so a positive whose sum equals the threshold stays a hit.
    return sum < static_cast<float>(stageThreshold - 1e-5f) ? 0.f : 1.f;
}

void CvCascadeBoost::write(cv::FileStorage& fs, const cv::Mat& featureMap) const
{
    // Equal to the number of trees written, which BoostStageTrees demands on read.
    fs << "maxWeakCount" << getWeakCount();
    fs << "stageThreshold" << stageThreshold;
    fs << "weakClassifiers" << "[";
    for (int i = 0; i < getWeakCount(); ++i)
        getWeakTree(i).write(fs, featureMap);
    fs << "]";
}

bool CvCascadeBoost::read(const cv::FileNode& node, const CvFeatureEvaluator* _featureEvaluator,
                          const CvCascadeBoostParams& _params)
{
    constexpr const char* function = "CvCascadeBoost::read";
    TRAINER_ASSERT(_featureEvaluator, function, BoostUnit);
    // The whole stage is checked before the stage in memory changes.
    const std::vector<cv::FileNode> trees = BoostStageTrees(node);
    for (size_t i = 0; i < trees.size(); ++i) {
        try {
            // Each tree is parsed here only to check it; an error names the tree's index before
            // the message.
            BoostParseTree(trees[i], *_featureEvaluator);
        } catch (const cv::Exception& e) {
            BoostDamaged("weak tree " + std::to_string(i) + ": " + e.err, function);
        }
    }
    // The stage in memory is cleared only once the whole file has passed its checks.
    clear();
    try {
        train_data = std::make_unique<CvCascadeBoostTrainData>(_featureEvaluator, _params);
        set_params(_params);
        // BoostStageTrees has already checked that the threshold is a number.
        stageThreshold = static_cast<float>(static_cast<double>(node["stageThreshold"]));
        weak_trees = std::make_unique<CvBoostTreeSeq>();
        for (const cv::FileNode& treeNode : trees) {
            auto tree = std::make_unique<CvCascadeBoostTree>();
            // Each tree parses again against the stage data, which refers to the same evaluator.
            tree->read(treeNode, this, stageData());
            weak_trees->push_back(std::move(tree));
        }
    } catch (...) {
        clear();
        throw;
    }
    return true;
}

void CvCascadeBoost::markUsedFeatures(cv::Mat& featureMap) const
{
    for (int i = 0; i < getWeakCount(); ++i)
        getWeakTree(i).markUsedFeatures(featureMap);
}

bool ReadCascadeStageFile(const std::string& path, CvCascadeBoost& stage, const CvFeatureEvaluator* evaluator,
                          const CvCascadeBoostParams& params, std::string& error)
{
    cv::FileStorage fs;
    // The error text is filled by the call that fails; the stage is read from the first top-level
    // node.
    if (!OpenFileStorageRead(path, fs, error))
        return false;
    return GuardFileStorageRead([&] { stage.read(fs.getFirstTopLevelNode(), evaluator, params); }, path, error);
}
