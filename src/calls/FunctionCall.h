#pragma once
// The function object: what a catalogue function is (declarations, remembered
// parameters) and how it runs (on the UI thread, or on a stoppable worker).

#include "calls/FunctionCallConfig.h"
#include "calls/ParameterConfig.h"
#include "calls/RunContext.h"
#include "common/VariantValue.h"
#include "platform/Messages.h"

#include <QDateTime>
#include <QEvent>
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

class IFunctionCall;

// What a worker run hands back when its completion reaches the UI thread. For
// the function's current run the values it ran with and its results belong to
// whoever takes the outcome (nobody else holds them); a run that was stopped
// has been discarded by then and hands back nothing but its id.
struct SRunOutcome
{
    IFunctionCall* function = nullptr;
    unsigned runId = 0;
    bool current = false;
    int result = 1;
    QString errorText;  // the function's text once the run has ended
    NamedValues inputs, parameters, results;
};

// The completion of a worker run, sent on the UI thread to the window the run
// was started for (its type is WM_FUNCTION_RUN_END's number above
// QEvent::User). A receiver takes the outcome (Take), which accepts the event;
// an outcome nobody takes is discarded by the function.
class CRunEndEvent : public QEvent
{
public:
    static constexpr QEvent::Type RunEndType = static_cast<QEvent::Type>(QEvent::User + WM_FUNCTION_RUN_END);

    explicit CRunEndEvent(SRunOutcome outcome);
    // The event as a run's end, or null for any other event.
    static CRunEndEvent* From(QEvent* event);
    SRunOutcome Take();

private:
    SRunOutcome m_outcome;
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
    // 9999; when the body has ended, the run is taken over on the UI thread and
    // a CRunEndEvent with its outcome is sent to `notifyWindow`; when that
    // window is gone by then or does not take it, the run ends without it and
    // its results are discarded).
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
    // A run's completion on the UI thread: the current run's outcome, with its
    // values, results, error text and end time taken over (the end time and the
    // text stay with this object too); for a stopped or unknown run, which is
    // discarded, an outcome that is not current.
    SRunOutcome TakeRunEnd(unsigned runId);
    // Where the completion queued by a worker lands.
    void OnRunCompleted(unsigned runId, QObject* notifyWindow);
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
    int m_nThreadExitCode = 1;  // result of the last run taken over by TakeRunEnd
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
