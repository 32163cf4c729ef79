/*
 * Declares the four catalogue functions whose inputs suit every model class: splitting training
 * data, training from a TrainData block or from raw samples and responses, and measuring error.
 * Each class's Declarations list is read in order by its Run. A row added, removed or moved here
 * must be matched by the reads in TrainingFunctions.cpp.
 */
#pragma once
// Training data, training any model, and its error: the functions that work
// with every classifier through the library's StatModel.

#include "catalog/statmodelml/StatModelArguments.h"

class CStatModelMachineLearningCreateTrainSamples final
    : public TCatalogueFunction<CStatModelMachineLearningCreateTrainSamples>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"createtrainsamples";
    static constexpr const char16_t* Description =
        u"The function split the samples into the train catagory and the test catagory. Creates training data "
        u"object firstly, and then set the train ratio and then get the train samples and responses, and the test "
        u"samples and responses.";
    // The TrainingDataBlock rows come first because ReadTrainingData reads them before the layout
    // choice and the two compression boxes, which are both checked by default.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::TrainingDataBlock(),
        statmodel::Rows(statmodel::LayoutOption("train_layout"), CheckBox("be_compress_samples", "1"),
                        CheckBox("be_compress_vars", "1"), MatrixResult("train_samples"),
                        MatrixResult("train_responses"), MatrixResult("test_samples"), MatrixResult("test_responses")));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningTrain1 final : public TCatalogueFunction<CStatModelMachineLearningTrain1>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"train1";
    static constexpr const char16_t* Description =
        u"Train the classifier with TrainData. Create the TrainData object firstly and then call the classifier's "
        u"train function.\nCustomized Info: If the classifier is trained, there is a trained flag to indicates the "
        u"state, but can not trace the classifier's train data by now.";
    // Any model kind is accepted. The Separator row is what Run's in.Skip passes over, and
    // be_new_data is read as train's flag word.
    static inline const auto Declarations =
        statmodel::Rows(statmodel::Rows(statmodel::ModelInput()), statmodel::TrainingDataBlock(),
                        statmodel::Rows(Separator(), CheckBox("be_new_data"), statmodel::TrainedFlag()));
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningTrain2 final : public TCatalogueFunction<CStatModelMachineLearningTrain2>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"train2";
    static constexpr const char16_t* Description =
        u"Train the classifier with samples and responese.\nCustomized Info: If the classifier is trained, there is "
        u"a trained flag to indicates the state, but can not trace the classifier's train data by now.";
    // There is no separator row, so Run has no Skip. The samples, layout and responses are read
    // together by ReadSamplesAndResponses, and the trained flag follows them.
    static inline const auto Declarations =
        statmodel::Rows(statmodel::ModelInput(), MatrixParameter("samples"), statmodel::LayoutOption("samples_layout"),
                        MatrixParameter("responses"), statmodel::TrainedFlag());
    int Run(CRunArguments& in, CRunResults& out);
};

class CStatModelMachineLearningCalcError final : public TCatalogueFunction<CStatModelMachineLearningCalcError>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"calcerror";
    static constexpr const char16_t* Description =
        u"Computes error on the training or test dataset. Create the TrainData object firstly and then call the "
        u"classifier's calcError function.";
    // calc_result defaults to 0, and calc_resp receives the predicted responses that calcError
    // writes.
    static inline const auto Declarations = statmodel::Rows(
        statmodel::Rows(statmodel::ModelInput()), statmodel::TrainingDataBlock(),
        statmodel::Rows(Separator(), CheckBox("be_test"), FloatResult("calc_result").WithDefault("0"),
                        statmodel::ModelMatrixResult("calc_resp")));
    int Run(CRunArguments& in, CRunResults& out);
};
