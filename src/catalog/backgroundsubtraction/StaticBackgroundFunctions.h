#pragma once
// The workbench's own static backgrounds: a still scene's background composed
// from two photographs and a mask of the foreground, or from three photographs.

#include "calls/CatalogueFunction.h"

class CImageBackgroundSubtractionGetStaticBGImage final
    : public TCatalogueFunction<CImageBackgroundSubtractionGetStaticBGImage>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"GetStaticBGImage";
    static constexpr const char16_t* Description =
        u"Custom function: To get backgound image by replacing src1's forgound zoo by backgroud zoo in src2, the "
        u"zoo is positioned by the forgound mask of src1. src1 and src2 should be be same size and type, and the "
        u"mask should be as same size as src1.;";
    static inline const SDeclaration Declarations[] = {
        // Inputs only: the images are not remembered among the saved values.
        ImageInput("src1").WithFlags(PARAMETER_FLAG_INPUT),
        ImageInput("src2").WithFlags(PARAMETER_FLAG_INPUT),
        MatrixParameter("mask"),
        // Matrix data shown as a picture.
        MatrixResult("dst_custom_static2_background").WithControl(CTRL_GROUP_IMAGE)};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageBackgroundSubtractionGetStaticBGImage3 final
    : public TCatalogueFunction<CImageBackgroundSubtractionGetStaticBGImage3>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"GetStaticBGImage3";
    static constexpr const char16_t* Description =
        u"Custom function: To get backgound image by 3 src images. Detect the pixel witch is different in one src "
        u"to the other 2 src, meaning it's forgound pixel and ignore it.;";
    static inline const SDeclaration Declarations[] = {
        ImageInput("src1").WithFlags(PARAMETER_FLAG_INPUT),
        ImageInput("src2").WithFlags(PARAMETER_FLAG_INPUT),
        ImageInput("src3").WithFlags(PARAMETER_FLAG_INPUT),
        MatrixResult("dst_custom_static3_background").WithControl(CTRL_GROUP_IMAGE)};
    int Run(CRunArguments& in, CRunResults& out);
};
