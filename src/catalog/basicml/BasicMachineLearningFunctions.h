#pragma once
// Basic machine learning: k-means clustering, and the Mahalanobis distance of
// the matrix operation group listed again.

#include "calls/CatalogueGroup.h"

class CBasicMachineLearningFunctions : public TFunctionGroup<CBasicMachineLearningFunctions, 136>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
