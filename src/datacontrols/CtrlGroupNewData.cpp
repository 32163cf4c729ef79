/*
 * Answers two questions about data items: how many columns one element of a kind takes, and
 * whether a matrix or array item holds nothing.
 */
#include "datacontrols/CtrlGroupNewData.h"

int GetArrayColumnCount(int kind, int subKind)
{
    switch (kind) {
    case NewDataKindMatrix:
        return 0;
    case 0:
        return 1;
    case NewDataKindPoint:
        // Sub-kinds 4 and up are three-dimensional points, so a Point3f takes 3 columns.
        return subKind >= 4 ? 3 : 2;
    case NewDataKindScalar:
        return 4;
    case NewDataKindSize:
        return 2;
    case NewDataKindRect:
        // Sub-kind 4 is the rotated rect, which takes 5 columns.
        return subKind >= 4 ? 5 : 4;
    default:
        return -1;
    }
}

bool IsEmptyMatrixOrArray(const INewData* item)
{
    if (!item)
        return false;
    if (item->GetKind() == NewDataKindMatrix) {
        const auto* matrix = dynamic_cast<const INewDataMatrix*>(item);
        return !matrix || !matrix->GetValue().data;
    }
    if (item->GetKind() == NewDataKindArray) {
        const auto* array = dynamic_cast<const INewDataArray*>(item);
        return !array || array->GetMatrixCount() == 0;
    }
    return false;
}
