/*
 * Declares four catalogue functions for lens undistortion and their shared map-type list.
 * ConvertMaps and InitUndistortRectifyMap produce map pairs for remap in a type from
 * UndistortMapTypeRows. Undistort corrects a whole image and UndistortPoints a point list. Each
 * Declarations table gives the order in which Run reads arguments and writes results.
 */
#pragma once
// Maps that undo a lens's distortion, and images and points undistorted.

#include "calls/CatalogueFunction.h"

// The map types of both map functions.
inline constexpr SOptionRow UndistortMapTypeRows[] = {
    {u"CV_16SC2", CV_16SC2}, {u"CV_32FC1", CV_32FC1}, {u"CV_32FC2", CV_32FC2}};

// Run refuses a map2 whose size differs from map1's, and a CV_16SC2 map converted to CV_32FC1 with
// nn_interpolation set.
class CImageCameraModelsConvertMaps final : public TCatalogueFunction<CImageCameraModelsConvertMaps>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ConvertMaps";
    static constexpr const char16_t* Description =
        u"The function converts a pair of maps for remap from one representation to another. ";
    // map2 may be left empty; nn_interpolation arrives as an int, and any nonzero value means
    // nearest neighbour.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("map1"),
        OptionalMatrixParameter("map2"),
        Option("dstmap1_type", UndistortMapTypeRows, CV_32FC1),
        CheckBox("nn_interpolation"),
        MatrixResult("dst_convert_map1"),
        MatrixResult("dst_convert_map2")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Run refuses any camera_matrix that is not 3 x 3 with one channel before it calls the library.
class CImageCameraModelsInitUndistortRectifyMap final
    : public TCatalogueFunction<CImageCameraModelsInitUndistortRectifyMap>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"InitUndistortRectifyMap";
    static constexpr const char16_t* Description =
        u"Computes undistortion and rectification maps for image transform by cv::remap(). If D is empty zero\t"
        u"distortion is used, if R or P is empty identity matrixes are used.";
    // An empty R or new_camera_matrix is taken as the identity; size is that of the maps produced.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("camera_matrix"),
        MatrixParameter("dist_coeffs"),
        OptionalMatrixParameter("R"),
        OptionalMatrixParameter("new_camera_matrix"),
        // The library gives empty maps for a size without area.
        SizeParameter("size").AtLeast(1),
        Option("dstmap1_type", UndistortMapTypeRows, CV_32FC1),
        MatrixResult("dst_init_undis_rect_map1"),
        MatrixResult("dst_init_undis_rect_map2")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The result is an image of src's size; camera_matrix is refused unless it is 3 x 3 with one
// channel.
class CImageCameraModelsUndistort final : public TCatalogueFunction<CImageCameraModelsUndistort>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"Undistort";
    static constexpr const char16_t* Description =
        u"The function transforms an image to compensate radial and tangential lens distortion.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"), MatrixParameter("camera_matrix"), MatrixParameter("dist_coeffs"),
        OptionalMatrixParameter("new_camera_matrix"), ImageResult("dst_undistort")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Run hands the library a copy of src, since the library may transpose its source in place before
// refusing it.
class CImageCameraModelsUndistortPoints final : public TCatalogueFunction<CImageCameraModelsUndistortPoints>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"UndistortPoints";
    static constexpr const char16_t* Description =
        u"The function is similar to #undistort and #initUndistortRectifyMap but it operates on a sparse set of "
        u"points instead of a raster image. It also performs the reverse of projectPoints: it gives the points' "
        u"coordinates in the ideal camera, normalized when P is empty and in the pixels of the new camera matrix "
        u"P otherwise; R rotates them first, as a rectification does.";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"),         MatrixParameter("camera_matrix"), MatrixParameter("dist_coeffs"),
        OptionalMatrixParameter("R"), OptionalMatrixParameter("P"),     MatrixResult("dst_undistort_points")};
    int Run(CRunArguments& in, CRunResults& out);
};
