/*
 * Reads the shared line style and words the refusal for a thickness too thin to draw.
 */
#include "catalog/imagedrawing/DrawingCanvas.h"

namespace ImageDrawing {

SLineStyle ReadLineStyle(CRunArguments& in)
{
    SLineStyle style;
    style.color = in.Scalar();
    style.thickness = in.Int();
    style.lineType = in.Choice();
    style.shift = in.Int();
    return style;
}

QString ThinLineProblem(int thickness, int least)
{
    // ThinLineProblem(-1, 0) gives a refusal text, and ThinLineProblem(1, 1) an empty one.
    if (thickness >= least)
        return QString();
    return QStringLiteral("thickness %1 draws no line: a line needs a thickness of at least %2 "
                          "(-1 fills only closed shapes).")
        .arg(thickness)
        .arg(least);
}

}  // namespace ImageDrawing
