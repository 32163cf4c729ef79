#pragma once
// Basic machine learning.

#include "calls/CatalogueGroup.h"

class CBasicMachineLearningFunctions : public TFunctionGroup<CBasicMachineLearningFunctions, 136> {};
