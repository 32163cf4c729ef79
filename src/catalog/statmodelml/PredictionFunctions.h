/*
 * Declares four catalogue functions, each with a name, a description and a Declarations table
 * built by statmodel::Rows. The order of each table is the order in which its Run reads arguments
 * and writes results, so the two must change together. The model input comes first in every table.
 * All but Predict restrict it to one classifier sub-kind, which ReadModel enforces again at run
 * time.
 */
#pragma once
// Applying a trained model to samples: any model's prediction, the normal
// Bayes classifier's probabilities, the forest's votes and the nearest
// neighbours. None changes the model.

#include "catalog/statmodelml/StatModelArguments.h"

namespace statmodel {
// The flags of a prediction (check boxes, two to a line).
SDeclaration PredictionFlags(const QString& name);
}  // namespace statmodel

// Takes any classifier: its model input has sub-kind 0, and Run reads it with no class check.
class CStatModelMachineLearningPredict final : public TCatalogueFunction<CStatModelMachineLearningPredict>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"Predict";
    static constexpr const char16_t* Description = u"Predicts response(s) for the provided sample(s).";
    // The float and matrix results start at the text "0" until a run writes them.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(), MatrixParameter("samples"), statmodel::PredictionFlags("predict_flag"),
        FloatResult("predict_result").WithDefault("0"), statmodel::ModelMatrixResult("result_predict_responses"));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningNormBayPredictProb final
    : public TCatalogueFunction<CStatModelMachineLearningNormBayPredictProb>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"NormBayPredictProb";
    static constexpr const char16_t* Description =
        u"The method estimates the most probable classes for input vectors. Input vectors(one or more) are stored "
        u"as rows of the matrix inputs.In case of multiple input vectors, there should be one output vector "
        u"outputs.The predicted class for a single input vector is returned by the method.The vector outputProbs "
        u"contains the output probabilities corresponding to each element of result.";
    // Six rows. result_prob is last, matching the last matrix Run writes.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindNormalBayes), MatrixParameter("samples"),
        statmodel::PredictionFlags("predict_flag"), FloatResult("predict_result").WithDefault("0"),
        statmodel::ModelMatrixResult("result_predict_responses"), statmodel::ModelMatrixResult("result_prob"));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningRTreesGetVotes final : public TCatalogueFunction<CStatModelMachineLearningRTreesGetVotes>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"RTreesGetVotes";
    // Run passes the library's votes matrix on unchanged, whatever shape it has.
    static constexpr const char16_t* Description =
        u"Returns the result of each individual tree in the forest.\nIn case the model is a regression problem, the "
        u"method will return each of the trees'results for each of the sample cases.If the model is a classifier, "
        u"it will return a Mat with samples+1 rows, where the first row gives the class number and the following "
        u"rows return the votes each class had for each sample.";
    // predict_flag1 is read as a flag set and predict_flag2 as a choice, then Run ORs them
    // together. PREDICT_AUTO is the default vote mode.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindRTrees), MatrixParameter("samples"),
        statmodel::PredictionFlags("predict_flag1"),
        Option("predict_flag2", statmodel::VoteModeRows, cv::ml::DTrees::PREDICT_AUTO),
        statmodel::ModelMatrixResult("votes"));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningKNearFindNearest final
    : public TCatalogueFunction<CStatModelMachineLearningKNearFindNearest>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"KNearFindNearest";
    static constexpr const char16_t* Description =
        u"Finds the neighbors and predicts responses for input vectors.\nFor each input vector (a row of the matrix "
        u"samples), the method finds the k nearest neighbors. In case of regression, the predicted result is a mean "
        u"value of the particular vector's neighbor responses.In case of classification, the class is determined "
        u"by voting.\nFor each input vector, the neighbors are sorted by their distances to the vector.";
    // Unlike the other functions, samples here has the default text "0". The range for k has a
    // minimum of 1 and an empty maximum, so it has no upper bound.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::ModelInput(ClassifierSubKindKNearest), MatrixParameter("samples").WithDefault("0"),
        IntNumber("k", "1", NumberRangeText("1", QString())), statmodel::ModelMatrixResult("results"),
        statmodel::ModelMatrixResult("neighbor_resps"), statmodel::ModelMatrixResult("dist"));
    int Run(CRunArguments& in, CRunResults& out);
};
