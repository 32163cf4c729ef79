/*
 * Registers the group's sixteen drawing functions with the catalogue registrar, one class at a
 * time.
 */
#include "catalog/imagedrawing/ImageDrawingFunctions.h"

#include "catalog/imagedrawing/BatchDrawingFunctions.h"
#include "catalog/imagedrawing/PolygonDrawingFunctions.h"
#include "catalog/imagedrawing/ShapeDrawingFunctions.h"

// The order is the drawing commands' numbering: never reorder.
void CImageDrawingFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    // Adding a class anywhere but after the last line moves every later function to a new
    // position, and with it to another drawing command.
    registrar.Add<CImageDrawingCircle>();
    registrar.Add<CImageDrawingCircles>();
    registrar.Add<CImageDrawingEllipse>();
    registrar.Add<CImageDrawingEllipseRotated>();
    registrar.Add<CImageDrawingFillConvexPoly>();
    registrar.Add<CImageDrawingFillPoly>();
    registrar.Add<CImageDrawingFillPolyByArray>();
    registrar.Add<CImageDrawingLine>();
    registrar.Add<CImageDrawingLines>();
    registrar.Add<CImageDrawingRectangle>();
    registrar.Add<CImageDrawingRectangles>();
    registrar.Add<CImageDrawingRotatedRectangle>();
    registrar.Add<CImageDrawingPolyLines>();
    registrar.Add<CImageDrawingPolyLinesByArray>();
    registrar.Add<CImageDrawingPutText>();
    registrar.Add<CImageDrawingPoints>();
}
