/*
 * Adds the group's five functions to the registrar: the cascade loader, the three cascade
 * detections and the DPM detection.
 */
#include "catalog/objectdetection/ObjectDetectionFunctions.h"

#include "catalog/objectdetection/CascadeDetectionFunctions.h"
#include "catalog/objectdetection/DpmDetectionFunctions.h"

void CObjectDetectionFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CObjectDetectionCascadeLoad>();
    registrar.Add<CObjectDetectionCascadeDetectMultiScale1>();
    registrar.Add<CObjectDetectionCascadeDetectMultiScale2>();
    registrar.Add<CObjectDetectionCascadeDetectMultiScale3>();
    registrar.Add<CObjectDetectionDPMDetect>();
}
