/*
 * Declares the eight keypoint detector functions of the catalogue. Each class is a final
 * TCatalogueFunction over itself and carries three static members, Name, Description and a
 * Declarations array, plus a Run defined in KeypointDetectorFunctions.cpp. Declarations lists the
 * inputs with their default texts, in the order Run reads them, followed by the results: one
 * keypoint matrix for GFTT, simple blob, FAST and Star, and a keypoint matrix then a descriptor
 * matrix for SIFT, SURF, BRISK and ORB. Two entries carry an AtLeast lower bound where a smaller
 * value would make the library fail.
 */
#pragma once
// Keypoint detectors: an image and an optional mask in, a keypoint matrix out
// (N x 7 CV_32F), and for the detectors with descriptors the descriptor
// matrix, one row per keypoint.

#include "calls/CatalogueFunction.h"
#include "catalog/keypoints/KeypointOptions.h"

// Good-features-to-track corners as keypoints; Run refuses a block size too large for the image
// and otherwise returns one keypoint matrix.
class CImageKeypointsKeyPointDetectByGFTT final : public TCatalogueFunction<CImageKeypointsKeyPointDetectByGFTT>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    // Name is the short function name, the class name without its CImageKeypoints prefix;
    // Description, in each class here, ends with a Customized Info line naming the OpenCV calls
    // Run makes.
    static constexpr const char16_t* Name = u"KeyPointDetectByGFTT";
    static constexpr const char16_t* Description =
        u"Customized Info: Firstly call cv::Ptr<GFTTDetector> detector = cv::GFTTDetector::create(*) to create the "
        u"detector then call detector->detect(*);";
    // Nine inputs in Run's read order: image, optional mask, then the seven GFTT settings; the
    // Harris checkbox has no default given, and k only matters when it is on.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        OptionalMatrixParameter("mask"),
        IntNumber("maxcorners", "500"),
        DoubleNumber("qulitylevel", "0.01"),
        DoubleNumber("mindistance", "5"),
        IntNumber("blocksize", "3"),
        IntNumber("gradientsize", "3"),
        CheckBox("be_use_harris_detector"),
        DoubleNumber("k", "0.04"),
        MatrixResult("dst_keypoints_gftt")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Simple blob detection; every detector setting is an input here, and Run copies them into
// SimpleBlobDetector::Params.
class CImageKeypointsKeyPointDetectBySimpleBlob final
    : public TCatalogueFunction<CImageKeypointsKeyPointDetectBySimpleBlob>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointDetectBySimpleBlob";
    static constexpr const char16_t* Description =
        u"Detects keypoints in an image using the simple blob detector.\n"
        u"Customized Info: Firstly call cv::Ptr<SimpleBlobDetector> detector =  cv::SimpleBlobDetector::create(*) to "
        u"create the detector then call detector->detect(*).";
    // Run reads the three thresholds, the repeatability and the blob distance, then each filter's
    // checkbox followed by its limits. With the defaults the thresholds run from 50 to 220 in
    // steps of 10, which the Run check counts as 17; circularity filtering starts off, and the
    // 999999 upper limits leave those filters open-ended.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        OptionalMatrixParameter("mask"),
        FloatNumber("thresholdstep", "10"),
        FloatNumber("min_threshold", "50"),
        FloatNumber("max_threshold", "220"),
        IntNumber("min_repeatablility", "2"),
        FloatNumber("min_distbtwnblob", "10"),
        CheckBox("be_filter_color", "1"),
        IntNumber("blob_color", "0"),
        CheckBox("be_filter_by_area", "1"),
        FloatNumber("min_area", "25"),
        FloatNumber("max_area", "5000"),
        CheckBox("be_filter_by_circularity", "0"),
        FloatNumber("min_circularity", "0.8"),
        FloatNumber("max_circularity", "999999"),
        CheckBox("be_filter_by_inertia", "1"),
        FloatNumber("min_inertia", "0.1"),
        FloatNumber("max_inertia", "999999"),
        CheckBox("be_filter_by_convexity", "1"),
        FloatNumber("min_convexity", "0.95"),
        FloatNumber("max_convexity", "999999"),
        MatrixResult("dst_keypoints_simple_blob")};
    int Run(CRunArguments& in, CRunResults& out);
};

// FAST corner detection with one keypoint result; no argument is checked before the detector is
// built.
class CImageKeypointsKeyPointDetectByFastFeature final
    : public TCatalogueFunction<CImageKeypointsKeyPointDetectByFastFeature>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointDetectByFastFeature";
    static constexpr const char16_t* Description =
        u"Detects keypoints in an image using the FAST method.\n"
        u"Customized Info: Firstly call cv::Ptr<FastFeatureDetector> detector = cv::FastFeatureDetector::create(*) "
        u"to create the detector then call detector->detect(*).";
    // The detector type is an Option over KeypointOptions::FastDetectorTypeRows defaulting to
    // TYPE_9_16; non-maximum suppression defaults on.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        OptionalMatrixParameter("mask"),
        IntNumber("threshold", "10"),
        CheckBox("be_nomax_suppression", "1"),
        Option("detector_type", KeypointOptions::FastDetectorTypeRows, cv::FastFeatureDetector::TYPE_9_16),
        MatrixResult("dst_keypoints_fast_feature")};
    int Run(CRunArguments& in, CRunResults& out);
};

// SIFT keypoints and descriptors in two results; Run refuses a sigma too large for the image.
class CImageKeypointsKeyPointDetectBySIFT final : public TCatalogueFunction<CImageKeypointsKeyPointDetectBySIFT>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointDetectBySIFT";
    static constexpr const char16_t* Description =
        u"Extracts keypoints and computes their descriptors with the Scale Invariant Feature Transform (D. G. Lowe, "
        u"\"Distinctive Image Features from Scale-Invariant Keypoints\", IJCV 2004).\n"
        u"Notice: It's 3rd-party no-free function!\n"
        u"Customized Info: Firstly call cv::Ptr<cv::xfeatures2d::SIFT> detector = cv::xfeatures2d::SIFT::create(*) "
        u"to create the detector then call detector->detectAndCompute(*).";
    // A features value of 0 is passed to create as is; for OpenCV's SIFT that keeps every keypoint
    // found.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        OptionalMatrixParameter("mask"),
        IntNumber("features", "0"),
        IntNumber("octave_layers", "3"),
        DoubleNumber("constrast_threshold", "0.04"),
        DoubleNumber("edge_threshold", "10"),
        DoubleNumber("sigma", "1.6"),
        MatrixResult("dst_keypoints_sift"),
        MatrixResult("dst_descriptors_sift")};
    int Run(CRunArguments& in, CRunResults& out);
};

// SURF keypoints and descriptors; these declarations stay in place without xfeatures2d, and Run
// then refuses after reading them.
class CImageKeypointsKeyPointDetectBySURF final : public TCatalogueFunction<CImageKeypointsKeyPointDetectBySURF>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointDetectBySURF";
    static constexpr const char16_t* Description =
        u"Extracts Speeded Up Robust Features from an image (H. Bay, T. Tuytelaars and L. Van Gool, \"SURF: Speeded "
        u"Up Robust Features\", ECCV 2006).\n"
        u"Notice: It's 3rd-party no-free function!\n"
        u"Customized Info: Firstly call cv::Ptr<cv::xfeatures2d::SURF> detector = cv::xfeatures2d::SURF::create(*) "
        u"to create the detector then call detector->detectAndCompute(*).";
    // Both checkboxes start unchecked: extended off gives the 64-element descriptors, and upright
    // off keeps the orientation step.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        OptionalMatrixParameter("mask"),
        DoubleNumber("hessian_threshold", "100"),
        IntNumber("octaves", "4"),
        IntNumber("octave_layers", "3"),
        CheckBox("be_extended"),
        CheckBox("be_upright"),
        MatrixResult("dst_keypoints_surf"),
        MatrixResult("dst_descriptors_surf")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Star detector keypoints in one result; it too needs xfeatures2d at build time.
class CImageKeypointsKeyPointDetectByStarDetector final
    : public TCatalogueFunction<CImageKeypointsKeyPointDetectByStarDetector>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointDetectByStarDetector";
    static constexpr const char16_t* Description =
        u"Extracting keypoints using the Star/CenSurE feature detector. \n"
        u"Notice: It's 3rd-party no-free function!\n"
        u"Customized Info: Firstly call cv::Ptr<cv::xfeatures2d::StarDetector> detector = "
        u"cv::xfeatures2d::StarDetector::create(*) to create the detector then call detector->detect(*).";
    // All five settings are integers passed to StarDetector::create in this order.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        OptionalMatrixParameter("mask"),
        IntNumber("max_size", "45"),
        IntNumber("response_threshold", "30"),
        IntNumber("line_thre_proj", "10"),
        IntNumber("line_thre_bina", "8"),
        IntNumber("suppre_nonmaxsize", "5"),
        MatrixResult("dst_keypoints_star")};
    int Run(CRunArguments& in, CRunResults& out);
};

// BRISK keypoints and binary descriptors in two results.
class CImageKeypointsKeyPointDetectByBRISK final : public TCatalogueFunction<CImageKeypointsKeyPointDetectByBRISK>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointDetectByBRISK";
    static constexpr const char16_t* Description =
        u"Detects keypoints and computes their binary descriptors with BRISK (S. Leutenegger, M. Chli and R. "
        u"Siegwart, \"BRISK: Binary Robust Invariant Scalable Keypoints\", ICCV 2011).\n"
        u"Customized Info: Firstly call cv::Ptr<cv::BRISK> detector = cv::BRISK::create(*) to create the detector "
        u"then call detector->detectAndCompute(*).";
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        OptionalMatrixParameter("mask"),
        IntNumber("thresh", "30"),
        // A negative count makes the library size a vector from it and abort.
        IntNumber("octaves", "3").AtLeast(0),
        FloatNumber("pattern_scale", "1.0"),
        MatrixResult("dst_keypoints_brisk"),
        MatrixResult("dst_descriptors_brisk")};
    int Run(CRunArguments& in, CRunResults& out);
};

// ORB keypoints and binary descriptors in two results.
class CImageKeypointsKeyPointDetectByORB final : public TCatalogueFunction<CImageKeypointsKeyPointDetectByORB>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointDetectByORB";
    static constexpr const char16_t* Description =
        u"Detects keypoints and computes their binary descriptors with ORB, oriented BRIEF (E. Rublee, V. Rabaud, K. "
        u"Konolige and G. Bradski, \"ORB: An efficient alternative to SIFT or SURF\", ICCV 2011).\n"
        u"FAST in an image pyramid finds stable keypoints, the strongest are kept by their FAST or Harris response, "
        u"each gets an orientation from first-order moments, and the descriptors are BRIEF tests whose random point "
        u"pairs are rotated by that orientation.\n"
        u"Customized Info: Firstly call cv::Ptr<cv::ORB> detector = cv::ORB::create(*) to create the detector then "
        u"call detector->detectAndCompute(*).";
    // Eleven inputs in Run's read order; levels is bounded by AtLeast(1), and the score type is an
    // Option defaulting to HARRIS_SCORE.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        OptionalMatrixParameter("mask"),
        IntNumber("features", "500"),
        FloatNumber("scale_factor", "1.2"),
        // Without a pyramid level the library reads an empty level list (a crash).
        IntNumber("levels", "8").AtLeast(1),
        IntNumber("edge_threshold", "31"),
        IntNumber("first_level", "0"),
        IntNumber("WTA_K", "2"),
        Option("score_type", KeypointOptions::OrbScoreTypeRows, cv::ORB::HARRIS_SCORE),
        IntNumber("patch_size", "31"),
        IntNumber("fast_threshold", "20"),
        MatrixResult("dst_keypoints_orb"),
        MatrixResult("dst_descriptors_orb")};
    int Run(CRunArguments& in, CRunResults& out);
};
