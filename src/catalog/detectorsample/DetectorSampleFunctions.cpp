#include "catalog/detectorsample/DetectorSampleFunctions.h"

#include "catalog/detectorsample/SampleDataFunctions.h"

void CDetectorSampleFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CDetectorSampleDataAdd>();
    registrar.Add<CDetectorSampleMakeVector>();
    // Index 2, SampleTrainCascade, comes with the cascade trainer.
}
