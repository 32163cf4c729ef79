/*
 * Declares the three catalogue functions that draw keypoints or matches of keypoints into an image
 * result. Each function's Declarations array gives its inputs, parameters and single image result
 * in order. The optional picture to draw over and the list of drawing flags come from the two
 * shared rows in KeypointDrawingRows, so every function offers them the same way.
 */
#pragma once
// Pictures of keypoints and matches, drawn on a copy of the images or of an
// optional picture to draw over.

#include "calls/CatalogueFunction.h"
#include "catalog/keypoints/KeypointOptions.h"

namespace KeypointDrawingRows {
// The picture to draw over, which may stay empty.
inline SDeclaration OutImageInput()
{
    // Unremembered and optional, so a run may leave it empty and draw on a copy of the source
    // image or images instead.
    return UnrememberedImageInput(QStringLiteral("out_image")).Optional();
}
inline SDeclaration DrawFlags()
{
    // The flag list stores ints, so the enum class default is cast; DEFAULT is the value a new
    // function starts with.
    return Flags(QStringLiteral("drawflag"), KeypointOptions::DrawFlagRows,
                 static_cast<int>(cv::DrawMatchesFlags::DEFAULT), FLAG_LAYOUT_WIDE);
}
}  // namespace KeypointDrawingRows

class CImageKeypointsDrawKeypoints final : public TCatalogueFunction<CImageKeypointsDrawKeypoints>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DrawKeypoints";
    static constexpr const char16_t* Description = u"Draws keypoints.";
    // The keypoints arrive as a plain matrix and the colour as a scalar; the drawing flags come
    // last before the result.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        KeypointDrawingRows::OutImageInput(),
        MatrixParameter("keypoints"),
        ScalarParameter("color"),
        KeypointDrawingRows::DrawFlags(),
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
    // Only the first image is remembered; matches1to2 pairs rows of keypoints1 (queryIdx) with
    // rows of keypoints2 (trainIdx), and matches_mask may be left out.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image1"),
        UnrememberedImageInput("image2"),
        KeypointDrawingRows::OutImageInput(),
        MatrixParameter("keypoints1"),
        MatrixParameter("keypoints2"),
        MatrixParameter("matches1to2"),
        ScalarParameter("match_color"),
        ScalarParameter("single_point_color"),
        OptionalMatrixParameter("matches_mask"),
        KeypointDrawingRows::DrawFlags(),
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
    // Same order as DrawMatches, but the matches and their optional mask arrive as arrays instead
    // of matrices.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image1"),
        UnrememberedImageInput("image2"),
        KeypointDrawingRows::OutImageInput(),
        MatrixParameter("keypoints1"),
        MatrixParameter("keypoints2"),
        ArrayParameter("array_matches1to2"),
        ScalarParameter("match_color"),
        ScalarParameter("single_point_color"),
        ArrayParameter("array_matches_mask").Optional(),
        KeypointDrawingRows::DrawFlags(),
        ImageResult("dst_image_array_matches")};
    int Run(CRunArguments& in, CRunResults& out);
};
