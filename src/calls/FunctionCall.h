#pragma once
// The function object: what a catalogue function is (declarations, remembered
// parameters) and how it runs (on the UI thread, or on a stoppable worker).

#include "calls/FunctionCallConfig.h"
#include "calls/ParameterConfig.h"
#include "calls/RunContext.h"
#include "common/VariantValue.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <opencv2/core.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ICtrlGroupParameter;
class CWorkerThread;
class CRunItemGuard;

// Run results.
constexpr int FUNCTION_RUN_ASYNCHRONOUS = 9999;

// What CHECK_MAT compares of two matrices.
enum ECheckMatFlags : unsigned {
    CHECK_MAT_SIZE = 0x1,
    CHECK_MAT_CHANNELS = 0x2,
    CHECK_MAT_TYPE = 0x4,
    CHECK_MAT_COLUMNS = 0x100,
};

// Run states.
enum ERunState { RUN_STATE_IDLE = 0, RUN_STATE_RUNNING = 1, RUN_STATE_ENDED = 2 };

// Which form a list of control groups belongs to.
enum EFunctionForm { FUNCTION_FORM_INPUTS = 1, FUNCTION_FORM_PARAMETERS = 2, FUNCTION_FORM_RESULTS = 3 };

extern const QString FunctionCallFailedText;  // "function call failed! please validate the parameters!"

// One asynchronous run: its own copies of the values, its context (error
// text, stop flag, progress) and result. A stopped run keeps running on its
// thread with these copies and is discarded when it ends.
struct CFunctionRun
{
    unsigned id = 0;
    NamedValues inputs, parameters, results;
    CRunContext context;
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
    // The body with its run's context; the run boundary calls it, on the UI
    // thread or on the run's worker. The default runs FunctionExcute, whose
    // SetErrorText and IsStopRequested calls reach this context. Catalogue
    // functions take the context from here.
    virtual int RunBody(CRunContext& context, NamedValues& inputs, NamedValues& parameters, NamedValues& results);

    int Activate();
    int Deactivate();
    void AddRef() { ++m_nRefCount; }
    // Drops one reference; the last one destroys the object after giving its
    // computing runs one short grace period together. When one still computes
    // then, the object is kept rather than pulled from under its thread: it
    // discards each run as its completion arrives and deletes itself once none
    // computes any more.
    void Release();

    // Runs synchronously (returns the result) or on a worker thread (returns
    // 9999; when the body has ended, WM_FUNCTION_RUN_END with wParam the run id
    // and lParam this object reaches `notifyWindow` on the UI thread; when that
    // window is gone by then, the run is taken over without it).
    int RunFunction(NamedValues& inputs, NamedValues& parameters, NamedValues& results, int asynchronous,
                    QObject* notifyWindow);
    // The result of the current asynchronous run once its body has ended; 1 before.
    int GetThreadExitCode() const;
    // Abandons the current asynchronous run: the state becomes 2 at once and
    // the run's stop flag is set; the run's late completion is recognised and
    // its results and the temporary copies it was given are discarded.
    int StopThread();
    // The progress the current asynchronous run reports (-1 while unknown or
    // when none runs).
    int GetRunProgress() const;
    // To be called by the receiver of WM_FUNCTION_RUN_END before anything else:
    // true when the completion belongs to the current run, whose values,
    // results, error text and end time are then taken over by this object;
    // false for a stopped or unknown run, whose results are deleted.
    bool OnRunEnd(WPARAM runId);

    static void CHECK_MAT(const cv::Mat& first, const cv::Mat& second, unsigned flags,
                          const QString& message = QString());

    // Called by a body: sets the error text of the run the calling thread
    // executes (outside a run, the function's own text).
    void SetErrorText(const QString& text);
    // Called by a body: whether the run the calling thread executes was stopped.
    bool IsStopRequested() const;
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
    // Runs the body on the calling thread: every exception becomes result -1
    // with its text in the context.
    int ExecuteGuarded(CRunContext& context, NamedValues& inputs, NamedValues& parameters, NamedValues& results);

private:
    class CActiveRunScope;
    // The context of the run the calling thread executes in this object, or null.
    CRunContext* FindActiveContext() const;
    // A run's text becomes the function's: the body's own when it set one; a
    // failure without one gets the default text; otherwise the text stays.
    void TakeErrorText(const CRunContext& context, int result);
    void DiscardRun(CFunctionRun& run);
    // The completion of a run of a kept object: discards the run and deletes
    // the object once none of its runs computes.
    void EndKeptRun(unsigned runId);

    int m_nRunState = RUN_STATE_IDLE;
    QString m_strErrorText;
    int m_nActive = 0;
    int m_nRefCount = 1;
    // Released while a run still computed: owned by its runs' completions now.
    bool m_bKept = false;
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
    // The runs executing in this object now, by thread: a stopped run may still
    // compute while the next one runs.
    struct SActiveRun
    {
        std::thread::id thread;
        CRunContext* context;
    };
    mutable std::mutex m_activeRunsMutex;
    std::vector<SActiveRun> m_activeRuns;
};
