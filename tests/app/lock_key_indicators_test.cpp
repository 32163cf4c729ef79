// The status bar's caps lock, num lock and scroll lock panes, from a faked
// key state: the texts while keys are on, empty while they are off or while
// nobody tells, and kept current by the poll.

#include "app/LockKeyIndicators.h"
#include "app/MainFrame.h"
#include "platform/Profile.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The keys as a test sets them; `told` false: the display says nothing.
struct SFakeKeyboard
{
    SLockKeyStates states;
    bool told = true;
    int reads = 0;
};

class CFakeLockKeyReader : public ILockKeyStateReader
{
public:
    explicit CFakeLockKeyReader(std::shared_ptr<SFakeKeyboard> keyboard) : m_keyboard(std::move(keyboard)) {}
    bool ReadLockKeys(SLockKeyStates& states) override
    {
        ++m_keyboard->reads;
        if (m_keyboard->told)
            states = m_keyboard->states;
        return m_keyboard->told;
    }

private:
    std::shared_ptr<SFakeKeyboard> m_keyboard;
};

QStringList PaneTexts(const CLockKeyIndicators& indicators)
{
    return {indicators.GetCapsLockPane()->text(), indicators.GetNumLockPane()->text(),
            indicators.GetScrollLockPane()->text()};
}

}  // namespace

TEST(LockKeyIndicatorsTest, EachPaneShowsItsTextWhileItsKeyIsOn)
{
    QStatusBar bar;
    CLockKeyIndicators indicators(&bar);
    auto keyboard = std::make_shared<SFakeKeyboard>();
    indicators.SetReader(std::make_unique<CFakeLockKeyReader>(keyboard));

    struct SCase
    {
        SLockKeyStates states;
        QStringList texts;
    };
    const SCase cases[] = {
        {{false, false, false}, {"", "", ""}},
        {{true, false, false}, {"CAP", "", ""}},
        {{false, true, false}, {"", "NUM", ""}},
        {{false, false, true}, {"", "", "SCRL"}},
        {{true, true, true}, {"CAP", "NUM", "SCRL"}},
        {{true, false, true}, {"CAP", "", "SCRL"}},
    };
    for (const SCase& c : cases) {
        keyboard->states = c.states;
        indicators.Refresh();
        EXPECT_EQ(PaneTexts(indicators), c.texts);
    }

    // A display that stops telling leaves the panes empty; so does no reader.
    keyboard->told = false;
    indicators.Refresh();
    EXPECT_EQ(PaneTexts(indicators), (QStringList{"", "", ""}));
    keyboard->told = true;
    indicators.Refresh();
    EXPECT_EQ(PaneTexts(indicators), (QStringList{"CAP", "", "SCRL"}));
    indicators.SetReader(nullptr);
    EXPECT_EQ(PaneTexts(indicators), (QStringList{"", "", ""}));
}

TEST(LockKeyIndicatorsTest, ThePanesFollowTheKeysWithoutBeingAsked)
{
    QStatusBar bar;
    CLockKeyIndicators indicators(&bar);
    // Set before the display's own reader would be made: it stays.
    auto keyboard = std::make_shared<SFakeKeyboard>();
    indicators.SetReader(std::make_unique<CFakeLockKeyReader>(keyboard));
    keyboard->states.numLock = true;
    EXPECT_TRUE(WaitFor([&] { return PaneTexts(indicators) == QStringList{"", "NUM", ""}; }));
    keyboard->states = {true, false, false};
    EXPECT_TRUE(WaitFor([&] { return PaneTexts(indicators) == QStringList{"CAP", "", ""}; }));
    EXPECT_GE(keyboard->reads, 3);
    // A pane is as wide as its text, on or off: the bar does not shift.
    const int width = indicators.GetScrollLockPane()->minimumWidth();
    EXPECT_GE(width, indicators.GetScrollLockPane()->fontMetrics().horizontalAdvance(ScrollLockIndicatorText));
    EXPECT_TRUE(indicators.GetScrollLockPane()->text().isEmpty());
}

TEST(LockKeyIndicatorsTest, TheFramesStatusBarEndsWithThePanesEmptyWhereTheDisplayDoesNotTell)
{
    TempProgramFolder folder;
    RecordingDialogService dialogs;
    SetProfileFile(folder.filePath(QStringLiteral("profile.ini")));
    {
        // The offscreen platform tells no key states.
        EXPECT_EQ(MakeDisplayLockKeyStateReader(), nullptr);
        CMainFrame frame;
        ASSERT_EQ(frame.OnCreate(), 0);
        frame.resize(1280, 800);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        CLockKeyIndicators* indicators = frame.GetLockKeyIndicators();
        ASSERT_NE(indicators, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(PaneTexts(*indicators), (QStringList{"", "", ""}));

        // Right of the message pane, in the order caps, num, scroll.
        const QLabel* caps = indicators->GetCapsLockPane();
        const QLabel* num = indicators->GetNumLockPane();
        const QLabel* scroll = indicators->GetScrollLockPane();
        EXPECT_EQ(caps->parentWidget(), frame.statusBar());
        EXPECT_TRUE(caps->isVisible() && num->isVisible() && scroll->isVisible());
        EXPECT_LT(caps->x(), num->x());
        EXPECT_LT(num->x(), scroll->x());
        EXPECT_GT(caps->x(), frame.statusBar()->width() / 2);

        auto keyboard = std::make_shared<SFakeKeyboard>();
        keyboard->states.capsLock = true;
        indicators->SetReader(std::make_unique<CFakeLockKeyReader>(keyboard));
        EXPECT_EQ(PaneTexts(*indicators), (QStringList{"CAP", "", ""}));
    }
    SetProfileFile(QString());
}
