#pragma once
// Affine and perspective warps with the functions that make their matrices,
// log-polar mapping and general remapping.

#include "calls/CatalogueFunction.h"
#include "catalog/imagetransform/ImageTransformCommon.h"

namespace ImageTransform {

inline constexpr SOptionRow PerspectiveInterpolationRows[] = {{u"INTER_LINEAR", 1}, {u"INTER_NEAREST", 0}};
inline constexpr SOptionRow PerspectiveBorderRows[] = {{u"BORDER_CONSTANT", 0}, {u"BORDER_REPLICATE", 1}};
inline constexpr SOptionRow DecompositionRows[] = {
    {u"DECOMP_LU", 0},       {u"DECOMP_SVD", 1}, {u"DECOMP_EIG", 2},
    {u"DECOMP_CHOLESKY", 3}, {u"DECOMP_QR", 4},  {u"DECOMP_NORMAL", 16},
};
inline constexpr SOptionRow PolarWarpRows[] = {{u"WARP_FILL_OUTLIERS", 8}, {u"WARP_INVERSE_MAP", 16}};
inline constexpr SOptionRow RemapInterpolationRows[] = {
    {u"INTER_NEAREST", 0},  {u"INTER_LINEAR", 1},       {u"INTER_CUBIC", 2},
    {u"INTER_LANCZOS4", 4}, {u"INTER_LINEAR_EXACT", 5}, {u"INTER_MAX", 7},
};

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
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        MatrixParameter("M"),
        ImageTransform::SizeParameter("dsize"),
        Option("interpolation", ImageTransform::InterpolationRows, 1),
        CheckBox("be_inverse_map"),
        Option("borderMode", ImageTransform::WarpBorderRows, 0),
        ImageTransform::BorderValueParameter("borderValue"),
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
    static inline const SDeclaration Declarations[] = {
        ImageTransform::CenterParameter("center"), DoubleNumber("angle", "0"), DoubleNumber("scale", "1"),
        MatrixResult("dst_rotationmatrix2d")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformInvertAffineTransform final : public TCatalogueFunction<CImageTransformInvertAffineTransform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"invertaffinetransform";
    static constexpr const char16_t* Description = u"";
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
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        MatrixParameter("M"),
        ImageTransform::SizeParameter("dsize"),
        Option("interpolation", ImageTransform::PerspectiveInterpolationRows, 1),
        CheckBox("be_inverse_map"),
        Option("borderType", ImageTransform::PerspectiveBorderRows, 0),
        ImageTransform::BorderValueParameter("borderValue"),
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
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src_points"), MatrixParameter("dst_points"),
        Option("solveMethod", ImageTransform::DecompositionRows, 0), MatrixResult("dst_persp_trans")};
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
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        ImageTransform::CenterParameter("center"),
        DoubleNumber("M", "1"),
        Option("interpolation", ImageTransform::InterpolationRows, 1),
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
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        MatrixParameter("map1"),
        MatrixParameter("map2"),
        Option("interpolation", ImageTransform::RemapInterpolationRows, 1),
        Option("borderType", ImageTransform::WarpBorderRows, 0),
        ImageTransform::BorderValueParameter("borderValue"),
        ImageResult("dst_remap")};
    int Run(CRunArguments& in, CRunResults& out);
};
