#pragma once
// The statistical models' records as matrices, one row per record, in the
// layouts the model functions show and read back.

#include <opencv2/core.hpp>
#include <opencv2/ml.hpp>

#include <vector>

// Each (re)creates the matrix and returns the record count.
// N x 7 CV_64F: value, classIdx, parent, left, right, defaultDir, split.
int DTreeNodesToMat(cv::Mat& matrix, const std::vector<cv::ml::DTrees::Node>& nodes);
// N x 6 CV_32F: varIdx, inversed (0 or 1), quality, next, c, subsetOfs.
int DTreeSplitsToMat(cv::Mat& matrix, const std::vector<cv::ml::DTrees::Split>& splits);
// 1 x 3 CV_64F: minVal, maxVal, logStep. Returns 1.
int ParamGridToMat(cv::Mat& matrix, const cv::ml::ParamGrid& grid);

// 1 and the grid from elements (0, 0..2) when the matrix is CV_64F with at
// least 3 columns and a row; else -1 and the grid untouched.
int MatToParamGrid(const cv::Mat& matrix, cv::ml::ParamGrid& grid);
