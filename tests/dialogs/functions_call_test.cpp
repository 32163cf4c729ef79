#include "functions_call_fixture.h"

#include "common/TextHelpers.h"
#include "controls/SmallControls.h"
#include "support/FileBytes.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

const QStringList RunBegun{QStringLiteral("Normal: begin function call.")};

cv::Mat MatrixOf(ICtrlGroupParameter* group)
{
    const auto* matrix = dynamic_cast<const INewDataMatrix*>(group->GetHeldItem());
    return matrix ? matrix->GetValue() : cv::Mat();
}

// Every visible control lies inside the dialog and overlaps no other.
void ExpectVisibleControlsTidy(const QDialog& dialog)
{
    QList<QWidget*> shown;
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->isVisible())
            shown << control;
    ASSERT_FALSE(shown.isEmpty());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QRect rect = shown[i]->geometry();
        SCOPED_TRACE(shown[i]->metaObject()->className());
        EXPECT_TRUE(dialog.rect().contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                                                  << rect.height();
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(rect.intersects(shown[j]->geometry())) << shown[j]->metaObject()->className();
        if (const auto* label = qobject_cast<const QLabel*>(shown[i]); label && !label->wordWrap()) {
            EXPECT_LE(label->sizeHint().width(), rect.width()) << label->text().toStdString();
        }
        if (const auto* box = qobject_cast<const QCheckBox*>(shown[i])) {
            EXPECT_LE(box->sizeHint().width(), rect.width()) << box->text().toStdString();
        }
        if (const auto* button = qobject_cast<const QPushButton*>(shown[i])) {
            // The text and the style's margins (a push button's hint adds a minimum width too).
            const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + margins, rect.width())
                << button->text().toStdString();
            EXPECT_LE(button->fontMetrics().height() + 4, rect.height()) << button->text().toStdString();
        }
    }
}

// Screenshots for a person to look at, only when asked for:
// IMAGISCOPIA_SCREENSHOT_DIR=<folder>.
void Screenshot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace

TEST(FunctionsCallFormats, ElapsedTimeAndColumnSize)
{
    const struct { qint64 seconds; const char* text; } times[] = {
        {0, "00:00:00"}, {1, "00:00:01"}, {59, "00:00:59"}, {61, "00:01:01"}, {3600, "01:00:00"},
        {99 * 3600 + 59 * 60 + 59, "99:59:59"}, {100 * 3600 + 5, "100:00:05"}, {-3, "00:00:00"},
    };
    for (const auto& t : times)
        EXPECT_EQ(FormatRunDuration(t.seconds), QString::fromLatin1(t.text)) << t.seconds;

    // The columns a screen has room for, between 240 x 320 and 480 x 640.
    const struct { QSize available; QSize column; } screens[] = {
        {{0, 0}, {240, 320}},       {{800, 600}, {240, 370}},  {{1280, 1024}, {391, 640}},
        {{1366, 740}, {420, 510}},  {{1600, 800}, {480, 570}}, {{1920, 1040}, {480, 640}},
        {{1920, 700}, {480, 470}},  {{3840, 2100}, {480, 640}},
    };
    for (const auto& s : screens)
        EXPECT_EQ(FunctionFormColumnSize(s.available), s.column) << s.available.width() << "x" << s.available.height();
}

TEST_F(FunctionsCallTest, OpensHiddenAndShowsAFunctionInThreeColumns)
{
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("FunctionsCall"));
    QComboBox* groups = dialog->GetGroupCombo();
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("Call test functions"));
    EXPECT_EQ(groups->itemText(1), QStringLiteral("Other test functions"));
    EXPECT_EQ(groups->currentIndex(), -1) << "nothing selected";

    dialog->ShowFunction(first.get(), 0, 1, 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->GetLayoutMode(), 1);
    EXPECT_EQ(dialog->GetShowFlags(), 2);
    EXPECT_EQ(groups->currentIndex(), 0);
    QComboBox* functions = dialog->GetFunctionCombo();
    ASSERT_EQ(functions->count(), 3);
    EXPECT_EQ(functions->itemText(2), QStringLiteral("wait"));
    EXPECT_EQ(functions->currentText(), QStringLiteral("scale"));
    EXPECT_EQ(dialog->GetDescription()->text(), QStringLiteral("Fills a matrix with alpha."));
    EXPECT_EQ(scale->activations, 1);

    // The forms: parameters with their defaults, results waiting.
    EXPECT_TRUE(dialog->GetInputsForm()->GetGroups().empty());
    ASSERT_EQ(Parameters().size(), 3u);
    EXPECT_EQ(TextOf(Parameters()[0]), QStringLiteral("1"));
    ASSERT_EQ(Results().size(), 2u);
    EXPECT_EQ(Results()[0]->GetTitleText(), QStringLiteral("dst"));

    // Three equal columns 30 apart share the dialog's width; the forms take its height.
    const QSize column = dialog->GetColumnSize();
    const int left = dialog->GetInputsLabel()->x();
    EXPECT_EQ(column.width(), (dialog->width() - 2 * left - 60) / 3);
    const QWidget* forms[] = {dialog->GetInputsForm(), dialog->GetParametersForm(), dialog->GetResultsForm()};
    const QLabel* labels[] = {dialog->GetInputsLabel(), dialog->GetParametersLabel(), dialog->GetResultsLabel()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(forms[i]->geometry(), QRect(QPoint(left + i * (column.width() + 30), labels[0]->geometry().bottom() + 11),
                                              column));
        EXPECT_EQ(labels[i]->x(), forms[i]->x());
        EXPECT_EQ(labels[i]->y(), labels[0]->y());
    }
    const QPushButton* cancel = dialog->GetCancelButton();
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    EXPECT_EQ(cancel->geometry().right(), forms[2]->geometry().right());
    EXPECT_EQ(cancel->y(), forms[2]->geometry().bottom() + 11);
    EXPECT_EQ(dialog->height(), cancel->geometry().bottom() + 1 + left);
    // The user may resize it, down to a size in which nothing overlaps.
    EXPECT_LT(dialog->minimumWidth(), dialog->maximumWidth());
    EXPECT_LT(dialog->minimumHeight(), dialog->maximumHeight());

    // Idle: Run and the check box; the hidden controls stay hidden.
    EXPECT_TRUE(dialog->GetRunButton()->isVisible());
    EXPECT_TRUE(dialog->GetRunButton()->isEnabled());
    EXPECT_EQ(dialog->GetRunButton()->text(), QStringLiteral("Run >>"));
    EXPECT_TRUE(dialog->GetAsynchronousBox()->isVisible());
    EXPECT_FALSE(dialog->GetAsynchronousBox()->isChecked());
    for (QWidget* hidden : {static_cast<QWidget*>(dialog->GetStopButton()),
                            static_cast<QWidget*>(dialog->GetUnfreezeButton()),
                            static_cast<QWidget*>(dialog->GetElapsedText()), static_cast<QWidget*>(dialog->GetOkButton()),
                            static_cast<QWidget*>(dialog->GetAutoRunBox())})
        EXPECT_TRUE(hidden->isHidden()) << hidden->metaObject()->className();
    EXPECT_EQ(dialog->GetStopButton()->geometry(), dialog->GetRunButton()->geometry());
    EXPECT_EQ(dialog->GetUnfreezeButton()->geometry(), dialog->GetRunButton()->geometry());
    EXPECT_EQ(dialog->GetElapsedText()->geometry(), dialog->GetAsynchronousBox()->geometry());
    ExpectVisibleControlsTidy(*dialog);
    Screenshot(*dialog, "dlg_functions_call");

    // Cancel hides; showing again brings it back as it was.
    Click(dialog->GetCancelButton());
    EXPECT_TRUE(dialog->isHidden());
    dialog->ShowFunction(first.get(), -1, 1, 2);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->GetCurrentFunction(), scale);
    EXPECT_EQ(scale->activations, 1) << "the same function is not set up again";
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isHidden());
}

TEST_F(FunctionsCallTest, ChoosingGroupsAndFunctions)
{
    Show(first.get(), wait);
    EXPECT_EQ(first->GetCurrentFunction(), wait);
    ASSERT_EQ(Parameters().size(), 1u);

    // The group already shown: nothing changes.
    Choose(dialog->GetGroupCombo(), 0);
    EXPECT_EQ(dialog->GetCurrentFunction(), wait);

    // Another group shows its current function, its first one after start-up.
    Choose(dialog->GetGroupCombo(), 1);
    EXPECT_EQ(dialog->GetCurrentGroup(), second.get());
    EXPECT_EQ(dialog->GetCurrentFunction(), blank);
    EXPECT_EQ(dialog->GetFunctionCombo()->currentText(), QStringLiteral("blank"));
    EXPECT_EQ(dialog->GetDescription()->text(), QStringLiteral("Does nothing."));
    EXPECT_TRUE(Parameters().empty());
    EXPECT_EQ(wait->deactivations, 1);
    EXPECT_EQ(blank->activations, 1);

    // Back: the group's last shown function.
    Choose(dialog->GetGroupCombo(), 0);
    EXPECT_EQ(dialog->GetCurrentFunction(), wait);
    EXPECT_EQ(dialog->GetFunctionCombo()->currentText(), QStringLiteral("wait"));

    // The function list; the focus goes back to it.
    Choose(dialog->GetFunctionCombo(), 1);
    EXPECT_EQ(dialog->GetCurrentFunction(), pyramid);
    EXPECT_EQ(first->GetCurrentFunction(), pyramid);
    EXPECT_EQ(dialog->GetDescription()->text(), QStringLiteral("Three levels."));
    EXPECT_EQ(dialog->focusWidget(), dialog->GetFunctionCombo());
    ASSERT_EQ(Results().size(), 1u);

    // An index out of range shows the group's current function.
    dialog->ShowFunction(first.get(), 7, 1, 2);
    EXPECT_EQ(dialog->GetCurrentFunction(), pyramid);
    // Without a group only the description changes.
    dialog->ShowFunction(nullptr, -1, 1, 2);
    EXPECT_EQ(dialog->GetCurrentFunction(), pyramid);
    EXPECT_EQ(dialog->GetDescription()->text(), QStringLiteral("Three levels."));
}

TEST_F(FunctionsCallTest, SynchronousRunLogsShowsResultsAndRemembersTheValues)
{
    Show(first.get(), scale);
    Type(Parameters()[ScaleAlpha], QStringLiteral("2.5"));
    Type(Parameters()[ScaleCount], QStringLiteral("3"));
    Type(Parameters()[ScaleTolerance], QStringLiteral("0.0000001"));
    Click(dialog->GetRunButton());

    EXPECT_EQ(LogLines(QStringLiteral("scale")),
              QStringList({"Normal: begin function call.", "Normal: function call success."}));
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(Results().size(), 2u);
    const cv::Mat dst = MatrixOf(Results()[0]);
    ASSERT_EQ(dst.size(), cv::Size(3, 2));
    EXPECT_EQ(dst.at<double>(1, 2), 2.5);
    EXPECT_EQ(Results()[0]->GetHeldItem()->GetName(), QStringLiteral("dst")) << "named after its caption";
    EXPECT_EQ(TextOf(Results()[1]), QStringLiteral("15.000000"));
    Screenshot(*dialog, "dlg_functions_call_results");

    // Remembered for the next showing, the tolerance whole.
    EXPECT_EQ(scale->GetSavedValue(ScaleAlpha).GetDouble(), 2.5);
    EXPECT_EQ(scale->GetSavedValue(ScaleCount).GetInt(), 3);
    EXPECT_EQ(scale->GetSavedValue(ScaleTolerance).GetDouble(), 1e-7);
    EXPECT_EQ(scale->m_nDirty, 1);
    EXPECT_EQ(scale->GetRunState(), RUN_STATE_IDLE);
    EXPECT_TRUE(dialog->GetRunButton()->isVisible());

    // A second run replaces the results; the first ones are deleted with their groups.
    Type(Parameters()[ScaleCount], QStringLiteral("1"));
    Click(dialog->GetRunButton());
    EXPECT_EQ(MatrixOf(Results()[0]).size(), cv::Size(1, 2));
}

TEST_F(FunctionsCallTest, AListResultShowsOneGroupPerMatrix)
{
    Show(first.get(), pyramid);
    Click(dialog->GetRunButton());
    ASSERT_EQ(Results().size(), 3u);
    const int sides[] = {4, 2, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Results()[i]->GetTitleText(), QStringLiteral("dst%1").arg(i));
        const cv::Mat level = MatrixOf(Results()[i]);
        ASSERT_EQ(level.rows, sides[i]);
        EXPECT_EQ(level.at<uchar>(0, 0), i + 1);
    }
    // Another function and back: the list's groups go, the declared one is back.
    Choose(dialog->GetFunctionCombo(), 0);
    Choose(dialog->GetFunctionCombo(), 1);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0]->GetTitleText(), QStringLiteral("dst"));
}

// What a run that does not succeed leaves: a message for a failure, a beep for
// a warning, nothing at all for a field that is not valid; never results.
TEST_F(FunctionsCallTest, FailuresWarningsAndInvalidFields)
{
    struct Case
    {
        const char* what;
        int result;            // of the body
        QString count;         // typed into "count"
        QStringList messages;  // message boxes
        int beeps;
        QStringList log;
    };
    const Case cases[] = {
        {"failure", -2, "2", {FunctionCallFailedText + "\n\nbad size"}, 0, RunBegun + QStringList{"Error: bad size"}},
        {"warning", 1, "2", {}, 1, RunBegun + QStringList{"Warning: get zero circle."}},
        {"invalid field", 0, "20", {FormParametersIncompleteText + "\n\ncount: 20 is above the greatest value 10."}, 0, {}},
        {"a whole number typed with a comma", 0, "1,5", {FormParametersIncompleteText + "\n\ncount: \"1,5\" is not a whole number."}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        log.records.clear();
        CCountedMatrix::s_destroyed = 0;
        scale->runs = 0;
        scale->body = [&c](CCallTestFunction& function, CRunContext&, NamedValues&, NamedValues&,
                           NamedValues& results) {
            results.emplace_back(QString(), Carrying(new CCountedMatrix));  // made before it gave up
            function.SetErrorText(c.result < 0 ? QStringLiteral("bad size") : QStringLiteral("get zero circle."));
            return c.result;
        };
        Show(first.get(), scale);
        Type(Parameters()[ScaleCount], c.count);
        Click(dialog->GetRunButton());

        EXPECT_EQ(dialogs.messageTexts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(dialogs.messages()[0].type, MB_ICONWARNING);
        }
        EXPECT_EQ(dialogs.beepCount(), c.beeps);
        EXPECT_EQ(LogLines(), c.log);
        EXPECT_EQ(scale->runs, c.log.isEmpty() ? 0 : 1);
        EXPECT_EQ(CCountedMatrix::s_destroyed, c.log.isEmpty() ? 0 : 1) << "the unshown result is deleted";
        ASSERT_EQ(Results().size(), 2u);
        EXPECT_EQ(Results()[0]->GetHeldItem(), nullptr);
        EXPECT_EQ(scale->m_savedValues.size(), 0u) << "nothing remembered";
        EXPECT_TRUE(dialog->GetRunButton()->isEnabled());
    }
}

// A failed run's box keeps its fixed text and shows the reason beneath it:
// the library's own text when it threw, none when the run gave no reason.
TEST_F(FunctionsCallTest, AFailedRunsBoxCarriesTheReason)
{
    const cv::Exception library(cv::Error::StsBadArg, "FLANN KD-tree needs float descriptors", "knnSearch",
                                "miniflann.cpp", 487);
    const struct
    {
        const char* what;
        std::function<int(CCallTestFunction&)> body;
        QString message;
    } cases[] = {
        {"the library threw", [&](CCallTestFunction&) -> int { throw library; },
         FunctionCallFailedText + "\n\n" + QString::fromStdString(library.what()).trimmed()},
        {"no reason given", [](CCallTestFunction&) { return -1; }, FunctionCallFailedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        log.records.clear();
        scale->body = [&c](CCallTestFunction& function, CRunContext&, NamedValues&, NamedValues&, NamedValues&) {
            return c.body(function);
        };
        Show(first.get(), scale);
        Click(dialog->GetRunButton());
        EXPECT_EQ(dialogs.messageTexts(), QStringList{c.message});
        // The log keeps the whole text as before.
        EXPECT_EQ(LogLines().size(), 2);
        EXPECT_TRUE(LogLines().last().startsWith(QStringLiteral("Error: ")));
    }
}

// The items a run is given: in/out items go to the body as temporary copies
// that are deleted after the run; a workspace item handed back as a result is
// neither shown nor ever deleted by the dialog.
TEST_F(FunctionsCallTest, TemporaryCopiesGoAndWorkspaceItemsStay)
{
    auto* edit = new CCallTestFunction(QStringLiteral("edit"), QStringLiteral("Works on an item."));
    edit->Declare(QStringLiteral("src"), PARAMETER_FLAG_INPUT, 0, NewDataKindMatrix, CTRL_GROUP_MATRIX_DATA);
    edit->Declare(QStringLiteral("img"), PARAMETER_FLAG_PARAMETER | PARAMETER_FLAG_IN_OUT, 0, NewDataKindMatrix,
                  CTRL_GROUP_MATRIX_DATA);
    edit->Declare(QStringLiteral("echo"), PARAMETER_FLAG_RESULT, 0, NewDataKindMatrix, CTRL_GROUP_MATRIX_DATA);
    INewData* copy = nullptr;
    edit->body = [&copy](CCallTestFunction&, CRunContext&, NamedValues& inputs, NamedValues& parameters,
                         NamedValues& results) {
        copy = parameters[0].m_value.GetObjectPointer();
        results.push_back(inputs[0]);  // the workspace item itself: a faulty body
        auto* worked = new CCountedMatrix(QStringLiteral("img"));
        worked->SetValue(cv::Mat(1, 1, CV_8U, cv::Scalar(9)));
        results.emplace_back(QString(), Carrying(worked));
        return 0;
    };
    second->Add(edit);
    // Workspace items: they outlive the dialog.
    INewData* source = workspace.AddItem(new CCountedMatrix(QStringLiteral("source")));
    INewData* image = workspace.AddItem(new CCountedMatrix(QStringLiteral("image")));

    Show(second.get(), edit);
    dialog->GetInputsForm()->GetGroups()[0]->ShowValue(Carrying(source), 0, 0);
    Parameters()[0]->ShowValue(Carrying(image), 0, 0);
    Click(dialog->GetRunButton());
    ASSERT_TRUE(LogLines().contains(QStringLiteral("Normal: function call success.")));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, image);
    EXPECT_EQ(CCountedMatrix::s_destroyed, 1) << "the temporary copy";
    ASSERT_EQ(Results().size(), 2u);
    EXPECT_EQ(Results()[0]->GetHeldItem(), nullptr) << "the workspace item is not the results form's";
    EXPECT_EQ(Results()[1]->GetTitleText(), QStringLiteral("img - copy"));

    // Leaving the function releases the results: only the body's own item goes.
    Choose(dialog->GetFunctionCombo(), 0);
    EXPECT_EQ(CCountedMatrix::s_destroyed, 2);
}

TEST_F(FunctionsCallTest, AsynchronousRunFreezesCountsAndKeepsItsFormsAcrossFunctions)
{
    Show(first.get(), wait);
    Type(Parameters()[0], QStringLiteral("7"));
    Click(dialog->GetAsynchronousBox());
    Click(dialog->GetRunButton());

    EXPECT_EQ(wait->GetRunState(), RUN_STATE_RUNNING);
    EXPECT_EQ(LogLines(), RunBegun);
    EXPECT_TRUE(dialog->GetStopButton()->isVisible());
    EXPECT_TRUE(dialog->GetRunButton()->isHidden());
    EXPECT_TRUE(dialog->GetAsynchronousBox()->isHidden());
    ASSERT_TRUE(dialog->GetElapsedText()->isVisible());
    EXPECT_EQ(dialog->GetElapsedText()->GetTextColor(), QColor(0, 0, 192));
    const std::vector<ICtrlGroupParameter*> frozen = ShownGroups();
    ASSERT_EQ(frozen.size(), 2u);
    for (ICtrlGroupParameter* group : frozen)
        EXPECT_TRUE(group->IsFrozen()) << group->GetTitleText().toStdString();
    ExpectVisibleControlsTidy(*dialog);
    Screenshot(*dialog, "dlg_functions_call_running");

    // The time counts while it runs.
    EXPECT_TRUE(WaitFor([&] { return dialog->GetElapsedText()->text() == QStringLiteral("00:00:01"); }, 4000))
        << dialog->GetElapsedText()->text().toStdString();

    // Another function gets free forms; back again, the frozen ones return.
    Choose(dialog->GetFunctionCombo(), 0);
    EXPECT_EQ(dialog->GetCurrentFunction(), scale);
    ASSERT_EQ(Parameters().size(), 3u);
    EXPECT_FALSE(Parameters()[0]->IsFrozen());
    EXPECT_TRUE(dialog->GetRunButton()->isVisible());
    EXPECT_EQ(wait->deactivations, 0) << "a running function stays bound";
    Choose(dialog->GetFunctionCombo(), 2);
    EXPECT_EQ(ShownGroups(), frozen);
    EXPECT_EQ(TextOf(Parameters()[0]), QStringLiteral("7"));
    EXPECT_TRUE(dialog->GetStopButton()->isVisible());
    EXPECT_FALSE(dialog->GetElapsedText()->text().isEmpty());

    // The completion of the shown function: free forms, results, Run back.
    release = true;
    ASSERT_TRUE(WaitFor([&] { return wait->GetRunState() == RUN_STATE_IDLE; }));
    EXPECT_EQ(LogLines(), RunBegun + QStringList{"Normal: function call success."});
    for (ICtrlGroupParameter* group : ShownGroups())
        EXPECT_FALSE(group->IsFrozen()) << group->GetTitleText().toStdString();
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(MatrixOf(Results()[0]).at<int>(0, 0), 7);
    EXPECT_TRUE(dialog->GetRunButton()->isVisible());
    EXPECT_TRUE(dialog->GetAsynchronousBox()->isChecked());
    EXPECT_EQ(wait->m_nSavedAsynchronous, 1);
    EXPECT_EQ(wait->GetSavedValue(0).GetInt(), 7);
}

TEST_F(FunctionsCallTest, ARunThatEndsUnseenWaitsForUnfreeze)
{
    for (const int result : {0, -1}) {
        SCOPED_TRACE(result);
        log.records.clear();
        dialogs.clear();
        release = false;
        waitResult = result;
        Show(first.get(), wait);
        dialog->GetAsynchronousBox()->setChecked(true);
        Click(dialog->GetRunButton());
        Choose(dialog->GetFunctionCombo(), 0);

        release = true;
        ASSERT_TRUE(WaitFor([&] { return wait->GetRunState() == RUN_STATE_ENDED; }));
        const QString outcome = result == 0 ? QStringLiteral("Normal: function call success.")
                                            : QStringLiteral("Error: waited in vain");
        const QStringList expected = RunBegun + QStringList{QStringLiteral("Warning: function call completed!"), outcome};
        EXPECT_EQ(LogLines(QStringLiteral("wait")), expected);
        EXPECT_EQ(dialogs.messageTexts().size(), result == 0 ? 0 : 1);
        EXPECT_TRUE(Parameters().size() == 3u && !Parameters()[0]->IsFrozen()) << "the shown function is untouched";

        // Shown again: its frozen forms, Unfreeze and the run's duration.
        Choose(dialog->GetFunctionCombo(), 2);
        EXPECT_TRUE(dialog->GetUnfreezeButton()->isVisible());
        EXPECT_TRUE(dialog->GetRunButton()->isHidden());
        EXPECT_EQ(dialog->GetElapsedText()->text(),
                  FormatRunDuration(GetSecondsBetween(wait->GetEndTime(), wait->GetStartTime())));
        EXPECT_TRUE(Parameters()[0]->IsFrozen());
        const int deletedBefore = CCountedMatrix::s_destroyed;
        Click(dialog->GetUnfreezeButton());
        EXPECT_EQ(wait->GetRunState(), RUN_STATE_IDLE);
        EXPECT_TRUE(dialog->GetRunButton()->isVisible());
        EXPECT_FALSE(Parameters()[0]->IsFrozen());
        ASSERT_EQ(Results().size(), 1u);
        EXPECT_EQ(Results()[0]->GetHeldItem() != nullptr, result == 0) << "results only of a success";
        EXPECT_EQ(CCountedMatrix::s_destroyed, deletedBefore);
    }
}

// The dialog goes (the program closes) while a run computes: its completion
// finds nobody, the run ends and its result is deleted.
TEST_F(FunctionsCallTest, ARunThatEndsAfterTheDialogIsGoneLeavesNothingBehind)
{
    Show(first.get(), wait);
    dialog->GetAsynchronousBox()->setChecked(true);
    Click(dialog->GetRunButton());
    dialog.reset();

    release = true;
    ASSERT_TRUE(WaitFor([&] { return wait->GetRunState() == RUN_STATE_ENDED; }));
    EXPECT_EQ(wait->GetThreadExitCode(), 0);
    EXPECT_EQ(CCountedMatrix::s_destroyed, 1);
    EXPECT_EQ(LogLines(), RunBegun) << "nobody is left to tell of its end";
}

TEST_F(FunctionsCallTest, StopAsksThenAbandonsTheRun)
{
    Show(first.get(), wait);
    dialog->GetAsynchronousBox()->setChecked(true);
    Click(dialog->GetRunButton());

    dialogs.QueueAnswer(IDNO);
    Click(dialog->GetStopButton());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, FunctionCallStopQuestionText);
    EXPECT_EQ(dialogs.messages()[0].type, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(wait->GetRunState(), RUN_STATE_RUNNING);
    EXPECT_EQ(LogLines(), RunBegun);

    dialogs.QueueAnswer(IDYES);
    Click(dialog->GetStopButton());
    const QStringList stopped{"Warning: function call terminated.", "Normal: " + FunctionCallAbandonedText};
    EXPECT_EQ(LogLines(), RunBegun + stopped);
    EXPECT_EQ(wait->GetRunState(), RUN_STATE_IDLE);
    EXPECT_TRUE(dialog->GetRunButton()->isVisible());
    EXPECT_TRUE(dialog->GetStopButton()->isHidden());
    for (ICtrlGroupParameter* group : ShownGroups())
        EXPECT_FALSE(group->IsFrozen());

    // The abandoned run ends on its own; its late results are discarded unseen.
    ASSERT_TRUE(WaitFor([&] { return CCountedMatrix::s_destroyed == 1; }));
    EXPECT_EQ(Results()[0]->GetHeldItem(), nullptr);
    EXPECT_EQ(LogLines().size(), 3);
    EXPECT_EQ(wait->m_savedValues.size(), 0u);

    // It can run again at once.
    release = true;
    Click(dialog->GetRunButton());
    ASSERT_TRUE(WaitFor([&] { return Results()[0]->GetHeldItem() != nullptr; }));
}

// Clicks and keys given while a synchronous run blocks the dialog are dropped
// when it ends: a second click on Run does not start the run again.
TEST_F(FunctionsCallTest, InputGivenDuringASynchronousRunIsDropped)
{
    Show(first.get(), wait);
    dialog->GetAsynchronousBox()->setChecked(false);
    release = true;
    QPushButton* run = dialog->GetRunButton();
    wait->body = [run](CCallTestFunction&, CRunContext&, NamedValues&, NamedValues&, NamedValues&) {
        // What the window system queues while the UI thread is busy.
        const QPointF centre = QRectF(run->rect()).center();
        const QPointF global = run->mapToGlobal(centre);
        QCoreApplication::postEvent(run, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(run, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(run, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::postEvent(run, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        return 0;
    };
    Click(run);
    QTest::qWait(100);
    EXPECT_EQ(wait->runs.load(), 1);
    EXPECT_EQ(LogLines().count(QStringLiteral("Normal: begin function call.")), 1);
    // The dialog still takes a click made afterwards.
    Click(run);
    EXPECT_EQ(wait->runs.load(), 2);
}

// The run ends while the stop question is open: the question closes itself,
// as there is nothing left to stop; the run's success and results stand.
TEST_F(FunctionsCallTest, ARunThatEndsWhileStopIsAskedIsNotReportedStopped)
{
    Show(first.get(), wait);
    dialog->GetAsynchronousBox()->setChecked(true);
    Click(dialog->GetRunButton());
    dialogs.WhileNextMessageIsOpen([this] {
        release = true;
        ASSERT_TRUE(WaitFor([&] { return wait->GetRunState() == RUN_STATE_IDLE; }));
    });
    dialogs.QueueAnswer(IDYES);
    Click(dialog->GetStopButton());
    EXPECT_EQ(dialogs.closedCount(), 1);
    EXPECT_EQ(LogLines(), RunBegun + QStringList{"Normal: function call success."});
    EXPECT_NE(Results()[0]->GetHeldItem(), nullptr);
    EXPECT_TRUE(dialog->GetRunButton()->isVisible());
}

// A click on the place of Stop that arrives just after the run ended finds
// Run there: it starts nothing; a moment later Run takes clicks again.
TEST_F(FunctionsCallTest, AClickMeantForStopDoesNotStartTheNextRun)
{
    Show(first.get(), wait);
    dialog->GetAsynchronousBox()->setChecked(true);
    Click(dialog->GetRunButton());
    QPushButton* stop = dialog->GetStopButton();
    ASSERT_TRUE(stop->isVisible());
    const QPoint place = stop->mapTo(dialog.get(), stop->rect().center());
    release = true;
    ASSERT_TRUE(WaitFor([&] { return wait->GetRunState() == RUN_STATE_IDLE; }));
    QWidget* under = dialog->childAt(place);
    ASSERT_EQ(under, dialog->GetRunButton());
    QTest::mouseClick(under, Qt::LeftButton);
    QTest::keyClick(under, Qt::Key_Space);
    EXPECT_EQ(wait->runs.load(), 1);
    EXPECT_EQ(LogLines().count(QStringLiteral("Normal: begin function call.")), 1);
    ASSERT_TRUE(WaitFor([&] { return dialog->GetRunButton()->isEnabled(); }));
    release = false;
    Click(dialog->GetRunButton());
    EXPECT_TRUE(WaitFor([&] { return wait->runs.load() == 2; }));
    release = true;
}

// "wait" reports 0, 50 and 100 percent, each until the test lets it go on.
TEST_F(FunctionsCallTest, AnAsynchronousRunShowsTheProgressItReports)
{
    auto stage = std::make_shared<std::atomic<int>>(0);
    wait->body = [this, stage](CCallTestFunction&, CRunContext& context, NamedValues&, NamedValues&,
                               NamedValues& results) {
        for (const int percent : {0, 50, 100}) {
            context.SetProgress(percent);
            while (*stage <= percent / 50 && !release && !context.IsStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        auto* out = new CCountedMatrix;
        out->SetValue(cv::Mat(1, 1, CV_32S, cv::Scalar(1)));
        results.emplace_back(QString(), Carrying(out));
        return 0;
    };
    QProgressBar* bar = dialog->GetProgressBar();
    const auto shows = [bar](int percent) { return bar->isVisible() && bar->value() == percent; };

    Show(first.get(), wait);
    EXPECT_EQ(dialog->GetTimerPeriod(), 1000);
    dialog->GetAsynchronousBox()->setChecked(true);
    Click(dialog->GetRunButton());
    EXPECT_LE(dialog->GetTimerPeriod(), 250) << "the progress moves while the run goes";
    ASSERT_TRUE(WaitFor([&] { return shows(0); }));
    *stage = 1;
    ASSERT_TRUE(WaitFor([&] { return shows(50); }));
    EXPECT_EQ(bar->toolTip(), QStringLiteral("50%"));
    EXPECT_TRUE(dialog->GetElapsedText()->isVisible());
    EXPECT_EQ(bar->x(), dialog->GetElapsedText()->x());
    EXPECT_EQ(bar->width(), dialog->GetElapsedText()->width());
    EXPECT_GT(bar->y(), dialog->GetElapsedText()->geometry().bottom());
    ExpectVisibleControlsTidy(*dialog);
    Screenshot(*dialog, "dlg_functions_call_progress");

    // Another function shows none; back again, the run's own at once.
    Choose(dialog->GetFunctionCombo(), 0);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(dialog->GetTimerPeriod(), 1000);
    Choose(dialog->GetFunctionCombo(), 2);
    EXPECT_TRUE(shows(50));

    *stage = 2;
    ASSERT_TRUE(WaitFor([&] { return shows(100); }));
    *stage = 3;
    ASSERT_TRUE(WaitFor([&] { return wait->GetRunState() == RUN_STATE_IDLE; }));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->value(), -1) << "emptied";
    EXPECT_EQ(dialog->GetTimerPeriod(), 1000);

    // The next run starts from nothing, not from the last run's 100; Stop
    // takes the bar away at once.
    *stage = 0;
    Click(dialog->GetRunButton());
    EXPECT_TRUE(bar->isHidden() || bar->value() == 0) << bar->value();
    *stage = 1;
    ASSERT_TRUE(WaitFor([&] { return shows(50); }));
    dialogs.QueueAnswer(IDYES);
    Click(dialog->GetStopButton());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->value(), -1);
    QTest::qWait(300);  // a few ticks of the timer
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(FunctionsCallTest, RememberedValuesAreWrittenAndShownAgainAfterARestart)
{
    Show(first.get(), scale);
    Type(Parameters()[ScaleAlpha], QStringLiteral("2.5"));
    Type(Parameters()[ScaleCount], QStringLiteral("3"));
    Type(Parameters()[ScaleTolerance], QStringLiteral("0.0000001"));
    Click(dialog->GetRunButton());
    Show(second.get(), blank);
    dialog->GetAsynchronousBox()->setChecked(true);
    Click(dialog->GetRunButton());
    ASSERT_TRUE(WaitFor([&] { return blank->GetRunState() == RUN_STATE_IDLE; }));

    // Closing: every group writes what changed.
    dialog.reset();
    ASSERT_EQ(first->SaveFunctions(functionsRoot), 0);
    ASSERT_EQ(second->SaveFunctions(functionsRoot), 0);
    EXPECT_EQ(ReadBytes(functionsRoot + QStringLiteral("Call test functions/scale.fps")),
              Utf16Le(QStringLiteral("Asychronous\t0\n0\talpha\t2.5\n1\tcount\t3\n2\ttolerance\t1e-07")));
    EXPECT_EQ(ReadBytes(functionsRoot + QStringLiteral("Other test functions/blank.fps")),
              Utf16Le(QStringLiteral("Asychronous\t1")))
        << "the flag of a function without parameters";

    // Starting again: new function objects read their files.
    BuildGroups();
    dialog = std::make_unique<CDlgFunctionsCall>();
    Show(first.get(), scale);
    EXPECT_EQ(TextOf(Parameters()[ScaleAlpha]), QStringLiteral("2.500000"));
    EXPECT_EQ(TextOf(Parameters()[ScaleCount]), QStringLiteral("3"));
    EXPECT_EQ(TextOf(Parameters()[ScaleTolerance]), QStringLiteral("0.0000001"));
    NamedValues collected;
    ASSERT_EQ(dialog->GetParametersForm()->CollectValues(collected), 0);
    EXPECT_EQ(collected[ScaleTolerance].m_value.GetDouble(), 1e-7);
    Show(second.get(), blank);
    EXPECT_TRUE(dialog->GetAsynchronousBox()->isChecked());

    // A value of 1e300 is written and shown again short, not as 309 digits.
    Show(first.get(), scale);
    Type(Parameters()[ScaleAlpha], QStringLiteral("1e300"));
    Click(dialog->GetRunButton());
    dialog.reset();
    ASSERT_EQ(first->SaveFunctions(functionsRoot), 0);
    EXPECT_EQ(ReadBytes(functionsRoot + QStringLiteral("Call test functions/scale.fps")),
              Utf16Le(QStringLiteral("Asychronous\t0\n0\talpha\t1e+300\n1\tcount\t3\n2\ttolerance\t1e-07")));
    BuildGroups();
    dialog = std::make_unique<CDlgFunctionsCall>();
    Show(first.get(), scale);
    EXPECT_EQ(TextOf(Parameters()[ScaleAlpha]), QStringLiteral("1e+300"));
}

TEST_F(FunctionsCallTest, TheFormsRequestsReachTheMainFrame)
{
    RecordingFormMainFrame frame;
    RecordingNewDataHost host;
    Show(first.get(), scale);
    Click(dialog->GetRunButton());
    INewData* dst = Results()[0]->GetHeldItem();
    ASSERT_NE(dst, nullptr);

    CFormParametersCollect* results = dialog->GetResultsForm();
    results->RequestApplyToNewData(dst, 21, 1, 0);
    results->RequestSaveImage(dst, 3);
    results->RequestNewDataFromValue(dst, 5);
    EXPECT_EQ(frame.calls, QStringList({"apply dst 21 1 0", "saveImage dst 3", "newData dst 5"}));

    // Editing and new items go to the frame's host part, once it is given.
    dialog->GetParametersForm()->EditNewData(nullptr, dst, nullptr);
    EXPECT_TRUE(host.calls.isEmpty());
    dialog->SetNewDataHost(&host);
    dialog->GetParametersForm()->EditNewData(nullptr, dst, nullptr);
    dialog->GetInputsForm()->RequestNewData(nullptr, 0, 21, 1, 3, 4);
    EXPECT_EQ(host.calls, QStringList({"edit dst", "request 0 21 1 3 4"}));
}

TEST_F(FunctionsCallTest, DestroyingTheFormsLeavesNothingBehind)
{
    // One run waits unseen with its result; the shown function is idle.
    Show(first.get(), wait);
    dialog->GetAsynchronousBox()->setChecked(true);
    Click(dialog->GetRunButton());
    Show(first.get(), scale);
    release = true;
    ASSERT_TRUE(WaitFor([&] { return wait->GetRunState() == RUN_STATE_ENDED; }));
    EXPECT_EQ(CCountedMatrix::s_destroyed, 0);

    dialog->DestroyForms();
    EXPECT_EQ(dialog->GetInputsForm(), nullptr);
    EXPECT_EQ(CCountedMatrix::s_destroyed, 1) << "the result nobody acknowledged";
    EXPECT_EQ(scale->deactivations, 1);
    EXPECT_TRUE(scale->m_parameterGroups.empty());
    EXPECT_TRUE(wait->m_parameterGroups.empty());
    EXPECT_FALSE(dialog->GetRunButton()->isEnabled());
    dialog->ShowFunction(first.get(), 0, 1, 2);  // nothing to show it in, and no crash
}

// Beside a wide tree on a laptop screen the dialog is narrower than its top
// row in one line: Run and the check box go into a second line below the
// function list, every text stays whole, and the description and the columns
// move down; wide enough, the row is one line again.
TEST_F(FunctionsCallTest, TooNarrowForTheTopRowRunAndTheCheckBoxGoBelowTheFunctionList)
{
    CCallTestGroup longNames(QStringLiteral("Image projects and 3D vision functions"));
    longNames.Add(new CCallTestFunction(QStringLiteral("DescriptorRadiusMatchByFlannWithHierarchicalClusteringIndex"),
                                        QStringLiteral("The longest name a group has.")));
    FunctionGroupRegistry.push_back(&longNames);
    dialog = std::make_unique<CDlgFunctionsCall>();
    dialog->ShowFunction(&longNames, 0, 1, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QComboBox* functions = dialog->GetFunctionCombo();
    const QPushButton* run = dialog->GetRunButton();

    dialog->resize(2400, dialog->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(run->y(), functions->y());
    EXPECT_GT(run->x(), functions->geometry().right());
    const int oneLineTop = dialog->GetDescription()->parentWidget()->parentWidget()->y();

    // Its least width: two lines, nothing cut or overlapping.
    dialog->resize(dialog->minimumWidth(), dialog->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(run->x(), functions->x());
    EXPECT_GT(run->y(), functions->geometry().bottom());
    EXPECT_GT(dialog->GetAsynchronousBox()->y(), functions->geometry().bottom());
    EXPECT_GT(dialog->GetDescription()->parentWidget()->parentWidget()->y(), oneLineTop);
    QStyleOptionComboBox option;
    option.initFrom(functions);
    const QRect field = functions->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, functions);
    EXPECT_GE(field.width(), functions->fontMetrics().horizontalAdvance(functions->itemText(0)));
    ExpectVisibleControlsTidy(*dialog);
    Screenshot(*dialog, "dlg_functions_call_two_lines");

    // That width leaves room beside a tree widened to 420 on a 1366 x 768 screen.
    const QRect laptop(0, 0, 1366, 740);
    const QRect tree(0, 70, 420, 520);
    EXPECT_FALSE(FunctionsCallFirstGeometry(laptop, tree, dialog->size(), dialog->minimumSize()).isNull())
        << dialog->minimumWidth();
    FunctionGroupRegistry.pop_back();
    dialog.reset();
}
