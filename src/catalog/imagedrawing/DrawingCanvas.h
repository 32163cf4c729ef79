#pragma once
// What every drawing function shares: its recurring declaration rows and the
// image it draws on.

#include "calls/CatalogueOptions.h"
#include "calls/RunArguments.h"
#include "calls/RunResults.h"

#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace ImageDrawing {

// The rows that recur with the same values in every function.
inline SDeclaration ImageRow() { return InOutImage(QStringLiteral("image")); }
inline SDeclaration ColorRow() { return IntScalarParameter(QStringLiteral("color"), VARIANT_TYPE_INT); }
inline SDeclaration ThicknessRow() { return IntNumber(QStringLiteral("thickness"), QStringLiteral("1")); }
inline SDeclaration LineTypeRow() { return Option(QStringLiteral("linetype"), LineTypeRows, cv::LINE_8); }
inline SDeclaration ShiftRow() { return IntNumber(QStringLiteral("shift"), QStringLiteral("0")); }

// The image a run draws on: a copy of the image given, so that the item
// handed in stays as it was until the user applies the result, and the name
// of that item, which the result bears.
struct SCanvas
{
    cv::Mat image;
    QString name;
};

// Reads the "image" declaration. An image without pixels is refused: the
// library would draw nothing on it and report success.
SCanvas ReadCanvas(CRunArguments& in);

// Colour, thickness, line type and shift: the rows that end most of the
// group's declarations, read in that order.
struct SLineStyle
{
    cv::Scalar color;
    int thickness = 1;
    int lineType = cv::LINE_8;
    int shift = 0;
};
SLineStyle ReadLineStyle(CRunArguments& in);

// The drawn image as the run's result, named after the image given.
int DrawnImage(const SCanvas& canvas, CRunResults& out);

// An open line has nothing to fill: the text that refuses a thickness below
// `least` (the library's own check would name no parameter), empty when the
// thickness will do.
QString ThinLineProblem(int thickness, int least);

}  // namespace ImageDrawing
