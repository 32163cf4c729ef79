#pragma once
// Conversions between matrices and the values the functions work on: single
// elements as tagged values, per-channel value planes, and the fixed matrix
// layouts of the library's record vectors (one row per record).
//
// Every read or write checks the position against the matrix first: a
// position outside a two-dimensional matrix is refused, never touched.

#include "common/VariantValue.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

// ------------------------------------------------------------ single elements
// Results: 0 done, -1 refused (nothing read or written).

// Element (row, column, channel) as BYTE (8U, 8S: the raw byte), INT (16U, 16S,
// 32S), FLOAT (32F, 16F widened) or DOUBLE (64F). -1 when the position or the
// channel lies outside the matrix; the value is left as it was.
int GetMatElement(const cv::Mat& matrix, CVariantValue& value, int row, int column, int channel);
// Writes the value converted to the depth (GetByte, GetInt keeping the low 16
// bits for 16U/16S, GetInt, GetFloat, GetDouble, GetFloat narrowed to half).
// -1 when the position or the channel lies outside the matrix.
int SetMatElement(const CVariantValue& value, cv::Mat& matrix, int row, int column, int channel);

// -1 when row or column lies outside the matrix (out untouched); else 0 and the
// element converted (truncated toward zero for ints); a channel outside the
// element gives 0.
int GetMatElementAsInt(const cv::Mat& matrix, int& value, int row, int column, int channel);
int GetMatElementAsFloat(const cv::Mat& matrix, float& value, int row, int column, int channel);
int GetMatElementAsDouble(const cv::Mat& matrix, double& value, int row, int column, int channel);

// -1 when row or column lies outside the matrix; else 0 (also when the channel
// was refused and nothing was written).
int SetMatElementFromInt(cv::Mat& matrix, int value, int row, int column, int channel);
int SetMatElementFromFloat(cv::Mat& matrix, float value, int row, int column, int channel);

// Copies one whole element (all channels) byte for byte. -1 when either
// position lies outside its matrix or the element types differ.
int CopyMatElement(const cv::Mat& source, int sourceRow, int sourceColumn, cv::Mat& target, int targetRow,
                   int targetColumn);

// Elements (0..3, 0) of channel 0 as doubles when the matrix has more than 3
// rows; otherwise (and for an element that cannot be read) the outs stay.
// Returns 0.
int MatToDouble4(const cv::Mat& matrix, double& v0, double& v1, double& v2, double& v3);

// --------------------------------------------------------------- value planes

// One plane per channel, each of the matrix's size and value type; element
// (r, c) of plane k is element (r, c, k). Count = channel count. A matrix that
// is not two-dimensional, or a plane too large to hold, gives no planes and
// count 0.
std::vector<CMatrixBlob> SplitMatToBlobs(const cv::Mat& matrix, int* count = nullptr);
// Writes element (r, c, k) of the matrix from element (r, c) of plane k for
// k < n. The matrix must have at least n channels and each plane the matrix's
// size and value type; otherwise nothing is written and -1 is returned. 0 done.
int MergeBlobsToMat(const std::vector<CMatrixBlob>& planes, int n, cv::Mat& matrix);

// --------------------------------------------------- vectors to matrices
// Each (re)creates the matrix with one row per record (possibly none) and
// returns the record count.

// N x 4 CV_32F: queryIdx, trainIdx, imgIdx, distance.
int MatchesToFloatMat(cv::Mat& matrix, const std::vector<cv::DMatch>& matches);
// N x 7 CV_32F: pt.x, pt.y, size, angle, response, octave, class_id.
int KeyPointsToMat(cv::Mat& matrix, const std::vector<cv::KeyPoint>& keypoints);
// N x 2 CV_32F (x, y) whatever the mode.
int Points2fToMat(cv::Mat& matrix, const std::vector<cv::Point2f>& points, int mode = 0);
// N x 2 CV_32S (x, y) for mode 0, else N x 1 CV_32SC2.
int PointsToMat(cv::Mat& matrix, const std::vector<cv::Point>& points, int mode = 0);
// N x 4 CV_32S (x, y, width, height) for mode 0, else N x 1 CV_32SC4. Any record
// of four ints (a contour hierarchy entry) keeps its order.
int RectsToMat(cv::Mat& matrix, const std::vector<cv::Rect>& rects, int mode = 0);
int RectsToMat(cv::Mat& matrix, const std::vector<cv::Vec4i>& records, int mode = 0);

// --------------------------------------------------- matrices to vectors
// Each clears the vector, appends one record per row when the matrix has the
// columns (or channels) the layout needs and at least one row, and returns the
// vector's size. Any depth is read and converted; a field that cannot be read
// keeps the record's default.

// More than 3 columns: columns 0..2 as ints, column 3 as float.
int MatToDMatches(const cv::Mat& matrix, std::vector<cv::DMatch>& matches);
// More than 6 columns: columns 0..4 as floats, 5 and 6 as ints.
int MatToKeyPoints(const cv::Mat& matrix, std::vector<cv::KeyPoint>& keypoints);
// More than one column or channel: x = (r, 0, 0); y = (r, 1, 0) with more than
// one column, else (r, 0, 1).
int MatToPoints2f(const cv::Mat& matrix, std::vector<cv::Point2f>& points);
int MatToPoints(const cv::Mat& matrix, std::vector<cv::Point>& points);
// More than 3 columns or channels: columns 0..3 of channel 0, or with fewer
// than 4 columns channels 0..3 of column 0.
int MatToRects(const cv::Mat& matrix, std::vector<cv::Rect>& rects);

// ------------------------------------------------------------------- filters

// Points with x > 0 and y > 0, in order. Clears the output first; returns its size.
int KeepPositivePoints(const std::vector<cv::Point>& points, std::vector<cv::Point>& kept);
// Rectangles with width > 0 and height > 0, in order.
int KeepNonEmptyRects(const std::vector<cv::Rect>& rects, std::vector<cv::Rect>& kept);

// ------------------------------------------------- three-dimensional matrices

// Stacks n two-dimensional matrices of one size and type into an
// n x rows x columns matrix, plane i holding matrix i. Returns n; 0 for an
// empty vector and -1 when a matrix differs from the first in size or type or
// is not two-dimensional (the output is untouched in both cases).
int MatsToMat3D(cv::Mat& matrix, const std::vector<cv::Mat>& matrices);
// One new matrix per plane of a three-dimensional matrix. Clears the vector;
// returns its size (0 for a matrix that is not three-dimensional).
int Mat3DToMats(const cv::Mat& matrix, std::vector<cv::Mat>& matrices);

// ----------------------------------------------------------------- polygons

using Polygons = std::vector<std::vector<cv::Point>>;

// Cuts the rows of a point matrix (x column 0, y column 1, as ints) into
// polygons of the given lengths, taken in order while each is greater than 0
// and not greater than the rows left. Nothing (count untouched) when the matrix
// has fewer than 2 columns or no rows.
std::optional<Polygons> MatToPolygons(const cv::Mat& matrix, const int* lengths, int lengthCount,
                                      int& polygonCount);
