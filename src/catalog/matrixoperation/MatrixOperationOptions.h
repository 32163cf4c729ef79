#pragma once
// The option tables only the matrix operations offer, in a namespace of their
// own. The library-wide tables they use too (decompositions, norms) come from
// the kit's CatalogueOptions.h.

#include "calls/CatalogueDeclarations.h"

#include <opencv2/imgproc.hpp>

namespace MatrixOperationOptions {

// The comparison operators, as the library numbers them.
inline constexpr SOptionRow CompareOperatorRows[] = {
    {u"CMP_EQ", cv::CMP_EQ}, {u"CMP_GT", cv::CMP_GT}, {u"CMP_GE", cv::CMP_GE}, {u"CMP_LT", cv::CMP_LT},
    {u"CMP_LE", cv::CMP_LE}, {u"CMP_NE", cv::CMP_NE}};

// COVAR_SCRAMBLED is 0: its box adds nothing, it is the form taken whenever
// COVAR_NORMAL is not checked.
inline constexpr SOptionRow CovarianceFlagRows[] = {
    {u"COVAR_NORMAL", cv::COVAR_NORMAL}, {u"COVAR_SCRAMBLED", cv::COVAR_SCRAMBLED},
    {u"COVAR_USE_AVG", cv::COVAR_USE_AVG}, {u"COVAR_SCALE", cv::COVAR_SCALE}, {u"COVAR_ROWS", cv::COVAR_ROWS},
    {u"COVAR_COLS", cv::COVAR_COLS}};

inline constexpr SOptionRow DctFlagRows[] = {{u"DCT_INVERSE", cv::DCT_INVERSE}, {u"DCT_ROWS", cv::DCT_ROWS}};

inline constexpr SOptionRow DftFlagRows[] = {
    {u"DFT_INVERSE", cv::DFT_INVERSE}, {u"DFT_SCALE", cv::DFT_SCALE}, {u"DFT_ROWS", cv::DFT_ROWS},
    {u"DFT_COMPLEX_OUTPUT", cv::DFT_COMPLEX_OUTPUT}, {u"DFT_REAL_OUTPUT", cv::DFT_REAL_OUTPUT},
    {u"DFT_COMPLEX_INPUT", cv::DFT_COMPLEX_INPUT}};

// mulSpectrums takes only the row flag of the Fourier flags.
inline constexpr SOptionRow MulSpectrumsFlagRows[] = {{u"DFT_ROWS", cv::DFT_ROWS}};

// Several codes share one value, as in the library; the list shows the first.
inline constexpr SOptionRow ColorConversionRows[] = {
    {u"COLOR_BGR2RGB", cv::COLOR_BGR2RGB}, {u"COLOR_RGB2BGR", cv::COLOR_RGB2BGR},
    {u"COLOR_RGBA2BGRA", cv::COLOR_RGBA2BGRA}, {u"COLOR_BGRA2RGBA", cv::COLOR_BGRA2RGBA},
    {u"COLOR_RGB2RGBA", cv::COLOR_RGB2RGBA}, {u"COLOR_BGR2BGRA", cv::COLOR_BGR2BGRA},
    {u"COLOR_RGBA2RGB", cv::COLOR_RGBA2RGB}, {u"COLOR_BGRA2BGR", cv::COLOR_BGRA2BGR},
    {u"COLOR_RGB2BGRA", cv::COLOR_RGB2BGRA}, {u"COLOR_RGBA2BGR", cv::COLOR_RGBA2BGR},
    {u"COLOR_BGRA2RGB", cv::COLOR_BGRA2RGB}, {u"COLOR_BGR2RGBA", cv::COLOR_BGR2RGBA},
    {u"COLOR_RGB2GRAY", cv::COLOR_RGB2GRAY}, {u"COLOR_BGR2GRAY", cv::COLOR_BGR2GRAY},
    {u"COLOR_GRAY2RGB", cv::COLOR_GRAY2RGB}, {u"COLOR_GRAY2BGR", cv::COLOR_GRAY2BGR},
    {u"COLOR_RGBA2GRAY", cv::COLOR_RGBA2GRAY}, {u"COLOR_BGRA2GRAY", cv::COLOR_BGRA2GRAY},
    {u"COLOR_GRAY2RGBA", cv::COLOR_GRAY2RGBA}, {u"COLOR_GRAY2BGRA", cv::COLOR_GRAY2BGRA},
    {u"COLOR_RGB2YCrCb", cv::COLOR_RGB2YCrCb}, {u"COLOR_BGR2YCrCb", cv::COLOR_BGR2YCrCb},
    {u"COLOR_YCrCb2RGB", cv::COLOR_YCrCb2RGB}, {u"COLOR_YCrCb2BGR", cv::COLOR_YCrCb2BGR},
    {u"COLOR_RGB2HSV", cv::COLOR_RGB2HSV}, {u"COLOR_BGR2HSV", cv::COLOR_BGR2HSV}, {u"COLOR_HSV2RGB", cv::COLOR_HSV2RGB},
    {u"COLOR_HSV2BGR", cv::COLOR_HSV2BGR}, {u"COLOR_RGB2HLS", cv::COLOR_RGB2HLS}, {u"COLOR_BGR2HLS", cv::COLOR_BGR2HLS},
    {u"COLOR_HLS2RGB", cv::COLOR_HLS2RGB}, {u"COLOR_HLS2BGR", cv::COLOR_HLS2BGR}};

inline constexpr SOptionRow GemmFlagRows[] = {
    {u"GEMM_1_T", cv::GEMM_1_T}, {u"GEMM_2_T", cv::GEMM_2_T}, {u"GEMM_3_T", cv::GEMM_3_T}};

inline constexpr SOptionRow ReduceTypeRows[] = {
    {u"REDUCE_SUM", cv::REDUCE_SUM}, {u"REDUCE_AVG", cv::REDUCE_AVG}, {u"REDUCE_MAX", cv::REDUCE_MAX},
    {u"REDUCE_MIN", cv::REDUCE_MIN}};

inline constexpr SOptionRow SortDirectionRows[] = {
    {u"SORT_EVERY_ROW", cv::SORT_EVERY_ROW}, {u"SORT_EVERY_COLUMN", cv::SORT_EVERY_COLUMN}};
inline constexpr SOptionRow SortOrderRows[] = {
    {u"CV_SORT_ASCENDING", cv::SORT_ASCENDING}, {u"CV_SORT_DESCENDING", cv::SORT_DESCENDING}};

}  // namespace MatrixOperationOptions
