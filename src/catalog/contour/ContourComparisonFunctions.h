/*
 * Declares three catalogue functions that compare two contours or point sets. Each reads two point
 * sets first. The two distance functions then skip a separator slot and build an OpenCV shape
 * distance extractor from their settings, while matchshapes calls matchShapes directly. Every
 * result is a single number.
 */
#pragma once
// Two point sets compared: by their moments, by the shape-context distance and
// by the Hausdorff distance.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

class CImageContourMatchShapes final : public TCatalogueFunction<CImageContourMatchShapes>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"matchshapes";
    static constexpr const char16_t* Description = u"The function compares two shapes.";
    // The values are the library's moment comparison methods, passed to matchShapes unchanged.
    static constexpr SOptionRow MethodRows[] = {
        {u"CONTOURS_MATCH_I1", cv::CONTOURS_MATCH_I1}, {u"CONTOURS_MATCH_I2", cv::CONTOURS_MATCH_I2},
        {u"CONTOURS_MATCH_I3", cv::CONTOURS_MATCH_I3}};
    // parameter goes to matchShapes as its method-specific value.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour1"), MatrixParameter("contour2"), Option("method", MethodRows, cv::CONTOURS_MATCH_I1),
        DoubleNumber("parameter", "0.01"), DoubleResult("match_result")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourComputeDistanceByShapeContext final
    : public TCatalogueFunction<CImageContourComputeDistanceByShapeContext>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"computedistancebyshapecontext";
    static constexpr const char16_t* Description =
        u"Compute the shape distance between two shapes defined by its contours with the shape context distance "
        u"extractor.";
    // The cost extractors and transformers the workbench offers, in its own numbering.
    enum EHistogramCost {
        // Numbering starts at 1. Any cost choice other than 1, 2 or 3 builds the EMD-L1 extractor,
        // and every cost extractor gets 25 dummy points and a default cost of 0.2.
        NORM_HISTOGRAM_COST_EXTRACT = 1,
        CHI_HISTOGRAM_COST_EXTRACT,
        EMD_HISTOGRAM_COST_EXTRACT,
        EMDL1_HISTOGRAM_COST_EXTRACT
    };
    // Any value other than SPLINE_SHAPE_TRANSFORM gives the affine transformer with full affine
    // freedom; the spline transformer has regularization 0.
    enum ETransformer { SPLINE_SHAPE_TRANSFORM = 1, AFFINE_TRANSFORM };
    static constexpr SOptionRow HistogramCostRows[] = {
        {u"NORM_HISTOGRAM_COST_EXTRACT", NORM_HISTOGRAM_COST_EXTRACT},
        {u"CHI_HISTOGRAM_COST_EXTRACT", CHI_HISTOGRAM_COST_EXTRACT},
        {u"EMD_HISTOGRAM_COST_EXTRACT", EMD_HISTOGRAM_COST_EXTRACT},
        {u"EMDL1_HISTOGRAM_COST_EXTRACT", EMDL1_HISTOGRAM_COST_EXTRACT}};
    static constexpr SOptionRow TransformerRows[] = {
        {u"SPLINE_SHAPE_TRANSFORM", SPLINE_SHAPE_TRANSFORM}, {u"AFFINE_TRANSFORM", AFFINE_TRANSFORM}};
    // Both radii default to 0.2, as users' saved files have them. This group's
    // separators store no default text.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour1"),
        MatrixParameter("contour2"),
        Separator().WithDefault(""),
        IntNumber("angularbins", "12"),
        IntNumber("radiabins", "4"),
        FloatNumber("innerradius", "0.2"),
        FloatNumber("outerradius", "0.2"),
        IntNumber("iterations", "3"),
        Option("histocost_type", HistogramCostRows, NORM_HISTOGRAM_COST_EXTRACT),
        Option("shapetrans_type", TransformerRows, SPLINE_SHAPE_TRANSFORM),
        DoubleResult("distance_by_shapecontext")};
    // Run skips the separator and reads the five numbers and two choices in order. It refuses an
    // angularbins x radiabins product above 65536, counting a count below 1 as 1: for example, 300
    // x 300 is refused, while 12 x 4 gives 48 bins per point.
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourComputeDistanceByHausdorff final
    : public TCatalogueFunction<CImageContourComputeDistanceByHausdorff>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"computedistancebyhausdorff";
    static constexpr const char16_t* Description =
        u"Compute the shape distance between two shapes defined by its contours with Hausdorff distance "
        u"extractor.";
    // Selects the four norms INF, L1, L2 and L2SQR from the shared norm rows.
    static constexpr auto DistanceRows =
        OptionRows(NormTypeRows, {cv::NORM_INF, cv::NORM_L1, cv::NORM_L2, cv::NORM_L2SQR});
    // Run skips the separator and reads distance_flag and rankprop; rankprop 0.6 takes the
    // distance at 60% of the sorted distances rather than the largest one.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour1"), MatrixParameter("contour2"), Separator().WithDefault(""),
        // The library takes the distance at this proportion of the sorted
        // distances without checking it: outside (0, 1] it reads past them.
        Option("distance_flag", DistanceRows, cv::NORM_L2), FloatNumber("rankprop", "0.6").Above(0).AtMost(1),
        DoubleResult("distance_by_hausdorff")};
    int Run(CRunArguments& in, CRunResults& out);
};
