#pragma once
// The function-call dialog under test: small declared functions in two groups
// of the function-group registry (put back afterwards), a program folder, the
// log and the message boxes recorded, and helpers that act as a person at the
// dialog.

#include "calls/ArgumentHelpers.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "calls/saved_parameters_support.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/FunctionForms.h"
#include "controls/form_test_fakes.h"
#include "data/NewData.h"
#include "dialogs/DlgFunctionsCall.h"
#include "support/FakeWorkspaceHost.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

// A function whose declarations and body the test gives; the body runs on the
// run's thread with its context.
class CCallTestFunction : public IFunctionCall
{
public:
    using Body = std::function<int(CCallTestFunction&, CRunContext&, NamedValues&, NamedValues&, NamedValues&)>;

    CCallTestFunction(const QString& name, const QString& description)
        : IFunctionCall(2, 0, name, 0, description, 0)
    {
    }

    CParameterConfig& Declare(const QString& name, unsigned flags, int valueType, int kind, int controlCode,
                              const QString& options = QString(), const QString& defaultText = QString(),
                              int matrixFlag = 0, int subKind = 0)
    {
        CParameterConfig config(name, flags, valueType, kind, subKind, matrixFlag, controlCode, defaultText,
                                m_nextId++);
        config.m_strOptions = options;
        return (flags & PARAMETER_FLAG_RESULT) ? AddResult(config) : AddDeclared(config);
    }

    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return 0; }
    int RunBody(CRunContext& context, NamedValues& inputs, NamedValues& parameters, NamedValues& results) override
    {
        ++runs;
        return body ? body(*this, context, inputs, parameters, results) : 0;
    }
    int OnActivate() override
    {
        ++activations;
        return 0;
    }
    int OnDeactivate(ICtrlGroupParameter*, int, int, const CVariantValue*) override
    {
        ++deactivations;
        return 0;
    }

    Body body;
    std::atomic<int> runs{0};
    int activations = 0;
    int deactivations = 0;

private:
    int m_nextId = 0;
};

// A group the test fills with declared functions; it releases them when it goes.
class CCallTestGroup : public IFunctionGroup
{
public:
    explicit CCallTestGroup(const QString& title) { m_strName = title; }
    ~CCallTestGroup() override
    {
        for (IFunctionCall* function : m_functions)
            function->Release();
    }
    // Takes a function whose declarations are complete.
    template <class Function>
    Function* Add(Function* function)
    {
        AddFunction(function);
        return function;
    }
    // What a catalogue's load does at start-up, given the functions root.
    int Load(const QString& functionsRoot)
    {
        return IFunctionGroup::LoadFunctions(PrepareGroupFolder(functionsRoot, m_strName));
    }
};

// A matrix item that counts its destructions; its clones (the temporary copies
// of in/out items) count too.
class CCountedMatrix : public CNewDataMatrixData
{
public:
    static inline int s_destroyed = 0;
    explicit CCountedMatrix(const QString& name = QString()) { SetName(name); }
    ~CCountedMatrix() override { ++s_destroyed; }
    INewData* CloneNewData() const override
    {
        auto* clone = new CCountedMatrix;
        CopyNewDataIdentityTo(clone);
        CopyNewDataTo(clone);
        return clone;
    }
};

// What the main frame does with the forms' requests, recorded.
class RecordingNewDataHost : public INewDataConfigManage
{
public:
    int OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData*, INewData*) override { return 0; }
    void EditNewData(INewDataChangeListener*, INewData* item, INewData*) override
    {
        calls << QStringLiteral("edit ") + (item ? item->GetName() : QString());
    }
    void RequestNewData(INewDataChangeListener*, int valueType, int kind, int subKind, int rows,
                        int columns) override
    {
        calls << QStringLiteral("request %1 %2 %3 %4 %5").arg(valueType).arg(kind).arg(subKind).arg(rows).arg(columns);
    }
    int ShowNewDataParameters(INewDataCreate*, const QString&, const std::vector<CParameterValue>&, int) override
    {
        return 0;
    }
    int OnNewDataCreated(int, INewDataCreate*, INewData*, int) override { return 0; }
    int SetNewDataEditing(int) override { return 0; }
    int EditNewDataBy(INewDataCreate*, INewData*, INewData*, int) override { return 0; }

    QStringList calls;
};

// The main frame's part for results ("<<apply", "save..."), installed while it lives.
class RecordingFormMainFrame : public IFormMainFrame
{
public:
    RecordingFormMainFrame() : m_previous(GetFormMainFrame()) { SetFormMainFrame(this); }
    ~RecordingFormMainFrame() override { SetFormMainFrame(m_previous); }

    void ApplyResultToNewData(INewData* item, int kind, int subKind, int image) override
    {
        calls << QStringLiteral("apply %1 %2 %3 %4").arg(item->GetName()).arg(kind).arg(subKind).arg(image);
    }
    void SaveImageAs(INewData* item, int flags) override
    {
        calls << QStringLiteral("saveImage %1 %2").arg(item->GetName()).arg(flags);
    }
    void CreateNewDataFromResult(INewData* item, int flags) override
    {
        calls << QStringLiteral("newData %1 %2").arg(item->GetName()).arg(flags);
    }
    void CloseDocumentByPath(const QString&) override {}
    void OpenImageDocument(const QString&) override {}

    QStringList calls;

private:
    IFormMainFrame* m_previous;
};

// Two groups in the registry:
//   "Call test functions": scale, pyramid, wait
//   "Other test functions": blank (no declarations)
class FunctionsCallTest : public ::testing::Test
{
protected:
    // Declaration ids of "scale".
    enum { ScaleAlpha = 0, ScaleCount = 1, ScaleTolerance = 2, ScaleDst = 3, ScaleSum = 4 };

    void SetUp() override
    {
        // Matrix items need a data group that binds them and reports them to
        // its form, as the data-item layer's do. A maker registered already
        // (that layer's) is used as it is; otherwise a stand-in serves the test.
        if (!HasCtrlGroupMaker(CTRL_GROUP_MATRIX_DATA)) {
            RegisterCtrlGroupMaker(CTRL_GROUP_MATRIX_DATA, [](QWidget* parent, ICtrlGroupParent* owner) {
                return static_cast<ICtrlGroupParameter*>(new FakeDataGroup(parent, owner, CTRL_GROUP_MATRIX_DATA));
            });
            registeredMatrixMaker = true;
        }
        ASSERT_TRUE(folder.isValid());
        functionsRoot = folder.filePath(QStringLiteral("functions")) + QLatin1Char('/');
        CCountedMatrix::s_destroyed = 0;
        BuildGroups();
        dialog = std::make_unique<CDlgFunctionsCall>();
    }
    void TearDown() override
    {
        // Nothing may still compute when the functions go.
        release = true;
        for (IFunctionGroup* group : FunctionGroupRegistry)
            for (IFunctionCall* function : group->GetFunctions())
                EXPECT_TRUE(WaitFor([function] { return !function->HasRunningThread(); }));
        dialog.reset();
        if (registeredMatrixMaker)
            RegisterCtrlGroupMaker(CTRL_GROUP_MATRIX_DATA, nullptr);
    }

    // The groups as a catalogue registers them, loading their files from the functions root.
    void BuildGroups()
    {
        FunctionGroupRegistry.clear();
        first = std::make_unique<CCallTestGroup>(QStringLiteral("Call test functions"));
        second = std::make_unique<CCallTestGroup>(QStringLiteral("Other test functions"));

        // dst = a 2 x count matrix of alpha; sum = its sum.
        scale = new CCallTestFunction(QStringLiteral("scale"), QStringLiteral("Fills a matrix with alpha."));
        scale->Declare(QStringLiteral("alpha"), PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_DOUBLE, 0, CTRL_GROUP_NUMBER,
                       QString(), QStringLiteral("1"));
        scale->Declare(QStringLiteral("count"), PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_INT, 0, CTRL_GROUP_NUMBER,
                       QStringLiteral("NUMBER_MIN_VALUE=1,NUMBER_MAX_VALUE=10"), QStringLiteral("2"));
        scale->Declare(QStringLiteral("tolerance"), PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_DOUBLE, 0,
                       CTRL_GROUP_NUMBER, QString(), QStringLiteral("0.001"));
        scale->Declare(QStringLiteral("dst"), PARAMETER_FLAG_RESULT | PARAMETER_FLAG_APPLY | PARAMETER_FLAG_SAVE, 0,
                       NewDataKindMatrix, CTRL_GROUP_MATRIX_DATA, QString(), QString(), 0, 1);
        scale->Declare(QStringLiteral("sum"), PARAMETER_FLAG_RESULT, VARIANT_TYPE_DOUBLE, 0, CTRL_GROUP_NUMBER);
        scale->body = [](CCallTestFunction&, CRunContext&, NamedValues&, NamedValues& parameters,
                         NamedValues& results) {
            const double alpha = parameters[0].m_value.GetDouble();
            const cv::Mat dst(2, parameters[1].m_value.GetInt(), CV_64F, cv::Scalar(alpha));
            AddMatrixDataResult(dst, results);
            results.emplace_back(QString(), CVariantValue(cv::sum(dst)[0]));
            return 0;
        };
        first->Add(scale);

        // A list result of three matrices.
        pyramid = new CCallTestFunction(QStringLiteral("pyramid"), QStringLiteral("Three levels."));
        pyramid->Declare(QStringLiteral("dst"), PARAMETER_FLAG_RESULT, 0, NewDataKindMatrix, CTRL_GROUP_MATRIX_DATA,
                         QString(), QString(), 1);
        pyramid->body = [](CCallTestFunction&, CRunContext&, NamedValues&, NamedValues&, NamedValues& results) {
            AddMatrixListResult({cv::Mat(4, 4, CV_8U, cv::Scalar(1)), cv::Mat(2, 2, CV_8U, cv::Scalar(2)),
                                 cv::Mat(1, 1, CV_8U, cv::Scalar(3))},
                                results);
            return 0;
        };
        first->Add(pyramid);

        // Computes until the test releases it (or the run is stopped), then
        // returns `waitResult` and one matrix result.
        wait = new CCallTestFunction(QStringLiteral("wait"), QStringLiteral("Waits for the test."));
        wait->Declare(QStringLiteral("n"), PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_INT, 0, CTRL_GROUP_NUMBER,
                      QString(), QStringLiteral("5"));
        wait->Declare(QStringLiteral("out"), PARAMETER_FLAG_RESULT, 0, NewDataKindMatrix, CTRL_GROUP_MATRIX_DATA);
        wait->body = [this](CCallTestFunction& function, CRunContext& context, NamedValues&, NamedValues& parameters,
                            NamedValues& results) {
            while (!release && !context.IsStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto* out = new CCountedMatrix;
            out->SetValue(cv::Mat(1, 1, CV_32S, cv::Scalar(parameters[0].m_value.GetInt())));
            results.emplace_back(QString(), Carrying(out));
            if (waitResult != 0)
                function.SetErrorText(QStringLiteral("waited in vain"));
            return waitResult.load();
        };
        first->Add(wait);

        blank = second->Add(new CCallTestFunction(QStringLiteral("blank"), QStringLiteral("Does nothing.")));

        ASSERT_EQ(first->Load(functionsRoot), 0);
        ASSERT_EQ(second->Load(functionsRoot), 0);
        FunctionGroupRegistry = {first.get(), second.get()};
    }

    static CVariantValue Carrying(INewData* item)
    {
        CVariantValue value;
        value.SetObjectPointer(item);
        return value;
    }

    void Show(IFunctionGroup* group, IFunctionCall* function)
    {
        dialog->ShowFunction(group, group->IndexOfFunction(function), 1, 2);
        ASSERT_EQ(dialog->GetCurrentFunction(), function);
    }
    // Chooses an entry of a list with the keyboard, as a person does.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setFocus();
        while (combo->currentIndex() != index) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(combo->currentIndex(), before) << "the list did not move";
        }
    }
    static void Click(QAbstractButton* button)
    {
        // Run takes clicks again a moment after a run on a worker ended.
        WaitFor([button] { return button->isEnabled(); });
        ASSERT_TRUE(button->isVisible()) << button->text().toStdString();
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types into a number or text group of a form, replacing its text.
    static void Type(ICtrlGroupParameter* group, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(group->GetMainControl());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QString TextOf(ICtrlGroupParameter* group)
    {
        auto* edit = qobject_cast<QLineEdit*>(group->GetMainControl());
        return edit ? edit->text() : QString();
    }
    const std::vector<ICtrlGroupParameter*>& Parameters() const { return dialog->GetParametersForm()->GetGroups(); }
    const std::vector<ICtrlGroupParameter*>& Results() const { return dialog->GetResultsForm()->GetGroups(); }

    // The log as "type: content" lines, each from the source given.
    QStringList LogLines(const QString& source = QString()) const
    {
        QStringList lines;
        for (const auto& record : log.records) {
            if (source.isEmpty() || record.m_strSource == source)
                lines << GetRunningInfoTypeName(record.m_nInfoType) + QStringLiteral(": ") + record.m_strContent;
        }
        return lines;
    }
    bool Logged(const QString& line) const { return LogLines().contains(line); }

    // Every group of the three forms, frozen or not.
    std::vector<ICtrlGroupParameter*> ShownGroups() const
    {
        std::vector<ICtrlGroupParameter*> groups;
        for (CFormParametersCollect* form :
             {static_cast<CFormParametersCollect*>(dialog->GetInputsForm()),
              static_cast<CFormParametersCollect*>(dialog->GetParametersForm()),
              static_cast<CFormParametersCollect*>(dialog->GetResultsForm())})
            groups.insert(groups.end(), form->GetGroups().begin(), form->GetGroups().end());
        return groups;
    }

    TempProgramFolder folder;
    QString functionsRoot;
    RecordingDialogService dialogs;
    RunningInfoRecorder log;
    FakeWorkspaceHost workspace;
    CRegistryGuard registry;
    std::unique_ptr<CCallTestGroup> first;
    std::unique_ptr<CCallTestGroup> second;
    CCallTestFunction* scale = nullptr;
    CCallTestFunction* pyramid = nullptr;
    CCallTestFunction* wait = nullptr;
    CCallTestFunction* blank = nullptr;
    std::atomic<bool> release{false};
    std::atomic<int> waitResult{0};
    bool registeredMatrixMaker = false;
    std::unique_ptr<CDlgFunctionsCall> dialog;
};
