// A person at a 1366 x 768 laptop screen and at a 1920 x 1080 desktop screen
// opens the function-call dialog on resize, dft, gaussianblur and
// matchtemplate, gives them a picture and a kernel and runs them: no field,
// option list, check box, caption, button, chip or description is cut, the
// columns share the room the dialog has, and they grow when the dialog is
// made wider.
//
// ctest runs it on two offscreen screens (screens.json beside this file).
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives a
// picture of the dialog for each screen and function.

#include "calls/FunctionGroup.h"
#include "platform/Profile.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "controls/SmallControls.h"
#include "datacontrols/StaticNewData.h"
#include "support/TestData.h"
#include "support/WaitFor.h"
#include "tours/TourSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>

#include <memory>
#include <sstream>

namespace {

const char* const Functions[] = {"resize", "dft", "gaussianblur", "matchtemplate"};

// The two screens of screens.json.
struct SScreenCase
{
    const char* name;
    QSize size;
};
const SScreenCase Screens[] = {{"1366x768", {1366, 768}}, {"1920x1080", {1920, 1080}}};

QScreen* ScreenOfSize(const QSize& size)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().size() == size)
            return screen;
    return nullptr;
}

std::string Describe(const QWidget* widget, const QString& text)
{
    std::ostringstream out;
    out << widget->metaObject()->className() << " \"" << text.toStdString() << "\" " << widget->width() << "x"
        << widget->height();
    return out.str();
}

// The lines of an item text as a chip draws them: leading tabs indent.
int ChipTextWidth(const QWidget& chip, const QString& text)
{
    const QFontMetrics metrics(chip.font());
    const int indent = metrics.horizontalAdvance(QStringLiteral("    "));
    int widest = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        int depth = 0;
        while (depth < line.size() && line.at(depth) == QLatin1Char('\t'))
            ++depth;
        line = line.mid(depth).replace(QLatin1Char('\t'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        widest = std::max(widest, depth * indent + metrics.horizontalAdvance(line));
    }
    return widest;
}

// Everything a person reads in the window shows whole: texts inside their
// fields and boxes, captions, buttons, the chips' texts, the description.
void ExpectNothingCut(QWidget& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->width() == 0)
            continue;
        // A combo box's own line edit and list belong to the box.
        if (qobject_cast<QComboBox*>(widget->parentWidget()))
            continue;
        const QFontMetrics metrics(widget->font());
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            const QMargins margins = edit->textMargins();
            const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
            EXPECT_GE(room, metrics.horizontalAdvance(edit->text())) << Describe(edit, edit->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.rect = combo->rect();
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_GE(field.width(), metrics.horizontalAdvance(combo->itemText(i))) << Describe(combo, combo->itemText(i));
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            EXPECT_GE(box->width(), box->sizeHint().width()) << Describe(box, box->text());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + margins) << Describe(button, button->text());
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                // Every wrapped line shows; a long text scrolls in its area.
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << Describe(label, label->text());
                if (auto* area = qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget())) {
                    EXPECT_TRUE(area->viewport()->height() >= label->height() || area->verticalScrollBar()->isVisible())
                        << Describe(label, label->text());
                }
            } else {
                EXPECT_GE(label->width(), label->sizeHint().width()) << Describe(label, label->text());
            }
        } else if (auto* chip = dynamic_cast<IStaticNewData*>(widget); chip && !dynamic_cast<CStaticNewDataMatrixImage*>(chip)) {
            const SChipText shown = chip->GetChipText();
            const QRect inset = chip->rect().adjusted(ChipTextInsetX, ChipTextInsetY, -ChipTextInsetX, -ChipTextInsetY);
            if (shown.itemText) {
                EXPECT_GE(inset.width(), ChipTextWidth(*chip, shown.text)) << Describe(chip, shown.text);
                EXPECT_GE(inset.height(), int(shown.text.count(QLatin1Char('\n')) + 1) * metrics.lineSpacing())
                    << Describe(chip, shown.text);
            } else {
                // A prompt breaks between its words.
                for (const QString& word : shown.text.split(QLatin1Char(' ')))
                    EXPECT_GE(inset.width(), metrics.horizontalAdvance(word)) << Describe(chip, shown.text);
                EXPECT_GE(chip->height(),
                          metrics.boundingRect(inset, Qt::AlignCenter | Qt::TextWordWrap, shown.text).height())
                    << Describe(chip, shown.text);
            }
        }
    }
}

class DialogLayoutTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pictures.isValid());
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(WriteStore(QStringLiteral("size_data.dat"), QStringLiteral("0\tkernel\t5\t5\r\n")));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        // File > Open puts a picture in the Image zone.
        const QString path = QDir(pictures.path()).filePath(QStringLiteral("photo.png"));
        ASSERT_TRUE(cv::imwrite(path.toStdString(), MakeTestImage(150, 200, CV_8UC3)));
        ASSERT_NE(OpenImage(path), nullptr);
        photo = pane->FindImageDataByName(QStringLiteral("photo"));
        kernel = frame->FindNewDataByName(QStringLiteral("kernel"));
        ASSERT_NE(photo, nullptr);
        ASSERT_NE(kernel, nullptr);
    }
    void TearDown() override
    {
        shown.reset();
        TourTest::TearDown();
    }

    // A dialog of its own on the screen, as the frame's opens on its screen.
    CDlgFunctionsCall& DialogOn(QScreen* screen)
    {
        shown.reset();
        // Opened for the first time: no place remembered from another screen.
        OpenProfile()->remove(FunctionsCallGeometryKey);
        shown = std::make_unique<CDlgFunctionsCall>();
        shown->setScreen(screen);
        shown->move(screen->availableGeometry().topLeft());
        return *shown;
    }

    static IFunctionCall* FindFunction(const QString& name, IFunctionGroup*& owner)
    {
        for (IFunctionGroup* group : FunctionGroupRegistry)
            for (IFunctionCall* function : group->GetFunctions())
                if (function->GetName() == name) {
                    owner = group;
                    return function;
                }
        return nullptr;
    }

    // The picture or the kernel in every empty chip that takes one, then Run.
    void FillAndRun(CDlgFunctionsCall& dialog)
    {
        for (CFormParametersCollect* form : {static_cast<CFormParametersCollect*>(dialog.GetInputsForm()),
                                             static_cast<CFormParametersCollect*>(dialog.GetParametersForm())})
            for (ICtrlGroupParameter* group : form->GetGroups())
                for (INewData* item : {photo, kernel})
                    if (!group->GetHeldItem() && group->AcceptsData(item)) {
                        CVariantValue value;
                        value.SetObjectPointer(item);
                        group->ShowValue(value, 0, 0);
                    }
        for (ICtrlGroupParameter* group : dialog.GetParametersForm()->GetGroups())
            if (group->GetConfig() && (group->GetConfig()->m_strName == QStringLiteral("fx") ||
                                       group->GetConfig()->m_strName == QStringLiteral("fy")))
                Type(qobject_cast<QLineEdit*>(group->GetMainControl()), QStringLiteral("0.5"));
        Click(dialog.GetRunButton());
        ASSERT_TRUE(WaitFor([&dialog] { return dialog.GetCurrentFunction()->GetRunState() == RUN_STATE_IDLE; }));
        QCoreApplication::processEvents();
    }

    QTemporaryDir pictures;
    INewData* photo = nullptr;
    INewData* kernel = nullptr;
    std::unique_ptr<CDlgFunctionsCall> shown;
};

} // namespace

TEST_F(DialogLayoutTour, FunctionsShowWholeAtLaptopAndDesktopSizesAndFollowTheDialogsWidth)
{
    for (const SScreenCase& s : Screens) {
        SCOPED_TRACE(s.name);
        QScreen* screen = ScreenOfSize(s.size);
        ASSERT_NE(screen, nullptr) << "run with QT_QPA_PLATFORM=offscreen:configfile=<this folder>/screens.json";
        CDlgFunctionsCall& dialog = DialogOn(screen);
        for (const char* name : Functions) {
            SCOPED_TRACE(name);
            IFunctionGroup* group = nullptr;
            IFunctionCall* function = FindFunction(QString::fromLatin1(name), group);
            ASSERT_NE(function, nullptr);
            dialog.ShowFunction(group, group->IndexOfFunction(function), 1, 0);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            ASSERT_EQ(dialog.GetCurrentFunction(), function);

            // The dialog takes the screen's room, up to three 480-wide columns.
            const QRect available = screen->availableGeometry();
            EXPECT_LE(dialog.frameGeometry().width(), available.width());
            EXPECT_LE(dialog.frameGeometry().height(), available.height());
            const QSize column = dialog.GetColumnSize();
            if (available.width() >= 1920)
                EXPECT_EQ(column.width(), 480);
            else
                EXPECT_GE(3 * column.width() + 2 * 30, available.width() - 60);
            EXPECT_EQ(dialog.GetDescription()->text(), function->GetDescription());

            ASSERT_NO_FATAL_FAILURE(FillAndRun(dialog));
            ExpectNothingCut(dialog);
            SaveScreenshot(&dialog, QStringLiteral("%1_%2.png").arg(QLatin1String(s.name), QLatin1String(name)));
        }

        // Made wider, the three columns share the new width.
        const QSize before = dialog.GetColumnSize();
        QWidget* number = nullptr;
        for (ICtrlGroupParameter* group : dialog.GetParametersForm()->GetGroups())
            if (qobject_cast<QLineEdit*>(group->GetMainControl()) || qobject_cast<QComboBox*>(group->GetMainControl()))
                number = group->GetMainControl();
        ASSERT_NE(number, nullptr);
        const int numberWidth = number->width();
        dialog.resize(dialog.width() + 300, dialog.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.GetColumnSize().width(), before.width() + 100);
        EXPECT_EQ(dialog.GetParametersForm()->width(), before.width() + 100);
        EXPECT_EQ(number->width(), numberWidth + 100);
        ExpectNothingCut(dialog);
    }
}

// The function-call dialog opens beside the workspace tree, from which every
// input is dragged, not over it; moved and resized, it opens there again, also
// after the program is started anew.
TEST_F(DialogLayoutTour, TheDialogOpensBesideTheTreeAndWhereItWasLeft)
{
    for (const SScreenCase& s : Screens) {
        SCOPED_TRACE(s.name);
        QScreen* screen = ScreenOfSize(s.size);
        ASSERT_NE(screen, nullptr) << "run with QT_QPA_PLATFORM=offscreen:configfile=<this folder>/screens.json";
        // A program started for the first time on this screen.
        const QString profile = folder.filePath(QStringLiteral("profile_%1.ini").arg(QLatin1String(s.name)));
        SetProfileFile(profile);
        auto startOn = [&] {
            frame.reset();
            ASSERT_NO_FATAL_FAILURE(ShowFrame(false));
            frame->setScreen(screen);
            frame->setGeometry(screen->availableGeometry());
            QCoreApplication::processEvents();
        };
        ASSERT_NO_FATAL_FAILURE(startOn());
        ASSERT_NE(ShowFunction(QStringLiteral("Filter and Convolution functions"), QStringLiteral("threshold")), nullptr);
        const QRect tree(pane->mapToGlobal(QPoint(0, 0)), pane->size());
        const QRect opened = dialog->frameGeometry();
        EXPECT_FALSE(opened.intersects(tree)) << "over the tree";
        EXPECT_TRUE(screen->availableGeometry().contains(opened));
        ExpectNothingCut(*dialog);
        SaveScreenshot(frame.get(), QStringLiteral("%1_first_opening.png").arg(QLatin1String(s.name)));

        // The user moves and narrows it and closes it; it opens there again.
        const QRect left(screen->availableGeometry().topLeft() + QPoint(40, 20),
                         QSize(dialog->minimumWidth() + 20, dialog->minimumHeight() + 40));
        dialog->setGeometry(left);
        QCoreApplication::processEvents();
        Click(dialog->GetCancelButton());
        ASSERT_TRUE(dialog->isHidden());
        ASSERT_NE(ShowFunction(QStringLiteral("Filter and Convolution functions"), QStringLiteral("blur")), nullptr);
        EXPECT_EQ(dialog->geometry(), left);

        // And after a restart.
        Click(dialog->GetCancelButton());
        ASSERT_NO_FATAL_FAILURE(startOn());
        ASSERT_NE(ShowFunction(QStringLiteral("Filter and Convolution functions"), QStringLiteral("blur")), nullptr);
        EXPECT_EQ(dialog->geometry(), left);
        frame.reset();
    }
}
