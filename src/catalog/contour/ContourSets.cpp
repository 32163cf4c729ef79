/*
 * Converts matrices into the point-set, contour-set and hierarchy forms the contour functions use,
 * and checks inputs the library would mishandle. Reading turns a matrix into a CContourPointSet,
 * or a list of matrices into integer contours. Writing packs found contours into views of one
 * shared buffer. ContourHierarchyProblem checks a hierarchy's shape, then its link ranges, then
 * the agreement of its links, then searches the parent and next links for cycles. The drawing runs
 * StandInForEmptyContours after that check.
 */
#include "catalog/contour/ContourSets.h"

#include "calls/ArgumentHelpers.h"
#include "calls/RunArguments.h"
#include "calls/RunResults.h"
#include "data/MatrixConversions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

CContourPointSet::CContourPointSet(const cv::Mat& matrix)
{
    const int depth = matrix.depth();
    // Half, single and double floats keep their fractions as float points; every other depth,
    // signed or unsigned, becomes integer points.
    m_bFloat = depth == CV_32F || depth == CV_64F || depth == CV_16F;
    if (m_bFloat)
        MatToPoints2f(matrix, m_floats);
    else
        MatToPoints(matrix, m_integers);
}

int CContourPointSet::Count() const
{
    // Counts whichever vector the depth chose; the other one stays empty.
    return static_cast<int>(m_bFloat ? m_floats.size() : m_integers.size());
}

QString CContourPointSet::Problem(const QString& name) const
{
    // Only float points can be non-finite, and an integer set leaves m_floats empty, so an integer
    // set never reports a problem.
    for (size_t i = 0; i < m_floats.size(); ++i) {
        if (!std::isfinite(m_floats[i].x) || !std::isfinite(m_floats[i].y))
            return QStringLiteral("the point %1 of %2 has a coordinate that is not a finite number.").arg(i).arg(name);
    }
    return QString();
}

CContourPointSet ReadPointSet(CRunArguments& in, const CRunResults& out)
{
    // The config is taken before the matrix is read so the error text can name the declaration.
    const CParameterConfig* config = in.Next();
    CContourPointSet points(in.Matrix());
    // A problem throws, prefixed with the function's name, instead of returning a set the library
    // would misread.
    if (const QString problem = points.Problem(config->m_strName); !problem.isEmpty())
        throw CRunArgumentError(out.Function() + QStringLiteral(": ") + problem);
    return points;
}

std::vector<std::vector<cv::Point>> ReadContourSet(const std::vector<cv::Mat>& matrices)
{
    // One slot per matrix, filled in place, so contour i always comes from matrix i.
    std::vector<std::vector<cv::Point>> contours(matrices.size());
    for (size_t i = 0; i < matrices.size(); ++i)
        MatToPoints(matrices[i], contours[i]);
    return contours;
}

std::vector<cv::Mat> ContourSetMatrices(const std::vector<std::vector<cv::Point>>& contours)
{
    std::vector<cv::Mat> matrices(contours.size());
    size_t total = 0;
    for (const std::vector<cv::Point>& contour : contours)
        total += contour.size();
    // Past INT_MAX points, one block cannot be indexed by int rows, so each contour gets its own
    // matrix instead.
    if (total > static_cast<size_t>(INT_MAX)) {
        for (size_t i = 0; i < contours.size(); ++i)
            PointsToMat(matrices[i], contours[i], 0);
        return matrices;
    }
    static_assert(sizeof(cv::Point) == 2 * sizeof(int));
    // A picture gives thousands of small contours: their matrices are rows of
    // one block, allocated once, each a matrix of its own rows.
    cv::Mat block(static_cast<int>(total), 2, CV_32S);
    int row = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
        const int count = static_cast<int>(contours[i].size());
        // A view into block, not a copy: every returned matrix shares the one buffer. An empty
        // contour gets a view of zero rows.
        matrices[i] = block.rowRange(row, row + count);
        // memcpy is skipped for an empty contour, whose data pointer need not be usable.
        if (count > 0)
            std::memcpy(matrices[i].data, contours[i].data(), contours[i].size() * sizeof(cv::Point));
        row += count;
    }
    return matrices;
}

namespace {

// A contour on a cycle of the links (each contour has at most one), -1 when
// following them from anywhere ends.
int ContourOnLinkCycle(const std::vector<int>& links)
{
    // A contour is Unseen before any walk reaches it, OnPath while the current walk holds it, and
    // Ended once it is known to reach -1 or an earlier finished path.
    enum : char { Unseen, OnPath, Ended };
    std::vector<char> state(links.size(), Unseen);
    for (size_t start = 0; start < links.size(); ++start) {
        int at = static_cast<int>(start);
        // Expects every link to be -1 or a valid index, as ContourHierarchyProblem ensures before
        // calling.
        while (at >= 0 && state[static_cast<size_t>(at)] == Unseen) {
            state[static_cast<size_t>(at)] = OnPath;
            at = links[static_cast<size_t>(at)];
        }
        // Reaching a contour already on this walk closes a cycle. With links {1,2,0}, the walk
        // from 0 marks 0, 1 and 2, then returns to 0.
        if (at >= 0 && state[static_cast<size_t>(at)] == OnPath)
            return at;
        // Retraces the walk and marks it Ended, so no contour is walked twice and the whole search
        // stays linear. With {1,-1,1}, the walk from 2 stops at the already-Ended 1.
        for (int v = static_cast<int>(start); v >= 0 && state[static_cast<size_t>(v)] == OnPath;
             v = links[static_cast<size_t>(v)])
            state[static_cast<size_t>(v)] = Ended;
    }
    return -1;
}

enum EHierarchyLink { LinkNext = 0, LinkPrevious = 1, LinkChild = 2, LinkParent = 3 };

}  // namespace

QString ContourHierarchyProblem(const cv::Mat& hierarchy, int count)
{
    // Accepts a single row or a single column, as long as the element count matches the contours.
    const bool oneLine = hierarchy.dims == 2 && (hierarchy.rows == 1 || hierarchy.cols == 1);
    if (hierarchy.type() != CV_32SC4 || !oneLine || hierarchy.total() != static_cast<size_t>(count)) {
        return QStringLiteral("the hierarchy must hold one CV_32SC4 row per contour (%1 contours); it is %2 x %3 %4.")
            .arg(count)
            .arg(hierarchy.rows)
            .arg(hierarchy.cols)
            .arg(MatrixTypeText(hierarchy));
    }
    // A non-continuous matrix is cloned so that h can step across every row as one array.
    const cv::Mat rows = hierarchy.isContinuous() ? hierarchy : hierarchy.clone();
    const cv::Vec4i* h = rows.ptr<cv::Vec4i>();
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 4; ++k) {
            // Every link, including previous, must be -1 or a valid contour index before any of
            // them is followed below.
            if (h[i][k] < -1 || h[i][k] >= count)
                return QStringLiteral("the hierarchy row %1 links to contour %2, outside -1 to %3.")
                    .arg(i)
                    .arg(h[i][k])
                    .arg(count - 1);
        }
    }
    std::vector<int> parents(static_cast<size_t>(count)), nexts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int child = h[i][LinkChild];
        // The first child must name i as its parent.
        if (child >= 0 && h[child][LinkParent] != i)
            return QStringLiteral("the hierarchy row %1 names contour %2 its first child, whose parent is %3.")
                .arg(i)
                .arg(child)
                .arg(h[child][LinkParent]);
        const int next = h[i][LinkNext];
        // Siblings must share a parent, so a top-level contour's next sibling must also have
        // parent -1.
        if (next >= 0 && h[next][LinkParent] != h[i][LinkParent])
            return QStringLiteral("the hierarchy row %1 names contour %2 its next sibling, which has another parent.")
                .arg(i)
                .arg(next);
        parents[static_cast<size_t>(i)] = h[i][LinkParent];
        nexts[static_cast<size_t>(i)] = next;
    }
    // The range and agreement checks alone allow loops, such as two contours that are each other's
    // parent, so both link kinds are searched for cycles.
    if (const int at = ContourOnLinkCycle(parents); at >= 0)
        return QStringLiteral("the hierarchy's parent links run in a cycle through contour %1.").arg(at);
    if (const int at = ContourOnLinkCycle(nexts); at >= 0)
        return QStringLiteral("the hierarchy's next links run in a cycle through contour %1.").arg(at);
    return QString();
}

void StandInForEmptyContours(std::vector<std::vector<cv::Point>>& contours, int thickness, cv::Point offset)
{
    // A line reaches half its thickness (plus its smoothing) past its points.
    const long long margin = (thickness < 0 ? 0LL : thickness / 2 + 1LL) + 8;
    // Moves the point by -margin and then subtracts the offset, so it lands at -margin once the
    // drawing adds the offset back. The result is clamped to the int range.
    const auto coordinate = [margin](int shift) {
        return static_cast<int>(std::clamp(-margin - shift, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
    };
    const cv::Point outside(coordinate(offset.x), coordinate(offset.y));
    for (std::vector<cv::Point>& contour : contours)
        if (contour.empty())
            contour.push_back(outside);
}
