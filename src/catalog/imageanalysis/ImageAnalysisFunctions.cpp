#include "catalog/imageanalysis/ImageAnalysisFunctions.h"

#include "catalog/imageanalysis/IntegralEdgeHoughFunctions.h"
#include "catalog/imageanalysis/ImageSegmentationFunctions.h"

// The three transforms belong to the matrix operations, registered first;
// this group lists them ahead of its own functions, so "dft" is its current one.
void CImageAnalysisFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.AddShared(QStringLiteral("dft"));
    registrar.AddShared(QStringLiteral("mulspectrums"));
    registrar.AddShared(QStringLiteral("dct"));
    registrar.Add<CImageAnalysisIntegral>();
    registrar.Add<CImageAnalysisCanny>();
    registrar.Add<CImageAnalysisHoughLines>();
    registrar.Add<CImageAnalysisHoughLinesP>();
    registrar.Add<CImageAnalysisHoughCircles>();
    registrar.Add<CImageAnalysisDistanceTransform>();
    registrar.Add<CImageAnalysisFloodFill>();
    registrar.Add<CImageAnalysisWatershed>();
    registrar.Add<CImageAnalysisGrabCut>();
    registrar.Add<CImageAnalysisPyrMeanShiftFiltering>();
}
