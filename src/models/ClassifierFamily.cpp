// The statistical-model family: "Classifier" (kind 64) with its eight model
// sub-types in the order of their creator indexes, and the store helper of
// "classifier_data.dat".

#include "data/SharedNames.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"
#include "models/ClassifierCreators.h"
#include "models/ClassifierStore.h"
#include "models/ModelFamilies.h"

namespace {

// A decision-tree input also takes the models derived from decision trees.
bool HoldsTreeModel(const INewData& item)
{
    const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(&item);
    return model && dynamic_cast<const cv::ml::DTrees*>(model.get()) != nullptr;
}

} // namespace

int RegisterClassifierDataType()
{
    std::vector<SNewDataSubType> subTypes;
    for (int subKind = 1; subKind <= ClassifierSubKindCount; ++subKind)
        subTypes.push_back({ClassifierTypeNames[subKind], subKind, MakeClassifierCreator(subKind)});
    RegisterNewDataFamily(ClassifierFamilyName, NewDataKindStatModel, CNewDataClassifierHelper::GetInstance(),
                          subTypes);
    SetClassifierTreeModelTest(&HoldsTreeModel);
    return 0;
}
