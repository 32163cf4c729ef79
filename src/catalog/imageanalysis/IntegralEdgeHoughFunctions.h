/*
 * Declares the catalogue's integral-image, Canny edge, Hough line, Hough segment and Hough circle
 * functions. Each class names and describes itself and lists in Declarations its inputs, its
 * numeric parameters with their default texts, and its matrix results. Run reads the arguments in
 * the order of those rows. The three Hough functions convert their input to gray before the
 * search.
 */
#pragma once
// Integral images, edges, lines and circles.

#include "calls/CatalogueFunction.h"
#include "common/TextHelpers.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

class CImageAnalysisIntegral final : public TCatalogueFunction<CImageAnalysisIntegral>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"integral";
    static constexpr const char16_t* Description =
        u"Calculates the integral of an image.\n"
        u"The function calculates one or more integral images for the source image. With them the sum, mean and "
        u"standard deviation over any up-right rectangle (sum and squared sum) or any rectangle rotated by 45 "
        u"degrees (tilted sum) of the image are computed in constant time.";
    // One source image and three matrix results, in the order Run emits them: sum, squared sum and
    // the 45-degree tilted sum.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"), MatrixResult("dst_integral_sum"), MatrixResult("dst_integral_sqsum"),
        MatrixResult("dst_integral_tilted")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageAnalysisCanny final : public TCatalogueFunction<CImageAnalysisCanny>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"canny";
    static constexpr const char16_t* Description =
        u"The function finds edges in the input image and marks them in the output map edges using the Canny "
        u"algorithm. The smallest value between threshold1 and threshold2 is used for edge linking. The largest "
        u"value is used to find initial segments of strong edges. See the encyclopedia article \"Canny edge "
        u"detector\".";
    // apertureSize is the Sobel kernel size, which OpenCV accepts only as 3, 5 or 7.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        DoubleNumber("threshold1", "0"),
        DoubleNumber("threshold2", "1"),
        IntNumber("apertureSize", "3"),
        CheckBox("L2gradient"),
        // A matrix data item shown as an image, so that it is saved as an image file.
        AnyMatrixResult("dst_canny_edges").WithControl(CTRL_GROUP_IMAGE)};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageAnalysisHoughLines final : public TCatalogueFunction<CImageAnalysisHoughLines>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"houghlines";
    static constexpr const char16_t* Description =
        u"The function implements the standard or standard multi-scale Hough transform algorithm for line "
        u"detection.\n"
        u"See the encyclopedia article \"Hough transform\" for an explanation of the algorithm.\n"
        u"Tips:The result lines matrix are poloar points, dst_houghlines[i][0][0(channel)] is the magnitude, and "
        u"dst_houghlines[i][0][1(channel)] is the angle.\n"
        u"Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not.";
    // rho is in pixels, while theta, min_theta and max_theta are in radians. srn and stn at 0
    // select the classical transform, and non-zero values divide rho and theta for the multi-scale
    // one. max_theta defaults to CV_PI, so with min_theta at 0 every line direction is searched.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        DoubleNumber("rho", "1"),
        DoubleNumber("theta", "1"),
        IntNumber("threshold", "1"),
        DoubleNumber("srn", "0"),
        DoubleNumber("stn", "0"),
        DoubleNumber("min_theta", "0"),
        DoubleNumber("max_theta", DoubleToText(CV_PI, 0)),
        MatrixResult("dst_houghlines")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageAnalysisHoughLinesP final : public TCatalogueFunction<CImageAnalysisHoughLinesP>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"houghlinesp";
    static constexpr const char16_t* Description =
        u"Finds line segments in a binary image using the probabilistic Hough transform.\n"
        u"Tips:The result dst_houghlines is a matrix with 4 channels, for 2 points of a line. "
        u"pt1.x=mat[i][0][0(channel)], pt1.y=mat[i][0][1(channel)], pt2.x=mat[i][0][2(channel)], "
        u"pt2.y=mat[i][0][3(channel)].\n"
        u"Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not.";
    // threshold is the least accumulator vote a segment needs. minLineLength drops shorter
    // segments, and maxLineGap is the widest gap, in pixels, across which collinear pieces are
    // joined.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        DoubleNumber("rho", "1"),
        DoubleNumber("theta", "1"),
        IntNumber("threshold", "1"),
        DoubleNumber("minLineLength", "0"),
        DoubleNumber("maxLineGap", "0"),
        MatrixResult("dst_houghlinesp")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageAnalysisHoughCircles final : public TCatalogueFunction<CImageAnalysisHoughCircles>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"houghcircles";
    static constexpr const char16_t* Description =
        u"The function finds circles in a grayscale image using a modification of the Hough transform. It "
        u"usually finds the centres well but may miss the right radius; narrow the search with minRadius and "
        u"maxRadius when the sizes are known. A negative maxRadius returns the centres only, without radii.\n"
        u"Tips:The result circles is a mat with 1 row, n-columns and 3 channels, reshape it to n-rows mat with 3 "
        u"columns and 1 channel and to draw the circles.\n"
        u"Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not.";
    static constexpr SOptionRow MethodRows[] = {{u"HOUGH_GRADIENT", cv::HOUGH_GRADIENT}};
    // dp 2 gives an accumulator at half the image resolution, and minDist 100 is the least pixel
    // distance between centres. param1 is the upper Canny threshold, the lower being half of it,
    // and param2 is the vote a centre needs, so lower values find more circles, including false
    // ones. maxRadius 0 lets radii run up to the image size.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        Option("method", MethodRows, cv::HOUGH_GRADIENT),
        DoubleNumber("dp", "2"),
        DoubleNumber("minDist", "100"),
        DoubleNumber("param1", "100"),
        DoubleNumber("param2", "100"),
        IntNumber("minRadius", "0"),
        IntNumber("maxRadius", "0"),
        MatrixResult("dst_houghcircles")};
    int Run(CRunArguments& in, CRunResults& out);
};
