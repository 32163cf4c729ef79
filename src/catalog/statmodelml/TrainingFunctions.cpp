/*
 * Builds training data and runs the library's train and calcError on any classifier item. Each Run
 * reads its inputs in declaration order and checks the data against the model's parameters or the
 * model itself. The training functions train a copy and pass the copy and the original to
 * KeepTrainedModel, which decides whether the run continues.
 */
#include "catalog/statmodelml/TrainingFunctions.h"

int CStatModelMachineLearningCreateTrainSamples::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Ptr<cv::ml::TrainData> data = statmodel::ReadTrainingData(in, out);
    const int layout = in.Choice();
    const bool compressSamples = in.Int() != 0;
    const bool compressVars = in.Int() != 0;
    // Only the train samples take the chosen layout and compression flags. The other three getters
    // take no arguments, so they use the library's defaults.
    out.Matrix(data->getTrainSamples(layout, compressSamples, compressVars));
    out.Matrix(data->getTrainResponses());
    out.Matrix(data->getTestSamples());
    return out.Matrix(data->getTestResponses());
}

int CStatModelMachineLearningTrain1::Run(CRunArguments& in, CRunResults& out)
{
    const auto model = statmodel::ReadStatModel(in, out, statmodel::EModel::Any);
    const cv::Ptr<cv::ml::TrainData> data = statmodel::ReadTrainingData(in, out);
    // Passes over the Separator row so that the next read is be_new_data.
    in.Skip();
    // The box is the library's flag word: checked, it updates the model.
    const int flags = in.Int();
    statmodel::CheckTrainingData(out, *model.parameters, *data);
    // TrainingCopy is told whether UPDATE_MODEL is set in the same flag word that train then
    // receives.
    const auto copy = statmodel::TrainingCopy(out, model, (flags & cv::ml::StatModel::UPDATE_MODEL) != 0);
    const bool trained = copy->train(data, flags);
    if (!statmodel::KeepTrainedModel(in, out, model, copy))
        return out.Stopped();
    return out.Int(trained ? 1 : 0);
}

int CStatModelMachineLearningTrain2::Run(CRunArguments& in, CRunResults& out)
{
    const auto model = statmodel::ReadStatModel(in, out, statmodel::EModel::Any);
    // What the library's train(samples, layout, responses) trains on.
    const cv::Ptr<cv::ml::TrainData> data = statmodel::ReadSamplesAndResponses(in, out);
    statmodel::CheckTrainingData(out, *model.parameters, *data);
    const auto copy = statmodel::TrainingCopy(out, model);
    const bool trained = copy->train(data);
    if (!statmodel::KeepTrainedModel(in, out, model, copy))
        return out.Stopped();
    return out.Int(trained ? 1 : 0);
}

int CStatModelMachineLearningCalcError::Run(CRunArguments& in, CRunResults& out)
{
    const auto model = statmodel::ReadStatModel(in, out, statmodel::EModel::Trained);
    const cv::Ptr<cv::ml::TrainData> data = statmodel::ReadTrainingData(in, out);
    // Skips the Separator before reading be_test.
    in.Skip();
    const bool test = in.Int() != 0;
    statmodel::CheckErrorData(out, *model, *data);
    cv::Mat responses;
    // test selects the data's test split instead of its training split, and responses receives the
    // model's predictions for those samples.
    const float error = model->calcError(data, test, responses);
    out.Float(error);
    return out.Matrix(responses);
}
