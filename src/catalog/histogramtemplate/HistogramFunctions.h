/*
 * Declares the three histogram catalogue functions. Each class gives a name, a description and a
 * declaration list. Run reads its arguments in the order of that list.
 */
#pragma once
// Histograms: computing one from a matrix, comparing two and projecting one
// back onto a matrix.

#include "calls/CatalogueFunction.h"

#include <opencv2/imgproc.hpp>

class CImageHistoAndTemplCalcHist final : public TCatalogueFunction<CImageHistoAndTemplCalcHist>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"calchist";
    static constexpr const char16_t* Description =
        u"The function cv::calcHist calculates the histogram of one or more arrays(Customized Info:Just support 1 "
        u"matrix.). The elements of a tuple used to increment a histogram bin are taken from the corresponding "
        u"input arrays at the same location.\n"
        u"Tips: If selected 3D demensions and function excuted well, the result histograms is a matrix array "
        u"standing form a 3D matrix.";
    // The choice goes to the library as the histogram's dimension count and to the list check. A
    // three-dimensional result is returned as an array of its planes.
    static constexpr SOptionRow DimensionRows[] = {{u"DIM_1D", 1}, {u"DIM_2D", 2}, {u"DIM_3D", 3}};
    // The first row of size_mtx holds the bin count of each dimension. Row i of ranges_mtx holds
    // the range of channel i. The result takes a matrix or an array because three-dimensional
    // histograms come back as planes.
    static inline const SDeclaration Declarations[] = {
        MatrixInput("src"),
        OptionalMatrixParameter("mask"),
        Option("dims", DimensionRows, 1),
        MatrixParameter("size_mtx"),
        MatrixParameter("ranges_mtx"),
        CheckBox("be_uniform", "1"),
        CheckBox("be_accumulate", "0"),
        MatrixOrArrayResult("dst_hist")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageHistoAndTemplCompareHist final : public TCatalogueFunction<CImageHistoAndTemplCompareHist>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"comparehist";
    static constexpr const char16_t* Description =
        u"The function cv::compareHist compares two dense or two sparse histograms using the specified method.\n"
        u"It returns d(H1, H2). It works well with 1-, 2- and 3-dimensional dense histograms and may not suit "
        u"high-dimensional sparse ones, whose non-zero bins can shift slightly through aliasing and sampling.";
    // These are the library's six comparison methods; correlation is the default.
    static constexpr SOptionRow MethodRows[] = {
        {u"HISTCMP_CORREL", cv::HISTCMP_CORREL}, {u"HISTCMP_CHISQR", cv::HISTCMP_CHISQR},
        {u"HISTCMP_INTERSECT", cv::HISTCMP_INTERSECT}, {u"HISTCMP_BHATTACHARYYA", cv::HISTCMP_BHATTACHARYYA},
        {u"HISTCMP_CHISQR_ALT", cv::HISTCMP_CHISQR_ALT}, {u"HISTCMP_KL_DIV", cv::HISTCMP_KL_DIV}};
    // H1 and H2 are matrix declarations; the control takes array items too.
    static inline const SDeclaration Declarations[] = {
        MatrixOrArrayParameter("H1"), MatrixOrArrayParameter("H2"), Option("method", MethodRows, cv::HISTCMP_CORREL),
        DoubleResult("comp_result")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageHistoAndTemplCalcBackProject final : public TCatalogueFunction<CImageHistoAndTemplCalcBackProject>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"calcbackproject";
    static constexpr const char16_t* Description =
        u"The function cv::calcBackProject calculates the back project of the histogram.\n"
        u"Like calcHist, at each location it collects the values of the selected channels and finds the "
        u"histogram bin; instead of incrementing it, it reads the bin value, scales it by scale and stores it "
        u"in the back projection: the probability of each element under the histogram's distribution.";
    // hist can be an array item, which is stacked into a three-dimensional histogram. Run rejects
    // it unless it is a single-channel 32-bit float matrix.
    static inline const SDeclaration Declarations[] = {
        MatrixInput("src"),
        MatrixOrArrayParameter("hist"),
        MatrixParameter("ranges_mtx"),
        DoubleNumber("scale", "1"),
        CheckBox("be_uniform", "1"),
        // A matrix item's kind, in the control of histograms.
        AnyMatrixResult("dst_backproject").WithControl(CTRL_GROUP_POLY_3D_MATRIX)};
    int Run(CRunArguments& in, CRunResults& out);
};
