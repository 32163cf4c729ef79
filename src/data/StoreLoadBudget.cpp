/*
 * Tracks a per-thread byte budget for one load of the stores: the outermost CStoreLoadBudget fills
 * it, TakeStoreLoadBudget draws it down, and the last destructor clears it.
 */
#include "data/StoreLoadBudget.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace {

std::atomic<qint64> g_storeLoadBudget{0};

// The load open on this thread: how deep its loads nest, and what is left.
thread_local int t_loadDepth = 0;
thread_local qint64 t_budgetLeft = 0;

qint64 DefaultStoreLoadBudget()
{
    constexpr qint64 ceiling = qint64(1) << 30;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return ceiling;
    // For example, 8 GiB of physical memory gives 2 GiB, which is capped at 1 GiB; 2 GiB gives 512
    // MiB.
    return std::min(ceiling, qint64(pages) * pageSize / 4);
}

} // namespace

CStoreLoadBudget::CStoreLoadBudget()
{
    // Only the outermost guard refills the budget, so nested family loads draw on what the
    // enclosing load has left.
    if (t_loadDepth++ == 0)
        t_budgetLeft = GetStoreLoadBudget();
}

CStoreLoadBudget::~CStoreLoadBudget()
{
    if (--t_loadDepth == 0)
        t_budgetLeft = 0;
}

bool TakeStoreLoadBudget(qint64 bytes)
{
    if (bytes < 0)
        return false;
    if (t_loadDepth == 0)
        return bytes <= GetStoreLoadBudget();
    if (bytes > t_budgetLeft)
        return false;
    t_budgetLeft -= bytes;
    return true;
}

qint64 GetStoreLoadBudget()
{
    static const qint64 byDefault = DefaultStoreLoadBudget();
    const qint64 set = g_storeLoadBudget.load();
    return set > 0 ? set : byDefault;
}

void SetStoreLoadBudget(qint64 bytes)
{
    g_storeLoadBudget.store(std::max<qint64>(bytes, 0));
}
