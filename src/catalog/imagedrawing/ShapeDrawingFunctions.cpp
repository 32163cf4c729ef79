/*
 * Carries out the shape and text entries by calling the matching OpenCV drawing routine. Each Run
 * reads its arguments in the order of its declared rows and draws onto the matrix of the item from
 * FilledItemMatrixCopy. It then hands that matrix back under the item's own name through
 * out.Image. Most entries take color, thickness, line type and shift together through
 * ImageDrawing::ReadLineStyle. The rotated ellipse and the text read those rows one at a time,
 * since their row lists have no shift. Only the rotated rectangle can return through out.Refuse
 * instead.
 */
#include "catalog/imagedrawing/ShapeDrawingFunctions.h"

#include <opencv2/imgproc.hpp>

#include <array>

int CImageDrawingCircle::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::Point center = in.Point();
    const int radius = in.Int();
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    // A negative thickness fills the disc, as cv::circle does.
    cv::circle(canvas.matrix, center, radius, style.color, style.thickness, style.lineType, style.shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingEllipse::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::Point center = in.Point();
    // These are half-axes: size 100 by 50 spans 200 by 100 pixels before angle turns it.
    const cv::Size axes = in.Size();
    const double angle = in.Double();
    const double startAngle = in.Double();
    const double endAngle = in.Double();
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    cv::ellipse(canvas.matrix, center, axes, angle, startAngle, endAngle, style.color, style.thickness, style.lineType,
                style.shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingEllipseRotated::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::RotatedRect box = in.RotatedRect();
    const cv::Scalar color = in.Scalar();
    const int thickness = in.Int();
    const int lineType = in.Choice();
    // The ellipse fits inside the box, so its half-axes are half the box sides: a 200 by 100 box
    // gives half-axes 100 and 50, and the full outline is always drawn.
    cv::ellipse(canvas.matrix, box, color, thickness, lineType);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingLine::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::Point pt1 = in.Point();
    const cv::Point pt2 = in.Point();
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    cv::line(canvas.matrix, pt1, pt2, style.color, style.thickness, style.lineType, style.shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingRectangle::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::Rect rect = in.Rect();
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    cv::rectangle(canvas.matrix, rect, style.color, style.thickness, style.lineType, style.shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingRotatedRectangle::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    const cv::RotatedRect box = in.RotatedRect();
    const ImageDrawing::SLineStyle style = ImageDrawing::ReadLineStyle(in);
    std::array<cv::Point2f, 4> corners;
    // RotatedRect::points writes the four corners, as floats, into the array.
    box.points(corners.data());
    std::array<cv::Point, 4> points;
    // Corners are rounded to whole pixels because the drawing calls below take cv::Point; for
    // example (10.6, 3.4) becomes (11, 3).
    for (size_t i = 0; i < corners.size(); ++i)
        points[i] = cv::Point(cvRound(corners[i].x), cvRound(corners[i].y));
    // A closed shape: a negative thickness fills it, as the library's own
    // rectangle does (its lines would refuse the value).
    if (style.thickness < 0) {
        // fillConvexPoly suits this shape because every rotated rectangle is convex.
        cv::fillConvexPoly(canvas.matrix, points.data(), static_cast<int>(points.size()), style.color, style.lineType,
                           style.shift);
        return out.Image(canvas.matrix, canvas.Name());
    }
    // Reached only with a thickness of 0 or more; any text from ThinLineProblem refuses the run
    // before a single line is drawn.
    if (const QString problem = ImageDrawing::ThinLineProblem(style.thickness, 1); !problem.isEmpty())
        return out.Refuse(problem);
    // The modulo closes the outline: the last step, i = 3, joins corner 3 to corner (3 + 1) % 4 =
    // 0.
    for (size_t i = 0; i < points.size(); ++i)
        cv::line(canvas.matrix, points[i], points[(i + 1) % points.size()], style.color, style.thickness,
                 style.lineType, style.shift);
    return out.Image(canvas.matrix, canvas.Name());
}

int CImageDrawingPutText::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix canvas = in.FilledItemMatrixCopy();
    // The locale's 8-bit encoding (UTF-8 here); the Hershey fonts draw ASCII
    // only and put '?' for every other byte.
    const std::string text = in.Text().toLocal8Bit().toStdString();
    const cv::Point origin = in.Point();
    const int fontFace = in.Choice();
    const double fontScale = in.Double();
    const cv::Scalar color = in.Scalar();
    const int thickness = in.Int();
    const int lineType = in.Choice();
    // The check box arrives as an integer; any non-zero value places the image data's origin at
    // the bottom-left instead of the top-left.
    const bool bottomLeftOrigin = in.Int() != 0;
    cv::putText(canvas.matrix, text, origin, fontFace, fontScale, color, thickness, lineType, bottomLeftOrigin);
    return out.Image(canvas.matrix, canvas.Name());
}
