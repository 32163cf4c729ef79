/*
 * Declares the two window trackers as catalogue functions that take the same inputs: a back
 * projection, a window rectangle flagged FLAGS_IN_OUT, and a termination criterion made from a
 * type choice, a maximum count and an epsilon. They differ only in their results: MeanShift adds
 * an iteration count and CamShift a rotated rectangle, and both return the moved window. Each Run
 * reads its arguments in the order of its Declarations.
 */
#pragma once
// Following a window over a back projection: mean shift and CAMSHIFT.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

class CImageTrackingMeanShift final : public TCatalogueFunction<CImageTrackingMeanShift>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MeanShift";
    static constexpr const char16_t* Description =
        u"The function implements the iterative object search algorithm. It takes the input back projection of "
        u"an object and the initial position of the search window, and moves the window's centre to the mass "
        u"centre of the back projection inside it, again and again, until the number of iterations reaches "
        u"criteria.maxCount or the centre moves by less than criteria.epsilon. The window keeps its size; the "
        u"result is the moved window and the number of iterations done.\n"
        u"The back projection may be noisy: before the search it can be cleaned up, for example by finding the "
        u"connected components with findContours, dropping the small ones (contourArea) and filling the rest "
        u"with drawContours.";
    // With the default criterion type, the search stops after 20 iterations or once the centre
    // moves by less than 0.03.
    static inline const SDeclaration Declarations[] = {
        MatrixInput("prob_image"),
        // Searched from in a copy and returned under the item's name.
        RectParameter("window").WithFlags(FLAGS_IN_OUT),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps),
        IntNumber("termcri_max", "20"),
        DoubleNumber("termcri_epsi", "0.03"),
        IntResult("num_iter")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTrackingCamShift final : public TCatalogueFunction<CImageTrackingCamShift>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CamShift";
    static constexpr const char16_t* Description =
        u"The function implements the CAMSHIFT object tracking algorithm G. R. Bradski, \"Computer Vision Face "
        u"Tracking For Use in a Perceptual User Interface\", 1998 . First it finds the object centre with "
        u"meanShift; then it adapts the window size and finds the best-fitting rotation. The result is the "
        u"object's position, size and orientation as a rotated rectangle, and the moved window; the next "
        u"search window of a sequence can be obtained with RotatedRect::boundingRect().";
    // These inputs are the same as MeanShift's. The rotated rectangle is a declared result, while
    // the moved window comes back through the window's in-out flag.
    static inline const SDeclaration Declarations[] = {
        MatrixInput("prob_image"),
        // Searched from in a copy and returned under the item's name.
        RectParameter("window").WithFlags(FLAGS_IN_OUT),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps),
        IntNumber("termcri_max", "20"),
        DoubleNumber("termcri_epsi", "0.03"),
        RotatedRectItemResult("dst_rotated_rect_camshift")};
    int Run(CRunArguments& in, CRunResults& out);
};
