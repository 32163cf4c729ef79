#pragma once
// The video background models: a background learned from consecutive frames
// of a video item by the library's MOG2 or KNN subtractor.

#include "calls/CatalogueFunction.h"

class CImageBackgroundSubtractionGetBGImageByMOG2 final
    : public TCatalogueFunction<CImageBackgroundSubtractionGetBGImageByMOG2>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"GetBGImageByMOG2";
    static constexpr const char16_t* Description = u"Get background image with the cv::BackgroundSubtractorMOG class.";
    static inline const SDeclaration Declarations[] = {
        // An input only: a video is not remembered among the saved values.
        VideoParameter("video").WithFlags(PARAMETER_FLAG_INPUT),
        // No history, no background: a model that has seen no frame crashes
        // when asked for its background.
        IntNumber("history", "500").AtLeast(1),
        DoubleNumber("threshold", "16"),
        CheckBox("be_detectshadows", "1"),
        // Matrix data shown as a picture.
        MatrixResult("dst_mog2_background").WithControl(CTRL_GROUP_IMAGE)};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageBackgroundSubtractionGetBGImageByKNN final
    : public TCatalogueFunction<CImageBackgroundSubtractionGetBGImageByKNN>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"GetBGImageByKNN";
    static constexpr const char16_t* Description = u"Get background image with the cv::BackgroundSubtractorKNN class.";
    static inline const SDeclaration Declarations[] = {
        VideoParameter("video").WithFlags(PARAMETER_FLAG_INPUT),
        IntNumber("history", "500").AtLeast(1),
        DoubleNumber("threshold", "400"),
        CheckBox("be_detectshadows", "1"),
        MatrixResult("dst_knn_background").WithControl(CTRL_GROUP_IMAGE)};
    int Run(CRunArguments& in, CRunResults& out);
};
