// Cost of running a trivial function through the function object, against
// calling its body directly, and the round trip of an asynchronous run.
#include "BenchMain.h"
#include "calls/FunctionCall.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

// DoNotOptimize keeps the parameter vector in use. The return value is the number of inputs, which
// is 1 for every caller here.
int TrivialBody(NamedValues& inputs, NamedValues& parameters, NamedValues& results)
{
    benchmark::DoNotOptimize(parameters.data());
    return static_cast<int>(inputs.size());
}

class CTrivialFunction : public IFunctionCall
{
public:
    CTrivialFunction() : IFunctionCall(2, 0, QStringLiteral("trivial"), 0, QString(), 0) {}
    int FunctionExcute(NamedValues& inputs, NamedValues& parameters, NamedValues& results) override
    {
        return TrivialBody(inputs, parameters, results);
    }
};

class CCompletionReceiver : public QObject
{
public:
    bool ended = false;

protected:
    // Any other custom event is ignored. Only an outcome marked current sets the function back to
    // idle and sets ended, and ended is what the round-trip loop waits for.
    void customEvent(QEvent* event) override
    {
        CRunEndEvent* end = CRunEndEvent::From(event);
        if (!end)
            return;
        const SRunOutcome outcome = end->Take();
        if (outcome.current) {
            outcome.function->SetRunState(RUN_STATE_IDLE);
            ended = true;
        }
    }
};

void BM_DirectBody(benchmark::State& state)
{
    NamedValues inputs(1), parameters(2), results;
    for (auto _ : state)
        benchmark::DoNotOptimize(TrivialBody(inputs, parameters, results));
}
BENCHMARK(BM_DirectBody);

void BM_SynchronousRun(benchmark::State& state)
{
    CTrivialFunction function;
    NamedValues inputs(1), parameters(2), results;
    for (auto _ : state)
        benchmark::DoNotOptimize(function.RunFunction(inputs, parameters, results, 0, nullptr));
}
BENCHMARK(BM_SynchronousRun);

void BM_AsynchronousRoundTrip(benchmark::State& state)
{
    auto* function = new CTrivialFunction;
    CCompletionReceiver receiver;
    NamedValues inputs(1), parameters(2), results;
    for (auto _ : state) {
        // ended is reset before each run. The loop then waits for the event to be posted and
        // delivered, so each iteration times a full round trip.
        receiver.ended = false;
        function->RunFunction(inputs, parameters, results, 1, &receiver);
        while (!receiver.ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    function->Release();
}
// Real time is used because most of each iteration is spent waiting in the event loop, not working
// on the CPU.
BENCHMARK(BM_AsynchronousRoundTrip)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
