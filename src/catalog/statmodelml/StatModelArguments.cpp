#include "catalog/statmodelml/StatModelArguments.h"

#include "catalog/statmodelml/ModelRecordConversions.h"
#include "common/TextHelpers.h"
#include "data/NewData.h"
#include "data/SharedNames.h"
#include "models/ClassifierItems.h"

#include <QStringList>

#include <cmath>

namespace statmodel {

SDeclaration ModelInput(int subKind)
{
    return StatModelParameter(QStringLiteral("classifier"), subKind).WithFlags(PARAMETER_FLAG_INPUT);
}

SDeclaration LayoutOption(const QString& name)
{
    return Option(name, LayoutRows, cv::ml::ROW_SAMPLE);
}

std::array<SDeclaration, 9> TrainingDataBlock()
{
    return {MatrixParameter("samples"),
            LayoutOption("samples_layout"),
            MatrixParameter("responses"),
            OptionalMatrixParameter("var_idx"),
            OptionalMatrixParameter("sample_idx"),
            OptionalMatrixParameter("sample_weights"),
            OptionalMatrixParameter("var_type"),
            DoubleNumber("train_ratio", DoubleToText(0.9, 0)).Between(0, 1),
            CheckBox("be_shuffle")};
}

SDeclaration GridParameter(const QString& name)
{
    return OptionalMatrixParameter(name);
}

SDeclaration TrainedFlag()
{
    return IntResult("be_trained_ok", CTRL_GROUP_CHECK_BOX).WithDefault(QStringLiteral("0"));
}

SDeclaration ModelMatrixResult(const QString& name)
{
    return MatrixResult(name).WithDefault(QStringLiteral("0"));
}

void Refuse(const CRunResults& out, const QString& name, const QString& text, bool input)
{
    throw CRunArgumentError(QStringLiteral("%1: the %2 \"%3\" %4")
                                .arg(out.Function(), input ? QStringLiteral("input") : QStringLiteral("parameter"),
                                     name, text));
}

namespace {

QString Shape(const cv::Mat& matrix)
{
    return QStringLiteral("%1 x %2 %3")
        .arg(matrix.rows)
        .arg(matrix.cols)
        .arg(QString::fromStdString(cv::typeToString(matrix.type())));
}

bool IsTreeModel(const cv::ml::StatModel& model)
{
    return dynamic_cast<const cv::ml::DTrees*>(&model) != nullptr;
}

}  // namespace

QString ModelClassName(const cv::ml::StatModel& model)
{
    // Derived classes first: boosted and random trees are decision trees too.
    const int subKind = dynamic_cast<const cv::ml::Boost*>(&model)                   ? ClassifierSubKindBoost
                        : dynamic_cast<const cv::ml::RTrees*>(&model)                ? ClassifierSubKindRTrees
                        : dynamic_cast<const cv::ml::DTrees*>(&model)                ? ClassifierSubKindDTrees
                        : dynamic_cast<const cv::ml::NormalBayesClassifier*>(&model) ? ClassifierSubKindNormalBayes
                        : dynamic_cast<const cv::ml::EM*>(&model)                    ? ClassifierSubKindEM
                        : dynamic_cast<const cv::ml::KNearest*>(&model)              ? ClassifierSubKindKNearest
                        : dynamic_cast<const cv::ml::ANN_MLP*>(&model)               ? ClassifierSubKindAnnMlp
                        : dynamic_cast<const cv::ml::SVM*>(&model)                   ? ClassifierSubKindSvm
                                                                                      : 0;
    return ClassifierTypeNames[subKind];
}

SModel<cv::ml::StatModel> ReadStatModel(CRunArguments& in, const CRunResults& out, EModel state,
                                        bool (*fits)(const cv::ml::StatModel&))
{
    const CParameterConfig* declared = in.Next();
    const QString name = declared ? declared->m_strName : QString();
    INewData* item = in.Item();
    cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(item);
    if (!model)
        Refuse(out, name, QStringLiteral("holds \"%1\", an item without a model.").arg(item->GetName()), true);
    if (fits && !fits(*model))
        Refuse(out, name, QStringLiteral("holds \"%1\", a %2 model, which this function does not take.")
                              .arg(item->GetName(), ModelClassName(*model)),
               true);
    if (state == EModel::Trained && !model->isTrained())
        Refuse(out, name, QStringLiteral("holds \"%1\", an untrained %2 model: train it first.")
                              .arg(item->GetName(), ModelClassName(*model)),
               true);
    return {item, model, GetTrainingParametersOfNewData(item)};
}

namespace {

// Responses as the library's training data takes them: a vector of one value
// per sample, or one row (column) of values per sample, of 32-bit floats or
// integers; none at all for a model that learns without them.
void CheckResponses(const CRunResults& out, const cv::Mat& samples, int layout, const cv::Mat& responses)
{
    if (responses.empty() || samples.empty())
        return;  // the library names empty samples itself
    if (responses.type() != CV_32FC1 && responses.type() != CV_32SC1)
        Refuse(out, QStringLiteral("responses"),
               QStringLiteral("must hold 32-bit floats or integers (CV_32FC1 or CV_32SC1); it is %1.")
                   .arg(Shape(responses)));
    const int count = layout == cv::ml::COL_SAMPLE ? samples.cols : samples.rows;
    const bool vector = (responses.rows == 1 || responses.cols == 1) && static_cast<int>(responses.total()) == count;
    const bool perSample = layout == cv::ml::COL_SAMPLE ? responses.cols == count : responses.rows == count;
    if (!vector && !perSample)
        Refuse(out, QStringLiteral("responses"),
               QStringLiteral("must give one response (or one %1 of them) for each of the %2 samples; it is %3.")
                   .arg(layout == cv::ml::COL_SAMPLE ? QStringLiteral("column") : QStringLiteral("row"))
                   .arg(count)
                   .arg(Shape(responses)));
}

cv::Ptr<cv::ml::TrainData> ReadData(CRunArguments& in, const CRunResults& out, bool block)
{
    const cv::Mat samples = in.Matrix();
    const int layout = in.Choice();
    const cv::Mat responses = in.Matrix();
    CheckResponses(out, samples, layout, responses);
    if (!block)
        return cv::ml::TrainData::create(samples, layout, responses);
    const cv::Mat varIdx = in.Matrix();
    const cv::Mat sampleIdx = in.Matrix();
    const cv::Mat sampleWeights = in.Matrix();
    const cv::Mat varType = in.Matrix();
    const double ratio = in.Double();
    const bool shuffle = in.Int() != 0;
    cv::Ptr<cv::ml::TrainData> data =
        cv::ml::TrainData::create(samples, layout, responses, varIdx, sampleIdx, sampleWeights, varType);
    // The library asserts that the training part leaves at least one sample to test.
    const int count = data->getNSamples();
    if (const int training = cvRound(count * ratio); training >= count)
        Refuse(out, QStringLiteral("train_ratio"),
               QStringLiteral("%1 of %2 samples puts all of them into the training part (%3), none into the "
                              "test part; give a smaller ratio or more samples.")
                   .arg(QString::number(ratio))
                   .arg(count)
                   .arg(training));
    data->setTrainTestSplitRatio(ratio, shuffle);
    return data;
}

}  // namespace

cv::Ptr<cv::ml::TrainData> ReadTrainingData(CRunArguments& in, const CRunResults& out)
{
    return ReadData(in, out, true);
}

cv::Ptr<cv::ml::TrainData> ReadSamplesAndResponses(CRunArguments& in, const CRunResults& out)
{
    return ReadData(in, out, false);
}

void CheckTrainingData(const CRunResults& out, const cv::ml::StatModel& model, const cv::ml::TrainData& data)
{
    const auto* svm = dynamic_cast<const cv::ml::SVM*>(&model);
    const bool classifies = dynamic_cast<const cv::ml::NormalBayesClassifier*>(&model) ||
                            (svm && (svm->getType() == cv::ml::SVM::C_SVC || svm->getType() == cv::ml::SVM::NU_SVC));
    // Without responses the trees and k-nearest neighbours crash (when
    // trained or later, when asked), the normal Bayes classifier divides by
    // zero; and with responses that are not class labels, it and the SVM
    // search do.
    const bool needsResponses = classifies || IsTreeModel(model) || dynamic_cast<const cv::ml::KNearest*>(&model);
    const QString className = ModelClassName(model);
    // A network learns nothing without layers, and copying it for the training
    // would give it some for a moment: it is refused before.
    if (const auto* network = dynamic_cast<const cv::ml::ANN_MLP*>(&model); network && network->getLayerSizes().empty())
        Refuse(out, QStringLiteral("classifier"),
               QStringLiteral("holds a network without layers: give it its layer sizes first."), true);
    if (needsResponses && data.getResponses().empty())
        Refuse(out, QStringLiteral("responses"),
               QStringLiteral("is empty; a %1 model learns from responses.").arg(className));
    if (classifies && data.getResponseType() != cv::ml::VAR_CATEGORICAL)
        Refuse(out, QStringLiteral("responses"),
               QStringLiteral("must be class labels for a %1 model that classifies: one 32-bit integer per "
                              "sample, or values that var_type marks categorical.")
                   .arg(className));
}

void CheckErrorData(const CRunResults& out, const cv::ml::StatModel& model, const cv::ml::TrainData& data)
{
    // The library divides by the responses it compares with.
    if (data.getResponses().empty())
        Refuse(out, QStringLiteral("responses"),
               QStringLiteral("is empty; the error compares the model's answers with them."));
    if (IsTreeModel(model)) {
        // Each sample reaches the model as a row, or as a column of the samples.
        const cv::Mat samples = data.getSamples();
        const int width = data.getLayout() == cv::ml::ROW_SAMPLE ? samples.cols : 1;
        if (width != model.getVarCount())
            Refuse(out, QStringLiteral("samples"),
                   QStringLiteral("must give each sample as a row of %1 values, as the model was trained on; a "
                                  "sample here has %2.")
                       .arg(model.getVarCount())
                       .arg(width));
    }
}

void CheckTreeSamples(const CRunResults& out, const cv::ml::StatModel& model, const cv::Mat& samples, int flags)
{
    const auto* trees = dynamic_cast<const cv::ml::DTrees*>(&model);
    if (!trees)
        return;
    // The trees read every sample's values unchecked.
    if (samples.cols != trees->getVarCount())
        Refuse(out, QStringLiteral("samples"),
               QStringLiteral("must have %1 columns, one for each variable the model was trained on; it has %2.")
                   .arg(trees->getVarCount())
                   .arg(samples.cols));
    // Preprocessed categories are used as indexes into the splits' sets unchecked.
    if ((flags & cv::ml::StatModel::PREPROCESSED_INPUT) && !trees->getSubsets().empty())
        Refuse(out, QStringLiteral("predict_flag"),
               QStringLiteral("may not hold PREPROCESSED_INPUT for a model that splits on categorical variables."));
}

cv::Ptr<cv::ml::StatModel> TrainingCopy(const CRunResults& out, const SModel<cv::ml::StatModel>& model, bool update)
{
    QString error;
    const int subKind = model.item->GetSubKind();
    const cv::ml::StatModel& parameters = model.parameters ? *model.parameters : *model.model;
    cv::Ptr<cv::ml::StatModel> copy = update ? CloneClassifierModel(subKind, *model.model, &error)
                                             : CopyClassifierParameters(subKind, parameters, &error);
    if (copy && update && &parameters != model.model.get() &&
        !CopyClassifierParametersInto(subKind, parameters, *copy, &error))
        copy = nullptr;
    if (!copy)
        Refuse(out, QStringLiteral("classifier"),
               QStringLiteral("holds \"%1\", whose model cannot be copied to train: %2")
                   .arg(model.item->GetName(), error),
               true);
    return copy;
}

bool KeepTrainedModel(CRunArguments& in, CRunResults& out, const SModel<cv::ml::StatModel>& model,
                      cv::Ptr<cv::ml::StatModel> trained)
{
    // The library gives no steps while it trains: the run is done then.
    if (!in.GoOn(1, 1))
        return false;
    INewData* item = model.item;
    // An edit sets new pending parameters: one made while the run trained is newer than the training.
    const cv::Ptr<cv::ml::StatModel> startedFrom = model.parameters;
    out.ChangeAfterRun(item, [item, trained, startedFrom] {
        const cv::Ptr<cv::ml::StatModel> pending = GetPendingParametersOfNewData(item);
        SetStatModelOfNewData(item, trained);
        if (pending && pending != startedFrom)
            SetPendingParametersOfNewData(item, pending);
    });
    return true;
}

namespace {

// The grids the library searches for the SVM's type and kernel; it fixes the others.
std::array<bool, 6> SearchedGrids(const cv::ml::SVM& svm)
{
    const int type = svm.getType();
    const int kernel = svm.getKernelType();
    using S = cv::ml::SVM;
    return {type == S::C_SVC || type == S::EPS_SVR || type == S::NU_SVR,
            kernel == S::POLY || kernel == S::RBF || kernel == S::SIGMOID || kernel == S::CHI2 || kernel == S::INTER,
            type == S::EPS_SVR,
            type == S::NU_SVC || type == S::ONE_CLASS || type == S::NU_SVR,
            kernel == S::POLY || kernel == S::SIGMOID,
            kernel == S::POLY};
}

// About how many values the library tries of a grid: from the minimum, times
// the step, while below the maximum. A step of 1 or less fixes the value.
double GridPoints(const cv::ml::ParamGrid& grid)
{
    if (grid.logStep <= 1.0 || !(grid.maxVal > grid.minVal) || grid.minVal <= 0.0)
        return 1.0;
    return std::floor(std::log(grid.maxVal / grid.minVal) / std::log(grid.logStep)) + 1.0;
}

// 3,000 times the default search (C 6 x gamma 5 values for an RBF
// classifier). A larger one does not end in practice, and the library's
// search cannot be stopped.
constexpr double MaximumSearch = 100000.0;

}  // namespace

std::array<cv::ml::ParamGrid, 6> ReadGrids(CRunArguments& in, const CRunResults& out, const cv::ml::SVM& svm,
                                           int folds, bool made)
{
    std::array<cv::ml::ParamGrid, 6> grids;
    std::array<QString, 6> names;
    for (int i = 0; i < 6; ++i) {
        const CParameterConfig* declared = in.Next();
        names[i] = declared ? declared->m_strName : QString();
        const cv::Mat matrix = in.Matrix();
        cv::ml::ParamGrid grid = cv::ml::SVM::getDefaultGrid(i);
        if (!matrix.empty() && MatToParamGrid(matrix, grid) == 1 && made)
            grid = cv::ml::ParamGrid(grid.minVal, grid.maxVal, grid.logStep);
        // A bound that is not a number trains a model of NaN parameters.
        if (!std::isfinite(grid.minVal) || !std::isfinite(grid.maxVal) || !std::isfinite(grid.logStep))
            Refuse(out, names[i],
                   QStringLiteral("holds a grid whose minimum, maximum and step are not all finite numbers "
                                  "(%1, %2, %3).")
                       .arg(QString::number(grid.minVal), QString::number(grid.maxVal),
                            QString::number(grid.logStep)));
        grids[i] = grid;
    }
    // Each combination of the searched grids' values trains the model `folds` times.
    const std::array<bool, 6> searched = SearchedGrids(svm);
    double combinations = 1.0;
    int largest = 0;
    QStringList counts;
    for (int i = 0; i < 6; ++i) {
        const double points = searched[i] ? GridPoints(grids[i]) : 1.0;
        if (points <= 1.0)
            continue;
        combinations *= points;
        if (points > GridPoints(grids[largest]) || !searched[largest])
            largest = i;
        counts << QStringLiteral("%1 %2").arg(names[i]).arg(points, 0, 'g', 6);
    }
    if (combinations > MaximumSearch)
        Refuse(out, names[largest],
               QStringLiteral("makes the search try %1 combinations of values (%2), each trained %3 times; at "
                              "most %4 are tried.")
                   .arg(combinations, 0, 'g', 6)
                   .arg(counts.join(QStringLiteral(" x ")))
                   .arg(folds)
                   .arg(MaximumSearch, 0, 'f', 0));
    return grids;
}

}  // namespace statmodel
