// Every function of every catalogue group, run headless with its declared
// defaults on small odd inputs: none may crash, and none may report success
// without a result (a warning without one must say why). Also: saved parameters survive a restart of the program.

#include "catalog/CatalogueGroups.h"
#include "catalog/CatalogueRunner.h"
#include "catalog/LoadedCatalogue.h"
#include "calls/CatalogueRegistrar.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>

#include <opencv2/core.hpp>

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
        {"1x1 8UC1", cv::Mat(1, 1, CV_8UC1, cv::Scalar(3))},
        {"1x1 32FC1", cv::Mat(1, 1, CV_32FC1, cv::Scalar(0.5))},
        {"1x1 8UC3", cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3))},
        {"4x5 8UC1", noise8},
        {"5x4 8UC3", noise8c3},
        {"5x5 32FC1", noise32},
        {"3x3 32FC3", cv::Mat(3, 3, CV_32FC3, cv::Scalar(0.25, 0.5, 1.0))},
    };
}

// Items for the data declarations of one run: the input matrix for every
// matrix declaration (an image where an image is declared), small plain values
// for the other families, nothing for what cannot be made here.
class CSweepItems
{
public:
    explicit CSweepItems(const cv::Mat& matrix) : m_matrix(matrix) {}

    INewData* For(const CParameterConfig& config)
    {
        if (config.m_nFlags & PARAMETER_FLAG_OPTIONAL)
            return nullptr;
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
        case NewDataKindPoint: return Plain<CNewDataPoint2i, CNewDataPoint2f, CNewDataPoint2d>(config, cv::Point(1, 1));
        case NewDataKindSize: return Plain<CNewDataSize2i, CNewDataSize2f, CNewDataSize2d>(config, cv::Size(3, 3));
        case NewDataKindRect: return Plain<CNewDataRect2i, CNewDataRect2f, CNewDataRect2d>(config, cv::Rect(0, 0, 1, 1));
        case NewDataKindScalar:
            return Plain<CNewDataScalar4i, CNewDataScalar4f, CNewDataScalar4d>(config, cv::Scalar(1, 1, 1, 1));
        default:
            if (config.m_nMatrixFlag)
                return Keep(std::make_unique<CNewDataMatrixData>(), m_matrix);
            return nullptr;
        }
    }

private:
    INewData* Keep(std::unique_ptr<INewData> item)
    {
        item->SetName(QStringLiteral("sweep_item_%1").arg(m_items.size()));
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    INewData* Keep(std::unique_ptr<INewDataMatrix> item, const cv::Mat& matrix)
    {
        item->SetValue(matrix);
        return Keep(std::unique_ptr<INewData>(std::move(item)));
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
    std::vector<std::unique_ptr<INewData>> m_items;
};

bool HasResult(const SCatalogueRun& run)
{
    for (const CNamedValue& value : run.results)
        if (value.m_value.GetType() != VARIANT_TYPE_NULL)
            return true;
    return false;
}

TEST(CatalogueSweep, EveryFunctionGivesResultsOrAClearFailure)
{
    QStringList faults;
    int runs = 0;
    for (IFunctionGroup* group : LoadedGroups()) {
        for (IFunctionCall* function : group->GetFunctions()) {
            for (const SInput& input : OddInputs()) {
                CSweepItems items(input.matrix);
                const SCatalogueRun run =
                    CCatalogueRunner(*function).Supply([&items](const CParameterConfig& c) { return items.For(c); }).Run();
                ++runs;
                const QString where = QStringLiteral("%1/%2 on %3").arg(group->GetName(), function->GetName(),
                                                                        QLatin1String(input.label));
                if (run.result == FUNCTION_RUN_ASYNCHRONOUS)
                    faults << where + QStringLiteral(": ran asynchronously");
                else if (run.result < 0 && run.error.trimmed().isEmpty())
                    faults << where + QStringLiteral(": failed without a text");
                else if (run.result == 0 && !HasResult(run))
                    faults << where + QStringLiteral(": succeeded without a result");
                else if (run.result > 0 && !HasResult(run) && run.error.trimmed().isEmpty())
                    faults << where + QStringLiteral(": warned without a result and without a text");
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
    const std::pair<size_t, int> counts[] = {{0, 9}, {1, 71}, {3, 2}, {4, 3}, {5, 3},
                                             {6, 18}, {7, 22}, {8, 13}, {9, 5}};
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
