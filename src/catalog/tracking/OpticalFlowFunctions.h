/*
 * Declares seven catalogue functions, each wrapping one OpenCV optical flow algorithm that
 * compares a previous frame with a next one. Every class derives from TCatalogueFunction
 * instantiated with itself and inherits its constructors. Each describes itself through three
 * static members: a Name, a Description, and a Declarations array listing the two frame inputs,
 * the tuning parameters with their defaults written as text, and the results. Run, taking the
 * arguments and a results object, is the one non-static method each class declares. Only the DIS
 * and sparse Lucas-Kanade classes add state: a library object kept between runs and a mutex beside
 * it.
 */
#pragma once
// Dense and sparse optical flow between two frames.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/video/tracking.hpp>

#include <mutex>

// Farneback dense flow. Besides the two frames, it accepts an optional starting flow matrix and
// lists one flow matrix as its result.
class CImageTrackingCalcOpticalFlowFarneback final : public TCatalogueFunction<CImageTrackingCalcOpticalFlowFarneback>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    // Every Name in this header is its class name without the CImageTracking prefix, e.g.
    // CImageTrackingCalcOpticalFlowFarneback becomes CalcOpticalFlowFarneback.
    static constexpr const char16_t* Name = u"CalcOpticalFlowFarneback";
    static constexpr const char16_t* Description =
        u"Calculate a dense optical flow using the Gunnar Farneback's algorithm.\n"
        u"Customized Info: The images should be gray-images, and they'll be converted to be innerly if they're not.";
    // Rows run as frames, optional flow, numbers, flags, then result. win_size and poly_n are the
    // only bounded rows; pyr_scale, levels, iterations and poly_sigma take any value. The flags
    // row defaults to 0, so no flag from FarnebackFlowFlagRows is set unless chosen.
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("pre_image"),
        UnrememberedImageInput("next_image"),
        OptionalMatrixParameter("flow"),
        DoubleNumber("pyr_scale", "0.5"),
        IntNumber("levels", "3"),
        // A box window below 1 makes the library free memory it does not own;
        // a negative neighbourhood asks it for an array of negative length.
        IntNumber("win_size", "15").AtLeast(1),
        IntNumber("iterations", "3"),
        IntNumber("poly_n", "5").AtLeast(0),
        DoubleNumber("poly_sigma", "1.2"),
        Flags("opticalflowflag", FarnebackFlowFlagRows, 0, FLAG_LAYOUT_SINGLE),
        MatrixResult("dst_flow_farneback")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Dual TV-L1 dense flow. Unlike Farneback, it pairs the optional flow matrix with a
// be_useinitialflow check box, unchecked ("0") by default.
class CImageTrackingCalcOpticalFlowDualTVL1 final : public TCatalogueFunction<CImageTrackingCalcOpticalFlowDualTVL1>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcOpticalFlowDualTVL1";
    static constexpr const char16_t* Description =
        u"Calculate a dense optical flow using the the 'Dual TV L1' optical flow algorithm described in"
        u" C. Zach, T. Pock and H. Bischof, \"A Duality Based Approach for Realtime TV-L1 Optical Flow\", 2007"
        u" and J. Sanchez Perez, E. Meinhardt-Llopis and G. Facciolo, \"TV-L1 Optical Flow Estimation\", 2013"
        u" .\nCustomized Info: The images should be gray-images, and they'll be converted to be innerly if they're "
        u"not.";
    // None of these numeric rows carries a lower or upper bound, so every value is passed on as
    // entered.
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("pre_image"),
        UnrememberedImageInput("next_image"),
        OptionalMatrixParameter("flow"),
        DoubleNumber("tau", "0.25"),
        DoubleNumber("lambda", "0.15"),
        DoubleNumber("theta", "0.3"),
        IntNumber("nscales", "5"),
        IntNumber("warps", "5"),
        DoubleNumber("epsilon", "0.01"),
        IntNumber("inner_iterations", "30"),
        IntNumber("outer_iterations", "10"),
        DoubleNumber("scale_step", "0.8"),
        DoubleNumber("gamma", "0.0"),
        IntNumber("median_filtering", "5"),
        CheckBox("be_useinitialflow", "0"),
        MatrixResult("dst_flow_DualTVL1")};
    int Run(CRunArguments& in, CRunResults& out);
};

// SimpleFlow declares no starting flow matrix, and its description has no note about gray images.
class CImageTrackingCalcOpticalFlowSF final : public TCatalogueFunction<CImageTrackingCalcOpticalFlowSF>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcOpticalFlowSF";
    static constexpr const char16_t* Description = u"Calculate an optical flow using 'SimpleFlow' algorithm.";
    // Integer rows hold the counts and sizes (layers, block size, max flow, windows, radius);
    // every sigma and threshold is a double.
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("pre_image"),
        UnrememberedImageInput("next_image"),
        IntNumber("layers", "3"),
        IntNumber("averaging_block_size", "2"),
        IntNumber("max_flow", "4"),
        DoubleNumber("sigma_dist", "4.1"),
        DoubleNumber("sigma_color", "25.5"),
        IntNumber("postprocess_window", "18"),
        DoubleNumber("sigma_dist_fix", "55"),
        DoubleNumber("sigma_color_fix", "25.5"),
        DoubleNumber("occ_thr", "0.35"),
        IntNumber("upscale_averaging_radius", "18"),
        DoubleNumber("upscale_sigma_dist", "55"),
        DoubleNumber("upscale_sigma_color", "255"),
        DoubleNumber("speed_up_thr", "10"),
        MatrixResult("dst_flow_SF")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Sparse-to-dense flow. Like SimpleFlow, it takes no starting flow matrix.
class CImageTrackingCalcOpticalFlowSparseToDense final
    : public TCatalogueFunction<CImageTrackingCalcOpticalFlowSparseToDense>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcOpticalFlowSparseToDense";
    static constexpr const char16_t* Description =
        u"Fast dense optical flow based on PyrLK sparse matches interpolation.";
    // Its real-valued rows use FloatNumber rather than DoubleNumber. be_use_post_proc defaults to
    // checked ("1"), and the fgs_lambda and fgs_sigma rows follow it.
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("pre_image"),
        UnrememberedImageInput("next_image"),
        IntNumber("grid_step", "8"),
        IntNumber("k", "128"),
        FloatNumber("sigma", "0.05"),
        CheckBox("be_use_post_proc", "1"),
        FloatNumber("fgs_lambda", "500.0"),
        FloatNumber("fgs_sigma", "1.5"),
        MatrixResult("dst_flow_SparseToDense")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Keeps one algorithm object for the program's life; every run applies its own
// parameters to it, and a run with another preset starts a new one.
class CImageTrackingCalcOpticalFlowDIS final : public TCatalogueFunction<CImageTrackingCalcOpticalFlowDIS>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcOpticalFlowDIS";
    static constexpr const char16_t* Description =
        u"Calculates a dense optical flow using the Dense Inverse Search (DIS) optical flow algorithm.\n"
        u"Customized Info: The images should be gray-images, and they'll be converted to be innerly if they're not.";
    // Maps the labels shown to the user onto the library's preset constants. The Option row below
    // defaults to the ultrafast one.
    static constexpr SOptionRow PresetRows[] = {
        {u"DIS_PRESET_ULTRAFAST", cv::DISOpticalFlow::PRESET_ULTRAFAST},
        {u"DIS_PRESET_FAST", cv::DISOpticalFlow::PRESET_FAST},
        {u"DIS_PRESET_MEDIUM", cv::DISOpticalFlow::PRESET_MEDIUM}};
    // patch_size and patch_stride are the only bounded rows. Both check boxes default to
    // unchecked.
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("pre_image"),
        UnrememberedImageInput("next_image"),
        OptionalMatrixParameter("flow"),
        Option("DIS_Type", PresetRows, cv::DISOpticalFlow::PRESET_ULTRAFAST),
        IntNumber("finest_scale", "1"),
        // The library divides by both.
        IntNumber("patch_size", "5").AtLeast(1),
        IntNumber("patch_stride", "3").AtLeast(1),
        IntNumber("gradi_desce_iters", "3"),
        IntNumber("vari_refine_iters", "5"),
        FloatNumber("vari_refine_alpha", "1"),
        FloatNumber("vari_refine_delta", "0.5"),
        FloatNumber("vari_refine_gamma", "0.2"),
        CheckBox("be_use_mean_norm", "0"),
        CheckBox("be_use_spat_propa", "0"),
        MatrixResult("dst_flow_dis")};
    int Run(CRunArguments& in, CRunResults& out);

private:
    std::mutex m_mutex;  // guards the kept object while a run uses it
    // A cv::Ptr starts empty, so no algorithm object exists before the first run.
    cv::Ptr<cv::DISOpticalFlow> m_dis;
    // -1 matches none of the PresetRows values, so it never equals the preset a run asks for.
    int m_nPreset = -1;
};

// Keeps one algorithm object for the program's life; every run applies its own
// parameters to it.
class CImageTrackingCalcOpticalFlowSparsePyrLK final
    : public TCatalogueFunction<CImageTrackingCalcOpticalFlowSparsePyrLK>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcOpticalFlowSparsePyrLK";
    static constexpr const char16_t* Description =
        u"Calculates an optical flow for a sparse feature set using the iterative Lucas-Kanade method with "
        u"pyramids.";
    // The library pads every pyramid level by the window: a side above this
    // asks it for more memory than a run may take.
    static constexpr int MaxWindowSide = 1024;
    // prev_pts is the one required matrix parameter, and next_pts is optional. win_size is an
    // integer size capped by MaxWindowSide. The three results come in this order: flow, status,
    // error. The termination defaults are both criteria, 30 iterations and an epsilon of 0.001.
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("pre_image"),
        UnrememberedImageInput("next_image"),
        MatrixParameter("prev_pts"),
        OptionalMatrixParameter("next_pts"),
        SizeParameter("win_size", VARIANT_TYPE_INT).AtMost(MaxWindowSide),
        IntNumber("max_level", "3"),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps),
        IntNumber("termcri_max", "30"),
        // 0.001 as the six-decimal text of a computed default.
        DoubleNumber("termcri_epsi", "0.001000"),
        IntNumber("flags", "0"),
        DoubleNumber("min_eig_threshold", "0.0001"),
        MatrixResult("dst_flow_SparsePyrLK"),
        MatrixResult("dst_status_SparsePyrLK"),
        MatrixResult("dst_error_SparsePyrLK")};
    int Run(CRunArguments& in, CRunResults& out);

private:
    std::mutex m_mutex;  // guards the kept object while a run uses it
    // Starts empty, like m_dis, but unlike the DIS class no field beside it records a setting that
    // can differ between runs.
    cv::Ptr<cv::SparsePyrLKOpticalFlow> m_tracker;
};

// Refines a given flow rather than computing a new one. refine_flow is declared InOutMatrix, and
// the class lists no MatrixResult row.
class CImageTrackingCalcOpticalFlowVariationalRefinement final
    : public TCatalogueFunction<CImageTrackingCalcOpticalFlowVariationalRefinement>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcOpticalFlowVariationalRefinement";
    static constexpr const char16_t* Description =
        u"Implements variational refinement of the input flow field.\n"
        u"Customized Info: The images should be gray-images, and they'll be converted to be innerly if they're not.";
    // alpha, delta and gamma default to the same values as the DIS rows vari_refine_alpha,
    // vari_refine_delta and vari_refine_gamma (1, 0.5, 0.2), and the iteration counts match its
    // vari_refine_iters of 5.
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("pre_image"),
        UnrememberedImageInput("next_image"),
        InOutMatrix("refine_flow"),
        IntNumber("fixed_point_iterations", "5"),
        IntNumber("sort_iterations", "5"),
        DoubleNumber("alpha", "1"),
        DoubleNumber("delta", "0.5"),
        DoubleNumber("gamma", "0.2"),
        DoubleNumber("omega", "0.1")};
    int Run(CRunArguments& in, CRunResults& out);
};
