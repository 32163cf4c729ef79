// Every function of every catalogue group, run headless with its declared
// defaults and with every option on small odd inputs: none may crash, and none
// may report success without a result (a warning without one must say why).
// Also: saved parameters survive a restart of the program.

#include "catalog/CatalogueGroups.h"
#include "catalog/CatalogueRunner.h"
#include "catalog/LoadedCatalogue.h"
#include "calls/ArgumentHelpers.h"
#include "calls/CatalogueRegistrar.h"
#include "data/DetectorSampleData.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "models/ClassifierItems.h"
#include "models/ObjectDetectorItems.h"
#include "support/DetectorTestFiles.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include <opencv2/core.hpp>
#include <opencv2/ml.hpp>

namespace {

const std::vector<IFunctionGroup*>& LoadedGroups(const QString& root = QString())
{
    return LoadedCatalogueGroups(root);
}

struct SInput
{
    const char* label;
    cv::Mat matrix;
};

std::vector<SInput> OddInputs()
{
    cv::Mat noise8(4, 5, CV_8UC1), noise8c3(5, 4, CV_8UC3), noise32(5, 5, CV_32FC1);
    cv::RNG rng(7);
    rng.fill(noise8, cv::RNG::UNIFORM, 0, 256);
    rng.fill(noise8c3, cv::RNG::UNIFORM, 0, 256);
    rng.fill(noise32, cv::RNG::UNIFORM, -1.0, 1.0);
    return {
        {"empty", cv::Mat()},
        {"0x0 32FC1", cv::Mat(0, 0, CV_32FC1)},
        {"1x1 8UC1", cv::Mat(1, 1, CV_8UC1, cv::Scalar(3))},
        {"1x1 32FC1", cv::Mat(1, 1, CV_32FC1, cv::Scalar(0.5))},
        {"1x1 8UC3", cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3))},
        {"1x4 64FC1", cv::Mat(1, 4, CV_64FC1, cv::Scalar(3))},
        {"3x2 64FC1", cv::Mat(3, 2, CV_64FC1, cv::Scalar(2))},
        {"4x5 8UC1", noise8},
        {"5x4 8UC3", noise8c3},
        {"5x5 32FC1", noise32},
        {"3x3 32FC3", cv::Mat(3, 3, CV_32FC3, cv::Scalar(0.25, 0.5, 1.0))},
    };
}

// What a group's sweep adds to everyone's: values of its point, size,
// rectangle and scalar items besides the usual small ones, and whether its
// successes must give every matrix result filled.
struct SGroupSweep
{
    const char* group;
    std::vector<int> values;
    bool filledResults;
};

const SGroupSweep GroupSweeps[] = {
    {"Filter and Convolution functions", {0, -1, 3}, true},
    {"Image transform functions", {0}, true},
    {"Image analysis functions", {0}, false},
    {"Image projects and 3D vision functions", {0, -1}, false},
    // Statistical models: 1 to 8 give an input that takes any model one of
    // that sub-kind, -1 an untrained model (see SweepModel).
    {"Statistical model machine learning functions", {1, 2, 3, 4, 5, 6, 7, 8, -1}, false},
};

const SGroupSweep* GroupSweep(const IFunctionGroup& group)
{
    for (const SGroupSweep& sweep : GroupSweeps)
        if (group.GetName() == QLatin1String(sweep.group))
            return &sweep;
    return nullptr;
}

// The sub-kind of the model a model input of the declared sub-kind gets: its
// own, else (0 takes any) the value's, else a decision tree.
int SweepModelKind(int declared, std::optional<int> value)
{
    if (declared != 0)
        return declared;
    return value && *value >= 1 && *value <= ClassifierSubKindCount ? *value : ClassifierSubKindDTrees;
}

// A model of the sub-kind trained on twelve samples of five float variables
// in two classes, so that the odd inputs of five columns reach the library;
// untrained for a value of -1. Each is made once and shared by the runs'
// items: the functions train copies and never change a model in place, and
// training a model for every run is slow under the sanitizers.
cv::Ptr<cv::ml::StatModel> SweepModel(int subKind, std::optional<int> value)
{
    const bool untrained = value && *value < 0;
    static std::map<std::pair<int, bool>, cv::Ptr<cv::ml::StatModel>> made;
    cv::Ptr<cv::ml::StatModel>& model = made[{subKind, untrained}];
    if (model)
        return model;
    model = CreateClassifierModel(subKind);
    if (untrained)
        return model;
    cv::Mat samples(12, 5, CV_32F), labels(12, 1, CV_32S);
    cv::RNG rng(12);
    rng.fill(samples, cv::RNG::UNIFORM, 0.0, 1.0);
    for (int i = 0; i < samples.rows; ++i) {
        labels.at<int>(i) = i % 2;
        samples.at<float>(i, 0) += static_cast<float>(i % 2) * 2.0f;
    }
    if (auto network = model.dynamicCast<cv::ml::ANN_MLP>()) {
        network->setLayerSizes(std::vector<int>{5, 3, 1});
        network->setActivationFunction(cv::ml::ANN_MLP::SIGMOID_SYM);
        labels.convertTo(labels, CV_32F);
    }
    if (auto trees = model.dynamicCast<cv::ml::DTrees>())
        trees->setMinSampleCount(2);
    if (auto mixture = model.dynamicCast<cv::ml::EM>())
        mixture->setClustersNumber(2);
    model->train(samples, cv::ml::ROW_SAMPLE, labels);
    return model;
}

// Items for the data declarations of one run: the input matrix for every
// matrix declaration (an image where an image is declared), small values of
// the declared sub-kind for the other families (`value` < 0 the usual ones),
// nothing for what cannot be made here or for an optional one when asked.
class CSweepItems
{
public:
    CSweepItems(const cv::Mat& matrix, std::optional<int> value, bool fillOptional)
        : m_matrix(matrix), m_value(value), m_bFillOptional(fillOptional)
    {
    }

    INewData* For(const CParameterConfig& config)
    {
        if ((config.m_nFlags & PARAMETER_FLAG_OPTIONAL) && !m_bFillOptional)
            return nullptr;
        const int v = m_value.value_or(1);
        // A list of values as a matrix (points, lengths): the matrix, whatever the kind.
        if (config.m_nMatrixFlag)
            return Keep(std::make_unique<CNewDataMatrixData>(), m_matrix);
        switch (config.m_nDataKind) {
        case NewDataKindMatrix:
            if (config.IsImage())
                return Keep(std::make_unique<CNewDataMatrixImage>(), m_matrix);
            return Keep(std::make_unique<CNewDataMatrixData>(), m_matrix);
        case NewDataKindArray: {
            auto array = std::make_unique<CNewDataArray>();
            array->GetMatrices() = {m_matrix, m_matrix};
            return Keep(std::move(array));
        }
        case NewDataKindPoint: return Plain<CNewDataPoint2i, CNewDataPoint2f, CNewDataPoint2d>(config, cv::Point(v, v));
        case NewDataKindSize:
            return Plain<CNewDataSize2i, CNewDataSize2f, CNewDataSize2d>(config, m_value ? cv::Size(v, v) : cv::Size(3, 3));
        case NewDataKindRect:
            if (config.m_nSubKind == 4)
                return Make<CNewDataRotatedRect>(cv::RotatedRect(cv::Point2f(1, 1), cv::Size2f(v, v), 0));
            return Plain<CNewDataRect2i, CNewDataRect2f, CNewDataRect2d>(config, cv::Rect(0, 0, v, v));
        case NewDataKindScalar:
            return Plain<CNewDataScalar4i, CNewDataScalar4f, CNewDataScalar4d>(
                config, m_value ? cv::Scalar::all(v) : cv::Scalar(1, 2, 3, 4));
        case NewDataKindStatModel: {
            const int subKind = SweepModelKind(config.m_nSubKind, m_value);
            std::unique_ptr<INewData> item(MakeClassifierItem(subKind));
            SetStatModelOfNewData(item.get(), SweepModel(subKind, m_value));
            return Keep(std::move(item));
        }
        case NewDataKindDetectorSample: {
            // An entry with a rectangle, one without, and one whose image is nowhere.
            auto samples = std::make_unique<CNewDataDetectorSampleData>();
            samples->GetRecords() = {CDetectorSampleRecord(QStringLiteral("/sweep/a.png")),
                                     CDetectorSampleRecord(QStringLiteral("/sweep/b.png"))};
            samples->GetRecords()[0].m_rects[0] = cv::Rect(0, 0, v, v);
            return Keep(std::move(samples));
        }
        case NewDataKindObjectDetector: return Detector(config.m_nSubKind);
        default: return nullptr;
        }
    }

    // The matrices of the matrix items handed out, and their values then.
    struct SGiven
    {
        const INewDataMatrix* item;
        cv::Mat before;
    };
    const std::vector<SGiven>& Given() const { return m_given; }

private:
    INewData* Keep(std::unique_ptr<INewData> item)
    {
        item->SetName(QStringLiteral("sweep_item_%1").arg(m_items.size()));
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    INewData* Keep(std::unique_ptr<INewDataMatrix> item, const cv::Mat& matrix)
    {
        item->SetValue(matrix.clone());
        m_given.push_back({item.get(), matrix.clone()});
        return Keep(std::unique_ptr<INewData>(std::move(item)));
    }
    // A detector holding the stock frontal-face cascade, or a DPM detector of
    // the tests' model; made once, shared by the runs as items share them.
    INewData* Detector(int subKind)
    {
        if (subKind == ObjectDetectorSubKindDPM) {
            static const cv::Ptr<cv::dpm::DPMDetector> dpm = [] {
                static QTemporaryDir models;
                const QString path = models.filePath(QStringLiteral("sweep.xml"));
                cv::Ptr<cv::dpm::DPMDetector> made;
                QString error;
                EXPECT_TRUE(WriteTestDpmModel(path) && CreateDpmDetector(path, QString(), made, error))
                    << error.toStdString();
                return made;
            }();
            auto item = std::make_unique<CNewDataObjectDetectorDPM>();
            item->SetValue(dpm);
            return Keep(std::move(item));
        }
        static const cv::Ptr<cv::CascadeClassifier> cascade = [] {
            auto loaded = cv::makePtr<cv::CascadeClassifier>();
            QString error;
            EXPECT_TRUE(LoadCascadeFile(StockFaceCascadePath(), *loaded, error)) << error.toStdString();
            return loaded;
        }();
        auto item = std::make_unique<CNewDataObjectDetectorCascade>();
        item->SetValue(cascade);
        return Keep(std::move(item));
    }
    // The item of the declared sub-kind (1, 2, 3 = int, float, double), or of the first.
    template <class I, class F, class D, class V>
    INewData* Plain(const CParameterConfig& config, const V& value)
    {
        switch (config.m_nSubKind) {
        case 2: return Make<F>(value);
        case 3: return Make<D>(value);
        default: return Make<I>(value);
        }
    }
    template <class Item, class V>
    INewData* Make(const V& value)
    {
        auto item = std::make_unique<Item>();
        item->SetValue(typename Item::ValueType(value));
        return Keep(std::unique_ptr<INewData>(std::move(item)));
    }

    cv::Mat m_matrix;
    std::optional<int> m_value;
    bool m_bFillOptional;
    std::vector<SGiven> m_given;
    std::vector<std::unique_ptr<INewData>> m_items;
};

bool HasResult(const SCatalogueRun& run)
{
    for (const CNamedValue& value : run.results)
        if (value.m_value.GetType() != VARIANT_TYPE_NULL)
            return true;
    return false;
}

// An empty matrix among the results of a group whose successes must fill them.
bool HasEmptyMatrixResult(const SCatalogueRun& run)
{
    for (int i = 0; i < run.Count(); ++i) {
        if (const auto& list = run.ValueAt(i).GetMatrixList()) {
            if (list->GetMatrices().empty())
                return true;
        } else if (run.ItemAt(i) && run.ItemAt(i)->GetKind() == NewDataKindMatrix && run.MatrixAt(i).empty()) {
            return true;
        }
    }
    return false;
}

bool SameElements(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size != b.size || a.type() != b.type())
        return false;
    if (a.empty())
        return true;
    cv::Mat different;
    cv::compare(a.reshape(1, 1), b.reshape(1, 1), different, cv::CMP_NE);
    // NaN != NaN: a NaN that stayed in place is not a change.
    cv::Mat aNan, bNan;
    if (a.depth() == CV_32F || a.depth() == CV_64F) {
        cv::compare(a.reshape(1, 1), a.reshape(1, 1), aNan, cv::CMP_NE);
        cv::compare(b.reshape(1, 1), b.reshape(1, 1), bNan, cv::CMP_NE);
        different &= ~(aNan & bNan);
    }
    return cv::countNonZero(different) == 0;
}

// One run of the sweep and what was wrong with it; empty when nothing was.
struct SSweepRun
{
    IFunctionCall* function;
    const cv::Mat* matrix;
    std::optional<int> value;
    bool fillOptional = true;
    const CParameterConfig* option = nullptr;  // the option row given `optionValue`
    int optionValue = 0;
    bool filledResults = false;
};

QString SweepFault(const SSweepRun& s)
{
    CSweepItems items(*s.matrix, s.value, s.fillOptional);
    CCatalogueRunner runner(*s.function);
    runner.Supply([&items](const CParameterConfig& c) { return items.For(c); });
    if (s.option)
        runner.Int(s.option->m_strName, s.optionValue);
    const SCatalogueRun run = runner.Run();
    if (run.result == FUNCTION_RUN_ASYNCHRONOUS)
        return QStringLiteral("ran asynchronously");
    if (run.result < 0 && run.error.trimmed().isEmpty())
        return QStringLiteral("failed without a text");
    if (run.result < 0 && run.Count() != 0)
        return QStringLiteral("failed but handed back %1 results").arg(run.Count());
    if (run.result == 0 && !HasResult(run))
        return QStringLiteral("succeeded without a result");
    if (run.result > 0 && !HasResult(run) && run.error.trimmed().isEmpty())
        return QStringLiteral("warned without a result and without a text");
    if (run.result >= 0 && s.filledResults && HasEmptyMatrixResult(run))
        return QStringLiteral("succeeded with an empty matrix result");
    for (const CSweepItems::SGiven& given : items.Given())
        if (!SameElements(given.item->GetValue(), given.before))
            return QStringLiteral("changed its input \"%1\"").arg(given.item->GetName());
    return QString();
}

QString Describe(const IFunctionGroup& group, const SSweepRun& s, const char* input)
{
    QString where = QStringLiteral("%1/%2 on %3").arg(group.GetName(), s.function->GetName(), QLatin1String(input));
    if (s.value)
        where += QStringLiteral(", values %1").arg(*s.value);
    if (!s.fillOptional)
        where += QStringLiteral(", optional items left empty");
    if (s.option)
        where += QStringLiteral(", %1 = %2").arg(s.option->m_strName).arg(s.optionValue);
    return where;
}

// Every function with its declared defaults on every odd input, with the
// usual item values and its group's extra ones, optional items given and left
// empty: no crash, no failure without a text or with results, no success
// without a result, no input item changed.
TEST(CatalogueSweep, EveryFunctionGivesResultsOrAClearFailure)
{
    QStringList faults;
    int runs = 0;
    std::set<const IFunctionCall*> swept;
    const std::vector<SInput> inputs = OddInputs();
    for (IFunctionGroup* group : LoadedGroups()) {
        const SGroupSweep* extra = GroupSweep(*group);
        std::vector<std::optional<int>> values{std::nullopt};
        if (extra)
            values.insert(values.end(), extra->values.begin(), extra->values.end());
        for (IFunctionCall* function : group->GetFunctions()) {
            if (!swept.insert(function).second)
                continue;  // listed again by a later group: swept with its owner
            for (const SInput& input : inputs) {
                for (const std::optional<int>& value : values) {
                    for (const bool fillOptional : {true, false}) {
                        if (!fillOptional && value)
                            continue;  // optional items left empty once, with the usual values
                        SSweepRun s{function, &input.matrix, value, fillOptional};
                        s.filledResults = extra && extra->filledResults;
                        if (const QString fault = SweepFault(s); !fault.isEmpty())
                            faults << Describe(*group, s, input.label) + QStringLiteral(": ") + fault;
                        ++runs;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    RecordProperty("runs", runs);
}

// Every row of every option list (and every flag of every set of flags),
// with the declared defaults otherwise, on a few inputs: no crash, no hang,
// no failure without a text, no success without results.
TEST(CatalogueSweep, EveryOptionOfEveryFunctionRuns)
{
    QStringList faults;
    int runs = 0;
    std::set<const IFunctionCall*> swept;
    const std::vector<SInput> all = OddInputs();
    std::vector<const SInput*> inputs;
    for (const SInput& input : all)
        if (QLatin1String(input.label) == QLatin1String("empty") || QLatin1String(input.label) == QLatin1String("4x5 8UC1")
            || QLatin1String(input.label) == QLatin1String("5x4 8UC3") || QLatin1String(input.label) == QLatin1String("5x5 32FC1"))
            inputs.push_back(&input);
    for (IFunctionGroup* group : LoadedGroups()) {
        const SGroupSweep* extra = GroupSweep(*group);
        for (IFunctionCall* function : group->GetFunctions()) {
            if (!swept.insert(function).second)
                continue;
            for (const ParameterConfigPtr& config : function->GetDeclaredConfigs()) {
                QString key;
                if (config->m_nControlCode == CTRL_GROUP_OPTION_LIST)
                    key = QStringLiteral("COMBO_OPTION_NAME_VALUES");
                else if (config->m_nControlCode == CTRL_GROUP_MULTI_CHECK_BOX)
                    key = QStringLiteral("MULTI_CHECKBOX_OPTION_NAME_VALUES");
                else
                    continue;
                const auto options = ParseOptionNameValues(FindDeclaredOption(config->m_strOptions, key));
                for (const auto& [name, optionValue] : options) {
                    for (const SInput* input : inputs) {
                        SSweepRun s{function, &input->matrix, std::nullopt, true, config.get(), optionValue};
                        s.filledResults = extra && extra->filledResults;
                        if (const QString fault = SweepFault(s); !fault.isEmpty())
                            faults << Describe(*group, s, input->label) + QStringLiteral(" (%1): ").arg(name) + fault;
                        ++runs;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    RecordProperty("runs", runs);
}

TEST(CatalogueSweep, GroupsListTheirFunctionsInOrder)
{
    const std::vector<IFunctionGroup*>& groups = LoadedGroups();
    ASSERT_EQ(groups.size(), 23u);
    EXPECT_EQ(groups[0]->GetName(), "Ceate matrix functions");
    EXPECT_EQ(groups[1]->GetName(), "Matrix operation functions");
    // The catalogues written so far, by their place in the order; the shared
    // entries count in every group that lists them.
    const std::pair<size_t, int> counts[] = {{0, 9}, {1, 71}, {2, 16}, {3, 2}, {4, 3}, {5, 3},
                                             {6, 18}, {7, 22}, {8, 13}, {9, 5}, {10, 18}, {11, 8},
                                             {12, 45}, {13, 15}, {14, 14}, {15, 9}, {16, 2}, {17, 20}, {18, 5},
                                             {19, 3}, {20, 6}, {21, 2}, {22, 3}};
    for (const auto& [place, count] : counts)
        EXPECT_EQ(groups[place]->GetFunctionCount(), count) << groups[place]->GetName().toStdString();
    // A function's index is its place among its owner's own functions; a
    // later group lists it again with the owner's index.
    std::set<const IFunctionCall*> seen;
    for (IFunctionGroup* group : groups) {
        int own = 0;
        for (IFunctionCall* function : group->GetFunctions()) {
            if (!seen.insert(function).second) {
                EXPECT_GE(function->GetRefCount(), 2) << function->GetName().toStdString();
                continue;
            }
            EXPECT_EQ(function->GetIndex(), own) << group->GetName().toStdString() << "/"
                                                  << function->GetName().toStdString();
            ++own;
        }
    }
}

// ------------------------------------------------- saved values and restarts
// A restart is a new process: the test starts this program twice, once to
// change and save parameter values and once to read them back.

const char* const RestartFolderVariable = "IMAGISCOPIA_SWEEP_RESTART_FOLDER";

// The first remembered number of every function: the value it is set to.
double ChangedValue(const IFunctionCall& function) { return 3.0 + function.GetIndex(); }

const CParameterConfig* FirstRememberedNumber(const IFunctionCall& function)
{
    for (const ParameterConfigPtr& config : function.GetDeclaredConfigs())
        if (IsSavedConfigFlags(config->m_nFlags) && config->m_nDataKind == 0 && config->m_nControlCode == 2
            && (config->m_nValueType == VARIANT_TYPE_INT || config->m_nValueType == VARIANT_TYPE_DOUBLE))
            return config.get();
    return nullptr;
}

CVariantValue ValueOfType(int valueType, double value)
{
    return valueType == VARIANT_TYPE_INT ? CVariantValue(static_cast<int>(value)) : CVariantValue(value);
}

QString RestartRoot()
{
    return qEnvironmentVariable(RestartFolderVariable) + QStringLiteral("/functions/");
}

TEST(CatalogueRestartChild, SaveChangedValues)
{
    if (qEnvironmentVariableIsEmpty(RestartFolderVariable))
        GTEST_SKIP() << "run by CatalogueRestart";
    const std::vector<IFunctionGroup*>& groups = LoadedGroups(RestartRoot());
    for (IFunctionGroup* group : groups) {
        for (IFunctionCall* function : group->GetFunctions()) {
            function->m_nAsynchronous = 1;
            NamedValues parameters;
            for (const ParameterConfigPtr& config : function->GetDeclaredConfigs()) {
                if (!IsSavedConfigFlags(config->m_nFlags))
                    continue;
                const bool changed = config.get() == FirstRememberedNumber(*function);
                parameters.emplace_back(config->m_strName, changed ? ValueOfType(config->m_nValueType, ChangedValue(*function))
                                                                   : CCatalogueRunner::DefaultValue(*config));
            }
            function->RememberParameterValues(parameters);
        }
    }
    for (IFunctionGroup* group : groups)
        ASSERT_EQ(group->SaveFunctions(RestartRoot()), 0) << group->GetName().toStdString();
}

TEST(CatalogueRestartChild, ReadChangedValues)
{
    if (qEnvironmentVariableIsEmpty(RestartFolderVariable))
        GTEST_SKIP() << "run by CatalogueRestart";
    int checked = 0;
    for (IFunctionGroup* group : LoadedGroups(RestartRoot())) {
        for (IFunctionCall* function : group->GetFunctions()) {
            EXPECT_EQ(function->m_nAsynchronous, 1) << function->GetName().toStdString();
            const CParameterConfig* number = FirstRememberedNumber(*function);
            if (!number)
                continue;
            const CVariantValue saved = function->GetSavedValue(number->m_nId);
            EXPECT_EQ(saved.GetType(), number->m_nValueType) << function->GetName().toStdString();
            EXPECT_EQ(saved.GetDouble(), ChangedValue(*function)) << group->GetName().toStdString() << "/"
                                                                   << function->GetName().toStdString();
            ++checked;
        }
    }
    RecordProperty("checked", checked);
}

TEST(CatalogueRestart, SavedParametersReloadInANewProcess)
{
    TempProgramFolder folder;
    auto runChild = [&folder](const char* test) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(RestartFolderVariable), folder.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CatalogueRestartChild.%1").arg(QLatin1String(test))});
        const bool finished = child.waitForFinished(120000);
        return std::make_pair(finished && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
                              QString::fromLocal8Bit(child.readAll()));
    };
    const auto [saveCode, saveOutput] = runChild("SaveChangedValues");
    ASSERT_EQ(saveCode, 0) << saveOutput.toStdString();
    const auto [readCode, readOutput] = runChild("ReadChangedValues");
    EXPECT_EQ(readCode, 0) << readOutput.toStdString();
}

}  // namespace
