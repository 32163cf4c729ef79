// The detector-sample family. Its items are not built yet: until they are, the
// family is the data layer's placeholder.

#include "models/ModelFamilies.h"

int RegisterDetectorSampleDataType()
{
    return RegisterWaitingDetectorSampleDataType();
}
