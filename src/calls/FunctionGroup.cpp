/*
 * Implements function groups, which hold function pointers in registration order and load and save
 * each function's parameter file in the group's folder. LoadFunctions walks the list and calls
 * FindFileUser to find another function of the same name. It looks earlier in this group or in a
 * registered group of the same name, because such a function would share the same file. That later
 * function is marked fileless and reported instead of loaded, and SaveFunctions skips fileless
 * functions, so each file has one writer. FunctionGroupRegistry is the list FindFileUser consults,
 * so only groups registered before a load are checked.
 */
#include "calls/FunctionGroup.h"

#include "calls/FunctionCall.h"
#include "common/TextHelpers.h"
#include "data/SharedNames.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"

#include <QStringList>

#include <algorithm>

// Filled by LoadFunctionGroups after each group has loaded.
std::vector<IFunctionGroup*> FunctionGroupRegistry;

namespace {
QString WithTrailingSlash(const QString& folder)
{
    // "a" becomes "a/", while "a/" and the empty string stay as they are.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}
}  // namespace

IFunctionGroup::~IFunctionGroup() = default;

int IFunctionGroup::LoadFunctions(const QString& folder)
{
    const QString path = WithTrailingSlash(folder);
    for (size_t i = 0; i < m_functions.size(); ++i) {
        IFunctionCall* function = m_functions[i];
        if (IsFunctionFileless(function))
            continue;
        // The position limits the search in this group to earlier entries.
        const IFunctionCall* user = FindFileUser(function, i);
        if (user == function)
            continue;  // the same object listed again in this folder: already loaded from this file
        if (user) {
            // Marked so later loads and SaveFunctions skip this function.
            m_filelessFunctions.push_back(function);
            SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("IFunctionGroup::LoadFunctions"),
                            QStringLiteral("The function %1 of the group \"%2\" has the name of another function "
                                           "whose parameters are saved in the same file:\n\t%3\nthe parameters of "
                                           "this one are neither loaded nor saved.")
                                .arg(function->GetName(), m_strName,
                                     path + function->GetName() + SavedParameterExtension));
            continue;
        }
        // The result is not checked; LoadFromFile reports its own problems, and LoadFunctions
        // always returns 0.
        function->LoadFromFile(path);
    }
    // Each load resets the current function to the first one.
    if (!m_functions.empty())
        m_pCurrentFunction = m_functions.front();
    return 0;
}

int IFunctionGroup::SaveFunctions(const QString& functionsRoot)
{
    // The folder is rebuilt from m_strName, so the group must already have its name from
    // PrepareGroupFolder.
    const QString folder = WithTrailingSlash(functionsRoot) + m_strName + QLatin1Char('/');
    CreateDirectoryTree(folder);
    QStringList failed;
    for (IFunctionCall* function : m_functions) {
        if (IsFunctionFileless(function))
            continue;
        // One failed file does not stop the others; all failures are collected for a single
        // message.
        if (function->SaveToFile(folder) < 0)
            failed << folder + function->GetName() + SavedParameterExtension;
    }
    if (failed.isEmpty())
        return 0;
    ShowMessageBox(QStringLiteral("Save function parameters failed:\n\t%1").arg(failed.join(QStringLiteral("\n\t"))),
                   MB_ICONWARNING);
    return -1;
}

int IFunctionGroup::IndexOfFunction(const IFunctionCall* function) const
{
    const auto it = std::find(m_functions.begin(), m_functions.end(), function);
    return it == m_functions.end() ? -1 : static_cast<int>(it - m_functions.begin());
}

IFunctionCall* IFunctionGroup::SetCurrentFunction(IFunctionCall* function)
{
    IFunctionCall* previous = m_pCurrentFunction;
    m_pCurrentFunction = function;
    return previous;
}

IFunctionCall* IFunctionGroup::GetFunction(int index) const
{
    if (index < 0 || index >= GetFunctionCount())
        return nullptr;
    return m_functions[static_cast<size_t>(index)];
}

bool IFunctionGroup::IsFunctionFileless(const IFunctionCall* function) const
{
    return std::find(m_filelessFunctions.begin(), m_filelessFunctions.end(), function) != m_filelessFunctions.end();
}

QString IFunctionGroup::PrepareGroupFolder(const QString& functionsRoot, const QString& title)
{
    m_strName = title;
    const QString folder = WithTrailingSlash(functionsRoot) + m_strName + QLatin1Char('/');
    CreateDirectoryTree(folder);
    return folder;
}

void IFunctionGroup::AddFunction(IFunctionCall* function)
{
    m_functions.push_back(function);
    function->SplitParameterConfigs();
}

void IFunctionGroup::AddSharedFunction(IFunctionCall* function)
{
    // No SplitParameterConfigs here, because a second split would append the same entries again to
    // the shared object's input and result lists.
    function->AddRef();
    m_functions.push_back(function);
}

const IFunctionCall* IFunctionGroup::FindFileUser(const IFunctionCall* function, size_t position) const
{
    const auto sameFile = [function](const IFunctionCall* other) { return other->GetName() == function->GetName(); };
    for (size_t i = 0; i < position; ++i) {
        // Fileless functions do not count, so a name belongs to its first non-fileless holder.
        if (sameFile(m_functions[i]) && !IsFunctionFileless(m_functions[i]))
            return m_functions[i];
    }
    for (const IFunctionGroup* group : FunctionGroupRegistry) {
        // Only other groups with the same name share this folder.
        if (group == this || group->m_strName != m_strName)
            continue;
        for (const IFunctionCall* other : group->m_functions) {
            if (sameFile(other) && !group->IsFunctionFileless(other))
                return other;
        }
    }
    return nullptr;
}
