/*
 * Declares DPMDetect. Its Run reads a detector item of sub-kind 2 and an image, refuses an empty
 * model, a channel count other than 1 or 3, or more than 4096 x 4096 pixels, and otherwise returns
 * one N x 6 matrix.
 */
#pragma once
// Detection with a deformable-part-model detector.

#include "calls/CatalogueFunction.h"
#include "catalog/objectdetection/DetectionRows.h"

class CObjectDetectionDPMDetect final : public TCatalogueFunction<CObjectDetectionDPMDetect>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DPMDetect";
    static constexpr const char16_t* Description =
        u"Find rectangular regions in the given image that are likely to contain objects of loaded classes(models) "
        u"and corresponding confidence levels.\nTips:Large size image maybe result in crash.";
    static inline const SDeclaration Declarations[] = {ObjectDetectionRows::DetectorInput(2),
        ObjectDetectionRows::ImageIn(), MatrixResult("dpm_detected_objects")};
    int Run(CRunArguments& in, CRunResults& out);
};
