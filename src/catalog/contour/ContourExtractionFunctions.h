/*
 * Declares the three catalogue functions that extract or draw contours and label connected
 * components. Each pairs a Name and a user-facing Description with a Declarations table, and its
 * Run reads its inputs and writes its results in the table's order. The table and the body of Run
 * must therefore change together. findcontours yields a contour set and its hierarchy,
 * drawcontours paints a contour set onto a copy of an image, and connectedcomponentswithstats
 * returns three matrices per image.
 */
#pragma once
// Contours found in a binary image and drawn back; connected components.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

class CImageContourFindContours final : public TCatalogueFunction<CImageContourFindContours>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"findcontours";
    static constexpr const char16_t* Description =
        u"The function retrieves contours from the binary image using the algorithm of Satoshi Suzuki and Keiichi "
        u"Abe (Topological structural analysis of digitized binary images by border following, Computer Vision, "
        u"Graphics, and Image Processing 30(1), 1985, 32-46). Contours serve shape analysis and the detection and "
        u"recognition of objects. OpenCV's squares sample shows them at work.\n"
        u"Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not. "
        u"Binary image is preferable, using cv::threshold to create it.";
    // The stored default of "method" is 0, which no option carries: users'
    // saved files hold it, so the form starts with no method selected.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        Option("mode", ContourRetrievalModeRows, cv::RETR_EXTERNAL),
        Option("method", ContourApproximationRows, 0),
        PointParameter("offset").Optional(),
        ArrayResult("dst_contours"),
        MatrixResult("dst_contours_hierarchy")};
    // Reads image, mode, method and offset in that order, then writes the contour array before the
    // hierarchy matrix, matching the two results above.
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourDrawContours final : public TCatalogueFunction<CImageContourDrawContours>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"drawcontours";
    static constexpr const char16_t* Description =
        u"The function draws contour outlines in the image if thickness >= 0 or fills the area bounded by the "
        u"contours if thickness < 0.\n"
        u"The drawContours example of OpenCV's documentation finds the connected components of a binary image "
        u"and fills each of them with a colour of its own.";
    // Run reads these nine in this order. A contour_index of -1 draws every contour, and a
    // negative thickness fills instead of outlining. max_level 999999 lets the drawing descend the
    // hierarchy to any depth when one is given.
    static inline const SDeclaration Declarations[] = {
        InOutImage("image"),
        ArrayParameter("contours"),
        IntNumber("contour_index", "-1"),
        ScalarParameter("color", VARIANT_TYPE_INT),
        IntNumber("thickness", "1"),
        Option("linetype", LineTypeRows, cv::LINE_8),
        OptionalMatrixParameter("hierarchy"),
        IntNumber("max_level", "999999"),
        PointParameter("offset").Optional()};
    // Refuses the run when a given hierarchy fails ContourHierarchyProblem. Otherwise it gives
    // each empty contour an off-image point and draws into the copied image, which it returns
    // under the input's name.
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourConnectedComponentsWithStats final
    : public TCatalogueFunction<CImageContourConnectedComponentsWithStats>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"connectedcomponentswithstats";
    static constexpr const char16_t* Description =
        u"computes the connected components labeled image of boolean image and also produces a statistics output "
        u"for each label image with 4 or 8 way connectivity - returns N, the total number of labels[0, N-1] where "
        u"0 represents the background label. The labels come as 32-bit integers; the library could also give "
        u"16-bit ones (Customized Info:Not supported). ccl_type picks the labelling algorithm: Wu's (SAUF), "
        u"Grana's block-based one (BBDT) or the library's default; each has a parallel version that the library "
        u"uses where it was built with parallel support.\n"
        u"Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not. "
        u"Binary image is preferable, using cv::threshold to create it.";
    // These values go unchanged into the library's connectivity argument, so they must stay 4 and
    // 8, the only two it accepts.
    static constexpr SOptionRow ConnectivityRows[] = {{u"CONNECTIVITY_4", 4}, {u"CONNECTIVITY_8", 8}};
    // Each row pairs a shown label with the library's own labelling constant, which Run passes
    // through unchanged.
    static constexpr SOptionRow LabellingRows[] = {
        {u"CCL_DEFAULT", cv::CCL_DEFAULT}, {u"CCL_WU", cv::CCL_WU}, {u"CCL_GRANA", cv::CCL_GRANA}};
    // The results come in this order: labels (CV_32S, image-sized), stats (one row per label of
    // left, top, width, height and area) and centroids (one x, y row per label). Label 0 is the
    // background.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        Option("connectivity", ConnectivityRows, 4),
        Option("ccl_type", LabellingRows, cv::CCL_DEFAULT),
        MatrixResult("dst_conn_com_stats_labels"),
        MatrixResult("dst_conn_com_stats_stats"),
        MatrixResult("dst_conn_com_stats_centroids")};
    int Run(CRunArguments& in, CRunResults& out);
};
