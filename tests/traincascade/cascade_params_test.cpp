/*
 * Checks reading, writing and printing of the cascade parameter record. Write emits stage type,
 * feature type, height and width in that order, and read restores them or returns false for a
 * malformed node. printAttrs reports the read values, and write asserts on an unknown stage or
 * feature kind before any entry is written. Each case goes through in-memory XML, using WrittenXml
 * to produce the text and ReadBack to parse it.
 */
#include "FeatureTestSupport.h"
#include "traincascade/cascadeclassifier.h"

#include <gtest/gtest.h>

using featuretests::CaughtError;
using featuretests::CoutCapture;
using featuretests::EntryNames;
using featuretests::NodeXml;
using featuretests::ReadBack;
using featuretests::WrittenXml;

TEST(CascadeParams, DefaultRecordWritesBoostHaar24x24InOrderAndReadsBackIdentical)
{
    // A default record is a BOOST stage on HAAR features with a 24 x 24 window.
    CvCascadeParams params;
    EXPECT_EQ(params.name, "cascadeParams");
    const std::string xml = WrittenXml([&](cv::FileStorage& fs) { params.write(fs); });
    ReadBack back(xml);
    const cv::FileNode node = back.node();
    EXPECT_EQ(EntryNames(node), (std::vector<std::string>{"stageType", "featureType", "height", "width"}));
    EXPECT_EQ(static_cast<std::string>(node["stageType"]), "BOOST");
    EXPECT_EQ(static_cast<std::string>(node["featureType"]), "HAAR");
    EXPECT_EQ(static_cast<int>(node["height"]), 24);
    EXPECT_EQ(static_cast<int>(node["width"]), 24);

    // Every field survives a round trip, for each feature kind.
    for (int featureType = 0; featureType < 3; ++featureType) {
        CvCascadeParams written;
        written.featureType = featureType;
        written.winSize = cv::Size(20, 31);
        CvCascadeParams read;
        read.stageType = -7;
        ReadBack stored(WrittenXml([&](cv::FileStorage& fs) { written.write(fs); }));
        ASSERT_TRUE(read.read(stored.node())) << featureType;
        EXPECT_EQ(read.stageType, CvCascadeParams::BOOST);
        EXPECT_EQ(read.featureType, featureType);
        EXPECT_EQ(read.winSize, cv::Size(20, 31));
    }
}

TEST(CascadeParams, ReadRefusesMalformedNodes)
{
    // Type names are matched as exact upper-case text, and a number in their place is refused.
    // Both sizes have to be present and positive.
    const struct
    {
        const char* body;
        const char* why;
    } cases[] = {
        {"<stageType>boost</stageType><featureType>HAAR</featureType><height>24</height><width>24</width>",
         "stage type in lower case"},
        {"<stageType>1</stageType><featureType>HAAR</featureType><height>24</height><width>24</width>",
         "numeric stage type"},
        {"<stageType>BOOST</stageType><featureType>haar</featureType><height>24</height><width>24</width>",
         "unknown feature type"},
        {"<stageType>BOOST</stageType><featureType>0</featureType><height>24</height><width>24</width>",
         "numeric feature type"},
        {"<stageType>BOOST</stageType><featureType>HOG</featureType><height>24</height>", "missing width"},
        {"<stageType>BOOST</stageType><featureType>HOG</featureType><height>0</height><width>24</width>",
         "zero height"},
        {"<stageType>BOOST</stageType><featureType>LBP</featureType><height>-3</height><width>24</width>",
         "negative height"},
        // OpenCV reads a text or a sequence as INT_MAX: a damaged size must not pass as a huge window.
        {"<stageType>BOOST</stageType><featureType>LBP</featureType><height>abc</height><width>24</width>",
         "text height"},
        {"<stageType>BOOST</stageType><featureType>LBP</featureType><height>24</height><width>1 2</width>",
         "sequence width"},
        {"", "empty map"},
    };
    // Each body is wrapped as a map and has to make read return false.
    for (const auto& c : cases) {
        ReadBack back(NodeXml(c.body));
        CvCascadeParams params;
        EXPECT_FALSE(params.read(back.node())) << c.why;
    }
    CvCascadeParams params;
    // An empty file node is refused as well.
    EXPECT_FALSE(params.read(cv::FileNode()));
    // A node that is not a map is refused, not indexed (OpenCV would assert).
    ReadBack sequence("<?xml version=\"1.0\"?>\n<opencv_storage>\n<node>1 2 3</node>\n</opencv_storage>\n");
    EXPECT_FALSE(params.read(sequence.node()));
    ReadBack text("<?xml version=\"1.0\"?>\n<opencv_storage>\n<node>BOOST</node>\n</opencv_storage>\n");
    EXPECT_FALSE(params.read(text.node()));
}

TEST(CascadeParams, PrintsReadValues)
{
    ReadBack back(NodeXml(
        "<stageType>BOOST</stageType><featureType>LBP</featureType><height>20</height><width>30</width>"));
    CvCascadeParams params;
    ASSERT_TRUE(params.read(back.node()));
    CoutCapture capture;
    // The print gives width before height, the opposite of their order in the file.
    params.printAttrs();
    EXPECT_EQ(capture.text(), "stageType: BOOST\nfeatureType: LBP\nsampleWidth: 30\nsampleHeight: 20\n");
}

TEST(CascadeParams, WriteRefusesUnknownKindsBeforeWritingAnything)
{
    // Stage type 1 is unknown and fails even with feature 0; feature types 3 and -1 are unknown
    // alongside a known stage.
    for (const auto& [stageType, featureType] : {std::pair{1, 0}, std::pair{0, 3}, std::pair{0, -1}}) {
        CvCascadeParams params;
        params.stageType = stageType;
        params.featureType = featureType;
        cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
        // A map is opened so the storage is in a valid state when write throws; it is closed after
        // the throw and then checked for entries.
        fs << "node" << "{";
        const cv::Exception e = CaughtError([&] { params.write(fs); });
        EXPECT_EQ(e.code, cv::Error::StsAssert);
        // The assertion text names the check that failed, and the stage is checked before the
        // feature.
        EXPECT_EQ(e.err, stageType != 0 ? "!stageTypeStr.empty()" : "!featureTypeStr.empty()");
        EXPECT_EQ(e.func, "CvCascadeParams::write");
        // The function and file recorded with the assertion are checked as well.
        EXPECT_EQ(e.file, "traincascade\\cascadeclassifier");
        fs << "}";
        ReadBack back(fs.releaseAndGetString());
        // No entry was written before the assertion fired.
        EXPECT_TRUE(EntryNames(back.node()).empty());
    }
}
