/*
 * Tests the cross-thread message layer and the worker threads that use it. PostMessage and
 * SendMessage carry Windows-style messages to an object that is both a QObject and an
 * IMessageHandler, and the handler runs on the UI thread. CWorkerThread runs a callable on its own
 * thread and keeps its exit code. CRecorder is the receiver in every test: it logs each message
 * with the thread that handled it and takes over running-info records. The tests wait with
 * QTest::qWaitFor, which processes events, so posted messages are handled while they wait.
 */
#include "platform/Messages.h"
#include "platform/RunningInfo.h"
#include "platform/WorkerThread.h"

#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

// Being a QObject lets messages be queued to it, and IMessageHandler is what handles them; a plain
// QObject is refused by PostMessage.
class CRecorder : public QObject, public IMessageHandler
{
public:
    struct Message { unsigned message; WPARAM wParam; LPARAM lParam; QThread* thread; };
    std::vector<Message> messages;
    // Owns the records that arrive with WM_RUNNING_INFO, so they are freed together with the
    // recorder.
    std::vector<std::unique_ptr<CRunningInfoRecord>> records;

    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({message, wParam, lParam, QThread::currentThread()});
        // The record pointer in lParam goes into a unique_ptr, which takes ownership and deletes
        // it when the recorder ends.
        if (message == WM_RUNNING_INFO)
            records.emplace_back(reinterpret_cast<CRunningInfoRecord*>(lParam));
        // Answers wParam + 1 so a sender can tell its own message was handled: 41 comes back as
        // 42.
        return static_cast<LRESULT>(wParam) + 1;
    }
};

}  // namespace

TEST(Messages, NumbersAreTheWindowMessageNumbers)
{
    EXPECT_EQ(WM_VIDEO_STEP, 1124u);
    EXPECT_EQ(WM_FUNCTION_RUN_END, 1224u);
    EXPECT_EQ(WM_RUNNING_INFO, 2024u);
    EXPECT_EQ(WM_ADD_RESULT_GROUP, 2025u);
}

TEST(Messages, PostedFromAWorkerArriveOnTheUiThreadInOrder)
{
    CRecorder recorder;
    auto worker = CWorkerThread::Start([&] {
        for (WPARAM i = 0; i < 3; ++i)
            PostMessage(&recorder, WM_USER + 7, i, 40);
        return 5;
    });
    ASSERT_TRUE(worker);
    // qWaitFor keeps this thread's event loop running, and that is what delivers the posted
    // messages; without it they would stay queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.messages.size() == 3; }, 5000));
    for (WPARAM i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.messages[i].wParam, i);
        // Posted from the worker, but handled on this test thread, in the order they were posted.
        EXPECT_EQ(recorder.messages[i].thread, QThread::currentThread());
    }
    ASSERT_TRUE(worker->Wait(5000));
    EXPECT_EQ(worker->GetExitCode(), 5);
}

TEST(Messages, SendFromAWorkerBlocksForTheAnswer)
{
    CRecorder recorder;
    std::promise<LRESULT> answer;
    auto worker = CWorkerThread::Start([&] {
        // SendMessage blocks the worker until the UI thread has handled the message, so the
        // promise is set only once the answer exists.
        answer.set_value(SendMessage(&recorder, WM_USER + 1, 41, 0));
        return 0;
    });
    auto future = answer.get_future();
    // Polling with a zero wait lets qWaitFor run events; blocking on future.get() here would stop
    // the event loop that the send needs and deadlock.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }, 5000));
    EXPECT_EQ(future.get(), 42);
    // On the UI thread the handler is called directly: wParam 1 gives back 2.
    EXPECT_EQ(SendMessage(&recorder, WM_USER + 1, 1, 0), 2) << "direct on the UI thread";
    worker->Wait(5000);
}

TEST(Messages, MessageForAGoneReceiverIsDropped)
{
    auto recorder = std::make_unique<CRecorder>();
    // Posting succeeds while the receiver lives; the message is queued and not yet handled when
    // the receiver is destroyed.
    EXPECT_TRUE(PostMessage(recorder.get(), WM_USER, 0, 0));
    recorder.reset();
    QCoreApplication::processEvents();  // must not reach the destroyed receiver
    QObject plain;
    EXPECT_FALSE(PostMessage(&plain, WM_USER, 0, 0)) << "not a message handler";
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
}

TEST(WorkerThread, ExitCodeIsOneWhileRunningAndExceptionsEndAsMinusOne)
{
    std::promise<void> gate;
    auto opened = gate.get_future().share();
    // The worker blocks on a shared future so its exit code can be read while it is still running.
    auto running = CWorkerThread::Start([opened] {
        opened.wait();
        return 7;
    });
    auto throwing = CWorkerThread::Start([]() -> int { throw std::runtime_error("x"); });
    EXPECT_FALSE(running->HasEnded());
    // A worker that is still running reports 1 as its exit code.
    EXPECT_EQ(running->GetExitCode(), 1);
    // Gives up after 10 ms because the gate is still closed.
    EXPECT_FALSE(running->Wait(10));
    gate.set_value();
    ASSERT_TRUE(running->Wait(5000));
    EXPECT_EQ(running->GetExitCode(), 7);
    ASSERT_TRUE(throwing->Wait(5000));
    EXPECT_EQ(throwing->GetExitCode(), -1);
    EXPECT_TRUE(CWorkerThread::WaitForAll(5000));
}

TEST(RunningInfo, RecordsReachTheReceiverFromAnyThread)
{
    CRecorder recorder;
    // Records from any thread go to this receiver until it is cleared, which happens before the
    // recorder is destroyed.
    SetRunningInfoReceiver(&recorder);
    SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("source"), QStringLiteral("content"));
    auto worker = CWorkerThread::Start([] {
        SendRunningInfo(RUNNING_INFO_WARNING, QStringLiteral("worker"), QStringLiteral("late"));
        return 0;
    });
    // One record comes from this thread and one from the worker; both arrive as WM_RUNNING_INFO,
    // and the test expects this thread's record first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.records.size() == 2; }, 5000));
    SetRunningInfoReceiver(nullptr);
    EXPECT_EQ(recorder.records[0]->m_nInfoType, RUNNING_INFO_ERROR);
    EXPECT_EQ(recorder.records[0]->m_strSource, "source");
    EXPECT_EQ(recorder.records[1]->m_strContent, "late");
    EXPECT_EQ(GetRunningInfoTypeName(RUNNING_INFO_NORMAL), "Normal");
    EXPECT_EQ(GetRunningInfoTypeName(RUNNING_INFO_WARNING), "Warning");
    EXPECT_EQ(GetRunningInfoTypeName(RUNNING_INFO_ERROR), "Error");
    worker->Wait(5000);
}
