#pragma once
// Drawing on images.

#include "calls/CatalogueGroup.h"

class CImageDrawingFunctions : public TFunctionGroup<CImageDrawingFunctions, 112> {};
