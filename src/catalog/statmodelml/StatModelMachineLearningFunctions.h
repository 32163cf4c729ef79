#pragma once
// The statistical-model functions.

#include "calls/CatalogueGroup.h"

class CStatModelMachineLearningFunctions : public TFunctionGroup<CStatModelMachineLearningFunctions, 138> {};
