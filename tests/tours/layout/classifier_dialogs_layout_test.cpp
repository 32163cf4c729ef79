// A person at a 1366 x 768 laptop screen and at a 1920 x 1080 desktop screen
// opens the creation dialog of each of the eight statistical models from the
// data menu: the dialog lies on the screen, every caption, field, option list,
// check box, chip and button shows whole, and every entry can be scrolled into
// view.
//
// ctest runs it on two offscreen screens (screens.json beside this file).
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives a
// picture of each dialog on each screen.

#include "LayoutChecks.h"
#include "tours/TourSupport.h"

#include <QAction>
#include <QMenu>

namespace {

class ClassifierDialogsLayout : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowFrame(false));
    }

    // The entries of the data menu's "cv::ml" popup.
    QList<QAction*> ModelCommands() const
    {
        for (QAction* action : frame->GetNewDataMenu()->actions())
            if (action->menu() && action->text() == QStringLiteral("cv::ml"))
                return action->menu()->actions();
        return {};
    }
};

TEST_F(ClassifierDialogsLayout, EveryModelsDialogLiesOnTheScreenAndShowsWhole)
{
    const QList<QAction*> commands = ModelCommands();
    ASSERT_EQ(commands.size(), 8);
    const struct
    {
        const char* name;
        QSize size;
    } screens[] = {{"1366x768", {1366, 768}}, {"1920x1080", {1920, 1080}}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        QScreen* screen = ScreenOfSize(s.size);
        ASSERT_NE(screen, nullptr) << "run with QT_QPA_PLATFORM=offscreen:configfile=<this folder>/screens.json";
        const QRect available = screen->availableGeometry();
        // The frame takes the screen, as a person keeps it there.
        frame->setGeometry(available);
        QCoreApplication::processEvents();
        CDlgParametersCollect* parameters = frame->GetParametersDialog();
        for (QAction* command : commands) {
            SCOPED_TRACE(command->text().toStdString());
            command->trigger();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(parameters));
            EXPECT_EQ(parameters->windowTitle(), QStringLiteral("Create new data"));
            EXPECT_TRUE(available.contains(parameters->frameGeometry()))
                << parameters->frameGeometry().x() << "," << parameters->frameGeometry().y() << " "
                << parameters->frameGeometry().width() << "x" << parameters->frameGeometry().height();
            ExpectNothingCut(*parameters);
            // Every entry can be brought into view in the form.
            for (ICtrlGroupParameter* group : parameters->GetForm()->GetGroups()) {
                QWidget* control = group->GetMainControl();
                if (!control)
                    continue;
                ScrollTo(control);
                EXPECT_FALSE(control->visibleRegion().isEmpty())
                    << (group->GetCaption() ? group->GetCaption()->text().toStdString() : std::string());
            }
            parameters->GetForm()->verticalScrollBar()->setValue(0);
            SaveScreenshot(parameters, QStringLiteral("%1_%2.png")
                                           .arg(QLatin1String(s.name), command->text().mid(8).toLower()));
            Click(parameters->GetCancelButton());
            EXPECT_FALSE(parameters->isVisible());
        }
    }
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

} // namespace
