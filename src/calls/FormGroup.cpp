/*
 * Converts control groups to form groups through one installed hook, and yields null until it is
 * installed.
 */
#include "calls/FormGroup.h"

namespace {
IFormGroup* (*g_convertFormGroup)(ICtrlGroupParameter*) = nullptr;
}

IFormGroup* AsFormGroup(ICtrlGroupParameter* group)
{
    return group && g_convertFormGroup ? g_convertFormGroup(group) : nullptr;
}

void SetFormGroupConversion(IFormGroup* (*convert)(ICtrlGroupParameter*))
{
    g_convertFormGroup = convert;
}
