#pragma once
// The matrix operations.

#include "calls/CatalogueGroup.h"

class CMatrixOperationFunctions : public TFunctionGroup<CMatrixOperationFunctions, 113> {};
