#include "catalog/imagedrawing/DrawingCanvas.h"

namespace ImageDrawing {

SCanvas ReadCanvas(CRunArguments& in)
{
    const CRunArguments::SItemMatrix given = in.FilledItemMatrix();
    return {given.matrix.clone(), given.Name()};
}

SLineStyle ReadLineStyle(CRunArguments& in)
{
    SLineStyle style;
    style.color = in.Scalar();
    style.thickness = in.Int();
    style.lineType = in.Choice();
    style.shift = in.Int();
    return style;
}

int DrawnImage(const SCanvas& canvas, CRunResults& out)
{
    return out.Image(canvas.image, canvas.name);
}

QString ThinLineProblem(int thickness, int least)
{
    if (thickness >= least)
        return QString();
    return QStringLiteral("thickness %1 draws no line: a line needs a thickness of at least %2 "
                          "(-1 fills only closed shapes).")
        .arg(thickness)
        .arg(least);
}

}  // namespace ImageDrawing
