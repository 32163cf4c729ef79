/*
 * Checks the boosted tree weak classifier of a cascade stage. It reads the compact form, a list of
 * internal-node quadruples plus leaf values, into linked nodes, writes it back, predicts with the
 * detector's rule, and refuses damaged input. Each case builds a TreeFixture whose
 * FunctionEvaluator reads feature values from an 8 x 4 matrix of features by samples. It then
 * reads a stage through ReadStage and either inspects the tree through Describe or writes it
 * through StageXml and compares numbers. The damage cases also check that a failed read leaves the
 * stage's earlier contents, and its prediction, intact.
 */
#include "StageTestSupport.h"

#include <climits>
#include <cmath>
#include <limits>

namespace boost_tree_test {

using featuretests::Numbers;
using stagetests::CaughtError;
using stagetests::FunctionEvaluator;
using stagetests::Labels;
using stagetests::NodeXml;
using stagetests::ReadBack;
using stagetests::ReadStage;
using stagetests::StageNodeXml;
using stagetests::StageXml;
using stagetests::TreeXml;
using stagetests::WrittenXml;

// A tree as text: a leaf is its value, an internal node "(feature threshold
// left right)" or "(feature {categories} left right)".
std::string Describe(const CvDTreeVertex* node, int maxCatCount)
{
    // Walks the tree recursively, left child before right, so the returned text fixes both the
    // shape and the side each subtree hangs on. The parent checks along the way make every caller
    // also verify the back links.
    std::ostringstream text;
    // A node is taken as a leaf when its left child is null; its right child is not looked at
    // then.
    if (node->left == nullptr) {
        text << node->value;
        return text.str();
    }
    text << "(" << node->split->var << " ";
    // A zero category count selects ordered splits, printed by threshold; any other count prints a
    // categorical split as the set of categories whose bit is set.
    if (maxCatCount == 0) {
        text << node->split->ord.threshold;
    } else {
        text << "{";
        const char* separator = "";
        for (int c = 0; c < maxCatCount; ++c)
            if (node->split->subset_words()[c >> 5] & (1 << (c & 31))) {
                text << separator << c;
                separator = ",";
            }
        text << "}";
    }
    EXPECT_EQ(node->left->parent, node);
    EXPECT_EQ(node->right->parent, node);
    text << " " << Describe(node->left, maxCatCount) << " " << Describe(node->right, maxCatCount) << ")";
    return text.str();
}

// Eight features by four samples, all zero at first. The evaluator's lambda reads values at
// (feature, sample), so a test sets what a sample's feature yields by writing into values before
// predicting. Because the lambda holds this, a copied fixture's evaluator would still read the
// original's matrix.
struct TreeFixture {
    explicit TreeFixture(int maxCatCount = 0)
        : evaluator(8, Labels(2, 2), [this](int v, int s) { return values.at<float>(v, s); }, maxCatCount)
    {
    }
    cv::Mat values = cv::Mat(8, 4, CV_32FC1, cv::Scalar(0));
    FunctionEvaluator evaluator;
};

TEST(CascadeBoostTree, CompactFormReadsIntoTheTreeItDescribesAndWritesBackTheSameNumbers)
{
    // Each internal node is four numbers: left child code, right child code, feature, threshold. A
    // positive code names an internal node, and a code c <= 0 names leaf value -c. In the second
    // case node 0 is 1 0 4 1.5: its left is node 1, its right is leaf 0 (10), and it splits on
    // feature 4 at 1.5. Node 1 is -1 -2 7 0.25, with leaves 20 and 30.
    const struct
    {
        const char* name;
        int maxCatCount;
        const char* internalNodes;
        const char* leafValues;
        const char* tree;
    } cases[] = {
        {"stump", 0, "0 -1 3 0.5", "-1 2", "(3 0.5 -1 2)"},
        {"internal left, leaf right", 0, "1 0 4 1.5 -1 -2 7 0.25", "10 20 30", "(4 1.5 (7 0.25 20 30) 10)"},
        {"two internal children", 0, "1 2 0 0.5 0 -1 1 1.5 -2 -3 2 2.5", "1 2 3 4",
         "(0 0.5 (1 1.5 1 2) (2 2.5 3 4))"},
        {"three levels", 0, "1 2 0 0.5 0 3 1 1.5 -1 -2 2 2.5 -3 -4 3 3.5", "5 6 7 8 9",
         "(0 0.5 (1 1.5 5 (3 3.5 8 9)) (2 2.5 6 7))"},
        // 3 + 8 numbers a node: categories 3 and 255 go left.
        {"LBP stump", 256, "0 -1 5 8 0 0 0 0 0 0 -2147483648", "-1 1", "(5 {3,255} -1 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture fixture(c.maxCatCount);
        CvCascadeBoost stage;
        ReadStage(stage, StageNodeXml("0.", {TreeXml(c.internalNodes, c.leafValues)}), fixture.evaluator);
        ASSERT_EQ(stage.getWeakCount(), 1);
        const CvCascadeBoostTree& tree = stage.getWeakTree(0);
        EXPECT_EQ(Describe(tree.get_root(), c.maxCatCount), c.tree);

        // The written stage is compared number by number with the given text parsed the same way,
        // so only the values, not their formatting, have to match.
        ReadBack written(StageXml(stage));
        const cv::FileNode treeNode = written.node()["weakClassifiers"][0];
        ReadBack given(NodeXml(TreeXml(c.internalNodes, c.leafValues)));
        EXPECT_EQ(Numbers(treeNode["internalNodes"]), Numbers(given.node()["internalNodes"]));
        EXPECT_EQ(Numbers(treeNode["leafValues"]), Numbers(given.node()["leafValues"]));
    }
}

TEST(CascadeBoostTree, WritesCompactFeatureIndicesThroughAFeatureMap)
{
    TreeFixture fixture;
    CvCascadeBoost stage;
    // The tree splits on feature 6 at the root and on feature 2 below it.
    ReadStage(stage, StageNodeXml("0.", {TreeXml("1 0 6 0.5 -1 -2 2 1.5", "1 2 3")}), fixture.evaluator);
    cv::Mat used(1, 8, CV_32SC1, cv::Scalar(-1));
    // Features the tree splits on become 1; every other entry keeps its -1.
    stage.markUsedFeatures(used);
    EXPECT_EQ(cv::countNonZero(used == 1), 2);
    EXPECT_EQ(used.at<int>(0, 2), 1);
    EXPECT_EQ(used.at<int>(0, 6), 1);
    // The map then renumbers feature 2 as 0 and feature 6 as 1, and write puts these in the
    // feature fields: 1 0 6 0.5 -1 -2 2 1.5 is written as 1 0 1 0.5 -1 -2 0 1.5.
    used.at<int>(0, 2) = 0;
    used.at<int>(0, 6) = 1;
    ReadBack back(WrittenXml([&](cv::FileStorage& fs) { stage.write(fs, used); }));
    EXPECT_EQ(Numbers(back.node()["weakClassifiers"][0]["internalNodes"]),
              (std::vector<double>{1, 0, 1, 0.5, -1, -2, 0, 1.5}));
}

TEST(CascadeBoostTree, PredictGoesLeftOnlyBelowTheThresholdAsTheDetectorDoes)
{
    TreeFixture fixture;
    CvCascadeBoost stage;
    ReadStage(stage, StageNodeXml("0.", {TreeXml("0 -1 3 0.5", "-1 2")}), fixture.evaluator);
    const CvCascadeBoostTree& tree = stage.getWeakTree(0);
    // Against threshold 0.5, both 0.25 and the float just below 0.5 go left to -1. The value 0.5
    // itself and NaN, for which the less-than test is false, go right to 2.
    const float values[] = {0.25f, 0.5f, std::nextafter(0.5f, 0.f), std::numeric_limits<float>::quiet_NaN()};
    const double leaves[] = {-1, 2, -1, 2};
    for (int s = 0; s < 4; ++s) {
        fixture.values.at<float>(3, s) = values[s];
        EXPECT_EQ(tree.predict(s)->value, leaves[s]) << values[s];
    }

    TreeFixture lbp(256);
    CvCascadeBoost lbpStage;
    ReadStage(lbpStage, StageNodeXml("0.", {TreeXml("0 -1 5 8 0 0 0 0 0 0 -2147483648", "-1 1")}), lbp.evaluator);
    // Codes 3 and 255 are in the left subset and give -1; codes 4 and 0 are not and give 1.
    const float codes[] = {3, 255, 4, 0};
    const double lbpLeaves[] = {-1, -1, 1, 1};
    for (int s = 0; s < 4; ++s) {
        lbp.values.at<float>(5, s) = codes[s];
        EXPECT_EQ(lbpStage.getWeakTree(0).predict(s)->value, lbpLeaves[s]) << codes[s];
    }

    // A root without children is its own leaf; a tree without a root has none.
    CvCascadeBoostTrainData data(&fixture.evaluator, CvDTreeParams());
    CvCascadeBoostTree leafOnly;
    leafOnly.train_data = &data;
    EXPECT_EQ(CaughtError([&] { leafOnly.predict(0); }).err, "The tree has not been trained yet");
    leafOnly.root = data.create_node(nullptr, 0, 0, 0);
    EXPECT_EQ(leafOnly.predict(0), leafOnly.root);
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    // Write refuses a root without a left child, failing with that assertion's text rather than
    // writing a leaf-only tree.
    EXPECT_EQ(CaughtError([&] { leafOnly.write(fs, cv::Mat()); }).err, "tempNode->left");
    leafOnly.train_data = nullptr;
}

TEST(CascadeBoostTree, DamagedStagesAreClearErrorsAndLeaveTheStageAsItWas)
{
    const std::string stump = TreeXml("0 -1 3 0.5", "-1 2");
    // The expected text for the least int shows 2147483648, the negation of INT_MIN, so the leaf
    // number is reported in full rather than wrapped. In the case of a node that is no one's
    // child, node 0 has two leaf children, so node 1 cannot be reached.
    const struct
    {
        const char* name;
        std::string stage;
        // The expected text only has to occur somewhere inside the exception's text.
        const char* error; // a part of the text
    } cases[] = {
        {"not a map", NodeXml("1 2 3"), "the stage is not a map"},
        {"no threshold", NodeXml("<weakClassifiers><_>" + stump + "</_></weakClassifiers>"),
         "no number \"stageThreshold\""},
        {"threshold text", NodeXml("<stageThreshold>high</stageThreshold><weakClassifiers><_>" + stump +
                                   "</_></weakClassifiers>"),
         "no number \"stageThreshold\""},
        {"no trees", NodeXml("<stageThreshold>0.</stageThreshold>"), "no sequence \"weakClassifiers\""},
        {"trees in a map", NodeXml("<stageThreshold>0.</stageThreshold><weakClassifiers><a>1</a></weakClassifiers>"),
         "no sequence \"weakClassifiers\""},
        {"negative count", NodeXml("<maxWeakCount>-1</maxWeakCount><stageThreshold>0.</stageThreshold>"
                                   "<weakClassifiers><_>" + stump + "</_></weakClassifiers>"),
         "\"maxWeakCount\" is not its number of trees, 1"},
        {"count beyond the trees", NodeXml("<maxWeakCount>3</maxWeakCount><stageThreshold>0.</stageThreshold>"
                                           "<weakClassifiers><_>" + stump + "</_></weakClassifiers>"),
         "\"maxWeakCount\" is not its number of trees, 1"},
        {"tree not a map", StageNodeXml("0.", {"7"}), "weak tree 0: the tree is not a map"},
        {"no internal nodes", StageNodeXml("0.", {"<leafValues>1 2</leafValues>"}), "no \"internalNodes\""},
        {"no leaf values", StageNodeXml("0.", {"<internalNodes>0 -1 3 0.5</internalNodes>"}), "no \"leafValues\""},
        {"empty internal nodes", StageNodeXml("0.", {TreeXml("", "1")}), "holds 0 numbers"},
        {"truncated node", StageNodeXml("0.", {TreeXml("0 -1 3", "-1 2")}), "holds 3 numbers"},
        {"a text among the numbers", StageNodeXml("0.", {TreeXml("0 -1 x 0.5", "-1 2")}), "not a number"},
        {"real child code", StageNodeXml("0.", {TreeXml("0.5 -1 3 0.5", "-1 2")}), "child code at entry 0"},
        {"feature past the features", StageNodeXml("0.", {TreeXml("0 -1 8 0.5", "-1 2")}),
         "splits on feature 8, but the features number 8"},
        {"negative feature", StageNodeXml("0.", {TreeXml("0 -1 -1 0.5", "-1 2")}), "splits on feature -1"},
        {"leaf past the values", StageNodeXml("0.", {TreeXml("0 -5 3 0.5", "-1 2")}), "names leaf value 5"},
        {"least int as a code", StageNodeXml("0.", {TreeXml("-2147483648 -1 3 0.5", "-1 2")}),
         "names leaf value 2147483648"},
        {"leaf named twice", StageNodeXml("0.", {TreeXml("0 0 3 0.5", "-1 2")}), "names leaf value 0"},
        {"unused leaf value", StageNodeXml("0.", {TreeXml("0 -1 3 0.5", "-1 2 5")}), "no node names"},
        {"child out of range", StageNodeXml("0.", {TreeXml("2 -1 3 0.5 -2 -3 1 0.5", "1 2 3 4")}),
         "names node 2 as a child"},
        {"node its own child", StageNodeXml("0.", {TreeXml("1 -1 3 0.5 1 -2 1 0.5", "1 2 3")}),
         "node 1 names node 1"},
        {"node no one's child", StageNodeXml("0.", {TreeXml("0 -1 3 0.5 -2 -3 1 0.5", "1 2 3 4")}),
         "node 1 is no node's child"},
        {"second tree damaged", StageNodeXml("0.", {stump, TreeXml("0 -1 3", "1")}), "weak tree 1:"},
    };
    TreeFixture fixture;
    // Feature 3 of sample 1 is 1.0, which is not below the stump's 0.5, so the good stage predicts
    // its right leaf 2 for sample 1.
    fixture.values.at<float>(3, 1) = 1.f;
    const std::string goodXml = StageNodeXml("0.25", {stump});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CvCascadeBoost stage;
        // Each case first reads the good stage, so a failed read has to keep both its written form
        // and its prediction.
        ReadStage(stage, goodXml, fixture.evaluator);
        const std::string before = StageXml(stage);
        ReadBack back(c.stage);
        const cv::Exception e = CaughtError([&] { stage.read(back.node(), &fixture.evaluator, CvCascadeBoostParams()); });
        // Every kind of damage, in whichever part, has to surface as a parse error.
        EXPECT_EQ(e.code, cv::Error::StsParseError);
        EXPECT_NE(e.err.find(c.error), std::string::npos) << e.err;
        EXPECT_EQ(StageXml(stage), before);
        EXPECT_EQ(stage.predict(1, true), 2.f);
    }
}

TEST(CascadeBoostTree, DamagedCompactFormsAreReadWhollyOrRefusedWithAText)
{
    // Random trees in the compact form, half of them with one number changed
    // to an odd one: each is either a tree the stage can evaluate and write,
    // or a parse error; never a read past the lists (run under the sanitizers).
    TreeFixture fixture;
    // A fixed seed makes the 300 rounds the same on every run.
    cv::RNG rng(2024);
    // Values at the edges for child codes and feature indices: the extremes of int, negatives,
    // zero, and 8, one past the last of the eight features.
    const int odd[] = {INT_MIN, INT_MAX, -7, -1, 0, 1, 2, 3, 8};
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        // A valid tree: children numbered as the writer numbers them.
        std::vector<double> numbers;
        // Nodes are numbered as they are created, and the loop bound grows with them, so nodes are
        // visited breadth first. Each side becomes the next internal node while fewer than wanted
        // exist and a coin says so; otherwise it becomes the next leaf code 0, -1, -2 and so on.
        // With wanted 1 the result is one stump, 0 -1 f t, over two leaves.
        int internal = 1;
        int leaves = 0;
        const int wanted = rng.uniform(1, 6);
        for (int g = 0; g < internal; ++g) {
            for (int side = 0; side < 2; ++side)
                numbers.push_back(internal < wanted && rng.uniform(0, 2) ? internal++ : -leaves++);
            numbers.push_back(rng.uniform(0, 8));
            numbers.push_back(rng.uniform(-1.f, 1.f));
        }
        // In half the rounds one number is replaced by an odd value, which may or may not still
        // form a valid tree.
        if (rng.uniform(0, 2))
            numbers[static_cast<size_t>(rng.uniform(0, static_cast<int>(numbers.size())))] = odd[rng.uniform(0, 9)];
        std::string nodes;
        for (double number : numbers)
            nodes += cv::format("%.9g ", number);
        std::string leafValues;
        // In one round out of six the leaf list is one shorter, the same length, or one longer
        // than the tree needs.
        for (int l = leaves + (rng.uniform(0, 6) ? 0 : rng.uniform(-1, 2)); l > 0; --l)
            leafValues += cv::format("%g ", rng.uniform(-1.f, 1.f));
        CvCascadeBoost stage;
        ReadBack back(StageNodeXml("0.", {TreeXml(nodes, leafValues)}));
        try {
            stage.read(back.node(), &fixture.evaluator, CvCascadeBoostParams());
        } catch (const cv::Exception& e) {
            // A refusal has to be a parse error; if not, the input and the text are printed.
            EXPECT_EQ(e.code, cv::Error::StsParseError) << nodes << "/" << leafValues << ": " << e.err;
            ++refused;
            continue;
        }
        ++accepted;
        // Predicting every sample walks the accepted tree from its root to a leaf, following every
        // link it takes.
        for (int s = 0; s < 4; ++s)
            stage.predict(s, true);
        ReadBack written(StageXml(stage));
        // An accepted tree is written back with as many numbers as it was read from.
        EXPECT_EQ(Numbers(written.node()["weakClassifiers"][0]["internalNodes"]).size(), numbers.size()) << nodes;
    }
    // Both outcomes have to be common, so each path gets exercised.
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, 50);
}

} // namespace boost_tree_test
