/*
 * Each class declares its rows through statmodel::Rows, with the EM model input first, then the
 * parameters, then the results. Its Run in EmFunctions.cpp reads and writes in that same order.
 * The three training classes share one result layout: the trained flag, then the log-likelihood,
 * label and probability matrices, which is the order EndMixtureTraining writes. The sample and
 * initial-value rows default to "0".
 */
#pragma once
// Gaussian mixtures (expectation maximisation): training from k-means, from
// initial means or from initial probabilities, scoring one sample, and the
// mixture's weights, means and covariance matrices (an array item).

#include "catalog/statmodelml/StatModelArguments.h"

// Requires a trained model. Each ticked box fills one result, and the covariances come out as an
// array item of one matrix per component.
class CStatModelMachineLearningEMGetTrainStructures final
    : public TCatalogueFunction<CStatModelMachineLearningEMGetTrainStructures>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"EMGetTrainStructures";
    static constexpr const char16_t* Description = u"Get EM's train structures such as weights, means, covariants.";
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindEM), CheckBox("is_get_weights"), CheckBox("is_get_means"),
        CheckBox("is_get_covs"), statmodel::ModelMatrixResult("weights"), statmodel::ModelMatrixResult("means"),
        ArrayResult("covs"));
    int Run(CRunArguments& in, CRunResults& out);
};

// p2_result holds the log-likelihood and the component index; p2_probs holds the sample's
// probability for each component.
class CStatModelMachineLearningEMPredict2 final : public TCatalogueFunction<CStatModelMachineLearningEMPredict2>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"EMPredict2";
    static constexpr const char16_t* Description =
        u"The method returns a two-element double vector. Zero element is a likelihood logarithm value for\tthe "
        u"sample.First element is an index of the most probable mixture component for the given sample.\nCustomized "
        u"Info: In the EM.cpp, the sample is shaped into 1 row matrix, so It looks just 1 sample is ok.";
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindEM), MatrixParameter("samples").WithDefault("0"),
        statmodel::ModelMatrixResult("p2_result"), statmodel::ModelMatrixResult("p2_probs"));
    int Run(CRunArguments& in, CRunResults& out);
};

// Takes a model in any state. The outputs give each sample's log-likelihood, its most probable
// component as its label, and its probability for each component.
class CStatModelMachineLearningEMTrainEM final : public TCatalogueFunction<CStatModelMachineLearningEMTrainEM>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"EMTrainEM";
    static constexpr const char16_t* Description =
        u"Estimate the Gaussian mixture parameters from a samples set.\nThis variation starts with Expectation "
        u"step.Initial values of the model parameters will be estimated by the k-means algorithm.\nUnlike many of "
        u"the ML models, EM is an unsupervised learning algorithm and it does not take responses(class labels or "
        u"function values) as input.Instead, it computes the *Maximum Likelihood Estimate* of the Gaussian mixture "
        u"parameters from an input sample set, stores all the parameters inside the structure : p_{ i,k } in probs, "
        u"a_k in means, S_k in covs[k], pi_k in weights, and optionally computes the output 'class label' for each "
        u"sample: labels[_i] = max((p_{ i,k }), i = 1..N) .";
    // The trained flag is 1 when the library's training call returned true and 0 otherwise.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindEM), MatrixParameter("samples").WithDefault("0"),
        statmodel::TrainedFlag(), statmodel::ModelMatrixResult("log_liklihood"),
        statmodel::ModelMatrixResult("train_em_lables"), statmodel::ModelMatrixResult("train_em_probs"));
    int Run(CRunArguments& in, CRunResults& out);
};

// means0 has one row per component. covs0 and weights0 may be left out, and are then read as an
// empty list and an empty matrix.
class CStatModelMachineLearningEMTrainE final : public TCatalogueFunction<CStatModelMachineLearningEMTrainE>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"EMTrainE";
    static constexpr const char16_t* Description =
        u"Estimate the Gaussian mixture parameters from a samples set.\nThis variation starts with Expectation "
        u"step.You need to provide initial means(a_k) of mixture components.Optionally you can pass initial "
        u"weights(pi_k) and covariance matrices(S_k) of mixture components.";
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindEM), MatrixParameter("samples").WithDefault("0"),
        MatrixParameter("means0").WithDefault("0"), ArrayParameter("covs0").Optional().WithDefault("0"),
        OptionalMatrixParameter("weights0").WithDefault("0"), statmodel::TrainedFlag(),
        statmodel::ModelMatrixResult("log_liklihood"), statmodel::ModelMatrixResult("train_e_lables"),
        statmodel::ModelMatrixResult("train_e_probs"));
    int Run(CRunArguments& in, CRunResults& out);
};

// probs0 gives each sample's initial probability for every component, so its rows match the
// samples' rows.
class CStatModelMachineLearningEMTrainM final : public TCatalogueFunction<CStatModelMachineLearningEMTrainM>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"EMTrainM";
    static constexpr const char16_t* Description =
        u"Estimate the Gaussian mixture parameters from a samples set.\nThis variation starts with Maximization "
        u"step.You need to provide initial probabilities(p_{ i,k })to use this option.";
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindEM), MatrixParameter("samples").WithDefault("0"),
        MatrixParameter("probs0").WithDefault("0"), statmodel::TrainedFlag(),
        statmodel::ModelMatrixResult("log_liklihood"), statmodel::ModelMatrixResult("train_m_lables"),
        statmodel::ModelMatrixResult("train_m_probs"));
    int Run(CRunArguments& in, CRunResults& out);
};
