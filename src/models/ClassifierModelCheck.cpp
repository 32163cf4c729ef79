/*
 * Checks a statistical model as a file holds it, both before the library reads it and after.
 * CheckNode resets its facts, takes the model's kind from the node's name, checks that kind's
 * counts, sizes, element types and indices against each other, and keeps what it found (variable,
 * class and layer counts, support vectors, category counts) in m_facts. It returns Damaged with
 * the first failure's reason, Untrained, or Usable. CheckModel then compares the model the library
 * built from that same node with those facts, so CheckNode of the node must come first.
 * CompleteClassifierModel finishes a k-d tree nearest-neighbour model by training it on the node's
 * samples.
 */
#include "models/ClassifierModelCheck.h"

#include "models/FileNodeEntries.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>

namespace {

using EKind = CClassifierModelCheck::EKind;
using SFacts = CClassifierModelCheck::SFacts;

// Subset words (32 categories each) the library allocates for all the
// categorical splits of a tree model together; far above any trained model.
constexpr std::int64_t MaxSubsetWords = std::int64_t(1) << 24;

// Puts an entry's name in double quotes, so a reason sets the file's key apart from its prose, as
// in "var_count" is 0.
std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// The checks of one node; the first failure's reason.
class CNodeChecker
{
public:
    // Keeps a reference to the caller's reason, so each Fail writes straight into it; the checker
    // must not outlive that string.
    explicit CNodeChecker(std::string& reason) : m_reason(reason) {}

    // Overwrites the reason and returns false, so a check can refuse with a single return
    // c.Fail(...); the checks return at their first failure, so the reason is that failure's.
    bool Fail(std::string text)
    {
        m_reason = std::move(text);
        return false;
    }

    // A whole number within [low, high].
    bool Int(const cv::FileNode& node, const std::string& what, int low, int high, int& value)
    {
        // An empty node is a key the map does not hold.
        if (node.empty())
            return Fail(what + " is missing");
        // (int) of text, a list or an empty element reads INT_MAX: only a number node is a number.
        if (!node.isInt())
            return Fail(what + " is not a whole number");
        value = static_cast<int>(node);
        if (value >= low && value <= high)
            return true;
        // For example, Int with low 1 and high INT_MAX reading 0 gives "... is 0; it must be at
        // least 1", and low and high both 3 reading 2 gives "... is 2; it must be 3".
        const std::string is = what + " is " + std::to_string(value);
        if (low == high)
            return Fail(is + "; it must be " + std::to_string(low));
        if (high == INT_MAX)
            return Fail(is + "; it must be at least " + std::to_string(low));
        return Fail(is + ", outside " + std::to_string(low) + " to " + std::to_string(high));
    }

    // The numbers of a list (a single number is a list of one; a missing or
    // empty list has none).
    bool Numbers(const cv::FileNode& node, const std::string& what, std::vector<double>& values,
                 bool wholeOnly = false)
    {
        // Starts empty, so values from an earlier call never carry over.
        values.clear();
        // A real single value is taken only when wholeOnly is false; with wholeOnly it falls
        // through to the last branch and is refused as not a list of numbers.
        if (node.isInt() || (!wholeOnly && node.isReal())) {
            values.push_back(static_cast<double>(node));
        } else if (node.isSeq()) {
            values.reserve(node.size());
            for (const cv::FileNode& entry : node) {
                if (!entry.isInt() && (wholeOnly || !entry.isReal()))
                    return Fail(what + " holds a value that is not a " + (wholeOnly ? "whole number" : "number"));
                values.push_back(static_cast<double>(entry));
            }
        } else if (!node.isNone()) {
            return Fail(what + " is not a list of numbers");
        }
        return true;
    }

    bool Ints(const cv::FileNode& node, const std::string& what, std::vector<int>& values)
    {
        std::vector<double> read;
        if (!Numbers(node, what, read, true))
            return false;
        // Every 32-bit int is exact in a double, so reading through Numbers and assigning back
        // loses nothing.
        values.assign(read.begin(), read.end());
        return true;
    }

    // A list of exactly `count` numbers (what the library reads raw, by the count it was given).
    bool NumberCount(const cv::FileNode& node, const std::string& what, std::int64_t count)
    {
        std::vector<double> values;
        if (!Numbers(node, what, values))
            return false;
        // For example, a network layer of 3 neurons after one of 4 needs (4 + 1) * 3 = 15 numbers,
        // and 14 or 16 is refused.
        if (static_cast<std::int64_t>(values.size()) != count)
            return Fail(what + " holds " + std::to_string(values.size()) + " numbers; it needs " +
                        std::to_string(count));
        return true;
    }

    // A matrix of the type, or none (empty).
    bool Matrix(const cv::FileNode& node, const std::string& what, int type, cv::Mat& matrix)
    {
        // Released first, so an early return leaves an empty matrix rather than an earlier one.
        matrix.release();
        if (node.isNone())
            return true;
        if (!node.isMap())
            return Fail(what + " is not a matrix");
        // The guarded storage holds every matrix's declared size to its data.
        node >> matrix;
        // An empty matrix is accepted without a type check; callers that need data test for it, or
        // Sized refuses it by its 0 x 0 size.
        if (matrix.empty())
            return true;
        if (matrix.dims > 2 || matrix.type() != type)
            return Fail(what + " is not a matrix of the element type the library writes");
        return true;
    }

    // A matrix of the type with exactly rows x cols elements; `vector` takes
    // any shape of that many elements (the library reads such matrices as a list).
    bool Sized(const cv::FileNode& node, const std::string& what, int type, int rows, int cols, bool vector = false)
    {
        cv::Mat matrix;
        if (!Matrix(node, what, type, matrix))
            return false;
        // With `vector`, only the element count matters: a "c" of 5 classes passes as 1 x 5 or as
        // 5 x 1. The count is compared in 64 bits so rows * cols cannot overflow. An empty matrix
        // fits only when rows * cols is 0.
        const bool fits = vector ? static_cast<std::int64_t>(matrix.total()) == std::int64_t(rows) * cols
                                 : matrix.rows == rows && matrix.cols == cols;
        if (!fits)
            return Fail(what + " is " + std::to_string(matrix.rows) + " x " + std::to_string(matrix.cols) +
                        "; the model needs " + std::to_string(rows) + " x " + std::to_string(cols));
        return true;
    }

    // The entries of a list of exactly `count` entries.
    bool List(const cv::FileNode& node, const std::string& what, std::int64_t count, std::vector<cv::FileNode>& entries)
    {
        // A missing list counts as no entries, so it passes only when `count` is 0.
        entries.clear();
        if (node.isSeq()) {
            for (const cv::FileNode& entry : node)
                entries.push_back(entry);
        } else if (!node.isNone()) {
            return Fail(what + " is not a list");
        }
        if (static_cast<std::int64_t>(entries.size()) != count)
            return Fail(what + " has " + std::to_string(entries.size()) + " entries; the model needs " +
                        std::to_string(count));
        return true;
    }

private:
    std::string& m_reason;
};

// ------------------------------------------------------------ NormalBayes

bool CheckNormalBayesNode(CNodeChecker& c, const cv::FileNode& node, SFacts& facts)
{
    cv::Mat labels;
    if (!c.Matrix(node["cls_labels"], Quoted("cls_labels"), CV_32S, labels))
        return false;
    // Without class labels the model was never trained, and nothing else is read.
    if (labels.empty()) {
        facts.untrained = true;
        return true;
    }
    int vars = 0;
    int all = 0;
    // var_count must be at least 1, and var_all at least var_count.
    if (!c.Int(node["var_count"], Quoted("var_count"), 1, INT_MAX, vars) ||
        !c.Int(node["var_all"], Quoted("var_all"), vars, INT_MAX, all))
        return false;
    cv::Mat index;
    if (!c.Matrix(node["var_idx"], Quoted("var_idx"), CV_32S, index))
        return false;
    // Without var_idx every variable is used, so var_count must equal var_all; with it, var_idx
    // must hold exactly var_count entries.
    if (index.empty() ? vars != all : static_cast<std::int64_t>(index.total()) != vars)
        return c.Fail(Quoted("var_idx") + " does not name the " + std::to_string(vars) + " variables of " +
                      Quoted("var_count"));
    // The list must rise strictly and stay below var_all; `previous` takes each entry as the loop
    // steps on. For example, with var_all 5, the list 0, 2, 4 passes and 0, 2, 2 fails at its
    // third entry.
    for (int i = 0, previous = -1; i < static_cast<int>(index.total()); previous = index.at<int>(i++))
        if (index.at<int>(i) <= previous || index.at<int>(i) >= all)
            return c.Fail(Quoted("var_idx") + " names variable " + std::to_string(index.at<int>(i)) +
                          " out of order or outside the " + std::to_string(all));
    // One class per label: each per-class list below must have that many entries.
    const int classes = static_cast<int>(labels.total());
    // Per class: the sums of training and what predict uses.
    const struct
    {
        const char* name;
        int type;
        bool square;
    } perClass[] = {{"count", CV_32S, false},           {"sum", CV_64F, false},
                    {"productsum", CV_64F, true},       {"avg", CV_64F, false},
                    {"inv_eigen_values", CV_64F, false}, {"cov_rotate_mats", CV_64F, true}};
    std::vector<cv::FileNode> entries;
    for (const auto& list : perClass) {
        if (!c.List(node[list.name], Quoted(list.name), classes, entries))
            return false;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!c.Sized(entries[i], Quoted(list.name) + " of class " + std::to_string(i), list.type,
                         list.square ? vars : 1, vars, !list.square))
                return false;
    }
    // "c" holds one number per class.
    if (!c.Sized(node["c"], Quoted("c"), CV_64F, 1, classes, true))
        return false;
    // The facts take var_all, the count that var_idx picks from, not var_count.
    facts.varCount = all;
    facts.classCount = classes;
    return true;
}

// ------------------------------------------------------------ EM

bool CheckEmNode(CNodeChecker& c, const cv::FileNode& node, SFacts& facts)
{
    cv::Mat means;
    if (!c.Matrix(node["means"], Quoted("means"), CV_64F, means))
        return false;
    // Without means the model was never trained.
    if (means.empty()) {
        facts.untrained = true;
        return true;
    }
    int clusters = 0;
    // The cluster count sits under training_params, and the means must have one row per cluster;
    // their columns give the variable count.
    if (!c.Int(node["training_params"]["nclusters"], Quoted("nclusters"), 1, INT_MAX, clusters))
        return false;
    if (means.rows != clusters)
        return c.Fail(Quoted("means") + " has " + std::to_string(means.rows) + " rows for " +
                      std::to_string(clusters) + " clusters");
    const int vars = means.cols;
    if (!c.Sized(node["weights"], Quoted("weights"), CV_64F, 1, clusters, true))
        return false;
    std::vector<cv::FileNode> covs;
    // One var x var covariance matrix per cluster.
    if (!c.List(node["covs"], Quoted("covs"), clusters, covs))
        return false;
    for (size_t i = 0; i < covs.size(); ++i)
        if (!c.Sized(covs[i], Quoted("covs") + " of cluster " + std::to_string(i), CV_64F, vars, vars))
            return false;
    facts.varCount = vars;
    return true;
}

// ------------------------------------------------------------ KNearest

bool CheckKNearestNode(CNodeChecker& c, const cv::FileNode& node, SFacts& facts)
{
    cv::Mat samples;
    if (!c.Matrix(node["samples"], Quoted("samples"), CV_32F, samples))
        return false;
    // Without samples the model was never trained.
    if (samples.empty()) {
        facts.untrained = true;
        return true;
    }
    // One response per sample row, in any shape.
    if (!c.Sized(node["responses"], Quoted("responses"), CV_32F, samples.rows, 1, true))
        return false;
    facts.varCount = samples.cols;
    return true;
}

// ------------------------------------------------------------ ANN_MLP

bool CheckAnnMlpNode(CNodeChecker& c, const cv::FileNode& node, SFacts& facts)
{
    const cv::FileNode layersNode = node["layer_sizes"];
    std::vector<int> layers;
    // The layer sizes may be written as a matrix or as a plain list of whole numbers; both give
    // the same vector.
    if (layersNode.isMap()) {
        cv::Mat matrix;
        if (!c.Matrix(layersNode, Quoted("layer_sizes"), CV_32S, matrix))
            return false;
        layers.assign(matrix.begin<int>(), matrix.end<int>());
    } else if (!c.Ints(layersNode, Quoted("layer_sizes"), layers)) {
        return false;
    }
    // A network without layer sizes was never trained.
    if (layers.empty()) {
        facts.untrained = true;
        return true;
    }
    if (layers.size() < 2)
        return c.Fail(Quoted("layer_sizes") + " has one layer; a network needs an input and an output layer");
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] < 1)
            return c.Fail("layer " + std::to_string(i) + " has " + std::to_string(layers[i]) + " neurons");
    // The library sizes every weight matrix from the layers, then reads as many numbers as they hold.
    const std::int64_t inputs = layers.front();
    const std::int64_t outputs = layers.back();
    // Two numbers per input neuron, and two per output neuron for each of the output scales.
    if (!c.NumberCount(node["input_scale"], Quoted("input_scale"), 2 * inputs) ||
        !c.NumberCount(node["output_scale"], Quoted("output_scale"), 2 * outputs) ||
        !c.NumberCount(node["inv_output_scale"], Quoted("inv_output_scale"), 2 * outputs))
        return false;
    std::vector<cv::FileNode> weights;
    // One weight list per pair of adjacent layers: a network of 4, 3 and 2 neurons has 2 lists, of
    // 15 and 8 numbers.
    if (!c.List(node["weights"], Quoted("weights"), static_cast<std::int64_t>(layers.size()) - 1, weights))
        return false;
    for (size_t i = 1; i < layers.size(); ++i)
        if (!c.NumberCount(weights[i - 1], "the weights of layer " + std::to_string(i),
                           (std::int64_t(layers[i - 1]) + 1) * layers[i]))
            return false;
    // CheckModel compares the read network's layers with these.
    facts.layerSizes = layers;
    facts.varCount = layers.front();
    return true;
}

// ------------------------------------------------------------ SVM

bool CheckSvmVectors(CNodeChecker& c, const cv::FileNode& node, const std::string& what, int count, int vars)
{
    // `count` entries, each of exactly `vars` numbers.
    std::vector<cv::FileNode> vectors;
    if (!c.List(node, what, count, vectors))
        return false;
    for (size_t i = 0; i < vectors.size(); ++i)
        if (!c.NumberCount(vectors[i], what + " entry " + std::to_string(i), vars))
            return false;
    return true;
}

bool CheckSvmNode(CNodeChecker& c, const cv::FileNode& node, SFacts& facts)
{
    // Without sv_total the model was never trained.
    if (node["sv_total"].empty()) {
        facts.untrained = true;
        return true;
    }
    int total = 0;
    int vars = 0;
    // The library allocates sv_total x var_count floats before it reads a vector.
    if (!c.Int(node["sv_total"], Quoted("sv_total"), 1, INT_MAX, total) ||
        !c.Int(node["var_count"], Quoted("var_count"), 1, INT_MAX, vars) ||
        !CheckSvmVectors(c, node["support_vectors"], Quoted("support_vectors"), total, vars))
        return false;
    // The uncompressed vectors are checked only when the file declares them, with the same
    // variable count.
    if (!node["uncompressed_sv_total"].empty()) {
        int uncompressed = 0;
        if (!c.Int(node["uncompressed_sv_total"], Quoted("uncompressed_sv_total"), 1, INT_MAX, uncompressed) ||
            !CheckSvmVectors(c, node["uncompressed_support_vectors"], Quoted("uncompressed_support_vectors"),
                             uncompressed, vars))
            return false;
    }
    // A type that is not a string reads as empty, which counts as not a classifier.
    const std::string type = node["svmType"].isString() ? node["svmType"].string() : std::string();
    const bool classifier = type == "C_SVC" || type == "NU_SVC";
    int classes = 0;
    // class_count is optional and reads as 0 when absent.
    if (!node["class_count"].empty() && !c.Int(node["class_count"], Quoted("class_count"), 0, INT_MAX, classes))
        return false;
    if (classifier) {
        if (classes < 2)
            return c.Fail("a " + type + " model has " + std::to_string(classes) + " classes; it needs 2 or more");
        if (!c.Sized(node["class_labels"], Quoted("class_labels"), CV_32S, 1, classes, true))
            return false;
    } else if (classes > 1) {
        return c.Fail("a " + (type.empty() ? std::string("regression") : type) + " model has " +
                      std::to_string(classes) + " classes");
    }
    // One decision function for each pair of classes, or one.
    const std::int64_t functions = classes > 1 ? std::int64_t(classes) * (classes - 1) / 2 : 1;
    std::vector<cv::FileNode> entries;
    if (!c.List(node["decision_functions"], Quoted("decision_functions"), functions, entries))
        return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const cv::FileNode& function = entries[i];
        const std::string name = "decision function " + std::to_string(i);
        if (!function.isMap())
            return c.Fail(name + " is not a map");
        int count = 0;
        // Without classes, every support vector belongs to the one function.
        if (!c.Int(function["sv_count"], name + " " + Quoted("sv_count"), classes > 1 ? 0 : total, total, count))
            return false;
        std::vector<double> rho;
        if (!c.Numbers(function["rho"], name + " " + Quoted("rho"), rho))
            return false;
        // "rho" must hold exactly one number, single or as a list of one.
        if (rho.size() != 1)
            return c.Fail(name + " has no number " + Quoted("rho"));
        if (!c.NumberCount(function["alpha"], name + " " + Quoted("alpha"), count))
            return false;
        // Only a multi-class model lists the support vectors of each function: exactly sv_count of
        // them, each below sv_total.
        if (classes > 1) {
            std::vector<int> index;
            if (!c.Ints(function["index"], name + " " + Quoted("index"), index))
                return false;
            if (static_cast<int>(index.size()) != count)
                return c.Fail(name + " " + Quoted("index") + " holds " + std::to_string(index.size()) +
                              " support vectors; its " + Quoted("sv_count") + " is " + std::to_string(count));
            for (int vector : index)
                if (vector < 0 || vector >= total)
                    return c.Fail(name + " names support vector " + std::to_string(vector) + " of " +
                                  std::to_string(total));
        }
    }
    // CheckModel compares the read model's support vectors and decision functions with these.
    facts.varCount = vars;
    facts.classifier = classifier;
    facts.classCount = classes;
    facts.supportVectors = total;
    facts.decisionFunctions = static_cast<int>(functions);
    return true;
}

// ------------------------------------------------------------ trees

// The splits of one tree node: each on an input variable, in the form of its
// type. `where` names the node; its text is made only for a refusal.
template <class Where>
bool CheckTreeSplits(CNodeChecker& c, const cv::FileNode& splits, const Where& where, const SFacts& facts,
                     std::int64_t& subsetWords)
{
    // A node without splits is a leaf and passes.
    if (splits.empty() || splits.isNone())
        return true;
    if (!splits.isSeq())
        return c.Fail(where() + " has splits that are not a list");
    // The index and the iterator step together, so the count is read once for the whole loop.
    const size_t count = splits.size();
    cv::FileNodeIterator it = splits.begin();
    for (size_t at = 0; at < count; ++at, ++it) {
        const cv::FileNode split = *it;
        if (!split.isMap())
            return c.Fail(where() + " has a split that is not a map");
        // The entries the check reads, found in one pass: a large forest has
        // some hundred thousand splits.
        enum { Var, In, NotIn, Le, Gt };
        static const char* const names[] = {"var", "in", "not_in", "le", "gt"};
        cv::FileNode entries[5];
        FindFileNodeEntries(split, names, entries);
        // A var in range is taken at once, without building Int's text; Int is reached only for a
        // var that is missing, not a whole number, or out of range, so it fails there with the
        // matching reason.
        int var = entries[Var].isInt() ? static_cast<int>(entries[Var]) : -1;
        // The library takes the response's index too, and reads past every sample with it.
        if ((var < 0 || var >= facts.varCount) &&
            !c.Int(entries[Var], where() + " split " + Quoted("var"), 0, facts.varCount - 1, var))
            return false;
        // categoryCounts has one entry per variable, -1 for an ordered one, and must have been
        // filled by CheckTreesNode first.
        const int categories = facts.categoryCounts[static_cast<size_t>(var)];
        const bool subset = !entries[In].empty() || !entries[NotIn].empty();
        const bool threshold = !entries[Le].empty() || !entries[Gt].empty();
        // An ordered variable needs "le" or "gt" and no set; "le" is taken when both are present.
        if (categories < 0) {
            if (!threshold || subset)
                return c.Fail(where() + " splits the ordered variable " + std::to_string(var) + " without a threshold");
            const cv::FileNode& value = entries[Le].empty() ? entries[Gt] : entries[Le];
            // A plain number passes at once; anything else must be a list of exactly one number.
            if (value.isInt() || value.isReal())
                continue;
            std::vector<double> values;
            if (!c.Numbers(value, where() + " split threshold", values))
                return false;
            if (values.size() != 1)
                return c.Fail(where() + " splits variable " + std::to_string(var) + " without one threshold");
            continue;
        }
        // A categorical variable needs "in" or "not_in" and no threshold; "in" is taken when both
        // are present.
        if (!subset || threshold)
            return c.Fail(where() + " splits the categorical variable " + std::to_string(var) + " without a set");
        if (categories < 1)
            return c.Fail(where() + " splits the categorical variable " + std::to_string(var) +
                          ", which has no categories");
        // The read sets a bit per category named: one outside the variable's set writes past the split's words.
        std::vector<int> named;
        if (!c.Ints(entries[In].empty() ? entries[NotIn] : entries[In], where() + " split set", named))
            return false;
        for (int category : named)
            if (category < 0 || category >= categories)
                return c.Fail(where() + " names category " + std::to_string(category) + " of variable " +
                              std::to_string(var) + ", which has " + std::to_string(categories));
        // Each split adds its variable's words: 40 categories take (40 + 31) / 32 = 2. The sum
        // runs over every tree of the model.
        subsetWords += (categories + 31) / 32;
        if (subsetWords > MaxSubsetWords)
            return c.Fail("the categorical splits need more memory than any trained model");
    }
    return true;
}

bool CheckTreeNodes(CNodeChecker& c, const cv::FileNode& nodes, const std::string& tree, const SFacts& facts,
                    std::int64_t& subsetWords)
{
    // A tree must be a non-empty list of nodes.
    if (!nodes.isSeq() || nodes.size() == 0)
        return c.Fail(tree + " has no nodes");
    int index = 0;
    for (const cv::FileNode& node : nodes) {
        const int at = index++;
        // The name is built only inside a refusal.
        const auto where = [&tree, at] { return tree + " node " + std::to_string(at); };
        if (!node.isMap())
            return c.Fail(where() + " is not a map");
        if (!CheckTreeSplits(c, node["splits"], where, facts, subsetWords))
            return false;
    }
    return true;
}

bool CheckTreesNode(CNodeChecker& c, const cv::FileNode& node, EKind kind, SFacts& facts)
{
    // Boost and RTrees keep a list of trees; DTrees keeps one node list.
    const bool forest = kind != EKind::DTrees;
    // A model without trees, or without nodes, was never trained.
    if (forest ? node["trees"].empty() : node["nodes"].empty()) {
        facts.untrained = true;
        return true;
    }
    int format = 0;
    // Another format number makes the library read the file as an older layout,
    // which leaves pointers it uses unset (predict reads a null pointer).
    if (!c.Int(node["format"], Quoted("format"), 3, 3, format))
        return false;
    int classifier = 0;
    // is_classifier is optional, reads as 0 when absent, and must be 0 or 1.
    if (!node["is_classifier"].empty() && !c.Int(node["is_classifier"], Quoted("is_classifier"), 0, 1, classifier))
        return false;
    int vars = 0;
    int all = 0;
    // var_all must be exactly var_count + 1, so var_count 4 needs var_all 5; the limit of INT_MAX
    // - 1 keeps var_count + 1 from overflowing.
    if (!c.Int(node["var_count"], Quoted("var_count"), 1, INT_MAX - 1, vars) ||
        !c.Int(node["var_all"], Quoted("var_all"), vars + 1, vars + 1, all))
        return false;
    std::vector<int> types;
    // var_type holds a type for each of the var_all variables, and each must be ordered or
    // categorical.
    if (!c.Ints(node["var_type"], Quoted("var_type"), types))
        return false;
    if (static_cast<int>(types.size()) != all)
        return c.Fail(Quoted("var_type") + " has " + std::to_string(types.size()) + " entries for " +
                      std::to_string(all) + " variables");
    for (int type : types)
        if (type != cv::ml::VAR_ORDERED && type != cv::ml::VAR_CATEGORICAL)
            return c.Fail(Quoted("var_type") + " holds the variable type " + std::to_string(type));
    std::vector<int> index;
    if (!c.Ints(node["var_idx"], Quoted("var_idx"), index))
        return false;
    // Beside a list, without it the library takes a split's variable as a place
    // in "var_idx" and reads past the list. A model without a list is written
    // with neither, and its splits name the variables themselves.
    int global = 0;
    // global_var_idx must be 1 whenever var_idx is present, and whenever global_var_idx itself is
    // written.
    if ((!index.empty() || !node["global_var_idx"].empty()) &&
        !c.Int(node["global_var_idx"], Quoted("global_var_idx"), 1, 1, global))
        return false;
    // var_idx must rise strictly and stay below var_count.
    for (size_t i = 0; i < index.size(); ++i)
        if (index[i] < 0 || index[i] >= vars || (i > 0 && index[i] <= index[i - 1]))
            return c.Fail(Quoted("var_idx") + " names variable " + std::to_string(index[i]) +
                          " out of order or outside the " + std::to_string(vars));
    std::vector<int> offsets;
    std::vector<int> map;
    if (!c.Ints(node["cat_ofs"], Quoted("cat_ofs"), offsets) || !c.Ints(node["cat_map"], Quoted("cat_map"), map))
        return false;
    // cat_ofs, when present, holds a pair (first, end) for each variable.
    if (!offsets.empty() && static_cast<std::int64_t>(offsets.size()) != 2 * std::int64_t(vars))
        return c.Fail(Quoted("cat_ofs") + " has " + std::to_string(offsets.size()) + " entries for " +
                      std::to_string(vars) + " variables");
    // The counts are filled before any split is checked, since CheckTreeSplits reads them; the
    // variable at var_count is not given one.
    facts.categoryCounts.assign(static_cast<size_t>(vars), -1);
    for (int var = 0; var < vars; ++var) {
        if (types[static_cast<size_t>(var)] != cv::ml::VAR_CATEGORICAL)
            continue;
        if (offsets.empty())
            return c.Fail("the categorical variable " + std::to_string(var) + " has no " + Quoted("cat_ofs"));
        // A pair of 3 and 7 gives 4 categories and needs a cat_map of at least 7 entries; end
        // equal to first gives 0 categories, which a split then refuses.
        const int first = offsets[2 * static_cast<size_t>(var)];
        const int end = offsets[2 * static_cast<size_t>(var) + 1];
        if (first < 0 || end < first || end > static_cast<int>(map.size()))
            return c.Fail("the categories of variable " + std::to_string(var) + " lie outside " + Quoted("cat_map"));
        facts.categoryCounts[static_cast<size_t>(var)] = end - first;
    }
    std::vector<int> labels;
    if (!c.Ints(node["class_labels"], Quoted("class_labels"), labels))
        return false;
    if (classifier && labels.empty())
        return c.Fail("a classifier has no " + Quoted("class_labels"));
    std::vector<double> substitutes;
    if (!c.Numbers(node["missing_subst"], Quoted("missing_subst"), substitutes))
        return false;
    // missing_subst is either absent or one value per variable of var_all.
    if (!substitutes.empty() && static_cast<int>(substitutes.size()) != all)
        return c.Fail(Quoted("missing_subst") + " has " + std::to_string(substitutes.size()) + " entries for " +
                      std::to_string(all) + " variables");
    // The facts are set before the nodes are checked, since CheckTreeSplits reads the variable
    // count.
    facts.varCount = vars;
    facts.classifier = classifier != 0;
    facts.classCount = static_cast<int>(labels.size());

    // One word count for the whole model, added to across every tree.
    std::int64_t subsetWords = 0;
    if (!forest)
        return CheckTreeNodes(c, node["nodes"], "the tree", facts, subsetWords);
    int count = 0;
    std::vector<cv::FileNode> trees;
    // ntrees must be at least 1, and the trees list must hold exactly that many.
    if (!c.Int(node["ntrees"], Quoted("ntrees"), 1, INT_MAX, count) ||
        !c.List(node["trees"], Quoted("trees"), count, trees))
        return false;
    for (size_t i = 0; i < trees.size(); ++i) {
        const std::string tree = "tree " + std::to_string(i);
        if (!trees[i].isMap())
            return c.Fail(tree + " is not a map");
        if (!CheckTreeNodes(c, trees[i]["nodes"], tree, facts, subsetWords))
            return false;
    }
    return true;
}

// The trees as the library built them: every split node has two children
// that name it as their parent, every index lies in its array, every class
// index in the labels, every node belongs to one tree.
bool CheckTreesModel(CNodeChecker& c, const cv::ml::DTrees& trees, const SFacts& facts, bool boost)
{
    // References into the read model's arrays; the checks below only read them.
    const std::vector<int>& roots = trees.getRoots();
    const std::vector<cv::ml::DTrees::Node>& nodes = trees.getNodes();
    const std::vector<cv::ml::DTrees::Split>& splits = trees.getSplits();
    const std::vector<int>& subsets = trees.getSubsets();
    const int nodeCount = static_cast<int>(nodes.size());
    const int splitCount = static_cast<int>(splits.size());
    if (trees.getVarCount() != facts.varCount)
        return c.Fail("the model reads " + std::to_string(trees.getVarCount()) + " variables; the file declares " +
                      std::to_string(facts.varCount));
    // `seen` marks each node on its first visit and `reached` counts them, so a node reached twice
    // or never is found.
    std::vector<char> seen(nodes.size(), 0);
    int reached = 0;
    // The most a sum over the trees can be: a boosted classifier of one class
    // names a second class when its sum is positive.
    double largestSum = 0;
    std::vector<int> pending;
    // Each root must lie among the nodes and name no parent.
    for (size_t tree = 0; tree < roots.size(); ++tree) {
        const std::string name = "tree " + std::to_string(tree);
        const int root = roots[tree];
        if (root < 0 || root >= nodeCount)
            return c.Fail(name + " has no root");
        if (nodes[static_cast<size_t>(root)].parent != -1)
            return c.Fail(name + "'s root has a parent");
        double largestLeaf = -std::numeric_limits<double>::infinity();
        // A depth-first walk on a stack instead of recursion, so a deep tree does not deepen the
        // call stack.
        pending.assign(1, root);
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            // Named only in a refusal: a large forest has some hundred thousand nodes.
            const auto where = [&name, at] { return name + " node " + std::to_string(at); };
            // A second visit means two links lead to one node, or a loop.
            if (seen[static_cast<size_t>(at)])
                return c.Fail(where() + " is reached twice");
            seen[static_cast<size_t>(at)] = 1;
            ++reached;
            const cv::ml::DTrees::Node& node = nodes[static_cast<size_t>(at)];
            // Boosted classifiers are left out of the class index check.
            if (facts.classifier && !boost && (node.classIdx < 0 || node.classIdx >= facts.classCount))
                return c.Fail(where() + " names class " + std::to_string(node.classIdx) + " of " +
                              std::to_string(facts.classCount));
            // A leaf must have no children; its value joins the tree's largest leaf.
            if (node.split < 0) {
                if (node.left >= 0 || node.right >= 0)
                    return c.Fail(where() + " has children but no split");
                largestLeaf = std::max(largestLeaf, node.value);
                continue;
            }
            if (node.split >= splitCount)
                return c.Fail(where() + " names split " + std::to_string(node.split) + " of " +
                              std::to_string(splitCount));
            // A tree cut after a split: predict and write follow a link to nowhere.
            for (int child : {node.left, node.right}) {
                if (child < 0 || child >= nodeCount)
                    return c.Fail(where() + " splits but lacks a child (the tree is cut)");
                if (nodes[static_cast<size_t>(child)].parent != at)
                    return c.Fail(where() + "'s child " + std::to_string(child) + " names another parent");
                pending.push_back(child);
            }
            int steps = 0;
            // The chain of splits follows `next` until it is negative. A step count beyond the
            // number of splits means the chain loops.
            for (int s = node.split; s >= 0; s = splits[static_cast<size_t>(s)].next) {
                if (s >= splitCount || ++steps > splitCount)
                    return c.Fail(where() + " has a chain of splits that leaves the splits");
                const cv::ml::DTrees::Split& split = splits[static_cast<size_t>(s)];
                if (split.varIdx < 0 || split.varIdx >= facts.varCount)
                    return c.Fail(where() + " splits variable " + std::to_string(split.varIdx) + " of " +
                                  std::to_string(facts.varCount));
                const int categories = facts.categoryCounts[static_cast<size_t>(split.varIdx)];
                // A categorical split's set needs (categories + 31) / 32 words from subsetOfs, so
                // 40 categories at offset 10 need at least 12 words; an ordered variable (-1) has
                // no set.
                const std::int64_t setEnd = std::int64_t(split.subsetOfs) + (categories + 31) / 32;
                if (categories >= 0 && (split.subsetOfs < 0 || setEnd > static_cast<std::int64_t>(subsets.size())))
                    return c.Fail(where() + " has a category set outside the sets");
            }
        }
        largestSum += largestLeaf;
    }
    // Each node must belong to a tree: a node that no walk reached is refused.
    if (reached != nodeCount)
        return c.Fail(std::to_string(nodeCount - reached) + " nodes belong to no tree");
    // For a boosted classifier of fewer than two classes, a positive sum of the largest leaves is
    // refused.
    if (boost && facts.classifier && facts.classCount < 2 && largestSum > 0)
        return c.Fail("a boosted classifier of one class can sum to a second class");
    return true;
}

// Both nearest-neighbour names map to KNearest; any unknown name gives None, which CheckNode
// refuses.
EKind KindOfNode(const std::string& name)
{
    static const struct
    {
        const char* name;
        EKind kind;
    } kinds[] = {{"opencv_ml_nbayes", EKind::NormalBayes}, {"opencv_ml_dtree", EKind::DTrees},
                 {"opencv_ml_boost", EKind::Boost},        {"opencv_ml_rtrees", EKind::RTrees},
                 {"opencv_ml_em", EKind::EM},              {"opencv_ml_knn", EKind::KNearest},
                 {"opencv_ml_knn_kd", EKind::KNearest},    {"opencv_ml_ann_mlp", EKind::AnnMlp},
                 {"opencv_ml_svm", EKind::Svm}};
    for (const auto& entry : kinds)
        if (name == entry.name)
            return entry.kind;
    return EKind::None;
}

} // namespace

// Does nothing, and succeeds, unless the model is a nearest-neighbour model and the node is named
// opencv_ml_knn_kd. That model is then trained on the node's samples and responses, which builds
// its k-d tree; a false result or a library exception fails with a reason.
bool CompleteClassifierModel(cv::ml::StatModel& model, const cv::FileNode& node, std::string& reason)
{
    auto* nearest = dynamic_cast<cv::ml::KNearest*>(&model);
    if (!nearest || node.name() != "opencv_ml_knn_kd")
        return true;
    try {
        cv::Mat samples;
        cv::Mat responses;
        node["samples"] >> samples;
        node["responses"] >> responses;
        if (nearest->train(samples, cv::ml::ROW_SAMPLE, responses))
            return true;
        reason = "its k-d tree cannot be built";
    } catch (const cv::Exception& e) {
        reason = "its k-d tree cannot be built (" + e.err + ")";
    }
    return false;
}

EModelNodeVerdict CClassifierModelCheck::CheckNode(const cv::FileNode& node, std::string& reason)
{
    // The facts are reset, so nothing found in an earlier node carries over.
    m_facts = SFacts();
    CNodeChecker c(reason);
    const EKind kind = node.empty() ? EKind::None : KindOfNode(node.name());
    // An unknown name, or a node that is neither a map nor none, is Damaged.
    if (kind == EKind::None || !(node.isMap() || node.isNone())) {
        c.Fail("the file holds no statistical model");
        return EModelNodeVerdict::Damaged;
    }
    m_facts.kind = kind;
    // A network without layers writes an empty node.
    if (node.isNone())
        return EModelNodeVerdict::Untrained;
    bool usable = false;
    // An exception while reading a node becomes Damaged, with the library's text in the reason.
    try {
        switch (kind) {
        case EKind::NormalBayes: usable = CheckNormalBayesNode(c, node, m_facts); break;
        case EKind::DTrees:
        case EKind::Boost:
        case EKind::RTrees: usable = CheckTreesNode(c, node, kind, m_facts); break;
        case EKind::EM: usable = CheckEmNode(c, node, m_facts); break;
        case EKind::KNearest: usable = CheckKNearestNode(c, node, m_facts); break;
        case EKind::AnnMlp: usable = CheckAnnMlpNode(c, node, m_facts); break;
        case EKind::Svm: usable = CheckSvmNode(c, node, m_facts); break;
        case EKind::None: break;
        }
    } catch (const cv::Exception& e) {
        usable = c.Fail("a node cannot be read (" + e.err + ")");
    } catch (const std::exception& e) {
        usable = c.Fail(std::string("a node cannot be read (") + e.what() + ")");
    }
    m_facts.kind = kind;
    if (!usable)
        return EModelNodeVerdict::Damaged;
    // A node that passed its checks is Untrained when its check found no trained state, else
    // Usable.
    return m_facts.untrained ? EModelNodeVerdict::Untrained : EModelNodeVerdict::Usable;
}

// Reads the facts of the last CheckNode, which must have been of the node this model was read
// from.
bool CClassifierModelCheck::CheckModel(const cv::ml::StatModel& model, std::string& reason) const
{
    CNodeChecker c(reason);
    switch (m_facts.kind) {
    case EKind::DTrees:
    case EKind::Boost:
    case EKind::RTrees: {
        const auto* trees = dynamic_cast<const cv::ml::DTrees*>(&model);
        return trees ? CheckTreesModel(c, *trees, m_facts, m_facts.kind == EKind::Boost)
                     : c.Fail("the model is not a tree model");
    }
    case EKind::AnnMlp: {
        const auto* network = dynamic_cast<const cv::ml::ANN_MLP*>(&model);
        if (!network)
            return c.Fail("the model is not a network");
        // The layers must match the file's in count, element type and values.
        const cv::Mat sizes = network->getLayerSizes();
        if (sizes.total() != m_facts.layerSizes.size() || sizes.type() != CV_32S ||
            !std::equal(m_facts.layerSizes.begin(), m_facts.layerSizes.end(), sizes.begin<int>()))
            return c.Fail("the network's layers are not those of the file");
        return true;
    }
    case EKind::Svm: {
        const auto* svm = dynamic_cast<const cv::ml::SVM*>(&model);
        if (!svm)
            return c.Fail("the model is not an SVM");
        // The support vectors must have the rows and columns that the file declared.
        const cv::Mat vectors = svm->getSupportVectors();
        if (vectors.rows != m_facts.supportVectors || vectors.cols != m_facts.varCount)
            return c.Fail("the model holds " + std::to_string(vectors.rows) + " x " + std::to_string(vectors.cols) +
                          " support vectors; the file declares " + std::to_string(m_facts.supportVectors) + " x " +
                          std::to_string(m_facts.varCount));
        // Each decision function needs one weight per support vector it names, and each named
        // vector must lie within the support vectors.
        for (int i = 0; i < m_facts.decisionFunctions; ++i) {
            cv::Mat alpha;
            cv::Mat index;
            svm->getDecisionFunction(i, alpha, index);
            if (alpha.total() != index.total())
                return c.Fail("decision function " + std::to_string(i) + " has " + std::to_string(alpha.total()) +
                              " weights for " + std::to_string(index.total()) + " support vectors");
            for (auto it = index.begin<int>(); it != index.end<int>(); ++it)
                if (*it < 0 || *it >= vectors.rows)
                    return c.Fail("decision function " + std::to_string(i) + " names support vector " +
                                  std::to_string(*it) + " of " + std::to_string(vectors.rows));
        }
        return true;
    }
    case EKind::NormalBayes:
    case EKind::EM:
    case EKind::KNearest:
        // Their getters show nothing the node's check did not hold.
        return true;
    // Kind None reaches the refusal after the switch.
    case EKind::None:
        break;
    }
    return c.Fail("the file holds no statistical model");
}
