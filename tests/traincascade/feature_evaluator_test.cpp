/*
 * Tests the Haar, LBP and HOG feature evaluators through their shared interface. The tests expect
 * init to refuse a zero slot count, unusable windows and parameter records of the wrong type, and
 * to leave the evaluator without features or labels when it does. They also expect setImage to
 * check the image before storing it or its label, value reads outside the variables or slots to be
 * refused, writeUsedFeatures to check its map, and parallel reads to match exactly across thread
 * counts. Each test loops over the Families table, so one check covers all three types. The
 * Evaluator helper calls init in its constructor, so setImage and value reads can follow it at
 * once.
 */
#include "FeatureTestSupport.h"
#include "traincascade/HOGfeatures.h"
#include "traincascade/haarfeatures.h"
#include "traincascade/lbpfeatures.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <cstring>

using featuretests::CaughtError;
using featuretests::EntryNames;
using featuretests::RandomGreyImage;
using featuretests::ReadBack;
using featuretests::WrittenXml;

namespace evaluatortests {

// Per-type expectations shared by the test loops: the type code passed to both create functions,
// plus the function name and source unit that exceptions from init must report.
struct Family
{
    int type;
    const char* initFunction;
    // Compared with cv::Exception::file, so it holds the backslash-separated path as the exception
    // reports it.
    const char* unit;
    cv::Size window;  // a small window with features
    cv::Size tooSmall; // the largest refused window of one side
};

// The refused windows differ by family. Haar refuses width 1, LBP refuses height 2, and HOG
// refuses height 12 at width 24. The tests also try each one transposed.
const Family Families[] = {
    {CvFeatureParams::HAAR, "CvHaarEvaluator::init", "traincascade\\haarfeatures", cv::Size(6, 5), cv::Size(1, 24)},
    {CvFeatureParams::LBP, "CvLBPEvaluator::init", "traincascade\\lbpfeatures", cv::Size(7, 6), cv::Size(24, 2)},
    {CvFeatureParams::HOG, "CvHOGEvaluator::init", "traincascade\\HOGfeatures", cv::Size(24, 20), cv::Size(24, 12)},
};

// A family's evaluator set up with its default record.
struct Evaluator
{
    // The window may differ from family.window. The record is passed to init by raw pointer, so
    // params is kept as a member; that keeps the record alive beside the evaluator and lets a test
    // call init again with it.
    Evaluator(const Family& family, int slotCount, cv::Size window)
        : params(CvFeatureParams::create(family.type)), evaluator(CvFeatureEvaluator::create(family.type))
    {
        evaluator->init(params.get(), slotCount, window);
    }
    cv::Ptr<CvFeatureParams> params;
    cv::Ptr<CvFeatureEvaluator> evaluator;
};

// Every variable on every slot, computed the way the stage training does:
// one parallel loop over variables.
cv::Mat AllValues(const CvFeatureEvaluator& evaluator, int slotCount)
{
    // One variable per value of each feature. For example, 10 features of length 1 give 10 rows,
    // one column per slot.
    const int varCount = evaluator.getFeatureCount() * evaluator.getFeatureLength();
    cv::Mat values(varCount, slotCount, CV_32F);
    // Each range writes only its own rows of values, so threads never share an output row. The
    // evaluator is only read, through its const call operator.
    cv::parallel_for_(cv::Range(0, varCount), [&](const cv::Range& range) {
        for (int v = range.start; v < range.end; ++v) {
            float* row = values.ptr<float>(v);
            for (int s = 0; s < slotCount; ++s)
                row[s] = evaluator(v, s);
        }
    });
    return values;
}

} // namespace evaluatortests

using evaluatortests::Evaluator;
using evaluatortests::Families;

TEST(FeatureEvaluator, InitNeedsASampleSlotAndChangesNothingWhenRefused)
{
    for (const auto& family : Families) {
        const cv::Ptr<CvFeatureParams> params = CvFeatureParams::create(family.type);
        const cv::Ptr<CvFeatureEvaluator> evaluator = CvFeatureEvaluator::create(family.type);
        // Zero slots is refused. The tests check the assertion text, the function and the unit,
        // then check that nothing was built.
        const cv::Exception e = CaughtError([&] { evaluator->init(params.get(), 0, family.window); });
        EXPECT_EQ(e.code, cv::Error::StsAssert);
        EXPECT_EQ(e.err, "_maxSampleCount > 0");
        EXPECT_EQ(e.func, family.initFunction);
        EXPECT_EQ(e.file, family.unit);
        EXPECT_EQ(evaluator->getFeatureCount(), 0);
        EXPECT_TRUE(evaluator->getLabels().empty());
    }
}

TEST(FeatureEvaluator, InitRefusesWindowsWithoutFeaturesOrTooLargeForMemory)
{
    for (const auto& family : Families) {
        const cv::Ptr<CvFeatureParams> params = CvFeatureParams::create(family.type);
        // Tries the refused window, its transpose, an empty window and a negative width. Each must
        // give StsOutOfRange with a message containing "is too small for".
        for (const cv::Size window : {family.tooSmall, cv::Size(family.tooSmall.height, family.tooSmall.width),
                                      cv::Size(0, 0), cv::Size(-4, 30)}) {
            const cv::Ptr<CvFeatureEvaluator> evaluator = CvFeatureEvaluator::create(family.type);
            const cv::Exception e = CaughtError([&] { evaluator->init(params.get(), 10, window); });
            EXPECT_EQ(e.code, cv::Error::StsOutOfRange) << family.initFunction << window;
            EXPECT_NE(e.err.find("is too small for"), std::string::npos) << e.err;
            EXPECT_EQ(e.func, family.initFunction);
            EXPECT_TRUE(evaluator->getLabels().empty());
        }
        // A window whose sums overflow an int, or whose tables and features
        // could not be held, is refused before anything is allocated.
        const cv::Ptr<CvFeatureEvaluator> evaluator = CvFeatureEvaluator::create(family.type);
        // 1 << 20 is 1048576 pixels per side. Either a range refusal or a memory refusal is
        // accepted here.
        const cv::Exception huge = CaughtError([&] { evaluator->init(params.get(), 10, cv::Size(1 << 20, 1 << 20)); });
        EXPECT_TRUE(huge.code == cv::Error::StsOutOfRange || huge.code == cv::Error::StsNoMem) << huge.err;
        // 1 << 30 slots on a 64 x 64 window must be refused for memory, with the size named in MB.
        const cv::Exception many = CaughtError([&] { evaluator->init(params.get(), 1 << 30, cv::Size(64, 64)); });
        EXPECT_EQ(many.code, cv::Error::StsNoMem) << many.err;
        EXPECT_NE(many.err.find("MB of memory"), std::string::npos) << many.err;
        // Neither huge request may leave features behind.
        EXPECT_EQ(evaluator->getFeatureCount(), 0);
    }
    // Haar features grow with the fourth power of the window: a 400 x 400
    // window asks for billions of them and is refused at once.
    CvHaarFeatureParams haar;
    CvHaarEvaluator evaluator;
    // A single slot suffices, because the refusal depends only on the window.
    const cv::Exception e = CaughtError([&] { evaluator.init(&haar, 1, cv::Size(400, 400)); });
    EXPECT_EQ(e.code, cv::Error::StsOutOfRange) << e.err;
    EXPECT_NE(e.err.find("than the trainer can number"), std::string::npos) << e.err;
}

TEST(FeatureEvaluator, ValuesOutsideTheVariablesOrSlotsAreRefused)
{
    for (const auto& family : Families) {
        Evaluator e(family, 3, family.window);
        // Valid reads are variables 0 to varCount - 1 and slots 0 to 2.
        const int varCount = e.evaluator->getFeatureCount() * e.evaluator->getFeatureLength();
        for (int s = 0; s < 3; ++s)
            e.evaluator->setImage(RandomGreyImage(family.window, s), 1, s);
        // The last valid pair must read; each pair below steps just one past an edge.
        EXPECT_NO_THROW((*e.evaluator)(varCount - 1, 2));
        for (const auto& at : {std::pair{varCount, 0}, std::pair{-1, 0}, std::pair{0, 3}, std::pair{0, -1}}) {
            const cv::Exception error = CaughtError([&] { (*e.evaluator)(at.first, at.second); });
            EXPECT_EQ(error.code, cv::Error::StsOutOfRange) << at.first << " " << at.second;
        }
    }
    // Before init there is nothing to read.
    EXPECT_EQ(CaughtError([] { (*CvFeatureEvaluator::create(0))(0, 0); }).code, cv::Error::StsOutOfRange);
}

TEST(FeatureEvaluator, InitRefusesARecordOfAnotherShape)
{
    CvFeatureParams wrongSize;
    wrongSize.featSize = 2;
    CvLBPFeatureParams lbp;
    CvHOGFeatureParams hog;
    CvHaarFeatureParams badMode;
    badMode.mode = -1;
    const struct
    {
        int type;
        const CvFeatureParams* params;
        int code;
    } cases[] = {
        {CvFeatureParams::HAAR, &wrongSize, cv::Error::StsBadArg}, // Haar takes one value per feature
        {CvFeatureParams::HAAR, &lbp, cv::Error::StsBadArg},       // categories
        {CvFeatureParams::HAAR, &badMode, cv::Error::StsBadArg},   // no mode to generate with
        {CvFeatureParams::HAAR, nullptr, cv::Error::StsNullPtr},
        {CvFeatureParams::LBP, &hog, cv::Error::StsBadArg},
        {CvFeatureParams::HOG, &wrongSize, cv::Error::StsBadArg}, // values are split by 36
        {CvFeatureParams::HOG, &lbp, cv::Error::StsBadArg},
    };
    for (const auto& c : cases) {
        const cv::Ptr<CvFeatureEvaluator> evaluator = CvFeatureEvaluator::create(c.type);
        // Fixed slots and window, so only the record can be at fault.
        const cv::Exception e = CaughtError([&] { evaluator->init(c.params, 4, cv::Size(24, 24)); });
        EXPECT_EQ(e.code, c.code) << c.type << ": " << e.err;
        // Each refused record must leave the evaluator with no features.
        EXPECT_EQ(evaluator->getFeatureCount(), 0);
    }
    // A plain Haar-shaped record still lacks a mode.
    CvFeatureParams haarShaped;
    CvHaarEvaluator evaluator;
    EXPECT_EQ(CaughtError([&] { evaluator.init(&haarShaped, 4, cv::Size(24, 24)); }).code, cv::Error::StsBadArg);
}

TEST(FeatureEvaluator, SetImageChecksSizeThenSlotAndStoresTheLabel)
{
    for (const auto& family : Families) {
        Evaluator e(family, 5, family.window);
        const cv::Size w = family.window;
        const struct
        {
            cv::Mat img;
            int idx;
            const char* err;
        } refused[] = {
            // the column check comes first, even when the rows are wrong too
            {cv::Mat(w.height + 1, w.width - 1, CV_8UC1, cv::Scalar(1)), 0, "img.cols == winSize.width"},
            {cv::Mat(w.height - 1, w.width, CV_8UC1, cv::Scalar(1)), 0, "img.rows == winSize.height"},
            {cv::Mat(w.height, w.width, CV_8UC1, cv::Scalar(1)), 5, "idx < cls.rows"},
            {cv::Mat(w.height, w.width, CV_8UC1, cv::Scalar(1)), -1, "idx >= 0"},
            {cv::Mat(w.height, w.width, CV_8UC3, cv::Scalar(1, 2, 3)), 0, "img.type() == CV_8UC1"},
            {cv::Mat(w.height, w.width, CV_32FC1, cv::Scalar(1)), 0, "img.type() == CV_8UC1"},
            {cv::Mat(), 0, "img.cols == winSize.width"},
        };
        // Slot 0 is filled first so that any refused call which still wrote the image would change
        // the value at (0, 0).
        e.evaluator->setImage(cv::Mat(w, CV_8UC1, cv::Scalar(7)), 0, 0);
        const float before = (*e.evaluator)(0, 0);
        for (const auto& r : refused) {
            // Each refused call passes label 1. A label stored despite the refusal would therefore
            // show up as 1 at slot 0, not the 0 set above.
            const cv::Exception error = CaughtError([&] { e.evaluator->setImage(r.img, 1, r.idx); });
            EXPECT_EQ(error.code, cv::Error::StsAssert);
            EXPECT_EQ(error.err, r.err);
            EXPECT_EQ(error.func, "CvFeatureEvaluator::setImage");
            EXPECT_EQ(error.file, "traincascade\\features");
        }
        EXPECT_EQ(e.evaluator->getLabels(0), 0.0f);
        EXPECT_EQ((*e.evaluator)(0, 0), before);

        // Labels are kept as floats, one row per slot: five slots give five rows.
        e.evaluator->setImage(RandomGreyImage(w, 3), 1, 3);
        EXPECT_EQ(e.evaluator->getLabels(3), 1.0f);
        EXPECT_EQ(e.evaluator->getLabels().rows, 5);
        EXPECT_EQ(e.evaluator->getLabels().type(), CV_32FC1);
    }
}

TEST(FeatureEvaluator, WritesNoFeatureForAnUnusedMapAndRefusesAMapOfAnotherSize)
{
    for (const auto& family : Families) {
        Evaluator e(family, 1, family.window);
        const int varCount = e.evaluator->getFeatureCount() * e.evaluator->getFeatureLength();
        // -1 in every column marks every variable as unused, so the written node must hold only an
        // empty "features" entry.
        const cv::Mat unused(1, varCount, CV_32SC1, cv::Scalar(-1));
        ReadBack back(WrittenXml([&](cv::FileStorage& fs) { e.evaluator->writeUsedFeatures(fs, unused); }));
        EXPECT_EQ(EntryNames(back.node()), std::vector<std::string>{"features"});
        // OpenCV reads an empty sequence back as an empty node.
        EXPECT_EQ(back.node()["features"].size(), 0u);

        // Refused maps: one column too many, a float map, and an empty map.
        for (const cv::Mat& map : {cv::Mat(1, varCount + 1, CV_32SC1, cv::Scalar(0)),
                                   cv::Mat(1, varCount, CV_32FC1, cv::Scalar(0)), cv::Mat()}) {
            // An in-memory storage with a node already open, so only the map check can make the
            // call fail.
            cv::FileStorage fs(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
            fs << "node" << "{";
            const cv::Exception error = CaughtError([&] { e.evaluator->writeUsedFeatures(fs, map); });
            EXPECT_EQ(error.code, cv::Error::StsAssert);
            EXPECT_EQ(error.func, "CvFeatureEvaluator::writeUsedFeatures");
        }
    }
}

TEST(FeatureEvaluator, SecondInitStartsAfresh)
{
    for (const auto& family : Families) {
        Evaluator e(family, 2, family.window);
        const int count = e.evaluator->getFeatureCount();
        // A second init with three slots must rebuild, not append. The feature count stays the
        // same and the labels grow to three rows.
        e.evaluator->init(e.params.get(), 3, family.window);
        EXPECT_EQ(e.evaluator->getFeatureCount(), count);
        EXPECT_EQ(e.evaluator->getLabels().rows, 3);
    }
}

TEST(FeatureEvaluator, ParallelValuesAreIdenticalWithOneAndEightThreads)
{
    const int previousThreads = cv::getNumThreads();
    // Haar with mode ALL gives the largest Haar feature set, so the parallel loop has the most
    // work to split.
    const CvHaarFeatureParams haarAll = [] {
        CvHaarFeatureParams p;
        p.mode = CvHaarFeatureParams::ALL;
        return p;
    }();
    for (const auto& family : Families) {
        const int slotCount = 40;
        // HOG gets a 32 x 32 window, the others 12 x 12. HOG's refused window in the table is 24 x
        // 12, while the others have features at 12 x 12 or below.
        const cv::Size window = family.type == CvFeatureParams::HOG ? cv::Size(32, 32) : cv::Size(12, 12);
        const cv::Ptr<CvFeatureParams> params = CvFeatureParams::create(family.type);
        const cv::Ptr<CvFeatureEvaluator> evaluator = CvFeatureEvaluator::create(family.type);
        evaluator->init(family.type == CvFeatureParams::HAAR ? &haarAll : params.get(), slotCount, window);
        // Labels alternate 0 and 1, and seeds 100 + s give each slot its own image.
        for (int s = 0; s < slotCount; ++s)
            evaluator->setImage(RandomGreyImage(window, 100 + s), s % 2, s);

        cv::setNumThreads(1);
        const cv::Mat single = evaluatortests::AllValues(*evaluator, slotCount);
        cv::setNumThreads(8);
        const cv::Mat eight = evaluatortests::AllValues(*evaluator, slotCount);
        // The thread count is restored before the ASSERT below, which could return early and leave
        // eight threads set for later tests.
        cv::setNumThreads(previousThreads);
        ASSERT_EQ(single.size(), eight.size());
        // memcmp compares bits, so it is stricter than float equality and also catches a differing
        // sign of zero.
        EXPECT_EQ(std::memcmp(single.data, eight.data, single.total() * single.elemSize()), 0) << family.initFunction;
        // Guards against both runs matching only because every value is zero.
        EXPECT_GT(cv::countNonZero(single), 0);
    }
}
