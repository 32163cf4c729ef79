#include "calls/RunContext.h"

#include <algorithm>

void CRunContext::SetErrorText(const QString& text)
{
    m_strErrorText = text;
    m_bErrorTextSet = true;
}

bool CRunContext::GoOn(long long done, long long total)
{
    if (total > 0) {
        const long long clamped = std::clamp(done, 0LL, total);
        // 100 * clamped may overflow for huge totals: divide first there.
        const long long percent = total > 1'000'000'000LL ? clamped / (total / 100) : clamped * 100 / total;
        SetProgress(static_cast<int>(std::min(percent, 100LL)));
    }
    return !IsStopRequested();
}

void CRunContext::NoteChangedItem(INewData* item)
{
    if (item && std::find(m_changedItems.begin(), m_changedItems.end(), item) == m_changedItems.end())
        m_changedItems.push_back(item);
}
