#include "calls/FunctionCall.h"

#include "data/NewData.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QPointer>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <exception>

const QString FunctionCallFailedText = QStringLiteral("function call failed! please validate the parameters!");

namespace {
// The error text of the run the current worker thread executes; null on the UI thread.
thread_local QString* t_runErrorText = nullptr;
// Whether the body running on this thread has set its error text in this run.
thread_local bool t_errorTextSet = false;

const QString UnknownExceptionText = QStringLiteral("function call failed with an unknown exception!");

void CollectItems(const NamedValues& values, std::vector<INewData*>& items)
{
    for (const CNamedValue& value : values)
        if (value.m_value.GetType() == VARIANT_TYPE_OBJECT && value.m_value.GetObjectPointer())
            items.push_back(static_cast<INewData*>(value.m_value.GetObjectPointer()));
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

// ---------------------------------------------------------------------------

IFunctionCallConfig::IFunctionCallConfig(int groupCode, int index, const QString& name, int spare,
                                         const QString& description, int asynchronous)
    : m_nGroupCode(groupCode)
    , m_nIndex(index)
    , m_strName(name)
    , m_nSpare(spare)
    , m_strDescription(description)
    , m_nSavedAsynchronous(asynchronous)
    , m_nAsynchronous(asynchronous)
{
}

IFunctionCallConfig::~IFunctionCallConfig() = default;

CParameterConfig& IFunctionCallConfig::AddDeclared(const CParameterConfig& config)
{
    m_declaredConfigs.push_back(std::make_shared<CParameterConfig>(config));
    return *m_declaredConfigs.back();
}

CParameterConfig& IFunctionCallConfig::AddResult(const CParameterConfig& config)
{
    m_resultConfigs.push_back(std::make_shared<CParameterConfig>(config));
    return *m_resultConfigs.back();
}

int IFunctionCallConfig::SplitParameterConfigs()
{
    for (const ParameterConfigPtr& config : m_declaredConfigs) {
        if (config->m_nFlags & PARAMETER_FLAG_INPUT)
            m_inputConfigs.push_back(config);
        if (config->m_nFlags & PARAMETER_FLAG_IN_OUT)
            m_resultConfigs.push_back(config);
    }
    return 0;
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
    // Give computing runs a moment; a body that never returns keeps the object.
    constexpr int graceMs = 2000;
    auto waitFor = [](const std::shared_ptr<CFunctionRun>& run) {
        return !run || !run->thread || run->thread->Wait(graceMs);
    };
    bool ended = waitFor(m_currentRun);
    for (auto& run : m_stoppedRuns)
        ended = waitFor(run) && ended;
    if (!ended) {
        qWarning("%s: a stopped run is still computing; the function object is kept.", qUtf8Printable(m_strName));
        return;
    }
    delete this;
}

void IFunctionCall::SetErrorText(const QString& text)
{
    t_errorTextSet = true;
    if (t_runErrorText)
        *t_runErrorText = text;
    else
        m_strErrorText = text;
}

int IFunctionCall::ExecuteGuarded(NamedValues& inputs, NamedValues& parameters, NamedValues& results,
                                  QString& errorText)
{
    // The text of an earlier run stays until overwritten, but a failure is
    // never explained by it: without a text of its own it gets the default.
    const bool outerSet = t_errorTextSet;
    t_errorTextSet = false;
    int result = -1;
    try {
        result = FunctionExcute(inputs, parameters, results);
    } catch (const cv::Exception& e) {
        errorText = QString::fromStdString(e.msg);
        t_errorTextSet = true;
        result = -1;
    } catch (const std::exception& e) {
        errorText = QString::fromLocal8Bit(e.what());
        t_errorTextSet = true;
        result = -1;
    } catch (...) {
        errorText = UnknownExceptionText;
        t_errorTextSet = true;
        result = -1;
    }
    if (result < 0 && (!t_errorTextSet || errorText.isEmpty()))
        errorText = FunctionCallFailedText;
    t_errorTextSet = outerSet;
    return result;
}

int IFunctionCall::RunFunction(NamedValues& inputs, NamedValues& parameters, NamedValues& results,
                               int asynchronous, QObject* notifyWindow)
{
    m_startTime = std::chrono::system_clock::now();
    if (!asynchronous)
        return ExecuteGuarded(inputs, parameters, results, m_strErrorText);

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
    run->errorText = m_strErrorText;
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
        t_runErrorText = &run->errorText;
        int result = ExecuteGuarded(run->inputs, run->parameters, run->results, run->errorText);
        t_runErrorText = nullptr;
        run->endTime = std::chrono::system_clock::now();
        run->result = result;
        run->done.store(true, std::memory_order_release);
        if (QCoreApplication* application = QCoreApplication::instance()) {
            const unsigned id = run->id;
            QMetaObject::invokeMethod(
                application,
                [this, notify, alive, id] {
                    if (alive.expired())
                        return;
                    if (auto* handler = dynamic_cast<IMessageHandler*>(notify.data())) {
                        handler->OnMessage(WM_FUNCTION_RUN_END, id, reinterpret_cast<LPARAM>(this));
                    } else if (OnRunEnd(id)) {
                        // Nobody is left to acknowledge: the run ends unacknowledged
                        // rather than staying "running" with its items locked.
                        m_nRunState = RUN_STATE_ENDED;
                    }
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

int IFunctionCall::StopThread()
{
    if (m_currentRun) {
        m_currentRun->abandoned.store(true);
        m_stoppedRuns.push_back(std::move(m_currentRun));
        m_currentRun.reset();
    }
    m_nThreadExitCode = 1;
    m_nRunState = RUN_STATE_ENDED;
    return 0;
}

bool IFunctionCall::OnRunEnd(WPARAM runId)
{
    if (m_currentRun && m_currentRun->id == runId && m_currentRun->done.load(std::memory_order_acquire)) {
        std::shared_ptr<CFunctionRun> run = std::move(m_currentRun);
        m_currentRun.reset();
        run->guard.reset();
        m_runInputs = std::move(run->inputs);
        m_runParameters = std::move(run->parameters);
        m_runResults = std::move(run->results);
        m_strErrorText = run->errorText;
        m_endTime = run->endTime;
        m_nThreadExitCode = run->result;
        return true;
    }
    auto it = std::find_if(m_stoppedRuns.begin(), m_stoppedRuns.end(),
                           [runId](const auto& run) { return run->id == runId; });
    if (it != m_stoppedRuns.end() && (*it)->done.load(std::memory_order_acquire)) {
        DiscardRun(**it);
        m_stoppedRuns.erase(it);
    }
    return false;
}

void IFunctionCall::DiscardRun(CFunctionRun& run)
{
    run.guard.reset();
    if (!run.done.load(std::memory_order_acquire))
        return;  // still computing: its values stay with the thread
    // Results that are not the run's own inputs were made by the body: delete them.
    std::vector<INewData*> used;
    CollectItems(run.inputs, used);
    CollectItems(run.parameters, used);
    std::vector<INewData*> made;
    CollectItems(run.results, made);
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (INewData* item : made)
        if (std::find(used.begin(), used.end(), item) == used.end())
            delete item;
    run.results.clear();
}

void IFunctionCall::CHECK_MAT(const cv::Mat& first, const cv::Mat& second, unsigned flags, const QString& message)
{
    struct Check {
        unsigned bit;
        const char* text;
        bool (*differs)(const cv::Mat&, const cv::Mat&);
    };
    static const Check checks[] = {
        {0x1, "The Matrix sizes should be same!",
         [](const cv::Mat& a, const cv::Mat& b) { return a.rows != b.rows || a.cols != b.cols; }},
        {0x2, "The Matrix channels should be same!",
         [](const cv::Mat& a, const cv::Mat& b) { return a.channels() != b.channels(); }},
        {0x4, "The Matrix types should be same!",
         [](const cv::Mat& a, const cv::Mat& b) { return a.type() != b.type(); }},
        {0x100, "The Matrix should be with same columns!",
         [](const cv::Mat& a, const cv::Mat& b) { return a.cols != b.cols; }},
    };
    for (const Check& check : checks) {
        if ((flags & check.bit) && check.differs(first, second)) {
            std::string text = message.isEmpty() ? std::string(check.text) : message.toStdString();
            cv::error(cv::Error::StsBadArg, text, "IFunctionCall::CHECK_MAT", __FILE__, __LINE__);
        }
    }
}

cv::Mat GetGrayMat(const cv::Mat& matrix)
{
    if (matrix.type() != CV_8UC3)
        return matrix;
    cv::Mat gray;
    cv::cvtColor(matrix, gray, cv::COLOR_BGR2GRAY);
    return gray;
}
