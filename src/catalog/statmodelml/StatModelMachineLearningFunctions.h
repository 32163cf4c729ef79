#pragma once
// The statistical-model functions: training data, training, prediction and
// the queries of the eight model classes of the library's ml module, on the
// classifier items of src/models.

#include "calls/CatalogueGroup.h"

class CStatModelMachineLearningFunctions : public TFunctionGroup<CStatModelMachineLearningFunctions, 138>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
