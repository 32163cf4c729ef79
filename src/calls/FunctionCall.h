#pragma once
// The function object: what a catalogue function is (declarations, remembered
// parameters) and how it runs (on the UI thread, or on a stoppable worker).

#include "calls/ParameterConfig.h"
#include "calls/SavedParameters.h"
#include "common/VariantValue.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <opencv2/core.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

class ICtrlGroupParameter;
class CWorkerThread;
class CRunItemGuard;

using NamedValues = std::vector<CNamedValue>;

// Run results.
constexpr int FUNCTION_RUN_ASYNCHRONOUS = 9999;

// Run states.
enum ERunState { RUN_STATE_IDLE = 0, RUN_STATE_RUNNING = 1, RUN_STATE_ENDED = 2 };

// Which form a list of control groups belongs to.
enum EFunctionForm { FUNCTION_FORM_INPUTS = 1, FUNCTION_FORM_PARAMETERS = 2, FUNCTION_FORM_RESULTS = 3 };

extern const QString FunctionCallFailedText;  // "function call failed! please validate the parameters!"

class IFunctionCallConfig
{
public:
    IFunctionCallConfig(int groupCode, int index, const QString& name, int spare, const QString& description,
                        int asynchronous);
    virtual ~IFunctionCallConfig();

    virtual int FunctionExcute(NamedValues& inputs, NamedValues& parameters, NamedValues& results) = 0;
    // Builds the input list and appends the in/out items to the result list.
    virtual int SplitParameterConfigs();

    // Declaring: inputs and parameters go to the declared list, results to the
    // result list; both return the stored declaration.
    CParameterConfig& AddDeclared(const CParameterConfig& config);
    CParameterConfig& AddResult(const CParameterConfig& config);

    const QString& GetName() const { return m_strName; }
    const QString& GetDescription() const { return m_strDescription; }
    int GetIndex() const { return m_nIndex; }
    const ParameterConfigList& GetInputConfigs() const { return m_inputConfigs; }
    const ParameterConfigList& GetDeclaredConfigs() const { return m_declaredConfigs; }
    const ParameterConfigList& GetResultConfigs() const { return m_resultConfigs; }

    // Remembered parameter values and their saved-parameter file (SavedParameters.cpp).
    // A data declaration is remembered by its item's name and given back as the
    // workspace item of that name (null pointer when there is none).
    CVariantValue GetSavedValue(int id) const;
    // Ignored unless the id names a saveable declaration; sets the dirty flag.
    int SetSavedValue(int id, const CVariantValue& value);
    // After a successful run: the remembered asynchronous flag becomes the
    // current one and the n-th collected parameter value is remembered for the
    // n-th saveable declaration.
    int RememberParameterValues(const NamedValues& parameters);
    // Appends the values of folder + name + ".fps"; a missing file changes
    // nothing (0). A bad file loads what is sound, sends an Error record and
    // returns -1.
    int LoadFromFile(const QString& folder);
    // Writes folder + name + ".fps" atomically when the dirty flag is set and
    // clears it; a failed write keeps it, sends an Error record and returns -1.
    int SaveToFile(const QString& folder);

    int m_nGroupCode;
    int m_nIndex;
    QString m_strName;
    int m_nSpare;
    QString m_strDescription;
    ParameterConfigList m_inputConfigs;
    ParameterConfigList m_declaredConfigs;
    ParameterConfigList m_resultConfigs;
    std::vector<CParameterSavedValue> m_savedValues;  // in the order read or created
    int m_nDirty = 0;
    int m_nSavedAsynchronous;
    int m_nAsynchronous;
};

// One asynchronous run: its own copies of the values, its result and error
// text. A stopped run keeps running on its thread with these copies and is
// discarded when it ends.
struct CFunctionRun
{
    unsigned id = 0;
    NamedValues inputs, parameters, results;
    QString errorText;
    int result = 1;
    std::chrono::system_clock::time_point endTime;
    std::atomic<bool> done{false};
    std::atomic<bool> abandoned{false};
    std::shared_ptr<CWorkerThread> thread;
    std::unique_ptr<CRunItemGuard> guard;  // UI thread only

    CFunctionRun();
    ~CFunctionRun();
};

class IFunctionCall : public IFunctionCallConfig
{
public:
    IFunctionCall(int groupCode, int index, const QString& name, int spare, const QString& description,
                  int asynchronous);
    ~IFunctionCall() override;

    virtual int SetCtrlGroups(int form, const std::vector<ICtrlGroupParameter*>& groups);
    virtual int OnParameterChanged(int formKind, int index, ICtrlGroupParameter* group, const CVariantValue& value,
                                   int flags);
    virtual int OnActivate();
    virtual int OnDeactivate(ICtrlGroupParameter* group, int formKind, int index, const CVariantValue* value);

    int Activate();
    int Deactivate();
    void AddRef() { ++m_nRefCount; }
    // Drops one reference; the last one destroys the object (after giving a
    // still-running abandoned run a short grace period; one that does not end
    // keeps the object alive rather than pulling it from under the thread).
    void Release();

    // Runs synchronously (returns the result) or on a worker thread (returns
    // 9999; when the body has ended, WM_FUNCTION_RUN_END with wParam the run id
    // and lParam this object reaches `notifyWindow` on the UI thread; when that
    // window is gone by then, the run is taken over without it).
    int RunFunction(NamedValues& inputs, NamedValues& parameters, NamedValues& results, int asynchronous,
                    QObject* notifyWindow);
    // The result of the current asynchronous run once its body has ended; 1 before.
    int GetThreadExitCode() const;
    // Abandons the current asynchronous run: the state becomes 2 at once; the
    // run's late completion is recognised and its results discarded.
    int StopThread();
    // To be called by the receiver of WM_FUNCTION_RUN_END before anything else:
    // true when the completion belongs to the current run, whose values,
    // results, error text and end time are then taken over by this object;
    // false for a stopped or unknown run, whose results are deleted.
    bool OnRunEnd(WPARAM runId);

    static void CHECK_MAT(const cv::Mat& first, const cv::Mat& second, unsigned flags,
                          const QString& message = QString());

    // Error text: a body sets it through SetErrorText, which on a worker thread
    // writes into that run's own text.
    void SetErrorText(const QString& text);
    const QString& GetErrorText() const { return m_strErrorText; }

    int GetRunState() const { return m_nRunState; }
    void SetRunState(int state) { m_nRunState = state; }
    bool IsActive() const { return m_nActive != 0; }
    int GetRefCount() const { return m_nRefCount; }
    QObject* GetNotifyWindow() const { return m_pNotifyWindow; }
    // Local times; the end time is set when an asynchronous run has ended
    // (invalid before).
    QDateTime GetStartTime() const;
    QDateTime GetEndTime() const;
    // True while a run (current or stopped) of this function still computes.
    bool HasRunningThread() const;

    NamedValues m_runInputs, m_runParameters, m_runResults;
    std::vector<ICtrlGroupParameter*> m_inputGroups, m_parameterGroups, m_resultGroups;

protected:
    int ExecuteGuarded(NamedValues& inputs, NamedValues& parameters, NamedValues& results, QString& errorText);

private:
    void DiscardRun(CFunctionRun& run);

    int m_nRunState = RUN_STATE_IDLE;
    QString m_strErrorText;
    int m_nActive = 0;
    int m_nRefCount = 1;
    QObject* m_pNotifyWindow = nullptr;
    // Taken from the system clock, which is cheap; converted when asked.
    std::chrono::system_clock::time_point m_startTime{};
    std::chrono::system_clock::time_point m_endTime{};
    unsigned m_nLastRunId = 0;
    int m_nThreadExitCode = 1;  // result of the last run taken over by OnRunEnd
    std::shared_ptr<CFunctionRun> m_currentRun;
    // Completions queued on the UI thread check it, so none reaches a destroyed object.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::vector<std::shared_ptr<CFunctionRun>> m_stoppedRuns;
};

// The matrix converted to gray when it is an 8-bit BGR image, else itself.
cv::Mat GetGrayMat(const cv::Mat& matrix);
