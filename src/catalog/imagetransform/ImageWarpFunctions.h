/*
 * Declares the catalogue functions for geometric warps: the affine and perspective warps, the
 * functions that compute or invert their matrices, log-polar mapping and general remapping. Each
 * Declarations table lists its rows in the order its Run reads them. Both warps share one reader,
 * RunWarp, which takes source, matrix, size, interpolation, inverse-map check box, border and
 * border value in that order, so their two tables must keep the same layout. The matrix functions
 * return a plain matrix result of the kind the warps take as their M parameter.
 */
#pragma once
// Affine and perspective warps with the functions that make their matrices,
// log-polar mapping and general remapping.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

namespace ImageTransform {
// These are the log-polar warpmode flags. Run ORs the chosen ones into the interpolation value, so
// INTER_LINEAR (1) with WARP_FILL_OUTLIERS (8) reaches the library as 9.
inline constexpr SOptionRow PolarWarpRows[] = {
    {u"WARP_FILL_OUTLIERS", cv::WARP_FILL_OUTLIERS}, {u"WARP_INVERSE_MAP", cv::WARP_INVERSE_MAP}};
}  // namespace ImageTransform

class CImageTransformWarpAffine final : public TCatalogueFunction<CImageTransformWarpAffine>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"warpaffine";
    static constexpr const char16_t* Description =
        u"The function warpAffine transforms the source image using the specified matrix:\n"
        u"\tdst(x,y) = src(M11*x + M12*y + M13, M21*x + M22*y + M23)\n"
        u"when the inverse-map flag is set; otherwise M is inverted first. The function cannot operate "
        u"in-place.";
    // be_inverse_map is read as an integer. When it is non-zero, WarpFlags adds WARP_INVERSE_MAP
    // (16) to the interpolation, so INTER_CUBIC (2) with the box checked becomes 18. When it is
    // unchecked, the library inverts M itself, as the description says.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        MatrixParameter("M"),
        SizeParameter("dsize", VARIANT_TYPE_INT).WithDefault("0"),
        Option("interpolation", ResizeInterpolationRows, cv::INTER_LINEAR),
        CheckBox("be_inverse_map"),
        Option("borderMode", WarpBorderRows, cv::BORDER_CONSTANT),
        ScalarParameter("borderValue", VARIANT_TYPE_INT).WithDefault("0"),
        ImageResult("dst_warpaffine")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformGetAffineTransform final : public TCatalogueFunction<CImageTransformGetAffineTransform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"getaffinetransform";
    static constexpr const char16_t* Description =
        u"The function calculates the 2 * 3 matrix of an affine transform.\nTips:Can use the PointsInImage help "
        u"function to get the src and dst matrix with 3 points in channel mode and CV_32F value type "
        u"respectively.";
    // The two point matrices go to the library unchanged. It needs three point pairs and returns
    // the 2 x 3 matrix as the result.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src_points"), MatrixParameter("dst_points"), MatrixResult("dst_affinetransform")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformGetRotationMatrix2D final : public TCatalogueFunction<CImageTransformGetRotationMatrix2D>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"getrotationmatrix2d";
    static constexpr const char16_t* Description = u"Calculates an affine matrix of 2D rotation.";
    // With the defaults, angle 0 and scale 1, the library returns [1 0 0; 0 1 0], the identity,
    // whatever the center.
    static inline const SDeclaration Declarations[] = {
        Point2fParameter("center"), DoubleNumber("angle", "0"), DoubleNumber("scale", "1"),
        MatrixResult("dst_rotationmatrix2d")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformInvertAffineTransform final : public TCatalogueFunction<CImageTransformInvertAffineTransform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"invertaffinetransform";
    static constexpr const char16_t* Description = u"";
    // The library inverts M into a separate 2 x 3 matrix, which becomes the result.
    static inline const SDeclaration Declarations[] = {MatrixParameter("M"),
                                                       MatrixResult("dst_invert_affinetransform")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformWarpPerspective final : public TCatalogueFunction<CImageTransformWarpPerspective>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"warpperspective";
    static constexpr const char16_t* Description =
        u"The function warpPerspective transforms the source image using the specified matrix:\n"
        u"\tdst(x,y) = src((M11*x + M12*y + M13)/(M31*x + M32*y + M33), (M21*x + M22*y + M23)/(M31*x + M32*y + "
        u"M33))\n"
        u"when the inverse-map flag is set; otherwise M is inverted first. The function cannot operate "
        u"in-place.";
    // Offers narrower tables than warpaffine: only linear or nearest interpolation, and only
    // constant or replicate borders. It keeps the same row order, which RunWarp depends on.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        MatrixParameter("M"),
        SizeParameter("dsize", VARIANT_TYPE_INT).WithDefault("0"),
        Option("interpolation", LinearOrNearestRows, cv::INTER_LINEAR),
        CheckBox("be_inverse_map"),
        Option("borderType", ConstantOrReplicateBorderRows, cv::BORDER_CONSTANT),
        ScalarParameter("borderValue", VARIANT_TYPE_INT).WithDefault("0"),
        ImageResult("dst_warpperspective")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformGetPerspectiveTransform final
    : public TCatalogueFunction<CImageTransformGetPerspectiveTransform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"getperspectivetransform";
    static constexpr const char16_t* Description =
        u"The function calculates the 3*3 matrix of a perspective transform.\nTips:Can use the PointsInImage help "
        u"function to get the src and dst points matrix with 4 points in channel mode and CV_32F value type "
        u"respectively.";
    // solveMethod picks the decomposition the library uses to solve for the 3 x 3 matrix from four
    // point pairs; it defaults to LU.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src_points"), MatrixParameter("dst_points"),
        Option("solveMethod", DecompositionRows, cv::DECOMP_LU), MatrixResult("dst_persp_trans")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformLogPolar final : public TCatalogueFunction<CImageTransformLogPolar>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"logpolar";
    static constexpr const char16_t* Description =
        u"Remaps an image to semilog-polar coordinates space. Deprecated in the library: the polar warp with "
        u"the logarithmic mode gives the same result.\n"
        u"The mapping imitates the human retina and suits fast scale- and rotation-invariant template "
        u"matching and object tracking.";
    // M scales the log-polar magnitude. warpmode defaults to no flags, so pixels mapped from
    // outside the source stay at the zeros Run fills dst with.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        Point2fParameter("center"),
        DoubleNumber("M", "1"),
        Option("interpolation", ResizeInterpolationRows, cv::INTER_LINEAR),
        Flags("warpmode", ImageTransform::PolarWarpRows, 0),
        ImageResult("dst_logpolar")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformRemap final : public TCatalogueFunction<CImageTransformRemap>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"remap";
    static constexpr const char16_t* Description = u"";
    // map1 and map2 are passed to the library as given, with no check of their size or type here.
    // borderValue only matters for a constant border.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        MatrixParameter("map1"),
        MatrixParameter("map2"),
        Option("interpolation", RemapInterpolationRows, cv::INTER_LINEAR),
        Option("borderType", WarpBorderRows, cv::BORDER_CONSTANT),
        ScalarParameter("borderValue", VARIANT_TYPE_INT).WithDefault("0"),
        ImageResult("dst_remap")};
    int Run(CRunArguments& in, CRunResults& out);
};
