#pragma once
// The library's option tables that more than one catalogue group offers,
// written once: each full table in the library's order, and the named subsets
// and orders that particular functions list (composed from the full table, so
// a label is spelled in one place only). A table only one group uses stays in
// that group.

#include "calls/CatalogueDeclarations.h"

#include <array>
#include <cstddef>

// The rows of `table` whose values are `values`, in the order of `values`.
// A value the table lacks does not compile.
template <std::size_t N, std::size_t M>
consteval std::array<SOptionRow, N> OptionRows(const SOptionRow (&table)[M], const int (&values)[N])
{
    std::array<SOptionRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        bool found = false;
        for (const SOptionRow& row : table) {
            if (row.value == values[i]) {
                rows[i] = row;
                found = true;
                break;
            }
        }
        if (!found)
            throw "OptionRows: the table has no row of this value";
    }
    return rows;
}

// ----------------------------------------------------------------- depths
inline constexpr SOptionRow DepthRows[] = {{u"CV_8U", 0},  {u"CV_8S", 1},  {u"CV_16U", 2}, {u"CV_16S", 3},
                                           {u"CV_32S", 4}, {u"CV_32F", 5}, {u"CV_64F", 6}, {u"CV_16F", 7}};

// ---------------------------------------------------------------- borders
inline constexpr SOptionRow BorderTypeRows[] = {
    {u"BORDER_CONSTANT", 0},    {u"BORDER_REPLICATE", 1},   {u"BORDER_REFLECT", 2},   {u"BORDER_WRAP", 3},
    {u"BORDER_REFLECT_101", 4}, {u"BORDER_TRANSPARENT", 5}, {u"BORDER_ISOLATED", 16},
};
// What the filters take.
inline constexpr auto FilterBorderRows = OptionRows(BorderTypeRows, {0, 1, 2, 3, 4, 16});
// No constant border: the pyramid calls refuse it.
inline constexpr auto PyramidBorderRows = OptionRows(BorderTypeRows, {1, 2, 3, 4, 16});
// The warps, which also leave outside pixels as they are (transparent).
inline constexpr auto WarpBorderRows = OptionRows(BorderTypeRows, {0, 1, 2, 3, 4, 16, 5});
inline constexpr auto ConstantOrReplicateBorderRows = OptionRows(BorderTypeRows, {0, 1});

// --------------------------------------------------------- interpolations
inline constexpr SOptionRow InterpolationRows[] = {
    {u"INTER_NEAREST", 0},  {u"INTER_LINEAR", 1},       {u"INTER_CUBIC", 2}, {u"INTER_AREA", 3},
    {u"INTER_LANCZOS4", 4}, {u"INTER_LINEAR_EXACT", 5}, {u"INTER_MAX", 7},
};
// What resizing and the warps take.
inline constexpr auto ResizeInterpolationRows = OptionRows(InterpolationRows, {0, 1, 2, 3, 4, 5});
inline constexpr auto RemapInterpolationRows = OptionRows(InterpolationRows, {0, 1, 2, 4, 5, 7});
inline constexpr auto LinearOrNearestRows = OptionRows(InterpolationRows, {1, 0});

// --------------------------------------------------------- decompositions
inline constexpr SOptionRow DecompositionRows[] = {
    {u"DECOMP_LU", 0},       {u"DECOMP_SVD", 1}, {u"DECOMP_EIG", 2},
    {u"DECOMP_CHOLESKY", 3}, {u"DECOMP_QR", 4},  {u"DECOMP_NORMAL", 16},
};
// The methods of inversion.
inline constexpr auto InvertDecompositionRows = OptionRows(DecompositionRows, {0, 1, 3});

// ------------------------------------------------------------------ norms
inline constexpr SOptionRow NormTypeRows[] = {
    {u"NORM_INF", 1},     {u"NORM_L1", 2},       {u"NORM_L2", 4},     {u"NORM_L2SQR", 5},
    {u"NORM_HAMMING", 6}, {u"NORM_HAMMING2", 7}, {u"NORM_MINMAX", 32},
};
// The norms of a matrix (no range normalisation).
inline constexpr auto MatrixNormRows = OptionRows(NormTypeRows, {1, 2, 4, 5, 6, 7});
// What normalize takes.
inline constexpr auto NormalizeTypeRows = OptionRows(NormTypeRows, {1, 2, 4, 32});
// The norms of binary descriptors.
inline constexpr auto HammingNormRows = OptionRows(NormTypeRows, {6, 7});

// -------------------------------------------------------------- distances
inline constexpr SOptionRow DistanceTypeRows[] = {
    {u"DIST_USER", -1}, {u"DIST_L1", 1},   {u"DIST_L2", 2},     {u"DIST_C", 3},
    {u"DIST_L12", 4},   {u"DIST_FAIR", 5}, {u"DIST_WELSCH", 6}, {u"DIST_HUBER", 7},
};
// The metrics of the distance transform.
inline constexpr auto DistanceTransformTypeRows = OptionRows(DistanceTypeRows, {1, 2, 3});
// The ground distances of the earth mover's distance; DIST_USER takes a cost matrix.
inline constexpr auto EmdDistanceTypeRows = OptionRows(DistanceTypeRows, {-1, 1, 2, 3});

// ------------------------------------------------------ termination criteria
inline constexpr SOptionRow TermCriteriaTypeRows[] = {
    {u"TERM_CRITER_MAX", 1}, {u"TERM_CRITER_EPS", 2}, {u"TERM_CRITER_MAX_EPS", 3}};

// ------------------------------------------------------ camera calibration
inline constexpr SOptionRow CalibrationFlagRows[] = {
    {u"CALIB_USE_INTRINSIC_GUESS", 1},   {u"CALIB_FIX_ASPECT_RATIO", 2},     {u"CALIB_FIX_PRINCIPAL_POINT", 4},
    {u"CALIB_ZERO_TANGENT_DIST", 8},     {u"CALIB_FIX_FOCAL_LENGTH", 16},    {u"CALIB_FIX_K1", 32},
    {u"CALIB_FIX_K2", 64},               {u"CALIB_FIX_K3", 128},             {u"CALIB_FIX_INTRINSIC", 256},
    {u"CALIB_SAME_FOCAL_LENGTH", 512},   {u"CALIB_FIX_K4", 2048},            {u"CALIB_FIX_K5", 4096},
    {u"CALIB_FIX_K6", 8192},             {u"CALIB_RATIONAL_MODEL", 16384},   {u"CALIB_THIN_PRISM_MODEL", 32768},
    {u"CALIB_FIX_S1_S2_S3_S4", 65536},   {u"CALIB_TILTED_MODEL", 262144},    {u"CALIB_FIX_TAUX_TAUY", 524288},
    {u"CALIB_USE_EXTRINSIC_GUESS", 4194304}};
// What calibrating one camera takes, in the order its check boxes show them.
inline constexpr auto CameraCalibrationFlagRows = OptionRows(
    CalibrationFlagRows, {1, 4, 2, 8, 32, 64, 128, 2048, 4096, 8192, 16384, 32768, 65536, 262144, 524288});
// What calibrating a stereo pair takes, in the order its check boxes show them.
inline constexpr auto StereoCalibrationFlagRows =
    OptionRows(CalibrationFlagRows, {256, 1, 4194304, 4, 16, 2, 512, 8, 32, 64, 128, 2048, 4096, 8192, 16384, 32768,
                                     65536, 262144, 524288});

// ----------------------------------------------------------- optical flow
inline constexpr SOptionRow OpticalFlowFlagRows[] = {
    {u"OPTFLOW_USE_INITIAL_FLOW", 4}, {u"OPTFLOW_LK_GET_MIN_EIGENVALS", 8}, {u"OPTFLOW_FARNEBACK_GAUSSIAN", 256}};
// The flags of the dense Farneback flow.
inline constexpr auto FarnebackFlowFlagRows = OptionRows(OpticalFlowFlagRows, {4, 256});

// ----------------------------------------------------------------- drawing
inline constexpr SOptionRow LineTypeRows[] = {{u"LINE_4", 4}, {u"LINE_8", 8}, {u"LINE_AA", 16}};

// ---------------------------------------------------------------- contours
inline constexpr SOptionRow ContourRetrievalModeRows[] = {
    {u"RETR_EXTERNAL", 0}, {u"RETR_LIST", 1}, {u"RETR_CCOMP", 2}, {u"RETR_TREE", 3}, {u"RETR_FLOODFILL", 4}};
inline constexpr SOptionRow ContourApproximationRows[] = {{u"CHAIN_APPROX_NONE", 1},
                                                          {u"CHAIN_APPROX_SIMPLE", 2},
                                                          {u"CHAIN_APPROX_TC89_L1", 3},
                                                          {u"CHAIN_APPROX_TC89_KCOS", 4}};
