/*
 * Keeps a program-wide table from slot name to function, which one group fills and later groups
 * read. A registrar lists stored functions in its own group, either reporting a missing name or
 * skipping it quietly. Declare splits declaration rows into result and declared parameters by
 * flag.
 */
#include "calls/CatalogueRegistrar.h"

#include "platform/RunningInfo.h"

#include <map>

namespace {
std::map<QString, IFunctionCall*>& Slots()
{
    // A function-local static is built on first use, so it exists whichever group registers first.
    static std::map<QString, IFunctionCall*> table;
    return table;
}
}  // namespace

void SetSharedFunction(const QString& slot, IFunctionCall* function)
{
    // Storing again under the same name replaces the earlier function.
    Slots()[slot] = function;
}

IFunctionCall* GetSharedFunction(const QString& slot)
{
    // Uses find rather than operator[], so looking up an unknown name inserts no null entry.
    const auto it = Slots().find(slot);
    return it == Slots().end() ? nullptr : it->second;
}

CCatalogueRegistrar::CCatalogueRegistrar(IFunctionGroup& group, int groupCode)
    : m_group(group)
    , m_nGroupCode(groupCode)
{
}

IFunctionCall* CCatalogueRegistrar::AddShared(const QString& slot)
{
    IFunctionCall* function = GetSharedFunction(slot);
    if (!function) {
        SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("CCatalogueRegistrar::AddShared"),
                        QStringLiteral("The shared function \"%1\" is missing: the group that owns it was not "
                                       "registered before this one. The function is left out of this group.")
                            .arg(slot));
        return nullptr;
    }
    m_group.AddSharedFunction(function);
    return function;
}

IFunctionCall* CCatalogueRegistrar::AddSharedIfPresent(const QString& slot)
{
    IFunctionCall* function = GetSharedFunction(slot);
    if (function)
        m_group.AddSharedFunction(function);
    return function;
}

void CCatalogueRegistrar::Declare(IFunctionCallConfig& function, std::span<const SDeclaration> rows)
{
    // Ids count from 0 across all rows in order, whatever their flags: three rows get ids 0, 1 and
    // 2.
    int id = 0;
    for (const SDeclaration& row : rows) {
        const CParameterConfig config = row.ToConfig(id++);
        if (row.flags & PARAMETER_FLAG_RESULT)
            function.AddResult(config);
        else
            function.AddDeclared(config);
    }
}
