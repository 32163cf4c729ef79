/*
 * Declares the catalogue functions that restore images: inpainting driven by a mask, four
 * non-local means denoisers (one gray image, one colour image, and a sequence of three images in
 * gray or in colour) and histogram equalisation. Each class is a final TCatalogueFunction that
 * supplies a Name, a Description and a Declarations table of its inputs, parameters and results.
 * Each also defines Run, which takes its values from CRunArguments and answers through
 * CRunResults. The window sizes the denoisers declare are bounded below at zero by their rows.
 * CheckDenoisingWindows is the shared guard for sizes large enough to overflow the library's sums,
 * and returns an empty text when the sizes fit.
 */
#pragma once
// Restoring images: inpainting, non-local means denoising and histogram
// equalisation.

#include "calls/CatalogueFunction.h"

#include <opencv2/photo.hpp>

namespace ImageTransform {
// The inpaint "flags" option picks one of these two library methods by its label, and its
// declaration defaults to INPAINT_NS.
inline constexpr SOptionRow InpaintRows[] = {{u"INPAINT_NS", cv::INPAINT_NS}, {u"INPAINT_TELEA", cv::INPAINT_TELEA}};

// The denoisers crash instead of failing on windows they cannot compute:
// negative sizes (a bound of their rows), and sizes that overflow their
// 32-bit sums of squared differences over the template window (per channel)
// and of weighted pixels over the search window (per image used). An empty
// text when the sizes fit; else the refusal, which the run gives after the
// function's name.
QString CheckDenoisingWindows(int templateSize, int searchSize, int channels, int temporalSize = 1);
}  // namespace ImageTransform

class CImageTransformInPaint final : public TCatalogueFunction<CImageTransformInPaint>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"inpaint";
    static constexpr const char16_t* Description =
        u"The function reconstructs the selected image area from the pixel near the area boundary. It can "
        u"remove dust and scratches from a scanned photo, or unwanted objects from still images and video; "
        u"the non-zero pixels of the mask mark the area to restore.";
    // The mask is a plain matrix parameter rather than an image input. By the description its
    // non-zero pixels mark the area to rebuild, and radius defaults to 1.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"), MatrixParameter("mask"), DoubleNumber("radius", "1"),
        Option("flags", ImageTransform::InpaintRows, cv::INPAINT_NS), ImageResult("dst_inpaint")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformFastNlMeansDenoising final : public TCatalogueFunction<CImageTransformFastNlMeansDenoising>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fastnlmeansdenoising";
    static constexpr const char16_t* Description =
        u" Perform image denoising using Non-local Means Denoising algorithm "
        u"(Antoni Buades, Bartomeu Coll and Jean-Michel Morel) with several computational optimizations. "
        u"The noise is expected to be Gaussian white noise.";
    // AtLeast(0) on both window sizes keeps out the negative sizes the library cannot compute.
    // Sizes large enough to overflow are left to CheckDenoisingWindows. The template window
    // defaults to 7 and the search window to 21.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"), FloatNumber("h", "3"), IntNumber("templatesize", "7").AtLeast(0), IntNumber("windowsize", "21").AtLeast(0),
        ImageResult("dst_fastnlm_denoising")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformFastNlMeansDenoisingColored final
    : public TCatalogueFunction<CImageTransformFastNlMeansDenoisingColored>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fastnlmeansdenoisingcolored";
    static constexpr const char16_t* Description = u"Modification of fastNlMeansDenoising function for colored images";
    // Adds hcolor, the filter strength for the colour components, next to h. With colour input the
    // template sums run over every channel, which is what the channels argument of
    // CheckDenoisingWindows counts.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        FloatNumber("h", "3"),
        FloatNumber("hcolor", "3"),
        IntNumber("templatesize", "7").AtLeast(0),
        IntNumber("windowsize", "21").AtLeast(0),
        ImageResult("dst_fastnlm_denoi_colored")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformFastNlMeansDenoisingMulti3 final
    : public TCatalogueFunction<CImageTransformFastNlMeansDenoisingMulti3>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fastnlmeansdenoisingmulti3";
    static constexpr const char16_t* Description =
        u"Modification of fastNlMeansDenoising function for images sequence where consecutive images have been "
        u"captured in small period of time. For example video. This version of the function is for grayscale "
        u"images or for manual manipulation with colorspaces (Buades, Coll and Morel).\n"
        u"Customized Info: Just support 3 sequence images to denoising.";
    // Takes exactly three images. denoiseindex names which of them is restored, and temporalsize,
    // at least 1, sets how many images the search spans; that count is what CheckDenoisingWindows
    // takes as temporalSize.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src1"),
        ImageInput("src2"),
        ImageInput("src3"),
        IntNumber("denoiseindex", "0"),
        IntNumber("temporalsize", "7").AtLeast(1),
        FloatNumber("h", "3"),
        IntNumber("templatesize", "7").AtLeast(0),
        IntNumber("windowsize", "21").AtLeast(0),
        ImageResult("dst_fastnlmdenoi_multi3")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformFastNlMeansDenoisingColoredMulti3 final
    : public TCatalogueFunction<CImageTransformFastNlMeansDenoisingColoredMulti3>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fastnlmeansdenoisingcoloredmulti3";
    static constexpr const char16_t* Description =
        u"Modification of fastNlMeansDenoisingMulti function for colored images sequences.\nCustomized Info: Just "
        u"support 3 sequence images to denoising.";
    // The same three-image rows as the gray sequence, with hcolor added before the window sizes.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src1"),
        ImageInput("src2"),
        ImageInput("src3"),
        IntNumber("denoiseindex", "0"),
        IntNumber("temporalsize", "7").AtLeast(1),
        FloatNumber("h", "3"),
        FloatNumber("hcolor", "3"),
        IntNumber("templatesize", "7").AtLeast(0),
        IntNumber("windowsize", "21").AtLeast(0),
        ImageResult("dst_fastnlmdenoi_colored3")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformEqualizeHist final : public TCatalogueFunction<CImageTransformEqualizeHist>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"EqualizeHist";
    static constexpr const char16_t* Description =
        u"Equalizes the histogram of a grayscale image.\nCustomized Info: The image should be gray-image, and "
        u"it'll be converted to be innerly if it's not.";
    // Only an image in and an image out. By the description, a colour image is converted to gray
    // before it is equalised.
    static inline const SDeclaration Declarations[] = {ImageInput("src"), ImageResult("dst_equalize_hist")};
    int Run(CRunArguments& in, CRunResults& out);
};
