#pragma once
// Masks made from a range of colours, and masks reversed.

#include "calls/CatalogueFunction.h"

class CHelperMakeMaskFromColors final : public TCatalogueFunction<CHelperMakeMaskFromColors>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MakeMaskFromColors";
    static constexpr const char16_t* Description =
        u"Help function:Make a mask for the image by comparing the low and high colors:\n\t\tdst(x,y) = mask color "
        u"if (color_low[ichannel] <= image(x, y)[ichannel] && image(x, y)[ichannel] <= color_high[ichannel], "
        u"otherwise dst(x,y) = src(x,y).";
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        IntScalarParameter("color_low"),
        IntScalarParameter("color_high"),
        IntScalarParameter("mask_color"),
        IntNumber("mask_value", "255"),
        CheckBox("be_reverse_mask", "1"),
        ImageResult("image_on_mask"),
        MatrixResult("mask_from_colors")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CHelperReverseMask final : public TCatalogueFunction<CHelperReverseMask>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ReverseMask";
    static constexpr const char16_t* Description =
        u"Help function:Reverse a mask to a specified value:\n\t\tdst(x,y) = new mask value, if (old_mask(x, y) == 0, "
        u"otherwise dst(x,y) = 0.";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("old_mask"), IntNumber("new_mask_value", "255"), MatrixResult("dst_reverse_mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Channel 0 of the matrix as 8-bit: 255 where the element, read as an integer
// the way matrix elements are read everywhere (fractions truncated toward 0,
// NaN as 0), is not 0; 0 where it is. So 0.4 and -0.9 are not set, -1 is. Any
// depth; empty for an empty one.
cv::Mat HelperNonZeroMask(const cv::Mat& matrix);
