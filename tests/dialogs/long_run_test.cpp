// A catalogue function's long loop in the real dialog: its progress shows
// while it runs on a worker; Stop ends it at its next step, the log says so
// and nothing it made comes back.

#include "functions_call_fixture.h"

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueRegistrar.h"

#include <QCheckBox>
#include <QProgressBar>

namespace {

// Steps until stopped; each step waits for the test's go-ahead.
class CLongLoop final : public TCatalogueFunction<CLongLoop>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"longloop";
    static constexpr const char16_t* Description = u"Steps until it is stopped.";
    static constexpr int Asynchronous = 1;
    static inline const SDeclaration Declarations[] = {IntNumber("steps", "10"), MatrixResult("dst_longloop")};
    static inline std::atomic<int> s_allowed{0};
    static inline std::atomic<int> s_made{0};
    int Run(CRunArguments& in, CRunResults& out)
    {
        const int steps = in.Int();
        out.Matrix(cv::Mat(1, 1, CV_32S, cv::Scalar(7)));  // made before the loop, never handed back when stopped
        for (int made = 0; made < steps; ++made) {
            if (!in.GoOn(made, steps))
                return out.Stopped();
            while (s_allowed.load() <= made && !in.Context().IsStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            s_made.store(made + 1);
        }
        return 0;
    }
};

using LongRunTest = FunctionsCallTest;

TEST_F(LongRunTest, ALongLoopShowsItsProgressAndStopsAtItsNextStep)
{
    CCallTestGroup kit(QStringLiteral("Kit test functions"));
    auto* loop = new CLongLoop(2, 0, QString::fromUtf16(CLongLoop::Name), 0, QString::fromUtf16(CLongLoop::Description),
                               CLongLoop::Asynchronous);
    CCatalogueRegistrar::Declare(*loop, CLongLoop::Declarations);
    kit.Add(loop);
    ASSERT_EQ(kit.Load(functionsRoot), 0);
    CLongLoop::s_allowed = 3;
    CLongLoop::s_made = 0;

    Show(&kit, loop);
    EXPECT_TRUE(dialog->GetAsynchronousBox()->isChecked()) << "the function's asynchronous default";
    Click(dialog->GetRunButton());
    QProgressBar* bar = dialog->GetProgressBar();
    ASSERT_TRUE(WaitFor([&] { return bar->isVisible() && bar->value() == 30; })) << bar->value();
    EXPECT_EQ(CLongLoop::s_made.load(), 3);

    dialogs.QueueAnswer(IDYES);
    Click(dialog->GetStopButton());
    EXPECT_TRUE(Logged(QStringLiteral("Warning: function call terminated.")));
    EXPECT_TRUE(bar->isHidden());
    // The loop sees the stop at its next step: it makes no further step.
    ASSERT_TRUE(WaitFor([&] { return !loop->HasRunningThread(); }));
    EXPECT_LE(CLongLoop::s_made.load(), 4);
    QTest::qWait(50);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0]->GetHeldItem(), nullptr) << "a stopped run hands back nothing";
    EXPECT_FALSE(Logged(QStringLiteral("Normal: function call success.")));
    Show(first.get(), wait);  // leaves the kit group's function before the group goes
}

}  // namespace
