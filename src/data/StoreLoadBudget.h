#pragma once
// What one load of the stores may keep in place of values it cannot read. A
// big matrix whose value file is missing, short or refused keeps zeros of the
// size its record claims; a record is a few bytes and may claim anything, so
// the total of one load is bounded, and an item past it stays empty (its
// record kept, so that the file put back brings the values back). No other
// store allocates in place of values it cannot read: an array keeps no
// matrices, a model stays untrained, a detector or sample item empty.

#include <QtGlobal>

// Open for the length of a load: the workspace load around its families, and
// each family load (INewDataHelper::ReadDataFile). Nested loads share the
// outermost one's budget, which starts whole when that one opens.
class CStoreLoadBudget
{
public:
    CStoreLoadBudget();
    ~CStoreLoadBudget();
    CStoreLoadBudget(const CStoreLoadBudget&) = delete;
    CStoreLoadBudget& operator=(const CStoreLoadBudget&) = delete;
};

// Takes `bytes` from the budget of the load open on this thread: false, and
// nothing taken, when less is left. Outside a load a request stands alone
// against a whole budget.
bool TakeStoreLoadBudget(qint64 bytes);
// The budget of one load: 1 GiB, or a quarter of the physical memory when
// that is less.
qint64 GetStoreLoadBudget();
// Replaces that budget for the loads opened from then on (tests make it
// small); 0 or less goes back to the default.
void SetStoreLoadBudget(qint64 bytes);
