#pragma once
// Registration of a catalogue group's functions: each function is made with
// the group code, its index and its class's name and description, declared
// from its class's table (ids counted from 0 per function), optionally kept in
// a program-wide slot for later groups, and appended to the group's list.
// Functions of earlier groups are listed again from their slots.

#include "calls/CatalogueDeclarations.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"

#include <QString>

#include <vector>

// The program-wide slots of functions listed by more than one group.
// The owner stores a function when it registers it; later groups read it.
void SetSharedFunction(const QString& slot, IFunctionCall* function);
// Null when no group stored a function under the name.
IFunctionCall* GetSharedFunction(const QString& slot);

class CCatalogueRegistrar
{
public:
    explicit CCatalogueRegistrar(IFunctionGroup& group, int groupCode = 2);

    // Makes, declares and appends a function of class F; when `slot` is not
    // empty the function is stored in that slot before it is appended.
    // A function class declares `static constexpr int Asynchronous = 1;` to
    // run on a worker by default; the user's choice, saved with its
    // parameters, wins afterwards.
    template <class F>
    F* Add(const QString& slot = QString())
    {
        auto* function = new F(m_nGroupCode, m_nIndex++, QString::fromUtf16(F::Name), 0,
                               QString::fromUtf16(F::Description), AsynchronousDefault<F>());
        Declare(*function, F::Declarations);
        if (!slot.isEmpty())
            SetSharedFunction(slot, function);
        m_group.AddFunction(function);
        return function;
    }

    // Lists the function of an earlier group's slot at this place. A missing
    // slot (its owner was not registered first) is reported as an Error record
    // and skipped. Returns the function or null.
    IFunctionCall* AddShared(const QString& slot);
    // As AddShared for a listing whose owner may not be built into the
    // program: a missing slot is left out quietly (no record), and the
    // function is listed once its owner stores it before this group registers.
    IFunctionCall* AddSharedIfPresent(const QString& slot);

    // Declares the rows in order: results to the result list, the rest to the
    // declared list; each row's id is its position.
    static void Declare(IFunctionCallConfig& function, std::span<const SDeclaration> rows);

    int GetNextIndex() const { return m_nIndex; }

private:
    template <class F>
    static constexpr int AsynchronousDefault()
    {
        if constexpr (requires { F::Asynchronous; })
            return F::Asynchronous;
        else
            return 0;
    }

    IFunctionGroup& m_group;
    int m_nGroupCode;
    int m_nIndex = 0;
};
