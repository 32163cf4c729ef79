#pragma once
// Pictures of keypoints and matches, drawn on a copy of the images or of an
// optional picture to draw over.

#include "calls/CatalogueFunction.h"
#include "catalog/keypoints/KeypointOptions.h"

class CImageKeypointsDrawKeypoints final : public TCatalogueFunction<CImageKeypointsDrawKeypoints>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DrawKeypoints";
    static constexpr const char16_t* Description = u"Draws keypoints.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        ImageInput("out_image").WithFlags(PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE | PARAMETER_FLAG_OPTIONAL),
        MatrixParameter("keypoints"),
        ScalarParameter("color"),
        Flags("drawflag", KeypointOptions::DrawFlagRows, 0, 2, 180),
        ImageResult("dst_image_keypoints")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageKeypointsDrawMatches final : public TCatalogueFunction<CImageKeypointsDrawMatches>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DrawMatches";
    static constexpr const char16_t* Description =
        u"This function draws matches of keypoints from two images in the output image. Match is a line connecting "
        u"two keypoints(circles).See cv::DrawMatchesFlags.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("image1"),
        ImageInput("image2").WithFlags(PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE),
        ImageInput("out_image").WithFlags(PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE | PARAMETER_FLAG_OPTIONAL),
        MatrixParameter("keypoints1"),
        MatrixParameter("keypoints2"),
        MatrixParameter("matches1to2"),
        ScalarParameter("match_color"),
        ScalarParameter("single_point_color"),
        OptionalMatrixParameter("matches_mask"),
        Flags("drawflag", KeypointOptions::DrawFlagRows, 0, 2, 180),
        ImageResult("dst_image_matches")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageKeypointsDrawArrayMatches final : public TCatalogueFunction<CImageKeypointsDrawArrayMatches>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DrawArrayMatches";
    static constexpr const char16_t* Description =
        u"This function draws matches of keypoints from two images in the output image in array of keypoints way.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("image1"),
        ImageInput("image2").WithFlags(PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE),
        ImageInput("out_image").WithFlags(PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE | PARAMETER_FLAG_OPTIONAL),
        MatrixParameter("keypoints1"),
        MatrixParameter("keypoints2"),
        ArrayParameter("array_matches1to2"),
        ScalarParameter("match_color"),
        ScalarParameter("single_point_color"),
        ArrayParameter("array_matches_mask").Optional(),
        Flags("drawflag", KeypointOptions::DrawFlagRows, 0, 2, 180),
        ImageResult("dst_image_array_matches")};
    int Run(CRunArguments& in, CRunResults& out);
};
