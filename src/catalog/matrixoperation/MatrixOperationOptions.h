#pragma once
// The option tables only the matrix operations offer, in a namespace of their
// own. The library-wide tables they use too (decompositions, norms) come from
// the kit's CatalogueOptions.h.

#include "calls/CatalogueDeclarations.h"

namespace MatrixOperationOptions {

// The comparison operators, as the library numbers them.
inline constexpr SOptionRow CompareOperatorRows[] = {{u"CMP_EQ", 0}, {u"CMP_GT", 1}, {u"CMP_GE", 2},
                                                     {u"CMP_LT", 3}, {u"CMP_LE", 4}, {u"CMP_NE", 5}};

// COVAR_SCRAMBLED is 0: its box adds nothing, it is the form taken whenever
// COVAR_NORMAL is not checked.
inline constexpr SOptionRow CovarianceFlagRows[] = {{u"COVAR_NORMAL", 1}, {u"COVAR_SCRAMBLED", 0},
                                                    {u"COVAR_USE_AVG", 2}, {u"COVAR_SCALE", 4},
                                                    {u"COVAR_ROWS", 8},   {u"COVAR_COLS", 16}};

inline constexpr SOptionRow DctFlagRows[] = {{u"DCT_INVERSE", 1}, {u"DCT_ROWS", 4}};

inline constexpr SOptionRow DftFlagRows[] = {{u"DFT_INVERSE", 1},      {u"DFT_SCALE", 2},
                                             {u"DFT_ROWS", 4},         {u"DFT_COMPLEX_OUTPUT", 16},
                                             {u"DFT_REAL_OUTPUT", 32}, {u"DFT_COMPLEX_INPUT", 64}};

// mulSpectrums takes only the row flag of the Fourier flags.
inline constexpr SOptionRow MulSpectrumsFlagRows[] = {{u"DFT_ROWS", 4}};

// Several codes share one value, as in the library; the list shows the first.
inline constexpr SOptionRow ColorConversionRows[] = {
    {u"COLOR_BGR2RGB", 4},    {u"COLOR_RGB2BGR", 4},    {u"COLOR_RGBA2BGRA", 5},  {u"COLOR_BGRA2RGBA", 5},
    {u"COLOR_RGB2RGBA", 0},   {u"COLOR_BGR2BGRA", 0},   {u"COLOR_RGBA2RGB", 1},   {u"COLOR_BGRA2BGR", 1},
    {u"COLOR_RGB2BGRA", 2},   {u"COLOR_RGBA2BGR", 3},   {u"COLOR_BGRA2RGB", 3},   {u"COLOR_BGR2RGBA", 2},
    {u"COLOR_RGB2GRAY", 7},   {u"COLOR_BGR2GRAY", 6},   {u"COLOR_GRAY2RGB", 8},   {u"COLOR_GRAY2BGR", 8},
    {u"COLOR_RGBA2GRAY", 11}, {u"COLOR_BGRA2GRAY", 10}, {u"COLOR_GRAY2RGBA", 9},  {u"COLOR_GRAY2BGRA", 9},
    {u"COLOR_RGB2YCrCb", 37}, {u"COLOR_BGR2YCrCb", 36}, {u"COLOR_YCrCb2RGB", 39}, {u"COLOR_YCrCb2BGR", 38},
    {u"COLOR_RGB2HSV", 41},   {u"COLOR_BGR2HSV", 40},   {u"COLOR_HSV2RGB", 55},   {u"COLOR_HSV2BGR", 54},
    {u"COLOR_RGB2HLS", 53},   {u"COLOR_BGR2HLS", 52},   {u"COLOR_HLS2RGB", 61},   {u"COLOR_HLS2BGR", 60}};

inline constexpr SOptionRow GemmFlagRows[] = {{u"GEMM_1_T", 1}, {u"GEMM_2_T", 2}, {u"GEMM_3_T", 4}};

inline constexpr SOptionRow ReduceTypeRows[] = {
    {u"REDUCE_SUM", 0}, {u"REDUCE_AVG", 1}, {u"REDUCE_MAX", 2}, {u"REDUCE_MIN", 3}};

inline constexpr SOptionRow SortDirectionRows[] = {{u"SORT_EVERY_ROW", 0}, {u"SORT_EVERY_COLUMN", 1}};
inline constexpr SOptionRow SortOrderRows[] = {{u"CV_SORT_ASCENDING", 0}, {u"CV_SORT_DESCENDING", 16}};

}  // namespace MatrixOperationOptions
