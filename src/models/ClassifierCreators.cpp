#include "models/ClassifierCreators.h"

#include "calls/CatalogueDeclarations.h"
#include "calls/CatalogueOptions.h"
#include "common/TextHelpers.h"
#include "cvfile/GuardedFileStorage.h"
#include "data/CtrlGroupCodes.h"
#include "data/MatrixData.h"
#include "data/SharedNames.h"
#include "models/ClassifierStore.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

// The dialog texts of each sub-kind (index = sub-kind); normal Bayes has no
// setter, so nothing of it can fail.
struct SCreatorTexts
{
    const char* description;
    const char* failure;
    const char* failureSource;
};

const SCreatorTexts CreatorTexts[] = {
    {},
    {"Normal Bayes Classifier.", "", ""},
    {"Binary Decision Trees Classifier.", "Create DTrees classfifier failed!",
     "CNewDataCreateClassifierDTrees::OnParametersCollectNotify"},
    {"Boosting Classifier.", "Create Boost classfifier failed!",
     "CNewDataCreateClassifierBoost::OnParametersCollectNotify"},
    {"Random Trees Classifier.", "Create RTrees classfifier failed!",
     "CNewDataCreateClassifierRTrees::OnParametersCollectNotify"},
    {"Expectation maximization Classifier.", "Create EM classfifier failed!",
     "CNewDataCreateClassifierEM::OnParametersCollectNotify"},
    {"K-nearest neighbors Classifier.", "Create KNearest classfifier failed!",
     "CNewDataCreateClassifierKNearest::OnParametersCollectNotify"},
    {"artificial neural networks & multilayer perceptron Classifier.", "Create ANN_MLP classfifier failed!",
     "CNewDataCreateClassifierANN_MLP::OnParametersCollectNotify"},
    {"Support Vector Machine Classifier.", "Create svm classfifier failed!",
     "CNewDataCreateClassifierSVM::OnParametersCollectNotify"},
};

// ------------------------------------------------------------ option tables

constexpr SOptionRow AnnTrainMethodRows[] = {{u"BACKPROP", 0}, {u"RPROP", 1}, {u"ANNEAL", 2}};
constexpr SOptionRow AnnActivationRows[] = {
    {u"IDENTITY", 0}, {u"SIGMOID_SYM", 1}, {u"GAUSSIAN", 2}, {u"RELU", 3}, {u"LEAKYRELU", 4}};
constexpr SOptionRow SvmTypeRows[] = {
    {u"C_SVC", 100}, {u"NU_SVC", 101}, {u"ONE_CLASS", 102}, {u"EPS_SVR", 103}, {u"NU_SVR", 104}};
constexpr SOptionRow SvmKernelRows[] = {{u"CUSTOM", -1}, {u"LINEAR", 0}, {u"POLY", 1},  {u"RBF", 2},
                                        {u"SIGMOID", 3}, {u"CHI2", 4},   {u"INTER", 5}};
constexpr SOptionRow EmCovarianceRows[] = {{u"COV_MAT_SPHERICAL", 0}, {u"COV_MAT_DIAGONAL", 1},
                                           {u"COV_MAT_GENERIC", 2}};
constexpr SOptionRow KNearestAlgorithmRows[] = {{u"BRUTE_FORCE", 1}, {u"KDTREE", 2}};
constexpr SOptionRow BoostTypeRows[] = {
    {u"DISCRETE_ADA_BOOST", 0}, {u"REAL_ADA_BOOST", 1}, {u"LOGIT_BOOST", 2}, {u"GENTLE_ADA_BOOST", 3}};

// 4.6 trains a decision tree only without cross-validation or with one fold
// (which it stores as 0); more throw, and its default of 10 crashes.
constexpr int TreeFoldsMinimum = 0;
constexpr int TreeFoldsMaximum = 1;

// The matrix a matrix entry's item holds, as the model's own copy.
cv::Mat MatrixOfValue(const CVariantValue& value)
{
    const auto* matrix = dynamic_cast<const INewDataMatrix*>(value.GetObjectPointer());
    return matrix ? matrix->GetValue().clone() : cv::Mat();
}

// Whether the network's layer sizes are these: setLayerSizes untrains the
// network even with the sizes it has, so Ok leaves them alone then.
bool SameLayerSizes(const cv::Mat& current, const cv::Mat& given)
{
    if (current.total() != given.total() || current.channels() != given.channels())
        return false;
    if (given.empty())
        return true;
    cv::Mat a;
    cv::Mat b;
    current.clone().reshape(1, 1).convertTo(a, CV_64F);
    given.clone().reshape(1, 1).convertTo(b, CV_64F);
    return cv::norm(a, b, cv::NORM_INF) == 0;
}

QString Text16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// A value the entry does not take (one that did not come from its dialog).
[[noreturn]] void RefuseEntryValue(const char16_t* title, int value)
{
    throw std::out_of_range(
        QStringLiteral("%1 %2 is not a value of this entry.").arg(Text16(title)).arg(value).toStdString());
}

// Reads the collected values back in entry order, from value 1 (after the
// name), each converted as its entry's value type says. A value outside an
// entry's list or bounds is refused (std::out_of_range).
class CEntryApplier
{
public:
    explicit CEntryApplier(const std::vector<CNamedValue>& values) : m_values(values) {}

    template <class Get, class Set>
    void Int(const char16_t*, Get, Set set)
    {
        set(Next().ToInt());
    }
    template <class Get, class Set>
    void BoundedInt(const char16_t* title, int minimum, int maximum, Get, Set set)
    {
        const int value = Next().ToInt();
        if (value < minimum || value > maximum)
            RefuseEntryValue(title, value);
        set(value);
    }
    template <class Get, class Set>
    void Double(const char16_t*, Get, Set set)
    {
        set(Next().ToDouble());
    }
    template <class Get, class Set>
    void Float(const char16_t*, Get, Set set)
    {
        set(Next().ToFloat());
    }
    template <class Get, class Set>
    void Check(const char16_t*, bool, Get, Set set)
    {
        set(Next().ToInt() != 0);
    }
    template <class Get, class Set>
    void Option(const char16_t* title, OptionTable rows, Get, Set set)
    {
        const int value = Next().ToInt();
        if (std::none_of(rows.begin(), rows.end(), [value](const SOptionRow& row) { return row.value == value; }))
            RefuseEntryValue(title, value);
        set(value);
    }
    template <class Get, class Set>
    void Matrix(const char16_t*, const char16_t*, Get, Set set)
    {
        set(MatrixOfValue(Next()));
    }
    void Separator() { Next(); }
    // One criteria from zero, set in one call after its third value.
    template <class Get, class Set>
    void Criteria(Get, Set set)
    {
        cv::TermCriteria criteria;
        criteria.type = Next().ToInt();
        criteria.maxCount = Next().ToInt();
        criteria.epsilon = Next().ToDouble();
        set(criteria);
    }

private:
    const CVariantValue& Next()
    {
        static const CVariantValue none;
        const size_t index = m_next++;
        return index < m_values.size() ? m_values[index].GetValue() : none;
    }

    const std::vector<CNamedValue>& m_values;
    size_t m_next = 1;
};

// ------------------------------------------------------- the model entries
// One description per model serves the dialog and Ok alike: the builder calls
// each getter in entry order, the applier each setter in the same order.

template <class V>
void DescribeTreeBlock(V& v, cv::ml::DTrees& m, const char16_t* priorsName)
{
    v.Int(u"max categories:", [&] { return m.getMaxCategories(); }, [&](int x) { m.setMaxCategories(x); });
    v.Int(u"max depth:", [&] { return m.getMaxDepth(); }, [&](int x) { m.setMaxDepth(x); });
    v.Int(u"min sample count:", [&] { return m.getMinSampleCount(); }, [&](int x) { m.setMinSampleCount(x); });
    v.BoundedInt(u"CVFolds:", TreeFoldsMinimum, TreeFoldsMaximum, [&] { return m.getCVFolds(); },
                 [&](int x) { m.setCVFolds(x); });
    v.Check(u"Be use surrogates", true, [&] { return m.getUseSurrogates(); }, [&](bool x) { m.setUseSurrogates(x); });
    v.Check(u"Be use 1SERule", true, [&] { return m.getUse1SERule(); }, [&](bool x) { m.setUse1SERule(x); });
    v.Check(u"Be trunc pruned tree", true, [&] { return m.getTruncatePrunedTree(); },
            [&](bool x) { m.setTruncatePrunedTree(x); });
    v.Float(u"regression accuracy:", [&] { return m.getRegressionAccuracy(); },
            [&](float x) { m.setRegressionAccuracy(x); });
    v.Matrix(u"Priors Matrix:", priorsName, [&] { return m.getPriors(); }, [&](const cv::Mat& x) { m.setPriors(x); });
}

template <class V>
void DescribeCriteria(V& v, auto& m)
{
    v.Criteria([&] { return m.getTermCriteria(); }, [&](const cv::TermCriteria& x) { m.setTermCriteria(x); });
}

template <class V>
void Describe(V&, cv::ml::NormalBayesClassifier&)
{
}

template <class V>
void Describe(V& v, cv::ml::DTrees& m)
{
    DescribeTreeBlock(v, m, u"DTrees Priors");
}

template <class V>
void Describe(V& v, cv::ml::Boost& m)
{
    v.Option(u"boost type:", BoostTypeRows, [&] { return m.getBoostType(); }, [&](int x) { m.setBoostType(x); });
    v.Int(u"weak count:", [&] { return m.getWeakCount(); }, [&](int x) { m.setWeakCount(x); });
    v.Double(u"weight trim rate:", [&] { return m.getWeightTrimRate(); }, [&](double x) { m.setWeightTrimRate(x); });
    v.Separator();
    DescribeTreeBlock(v, m, u"Boost Priors");
}

template <class V>
void Describe(V& v, cv::ml::RTrees& m)
{
    v.Check(u"be calcu var imp", false, [&] { return m.getCalculateVarImportance(); },
            [&](bool x) { m.setCalculateVarImportance(x); });
    v.Int(u"active var count:", [&] { return m.getActiveVarCount(); }, [&](int x) { m.setActiveVarCount(x); });
    DescribeCriteria(v, m);
    v.Separator();
    DescribeTreeBlock(v, m, u"RTrees Priors");
}

template <class V>
void Describe(V& v, cv::ml::EM& m)
{
    v.Int(u"cluster num:", [&] { return m.getClustersNumber(); }, [&](int x) { m.setClustersNumber(x); });
    v.Option(u"covar mat type:", EmCovarianceRows, [&] { return m.getCovarianceMatrixType(); },
             [&](int x) { m.setCovarianceMatrixType(x); });
    DescribeCriteria(v, m);
}

template <class V>
void Describe(V& v, cv::ml::KNearest& m)
{
    v.Int(u"default K:", [&] { return m.getDefaultK(); }, [&](int x) { m.setDefaultK(x); });
    v.Check(u"get is classfier", false, [&] { return m.getIsClassifier(); }, [&](bool x) { m.setIsClassifier(x); });
    v.Int(u"E max:", [&] { return m.getEmax(); }, [&](int x) { m.setEmax(x); });
    // Setting the algorithm makes a new, empty model, even with the algorithm it has.
    v.Option(u"algorithm type:", KNearestAlgorithmRows, [&] { return m.getAlgorithmType(); },
             [&](int x) {
                 if (x != m.getAlgorithmType())
                     m.setAlgorithmType(x);
             });
}

template <class V>
void Describe(V& v, cv::ml::ANN_MLP& m)
{
    // Both methods take their extra parameters as 0; the scale and step setters below follow them.
    v.Option(u"train method:", AnnTrainMethodRows, [&] { return m.getTrainMethod(); },
             [&](int x) { m.setTrainMethod(x, 0.0, 0.0); });
    // The entry shows the function only: the one the network has keeps its parameters.
    v.Option(u"activation func:", AnnActivationRows, [&] { return GetAnnActivationFunction(m); },
             [&](int x) {
                 if (x != GetAnnActivationFunction(m))
                     m.setActivationFunction(x, 0.0, 0.0);
             });
    v.Matrix(u"layer sizes matrix:", u"layer sizes", [&] { return m.getLayerSizes(); },
             [&](const cv::Mat& x) {
                 if (SameLayerSizes(m.getLayerSizes(), x))
                     return;
                 // New layers clear the output range the activation function set: a
                 // network trained so learns NaN. The function sets it again, as it was.
                 const SAnnActivation activation = GetAnnActivation(m);
                 m.setLayerSizes(x);
                 SetAnnActivation(m, activation);
             });
    DescribeCriteria(v, m);
    v.Double(u"backprop wgt scale:", [&] { return m.getBackpropWeightScale(); },
             [&](double x) { m.setBackpropWeightScale(x); });
    v.Double(u"backprop mmnt scale:", [&] { return m.getBackpropMomentumScale(); },
             [&](double x) { m.setBackpropMomentumScale(x); });
    v.Double(u"RPROP DW0:", [&] { return m.getRpropDW0(); }, [&](double x) { m.setRpropDW0(x); });
    v.Double(u"RPROP DWPlus:", [&] { return m.getRpropDWPlus(); }, [&](double x) { m.setRpropDWPlus(x); });
    v.Double(u"RPROP DWMinus:", [&] { return m.getRpropDWMinus(); }, [&](double x) { m.setRpropDWMinus(x); });
    v.Double(u"RPROP DWMin:", [&] { return m.getRpropDWMin(); }, [&](double x) { m.setRpropDWMin(x); });
    v.Double(u"RPROP DWMax:", [&] { return m.getRpropDWMax(); }, [&](double x) { m.setRpropDWMax(x); });
    v.Double(u"Anneal Init T:", [&] { return m.getAnnealInitialT(); }, [&](double x) { m.setAnnealInitialT(x); });
    v.Double(u"Anneal Final T:", [&] { return m.getAnnealFinalT(); }, [&](double x) { m.setAnnealFinalT(x); });
    v.Double(u"Anneal Cool R:", [&] { return m.getAnnealCoolingRatio(); },
             [&](double x) { m.setAnnealCoolingRatio(x); });
    v.Int(u"Anneal ItePer Stp:", [&] { return m.getAnnealItePerStep(); }, [&](int x) { m.setAnnealItePerStep(x); });
}

template <class V>
void Describe(V& v, cv::ml::SVM& m)
{
    v.Option(u"type:", SvmTypeRows, [&] { return m.getType(); }, [&](int x) { m.setType(x); });
    v.Double(u"gamma:", [&] { return m.getGamma(); }, [&](double x) { m.setGamma(x); });
    v.Double(u"coef0:", [&] { return m.getCoef0(); }, [&](double x) { m.setCoef0(x); });
    v.Double(u"degree:", [&] { return m.getDegree(); }, [&](double x) { m.setDegree(x); });
    v.Double(u"C:", [&] { return m.getC(); }, [&](double x) { m.setC(x); });
    v.Double(u"Nu:", [&] { return m.getNu(); }, [&](double x) { m.setNu(x); });
    v.Double(u"P:", [&] { return m.getP(); }, [&](double x) { m.setP(x); });
    v.Matrix(u"class weights matrix:", u"class weights", [&] { return m.getClassWeights(); },
             [&](const cv::Mat& x) { m.setClassWeights(x); });
    DescribeCriteria(v, m);
    // The kernel last, after every number it depends on.
    v.Option(u"kernel type:", SvmKernelRows, [&] { return m.getKernelType(); }, [&](int x) { m.setKernel(x); });
}

} // namespace

// Builds each entry's record from its getter's value.
class INewDataCreateClassifier::CEntryBuilder
{
public:
    CEntryBuilder(std::vector<CParameterValue>& records, std::vector<std::unique_ptr<INewData>>& temporaries)
        : m_records(records), m_temporaries(temporaries)
    {
    }

    template <class Get, class Set>
    void Int(const char16_t* title, Get get, Set)
    {
        m_records.push_back(MakeNumberRecord(Text16(title), VARIANT_TYPE_INT, CVariantValue(static_cast<int>(get()))));
    }
    // An integer the number group holds within the bounds.
    template <class Get, class Set>
    void BoundedInt(const char16_t* title, int minimum, int maximum, Get get, Set)
    {
        CParameterValue record(VARIANT_TYPE_INT, CTRL_GROUP_DERIVE);
        record.m_strOptions = MakeOptionText({{PARAMETER_TITLE_TEXT, Text16(title)},
                                              {NUMBER_TYPE, QString::number(VARIANT_TYPE_INT)},
                                              {NUMBER_MIN_VALUE, QString::number(minimum)},
                                              {NUMBER_MAX_VALUE, QString::number(maximum)}});
        record.m_value.SetInt(get());
        m_records.push_back(record);
    }
    template <class Get, class Set>
    void Double(const char16_t* title, Get get, Set)
    {
        m_records.push_back(
            MakeNumberRecord(Text16(title), VARIANT_TYPE_DOUBLE, CVariantValue(static_cast<double>(get()))));
    }
    template <class Get, class Set>
    void Float(const char16_t* title, Get get, Set)
    {
        m_records.push_back(
            MakeNumberRecord(Text16(title), VARIANT_TYPE_FLOAT, CVariantValue(static_cast<float>(get()))));
    }
    // 0 or 1; the tree block's boxes also carry NUMBER_TYPE 1.
    template <class Get, class Set>
    void Check(const char16_t* title, bool numberType, Get get, Set)
    {
        std::vector<std::pair<QString, QString>> pieces{{PARAMETER_TITLE_TEXT, Text16(title)}};
        if (numberType)
            pieces.emplace_back(NUMBER_TYPE, QString::number(VARIANT_TYPE_INT));
        CParameterValue record(VARIANT_TYPE_INT, CTRL_GROUP_CHECK_BOX);
        record.m_strOptions = MakeOptionText(pieces);
        record.m_value.SetInt(get() ? 1 : 0);
        m_records.push_back(record);
    }
    template <class Get, class Set>
    void Option(const char16_t* title, OptionTable rows, Get get, Set)
    {
        CParameterValue record(VARIANT_TYPE_INT, CTRL_GROUP_OPTION_LIST);
        record.m_strOptions =
            MakeOptionText({{PARAMETER_TITLE_TEXT, Text16(title)}, {COMBO_OPTION_NAME_VALUES, OptionListText(rows)}});
        record.m_value.SetInt(get());
        m_records.push_back(record);
    }
    // A temporary matrix item holding its own copy of the getter's matrix.
    template <class Get, class Set>
    void Matrix(const char16_t* title, const char16_t* itemName, Get get, Set)
    {
        auto item = std::make_unique<CNewDataMatrixData>();
        item->SetName(Text16(itemName));
        get().copyTo(item->GetValue());
        CParameterValue record(NewDataKindMatrix, CTRL_GROUP_MATRIX_DATA);
        record.m_strOptions = MakeOptionText({{PARAMETER_TITLE_TEXT, Text16(title)}});
        record.m_value.SetObjectPointer(item.get());
        m_records.push_back(record);
        m_temporaries.push_back(std::move(item));
    }
    void Separator() { m_records.emplace_back(VARIANT_TYPE_NULL, CTRL_GROUP_SEPARATOR); }
    // Three entries from one getTermCriteria.
    template <class Get, class Set>
    void Criteria(Get get, Set)
    {
        const cv::TermCriteria criteria = get();
        CParameterValue type(VARIANT_TYPE_INT, CTRL_GROUP_OPTION_LIST);
        type.m_strOptions = MakeOptionText({{PARAMETER_TITLE_TEXT, QStringLiteral("termcri_type:")},
                                            {COMBO_OPTION_NAME_VALUES, OptionListText(TermCriteriaTypeRows)}});
        type.m_value.SetInt(criteria.type);
        m_records.push_back(type);
        m_records.push_back(
            MakeNumberRecord(QStringLiteral("termcri_max:"), VARIANT_TYPE_INT, CVariantValue(criteria.maxCount)));
        m_records.push_back(
            MakeNumberRecord(QStringLiteral("termcri_epsi:"), VARIANT_TYPE_DOUBLE, CVariantValue(criteria.epsilon)));
    }

private:
    std::vector<CParameterValue>& m_records;
    std::vector<std::unique_ptr<INewData>>& m_temporaries;
};

// ------------------------------------------------------------- the flow

INewDataCreateClassifier::~INewDataCreateClassifier()
{
    // The registry goes while a dialog of ours is still open (a nested one kept
    // it from closing): its fields still refer to the matrix items, so they
    // are left to the end of the program rather than freed under the dialog.
    if (IsCreating()) {
        for (std::unique_ptr<INewData>& item : m_temporaries)
            static_cast<void>(item.release());
    }
}

INewDataHelper* INewDataCreateClassifier::GetNewDataHelper()
{
    return CNewDataClassifierHelper::GetInstance();
}

QString INewDataCreateClassifier::GetDescription() const
{
    return QString::fromLatin1(CreatorTexts[m_nSubKind].description);
}

int INewDataCreateClassifier::CreateNewData(INewDataConfigManage* host, int modify, INewData* item,
                                            INewData* templateItem, int flags, int valueType, int rows, int columns,
                                            INewDataChangeListener* callback)
{
    if (INewDataCreate::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns, callback) < 0)
        return -1;
    // The last dialog has let go of its matrix items by now.
    m_temporaries.clear();

    if (!m_nModify) {
        // A result saved as a new item keeps its model: the new item holds a copy.
        cv::Ptr<cv::ml::StatModel> model;
        const cv::Ptr<cv::ml::StatModel> source = GetStatModelOfNewData(item);
        const bool copied = source && item->GetSubKind() == m_nSubKind && !(flags & NewDataCreateReferName);
        if (copied)
            model = CloneClassifierModel(m_nSubKind, *source);
        if (!model)
            model = CreateClassifierModel(m_nSubKind);
        INewData* created = MakeClassifierItem(m_nSubKind);
        SetStatModelOfNewData(created, model);
        if (copied && model->isTrained())
            SetPendingParametersOfNewData(created, GetPendingParametersOfNewData(item));
        created->SetNewItemFlag(1);
        m_pItem = created;
    }
    // What the item's next training starts from: an edit shows its pending parameters.
    const cv::Ptr<cv::ml::StatModel> parameters = GetTrainingParametersOfNewData(m_pItem);
    if (!parameters) {
        EndCreateNewData(0, {});
        return -1;
    }

    std::vector<CParameterValue> records;
    records.push_back(MakeNameRecord(item, flags));
    AppendEntries(records, *parameters, m_temporaries);
    return ShowParameters(GetDescription(), records);
}

bool INewDataCreateClassifier::ApplyValues(cv::ml::StatModel& model, const std::vector<CNamedValue>& values,
                                           QString& error)
{
    return RunModelCall(
        [&] {
            const cv::Ptr<cv::ml::StatModel> trial = CreateClassifierModel(m_nSubKind);
            ApplyEntries(*trial, values);
            ApplyEntries(model, values);
        },
        error);
}

bool INewDataCreateClassifier::ApplyPendingValues(const cv::ml::StatModel& model, const std::vector<CNamedValue>& values,
                                                  QString& error)
{
    // Given to the trained model, the values would mix with what it learnt
    // under the parameters it had: they wait for the next training, which
    // starts from the parameters shown.
    const cv::Ptr<cv::ml::StatModel> pending =
        CopyClassifierParameters(m_nSubKind, *GetTrainingParametersOfNewData(m_pItem), &error);
    if (!pending || !ApplyValues(*pending, values, error))
        return false;
    // The parameters it was trained with, given again, are no change.
    std::string given;
    std::string trained;
    QString ignored;
    const bool same = WriteClassifierParametersText(m_nSubKind, *pending, given, ignored) &&
                      WriteClassifierParametersText(m_nSubKind, model, trained, ignored) && given == trained;
    SetPendingParametersOfNewData(m_pItem, same ? nullptr : pending);
    return true;
}

int INewDataCreateClassifier::OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values)
{
    if (!IsCreating())
        return -1;
    int delivered = 0;
    // Null when the edited item went away meanwhile: nothing to apply.
    const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(m_pItem);
    if (AcceptCollectedValues(ok, values) && m_pItem && model) {
        m_pItem->SetName(values[0].ToText());
        QString error;
        if (model->isTrained() ? ApplyPendingValues(*model, values, error) : ApplyValues(*model, values, error)) {
            m_pItem->SetDirtyFlag(1);
            m_pItem->SetNewItemFlag(0);
            delivered = DeliverNewData(NewDataKindStatModel, m_pItem) >= 0 ? 1 : 0;
        } else {
            const SCreatorTexts& texts = CreatorTexts[m_nSubKind];
            SendRunningInfo(RUNNING_INFO_ERROR, QString::fromLatin1(texts.failureSource), error);
            ShowMessageBox(QString::fromLatin1(texts.failure), MB_ICONWARNING);
        }
    }
    return EndCreateNewData(delivered, values);
}

int INewDataCreateClassifier::RestoreNewData(const QStringList& fields)
{
    bool restored = false;
    INewData* item = RestoreClassifierItem(m_nSubKind, fields, restored);
    if (!item)
        return -1;
    // Placed as restored, so that it fills its group; its dirty flag marks it modified.
    CommitRestoredNewData(NewDataKindStatModel, item);
    return restored ? 0 : -1;
}

// ------------------------------------------------------- the eight creators

template <class Item>
void TNewDataCreateClassifier<Item>::AppendEntries(std::vector<CParameterValue>& records, cv::ml::StatModel& model,
                                                   std::vector<std::unique_ptr<INewData>>& temporaries)
{
    if (auto* typed = dynamic_cast<Model*>(&model)) {
        CEntryBuilder builder(records, temporaries);
        Describe(builder, *typed);
    }
}

template <class Item>
void TNewDataCreateClassifier<Item>::ApplyEntries(cv::ml::StatModel& model, const std::vector<CNamedValue>& values)
{
    if (auto* typed = dynamic_cast<Model*>(&model)) {
        CEntryApplier applier(values);
        Describe(applier, *typed);
    }
}

template class TNewDataCreateClassifier<CNewDataClassifierNormalBayes>;
template class TNewDataCreateClassifier<CNewDataClassifierDTrees>;
template class TNewDataCreateClassifier<CNewDataClassifierBoost>;
template class TNewDataCreateClassifier<CNewDataClassifierRTrees>;
template class TNewDataCreateClassifier<CNewDataClassifierEM>;
template class TNewDataCreateClassifier<CNewDataClassifierKNearest>;
template class TNewDataCreateClassifier<CNewDataClassifierANN_MLP>;
template class TNewDataCreateClassifier<CNewDataClassifierSVM>;

INewDataCreateClassifier* MakeClassifierCreator(int subKind)
{
    return WithClassifierItemType(subKind, static_cast<INewDataCreateClassifier*>(nullptr),
                                  [](auto type) -> INewDataCreateClassifier* {
                                      return new TNewDataCreateClassifier<typename decltype(type)::type>();
                                  });
}

namespace {

QString NoSubKindText(int subKind)
{
    return QStringLiteral("No statistical model has the sub-kind %1.").arg(subKind);
}

bool IsModelOfSubKind(int subKind, const cv::ml::StatModel& model)
{
    return WithClassifierItemType(subKind, false, [&model](auto type) {
        return dynamic_cast<const typename decltype(type)::type::ModelType*>(&model) != nullptr;
    });
}

// The entry's title as its dialog shows it, without the colon ("gamma" of
// "gamma:"): what a text names the value by. Its option text starts with it.
QString EntryTitle(const CParameterValue& record)
{
    const QString key = PARAMETER_TITLE_TEXT + u'=';
    if (!record.m_strOptions.startsWith(key))
        return QString();
    QString title = record.m_strOptions.mid(key.size()).section(u',', 0, 0);
    if (title.endsWith(u':'))
        title.chop(1);
    return title;
}

// The values of the model's dialog entries, as the dialog collects them
// (value 0, the name, left empty), named by their titles; matrix values hold
// items of `temporaries`.
std::vector<CNamedValue> EntryValues(INewDataCreateClassifier& creator, const cv::ml::StatModel& model,
                                     std::vector<std::unique_ptr<INewData>>& temporaries)
{
    std::vector<CParameterValue> records(1);
    // The getters only read; a network without layers is given some for a moment (GetAnnActivation).
    creator.AppendEntries(records, const_cast<cv::ml::StatModel&>(model), temporaries);
    std::vector<CNamedValue> values;
    for (const CParameterValue& record : records)
        values.emplace_back(EntryTitle(record), record.m_value);
    return values;
}

// "1st", "2nd", "3rd", "4th", ..., "11th", ..., "21st".
QString OrdinalText(int n)
{
    const int last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 13;
    const char* suffix = teen ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return QString::number(n) + QLatin1StringView(suffix);
}

// A number read from a file, as a text refusing it names it.
QString NumberFoundText(double number)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("infinity") : QStringLiteral("minus infinity");
    return QStringLiteral("the number %1").arg(DoubleToStoredText(number));
}

// What a parameters file holds where a value belongs, as the library read it
// (".Nan" is a number, "nan" a text), for a text refusing it.
QString FoundText(const cv::FileNode& node)
{
    if (node.isInt())
        return QStringLiteral("the integer %1").arg(static_cast<int>(node));
    if (node.isReal())
        return NumberFoundText(static_cast<double>(node));
    if (node.isString()) {
        constexpr qsizetype shown = 40;
        QString text = QString::fromStdString(node.string());
        if (text.size() > shown)
            text = text.left(shown) + QStringLiteral("...");
        return QStringLiteral("the text \"%1\"").arg(text);
    }
    if (node.isSeq())
        return QStringLiteral("a list of %1 values").arg(node.size());
    if (node.isMap())
        return QStringLiteral("a map of %1 entries").arg(node.size());
    return QStringLiteral("nothing");
}

// A matrix read from a file, with its first values, for a text refusing it.
QString MatrixFoundText(const cv::Mat& matrix)
{
    constexpr int shown = 8;
    cv::Mat values;
    if (!matrix.empty())
        matrix.clone().reshape(1, 1).convertTo(values, CV_64F);
    QStringList texts;
    for (int i = 0; i < std::min(values.cols, shown); ++i)
        texts << DoubleToStoredText(values.at<double>(0, i));
    if (values.cols > shown)
        texts << QStringLiteral("...");
    const QString shape = matrix.dims > 2 ? QStringLiteral("%1-dimensional").arg(matrix.dims)
                                          : QStringLiteral("%1 x %2").arg(matrix.rows).arg(matrix.cols);
    return QStringLiteral("the %1 matrix [%2]").arg(shape, texts.join(QStringLiteral(", ")));
}

// Far more weights than a network of this program learns (512 MB of doubles).
constexpr double MaximumNetworkWeights = double(1 << 26);

// Layer sizes a network can be given from a file: whole numbers from 1, whose
// weights (each layer's inputs and bias times its outputs), which the network
// allocates as it takes them, stay within reach. None at all is a network
// without layers.
bool NetworkLayersFit(const cv::Mat& sizes)
{
    cv::Mat values;
    if (!sizes.empty())
        sizes.clone().reshape(1, 1).convertTo(values, CV_64F);
    double weights = 0.0;
    for (int i = 0; i < values.cols; ++i) {
        const double size = values.at<double>(0, i);
        if (!(size >= 1.0 && size <= MaximumNetworkWeights && size == std::floor(size)))
            return false;
        if (i > 0)
            weights += (values.at<double>(0, i - 1) + 1.0) * size;
    }
    return weights <= MaximumNetworkWeights;
}

// Where a file of parameters keeps them, and the form it has.
const char* const ParametersNodeName = "classifier_parameters";
constexpr int ParametersFormat = 1;

} // namespace

bool CopyClassifierParametersInto(int subKind, const cv::ml::StatModel& source, cv::ml::StatModel& target,
                                  QString* error)
{
    QString failure;
    const std::unique_ptr<INewDataCreateClassifier> creator(MakeClassifierCreator(subKind));
    if (!creator) {
        failure = NoSubKindText(subKind);
    } else if (!IsModelOfSubKind(subKind, source) || !IsModelOfSubKind(subKind, target)) {
        failure = QStringLiteral("The parameters of a %1 model are copied only between models of that class.")
                      .arg(ClassifierTypeNames[subKind]);
    } else {
        // No file holds an untrained model, and a trained one's leaves some
        // parameters out: they go through the dialog's entries.
        const bool copied = RunModelCall(
            [&] {
                std::vector<std::unique_ptr<INewData>> temporaries;
                creator->ApplyEntries(target, EntryValues(*creator, source, temporaries));
                // The dialog shows a network's activation function without its parameters.
                if (auto* network = dynamic_cast<cv::ml::ANN_MLP*>(&const_cast<cv::ml::StatModel&>(source)))
                    SetAnnActivation(dynamic_cast<cv::ml::ANN_MLP&>(target), GetAnnActivation(*network));
            },
            failure);
        if (copied)
            return true;
    }
    if (error)
        *error = failure;
    return false;
}

cv::Ptr<cv::ml::StatModel> CopyClassifierParameters(int subKind, const cv::ml::StatModel& model, QString* error)
{
    const cv::Ptr<cv::ml::StatModel> fresh = CreateClassifierModel(subKind);
    if (!fresh) {
        if (error)
            *error = NoSubKindText(subKind);
        return nullptr;
    }
    return CopyClassifierParametersInto(subKind, model, *fresh, error) ? fresh : nullptr;
}

cv::Ptr<cv::ml::StatModel> CloneClassifierModel(int subKind, const cv::ml::StatModel& model, QString* error)
{
    if (!model.isTrained())
        return CopyClassifierParameters(subKind, model, error);
    QString failure;
    cv::Ptr<cv::ml::StatModel> copy;
    std::string text;
    if (WriteClassifierModelText(model, text, failure) &&
        ReadClassifierModelText(subKind, text, QStringLiteral("the copied model"), copy, failure) &&
        !CopyClassifierParametersInto(subKind, model, *copy, &failure))
        copy = nullptr;
    if (!copy && error)
        *error = failure;
    return copy;
}

bool WriteClassifierParametersText(int subKind, const cv::ml::StatModel& model, std::string& text, QString& error)
{
    const std::unique_ptr<INewDataCreateClassifier> creator(MakeClassifierCreator(subKind));
    if (!creator || !IsModelOfSubKind(subKind, model)) {
        error = creator ? QStringLiteral("The model is not a %1 model.").arg(ClassifierTypeNames[subKind])
                        : NoSubKindText(subKind);
        return false;
    }
    return RunModelCall(
        [&] {
            std::vector<std::unique_ptr<INewData>> temporaries;
            const std::vector<CNamedValue> values = EntryValues(*creator, model, temporaries);
            cv::FileStorage storage(".xml",
                                    cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
            storage << ParametersNodeName << "{" << "format" << ParametersFormat << "sub_kind" << subKind;
            // Entry order; a separator has no value.
            storage << "values" << "[";
            for (size_t i = 1; i < values.size(); ++i) {
                const CVariantValue& value = values[i].GetValue();
                switch (value.GetType()) {
                case VARIANT_TYPE_INT: storage << value.ToInt(); break;
                case VARIANT_TYPE_FLOAT: storage << value.ToFloat(); break;
                case VARIANT_TYPE_DOUBLE: storage << value.ToDouble(); break;
                case VARIANT_TYPE_OBJECT: storage << MatrixOfValue(value); break;
                default: break;
                }
            }
            storage << "]";
            if (auto* network = dynamic_cast<cv::ml::ANN_MLP*>(&const_cast<cv::ml::StatModel&>(model))) {
                const SAnnActivation activation = GetAnnActivation(*network);
                storage << "activation" << "[" << activation.function << activation.param1 << activation.param2
                        << "]";
            }
            storage << "}";
            text = storage.releaseAndGetString();
        },
        error);
}

bool ReadClassifierParametersFile(int subKind, const QString& path, cv::Ptr<cv::ml::StatModel>& model,
                                  QString& error)
{
    const std::unique_ptr<INewDataCreateClassifier> creator(MakeClassifierCreator(subKind));
    if (!creator) {
        error = NoSubKindText(subKind);
        return false;
    }
    const std::string name = QFile::encodeName(path).toStdString();
    cv::FileStorage storage;
    std::string failure;
    if (!OpenFileStorageRead(name, storage, failure)) {
        error = QString::fromStdString(failure);
        return false;
    }
    const QString typeName = ClassifierTypeNames[subKind];
    const auto refuse = [&](const QString& what) {
        error = QStringLiteral("The file \"%1\" %2").arg(path, what);
        return false;
    };
    const cv::FileNode root = storage[ParametersNodeName];
    if (!root.isMap() || !root["format"].isInt() || static_cast<int>(root["format"]) != ParametersFormat)
        return refuse(QStringLiteral("holds no parameters of a statistical model."));
    if (!root["sub_kind"].isInt() || static_cast<int>(root["sub_kind"]) != subKind)
        return refuse(QStringLiteral("holds no parameters of a %1 model.").arg(typeName));

    // The entries of a new model say what each value is.
    std::vector<std::unique_ptr<INewData>> temporaries;
    std::vector<CNamedValue> values = EntryValues(*creator, *CreateClassifierModel(subKind), temporaries);
    const cv::FileNode given = root["values"];
    size_t count = 0;
    for (size_t i = 1; i < values.size(); ++i)
        count += values[i].GetValue().GetType() != VARIANT_TYPE_NULL ? 1 : 0;
    // A model without parameters writes an empty list, which reads as no node.
    const bool none = count == 0 && (given.isNone() || given.empty());
    if (!none && (!given.isSeq() || given.size() != count))
        return refuse(QStringLiteral("does not hold the %1 values of a %2 model's parameters.").arg(count).arg(typeName));
    const auto finite = [](const cv::FileNode& node) {
        return (node.isReal() || node.isInt()) && std::isfinite(static_cast<double>(node));
    };
    const bool network = subKind == ClassifierSubKindAnnMlp;
    int at = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        CVariantValue& value = values[i].GetValue();
        const int type = value.GetType();
        if (type == VARIANT_TYPE_NULL)
            continue;
        const cv::FileNode node = given[at++];
        // Names the value by its entry and place, and what was found there.
        const auto refuseValue = [&](const QString& found, const QString& expected) {
            return refuse(QStringLiteral("holds %1 for \"%2\" (its %3 value), which is not %4.")
                              .arg(found, values[i].GetName(), OrdinalText(at), expected));
        };
        if (type == VARIANT_TYPE_INT) {
            if (!node.isInt())
                return refuseValue(FoundText(node), QStringLiteral("an integer"));
            value = CVariantValue(static_cast<int>(node));
        } else if (type == VARIANT_TYPE_FLOAT || type == VARIANT_TYPE_DOUBLE) {
            const double number = static_cast<double>(node);
            if (!finite(node))
                return refuseValue(FoundText(node), QStringLiteral("a finite number"));
            if (type == VARIANT_TYPE_FLOAT && !std::isfinite(static_cast<float>(number)))
                return refuseValue(FoundText(node), QStringLiteral("a finite number in single precision"));
            value = type == VARIANT_TYPE_FLOAT ? CVariantValue(static_cast<float>(number)) : CVariantValue(number);
        } else {
            auto matrix = std::make_unique<CNewDataMatrixData>();
            if (!node.isMap() || !GuardFileStorageRead([&] { cv::read(node, matrix->GetValue()); }, name, failure))
                return refuseValue(FoundText(node), QStringLiteral("a matrix"));
            // A network's one matrix is its layer sizes.
            if (network && !NetworkLayersFit(matrix->GetValue()))
                return refuseValue(MatrixFoundText(matrix->GetValue()),
                                   QStringLiteral("a list of layer sizes a network can be given"));
            value.SetObjectPointer(matrix.get());
            temporaries.push_back(std::move(matrix));
        }
    }
    SAnnActivation activation;
    if (network) {
        const cv::FileNode node = root["activation"];
        if (!node.isSeq() || node.size() != 3 || !node[0].isInt() || !finite(node[1]) || !finite(node[2]))
            return refuse(QStringLiteral("holds no activation function of a network with its two parameters."));
        activation = {static_cast<int>(node[0]), static_cast<double>(node[1]), static_cast<double>(node[2])};
    }
    // The values go to the setters as the dialog's do.
    const cv::Ptr<cv::ml::StatModel> read = CreateClassifierModel(subKind);
    QString refused;
    if (!RunModelCall(
            [&] {
                creator->ApplyEntries(*read, values);
                if (network)
                    SetAnnActivation(dynamic_cast<cv::ml::ANN_MLP&>(*read), activation);
            },
            refused))
        return refuse(QStringLiteral("holds a parameter the library refuses: %1").arg(refused));
    model = read;
    return true;
}
