#pragma once
// Image analysis: edges, lines, circles, distances, segmentation.

#include "calls/CatalogueGroup.h"

class CImageAnalysisFunctions : public TFunctionGroup<CImageAnalysisFunctions, 119>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
