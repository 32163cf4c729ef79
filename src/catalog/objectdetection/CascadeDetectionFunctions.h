/*
 * Declares the cascade catalogue functions. CascadeLoad replaces the classifier a cascade detector
 * item holds with one read from a file. The three detections run the library's detectMultiScale
 * overloads on an image. Each Declarations array lists its input rows in the order the matching
 * Run reads them from CRunArguments, then the results in the order it appends them, so adding,
 * removing or moving a row here needs the same change in that Run. The detections share the checks
 * and the detector lock of RunCascadeDetection and differ only in their extra rows and results.
 */
#pragma once
// Cascade classifiers: loading a cascade file into a detector item, and the
// library's three multi-scale detections.

#include "calls/CatalogueFunction.h"
#include "catalog/objectdetection/DetectionRows.h"
#include "data/SharedNames.h"

class CObjectDetectionCascadeLoad final : public TCatalogueFunction<CObjectDetectionCascadeLoad>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CascadeLoad";
    static constexpr const char16_t* Description =
        u"Loads a classifier from a file. For example:haarcascade_frontalface_default.xml .";
    // Run reads the detector item, then the path. result_load gets 1 when the file loaded and 0
    // when it did not; in that case the item keeps its old cascade.
    static inline const SDeclaration Declarations[] = {ObjectDetectionRows::DetectorInput(1),
        FilePathParameter("trained_file", QString(), OptionText({{"FILE_PATH_FILTER", XmlFileFilter}})),
        IntResult("result_load", CTRL_GROUP_CHECK_BOX)};
    int Run(CRunArguments& in, CRunResults& out);
};

// The three detections read the same rows first: detector, image, scale
// factor, neighbours, smallest and largest object.
class CObjectDetectionCascadeDetectMultiScale1 final : public TCatalogueFunction<CObjectDetectionCascadeDetectMultiScale1>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CascadeDetectMultiScale1";
    static constexpr const char16_t* Description =
        u"Detects objects of different sizes in the input image. The detected objects are returned as a list of "
        u"rectangles.";
    // min_neighbors defaults to 3 and the scale factor row takes only values above 1. A max_size
    // of 0 x 0 stands for the whole image. The rectangles come back through RectsToMat.
    static inline const SDeclaration Declarations[] = {ObjectDetectionRows::DetectorInput(1), ObjectDetectionRows::ImageIn(),
        ObjectDetectionRows::ScaleFactor(), IntNumber("min_neighbors", "3"), ObjectDetectionRows::ObjectSize("min_size"),
        ObjectDetectionRows::ObjectSize("max_size"),
        MatrixResult("rects_detected_objects")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CObjectDetectionCascadeDetectMultiScale2 final : public TCatalogueFunction<CObjectDetectionCascadeDetectMultiScale2>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CascadeDetectMultiScale2";
    static constexpr const char16_t* Description =
        u"Detects objects of different sizes in the input image. The detected objects are returned as a list of "
        u"rectangles, and with detection numbers for the corresponding objects.";
    // num_detections is an N x 1 CV_32S matrix that holds the library's count for each rectangle,
    // so N matches the rows of rects_detected_objects.
    static inline const SDeclaration Declarations[] = {ObjectDetectionRows::DetectorInput(1), ObjectDetectionRows::ImageIn(),
        ObjectDetectionRows::ScaleFactor(), IntNumber("min_neighbors", "3"), ObjectDetectionRows::ObjectSize("min_size"),
        ObjectDetectionRows::ObjectSize("max_size"),
        MatrixResult("rects_detected_objects"), MatrixResult("num_detections")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CObjectDetectionCascadeDetectMultiScale3 final : public TCatalogueFunction<CObjectDetectionCascadeDetectMultiScale3>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CascadeDetectMultiScale3";
    static constexpr const char16_t* Description =
        u"This function allows you to retrieve the final stage decision certainty of classification. For this, one "
        u"needs to set `outputRejectLevels` on true and provide the `rejectLevels` and `levelWeights` parameter. For "
        u"each resulting detection, `levelWeights` will then contain the certainty of classification at the final "
        u"stage. This value can then be used to separate strong from weaker classifications.";
    // be_reject_levels is read after the shared rows and is the `outputRejectLevels` the
    // description names. When it is 0 the plain overload runs, and reject_levels and level_weights
    // come back as 0 x 1 matrices.
    static inline const SDeclaration Declarations[] = {ObjectDetectionRows::DetectorInput(1), ObjectDetectionRows::ImageIn(),
        ObjectDetectionRows::ScaleFactor(), IntNumber("min_neighbors", "3"), ObjectDetectionRows::ObjectSize("min_size"),
        ObjectDetectionRows::ObjectSize("max_size"),
        CheckBox("be_reject_levels", "1"), MatrixResult("rects_detected_objects"), MatrixResult("reject_levels"),
        MatrixResult("level_weights")};
    int Run(CRunArguments& in, CRunResults& out);
};
