/*
 * Holds a run's error text, progress and changed input items: GoOn turns steps into a percent and
 * answers with the stop flag, while the two Note methods fill one list that AnnounceChanges
 * replays once against the items still alive.
 */
#include "calls/RunContext.h"

#include "data/NewData.h"

#include <algorithm>
#include <utility>

void CRunContext::SetErrorText(const QString& text)
{
    m_strErrorText = text;
    m_bErrorTextSet = true;
}

bool CRunContext::GoOn(long long done, long long total)
{
    if (total > 0) {
        // Example: 50 of 200 steps gives 5000 / 200 = 25; a done beyond total counts as 100.
        const long long clamped = std::clamp(done, 0LL, total);
        // 100 * clamped may overflow for huge totals: divide first there.
        const long long percent = total > 1'000'000'000LL ? clamped / (total / 100) : clamped * 100 / total;
        SetProgress(static_cast<int>(std::min(percent, 100LL)));
    }
    return !IsStopRequested();
}

void CRunContext::NoteChangedItem(INewData* item)
{
    if (item)
        m_changes.push_back({item, {}});
}

void CRunContext::NoteChangeAfterRun(INewData* item, std::function<void()> change)
{
    if (item && change)
        m_changes.push_back({item, std::move(change)});
}

void CRunContext::AnnounceChanges(const std::vector<INewData*>& alive, bool taken)
{
    std::vector<INewData*> told;
    for (SChange& c : m_changes) {
        if (std::find(alive.begin(), alive.end(), c.item) == alive.end())
            continue;
        // A change left to the end of the run belongs to its results.
        if (c.change) {
            if (!taken)
                continue;
            // Emptying the change before calling it runs it at most once.
            std::exchange(c.change, {})();
        }
        if (std::find(told.begin(), told.end(), c.item) == told.end())
            told.push_back(c.item);
    }
    // Cleared so that a later call announces nothing twice.
    m_changes.clear();
    for (INewData* item : told)
        item->NotifyChanged(NewDataEventChanged);
}
