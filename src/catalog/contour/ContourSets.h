#pragma once
// The group's three layouts: a point set (a matrix of one point per row, x and
// y in two columns or two channels), a contour set (an array item of point
// matrices, written as N x 2 CV_32S) and a contour hierarchy (one CV_32SC4 row
// per contour: next, previous, first child, parent; -1 for none).

#include <QString>
#include <opencv2/core.hpp>

class CRunArguments;
class CRunResults;

#include <vector>

// A point set read from a matrix item. The measuring functions of the library
// take integer and float points alike, so a floating matrix gives float
// points and nothing is truncated; any other matrix gives integer points.
// Two columns and two channels read the same.
class CContourPointSet
{
public:
    explicit CContourPointSet(const cv::Mat& matrix);

    bool IsFloat() const { return m_bFloat; }
    int Count() const;
    // Calls `call` with the points as the library takes them: a
    // std::vector<cv::Point2f> or a std::vector<cv::Point>.
    template <class Call>
    decltype(auto) Apply(Call&& call) const
    {
        return m_bFloat ? call(m_floats) : call(m_integers);
    }
    // Why the library would misread the set (a coordinate that is not a finite
    // number: the library sorts and sums them into nonsense); empty when it
    // reads it. `name` names the declaration.
    QString Problem(const QString& name) const;

private:
    bool m_bFloat = false;
    std::vector<cv::Point> m_integers;
    std::vector<cv::Point2f> m_floats;
};

// The point set of the declaration read next. One the library would misread
// fails the run (as a misread value does) with a text naming the declaration.
CContourPointSet ReadPointSet(CRunArguments& in, const CRunResults& out);

// The contours of a contour set, each matrix read as integer points (the
// drawing takes no others); a matrix that is no point set gives an empty
// contour in its place, so that indices and hierarchy rows stay aligned.
std::vector<std::vector<cv::Point>> ReadContourSet(const std::vector<cv::Mat>& matrices);

// The matrices of a contour set: N x 2 CV_32S each, x in column 0, y in column 1.
std::vector<cv::Mat> ContourSetMatrices(const std::vector<std::vector<cv::Point>>& contours);

// Why the hierarchy cannot go with `count` contours; empty when it can. The
// library follows its links without checking them: a link outside the set
// reads past the hierarchy, and a cycle loops (or recurses) forever. So the
// rows must match the contours, every link lie in range, children name their
// parent, siblings share one, and neither the parent nor the sibling links
// may cycle: then the links form a forest, which the drawing walks once.
QString ContourHierarchyProblem(const cv::Mat& hierarchy, int count);

// The library refuses to draw an empty contour. Each one gets a single point
// that lands outside the image, beyond the reach of a line of `thickness`,
// once `offset` is added: it draws nothing and keeps its place.
void StandInForEmptyContours(std::vector<std::vector<cv::Point>>& contours, int thickness, cv::Point offset);
