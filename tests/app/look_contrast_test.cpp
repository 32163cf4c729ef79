// Every look keeps what the program's windows show readable: the palette's
// text and background pairs, and the colours the windows choose themselves
// (the function-call dialog's description and time, the output pane's
// warnings and errors, the chips and the matrix grid, the lines of the panes'
// buttons and of the tool icons), measured as the accessibility guidelines
// do: 4.5 : 1 for texts, 3 : 1 for disabled texts and the parts that show a
// control's state.

#include "app/AppLook.h"
#include "app/MainFrame.h"
#include "app/RunningInfoList.h"
#include "app/ToolIcons.h"
#include "controls/ColourContrast.h"
#include "controls/SmallControls.h"
#include "controls/ViewVarMatrix.h"
#include "datacontrols/StaticNewData.h"
#include "dialogs/DlgFunctionsCall.h"
#include "platform/RunningInfo.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The look commands: 211 to 214 have no look of their own and take Office 2007's.
constexpr int FirstLook = 205;
constexpr int LastLook = 219;

struct SPair
{
    const char* what;
    QColor text;
    QColor background;
    double least;
};

void ExpectReadable(int look, const SPair& pair)
{
    const double ratio = ContrastRatio(pair.text, pair.background);
    EXPECT_GE(ratio, pair.least) << "look " << look << ": " << pair.what << " " << pair.text.name().toStdString()
                                 << " on " << pair.background.name().toStdString() << " is " << ratio << " : 1";
}

// The pixel of the picture, laid over the background, that stands out most on it.
QColor MostVisibleInk(const QImage& picture, const QColor& background)
{
    QImage seen(picture.size(), QImage::Format_RGB32);
    seen.fill(background);
    {
        QPainter painter(&seen);
        painter.drawImage(0, 0, picture);
    }
    QColor best = background;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
            if (ContrastRatio(seen.pixelColor(x, y), background) > ContrastRatio(best, background))
                best = seen.pixelColor(x, y);
    return best;
}

// The application's look and style as a test found them, put back afterwards.
class LookContrast : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }
    void TearDown() override
    {
        // The Office 2007 looks remember their colour style: blue, as at start.
        ApplyApplicationLook(215);
        QApplication::setStyle(m_styleName);
        QApplication::setPalette(m_palette);
    }

    TempProgramFolder m_root;
    const QString m_styleName = QApplication::style()->name();
    const QPalette m_palette = QApplication::palette();
};

} // namespace

TEST(ColourContrastMeasure, KnownRatiosAndColoursMovedOnlyAsFarAsNeeded)
{
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(Qt::white, QColor(0x77, 0x77, 0x77)), ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white),
                1e-12);

    const struct
    {
        QColor wanted;
        QColor background;
        double ratio;
    } cases[] = {
        {QColor(0, 0, 192), QColor(0x53, 0x53, 0x53), TextContrastRatio},   // dark blue on dark grey: lighter
        {QColor(255, 0, 0), Qt::white, TextContrastRatio},                  // red on white: darker
        {QColor(127, 127, 0), QColor(0x3A, 0x3A, 0x3A), TextContrastRatio}, // olive on a dark list
        {QColor(128, 128, 128), QColor(128, 128, 128), PartContrastRatio},  // the background itself
        {QColor(0, 0, 0), Qt::white, TextContrastRatio},                    // readable already: kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted.name().toStdString() + " on " + c.background.name().toStdString());
        const QColor shown = ReadableColour(c.wanted, c.background, c.ratio);
        EXPECT_GE(ContrastRatio(shown, c.background), c.ratio);
        if (ContrastRatio(c.wanted, c.background) >= c.ratio) {
            EXPECT_EQ(shown, c.wanted);
        } else if (c.wanted != c.background) {
            EXPECT_NEAR(shown.hsvHue(), c.wanted.hsvHue(), 1);  // the same colour, lighter or darker
        }
    }
}

TEST_F(LookContrast, EveryLookKeepsTextsAndTheWindowsOwnColoursReadable)
{
    CDlgFunctionsCall dialog;
    CRunningInfoList output;
    output.AddRunningInfo(new CRunningInfoRecord{});
    for (int look = FirstLook; look <= LastLook; ++look) {
        ApplyApplicationLook(look);
        QCoreApplication::processEvents();
        const QPalette p = QApplication::palette();
        using R = QPalette::ColorRole;
        const QPalette::ColorGroup A = QPalette::Active;
        const QPalette::ColorGroup D = QPalette::Disabled;
        const SPair pairs[] = {
            {"window text", p.color(A, R::WindowText), p.color(A, R::Window), TextContrastRatio},
            {"text", p.color(A, R::Text), p.color(A, R::Base), TextContrastRatio},
            {"button text", p.color(A, R::ButtonText), p.color(A, R::Button), TextContrastRatio},
            {"selected text", p.color(A, R::HighlightedText), p.color(A, R::Highlight), TextContrastRatio},
            {"tooltip", p.color(A, R::ToolTipText), p.color(A, R::ToolTipBase), TextContrastRatio},
            {"placeholder", p.color(A, R::PlaceholderText), p.color(A, R::Base), TextContrastRatio},
            {"link", p.color(A, R::Link), p.color(A, R::Base), TextContrastRatio},
            {"disabled window text", p.color(D, R::WindowText), p.color(D, R::Window), PartContrastRatio},
            {"disabled button text", p.color(D, R::ButtonText), p.color(D, R::Button), PartContrastRatio},
            {"disabled field text", p.color(D, R::Text), p.color(D, R::Base), PartContrastRatio},
            {"inactive window text", p.color(QPalette::Inactive, R::WindowText), p.color(QPalette::Inactive, R::Window),
             TextContrastRatio},
            // The dialog's own colours, on the dialog.
            {"function description", dialog.GetDescription()->GetTextColor(), dialog.palette().color(R::Window),
             TextContrastRatio},
            {"elapsed time", dialog.GetElapsedText()->GetTextColor(), dialog.palette().color(R::Window),
             TextContrastRatio},
            // The colours the chips paint whatever the look.
            {"chip text", Qt::black, ChipFillColour, TextContrastRatio},
            {"chip frame", ChipFrameColour, ChipFillColour, PartContrastRatio},
            {"chip focus frame", ChipFocusColour, ChipFillColour, PartContrastRatio},
            // And the matrix grid.
            {"grid cell text", MatrixGridTextColour, MatrixGridCellColour, TextContrastRatio},
            {"read-only grid cell text", MatrixGridTextColour, MatrixGridReadOnlyColour, TextContrastRatio},
            {"grid header text", MatrixGridTextColour, MatrixGridHeaderColour, TextContrastRatio},
        };
        for (const SPair& pair : pairs)
            ExpectReadable(look, pair);

        // The lines of the panes' buttons and of the tool icons drawn on the window.
        const struct
        {
            const char* what;
            QIcon icon;
            int size;
        } icons[] = {
            {"pane close button", QApplication::style()->standardIcon(QStyle::SP_TitleBarCloseButton), 10},
            {"pane float button", QApplication::style()->standardIcon(QStyle::SP_TitleBarNormalButton), 10},
            {"rectangle tool", MakeToolIcon(ID_SELECT_RECTANGLE_TOOL), 16},
            {"point tool", MakeToolIcon(ID_SELECT_POINT_TOOL), 16},
        };
        for (const auto& shown : icons)
            ExpectReadable(look, {shown.what, MostVisibleInk(shown.icon.pixmap(shown.size).toImage(), p.color(R::Window)),
                                  p.color(R::Window), PartContrastRatio});

        // The output pane's warnings and errors on its list.
        for (int type : {RUNNING_INFO_WARNING, RUNNING_INFO_ERROR}) {
            auto* record = new CRunningInfoRecord{};
            record->m_nInfoType = type;
            const int row = output.AddRunningInfo(record);
            const QColor shown = output.topLevelItem(row)->foreground(3).color();
            ExpectReadable(look, {type == RUNNING_INFO_ERROR ? "error row" : "warning row", shown,
                                  output.palette().color(R::Base), TextContrastRatio});
        }
        // Rows added under another look are coloured anew.
        for (int row = 0; row < output.topLevelItemCount(); ++row)
            if (output.GetRecord(row)->m_nInfoType == RUNNING_INFO_ERROR) {
                ExpectReadable(look, {"earlier error row", output.topLevelItem(row)->foreground(3).color(),
                                      output.palette().color(R::Base), TextContrastRatio});
                break;
            }
    }
}
