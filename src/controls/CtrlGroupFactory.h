#pragma once
// The control-group factory: the one place that turns a control code into a
// concrete control group. Each code has a maker in a table; this layer's groups
// are in the table from the start, and the higher layers (the data-item groups)
// register theirs when the program starts. A code without a maker makes no
// group.

#include "data/CtrlGroupCodes.h"

#include <functional>

class QWidget;
class ICtrlGroupParent;
class ICtrlGroupParameter;

// Makes a group of one code with (parent window, owner); the group's child
// windows are created at once, so the parent must exist. The caller owns it.
using CtrlGroupMaker = std::function<ICtrlGroupParameter*(QWidget* parent, ICtrlGroupParent* owner)>;

// True for the codes listed above other than 0: the codes a maker may serve.
bool IsCtrlGroupCode(int code);

// Sets (or with an empty maker removes) the maker of a code; the last
// registration wins. 0, or -1 for a code outside the table (0 included).
int RegisterCtrlGroupMaker(int code, CtrlGroupMaker maker);
bool HasCtrlGroupMaker(int code);

// A new group of the code, or null when the code has no maker (code 0 among them).
// A maker whose group records another code is a programming error: the group is
// deleted and null returned, since the forms' caches match groups by that code.
ICtrlGroupParameter* CreateCtrlGroup(int code, QWidget* parent, ICtrlGroupParent* owner);

// Code 0 derived from the declaration: the matrix flag gives 22; a kind gives
// 17 to 20 for itself, 22 for 21, else 0; without a kind the value type gives
// 2 for INT, FLOAT and DOUBLE, 1 for CHAR and WIDE CHAR, 3 for a matrix payload,
// else 0. Any other code is returned as it is.
int ResolveCtrlGroupCode(int code, int valueType, int kind, int matrixFlag);
