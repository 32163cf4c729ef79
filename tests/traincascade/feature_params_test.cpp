/*
 * Checks the feature parameter classes of the three families through their shared base. The
 * factory picks a family by type number, and read and write carry maxCatCount and featSize through
 * one FileStorage node. The Haar subclass adds a mode, stored as text after the shared values.
 * NodeXml and WrittenXml turn node contents or a write callback into XML text, and ReadBack parses
 * that text back into a node, so each case writes or parses one node and inspects it. The Haar
 * checks also cover init from another params object, and printAttrs output captured from standard
 * output.
 */
#include "FeatureTestSupport.h"
#include "traincascade/HOGfeatures.h"
#include "traincascade/haarfeatures.h"
#include "traincascade/lbpfeatures.h"

#include <gtest/gtest.h>

using featuretests::CaughtError;
using featuretests::CoutCapture;
using featuretests::EntryNames;
using featuretests::NodeXml;
using featuretests::ReadBack;
using featuretests::WrittenXml;

TEST(FeatureParams, FactoryMakesEachFamilyWithItsDefaults)
{
    // Type numbers 0, 1 and 2 select Haar, LBP and HOG. Each row holds the name and default values
    // the factory is expected to set for that family.
    const struct
    {
        int type;
        const char* name;
        int maxCatCount;
        int featSize;
    } families[] = {{0, "haarFeatureParams", 0, 1}, {1, "lbpFeatureParams", 256, 1}, {2, "HOGFeatureParams", 0, 36}};
    for (const auto& f : families) {
        const cv::Ptr<CvFeatureParams> params = CvFeatureParams::create(f.type);
        ASSERT_TRUE(params) << f.type;
        EXPECT_EQ(params->name, f.name);
        EXPECT_EQ(params->maxCatCount, f.maxCatCount);
        EXPECT_EQ(params->featSize, f.featSize);
        // Before init, an evaluator of each family reports no features.
        ASSERT_TRUE(CvFeatureEvaluator::create(f.type)) << f.type;
        EXPECT_EQ(CvFeatureEvaluator::create(f.type)->getFeatureCount(), 0);
    }
    // The dynamic casts confirm that the concrete class behind each pointer matches its type
    // number, not just its name.
    EXPECT_TRUE(dynamic_cast<CvHaarFeatureParams*>(CvFeatureParams::create(0).get()));
    EXPECT_TRUE(dynamic_cast<CvHaarEvaluator*>(CvFeatureEvaluator::create(0).get()));
    EXPECT_TRUE(dynamic_cast<CvLBPEvaluator*>(CvFeatureEvaluator::create(1).get()));
    EXPECT_TRUE(dynamic_cast<CvHOGEvaluator*>(CvFeatureEvaluator::create(2).get()));
    // Numbers just above and just below the valid range give empty pointers rather than throwing.
    for (int type : {3, -1}) {
        EXPECT_FALSE(CvFeatureParams::create(type));
        EXPECT_FALSE(CvFeatureEvaluator::create(type));
    }
}

TEST(FeatureParams, ReadAcceptsOnlyNonNegativeCategoriesAndPositiveSize)
{
    // Each body is the inside of one node. read must refuse a negative maxCatCount, a featSize of
    // zero, a missing featSize and a featSize that is not a number, while 0 categories and sizes
    // up to 36 pass.
    const struct
    {
        const char* body;
        bool accepted;
    } cases[] = {
        {"<maxCatCount>0</maxCatCount><featSize>1</featSize>", true},
        {"<maxCatCount>256</maxCatCount><featSize>36</featSize>", true},
        {"<maxCatCount>-1</maxCatCount><featSize>1</featSize>", false},
        {"<maxCatCount>0</maxCatCount><featSize>0</featSize>", false},
        {"<maxCatCount>0</maxCatCount>", false},
        {"<maxCatCount>0</maxCatCount><featSize>many</featSize>", false},
    };
    for (const auto& c : cases) {
        ReadBack back(NodeXml(c.body));
        CvFeatureParams params;
        EXPECT_EQ(params.read(back.node()), c.accepted) << c.body;
    }
    CvFeatureParams params;
    // An empty, default-constructed FileNode is refused as well.
    EXPECT_FALSE(params.read(cv::FileNode()));
}

TEST(FeatureParams, EachFamilyRoundTripsThroughStorage)
{
    for (int type = 0; type < 3; ++type) {
        const cv::Ptr<CvFeatureParams> written = CvFeatureParams::create(type);
        const cv::Ptr<CvFeatureParams> read = CvFeatureParams::create(type);
        // The reader starts from 99, so a read that left the fields untouched would not match the
        // written defaults.
        read->maxCatCount = 99;
        read->featSize = 99;
        ReadBack back(WrittenXml([&](cv::FileStorage& fs) { written->write(fs); }));
        ASSERT_TRUE(read->read(back.node())) << type;
        EXPECT_EQ(read->maxCatCount, written->maxCatCount);
        EXPECT_EQ(read->featSize, written->featSize);
    }
    CvHaarFeatureParams haar;
    // Mode is set to ALL and must come back as ALL through its text form, not only through the
    // shared values.
    haar.mode = CvHaarFeatureParams::ALL;
    CvHaarFeatureParams haarRead;
    ReadBack back(WrittenXml([&](cv::FileStorage& fs) { haar.write(fs); }));
    ASSERT_TRUE(haarRead.read(back.node()));
    EXPECT_EQ(haarRead.mode, CvHaarFeatureParams::ALL);
}

TEST(FeatureParams, HaarWritesModeTextAfterTheSharedValues)
{
    CvHaarFeatureParams params;
    params.mode = CvHaarFeatureParams::CORE;
    ReadBack back(WrittenXml([&](cv::FileStorage& fs) { params.write(fs); }));
    // Entry order is fixed: the shared values come first and mode last. The written defaults 0 and
    // 1 match the Haar row of the factory table.
    EXPECT_EQ(EntryNames(back.node()), (std::vector<std::string>{"maxCatCount", "featSize", "mode"}));
    EXPECT_EQ(static_cast<int>(back.node()["maxCatCount"]), 0);
    EXPECT_EQ(static_cast<int>(back.node()["featSize"]), 1);
    EXPECT_EQ(static_cast<std::string>(back.node()["mode"]), "CORE");

    // An unknown mode is refused before anything is written.
    params.mode = 5;
    // The storage lives in memory and the node is opened by hand, so the node can still be closed
    // after the throw and its contents inspected.
    cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    fs << "node" << "{";
    const cv::Exception e = CaughtError([&] { params.write(fs); });
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    // The failed condition names an empty mode string: 5 maps to no mode text, so write stops at
    // that check.
    EXPECT_EQ(e.err, "!modeStr.empty()");
    EXPECT_EQ(e.func, "CvHaarFeatureParams::write");
    EXPECT_EQ(e.file, "traincascade\\haarfeatures");
    fs << "}";
    ReadBack partial(fs.releaseAndGetString());
    // Not even the shared values may reach the node, so the mode text must be resolved before
    // maxCatCount is written.
    EXPECT_TRUE(EntryNames(partial.node()).empty());
}

TEST(FeatureParams, HaarReadNeedsOneOfTheModeTexts)
{
    const struct
    {
        const char* mode;
        bool accepted;
        int result;
    } cases[] = {
        {"<mode>BASIC</mode>", true, 0}, {"<mode>CORE</mode>", true, 1}, {"<mode>ALL</mode>", true, 2},
        {"<mode>core</mode>", false, -1}, {"<mode>1</mode>", false, 7}, {"", false, 7},
    };
    for (const auto& c : cases) {
        ReadBack back(NodeXml(std::string("<maxCatCount>0</maxCatCount><featSize>1</featSize>") + c.mode));
        CvHaarFeatureParams params;
        params.mode = 7;
        EXPECT_EQ(params.read(back.node()), c.accepted) << c.mode;
        EXPECT_EQ(params.mode, c.result) << c.mode;
    }
    // The shared values are checked first.
    ReadBack back(NodeXml("<maxCatCount>0</maxCatCount><featSize>0</featSize><mode>BASIC</mode>"));
    CvHaarFeatureParams params;
    // featSize 0 fails the shared check, so a valid BASIC mode cannot rescue the read.
    EXPECT_FALSE(params.read(back.node()));
}

TEST(FeatureParams, InitCopiesTheFamilyValuesAndHaarRefusesAnotherFamily)
{
    CvHaarFeatureParams source;
    source.maxCatCount = 3;
    source.featSize = 4;
    source.mode = CvHaarFeatureParams::ALL;
    CvHaarFeatureParams target;
    // init copies the shared values and the Haar mode from a Haar source.
    target.init(source);
    EXPECT_EQ(target.maxCatCount, 3);
    EXPECT_EQ(target.featSize, 4);
    EXPECT_EQ(target.mode, CvHaarFeatureParams::ALL);
    // name keeps the Haar text; init copies values, not the family's name.
    EXPECT_EQ(target.name, "haarFeatureParams");

    // An LBP source is refused with StsBadArg. The checks after it show the target keeps the
    // values the earlier copy gave it.
    const cv::Exception e = CaughtError([&] { target.init(CvLBPFeatureParams()); });
    EXPECT_EQ(e.code, cv::Error::StsBadArg);
    EXPECT_EQ(e.func, "CvHaarFeatureParams::init");
    EXPECT_EQ(target.mode, CvHaarFeatureParams::ALL);
    EXPECT_EQ(target.maxCatCount, 3);
}

TEST(FeatureParams, OnlyHaarPrintsItsMode)
{
    CvHaarFeatureParams haar;
    haar.mode = CvHaarFeatureParams::CORE;
    CoutCapture capture;
    haar.printAttrs();
    CvLBPFeatureParams().printAttrs();
    CvHOGFeatureParams().printAttrs();
    // LBP and HOG print nothing, so the whole captured output is Haar's single mode line.
    EXPECT_EQ(capture.text(), "mode: CORE\n");
}
