#pragma once
// What every drawing function shares: its recurring declaration rows and
// line style. Each draws on a copy of the image given (FilledItemMatrixCopy:
// the item stays as it was until the user applies the result, and an image
// without pixels, on which the library would draw nothing and report success,
// is refused), and the result bears the item's name.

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

// An open line has nothing to fill: the text that refuses a thickness below
// `least` (the library's own check would name no parameter), empty when the
// thickness will do.
QString ThinLineProblem(int thickness, int least);

}  // namespace ImageDrawing
