#pragma once
// Drawing on images: single shapes and texts from typed values, and batches of
// shapes and polygons from matrices and arrays of matrices.
//
// The positions of the functions are an interface: the main frame's drawing
// commands open function n of this group for command 33836 + n.

#include "calls/CatalogueGroup.h"

class CImageDrawingFunctions : public TFunctionGroup<CImageDrawingFunctions, 112>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar);
};
