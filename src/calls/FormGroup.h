#pragma once
// A group of a function's forms as the functions' own hooks use it: the item
// it holds, the value it shows, and its listener parts for the frame's
// registry. The form groups (ICtrlGroupParameter, in the layer above)
// implement it, so that catalogue code reaches a group without its widgets.

#include "calls/NotifyListeners.h"

class CVariantValue;
class ICtrlGroupParameter;
class INewData;

class IFormGroup : public IShapeChangedListener, public IShapeRegionListener, public IMatrixViewListener
{
public:
    // The group's value; with the copy flag data groups hand out a temporary clone.
    virtual CVariantValue& GetValue(CVariantValue& out, int copy) = 0;
    // The item the stored value carries (null when none).
    virtual INewData* GetHeldItem() const = 0;
};

// The group a function's form lists, as such; null for null. The form
// groups' layer installs the conversion when it makes a group (so it is in
// place before there is any group to convert); null until then.
IFormGroup* AsFormGroup(ICtrlGroupParameter* group);
void SetFormGroupConversion(IFormGroup* (*convert)(ICtrlGroupParameter*));
