/*
 * Registers the group's eight functions with the catalogue registrar: the four accumulators, the
 * two video background models and the two static-background composers. The last two are added with
 * explicit names equal to their Name constants.
 */
#include "catalog/backgroundsubtraction/ImageBackgroundSubtractionFunctions.h"

#include "catalog/backgroundsubtraction/AccumulatorFunctions.h"
#include "catalog/backgroundsubtraction/StaticBackgroundFunctions.h"
#include "catalog/backgroundsubtraction/VideoBackgroundModels.h"

// The two static-background functions go into their slots as well: the Apps
// group, built later, lists the same objects.
void CImageBackgroundSubtractionFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CImageBackgroundSubtractionAccumulate>();
    registrar.Add<CImageBackgroundSubtractionAccumulateWeighted>();
    registrar.Add<CImageBackgroundSubtractionAccumulateSquare>();
    registrar.Add<CImageBackgroundSubtractionAccumulateProduct>();
    registrar.Add<CImageBackgroundSubtractionGetBGImageByMOG2>();
    registrar.Add<CImageBackgroundSubtractionGetBGImageByKNN>();
    // The names passed here repeat the classes' Name constants, so a renamed class needs both
    // changed.
    registrar.Add<CImageBackgroundSubtractionGetStaticBGImage>(QStringLiteral("GetStaticBGImage"));
    registrar.Add<CImageBackgroundSubtractionGetStaticBGImage3>(QStringLiteral("GetStaticBGImage3"));
}
