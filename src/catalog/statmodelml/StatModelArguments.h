#pragma once
// What the statistical-model functions share: the model input, the training
// data they assemble, the SVM search grids, and the checks that keep the
// library away from what cv::ml would crash, hang or misread on. A check that
// fails ends the run as the argument cursor ends a read that does not fit,
// with a text naming the parameter.
//
// A training never changes the item's model while it runs: it trains a copy,
// which the item takes once the run has succeeded (a run that fails or is
// stopped leaves the model as it was). It starts from the parameters edited
// since the model was trained, if any (the item's pending parameters), which
// end with it.

#include "calls/CatalogueFunction.h"
#include "models/ClassifierItems.h"

#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/ml.hpp>

#include <array>

namespace statmodel {

// The library's sample layouts, its prediction flags and the vote modes of
// its forests.
inline constexpr SOptionRow LayoutRows[] = {{u"DATA_LAYOUT_ROW", cv::ml::ROW_SAMPLE},
                                            {u"DATA_LAYOUT_COL", cv::ml::COL_SAMPLE}};
inline constexpr SOptionRow PredictionFlagRows[] = {{u"RAW_OUTPUT", cv::ml::StatModel::RAW_OUTPUT},
                                                    {u"COMPRESSED_INPUT", cv::ml::StatModel::COMPRESSED_INPUT},
                                                    {u"PREPROCESSED_INPUT", cv::ml::StatModel::PREPROCESSED_INPUT}};
inline constexpr SOptionRow VoteModeRows[] = {{u"PREDICT_AUTO", cv::ml::DTrees::PREDICT_AUTO},
                                              {u"PREDICT_SUM", cv::ml::DTrees::PREDICT_SUM},
                                              {u"PREDICT_MAX_VOTE", cv::ml::DTrees::PREDICT_MAX_VOTE}};

// ---------------------------------------------------------- declarations

// The model input, "classifier": any classifier (sub-kind 0) or one class.
SDeclaration ModelInput(int subKind = 0);
SDeclaration LayoutOption(const QString& name);
// The nine parameters of the training-data block, in their order.
std::array<SDeclaration, 9> TrainingDataBlock();
// A grid of the SVM search: an optional matrix.
SDeclaration GridParameter(const QString& name);
// The read-only trained flag of a training.
SDeclaration TrainedFlag();
// A matrix result of these functions, most of which declare the default text "0".
SDeclaration ModelMatrixResult(const QString& name);

// Joins tables of rows into one (a table in the middle of another).
template <std::size_t... N>
std::array<SDeclaration, (N + ...)> Rows(const std::array<SDeclaration, N>&... parts)
{
    std::array<SDeclaration, (N + ...)> rows;
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), rows.begin() + static_cast<std::ptrdiff_t>(i)), i += N), ...);
    return rows;
}
template <class... R>
std::array<SDeclaration, sizeof...(R)> Rows(R... rows)
{
    return {std::move(rows)...};
}

// ------------------------------------------------------------ the model

// Ends the run as the cursor ends a read that does not fit:
// "<function>: the parameter \"<name>\" <text>" ("the input" for an input).
[[noreturn]] void Refuse(const CRunResults& out, const QString& name, const QString& text, bool input = false);

enum class EModel { Any, Trained };

template <class Model>
struct SModel
{
    INewData* item = nullptr;
    cv::Ptr<Model> model;
    // What a training of the item starts from: its pending parameters, else the model.
    cv::Ptr<Model> parameters;
    Model* operator->() const { return model.get(); }
    Model& operator*() const { return *model; }
};

// The item of the model input and its model; refuses an item without a
// model, a model that `fits` refuses (one of another class than the input
// declares), and, when asked, an untrained one.
SModel<cv::ml::StatModel> ReadStatModel(CRunArguments& in, const CRunResults& out, EModel state,
                                        bool (*fits)(const cv::ml::StatModel&) = nullptr);

template <class Model>
SModel<Model> ReadModel(CRunArguments& in, const CRunResults& out, EModel state)
{
    const SModel<cv::ml::StatModel> read = ReadStatModel(
        in, out, state, [](const cv::ml::StatModel& model) { return dynamic_cast<const Model*>(&model) != nullptr; });
    return {read.item, read.model.template dynamicCast<Model>(), read.parameters.template dynamicCast<Model>()};
}

// The library's name of the model's class ("cv::ml::SVM").
QString ModelClassName(const cv::ml::StatModel& model);

// ------------------------------------------------------- training data

// Reads the training-data block and assembles the training data with its
// train/test split, refusing responses of another count or type than the
// samples need and a ratio that leaves no sample to test on.
cv::Ptr<cv::ml::TrainData> ReadTrainingData(CRunArguments& in, const CRunResults& out);
// Reads samples, their layout and responses and assembles them without a
// split, as the library's own train(samples, layout, responses) does.
cv::Ptr<cv::ml::TrainData> ReadSamplesAndResponses(CRunArguments& in, const CRunResults& out);

// What the model needs of data it trains on: responses for every model but
// EM, class labels for the classifying ones. Given the parameters a training
// starts from (SModel::parameters).
void CheckTrainingData(const CRunResults& out, const cv::ml::StatModel& model, const cv::ml::TrainData& data);
// What computing the model's error on the data needs: responses, and samples
// as wide as a tree model's variables.
void CheckErrorData(const CRunResults& out, const cv::ml::StatModel& model, const cv::ml::TrainData& data);
// What a tree model needs of samples it predicts: as many columns as its
// variables, and no preprocessed input when it splits on categories.
void CheckTreeSamples(const CRunResults& out, const cv::ml::StatModel& model, const cv::Mat& samples, int flags);

// ------------------------------------------------------------ training

// The model a training works on: a new one with the parameters it starts
// from, or, when the training updates the model, a copy of the whole model
// given those parameters.
cv::Ptr<cv::ml::StatModel> TrainingCopy(const CRunResults& out, const SModel<cv::ml::StatModel>& model,
                                        bool update = false);
template <class Model>
cv::Ptr<Model> TrainingCopy(const CRunResults& out, const SModel<Model>& model)
{
    return TrainingCopy(out, SModel<cv::ml::StatModel>{model.item, model.model, model.parameters})
        .template dynamicCast<Model>();
}

// After the library's training call: false when the run was stopped meanwhile
// (the body then returns out.Stopped()); else the item takes the trained
// model once the run has succeeded. Its pending parameters end then, unless
// they were edited while the run trained (not those `model` started from).
bool KeepTrainedModel(CRunArguments& in, CRunResults& out, const SModel<cv::ml::StatModel>& model,
                      cv::Ptr<cv::ml::StatModel> trained);
template <class Model>
bool KeepTrainedModel(CRunArguments& in, CRunResults& out, const SModel<Model>& model,
                      cv::Ptr<cv::ml::StatModel> trained)
{
    return KeepTrainedModel(in, out, SModel<cv::ml::StatModel>{model.item, model.model, model.parameters},
                            std::move(trained));
}

// ------------------------------------------------------------ SVM grids

// The six grids of the search, in the library's order (C, gamma, p, nu,
// coef0, degree): each grid parameter that converts (a CV_64F matrix of at
// least one row and three columns), else the library's default; `svm` gives
// the type and kernel the search trains (its parameters). `made` reads
// them as ParamGrid::create does (bounds in order, the step at least 1).
// Refuses grids with numbers that are not finite, and a search so large that
// it would not end in practice.
std::array<cv::ml::ParamGrid, 6> ReadGrids(CRunArguments& in, const CRunResults& out, const cv::ml::SVM& svm,
                                           int folds, bool made);

}  // namespace statmodel
