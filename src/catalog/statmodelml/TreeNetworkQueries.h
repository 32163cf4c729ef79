/*
 * Declares the three query functions. Each is tied by its model input to one classifier sub-kind:
 * decision trees, random trees or the perceptron network. In each Declarations list the boxes or
 * the layer index come before the matrix results, which is the order their Run methods read and
 * write them.
 */
#pragma once
// What a trained tree model or network has learnt: a decision tree's roots,
// nodes, splits and categorical subsets (boosted and random trees count as
// decision trees), a forest's variable importance, a network layer's weights.

#include "catalog/statmodelml/StatModelArguments.h"

class CStatModelMachineLearningDTreesGetTrainStructures final
    : public TCatalogueFunction<CStatModelMachineLearningDTreesGetTrainStructures>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DTreesGetTrainStructures";
    static constexpr const char16_t* Description =
        u"Get DTrees's train structures such as roots, nodes, splits, subsets.";
    // Four boxes are followed by four results in the same order; an unchecked box still keeps its
    // result slot, which is written as an empty matrix.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindDTrees), CheckBox("is_get_roots"), CheckBox("is_get_nodes"),
        CheckBox("is_get_splits"), CheckBox("is_get_subsets"), statmodel::ModelMatrixResult("roots"),
        statmodel::ModelMatrixResult("nodes"), statmodel::ModelMatrixResult("splits"),
        statmodel::ModelMatrixResult("subsets"));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningRTreesGetVarImportance final
    : public TCatalogueFunction<CStatModelMachineLearningRTreesGetVarImportance>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"RTreesGetVarImportance";
    static constexpr const char16_t* Description =
        u"Returns the variable importance array.\nThe method returns the variable importance vector, computed at the "
        u"training stage when CalculateVarImportance is set to true.If this flag was set to false, the empty matrix "
        u"is returned.";
    // The only input is the model, and the one result is the importance matrix exactly as the
    // forest returns it.
    static inline const auto Declarations = statmodel::Rows(statmodel::ModelInput(ClassifierSubKindRTrees),
                                                            statmodel::ModelMatrixResult("var_importance"));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningANN_MLP_GetWeights final
    : public TCatalogueFunction<CStatModelMachineLearningANN_MLP_GetWeights>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ANN_MLP_GetWeights";
    static constexpr const char16_t* Description = u"Get layer[i]'s wights matrix.";
    // layer_index defaults to 0 and goes straight to the network's getWeights.
    static inline const auto Declarations =
        statmodel::Rows(statmodel::ModelInput(ClassifierSubKindAnnMlp), IntNumber("layer_index", "0"),
                        statmodel::ModelMatrixResult("ANN_MLP_weights"));
    int Run(CRunArguments& in, CRunResults& out);
};
