/*
 * Registers the six helper entries, drawn from the array, shape and mask headers, with the
 * registrar the group is given.
 */
#include "catalog/helper/HelperFunctions.h"

#include "catalog/helper/ArrayMergeSplit.h"
#include "catalog/helper/MaskHelpers.h"
#include "catalog/helper/ShapesInImage.h"

void CHelperFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CHelperMergeIntoArray>();
    registrar.Add<CHelperSplitArray>();
    registrar.Add<CHelperRectanglesInImage>();
    registrar.Add<CHelperPointsInImage>();
    registrar.Add<CHelperMakeMaskFromColors>();
    registrar.Add<CHelperReverseMask>();
}
