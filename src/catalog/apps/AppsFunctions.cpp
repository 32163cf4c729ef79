#include "catalog/apps/AppsFunctions.h"

#include "catalog/apps/MergeImages.h"

// The static-background functions belong to the background-subtraction
// group, registered before this one; until that group publishes them the
// applications show only their own function.
void CAppsFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CAppsMergeImages>();
    registrar.AddSharedIfPresent(QStringLiteral("GetStaticBGImage"));
    registrar.AddSharedIfPresent(QStringLiteral("GetStaticBGImage3"));
}
