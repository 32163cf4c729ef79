/*
 * These tests check the writers that flatten tree nodes, tree splits, DPM detections and parameter
 * grids into matrices of fixed column layout. They check the exact values in each column, the
 * row-less matrices that empty input gives, and the grid reader's round trip. The reader must also
 * refuse other shapes without touching the grid it was given.
 */
#include "catalog/objectdetection/DpmDetectionConversions.h"
#include "catalog/statmodelml/ModelRecordConversions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Exact equality with a one-row list of values.
template <class T>
bool RowEquals(const cv::Mat& row, std::initializer_list<T> values)
{
    // Shape and element type are checked before any value, so a double row never matches a float
    // list. Values are compared exactly, with no tolerance.
    if (row.rows != 1 || row.cols != static_cast<int>(values.size()) || row.type() != cv::DataType<T>::type)
        return false;
    int c = 0;
    for (T value : values)
        if (row.at<T>(0, c++) != value)
            return false;
    return true;
}

TEST(RecordConversions, WritersMakeTheFixedLayouts)
{
    cv::Mat m;
    cv::ml::DTrees::Node node;
    node.value = 2.5; node.classIdx = 1; node.parent = -1; node.left = 3; node.right = 4;
    node.defaultDir = -1; node.split = 6;
    // The writer returns the row count, here 2 for two nodes. Each row is value, classIdx, parent,
    // left, right, defaultDir, split.
    EXPECT_EQ(DTreeNodesToMat(m, {node, node}), 2);
    EXPECT_TRUE(RowEquals<double>(m.row(1), {2.5, 1, -1, 3, 4, -1, 6})) << m;

    cv::ml::DTrees::Split split;
    split.varIdx = 3; split.inversed = true; split.quality = 0.75f; split.next = -1; split.c = 1.5f;
    split.subsetOfs = 8;
    EXPECT_EQ(DTreeSplitsToMat(m, {split}), 1);
    // The boolean inversed is stored as 1. The columns are varIdx, inversed, quality, next, c,
    // subsetOfs.
    EXPECT_TRUE(RowEquals<float>(m.row(0), {3, 1, 0.75f, -1, 1.5f, 8})) << m;

    EXPECT_EQ(DpmDetectionsToMat(m, {cv::dpm::DPMDetector::ObjectDetection(cv::Rect(1, 2, 3, 4), 0.5f, 7)}), 1);
    // The rectangle's x, y, width and height come first, then the score and the class id.
    EXPECT_TRUE(RowEquals<float>(m.row(0), {1, 2, 3, 4, 0.5f, 7})) << m;

    EXPECT_EQ(ParamGridToMat(m, cv::ml::ParamGrid(0.1, 500, 5)), 1);
    // A grid is a single row of min, max and logStep.
    EXPECT_TRUE(RowEquals<double>(m, {0.1, 500, 5})) << m;
}

TEST(RecordConversions, EmptyVectorsGiveMatricesWithoutRows)
{
    struct Case { const char* name; std::function<int(cv::Mat&)> write; int cols, type; };
    const Case cases[] = {
        {"nodes", [](cv::Mat& m) { return DTreeNodesToMat(m, {}); }, 7, CV_64FC1},
        {"splits", [](cv::Mat& m) { return DTreeSplitsToMat(m, {}); }, 6, CV_32FC1},
        {"detections", [](cv::Mat& m) { return DpmDetectionsToMat(m, {}); }, 6, CV_32FC1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a filled 2 x 2 8-bit matrix shows that the writer replaces both shape and
        // type rather than keeping them.
        cv::Mat m = cv::Mat::ones(2, 2, CV_8U);
        EXPECT_EQ(c.write(m), 0);
        EXPECT_EQ(m.rows, 0);
        EXPECT_EQ(m.cols, c.cols);
        EXPECT_EQ(m.type(), c.type);
    }
}

TEST(RecordConversions, ParamGridRoundTripsAndRefusesOddMatrices)
{
    cv::Mat m;
    cv::ml::ParamGrid grid(0.01, 100, 7), gridBack;
    ParamGridToMat(m, grid);
    EXPECT_EQ(MatToParamGrid(m, gridBack), 1);
    EXPECT_EQ(gridBack.minVal, 0.01);
    EXPECT_EQ(gridBack.maxVal, 100);
    EXPECT_EQ(gridBack.logStep, 7);

    const int sizes[3] = {2, 3, 4};
    const cv::Mat cube(3, sizes, CV_64F, cv::Scalar(7));
    cv::ml::ParamGrid kept(1, 2, 3);
    // Each odd matrix must be refused with −1: float elements, two columns, no rows, and a
    // three-dimensional cube.
    for (const cv::Mat& odd : {cv::Mat(cv::Mat::ones(1, 3, CV_32F)), cv::Mat(cv::Mat::ones(1, 2, CV_64F)),
                               cv::Mat(0, 3, CV_64F), cube})
        EXPECT_EQ(MatToParamGrid(odd, kept), -1);
    // A refused read must leave the grid it was given unchanged.
    EXPECT_EQ(kept.minVal, 1);
    EXPECT_EQ(kept.maxVal, 2);
    EXPECT_EQ(kept.logStep, 3);
}

} // namespace
