#include "catalog/imagedrawing/PolygonDrawingFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/imgproc.hpp>

#include <variant>
#include <vector>

namespace {

// The polygons of a run, or the text that refuses it.
using PolygonCut = std::variant<Polygons, QString>;

// The rows of `pts` cut into polygons of the lengths in column 0 of `npts`,
// in order. The cut ends at a length of 0 or less, or at one reaching past
// the rows left: the polygons before it are drawn, and nothing is read past
// the points. Rows after the last polygon stay unused. Refused when no
// polygon fits, since nothing would be drawn.
PolygonCut CutPolygonsByLengths(const cv::Mat& pts, const cv::Mat& npts)
{
    if (pts.rows < 1 || pts.cols < 2)
        return QStringLiteral("pts needs at least one row and 2 columns (x, y); it has %1 x %2.")
            .arg(pts.rows)
            .arg(pts.cols);
    const std::vector<int> lengths = MatColumnToIntArray(npts, 0);
    if (lengths.empty())
        return QStringLiteral("npts holds no length: its column 0 gives the number of points of each polygon.");
    int count = 0;
    Polygons polygons =
        MatToPolygons(pts, lengths.data(), static_cast<int>(lengths.size()), count).value_or(Polygons());
    if (polygons.empty())
        return QStringLiteral("npts asks %1 points for polygon 0, but pts has %2 rows: no polygon to draw.")
            .arg(lengths.front())
            .arg(pts.rows);
    return polygons;
}

// One polygon per matrix of the array, in order, up to the first matrix that
// gives no point. Refused when none gives a point.
PolygonCut PolygonsOfArray(const std::vector<cv::Mat>& matrices)
{
    std::vector<std::vector<cv::Point>> lists(matrices.size());
    size_t total = 0;
    for (size_t i = 0; i < matrices.size(); ++i)
        total += static_cast<size_t>(MatToPoints(matrices[i], lists[i]));
    if (total == 0)
        return QStringLiteral("array_of_points gives no point: each of its matrices holds the points of one "
                              "polygon, one point per row.");
    Polygons polygons;
    for (std::vector<cv::Point>& list : lists) {
        if (list.empty())
            break;
        polygons.push_back(std::move(list));
    }
    return polygons;
}

// Outlines, or for closed ones a negative thickness, the fill the library's
// own closed shapes give for it (its polylines would refuse the value). An
// open line has nothing to fill: the refusal's text then, else empty.
QString DrawPolylines(const cv::Mat& image, const Polygons& polygons, bool isClosed,
                      const ImageDrawing::SLineStyle& style)
{
    if (style.thickness >= 0)
        cv::polylines(image, polygons, isClosed, style.color, style.thickness, style.lineType, style.shift);
    else if (isClosed)
        cv::fillPoly(image, polygons, style.color, style.lineType, style.shift);
    else
        return ImageDrawing::ThinLineProblem(style.thickness, 0);
    return QString();
}

}  // namespace

int CImageDrawingFillConvexPoly::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    std::vector<cv::Point> points;
    MatToPoints(in.Matrix(), points);
    const cv::Scalar color = in.Scalar();
    const int lineType = in.Choice();
    const int shift = in.Int();
    if (points.empty())
        return out.Refuse(QStringLiteral("pts gives no point: it needs one point per row, x and y in columns 0 "
                                         "and 1."));
    cv::fillConvexPoly(canvas.matrix, points, color, lineType, shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingFillPoly::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::Mat pts = in.Matrix();
    const cv::Mat npts = in.Matrix();
    const cv::Scalar color = in.Scalar();
    const int lineType = in.Choice();
    const int shift = in.Int();
    const PolygonCut cut = CutPolygonsByLengths(pts, npts);
    if (const QString* problem = std::get_if<QString>(&cut))
        return out.Refuse(*problem);
    cv::fillPoly(canvas.matrix, std::get<Polygons>(cut), color, lineType, shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingFillPolyByArray::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const PolygonCut cut = PolygonsOfArray(in.Matrices());
    const cv::Scalar color = in.Scalar();
    const int lineType = in.Choice();
    const int shift = in.Int();
    if (const QString* problem = std::get_if<QString>(&cut))
        return out.Refuse(*problem);
    cv::fillPoly(canvas.matrix, std::get<Polygons>(cut), color, lineType, shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingPolyLines::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::Mat pts = in.Matrix();
    const cv::Mat npts = in.Matrix();
    const bool isClosed = in.Int() != 0;
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    const PolygonCut cut = CutPolygonsByLengths(pts, npts);
    if (const QString* problem = std::get_if<QString>(&cut))
        return out.Refuse(*problem);
    if (const QString problem = DrawPolylines(canvas.matrix, std::get<Polygons>(cut), isClosed, style);
        !problem.isEmpty())
        return out.Refuse(problem);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingPolyLinesByArray::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const PolygonCut cut = PolygonsOfArray(in.Matrices());
    const bool isClosed = in.Int() != 0;
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    if (const QString* problem = std::get_if<QString>(&cut))
        return out.Refuse(*problem);
    if (const QString problem = DrawPolylines(canvas.matrix, std::get<Polygons>(cut), isClosed, style);
        !problem.isEmpty())
        return out.Refuse(problem);
    return out.Image(canvas.matrix, canvas.Name());
}
