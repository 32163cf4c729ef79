/*
 * Checks the cascade booster's parameter record: its defaults, the text printAttrs sends to
 * standard output, the six-entry map that write stores and read accepts, and the errors each of
 * them raises. Each test builds a record, runs it through an XML round trip or a stdout capture
 * from the feature test helpers, and compares it field by field with ExpectParams. Refusals come
 * back as cv::Exception objects caught by CaughtError and are matched on code, message text and
 * function name.
 */
#include "FeatureTestSupport.h"
#include "traincascade/boost.h"

#include <gtest/gtest.h>

namespace boost_params_test {

// Compares the six fields that write stores, in the order the six-argument constructor takes them.
// The two float rates are compared exactly, so a read that changed their value at all fails. The
// trim rate is a double and is compared with EXPECT_DOUBLE_EQ's four-ulp tolerance.
void ExpectParams(const CvCascadeBoostParams& p, int type, float minHitRate, float maxFalseAlarm, double trimRate,
                  int depth, int weakCount)
{
    EXPECT_EQ(p.boosting_type, type);
    EXPECT_EQ(p.minHitRate, minHitRate);
    EXPECT_EQ(p.maxFalseAlarm, maxFalseAlarm);
    EXPECT_DOUBLE_EQ(p.weight_trim_rate, trimRate);
    EXPECT_EQ(p.max_depth, depth);
    EXPECT_EQ(p.max_weak_tree_count, weakCount);
}

using featuretests::CaughtError;
using featuretests::CoutCapture;
using featuretests::EntryNames;
using featuretests::NodeXml;
using featuretests::ReadBack;
using featuretests::WrittenXml;

TEST(CascadeBoostParams, DefaultsAreGentleStumpsAndPrintAsTheTrainerListsThem)
{
    // A default-built record must use gentle boosting with depth-1 trees and 100 weak trees. The
    // other tree settings are checked as well, so a change to any default shows up here.
    const CvCascadeBoostParams params;
    ExpectParams(params, CvBoost::GentleAdaboost, 0.995f, 0.5f, 0.95, 1, 100);
    EXPECT_EQ(params.cv_folds, 0);
    EXPECT_EQ(params.max_categories, 10);
    EXPECT_EQ(params.min_sample_count, 10);
    EXPECT_FLOAT_EQ(params.regression_accuracy, 0.01f);
    EXPECT_EQ(params.priors, nullptr);
    // One check covers all three flags, so any one of them being set fails it.
    EXPECT_FALSE(params.use_surrogates || params.use_1se_rule || params.truncate_pruned_tree);

    // The training function's record: defaults with the user's two rates.
    CvCascadeBoostParams user;
    user.minHitRate = 0.999f;
    user.maxFalseAlarm = 0.4f;
    // CoutCapture collects what printAttrs writes to std::cout while it lives. The printed label
    // maxFalseAlarmRate differs from the key maxFalseAlarm that write stores.
    CoutCapture out;
    user.printAttrs();
    EXPECT_EQ(out.text(), "boostType: GAB\nminHitRate: 0.999\nmaxFalseAlarmRate: 0.4\nweightTrimRate: 0.95\n"
                          "maxDepth: 1\nmaxWeakCount: 100\n");

    CvCascadeBoostParams copy;
    // Assigning a constructed record over a default one must carry all six constructor arguments
    // across.
    copy = CvCascadeBoostParams(CvBoost::LogitBoost, 0.9f, 0.3f, 0.8, 3, 7);
    ExpectParams(copy, CvBoost::LogitBoost, 0.9f, 0.3f, 0.8, 3, 7);
}

TEST(CascadeBoostParams, WritesSixEntriesInOrderAndReadsThemBack)
{
    // Written names are indexed by boosting type, so the loop relies on DiscreteAdaboost through
    // GentleAdaboost being consecutive values starting at 0.
    const char* const names[] = {"DAB", "RAB", "LB", "GAB"};
    for (int type = CvBoost::DiscreteAdaboost; type <= CvBoost::GentleAdaboost; ++type) {
        SCOPED_TRACE(type);
        const CvCascadeBoostParams written(type, 0.997f, 0.45f, 0.9, 2, 40);
        // The lambda writes into a storage that WrittenXml turns into text, and ReadBack parses
        // that text so the stored entries can be inspected.
        ReadBack back(WrittenXml([&](cv::FileStorage& fs) { written.write(fs); }));
        const cv::FileNode node = back.node();
        // Key order is part of the format: EntryNames lists the map's keys in the order they are
        // stored.
        EXPECT_EQ(EntryNames(node), (std::vector<std::string>{"boostType", "minHitRate", "maxFalseAlarm",
                                                              "weightTrimRate", "maxDepth", "maxWeakCount"}));
        EXPECT_EQ(static_cast<std::string>(node["boostType"]), names[type]);
        // The storage kinds are checked too: the rate must be stored as a real and the depth as an
        // int, not as text.
        EXPECT_TRUE(node["minHitRate"].isReal());
        EXPECT_TRUE(node["maxDepth"].isInt());

        CvCascadeBoostParams read;
        ASSERT_TRUE(read.read(node));
        ExpectParams(read, type, 0.997f, 0.45f, 0.9, 2, 40);
    }
}

TEST(CascadeBoostParams, ReadRefusesUnknownTypesAndValuesOutOfRange)
{
    // The five entries that follow boostType, at their default values, shared by the cases that
    // vary only the type.
    const std::string rest = "<minHitRate>0.995</minHitRate><maxFalseAlarm>0.5</maxFalseAlarm>"
                             "<weightTrimRate>0.95</weightTrimRate><maxDepth>1</maxDepth><maxWeakCount>100</maxWeakCount>";
    // Each case is a map body paired with the message read must raise. The cases show that the
    // type name is matched as text and case-sensitively, so a numeric 3 is refused, and that a
    // missing type is refused. A value of 1 is accepted for both rates and for the counts, while
    // depth 0, a missing depth, a hit rate of 1.5, a false alarm of 0, a non-numeric depth and a
    // weak count of 1e12 are all range errors.
    const struct
    {
        std::string body;
        const char* error; // null: accepted
    } cases[] = {
        {"<boostType>GAB</boostType>" + rest, nullptr},
        {"<boostType>gab</boostType>" + rest, "unsupported Boost type"},
        {rest, "unsupported Boost type"},
        {"<boostType>3</boostType>" + rest, "unsupported Boost type"},
        {"<boostType>GAB</boostType><minHitRate>1</minHitRate><maxFalseAlarm>1</maxFalseAlarm>"
         "<weightTrimRate>1</weightTrimRate><maxDepth>1</maxDepth><maxWeakCount>1</maxWeakCount>",
         nullptr},
        {"<boostType>GAB</boostType><minHitRate>0.995</minHitRate><maxFalseAlarm>0.5</maxFalseAlarm>"
         "<weightTrimRate>0.95</weightTrimRate><maxDepth>0</maxDepth><maxWeakCount>100</maxWeakCount>",
         "bad parameters range"},
        {"<boostType>GAB</boostType><minHitRate>0.995</minHitRate><maxFalseAlarm>0.5</maxFalseAlarm>"
         "<weightTrimRate>0.95</weightTrimRate><maxWeakCount>100</maxWeakCount>",
         "bad parameters range"},
        {"<boostType>GAB</boostType><minHitRate>1.5</minHitRate><maxFalseAlarm>0.5</maxFalseAlarm>"
         "<weightTrimRate>0.95</weightTrimRate><maxDepth>1</maxDepth><maxWeakCount>100</maxWeakCount>",
         "bad parameters range"},
        {"<boostType>GAB</boostType><minHitRate>0.995</minHitRate><maxFalseAlarm>0</maxFalseAlarm>"
         "<weightTrimRate>0.95</weightTrimRate><maxDepth>1</maxDepth><maxWeakCount>100</maxWeakCount>",
         "bad parameters range"},
        {"<boostType>GAB</boostType><minHitRate>0.995</minHitRate><maxFalseAlarm>0.5</maxFalseAlarm>"
         "<weightTrimRate>0.95</weightTrimRate><maxDepth>\"two\"</maxDepth><maxWeakCount>100</maxWeakCount>",
         "bad parameters range"},
        {"<boostType>GAB</boostType><minHitRate>0.995</minHitRate><maxFalseAlarm>0.5</maxFalseAlarm>"
         "<weightTrimRate>0.95</weightTrimRate><maxDepth>1</maxDepth><maxWeakCount>1e12</maxWeakCount>",
         "bad parameters range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ReadBack back(NodeXml(c.body));
        // Each case reads into a fresh default record, so no earlier case can leave fields set.
        CvCascadeBoostParams params;
        if (!c.error) {
            EXPECT_TRUE(params.read(back.node()));
            continue;
        }
        // Every refusal must be a StsBadArg raised by read itself, carrying exactly the expected
        // message.
        const cv::Exception e = CaughtError([&] { params.read(back.node()); });
        EXPECT_EQ(e.code, cv::Error::StsBadArg);
        EXPECT_EQ(e.err, c.error);
        EXPECT_EQ(e.func, "CvCascadeBoostParams::read");
    }
    // A node that is not a map has no type.
    ReadBack scalar("<?xml version=\"1.0\"?>\n<opencv_storage>\n<node>7</node>\n</opencv_storage>\n");
    CvCascadeBoostParams params;
    EXPECT_EQ(CaughtError([&] { params.read(scalar.node()); }).err, "unsupported Boost type");
    // The refused read leaves -1 in boosting_type, not the default type.
    EXPECT_EQ(params.boosting_type, -1);
}

TEST(CascadeBoostParams, UnknownTypeIsNeitherPrintedNorWritten)
{
    CvCascadeBoostParams params;
    // 4 lies past GentleAdaboost, so no type name exists for it.
    params.boosting_type = 4;
    CoutCapture out;
    // printAttrs asserts on the name before printing anything, so the capture stays empty.
    EXPECT_EQ(CaughtError([&] { params.printAttrs(); }).err, "!boostTypeStr.empty()");
    EXPECT_EQ(out.text(), "");
    // An in-memory storage; the open map gives write the same surroundings it has inside a stage.
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    fs << "node" << "{";
    const cv::Exception e = CaughtError([&] { params.write(fs); });
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    EXPECT_EQ(e.func, "CvCascadeBoostParams::write");
    // The map is closed after the failed write. An empty map read back shows that write asserted
    // before it stored any entry.
    fs << "}";
    ReadBack back(fs.releaseAndGetString());
    EXPECT_TRUE(EntryNames(back.node()).empty());
}

} // namespace boost_params_test
