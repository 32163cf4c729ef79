/*
 * Registers the group's eighteen contour functions with the catalogue: the three extraction
 * functions, the twelve measures and three shape comparisons. Each Add names its class as a
 * template argument.
 */
#include "catalog/contour/ImageContourFunctions.h"

#include "catalog/contour/ContourComparisonFunctions.h"
#include "catalog/contour/ContourExtractionFunctions.h"
#include "catalog/contour/ContourMeasureFunctions.h"

void CImageContourFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CImageContourFindContours>();
    registrar.Add<CImageContourDrawContours>();
    registrar.Add<CImageContourConnectedComponentsWithStats>();
    registrar.Add<CImageContourApproxPolyDP>();
    registrar.Add<CImageContourArcLength>();
    registrar.Add<CImageContourBoundingRect>();
    registrar.Add<CImageContourMinAreaRect>();
    registrar.Add<CImageContourMinEnclosingCircle>();
    registrar.Add<CImageContourFitEllipse>();
    registrar.Add<CImageContourFitEllipseAMS>();
    registrar.Add<CImageContourFitEllipseDirect>();
    registrar.Add<CImageContourFitLine>();
    registrar.Add<CImageContourConvexHull>();
    registrar.Add<CImageContourPointPolygonTest>();
    registrar.Add<CImageContourIsContourConvex>();
    // These last three come from the comparison header included above.
    registrar.Add<CImageContourMatchShapes>();
    registrar.Add<CImageContourComputeDistanceByShapeContext>();
    registrar.Add<CImageContourComputeDistanceByHausdorff>();
}
