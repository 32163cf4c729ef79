// The main window's fit once the window manager's frame is known: a window
// manager that frames the window where it stands moves and resizes nothing,
// and a loaded machine's one may report the frame seconds late. The frame is
// faked here; the X session tests (tests/x11) show the real one.

#include "app/WindowFit.h"
#include "support/WaitFor.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct SLateFrame
{
    const char* when;
    int delayMs;
};

void PrintTo(const SLateFrame& frame, std::ostream* os)
{
    *os << frame.when;
}

class FrameReportedLate : public ::testing::TestWithParam<SLateFrame>
{
};

TEST_P(FrameReportedLate, StillBringsTheWholeFrameOnTheScreen)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    // As the unframed fit leaves it: as high as the screen, at its top edge.
    const QRect unframed(available.left() + 40, available.top(), available.width() - 100, available.height());
    window.setGeometry(unframed);
    QTest::qWait(50);
    // Where the platform put it (it may keep a frame of its own in sight).
    const QRect placed = window.geometry();
    ASSERT_LT(placed.top() - available.top(), 20);

    QMargins reported;
    new CFitOnceFramed(window, false, [&reported](const QWidget&) { return reported; });
    QTest::qWait(GetParam().delayMs);
    EXPECT_EQ(window.geometry(), placed) << "fitted before the frame was known";

    // A title bar of 20 pixels, borders of 1 and 5, reported without any
    // move or resize of the window.
    reported = QMargins(1, 20, 1, 5);
    const auto frameOnScreen = [&] { return available.contains(window.geometry().marginsAdded(reported)); };
    EXPECT_TRUE(WaitFor(frameOnScreen, 3000))
        << "the frame reported " << GetParam().when << " is not on the screen: window at " << window.geometry().y()
        << ", " << window.geometry().height() << " high on a screen " << available.height() << " high";
    EXPECT_EQ(window.geometry().left(), placed.left()) << "the window moved sideways";
}

INSTANTIATE_TEST_SUITE_P(WindowFit, FrameReportedLate,
                         ::testing::Values(SLateFrame{"at once", 0}, SLateFrame{"after four seconds", 4000}),
                         [](const ::testing::TestParamInfo<SLateFrame>& info) {
                             return info.param.delayMs == 0 ? std::string("AtOnce") : std::string("Late");
                         });

}  // namespace
