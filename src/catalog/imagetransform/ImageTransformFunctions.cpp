/*
 * Fills the image-transform group's catalogue in one fixed sequence, registering its function
 * classes and, by name, four shared functions.
 */
#include "catalog/imagetransform/ImageTransformFunctions.h"

#include "catalog/imagetransform/ImageResizeFunctions.h"
#include "catalog/imagetransform/ImageRestorationFunctions.h"
#include "catalog/imagetransform/ImageWarpFunctions.h"

// The matrix operations own the four shared functions and are registered first.
void CImageTransformFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    // The resize and pyramid functions come first.
    registrar.Add<CImageTransformResize>();
    registrar.Add<CImageTransformPyrDown>();
    registrar.Add<CImageTransformBuildPyramid>();
    registrar.Add<CImageTransformPyrUp>();
    registrar.Add<CImageTransformWarpAffine>();
    registrar.Add<CImageTransformGetAffineTransform>();
    registrar.Add<CImageTransformGetRotationMatrix2D>();
    // AddShared registers by name a function whose class lives with the matrix operations. That
    // group is registered first, so the name already exists at this point.
    registrar.AddShared(QStringLiteral("transform"));
    registrar.Add<CImageTransformInvertAffineTransform>();
    registrar.Add<CImageTransformWarpPerspective>();
    registrar.Add<CImageTransformGetPerspectiveTransform>();
    registrar.AddShared(QStringLiteral("perspectivetransform"));
    registrar.AddShared(QStringLiteral("carttopolar"));
    registrar.AddShared(QStringLiteral("polartocart"));
    registrar.Add<CImageTransformLogPolar>();
    registrar.Add<CImageTransformRemap>();
    // The restoration functions follow the warps: inpainting, then the four denoisers, then
    // equalisation.
    registrar.Add<CImageTransformInPaint>();
    registrar.Add<CImageTransformFastNlMeansDenoising>();
    registrar.Add<CImageTransformFastNlMeansDenoisingColored>();
    registrar.Add<CImageTransformFastNlMeansDenoisingMulti3>();
    registrar.Add<CImageTransformFastNlMeansDenoisingColoredMulti3>();
    registrar.Add<CImageTransformEqualizeHist>();
}
