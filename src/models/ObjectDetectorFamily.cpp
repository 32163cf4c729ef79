// The object-detector family (cascade classifiers, DPM detectors). Its items
// are not built yet: until they are, the family is the data layer's placeholder.

#include "models/ModelFamilies.h"

int RegisterObjectDetectorDataType()
{
    return RegisterWaitingObjectDetectorDataType();
}
