/*
 * Tests how IFunctionCall runs a body, using small function objects whose bodies the tests supply
 * as lambdas. CTestFunction forwards FunctionExcute to its body, so each test picks the result,
 * the error text and the result values. CCountedItem and CReleasedFunction count their
 * destructions so the tests can check who frees what. Synchronous runs (fourth argument 0) check
 * how exceptions and result codes become error texts. Asynchronous runs (fourth argument 1) post
 * their outcome to a RunOutcomeRecorder or QObject, and most tests hold the body on a promise gate
 * to control when it finishes relative to StopThread, SetRunState, a new run, a closed window or
 * Release. The last test checks the texts CHECK_MAT raises.
 */
#include "calls/ArgumentHelpers.h"
#include "calls/FunctionCall.h"
#include "data/NewData.h"
#include "platform/WorkerThread.h"
#include "support/RunOutcomeRecorder.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <stdexcept>

namespace {

// A function whose body is given by the test.
class CTestFunction : public IFunctionCall
{
public:
    using Body = std::function<int(CTestFunction&, NamedValues&, NamedValues&, NamedValues&)>;
    // Takes the body by move; every test function is built with the same fixed base constructor
    // arguments.
    explicit CTestFunction(Body body)
        : IFunctionCall(2, 0, QStringLiteral("test"), 0, QString(), 0), m_body(std::move(body))
    {
    }
    // Called for each run on whichever thread runs the body; passing *this lets a body call
    // SetErrorText or IsStopRequested on the very object being run.
    int FunctionExcute(NamedValues& inputs, NamedValues& parameters, NamedValues& results) override
    {
        return m_body(*this, inputs, parameters, results);
    }

private:
    // Stored by value, so whatever the lambda captures by reference (gates, counters, test locals)
    // must outlive every run of this object, including stopped runs that still compute.
    Body m_body;
};

// Matrix item that counts its destructions.
class CCountedItem : public CNewDataMatrixData
{
public:
    // Shared by all tests; each test that reads it first resets it to zero, since earlier tests
    // leave their deletions counted.
    static inline int s_destroyed = 0;
    // Counts every destruction, whether by the run machinery, a test's delete or a stack item
    // leaving scope, so checks must be made before a stack CCountedItem goes out of scope.
    ~CCountedItem() override { ++s_destroyed; }
};

// Builds an unnamed value that only points at the item, the form in which tests pass items in and
// bodies hand them back as results.
CNamedValue ItemValue(INewData* item)
{
    CNamedValue value;
    value.m_value.SetObjectPointer(item);
    return value;
}

// A function object that reports its destruction, for the tests of Release.
class CReleasedFunction : public CTestFunction
{
public:
    // The flag is owned by the test and must outlive this object, because the destructor writes
    // through the reference whenever the object is finally deleted.
    CReleasedFunction(Body body, bool& destroyed) : CTestFunction(std::move(body)), m_destroyed(destroyed) {}
    ~CReleasedFunction() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

}  // namespace

// Each row gives a body plus the result and the error-text prefix that a synchronous RunFunction
// must produce.
TEST(FunctionRun, SynchronousBoundaryTurnsEveryFailureIntoAnErrorText)
{
    struct Case {
        const char* what;
        CTestFunction::Body body;
        int result;
        QString textStart;
    };
    // Every kind of exception becomes -1 with a text taken from the exception where it has one.
    // Plain return codes pass through unchanged, and a negative code with no text set gets the
    // generic validation message.
    const Case cases[] = {
        {"cv::Exception",
         [](auto&, auto&, auto&, auto&) -> int { CV_Error(cv::Error::StsBadArg, "bad size"); },
         -1, QStringLiteral("OpenCV(")},
        {"std::exception", [](auto&, auto&, auto&, auto&) -> int { throw std::runtime_error("broken"); }, -1,
         QStringLiteral("broken")},
        {"anything else", [](auto&, auto&, auto&, auto&) -> int { throw 42; }, -1,
         QStringLiteral("function call failed with an unknown exception!")},
        {"negative without text", [](auto&, auto&, auto&, auto&) { return -3; }, -3,
         QStringLiteral("function call failed! please validate the parameters!")},
        {"warning with text",
         [](CTestFunction& f, auto&, auto&, auto&) {
             f.SetErrorText(QStringLiteral("get zero circle."));
             return 1;
         },
         1, QStringLiteral("get zero circle.")},
        {"success", [](auto&, auto&, auto&, auto&) { return 0; }, 0, QString()},
    };
    // A new object for each row keeps one row's error text out of the next, since a later success
    // keeps an earlier text.
    for (const Case& c : cases) {
        CTestFunction function(c.body);
        NamedValues in, params, results;
        EXPECT_EQ(function.RunFunction(in, params, results, 0, nullptr), c.result) << c.what;
        EXPECT_TRUE(function.GetErrorText().startsWith(c.textStart)) << c.what << ": "
                                                                      << function.GetErrorText().toStdString();
        // A synchronous run returns with the state back to idle whatever happened, thrown
        // exceptions included.
        EXPECT_EQ(function.GetRunState(), RUN_STATE_IDLE) << c.what;
    }
}

// The stored text is the whole formatted cv::Exception message, so it carries both the body's
// message and the error-code part.
TEST(FunctionRun, CvExceptionTextIsTheFullFormattedMessage)
{
    CTestFunction function([](auto&, auto&, auto&, auto&) -> int {
        CV_Error(cv::Error::StsBadArg, "bad size");
    });
    NamedValues in, params, results;
    function.RunFunction(in, params, results, 0, nullptr);
    EXPECT_TRUE(function.GetErrorText().contains(QStringLiteral("bad size")));
    EXPECT_TRUE(function.GetErrorText().contains(QStringLiteral("(-5:Bad argument)")));
}

// An asynchronous start returns FUNCTION_RUN_ASYNCHRONOUS at once with the state RUNNING. It later
// posts a completion carrying the object, the result, the error text, the results and the
// parameters the run used.
TEST(FunctionRun, AsynchronousRunPostsItsResultWithTheObject)
{
    CTestFunction function([](CTestFunction& f, NamedValues& in, NamedValues& params, NamedValues& results) {
        f.SetErrorText(QStringLiteral("only a warning"));
        // Doubles the parameter, so 21 becomes 42, which turns up in the completion's results
        // rather than in the caller's.
        results.push_back(CNamedValue::ConstructInt(QString(), params[0].m_value.GetInt() * 2));
        return 1;
    });
    RunOutcomeRecorder receiver;
    NamedValues in, params{CNamedValue::ConstructInt(QStringLiteral("x"), 21)}, results;
    EXPECT_EQ(function.RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    EXPECT_EQ(function.GetRunState(), RUN_STATE_RUNNING);
    EXPECT_TRUE(results.empty()) << "the worker has its own copies";

    // qWaitFor processes events while it waits, which lets the queued completion reach the
    // receiver on this thread; 5000 ms is only an upper bound.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !receiver.outcomes.empty(); }, 5000));
    const auto& completion = receiver.outcomes.front();
    EXPECT_EQ(completion.function, &function);
    // Marked current because no stop or later run has replaced this one.
    EXPECT_TRUE(completion.current);
    // The result is known as soon as the completion arrives, thread ended or not.
    EXPECT_EQ(completion.result, 1);
    // Text set by the body on the worker is visible both on the object and in the completion.
    EXPECT_EQ(function.GetErrorText(), "only a warning");
    EXPECT_EQ(completion.errorText, "only a warning");
    ASSERT_EQ(completion.results.size(), 1u);
    EXPECT_EQ(completion.results[0].m_value.GetInt(), 42);
    ASSERT_EQ(completion.parameters.size(), 1u) << "the values it ran with come back with it";
    EXPECT_EQ(completion.parameters[0].m_value.GetInt(), 21);
    // By the time the completion has been received, the run's end time has been set.
    EXPECT_TRUE(function.GetEndTime().isValid());
}

// Even std::bad_alloc thrown on the worker is caught there and reported as -1 with a nonempty
// text, so it does not escape the thread.
TEST(FunctionRun, AsynchronousExceptionBecomesMinusOne)
{
    CTestFunction function([](auto&, auto&, auto&, auto&) -> int { throw std::bad_alloc(); });
    RunOutcomeRecorder receiver;
    NamedValues in, params, results;
    function.RunFunction(in, params, results, 1, &receiver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !receiver.outcomes.empty(); }, 5000));
    EXPECT_EQ(receiver.outcomes.front().result, -1);
    EXPECT_FALSE(function.GetErrorText().isEmpty());
}

TEST(FunctionRun, StoppedRunIsAbandonedAndItsLateResultsDiscarded)
{
    CCountedItem::s_destroyed = 0;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // The first run gets wait=1 and blocks on the gate. The second run, started after params is
    // set to 0, runs straight through, so the two runs of one object overlap.
    CTestFunction function([opened](CTestFunction& f, NamedValues& in, NamedValues& params, NamedValues& results) {
        if (params[0].ToInt())
            opened.wait();  // the first run computes until the test lets it go
        // The input item comes back as a result next to a newly made item, so the test can tell an
        // item the run made from one it was given.
        auto* input = in[0].m_value.GetObjectPointer();
        auto* made = new CCountedItem;
        made->SetValue(cv::Mat::ones(2, 2, CV_8U));
        results.push_back(ItemValue(made));
        results.push_back(ItemValue(input));  // in/out item comes back too
        f.SetErrorText(QStringLiteral("late text"));
        return 0;
    });

    CNewDataMatrixData input;
    input.SetName(QStringLiteral("input"));
    RunOutcomeRecorder receiver;
    NamedValues in{ItemValue(&input)}, params{CNamedValue::ConstructInt(QStringLiteral("wait"), 1)}, results;
    ASSERT_EQ(function.RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    // Changing the caller's params after the first start only affects the next run, since the
    // worker computes with its own copies.
    params[0] = CNamedValue::ConstructInt(QStringLiteral("wait"), 0);

    // While the run uses the item it may be neither overwritten nor deleted.
    EXPECT_NE(input.QueryListeners(1), 0);
    EXPECT_NE(input.QueryListeners(2), 0);

    // StopThread abandons the run without waiting for it: the state becomes ENDED with exit code 1
    // while the thread still computes and still holds the item.
    function.StopThread();
    EXPECT_EQ(function.GetRunState(), RUN_STATE_ENDED);
    function.StopThread();  // twice is harmless
    EXPECT_EQ(function.GetThreadExitCode(), 1);
    EXPECT_TRUE(function.HasRunningThread());
    EXPECT_NE(input.QueryListeners(2), 0) << "the stopped run still computes with the item";

    // The user acknowledges and runs again while the stopped run still computes.
    function.SetRunState(RUN_STATE_IDLE);
    // A new run is accepted once the state is idle again, even though the stopped run's thread is
    // still alive.
    ASSERT_EQ(function.RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.outcomes.size() == 1; }, 5000));
    // The second run reports first and as current, with both results, while the stopped run still
    // blocks on the gate.
    EXPECT_TRUE(receiver.outcomes[0].current);
    EXPECT_EQ(receiver.outcomes[0].result, 0);
    ASSERT_EQ(receiver.outcomes[0].results.size(), 2u);
    EXPECT_NE(input.QueryListeners(2), 0) << "the stopped run still holds the item";

    // Opening the gate lets the stopped run finish; its late completion arrives marked not
    // current.
    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.outcomes.size() == 2; }, 5000));
    EXPECT_FALSE(receiver.outcomes[1].current);
    // The late run's own result item is deleted; the input item is left alone.
    EXPECT_EQ(CCountedItem::s_destroyed, 1);
    // The item's listener count drops to zero only now, after both runs have let it go.
    EXPECT_EQ(input.QueryListeners(2), 0);
    EXPECT_TRUE(receiver.outcomes[1].results.empty()) << "the late run hands back nothing";
    // Discarding the late outcome leaves the results already delivered for the current run
    // untouched.
    EXPECT_EQ(receiver.outcomes[0].results.size(), 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !function.HasRunningThread(); }, 5000));

    // The test owns the current run's results: it deletes the item the body made and leaves the
    // stack input alone.
    for (auto& value : receiver.outcomes[0].results) {
        auto* item = value.m_value.GetObjectPointer();
        if (item != &input)
            delete item;
    }
}

// A list result travels in its own carrier: a stopped run that returns one
// frees it when its late completion is discarded, and deletes its result items
// as items (a list taken for an item would be deleted through the wrong type).
TEST(FunctionRun, StoppedRunWithAListResultFreesTheListAndItsItems)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // A weak pointer watches the list without keeping it alive, so expiry shows the discarded
    // completion really freed it.
    std::weak_ptr<const CMatrixListResult> list;
    // Both list entries share this matrix's buffer; a refcount back at 1 means no surviving copy
    // still references it.
    const cv::Mat level(4, 4, CV_8UC1, cv::Scalar(1));
    // Captures list and level by reference because the body writes and reads these test locals;
    // the gate future is copied.
    CTestFunction function([&, opened](auto&, auto&, auto&, NamedValues& results) {
        opened.wait();
        AddMatrixListResult({level, level}, results);
        list = results.back().m_value.GetMatrixList();
        results.push_back(ItemValue(new CCountedItem));
        return 0;
    });
    CCountedItem::s_destroyed = 0;
    RunOutcomeRecorder receiver;
    NamedValues in, params, results;
    ASSERT_EQ(function.RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    // Stopped before the body passes the gate, so its only completion is the late, non-current
    // one.
    function.StopThread();
    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.outcomes.size() == 1; }, 5000));
    EXPECT_FALSE(receiver.outcomes[0].current);
    EXPECT_TRUE(list.expired()) << "the discarded list is freed";
    EXPECT_EQ(level.u->refcount, 1) << "no result still shares the matrix";
    // The single CCountedItem is freed as an item even though it follows the list entry in the
    // results.
    EXPECT_EQ(CCountedItem::s_destroyed, 1);
}

// The temporary copies a stopped run was given (in/out items) go with it once
// it has ended; the workspace items it was given stay, even when handed back.
TEST(FunctionRun, StoppedRunDeletesItsTemporaryCopiesButNoWorkspaceItem)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    CTestFunction function([opened](auto&, NamedValues& in, NamedValues& params, NamedValues& results) {
        opened.wait();
        results.push_back(params[0]);  // the worked-on copy comes back
        results.push_back(in[0]);
        return 0;
    });
    CCountedItem::s_destroyed = 0;
    // A stack item stands for a workspace item: the run must never delete it, so the count must
    // come only from the copy.
    CCountedItem workspaceItem;
    auto* copy = new CCountedItem;
    // The flag set to 1 marks this heap item as a temporary copy the run may free. It is passed
    // twice and handed back once, yet must be deleted exactly once.
    copy->SetNewItemFlag(1);
    RunOutcomeRecorder receiver;
    NamedValues in{ItemValue(&workspaceItem)}, params{ItemValue(copy), ItemValue(copy)}, results;
    ASSERT_EQ(function.RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    function.StopThread();
    EXPECT_EQ(CCountedItem::s_destroyed, 0) << "nothing is freed while the run computes";
    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.outcomes.size() == 1; }, 5000));
    EXPECT_EQ(CCountedItem::s_destroyed, 1) << "the copy, once";
    // The run has also released the workspace item, while leaving it alive.
    EXPECT_EQ(workspaceItem.QueryListeners(2), 0);
}

// Stopping a run sets its stop flag: a long body sees it and ends early,
// through its context or through the function's own IsStopRequested.
TEST(FunctionRun, StopFlagReachesTheRunningBody)
{
    // Overrides RunBody too. With an input it polls the context's stop flag; with none it falls
    // back to FunctionExcute, which polls the object's IsStopRequested, so the loop covers both
    // routes.
    class CLongFunction : public IFunctionCall
    {
    public:
        CLongFunction() : IFunctionCall(2, 0, QStringLiteral("long"), 0, QString(), 0) {}
        int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override
        {
            while (!IsStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // -7 and -8 only give the stopped body a way to end; the test checks that the outcome
            // is not current, not these values.
            return -7;
        }
        int RunBody(CRunContext& context, NamedValues& inputs, NamedValues& parameters, NamedValues& results) override
        {
            // Progress 50 is the signal the test waits for, so it knows the body has started
            // before it stops the run.
            context.SetProgress(50);
            if (inputs.empty())
                return FunctionExcute(inputs, parameters, results);
            while (!context.IsStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return -8;
        }
    };
    for (bool throughContext : {true, false}) {
        SCOPED_TRACE(throughContext);
        CLongFunction function;
        RunOutcomeRecorder receiver;
        NamedValues in, params, results;
        if (throughContext)
            in.push_back(CNamedValue::ConstructInt(QStringLiteral("n"), 1));
        // -1 is the progress reported when no run is going: before the start and again right after
        // StopThread.
        EXPECT_EQ(function.GetRunProgress(), -1);
        ASSERT_EQ(function.RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
        ASSERT_TRUE(QTest::qWaitFor([&] { return function.GetRunProgress() == 50; }, 5000));
        EXPECT_FALSE(function.IsStopRequested()) << "the UI thread runs no body";
        function.StopThread();
        EXPECT_EQ(function.GetRunProgress(), -1);
        // Without the stop flag reaching the body, it would loop forever and the thread would
        // never end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !function.HasRunningThread(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.outcomes.size() == 1; }, 5000));
        EXPECT_FALSE(receiver.outcomes[0].current);
    }
}

// A stopped run still computing and the next run of the same function each
// write their own error text.
TEST(FunctionRun, ConcurrentRunsKeepTheirOwnErrorTexts)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // The run to be stopped is the one with an input. It sets its text only after the gate opens,
    // which is after the current run has already reported.
    CTestFunction function([opened](CTestFunction& f, NamedValues& in, auto&, auto&) {
        if (!in.empty()) {  // the run that will be stopped
            opened.wait();
            f.SetErrorText(QStringLiteral("stopped run"));
            return 3;
        }
        f.SetErrorText(QStringLiteral("current run"));
        return 2;
    });
    RunOutcomeRecorder receiver;
    NamedValues first{CNamedValue::ConstructInt(QStringLiteral("n"), 1)}, in, params, results;
    ASSERT_EQ(function.RunFunction(first, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    function.StopThread();
    function.SetRunState(RUN_STATE_IDLE);
    ASSERT_EQ(function.RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.outcomes.size() == 1; }, 5000));
    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.outcomes.size() == 2; }, 5000));
    EXPECT_TRUE(receiver.outcomes[0].current);
    EXPECT_EQ(receiver.outcomes[0].result, 2);
    // The stopped run's later SetErrorText did not overwrite the object's text from the current
    // run.
    EXPECT_EQ(function.GetErrorText(), "current run");
}

TEST(FunctionRun, AsynchronousRunRefusedWhileOneIsCurrent)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    CTestFunction function([opened](auto&, auto&, auto&, auto&) {
        opened.wait();
        return 0;
    });
    RunOutcomeRecorder receiver;
    NamedValues in, params, results;
    ASSERT_EQ(function.RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    // A second asynchronous start while the first is still current returns -1 and starts nothing,
    // so the receiver gets one outcome only.
    EXPECT_EQ(function.RunFunction(in, params, results, 1, &receiver), -1);
    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.outcomes.size() == 1; }, 5000));
    EXPECT_EQ(receiver.outcomes[0].result, 0);
}

TEST(FunctionRun, AFailureIsNeverExplainedByAnEarlierRunsText)
{
    // The first call fails with its own text X, the second succeeds and the third fails with no
    // text set. The third must get FunctionCallFailedText instead of the stale X.
    int call = 0;
    CTestFunction function([&call](CTestFunction& f, auto&, auto&, auto&) {
        if (++call == 1) {
            f.SetErrorText(QStringLiteral("X"));
            return -1;
        }
        // Call 2 returns 0 and call 3 returns -2.
        return call == 2 ? 0 : -2;
    });
    NamedValues in, params, results;
    EXPECT_EQ(function.RunFunction(in, params, results, 0, nullptr), -1);
    EXPECT_EQ(function.GetErrorText(), "X");
    EXPECT_EQ(function.RunFunction(in, params, results, 0, nullptr), 0);
    EXPECT_EQ(function.GetErrorText(), "X") << "a later success keeps the text";
    EXPECT_EQ(function.RunFunction(in, params, results, 0, nullptr), -2);
    EXPECT_EQ(function.GetErrorText(), FunctionCallFailedText);
}

TEST(FunctionRun, CompletionForAGoneWindowDoesNotLeaveTheRunStuck)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    CTestFunction function([opened](auto&, auto&, auto&, auto&) {
        opened.wait();
        return 0;
    });
    CNewDataMatrixData input;
    NamedValues in{ItemValue(&input)}, params, results;
    auto receiver = std::make_unique<RunOutcomeRecorder>();
    ASSERT_EQ(function.RunFunction(in, params, results, 1, receiver.get()), FUNCTION_RUN_ASYNCHRONOUS);
    // Destroying the receiver before the completion is posted must not leave the state RUNNING.
    // The run still ends with exit code 0 and releases the item.
    receiver.reset();  // the window closes while the body computes
    gate.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return function.GetRunState() == RUN_STATE_ENDED; }, 5000));
    EXPECT_EQ(function.GetThreadExitCode(), 0);
    EXPECT_EQ(input.QueryListeners(2), 0) << "the item is free again";

    RunOutcomeRecorder next;
    // Acknowledging the run lets a new run on a new receiver proceed as usual.
    function.SetRunState(RUN_STATE_IDLE);
    EXPECT_EQ(function.RunFunction(in, params, results, 1, &next), FUNCTION_RUN_ASYNCHRONOUS);
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.outcomes.size() == 1; }, 5000));
    EXPECT_TRUE(next.outcomes[0].current);
}

// A run whose window is gone, or does not take the outcome, ends
// unacknowledged: nothing will show its results, so they go, with the temporary
// copies it was given; the workspace items it was given stay.
TEST(FunctionRun, AnOutcomeNobodyTakesIsDiscarded)
{
    for (const bool windowGone : {true, false}) {
        SCOPED_TRACE(windowGone ? "window gone" : "window that takes nothing");
        CCountedItem::s_destroyed = 0;
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        CTestFunction function([opened](auto&, NamedValues& in, NamedValues& params, NamedValues& results) {
            opened.wait();
            results.push_back(ItemValue(new CCountedItem));
            results.push_back(params[0]);  // the worked-on copy comes back
            results.push_back(in[0]);
            return 0;
        });
        CCountedItem workspaceItem;
        auto* copy = new CCountedItem;
        copy->SetNewItemFlag(1);
        // A bare QObject stands for a window that exists but does not take the outcome.
        auto window = std::make_unique<QObject>();
        NamedValues in{ItemValue(&workspaceItem)}, params{ItemValue(copy)}, results;
        ASSERT_EQ(function.RunFunction(in, params, results, 1, window.get()), FUNCTION_RUN_ASYNCHRONOUS);
        if (windowGone)
            window.reset();
        gate.set_value();
        // Unacknowledged, the run ends in ENDED, which is what the test waits for since no
        // receiver records anything.
        ASSERT_TRUE(QTest::qWaitFor([&] { return function.GetRunState() == RUN_STATE_ENDED; }, 5000));
        EXPECT_EQ(function.GetThreadExitCode(), 0);
        EXPECT_EQ(CCountedItem::s_destroyed, 2) << "the body's item and the copy, once each";
        EXPECT_EQ(workspaceItem.QueryListeners(2), 0);
    }
}

TEST(FunctionRun, StoppedRunOfAGoneWindowIsStillDiscarded)
{
    CCountedItem::s_destroyed = 0;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    CTestFunction function([opened](auto&, auto&, auto&, NamedValues& results) {
        opened.wait();
        results.push_back(ItemValue(new CCountedItem));
        return 0;
    });
    CNewDataMatrixData input;
    NamedValues in{ItemValue(&input)}, params, results;
    auto receiver = std::make_unique<RunOutcomeRecorder>();
    ASSERT_EQ(function.RunFunction(in, params, results, 1, receiver.get()), FUNCTION_RUN_ASYNCHRONOUS);
    // Stop first, then close the window. The late completion has no receiver, yet the item the
    // body made is still deleted and the input released.
    function.StopThread();
    receiver.reset();
    gate.set_value();
    // Waiting on the count, since nothing is recorded for a stopped run whose window is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CCountedItem::s_destroyed == 1; }, 5000));
    EXPECT_EQ(input.QueryListeners(2), 0);
}

TEST(FunctionRun, ReleaseDestroysAtZero)
{
    // Static so the local struct's destructor can reach it without a capture.
    static int destroyed;
    destroyed = 0;
    struct CCounted : CTestFunction {
        using CTestFunction::CTestFunction;
        ~CCounted() override { ++destroyed; }
    };
    auto* function = new CCounted([](auto&, auto&, auto&, auto&) { return 0; });
    // Since one AddRef and two Releases end in deletion, the object starts with one reference. The
    // first Release keeps it and the second deletes it.
    function->AddRef();
    function->Release();
    EXPECT_EQ(destroyed, 0);
    function->Release();
    EXPECT_EQ(destroyed, 1);
}

// Released while runs compute: one grace period for all of them, then the
// object is kept and deletes itself when the last run's completion arrives,
// discarding every run's results and telling the window nothing.
TEST(FunctionRun, ReleaseWithComputingRunsWaitsOnceAndDeletesAfterTheLastRun)
{
    for (bool lastStopped : {true, false}) {
        SCOPED_TRACE(lastStopped ? "three stopped runs" : "two stopped runs and the current one");
        CCountedItem::s_destroyed = 0;
        bool destroyed = false;
        // One gate per run, picked by the run's input value, so the test can end the runs one at a
        // time.
        std::promise<void> gates[3];
        std::shared_future<void> opened[3];
        for (int i = 0; i < 3; ++i)
            opened[i] = gates[i].get_future().share();
        auto* function = new CReleasedFunction(
            [&opened](auto&, NamedValues& in, auto&, NamedValues& results) {
                opened[in[0].ToInt()].wait();
                results.push_back(ItemValue(new CCountedItem));
                return 0;
            },
            destroyed);
        RunOutcomeRecorder receiver;
        for (int i = 0; i < 3; ++i) {
            NamedValues in{CNamedValue::ConstructInt(QStringLiteral("gate"), i)}, params, results;
            ASSERT_EQ(function->RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
            // The third run is stopped only in the first pass; in the second pass it is still the
            // current run when Release is called.
            if (i < 2 || lastStopped)
                function->StopThread();
            // Resetting to idle after each start is what lets the next asynchronous start be
            // accepted.
            function->SetRunState(RUN_STATE_IDLE);
        }

        QElapsedTimer timer;
        timer.start();
        // Release waits one grace period for all runs together. None ends within it, so the object
        // is kept and deletes itself after the last completion.
        function->Release();
        const qint64 elapsedMs = timer.elapsed();
        EXPECT_LT(elapsedMs, 4000) << "one grace period for all runs, not one each";
        EXPECT_FALSE(destroyed) << "its runs still compute";

        // The object stays until its last run has ended.
        for (int i = 0; i < 2; ++i) {
            gates[i].set_value();
            // Each ended run's item is deleted as its completion arrives, while the object stays
            // until the third run ends.
            ASSERT_TRUE(QTest::qWaitFor([&] { return CCountedItem::s_destroyed == i + 1; }, 5000));
            EXPECT_FALSE(destroyed);
        }
        gates[2].set_value();
        ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed; }, 5000));
        EXPECT_EQ(CCountedItem::s_destroyed, 3);
        EXPECT_TRUE(receiver.outcomes.empty()) << "the window no longer hears of a released object";
    }
}

TEST(FunctionRun, ReleaseDeletesAtOnceWhenTheRunsEndWithinTheGrace)
{
    CCountedItem::s_destroyed = 0;
    bool destroyed = false;
    auto* function = new CReleasedFunction(
        [](auto&, auto&, auto&, NamedValues& results) {
            // The 200 ms sleep lets both runs end within Release's grace period, so Release
            // deletes the object and both results before returning.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            results.push_back(ItemValue(new CCountedItem));
            return 0;
        },
        destroyed);
    RunOutcomeRecorder receiver;
    NamedValues in, params, results;
    ASSERT_EQ(function->RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    function->StopThread();
    function->SetRunState(RUN_STATE_IDLE);
    ASSERT_EQ(function->RunFunction(in, params, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    function->Release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(CCountedItem::s_destroyed, 2) << "both runs' results go with the object";
    // Their completions were queued before the threads ended; they find the object gone.
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.outcomes.empty());
}

TEST(FunctionRun, ActivateAndDeactivate)
{
    // A new object starts inactive; Activate and Deactivate switch IsActive on and off.
    CTestFunction function([](auto&, auto&, auto&, auto&) { return 0; });
    EXPECT_FALSE(function.IsActive());
    function.Activate();
    EXPECT_TRUE(function.IsActive());
    function.Deactivate();
    EXPECT_FALSE(function.IsActive());
}

TEST(CheckMat, RaisesTheFirstDifferenceWithItsText)
{
    struct Case { cv::Mat a, b; unsigned flags; QString message; const char* expected; };
    const cv::Mat m34 = cv::Mat::zeros(3, 4, CV_8UC1);
    // Each row differs from m34 in one property, and the expected text names that property; a
    // given message replaces the default text. With flags 0x100 a different column count fails,
    // while a 5x4 float matrix, which differs in rows and type, passes.
    const Case cases[] = {
        {m34, cv::Mat::zeros(3, 5, CV_8UC1), 7, QString(), "The Matrix sizes should be same!"},
        {m34, cv::Mat::zeros(3, 4, CV_8UC3), 7, QString(), "The Matrix channels should be same!"},
        {m34, cv::Mat::zeros(3, 4, CV_32FC1), 7, QString(), "The Matrix types should be same!"},
        {m34, cv::Mat::zeros(3, 4, CV_32FC1), 7, QStringLiteral("mine"), "mine"},
        {m34, cv::Mat::zeros(5, 5, CV_8UC1), 0x100, QString(), "The Matrix should be with same columns!"},
        {m34, cv::Mat::zeros(5, 4, CV_32FC1), 0x100, QString(), nullptr},
        {m34, m34, 7, QString(), nullptr},
    };
    for (const Case& c : cases) {
        try {
            // CHECK_MAT reports a difference by throwing cv::Exception with StsBadArg, its own
            // function name and the text. It returns normally when the matrices agree under the
            // flags.
            IFunctionCall::CHECK_MAT(c.a, c.b, c.flags, c.message);
            EXPECT_EQ(c.expected, nullptr) << "no exception, expected " << c.expected;
        } catch (const cv::Exception& e) {
            ASSERT_NE(c.expected, nullptr) << e.what();
            EXPECT_EQ(e.err, c.expected);
            EXPECT_EQ(e.code, cv::Error::StsBadArg);
            EXPECT_EQ(e.func, "IFunctionCall::CHECK_MAT");
        }
    }
}

