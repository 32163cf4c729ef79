/*
 * Declares the catalogue functions for earth mover's distance and template matching. Each class
 * gives a name, a description and a declaration list. Run reads its arguments, then writes its
 * results, in the order of that list.
 */
#pragma once
// Earth mover's distance between two signatures and template matching.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

class CImageHistoAndTemplEMD final : public TCatalogueFunction<CImageHistoAndTemplEMD>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"emd";
    static constexpr const char16_t* Description =
        u"The function computes the earth mover distance and/or a lower boundary of the distance between the "
        u"two weighted point configurations.\n"
        u"A signature is a 32-bit float matrix with one row per point: its weight, then its coordinates. EMD "
        u"is a transportation problem solved with a modified simplex algorithm. With a real metric the distance "
        u"between the mass centres is a lower boundary: when it reaches lowerbound (if given) the function "
        u"returns it without computing EMD; lowbound gives it back. No lower boundary comes with a cost matrix.";
    // Read in order: two signatures, the distance type, an optional cost matrix and lowerbound,
    // where 0 means none was given. Written in order: the distance, the lower bound and the flow
    // matrix.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("signature1"),
        MatrixParameter("signature2"),
        Option("disttype", EmdDistanceTypeRows, cv::DIST_L1),
        OptionalMatrixParameter("cost"),
        FloatNumber("lowerbound", "0"),
        FloatResult("emd_result"),
        FloatResult("lowbound"),
        MatrixResult("dst_emd_flow")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageHistoAndTemplMatchTemplate final : public TCatalogueFunction<CImageHistoAndTemplMatchTemplate>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"matchtemplate";
    static constexpr const char16_t* Description =
        u"The function slides through image, compares the overlapped patches of size w*h against templ using "
        u"the specified method and stores the comparison results in result.\n"
        u"The best matches are then the global minima (TM_SQDIFF) or maxima (the other methods) of the result, "
        u"of size (W-w+1) x (H-h+1). The optional mask, of templ's size, weighs the template's pixels.";
    // These are the library's six comparison methods. The minimum marks the best match for
    // TM_SQDIFF; the maximum marks it for the other methods.
    static constexpr SOptionRow MethodRows[] = {
        {u"TM_SQDIFF", cv::TM_SQDIFF}, {u"TM_SQDIFF_NORMED", cv::TM_SQDIFF_NORMED}, {u"TM_CCORR", cv::TM_CCORR},
        {u"TM_CCORR_NORMED", cv::TM_CCORR_NORMED}, {u"TM_CCOEFF", cv::TM_CCOEFF},
        {u"TM_CCOEFF_NORMED", cv::TM_CCOEFF_NORMED}};
    // The optional mask is read as a copy, so the library's in-place change never reaches the
    // user's item.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        // An input only: the row has no parameter flag.
        UnrememberedImageInput("templ"),
        Option("method", MethodRows, cv::TM_SQDIFF),
        OptionalMatrixParameter("mask"),
        MatrixResult("dst_matchtemplate")};
    int Run(CRunArguments& in, CRunResults& out);
};
