#pragma once
// An item's text of one type, as the tree and the chips ask for it.

#include "data/NewData.h"

#include <QString>

// "stale" shows a type the item left unwritten.
inline QString TextOf(const INewData& item, int type)
{
    QString out = QStringLiteral("stale");
    item.GetNewDataText(out, type);
    return out;
}
