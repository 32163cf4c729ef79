// The statistical-model family: "Classifier" (kind 64) with its eight model
// sub-types in the order of their creator indexes, and the store helper of
// "classifier_data.dat".

#include "calls/ParameterConfig.h"
#include "data/SharedNames.h"
#include "models/ClassifierCreators.h"
#include "models/ClassifierStore.h"
#include "models/ModelFamilies.h"

int RegisterClassifierDataType()
{
    std::vector<SNewDataSubType> subTypes;
    for (int subKind = 1; subKind <= ClassifierSubKindCount; ++subKind)
        subTypes.push_back({ClassifierTypeNames[subKind], subKind, MakeClassifierCreator(subKind)});
    RegisterNewDataFamily(ClassifierFamilyName, NewDataKindStatModel, CNewDataClassifierHelper::GetInstance(),
                          subTypes);
    SetClassifierTreeModelTest(&ClassifierHoldsTreeModel);
    return 0;
}
