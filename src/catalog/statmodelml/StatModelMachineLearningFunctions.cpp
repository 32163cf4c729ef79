/*
 * Registers the statistical-model catalogue functions. Before adding any of them, it installs the
 * rule that decides whether a classifier item counts as holding a tree model. It then adds twenty
 * function classes, one Add call per class.
 */
#include "catalog/statmodelml/StatModelMachineLearningFunctions.h"

#include "catalog/statmodelml/EmFunctions.h"
#include "catalog/statmodelml/PredictionFunctions.h"
#include "catalog/statmodelml/SvmFunctions.h"
#include "catalog/statmodelml/TrainingFunctions.h"
#include "catalog/statmodelml/TreeNetworkQueries.h"
#include "models/ClassifierItems.h"

void CStatModelMachineLearningFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    // The decision-tree inputs take boosted and random trees: the rule the
    // classifier family also sets when the program registers it.
    SetClassifierTreeModelTest(&ClassifierHoldsTreeModel);

    // The Add calls come in groups: training data and training first, then error and prediction,
    // then the queries for each model class.
    registrar.Add<CStatModelMachineLearningCreateTrainSamples>();
    registrar.Add<CStatModelMachineLearningTrain1>();
    registrar.Add<CStatModelMachineLearningTrain2>();
    registrar.Add<CStatModelMachineLearningCalcError>();
    registrar.Add<CStatModelMachineLearningPredict>();
    registrar.Add<CStatModelMachineLearningNormBayPredictProb>();
    registrar.Add<CStatModelMachineLearningDTreesGetTrainStructures>();
    registrar.Add<CStatModelMachineLearningRTreesGetVarImportance>();
    registrar.Add<CStatModelMachineLearningRTreesGetVotes>();
    registrar.Add<CStatModelMachineLearningEMGetTrainStructures>();
    registrar.Add<CStatModelMachineLearningEMPredict2>();
    registrar.Add<CStatModelMachineLearningEMTrainEM>();
    registrar.Add<CStatModelMachineLearningEMTrainE>();
    registrar.Add<CStatModelMachineLearningEMTrainM>();
    registrar.Add<CStatModelMachineLearningKNearFindNearest>();
    registrar.Add<CStatModelMachineLearningANN_MLP_GetWeights>();
    // The two SVM training functions share SearchAndTrain and differ only in how they read their
    // data: a TrainData block, or samples with a layout and responses.
    registrar.Add<CStatModelMachineLearningSVMTrainAuto1>();
    registrar.Add<CStatModelMachineLearningSVMTrainAuto2>();
    registrar.Add<CStatModelMachineLearningSVMGetDefaultGrids>();
    registrar.Add<CStatModelMachineLearningSVMGetTrainStructures>();
}
