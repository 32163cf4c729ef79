/*
 * Copies decision-tree nodes, tree splits and SVM search grids field by field into newly allocated
 * matrices, one row per record, and reads a grid back from one. Each writer replaces whatever the
 * caller's matrix held and returns its row count. The grid reader checks shape and depth before it
 * writes anything, so a matrix it refuses leaves the grid as it was.
 */
#include "catalog/statmodelml/ModelRecordConversions.h"

#include "data/MatrixConversions.h"

int DTreeNodesToMat(cv::Mat& matrix, const std::vector<cv::ml::DTrees::Node>& nodes)
{
    const int n = static_cast<int>(nodes.size());
    // An empty node list gives a matrix of zero rows and a return of 0. The integer fields widen
    // to double without loss.
    matrix = cv::Mat(n, 7, CV_64F);
    for (int i = 0; i < n; ++i) {
        const cv::ml::DTrees::Node& node = nodes[i];
        double* row = matrix.ptr<double>(i);
        row[0] = node.value;
        row[1] = node.classIdx;
        row[2] = node.parent;
        row[3] = node.left;
        row[4] = node.right;
        row[5] = node.defaultDir;
        row[6] = node.split;
    }
    return n;
}

int DTreeSplitsToMat(cv::Mat& matrix, const std::vector<cv::ml::DTrees::Split>& splits)
{
    const int n = static_cast<int>(splits.size());
    // Indexes are stored as floats, which hold integers exactly only up to 2^24 (16,777,216).
    matrix = cv::Mat(n, 6, CV_32F);
    for (int i = 0; i < n; ++i) {
        const cv::ml::DTrees::Split& split = splits[i];
        float* row = matrix.ptr<float>(i);
        row[0] = static_cast<float>(split.varIdx);
        row[1] = split.inversed ? 1.0f : 0.0f;
        row[2] = split.quality;
        row[3] = static_cast<float>(split.next);
        row[4] = split.c;
        row[5] = static_cast<float>(split.subsetOfs);
    }
    return n;
}

int ParamGridToMat(cv::Mat& matrix, const cv::ml::ParamGrid& grid)
{
    matrix = cv::Mat(1, 3, CV_64F);
    double* row = matrix.ptr<double>(0);
    row[0] = grid.minVal;
    row[1] = grid.maxVal;
    row[2] = grid.logStep;
    return 1;
}

int MatToParamGrid(const cv::Mat& matrix, cv::ml::ParamGrid& grid)
{
    // Extra rows or columns are accepted and ignored. An integer or float matrix is refused, not
    // converted, so the grid keeps the caller's values.
    if (matrix.dims != 2 || matrix.rows <= 0 || matrix.cols < 3 || matrix.depth() != CV_64F)
        return -1;
    GetMatElementAsDouble(matrix, grid.minVal, 0, 0, 0);
    GetMatElementAsDouble(matrix, grid.maxVal, 0, 1, 0);
    GetMatElementAsDouble(matrix, grid.logStep, 0, 2, 0);
    return 1;
}
