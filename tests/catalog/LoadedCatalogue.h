#pragma once
// Every catalogue group registered once per test program, in the program's
// order, under one temporary functions folder (or `root` on the first call).

#include "catalog/CatalogueGroups.h"
#include "calls/FunctionGroup.h"
#include "support/TempProgramFolder.h"

#include <vector>

inline const std::vector<IFunctionGroup*>& LoadedCatalogueGroups(const QString& root = QString())
{
    static std::vector<IFunctionGroup*> groups = [&root] {
        static TempProgramFolder folder;
        const QString functions = root.isEmpty() ? folder.path() + QStringLiteral("/functions/") : root;
        std::vector<IFunctionGroup*> all = CatalogueGroupsInOrder();
        FunctionGroupRegistry.clear();
        for (IFunctionGroup* group : all) {
            group->LoadFunctions(functions);
            FunctionGroupRegistry.push_back(group);
        }
        return all;
    }();
    return groups;
}
