/*
 * Performs the two start-up steps: registering data-control makers, the sample-folder question and
 * the model families' data types, then loading each catalogue group's functions from one root into
 * a freshly cleared FunctionGroupRegistry.
 */
#include "app/StartUp.h"

#include "catalog/CatalogueGroups.h"
#include "common/TextHelpers.h"
#include "data/NewDataRegistry.h"
#include "datacontrols/DataCtrlGroupMakers.h"
#include "dialogs/DlgSelectSampleFolder.h"
#include "models/DetectorSampleFamily.h"
#include "models/ModelFamilies.h"

int RegisterApplicationDataTypes()
{
    RegisterDataCtrlGroupMakers();
    SetSampleFolderQuestion(&AskSampleFolder);
    return RegisterDataTypes(GetModelFamilyRegistrations());
}

int LoadFunctionGroups(const QString& functionsRoot)
{
    const std::vector<IFunctionGroup*> groups = CatalogueGroupsInOrder();
    QString root = functionsRoot;
    // A root such as "funcs" becomes "funcs/"; an empty root is left empty.
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    CreateDirectoryTree(root);
    FunctionGroupRegistry.clear();
    for (IFunctionGroup* group : groups) {
        group->LoadFunctions(root);
        FunctionGroupRegistry.push_back(group);
    }
    return static_cast<int>(FunctionGroupRegistry.size());
}
