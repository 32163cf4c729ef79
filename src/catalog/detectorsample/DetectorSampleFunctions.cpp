/*
 * Registers three detector sample functions with the catalogue registrar: merging sample items,
 * making a vector file from them, and training a cascade from that file.
 */
#include "catalog/detectorsample/DetectorSampleFunctions.h"

#include "catalog/detectorsample/CascadeTraining.h"
#include "catalog/detectorsample/SampleDataFunctions.h"

void CDetectorSampleFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CDetectorSampleDataAdd>();
    registrar.Add<CDetectorSampleMakeVector>();
    registrar.Add<CDetectorSampleTrainCascade>();
}
