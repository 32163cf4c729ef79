/*
 * Reads statistical models from files or in-memory text, writes them as XML text in memory, gets
 * and sets an item's model and pending parameters, and formats the item's display, record and
 * information texts. Every item accessor goes through VisitClassifierItem, which maps the item's
 * sub-kind to its item class with WithClassifierItemType and then confirms that class with
 * dynamic_cast. Both readers share ReadModelNode, which matches the first node's name, checks the
 * node, reads it into a fresh model, and then checks the result. Setting a model always clears the
 * item's pending parameters, and pending parameters are accepted only as an untrained model of the
 * item's class.
 */
#include "models/ClassifierItems.h"

#include "cvfile/GuardedFileStorage.h"
#include "data/SharedNames.h"
#include "models/ClassifierModelCheck.h"
#include "models/ClassifierStore.h"

#include <QFile>

#include <exception>
#include <iterator>
#include <type_traits>

namespace {

// The node each model writes its file under (its getDefaultName), by sub-kind.
const char* const ModelNodeNames[] = {
    "",
    "opencv_ml_nbayes",
    "opencv_ml_dtree",
    "opencv_ml_boost",
    "opencv_ml_rtrees",
    "opencv_ml_em",
    "opencv_ml_knn",
    "opencv_ml_ann_mlp",
    "opencv_ml_svm",
};

// Sub-kinds run from 1 to ClassifierSubKindCount; callers test this before they use a sub-kind to
// index ModelNodeNames or ClassifierTypeNames.
bool IsClassifierSubKind(int subKind)
{
    return subKind >= 1 && subKind <= ClassifierSubKindCount;
}

// Whether a first node of this name holds a model of the sub-kind: a
// nearest-neighbour model with the KD-tree algorithm writes its own name.
bool IsModelNodeOf(int subKind, const std::string& name)
{
    // subKind must already be valid, because it indexes the table unchecked; callers loop only
    // over 1 to ClassifierSubKindCount or pass a sub-kind already tested.
    return name == ModelNodeNames[subKind] || (subKind == ClassifierSubKindKNearest && name == "opencv_ml_knn_kd");
}

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}

QString Utf8Name(const std::string& text)
{
    // The length is passed explicitly, so the whole byte string is converted without searching for
    // a terminator.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Booleans are printed as 1 or 0 for %d, and the float regression accuracy is promoted to double
// explicitly because it goes through a variadic format.
QString DTreesTail(const cv::ml::DTrees& m)
{
    return FormatNewDataText("\n\t\t\t\tmax cat:%d\t max dep:%d\t min samples:%d\n\tcvFolds:%d\t use srg:%d\n\t use "
                             "1sr:%d\t trunc tree:%d\n\t\t\t\tregression accuracy:%f",
                             m.getMaxCategories(), m.getMaxDepth(), m.getMinSampleCount(), m.getCVFolds(),
                             m.getUseSurrogates() ? 1 : 0, m.getUse1SERule() ? 1 : 0,
                             m.getTruncatePrunedTree() ? 1 : 0, static_cast<double>(m.getRegressionAccuracy()));
}

// Boost derives from DTrees, so its boost line is followed by the same tree parameters that
// DTreesTail prints.
QString BoostTail(const cv::ml::Boost& m)
{
    return FormatNewDataText(
        "\n\t\t\t\tboost type:%d\t weak count:%d\n\tweight trim rate:%lf\n\t\t\t\tmax cat:%d\t max dep:%d\t min "
        "samples:%d\n\tcvFolds:%d\t use srg:%d\n\t use 1sr:%d\t trunc tree:%d\n\t\t\t\tregression accuracy:%f",
        m.getBoostType(), m.getWeakCount(), m.getWeightTrimRate(), m.getMaxCategories(), m.getMaxDepth(),
        m.getMinSampleCount(), m.getCVFolds(), m.getUseSurrogates() ? 1 : 0, m.getUse1SERule() ? 1 : 0,
        m.getTruncatePrunedTree() ? 1 : 0, static_cast<double>(m.getRegressionAccuracy()));
}

// RTrees also derives from DTrees; its two forest values come first, then the common tree
// parameters.
QString RTreesTail(const cv::ml::RTrees& m)
{
    return FormatNewDataText(
        "\n\t\t\t\tcalc var imp:%d\t act var count:%d\n\t\t\tmax cat:%d\t max dep:%d\t min samples:%d\n\tcvFolds:%d\t "
        "use srg:%d\n\t use 1sr:%d\t trunc tree:%d\n\t\t\t\tregression accuracy:%f",
        m.getCalculateVarImportance() ? 1 : 0, m.getActiveVarCount(), m.getMaxCategories(), m.getMaxDepth(),
        m.getMinSampleCount(), m.getCVFolds(), m.getUseSurrogates() ? 1 : 0, m.getUse1SERule() ? 1 : 0,
        m.getTruncatePrunedTree() ? 1 : 0, static_cast<double>(m.getRegressionAccuracy()));
}

// The information text's tail of the model's class.
QString InformationTail(int subKind, const cv::ml::StatModel& model)
{
    // Each case confirms the model's class with dynamic_cast, so a sub-kind that does not match
    // the model gives an empty tail instead of a wrong cast. Normal Bayes has no case and gets an
    // empty tail, as does any unknown sub-kind.
    switch (subKind) {
    case ClassifierSubKindDTrees:
        if (const auto* m = dynamic_cast<const cv::ml::DTrees*>(&model))
            return DTreesTail(*m);
        break;
    case ClassifierSubKindBoost:
        if (const auto* m = dynamic_cast<const cv::ml::Boost*>(&model))
            return BoostTail(*m);
        break;
    case ClassifierSubKindRTrees:
        if (const auto* m = dynamic_cast<const cv::ml::RTrees*>(&model))
            return RTreesTail(*m);
        break;
    case ClassifierSubKindEM:
        if (const auto* m = dynamic_cast<const cv::ml::EM*>(&model))
            return FormatNewDataText("\n\t\t\t\tcluster num:%d\n\tcov mat type:%d", m->getClustersNumber(),
                                     m->getCovarianceMatrixType());
        break;
    case ClassifierSubKindKNearest:
        if (const auto* m = dynamic_cast<const cv::ml::KNearest*>(&model))
            return FormatNewDataText("\n\t\t\t\tdefault K:%d\n\tget is classifier:%d\n\tEmax:%d\n\talgorithm type:%d",
                                     m->getDefaultK(), m->getIsClassifier() ? 1 : 0, m->getEmax(),
                                     m->getAlgorithmType());
        break;
    case ClassifierSubKindAnnMlp:
        if (const auto* m = dynamic_cast<const cv::ml::ANN_MLP*>(&model))
            return FormatNewDataText("\n\t\t\t\ttrain method:%d", m->getTrainMethod());
        break;
    case ClassifierSubKindSvm:
        if (const auto* m = dynamic_cast<const cv::ml::SVM*>(&model))
            return FormatNewDataText("\n\t\t\t\ttype:%d\n\tgamma:%lf\n\tcoef0:%lf\n\tdegree:%lf", m->getType(),
                                     m->getGamma(), m->getCoef0(), m->getDegree());
        break;
    default:
        break;
    }
    return QString();
}

template <class Model>
cv::Ptr<cv::ml::StatModel> CreateModel()
{
    // Boost and RTrees derive from DTrees, so they get the same two adjustments as a plain
    // decision tree.
    cv::Ptr<Model> model = Model::create();
    if constexpr (std::is_base_of_v<cv::ml::DTrees, Model>) {
        // New tree models get no cross-validation folds; ReadModelNode does the same for a read
        // tree model with more than one fold.
        model->setCVFolds(0);
        // A new DTrees reports a depth of INT_MAX, which its training cannot
        // reserve room for (std::length_error); its own setter takes it to 25.
        model->setMaxDepth(model->getMaxDepth());
    }
    return model;
}

// The storage's first node read as a model of the sub-kind. `name` names the source in texts.
bool ReadModelNode(int subKind, const cv::FileStorage& storage, const std::string& name,
                   cv::Ptr<cv::ml::StatModel>& model, QString& error)
{
    const QString source = Utf8Name(name);
    const cv::FileNode node = storage.getFirstTopLevelNode();
    // A storage without nodes is treated like one whose first node has a foreign name, and it
    // reaches the error below.
    const std::string nodeName = node.empty() ? std::string() : node.name();
    if (!IsModelNodeOf(subKind, nodeName)) {
        // Reading another model's node into this class crashes or misreads: name what the file holds.
        for (int other = 1; other <= ClassifierSubKindCount; ++other) {
            if (IsModelNodeOf(other, nodeName)) {
                error = QStringLiteral("The file \"%1\" holds a %2 model, not a %3 model.")
                            .arg(source, ClassifierTypeNames[other], ClassifierTypeNames[subKind]);
                return false;
            }
        }
        error = QStringLiteral("The file \"%1\" holds no statistical model (a %2 model is written under \"%3\").")
                    .arg(source, ClassifierTypeNames[subKind], QString::fromLatin1(ModelNodeNames[subKind]));
        return false;
    }
    const QString untrained =
        QStringLiteral("The file \"%1\" holds no trained %2 model.").arg(source, ClassifierTypeNames[subKind]);
    // The library trusts the counts and indices of the file: they are checked before it reads them and uses the model.
    CClassifierModelCheck check;
    std::string reason;
    // reason is captured by reference, so the error reports whatever reason the last failed check
    // left in it.
    const auto damaged = [&] {
        error = QStringLiteral("The file \"%1\" holds a %2 model that cannot be used: %3.")
                    .arg(source, ClassifierTypeNames[subKind], Utf8Name(reason));
        return false;
    };
    // The node is checked before the library parses it, and only a Usable verdict goes on to the
    // read.
    switch (check.CheckNode(node, reason)) {
    case EModelNodeVerdict::Usable: break;
    case EModelNodeVerdict::Untrained: error = untrained; return false;
    case EModelNodeVerdict::Damaged: return damaged();
    }
    // The node is read into a fresh default model, so the caller's `model` is untouched on every
    // failure path; it is assigned only once all checks pass.
    cv::Ptr<cv::ml::StatModel> read = CreateClassifierModel(subKind);
    std::string failure;
    // The library read runs under GuardFileStorageRead; when that returns false, its failure text
    // becomes the error as it is.
    if (!GuardFileStorageRead([&] { read->read(node); }, name, failure)) {
        error = Utf8Name(failure);
        return false;
    }
    // A model the library reads back untrained is no model: its file was not one this program writes.
    if (!read->isTrained()) {
        error = untrained;
        return false;
    }
    // Short-circuit order: CompleteClassifierModel runs only on a model that passed CheckModel,
    // and a failure in either reports the model as damaged with its reason.
    if (!check.CheckModel(*read, reason) || !CompleteClassifierModel(*read, node, reason))
        return damaged();
    // A read tree model with more than one cross-validation fold is set back to 0, matching the
    // new models from CreateModel.
    if (auto* trees = dynamic_cast<cv::ml::DTrees*>(read.get()); trees && trees->getCVFolds() > 1)
        trees->setCVFolds(0);
    model = read;
    return true;
}

// Calls visit with the item as its classifier class; false for anything else.
template <class Item, class Visit>
bool VisitAs(const INewData* item, Visit& visit)
{
    // The cast fails, and nothing is visited, when the item's sub-kind names a class that the item
    // is not.
    const auto* classifier = dynamic_cast<const Item*>(item);
    if (!classifier)
        return false;
    // The callers that change the item were given it as changeable.
    visit(const_cast<Item&>(*classifier));
    return true;
}

template <class Visit>
bool VisitClassifierItem(const INewData* item, Visit&& visit)
{
    // A null item or an item of another kind gives false without any visit.
    if (!item || item->GetKind() != NewDataKindStatModel)
        return false;
    // WithClassifierItemType hands the lambda a type tag for the sub-kind's item class, and false
    // is its result for a sub-kind without one.
    return WithClassifierItemType(item->GetSubKind(), false,
                                  [&](auto type) { return VisitAs<typename decltype(type)::type>(item, visit); });
}

// Activation function names as the network writes them, by value.
const char* const ActivationNames[] = {"IDENTITY", "SIGMOID_SYM", "GAUSSIAN", "RELU", "LEAKYRELU"};

} // namespace

QString FormatClassifierText(const INewData& item, const cv::ml::StatModel* model, const cv::ml::StatModel* pending,
                             const CClassifierModelFile& file, int type)
{
    const int subKind = item.GetSubKind();
    // An invalid sub-kind gets an empty type name instead of an out-of-range index.
    const QString typeName = IsClassifierSubKind(subKind) ? ClassifierTypeNames[subKind] : QString();
    const bool trained = model && model->isTrained();
    // Only a trained model has pending parameters; the edit of another changes it.
    const cv::ml::StatModel* changed = trained ? pending : nullptr;
    // The display text has three forms: trained with pending parameters, trained, and not trained
    // (which also covers no model at all).
    switch (type) {
    case NewDataTextDisplay:
        if (changed)
            return FormatNewDataText("%s(%s parameters changed since trained!)", qUtf8Printable(item.GetName()),
                                     qUtf8Printable(typeName));
        return trained ? FormatNewDataText("%s(%s)", qUtf8Printable(item.GetName()), qUtf8Printable(typeName))
                       : FormatNewDataText("%s(%s not trained!)", qUtf8Printable(item.GetName()),
                                           qUtf8Printable(typeName));
    case NewDataTextRecord:
        return MakeClassifierRecordText(item, model, changed, file);
    case NewDataTextInformation: {
        QString text = FormatNewDataText("%s:%s\n\tisClassifier:%s\n\tisTrained:%s\n\tvariant count:%d",
                                         qUtf8Printable(item.GetName()), qUtf8Printable(typeName),
                                         TrueFalse(model && model->isClassifier()), TrueFalse(trained),
                                         // An untrained SVM answers with memory it never set.
                                         trained ? model->getVarCount() : 0);
        // Without a model, only the header lines are shown; the pending parameters' tail uses the
        // same per-class format as the model's.
        if (model)
            text += InformationTail(subKind, *model);
        if (changed)
            text += QStringLiteral("\n\tparameters changed since trained, used by the next training:") +
                    InformationTail(subKind, *changed);
        return CutNewDataText(std::move(text));
    }
    default:
        return QString();
    }
}

cv::Ptr<cv::ml::StatModel> GetStatModelOfNewData(const INewData* item)
{
    cv::Ptr<cv::ml::StatModel> model;
    // The result is null when the item is not a classifier item or holds no model.
    VisitClassifierItem(item, [&model](auto& classifier) { model = classifier.GetValue(); });
    return model;
}

bool SetStatModelOfNewData(INewData* item, const cv::Ptr<cv::ml::StatModel>& model)
{
    bool set = false;
    VisitClassifierItem(item, [&](auto& classifier) {
        using Model = typename std::decay_t<decltype(classifier)>::ModelType;
        // A model of another class fails the cast and leaves the item unchanged; a null model is
        // accepted and clears the item's model.
        cv::Ptr<Model> typed = model.dynamicCast<Model>();
        if (typed || !model) {
            classifier.GetValue() = typed;
            // Every accepted model starts with no pending parameters.
            classifier.SetPendingParameters(nullptr);
            set = true;
        }
    });
    return set;
}

cv::Ptr<cv::ml::StatModel> GetPendingParametersOfNewData(const INewData* item)
{
    cv::Ptr<cv::ml::StatModel> parameters;
    VisitClassifierItem(item, [&parameters](auto& classifier) { parameters = classifier.GetPendingParameters(); });
    return parameters;
}

bool SetPendingParametersOfNewData(INewData* item, const cv::Ptr<cv::ml::StatModel>& parameters)
{
    bool set = false;
    VisitClassifierItem(item, [&](auto& classifier) {
        using Model = typename std::decay_t<decltype(classifier)>::ModelType;
        // Only null, or an untrained model of the item's own class, is taken, so pending
        // parameters are never a trained model.
        if (!parameters || (parameters.dynamicCast<Model>() && !parameters->isTrained())) {
            classifier.SetPendingParameters(parameters);
            set = true;
        }
    });
    return set;
}

cv::Ptr<cv::ml::StatModel> GetTrainingParametersOfNewData(const INewData* item)
{
    const cv::Ptr<cv::ml::StatModel> pending = GetPendingParametersOfNewData(item);
    // The pending parameters when there are any, otherwise the model itself; FormatClassifierText
    // describes the pending ones as used by the next training.
    return pending ? pending : GetStatModelOfNewData(item);
}

bool ClassifierHoldsTreeModel(const INewData& item)
{
    const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(&item);
    // True for DTrees and its subclasses Boost and RTrees, false for no model or any other class.
    return model && dynamic_cast<const cv::ml::DTrees*>(model.get()) != nullptr;
}

INewData* MakeClassifierItem(int subKind)
{
    // Null for a sub-kind outside 1 to ClassifierSubKindCount; otherwise a new item of its class,
    // owned by the caller.
    return WithClassifierItemType(subKind, static_cast<INewData*>(nullptr),
                                  [](auto type) -> INewData* { return new typename decltype(type)::type(); });
}

cv::Ptr<cv::ml::StatModel> CreateClassifierModel(int subKind)
{
    // An empty Ptr for an unknown sub-kind; tree-family models also get CreateModel's fold and
    // depth adjustments.
    return WithClassifierItemType(subKind, cv::Ptr<cv::ml::StatModel>(), [](auto type) -> cv::Ptr<cv::ml::StatModel> {
        return CreateModel<typename decltype(type)::type::ModelType>();
    });
}

bool WriteClassifierModelText(const cv::ml::StatModel& model, std::string& text, QString& error)
{
    // RunModelCall runs the writing and reports a failure in error; text is assigned only after
    // the closing brace has been written.
    return RunModelCall(
        [&] {
            // What cv::Algorithm::save writes, kept in memory: the store writes
            // it into a file of its save.
            cv::FileStorage storage(".xml",
                                    cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
            // The top node is the model's default name, which is the same name ReadModelNode
            // matches against ModelNodeNames when reading.
            storage << model.getDefaultName() << "{";
            model.write(storage);
            storage << "}";
            text = storage.releaseAndGetString();
        },
        error);
}

bool ReadClassifierModelFile(int subKind, const QString& path, cv::Ptr<cv::ml::StatModel>& model, QString& error)
{
    if (!IsClassifierSubKind(subKind)) {
        error = QStringLiteral("No statistical model has the sub-kind %1.").arg(subKind);
        return false;
    }
    // QFile::encodeName gives the path in the local 8-bit file-name encoding, and that byte string
    // also names the source in error texts.
    const std::string name = QFile::encodeName(path).toStdString();
    cv::FileStorage storage;
    std::string failure;
    if (!OpenFileStorageRead(name, storage, failure)) {
        error = Utf8Name(failure);
        return false;
    }
    return ReadModelNode(subKind, storage, name, model, error);
}

bool ReadClassifierModelText(int subKind, const std::string& text, const QString& name,
                             cv::Ptr<cv::ml::StatModel>& model, QString& error)
{
    if (!IsClassifierSubKind(subKind)) {
        error = QStringLiteral("No statistical model has the sub-kind %1.").arg(subKind);
        return false;
    }
    // toStdString gives UTF-8; this name only labels the source in the texts of failures.
    const std::string source = name.toStdString();
    cv::FileStorage storage;
    std::string failure;
    if (!OpenFileStorageText(text, source, storage, failure)) {
        error = Utf8Name(failure);
        return false;
    }
    return ReadModelNode(subKind, storage, source, model, error);
}

SAnnActivation GetAnnActivation(cv::ml::ANN_MLP& network)
{
    // One without layers is untrained and has no weights: it is given layers
    // and then none again, which leaves it as it was (setting layers keeps
    // the activation function and its parameters).
    const bool borrowLayers = network.getLayerSizes().empty();
    // A network without layers writes no parameters at all, which is why layers are borrowed just
    // for the write.
    std::string text;
    QString error;
    bool written = false;
    try {
        if (borrowLayers) {
            // One row of two sizes, 1 and 1: the smallest layer matrix.
            const cv::Mat smallest = (cv::Mat_<int>(1, 2) << 1, 1);
            network.setLayerSizes(smallest);
        }
        written = WriteClassifierModelText(network, text, error);
        if (borrowLayers)
            network.setLayerSizes(cv::Mat());
    } catch (const cv::Exception&) {
        written = false;
    }
    if (written) {
        // The program's own text, just written: no outside input reaches the parser here.
        try {
            cv::FileStorage storage(text, cv::FileStorage::READ | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
            const cv::FileNode node = storage.getFirstTopLevelNode();
            const std::string name = node["activation_function"].string();
            // ActivationNames is indexed by activation value, so a match's index is the function;
            // a written name not found in the table falls through to the defaults.
            for (int value = 0; value < static_cast<int>(std::size(ActivationNames)); ++value) {
                if (name == ActivationNames[value]) {
                    // The identity writes no parameters: it has 1 and 0.
                    const bool written = value != cv::ml::ANN_MLP::IDENTITY;
                    // For example, SIGMOID_SYM is index 1 and returns its written f_param1 and
                    // f_param2 as read from the node.
                    return {value, written ? static_cast<double>(node["f_param1"]) : 1.0,
                            written ? static_cast<double>(node["f_param2"]) : 0.0};
                }
            }
        } catch (const cv::Exception&) {
        }
    }
    // What a new network has.
    return {cv::ml::ANN_MLP::SIGMOID_SYM, 2.0 / 3.0, 1.7159};
}

int GetAnnActivationFunction(cv::ml::ANN_MLP& network)
{
    // Only the function value is returned; the two parameters are read and then dropped.
    return GetAnnActivation(network).function;
}

void SetAnnActivation(cv::ml::ANN_MLP& network, const SAnnActivation& activation)
{
    // The function and both of its parameters are set in one call; GetAnnActivation's result can
    // be passed back unchanged.
    network.setActivationFunction(activation.function, activation.param1, activation.param2);
}
