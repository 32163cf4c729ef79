/*
 * Keeps the installed registry in one file-scope pointer; the last SetNotifyRegistry call wins.
 */
#include "calls/NotifyListeners.h"

namespace {
INotifyRegistry* g_pNotifyRegistry = nullptr;
}

void SetNotifyRegistry(INotifyRegistry* registry)
{
    g_pNotifyRegistry = registry;
}

INotifyRegistry* GetNotifyRegistry()
{
    return g_pNotifyRegistry;
}
