#pragma once
// The library's option tables that more than one catalogue group offers,
// written once: each full table in the library's order, and the named subsets
// and orders that particular functions list (composed from the full table, so
// a label is spelled in one place only). A table only one group uses stays in
// that group.
//
// Values are the library's constants. The kit uses OpenCV core and imgproc
// only, and its headers may not bring in calib3d (which brings features2d):
// the calibration and optical-flow flags keep the library's values as numbers,
// and the kit's test holds each of them to the constant of its name.

#include "calls/CatalogueDeclarations.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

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
inline constexpr SOptionRow DepthRows[] = {
    {u"CV_8U", CV_8U}, {u"CV_8S", CV_8S}, {u"CV_16U", CV_16U}, {u"CV_16S", CV_16S}, {u"CV_32S", CV_32S},
    {u"CV_32F", CV_32F}, {u"CV_64F", CV_64F}, {u"CV_16F", CV_16F}};

// ---------------------------------------------------------------- borders
inline constexpr SOptionRow BorderTypeRows[] = {
    {u"BORDER_CONSTANT", cv::BORDER_CONSTANT}, {u"BORDER_REPLICATE", cv::BORDER_REPLICATE},
    {u"BORDER_REFLECT", cv::BORDER_REFLECT}, {u"BORDER_WRAP", cv::BORDER_WRAP},
    {u"BORDER_REFLECT_101", cv::BORDER_REFLECT_101}, {u"BORDER_TRANSPARENT", cv::BORDER_TRANSPARENT},
    {u"BORDER_ISOLATED", cv::BORDER_ISOLATED}};
// What the filters take.
inline constexpr auto FilterBorderRows = OptionRows(
    BorderTypeRows, {cv::BORDER_CONSTANT, cv::BORDER_REPLICATE, cv::BORDER_REFLECT, cv::BORDER_WRAP,
                     cv::BORDER_REFLECT_101, cv::BORDER_ISOLATED});
// No constant border: the pyramid calls refuse it.
inline constexpr auto PyramidBorderRows = OptionRows(
    BorderTypeRows,
    {cv::BORDER_REPLICATE, cv::BORDER_REFLECT, cv::BORDER_WRAP, cv::BORDER_REFLECT_101, cv::BORDER_ISOLATED});
// The warps, which also leave outside pixels as they are (transparent).
inline constexpr auto WarpBorderRows = OptionRows(
    BorderTypeRows, {cv::BORDER_CONSTANT, cv::BORDER_REPLICATE, cv::BORDER_REFLECT, cv::BORDER_WRAP,
                     cv::BORDER_REFLECT_101, cv::BORDER_ISOLATED, cv::BORDER_TRANSPARENT});
inline constexpr auto ConstantOrReplicateBorderRows =
    OptionRows(BorderTypeRows, {cv::BORDER_CONSTANT, cv::BORDER_REPLICATE});

// --------------------------------------------------------- interpolations
inline constexpr SOptionRow InterpolationRows[] = {
    {u"INTER_NEAREST", cv::INTER_NEAREST}, {u"INTER_LINEAR", cv::INTER_LINEAR}, {u"INTER_CUBIC", cv::INTER_CUBIC},
    {u"INTER_AREA", cv::INTER_AREA}, {u"INTER_LANCZOS4", cv::INTER_LANCZOS4},
    {u"INTER_LINEAR_EXACT", cv::INTER_LINEAR_EXACT}, {u"INTER_MAX", cv::INTER_MAX}};
// What resizing and the warps take.
inline constexpr auto ResizeInterpolationRows =
    OptionRows(InterpolationRows, {cv::INTER_NEAREST, cv::INTER_LINEAR, cv::INTER_CUBIC, cv::INTER_AREA,
                                   cv::INTER_LANCZOS4, cv::INTER_LINEAR_EXACT});
inline constexpr auto RemapInterpolationRows =
    OptionRows(InterpolationRows, {cv::INTER_NEAREST, cv::INTER_LINEAR, cv::INTER_CUBIC, cv::INTER_LANCZOS4,
                                   cv::INTER_LINEAR_EXACT, cv::INTER_MAX});
inline constexpr auto LinearOrNearestRows = OptionRows(InterpolationRows, {cv::INTER_LINEAR, cv::INTER_NEAREST});

// --------------------------------------------------------- decompositions
inline constexpr SOptionRow DecompositionRows[] = {
    {u"DECOMP_LU", cv::DECOMP_LU}, {u"DECOMP_SVD", cv::DECOMP_SVD}, {u"DECOMP_EIG", cv::DECOMP_EIG},
    {u"DECOMP_CHOLESKY", cv::DECOMP_CHOLESKY}, {u"DECOMP_QR", cv::DECOMP_QR}, {u"DECOMP_NORMAL", cv::DECOMP_NORMAL}};
// The methods of inversion.
inline constexpr auto InvertDecompositionRows =
    OptionRows(DecompositionRows, {cv::DECOMP_LU, cv::DECOMP_SVD, cv::DECOMP_CHOLESKY});

// ------------------------------------------------------------------ norms
inline constexpr SOptionRow NormTypeRows[] = {
    {u"NORM_INF", cv::NORM_INF}, {u"NORM_L1", cv::NORM_L1}, {u"NORM_L2", cv::NORM_L2}, {u"NORM_L2SQR", cv::NORM_L2SQR},
    {u"NORM_HAMMING", cv::NORM_HAMMING}, {u"NORM_HAMMING2", cv::NORM_HAMMING2}, {u"NORM_MINMAX", cv::NORM_MINMAX}};
// The norms of a matrix (no range normalisation).
inline constexpr auto MatrixNormRows = OptionRows(
    NormTypeRows, {cv::NORM_INF, cv::NORM_L1, cv::NORM_L2, cv::NORM_L2SQR, cv::NORM_HAMMING, cv::NORM_HAMMING2});
// What normalize takes.
inline constexpr auto NormalizeTypeRows =
    OptionRows(NormTypeRows, {cv::NORM_INF, cv::NORM_L1, cv::NORM_L2, cv::NORM_MINMAX});
// The norms of binary descriptors.
inline constexpr auto HammingNormRows = OptionRows(NormTypeRows, {cv::NORM_HAMMING, cv::NORM_HAMMING2});

// -------------------------------------------------------------- distances
inline constexpr SOptionRow DistanceTypeRows[] = {
    {u"DIST_USER", cv::DIST_USER}, {u"DIST_L1", cv::DIST_L1}, {u"DIST_L2", cv::DIST_L2}, {u"DIST_C", cv::DIST_C},
    {u"DIST_L12", cv::DIST_L12}, {u"DIST_FAIR", cv::DIST_FAIR}, {u"DIST_WELSCH", cv::DIST_WELSCH},
    {u"DIST_HUBER", cv::DIST_HUBER}};
// The metrics of the distance transform.
inline constexpr auto DistanceTransformTypeRows = OptionRows(DistanceTypeRows, {cv::DIST_L1, cv::DIST_L2, cv::DIST_C});
// The ground distances of the earth mover's distance; DIST_USER takes a cost matrix.
inline constexpr auto EmdDistanceTypeRows =
    OptionRows(DistanceTypeRows, {cv::DIST_USER, cv::DIST_L1, cv::DIST_L2, cv::DIST_C});

// ------------------------------------------------------ termination criteria
// Both criteria: the iterations end at the count or at the precision.
inline constexpr int TermCriteriaMaxIterAndEps = cv::TermCriteria::MAX_ITER + cv::TermCriteria::EPS;
inline constexpr SOptionRow TermCriteriaTypeRows[] = {
    {u"TERM_CRITER_MAX", cv::TermCriteria::MAX_ITER}, {u"TERM_CRITER_EPS", cv::TermCriteria::EPS},
    {u"TERM_CRITER_MAX_EPS", TermCriteriaMaxIterAndEps}};

// ------------------------------------------------------ camera calibration
// cv::CALIB_... of calib3d, as numbers (see above).
inline constexpr SOptionRow CalibrationFlagRows[] = {
    {u"CALIB_USE_INTRINSIC_GUESS", 1}, {u"CALIB_FIX_ASPECT_RATIO", 2}, {u"CALIB_FIX_PRINCIPAL_POINT", 4},
    {u"CALIB_ZERO_TANGENT_DIST", 8}, {u"CALIB_FIX_FOCAL_LENGTH", 16}, {u"CALIB_FIX_K1", 32}, {u"CALIB_FIX_K2", 64},
    {u"CALIB_FIX_K3", 128}, {u"CALIB_FIX_INTRINSIC", 256}, {u"CALIB_SAME_FOCAL_LENGTH", 512}, {u"CALIB_FIX_K4", 2048},
    {u"CALIB_FIX_K5", 4096}, {u"CALIB_FIX_K6", 8192}, {u"CALIB_RATIONAL_MODEL", 16384},
    {u"CALIB_THIN_PRISM_MODEL", 32768}, {u"CALIB_FIX_S1_S2_S3_S4", 65536}, {u"CALIB_TILTED_MODEL", 262144},
    {u"CALIB_FIX_TAUX_TAUY", 524288}, {u"CALIB_USE_EXTRINSIC_GUESS", 4194304}};
// What calibrating one camera takes, in the order its check boxes show them.
inline constexpr auto CameraCalibrationFlagRows = OptionRows(
    CalibrationFlagRows, {1, 4, 2, 8, 32, 64, 128, 2048, 4096, 8192, 16384, 32768, 65536, 262144, 524288});
// What calibrating a stereo pair takes, in the order its check boxes show them.
inline constexpr auto StereoCalibrationFlagRows =
    OptionRows(CalibrationFlagRows, {256, 1, 4194304, 4, 16, 2, 512, 8, 32, 64, 128, 2048, 4096, 8192, 16384, 32768,
                                     65536, 262144, 524288});

// ----------------------------------------------------------- optical flow
// cv::OPTFLOW_... of video, as numbers (see above).
inline constexpr SOptionRow OpticalFlowFlagRows[] = {
    {u"OPTFLOW_USE_INITIAL_FLOW", 4}, {u"OPTFLOW_LK_GET_MIN_EIGENVALS", 8}, {u"OPTFLOW_FARNEBACK_GAUSSIAN", 256}};
// The flags of the dense Farneback flow.
inline constexpr auto FarnebackFlowFlagRows = OptionRows(OpticalFlowFlagRows, {4, 256});

// ----------------------------------------------------------------- drawing
inline constexpr SOptionRow LineTypeRows[] = {
    {u"LINE_4", cv::LINE_4}, {u"LINE_8", cv::LINE_8}, {u"LINE_AA", cv::LINE_AA}};

// ---------------------------------------------------------------- contours
inline constexpr SOptionRow ContourRetrievalModeRows[] = {
    {u"RETR_EXTERNAL", cv::RETR_EXTERNAL}, {u"RETR_LIST", cv::RETR_LIST}, {u"RETR_CCOMP", cv::RETR_CCOMP},
    {u"RETR_TREE", cv::RETR_TREE}, {u"RETR_FLOODFILL", cv::RETR_FLOODFILL}};
inline constexpr SOptionRow ContourApproximationRows[] = {
    {u"CHAIN_APPROX_NONE", cv::CHAIN_APPROX_NONE}, {u"CHAIN_APPROX_SIMPLE", cv::CHAIN_APPROX_SIMPLE},
    {u"CHAIN_APPROX_TC89_L1", cv::CHAIN_APPROX_TC89_L1}, {u"CHAIN_APPROX_TC89_KCOS", cv::CHAIN_APPROX_TC89_KCOS}};
