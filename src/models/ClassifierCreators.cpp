#include "models/ClassifierCreators.h"

#include "calls/CatalogueDeclarations.h"
#include "calls/CatalogueOptions.h"
#include "data/CtrlGroupCodes.h"
#include "data/MatrixData.h"
#include "data/SharedNames.h"
#include "models/ClassifierStore.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"

#include <exception>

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

// Reads the collected values back in entry order, from value 1 (after the
// name), each converted as its entry's value type says.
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
    void BoundedInt(const char16_t*, int, int, Get, Set set)
    {
        set(Next().ToInt());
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
    void Option(const char16_t*, OptionTable, Get, Set set)
    {
        set(Next().ToInt());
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
    v.Option(u"algorithm type:", KNearestAlgorithmRows, [&] { return m.getAlgorithmType(); },
             [&](int x) { m.setAlgorithmType(x); });
}

template <class V>
void Describe(V& v, cv::ml::ANN_MLP& m)
{
    // Both methods take their extra parameters as 0; the scale and step setters below follow them.
    v.Option(u"train method:", AnnTrainMethodRows, [&] { return m.getTrainMethod(); },
             [&](int x) { m.setTrainMethod(x, 0.0, 0.0); });
    v.Option(u"activation func:", AnnActivationRows, [&] { return GetAnnActivationFunction(m); },
             [&](int x) { m.setActivationFunction(x, 0.0, 0.0); });
    v.Matrix(u"layer sizes matrix:", u"layer sizes", [&] { return m.getLayerSizes(); },
             [&](const cv::Mat& x) {
                 if (SameLayerSizes(m.getLayerSizes(), x))
                     return;
                 // New layers clear the output range the activation function set: a
                 // network trained so learns NaN. The function sets it again.
                 const int activation = GetAnnActivationFunction(m);
                 m.setLayerSizes(x);
                 m.setActivationFunction(activation, 0.0, 0.0);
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

QString Text16(const char16_t* text)
{
    return QString::fromUtf16(text);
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

    cv::Ptr<cv::ml::StatModel> model;
    if (m_nModify) {
        model = GetStatModelOfNewData(m_pItem);
    } else {
        // A result saved as a new item keeps its model: the new item holds a copy.
        const cv::Ptr<cv::ml::StatModel> source = GetStatModelOfNewData(item);
        if (source && item->GetSubKind() == m_nSubKind && !(flags & NewDataCreateReferName))
            model = CloneClassifierModel(m_nSubKind, *source);
        if (!model)
            model = CreateClassifierModel(m_nSubKind);
        INewData* created = MakeClassifierItem(m_nSubKind);
        SetStatModelOfNewData(created, model);
        created->SetNewItemFlag(1);
        m_pItem = created;
    }
    if (!model) {
        EndCreateNewData(0, {});
        return -1;
    }

    std::vector<CParameterValue> records;
    records.push_back(MakeNameRecord(item, flags));
    AppendEntries(records, *model, m_temporaries);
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
        if (ApplyValues(*model, values, error)) {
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

cv::Ptr<cv::ml::StatModel> CopyClassifierParameters(int subKind, const cv::ml::StatModel& model, QString* error)
{
    QString failure;
    cv::Ptr<cv::ml::StatModel> copy;
    if (const std::unique_ptr<INewDataCreateClassifier> creator(MakeClassifierCreator(subKind)); creator) {
        // No file holds an untrained model: the parameters go through the dialog's entries.
        try {
            std::vector<CParameterValue> records(1);
            std::vector<std::unique_ptr<INewData>> temporaries;
            creator->AppendEntries(records, const_cast<cv::ml::StatModel&>(model), temporaries);
            std::vector<CNamedValue> values;
            for (const CParameterValue& record : records)
                values.emplace_back(QString(), record.m_value);
            cv::Ptr<cv::ml::StatModel> fresh = CreateClassifierModel(subKind);
            creator->ApplyEntries(*fresh, values);
            copy = fresh;
        } catch (const cv::Exception& e) {
            failure = QString::fromStdString(e.err);
        }
    } else {
        failure = QStringLiteral("No statistical model has the sub-kind %1.").arg(subKind);
    }
    if (!copy && error)
        *error = failure;
    return copy;
}

cv::Ptr<cv::ml::StatModel> CloneClassifierModel(int subKind, const cv::ml::StatModel& model, QString* error)
{
    if (!model.isTrained())
        return CopyClassifierParameters(subKind, model, error);
    QString failure;
    cv::Ptr<cv::ml::StatModel> copy;
    std::string text;
    if (WriteClassifierModelText(model, text, failure))
        ReadClassifierModelText(subKind, text, QStringLiteral("the copied model"), copy, failure);
    if (!copy && error)
        *error = failure;
    return copy;
}
