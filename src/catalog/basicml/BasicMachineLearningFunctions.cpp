#include "catalog/basicml/BasicMachineLearningFunctions.h"

#include "catalog/basicml/KMeansClustering.h"

// The matrix operation group, built second, has stored the Mahalanobis
// distance in its slot before this group registers.
void CBasicMachineLearningFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    registrar.Add<CBasicMachineLearningKMeans>();
    registrar.AddShared(QStringLiteral("mahalanobis"));
}
