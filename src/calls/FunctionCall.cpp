#include "calls/FunctionCall.h"

#include "data/NewData.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

const QString FunctionCallFailedText = QStringLiteral("function call failed! please validate the parameters!");

namespace {

const QString UnknownExceptionText = QStringLiteral("function call failed with an unknown exception!");

// How long the UI thread waits for computing runs when a function object is released.
constexpr int graceMs = 2000;

void CollectItems(const NamedValues& values, std::vector<INewData*>& items)
{
    for (const CNamedValue& value : values)
        if (INewData* item = value.m_value.GetObjectPointer())
            items.push_back(item);
}

// The values of an ended run that nobody takes: items among the results that
// are not the run's own inputs were made by the body and are deleted (a list
// result frees itself with its value), and so are the temporary copies the run
// was given (in/out items).
void DiscardValues(NamedValues& inputs, NamedValues& parameters, NamedValues& results)
{
    std::vector<INewData*> used;
    CollectItems(inputs, used);
    CollectItems(parameters, used);
    std::vector<INewData*> owned;
    CollectItems(results, owned);
    std::erase_if(owned, [&used](INewData* item) { return std::find(used.begin(), used.end(), item) != used.end(); });
    for (INewData* item : used)
        if (item->GetNewItemFlag())
            owned.push_back(item);
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (INewData* item : owned)
        delete item;
    results.clear();
    inputs.clear();
    parameters.clear();
}

}  // namespace

// Keeps the items a running function uses from being overwritten or deleted
// until its thread has ended, whether the run was stopped or not.
class CRunItemGuard : public INewDataChangeListener
{
public:
    explicit CRunItemGuard(std::vector<INewData*> items) : m_items(std::move(items))
    {
        std::sort(m_items.begin(), m_items.end());
        m_items.erase(std::unique(m_items.begin(), m_items.end()), m_items.end());
        for (INewData* item : m_items)
            item->AddChangeListener(this);
    }
    ~CRunItemGuard() override
    {
        for (INewData* item : m_items)
            item->RemoveChangeListener(this);
    }
    const std::vector<INewData*>& Items() const { return m_items; }

    int OnNewDataChanged(int code, INewData* item) override
    {
        if (code == 2)  // deleted regardless (program exit): forget it
            m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
        return 0;
    }
    int OnNewDataQuery(int code, INewData*) override { return (code == 1 || code == 2) ? -1 : 0; }

private:
    std::vector<INewData*> m_items;
};

CFunctionRun::CFunctionRun() = default;
CFunctionRun::~CFunctionRun() = default;

CRunEndEvent::CRunEndEvent(SRunOutcome outcome) : QEvent(RunEndType), m_outcome(std::move(outcome))
{
    setAccepted(false);  // until a receiver takes the outcome
}

CRunEndEvent* CRunEndEvent::From(QEvent* event)
{
    return event && event->type() == RunEndType ? dynamic_cast<CRunEndEvent*>(event) : nullptr;
}

SRunOutcome CRunEndEvent::Take()
{
    accept();
    return std::exchange(m_outcome, SRunOutcome{});
}

// ---------------------------------------------------------------------------

IFunctionCall::IFunctionCall(int groupCode, int index, const QString& name, int spare,
                             const QString& description, int asynchronous)
    : IFunctionCallConfig(groupCode, index, name, spare, description, asynchronous)
{
}

IFunctionCall::~IFunctionCall()
{
    if (m_currentRun)
        DiscardRun(*m_currentRun);
    for (auto& run : m_stoppedRuns)
        DiscardRun(*run);
}

int IFunctionCall::SetCtrlGroups(int form, const std::vector<ICtrlGroupParameter*>& groups)
{
    switch (form) {
    case FUNCTION_FORM_INPUTS: m_inputGroups = groups; break;
    case FUNCTION_FORM_PARAMETERS: m_parameterGroups = groups; break;
    case FUNCTION_FORM_RESULTS: m_resultGroups = groups; break;
    default: break;
    }
    return 0;
}

int IFunctionCall::OnParameterChanged(int, int, ICtrlGroupParameter*, const CVariantValue&, int) { return 0; }
int IFunctionCall::OnActivate() { return 0; }
int IFunctionCall::OnDeactivate(ICtrlGroupParameter*, int, int, const CVariantValue*) { return 0; }

int IFunctionCall::RunBody(CRunContext&, NamedValues& inputs, NamedValues& parameters, NamedValues& results)
{
    return FunctionExcute(inputs, parameters, results);
}

int IFunctionCall::Activate()
{
    OnActivate();
    m_nActive = 1;
    return 0;
}

int IFunctionCall::Deactivate()
{
    OnDeactivate(nullptr, -1, -1, nullptr);
    m_nActive = 0;
    return 0;
}

bool IFunctionCall::HasRunningThread() const
{
    if (m_currentRun && m_currentRun->thread && !m_currentRun->thread->HasEnded())
        return true;
    return std::any_of(m_stoppedRuns.begin(), m_stoppedRuns.end(),
                       [](const auto& run) { return run->thread && !run->thread->HasEnded(); });
}

void IFunctionCall::Release()
{
    if (--m_nRefCount > 0)
        return;
    // One grace period for all computing runs together, so the UI thread waits
    // at most that long however many runs were stopped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    auto waitFor = [deadline](const std::shared_ptr<CFunctionRun>& run) {
        if (!run || !run->thread)
            return;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        run->thread->Wait(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    };
    waitFor(m_currentRun);
    for (auto& run : m_stoppedRuns)
        waitFor(run);
    if (HasRunningThread()) {
        // A body that does not end keeps the object; its completion deletes it.
        qWarning("%s: a stopped run is still computing; the function object is kept until it ends.",
                 qUtf8Printable(m_strName));
        m_bKept = true;
        m_pNotifyWindow = nullptr;
        return;
    }
    delete this;
}

void IFunctionCall::EndKeptRun(unsigned runId)
{
    std::shared_ptr<CFunctionRun> run;
    if (m_currentRun && m_currentRun->id == runId) {
        run = std::move(m_currentRun);
        m_currentRun.reset();
    } else {
        auto it = std::find_if(m_stoppedRuns.begin(), m_stoppedRuns.end(),
                               [runId](const auto& stopped) { return stopped->id == runId; });
        if (it != m_stoppedRuns.end()) {
            run = std::move(*it);
            m_stoppedRuns.erase(it);
        }
    }
    if (run) {
        // The completion is queued just before the thread function returns:
        // its thread is about to end.
        if (run->thread)
            run->thread->Wait(graceMs);
        DiscardRun(*run);
    }
    // A run that has ended but whose completion is still queued is discarded
    // by the destructor; its completion then finds the object gone.
    if (!HasRunningThread())
        delete this;
}

// Registers a run's context for the calling thread while the body runs.
class IFunctionCall::CActiveRunScope
{
public:
    CActiveRunScope(IFunctionCall& function, CRunContext& context) : m_function(function)
    {
        std::lock_guard lock(m_function.m_activeRunsMutex);
        m_function.m_activeRuns.push_back({std::this_thread::get_id(), &context});
    }
    ~CActiveRunScope()
    {
        std::lock_guard lock(m_function.m_activeRunsMutex);
        auto& runs = m_function.m_activeRuns;
        const auto self = std::this_thread::get_id();
        // The innermost registration of this thread goes first.
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            if (it->thread == self) {
                runs.erase(std::next(it).base());
                break;
            }
        }
    }
    CActiveRunScope(const CActiveRunScope&) = delete;
    CActiveRunScope& operator=(const CActiveRunScope&) = delete;

private:
    IFunctionCall& m_function;
};

CRunContext* IFunctionCall::FindActiveContext() const
{
    std::lock_guard lock(m_activeRunsMutex);
    const auto self = std::this_thread::get_id();
    for (auto it = m_activeRuns.rbegin(); it != m_activeRuns.rend(); ++it) {
        if (it->thread == self)
            return it->context;
    }
    return nullptr;
}

void IFunctionCall::SetErrorText(const QString& text)
{
    if (CRunContext* context = FindActiveContext())
        context->SetErrorText(text);
    else
        m_strErrorText = text;
}

bool IFunctionCall::IsStopRequested() const
{
    const CRunContext* context = FindActiveContext();
    return context && context->IsStopRequested();
}

int IFunctionCall::ExecuteGuarded(CRunContext& context, NamedValues& inputs, NamedValues& parameters,
                                  NamedValues& results)
{
    CActiveRunScope scope(*this, context);
    try {
        return RunBody(context, inputs, parameters, results);
    } catch (const cv::Exception& e) {
        context.SetErrorText(QString::fromStdString(e.msg));
    } catch (const std::exception& e) {
        context.SetErrorText(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        context.SetErrorText(UnknownExceptionText);
    }
    return -1;
}

void IFunctionCall::TakeErrorText(const CRunContext& context, int result)
{
    // The text of an earlier run stays until overwritten, but a failure is
    // never explained by it: without a text of its own it gets the default.
    if (context.HasErrorText() && !(result < 0 && context.GetErrorText().isEmpty()))
        m_strErrorText = context.GetErrorText();
    else if (result < 0)
        m_strErrorText = FunctionCallFailedText;
}

int IFunctionCall::RunFunction(NamedValues& inputs, NamedValues& parameters, NamedValues& results,
                               int asynchronous, QObject* notifyWindow)
{
    m_startTime = std::chrono::system_clock::now();
    if (!asynchronous) {
        CRunContext context;
        const int result = ExecuteGuarded(context, inputs, parameters, results);
        TakeErrorText(context, result);
        std::vector<INewData*> used;
        CollectItems(inputs, used);
        CollectItems(parameters, used);
        context.AnnounceChanges(used, true);
        return result;
    }

    if (m_currentRun) {
        m_strErrorText = QStringLiteral("The function is still running!");
        return -1;
    }
    m_nThreadExitCode = 1;
    auto run = std::make_shared<CFunctionRun>();
    run->id = ++m_nLastRunId;
    run->inputs = inputs;
    run->parameters = parameters;
    run->results = results;
    std::vector<INewData*> items;
    CollectItems(run->inputs, items);
    CollectItems(run->parameters, items);
    run->guard = std::make_unique<CRunItemGuard>(std::move(items));
    m_pNotifyWindow = notifyWindow;

    QPointer<QObject> notify(notifyWindow);
    std::weak_ptr<int> alive = m_alive;
    // The thread holds the run, never a value of the UI thread; it does not
    // touch the notify window either: the completion is handed to the
    // application object and delivered on the UI thread.
    run->thread = CWorkerThread::Start([this, run, notify, alive]() -> int {
        const int result = ExecuteGuarded(run->context, run->inputs, run->parameters, run->results);
        run->endTime = std::chrono::system_clock::now();
        run->result = result;
        run->done.store(true, std::memory_order_release);
        if (QCoreApplication* application = QCoreApplication::instance()) {
            const unsigned id = run->id;
            QMetaObject::invokeMethod(
                application,
                [this, notify, alive, id] {
                    if (!alive.expired())
                        OnRunCompleted(id, notify.data());
                },
                Qt::QueuedConnection);
        }
        return result;
    });
    if (!run->thread) {
        m_strErrorText = QStringLiteral("The worker thread could not be started!");
        return -1;
    }
    m_currentRun = std::move(run);
    m_nRunState = RUN_STATE_RUNNING;
    return FUNCTION_RUN_ASYNCHRONOUS;
}

namespace {
QDateTime ToLocalTime(std::chrono::system_clock::time_point time)
{
    if (time == std::chrono::system_clock::time_point{})
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}
}  // namespace

QDateTime IFunctionCall::GetStartTime() const { return ToLocalTime(m_startTime); }
QDateTime IFunctionCall::GetEndTime() const { return ToLocalTime(m_endTime); }

int IFunctionCall::GetThreadExitCode() const
{
    if (m_currentRun)
        return m_currentRun->done.load(std::memory_order_acquire) ? m_currentRun->result : 1;
    return m_nThreadExitCode;
}

int IFunctionCall::GetRunProgress() const
{
    return m_currentRun ? m_currentRun->context.GetProgress() : -1;
}

int IFunctionCall::StopThread()
{
    if (m_currentRun) {
        m_currentRun->abandoned.store(true);
        m_currentRun->context.RequestStop();
        m_stoppedRuns.push_back(std::move(m_currentRun));
        m_currentRun.reset();
    }
    m_nThreadExitCode = 1;
    m_nRunState = RUN_STATE_ENDED;
    return 0;
}

SRunOutcome IFunctionCall::TakeRunEnd(unsigned runId)
{
    SRunOutcome outcome;
    outcome.function = this;
    outcome.runId = runId;
    if (m_currentRun && m_currentRun->id == runId && m_currentRun->done.load(std::memory_order_acquire)) {
        std::shared_ptr<CFunctionRun> run = std::move(m_currentRun);
        m_currentRun.reset();
        run->context.AnnounceChanges(run->guard->Items(), true);
        run->guard.reset();
        TakeErrorText(run->context, run->result);
        m_endTime = run->endTime;
        m_nThreadExitCode = run->result;
        outcome.current = true;
        outcome.result = run->result;
        outcome.errorText = m_strErrorText;
        outcome.inputs = std::move(run->inputs);
        outcome.parameters = std::move(run->parameters);
        outcome.results = std::move(run->results);
        return outcome;
    }
    auto it = std::find_if(m_stoppedRuns.begin(), m_stoppedRuns.end(),
                           [runId](const auto& run) { return run->id == runId; });
    if (it != m_stoppedRuns.end() && (*it)->done.load(std::memory_order_acquire)) {
        DiscardRun(**it);
        m_stoppedRuns.erase(it);
    }
    return outcome;
}

void IFunctionCall::OnRunCompleted(unsigned runId, QObject* notifyWindow)
{
    if (m_bKept) {  // its owners released it: nobody else is told
        EndKeptRun(runId);
        return;
    }
    SRunOutcome outcome = TakeRunEnd(runId);
    if (notifyWindow) {
        const std::weak_ptr<int> alive = m_alive;
        CRunEndEvent event(std::move(outcome));
        QCoreApplication::sendEvent(notifyWindow, &event);
        if (event.isAccepted())
            return;  // the values are the receiver's now
        outcome = event.Take();
        if (alive.expired()) {
            DiscardValues(outcome.inputs, outcome.parameters, outcome.results);
            return;
        }
    }
    // Nobody is left to acknowledge: the run ends unacknowledged rather than
    // staying "running" with its items locked, and nothing will show its results.
    if (outcome.current)
        m_nRunState = RUN_STATE_ENDED;
    DiscardValues(outcome.inputs, outcome.parameters, outcome.results);
}

void IFunctionCall::DiscardRun(CFunctionRun& run)
{
    const bool done = run.done.load(std::memory_order_acquire);
    // A stopped run may have changed an input before it ended: that change
    // stays. What it left to the end of the run is dropped with its results.
    if (done && run.guard)
        run.context.AnnounceChanges(run.guard->Items(), false);
    run.guard.reset();
    if (!done)
        return;  // still computing: its values stay with the thread
    DiscardValues(run.inputs, run.parameters, run.results);
}

void IFunctionCall::CHECK_MAT(const cv::Mat& first, const cv::Mat& second, unsigned flags, const QString& message)
{
    struct Check {
        unsigned bit;
        const char* text;
        bool (*differs)(const cv::Mat&, const cv::Mat&);
    };
    static const Check checks[] = {
        {CHECK_MAT_SIZE, "The Matrix sizes should be same!",
         [](const cv::Mat& a, const cv::Mat& b) { return a.rows != b.rows || a.cols != b.cols; }},
        {CHECK_MAT_CHANNELS, "The Matrix channels should be same!",
         [](const cv::Mat& a, const cv::Mat& b) { return a.channels() != b.channels(); }},
        {CHECK_MAT_TYPE, "The Matrix types should be same!",
         [](const cv::Mat& a, const cv::Mat& b) { return a.type() != b.type(); }},
        {CHECK_MAT_COLUMNS, "The Matrix should be with same columns!",
         [](const cv::Mat& a, const cv::Mat& b) { return a.cols != b.cols; }},
    };
    for (const Check& check : checks) {
        if ((flags & check.bit) && check.differs(first, second)) {
            std::string text = message.isEmpty() ? std::string(check.text) : message.toStdString();
            cv::error(cv::Error::StsBadArg, text, "IFunctionCall::CHECK_MAT", __FILE__, __LINE__);
        }
    }
}
