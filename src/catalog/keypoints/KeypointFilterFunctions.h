/*
 * Declares the six keypoint filters. Each Declarations array lists the keypoint matrix first, then
 * the filter's own parameters with their stored defaults, then one matrix result. Each Run reads
 * its arguments in that order.
 */
#pragma once
// Keypoint filters: a keypoint matrix in, the keypoints that remain out as a
// new keypoint matrix; the given item is never changed.

#include "calls/CatalogueFunction.h"

// The image is given only as a size, so keypoints from any source can be filtered against any
// frame.
class CImageKeypointsKeyPointsFilterByImageBorder final
    : public TCatalogueFunction<CImageKeypointsKeyPointsFilterByImageBorder>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointsFilterByImageBorder";
    static constexpr const char16_t* Description = u"Remove keypoints within borderPixels of an image edge.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("keypoints"), SizeParameter("image_size"),
                                                       IntNumber("border_size", "0"),
                                                       MatrixResult("dst_keypoints_filter_border")};
    int Run(CRunArguments& in, CRunResults& out);
};

// With the defaults 0 and 99999, only keypoints larger than 99999 are removed.
class CImageKeypointsKeyPointsFilterByKeyPointSize final
    : public TCatalogueFunction<CImageKeypointsKeyPointsFilterByKeyPointSize>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointsFilterByKeyPointSize";
    static constexpr const char16_t* Description = u"Remove keypoints of sizes out of range.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("keypoints"), FloatNumber("min_size", "0"),
                                                       FloatNumber("max_size", "99999"),
                                                       MatrixResult("dst_keypoints_filter_size")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The mask is a plain matrix parameter; its type is checked only at run time, and an empty mask
// keeps all keypoints.
class CImageKeypointsKeyPointsFilterByPixelsMask final
    : public TCatalogueFunction<CImageKeypointsKeyPointsFilterByPixelsMask>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointsFilterByPixelsMask";
    static constexpr const char16_t* Description =
        u"Remove keypoints from some image by mask for pixels of this image.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("keypoints"), MatrixParameter("mask"),
                                                       MatrixResult("dst_keypoints_filter_mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Takes no parameters besides the keypoint matrix.
class CImageKeypointsKeyPointsRemoveDuplicated final
    : public TCatalogueFunction<CImageKeypointsKeyPointsRemoveDuplicated>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointsRemoveDuplicated";
    static constexpr const char16_t* Description = u"Remove duplicated keypoints.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("keypoints"),
                                                       MatrixResult("dst_keypoints_remove_duplicated")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Like KeyPointsRemoveDuplicated, but the keypoints that remain come out sorted.
class CImageKeypointsKeyPointsRemoveDuplicatedSorted final
    : public TCatalogueFunction<CImageKeypointsKeyPointsRemoveDuplicatedSorted>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointsRemoveDuplicatedSorted";
    static constexpr const char16_t* Description =
        u"Remove duplicated keypoints and sort the remaining keypoints";
    static inline const SDeclaration Declarations[] = {MatrixParameter("keypoints"),
                                                       MatrixResult("dst_keypoints_rm_duplicated_sorted")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageKeypointsKeyPointsRetainBest final : public TCatalogueFunction<CImageKeypointsKeyPointsRetainBest>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KeyPointsRetainBest";
    static constexpr const char16_t* Description =
        u"Retain the specified number of the best keypoints (according to the response)";
    // "retain_num" keeps its stored default of 0 (users' files hold it): it
    // retains nothing.
    static inline const SDeclaration Declarations[] = {MatrixParameter("keypoints"), IntNumber("retain_num", "0"),
                                                       MatrixResult("dst_keypoints_retain_best")};
    int Run(CRunArguments& in, CRunResults& out);
};
