/*
 * Draws whole batches of shapes, one per matrix row or point, on a copy of the image item. Each
 * Run reads its arguments in declaration order, taking the shared style through ReadLineStyle
 * where it applies, and then draws every entry. The image is returned under the item's name,
 * except for points, which comes back unnamed.
 */
#include "catalog/imagedrawing/BatchDrawingFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {
// Truncated toward zero, NaN and values past the int range clamped as every
// element reader clamps them.
cv::Point TruncatedDrawingPoint(const cv::Point2f& point)
{
    // Each float coordinate is converted through double to int, so 12.9 becomes 12 and -3.7
    // becomes -3.
    return cv::Point(CVariantValue(static_cast<double>(point.x)).GetInt(),
                     CVariantValue(static_cast<double>(point.y)).GetInt());
}
}  // namespace

int CImageDrawingCircles::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::Mat circles = in.Matrix();
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    // A row needs three columns before any element is read. In rows with more columns, the extra
    // columns are ignored.
    if (circles.cols < 3)
        return out.Refuse(QStringLiteral("mat_circles has %1 columns: every row needs x, y and radius in columns "
                                         "0, 1 and 2.")
                              .arg(circles.cols));
    for (int row = 0; row < circles.rows; ++row) {
        int x = 0, y = 0, radius = 0;
        GetMatElementAsInt(circles, x, row, 0, 0);
        GetMatElementAsInt(circles, y, row, 1, 0);
        GetMatElementAsInt(circles, radius, row, 2, 0);
        cv::circle(canvas.matrix, cv::Point(x, y), radius, style.color, style.thickness, style.lineType, style.shift);
    }
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingLines::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    std::vector<cv::Point> points;
    MatToPoints(in.Matrix(), points);
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    // Rows 0-1, 2-3, ...: an odd last point has no partner.
    for (size_t k = 0; 2 * k + 1 < points.size(); ++k)
        cv::line(canvas.matrix, points[2 * k], points[2 * k + 1], style.color, style.thickness, style.lineType,
                 style.shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingRectangles::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::Mat rects = in.Matrix();
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    std::vector<cv::Rect> given, kept;
    MatToRects(rects, given);
    KeepNonEmptyRects(given, kept);
    for (const cv::Rect& rect : kept)
        cv::rectangle(canvas.matrix, rect, style.color, style.thickness, style.lineType, style.shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingPoints::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    std::vector<cv::Point2f> points;
    MatToPoints2f(in.Matrix(), points);
    // Points read their own colour, thickness and line type but no shift, so the circles are drawn
    // with shift 0 on whole-pixel centres.
    const int radius = in.Int();
    const cv::Scalar color = in.Scalar();
    const int thickness = in.Int();
    const int lineType = in.Choice();
    // A point at (2.9, 4.1) is marked by a circle of the given radius centred at (2, 4).
    for (const cv::Point2f& point : points)
        cv::circle(canvas.matrix, TruncatedDrawingPoint(point), radius, color, thickness, lineType, 0);
    // Unnamed: the result stands beside the image, it does not replace it.
    return out.Image(canvas.matrix);
}
