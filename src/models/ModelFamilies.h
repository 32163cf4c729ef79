#pragma once
// The data families of this layer: statistical models, object detectors and
// detector samples. The application registers them through
// GetModelFamilyRegistrations; the layers below see only the data layer's
// placeholders, which these replace in the registry's fixed order.
//
// Everything here runs on the user-interface thread.

#include "data/NewDataRegistry.h"

// Each registers its family with the kind, sub-types and index file of its
// placeholder. 0.
int RegisterClassifierDataType();
int RegisterObjectDetectorDataType();
int RegisterDetectorSampleDataType();

// The three registrations above, for RegisterDataTypes.
inline SModelFamilyRegistrations GetModelFamilyRegistrations()
{
    return {.classifier = &RegisterClassifierDataType,
            .objectDetector = &RegisterObjectDetectorDataType,
            .detectorSample = &RegisterDetectorSampleDataType};
}
