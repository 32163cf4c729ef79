/*
 * Declares four catalogue functions for point geometry. Each class gives a Name and a Description
 * for the catalogue and a Declarations table. Its parameters set the order in which Run reads
 * arguments, and its results the order in which Run writes them, so a reordered entry must be
 * matched in Run.
 */
#pragma once
// Points between Euclidean and homogeneous space, rotations between vectors
// and matrices, and the homography between two planes.

#include "calls/CatalogueFunction.h"

#include <opencv2/calib3d.hpp>

class CImageCameraModelsConvertPointsToHomogeneous final
    : public TCatalogueFunction<CImageCameraModelsConvertPointsToHomogeneous>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ConvertPointsToHomogeneous";
    static constexpr const char16_t* Description =
        u"The function converts points from Euclidean to homogeneous space by appending 1's to the tuple of point "
        u"coordinates.That is, each point(x1, x2, ..., xn) is converted to(x1, x2, ..., xn, 1).";
    // A point (3, 4) becomes (3, 4, 1): the result has one more coordinate than src.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_to_homogeneous")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageCameraModelsConvertPointsFromHomogeneous final
    : public TCatalogueFunction<CImageCameraModelsConvertPointsFromHomogeneous>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ConvertPointsFromHomogeneous";
    static constexpr const char16_t* Description =
        u"The function converts points homogeneous to Euclidean space using perspective projection. That is, each "
        u"point(x1, x2, ... x(n-1), xn) is converted to(x1 / xn, x2 / xn, ..., x(n - 1) / xn).When xn = 0, the "
        u"output point coordinates will be(0, 0, 0, ...).";
    // A point (6, 8, 2) becomes (3, 4); a point whose last coordinate is 0 gives zeros.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_from_homogeneous")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageCameraModelsRodrigues final : public TCatalogueFunction<CImageCameraModelsRodrigues>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"Rodrigues";
    static constexpr const char16_t* Description =
        u"Converts a rotation matrix to a rotation vector or vice versa.";
    // Run reads src, then checks only whether the jacobian item is present, and always writes two
    // results, the second one empty when no jacobian was given.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), OptionalMatrixParameter("jacobian"), MatrixResult("dst_from_rodrigues"),
        // The library writes its jacobian over the matrix it is handed: a given
        // jacobian item asks for the jacobian, which comes back as a new result
        // and leaves the item as it was.
        MatrixResult("dst_rodrigues_jacobian")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageCameraModelsFindHomography final : public TCatalogueFunction<CImageCameraModelsFindHomography>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"FindHomography";
    static constexpr const char16_t* Description =
        u"The function finds and returns the perspective transformation between the source and the\tdestination "
        u"planes.";
    // The values are the library's method flags, passed to findHomography unchanged; 0 fits all
    // pairs by least squares with no outlier rejection.
    static constexpr SOptionRow MethodRows[] = {
        {u"CV_DEFAULT", 0}, {u"LMEDS", cv::LMEDS}, {u"RANSAC", cv::RANSAC}, {u"RHO", cv::RHO}};
    // The threshold, in pixels, counts only for RANSAC and RHO; the results are the 3 x 3
    // homography and a mask with one entry per pair, nonzero for the pairs kept as inliers.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src_points"),
        MatrixParameter("dst_points"),
        Option("method", MethodRows, 0),
        DoubleNumber("ransac_reproj_thre", "3"),
        IntNumber("max_iters", "2000"),
        DoubleNumber("confidence", "0.995"),
        MatrixResult("dst_homography"),
        MatrixResult("mask_homography")};
    int Run(CRunArguments& in, CRunResults& out);
};
