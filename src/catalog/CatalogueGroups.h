/*
 * Gathers the headers of every catalogue function group and builds the list of their GetInstance
 * pointers in one fixed order. Callers that create groups, fill the dialog's group list and tree,
 * or close the groups walk this list from front to back. A group whose registration adds shared
 * functions by name depends on their owner coming earlier. For example, CAppsFunctions looks up
 * "GetStaticBGImage" through AddSharedIfPresent and stands last, after
 * CImageBackgroundSubtractionFunctions in twelfth place. A new group must be inserted after every
 * group whose functions it lists, and moving a group changes what users see in the dialog and the
 * tree.
 */
#pragma once
// Every function group of the catalogue, and their order.

#include "catalog/apps/AppsFunctions.h"
#include "catalog/backgroundsubtraction/ImageBackgroundSubtractionFunctions.h"
#include "catalog/basicml/BasicMachineLearningFunctions.h"
#include "catalog/cameramodels/ImageCameraModelsFunctions.h"
#include "catalog/contour/ImageContourFunctions.h"
#include "catalog/detectorsample/DetectorSampleFunctions.h"
#include "catalog/filterconvolution/FilterConvolutionFunctions.h"
#include "catalog/helper/HelperFunctions.h"
#include "catalog/histogramtemplate/ImageHistoAndTemplFunctions.h"
#include "catalog/imageanalysis/ImageAnalysisFunctions.h"
#include "catalog/imagedrawing/ImageDrawingFunctions.h"
#include "catalog/imagetransform/ImageTransformFunctions.h"
#include "catalog/keypoints/ImageKeypointsFunctions.h"
#include "catalog/matrixmake/MatrixMakeFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "catalog/objectdetection/ObjectDetectionFunctions.h"
#include "catalog/pca/PCAFunctions.h"
#include "catalog/projectionstereo/ImageProjectionAndStereoFunctions.h"
#include "catalog/rng/RNGFunctions.h"
#include "catalog/statmodelml/StatModelMachineLearningFunctions.h"
#include "catalog/svd/SVDFunctions.h"
#include "catalog/tool/ToolFunctions.h"
#include "catalog/tracking/ImageTrackingFunctions.h"

#include <vector>

// The groups in the order the program creates them. The order is an
// interface: the dialog's group list, the tree and the close sequence follow
// it, and groups that list shared functions come after their owners.
inline std::vector<IFunctionGroup*> CatalogueGroupsInOrder()
{
    // A new vector is returned on each call, holding 23 pointers. Nothing here creates a group
    // beyond what each GetInstance does.
    return {
        CMatrixMakeFunctions::GetInstance(),
        CMatrixOperationFunctions::GetInstance(),
        CImageDrawingFunctions::GetInstance(),
        CPCAFunctions::GetInstance(),
        CSVDFunctions::GetInstance(),
        CRNGFunctions::GetInstance(),
        CFilterConvolutionFunctions::GetInstance(),
        CImageTransformFunctions::GetInstance(),
        CImageAnalysisFunctions::GetInstance(),
        CImageHistoAndTemplFunctions::GetInstance(),
        CImageContourFunctions::GetInstance(),
        CImageBackgroundSubtractionFunctions::GetInstance(),
        CImageKeypointsFunctions::GetInstance(),
        CImageTrackingFunctions::GetInstance(),
        CImageCameraModelsFunctions::GetInstance(),
        CImageProjectionAndStereoFunctions::GetInstance(),
        CBasicMachineLearningFunctions::GetInstance(),
        CStatModelMachineLearningFunctions::GetInstance(),
        CObjectDetectionFunctions::GetInstance(),
        CDetectorSampleFunctions::GetInstance(),
        CHelperFunctions::GetInstance(),
        CToolFunctions::GetInstance(),
        CAppsFunctions::GetInstance(),
    };
}
