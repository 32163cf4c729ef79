/*
 * Tests the output pane's three layers: the text of a running-info record for each column and as
 * one log line, the CRunningInfoList widget that shows records as coloured rows and appends each
 * one to a log file, and COutputWnd, the pane that holds that list. Each fixture's
 * TempProgramFolder is the program folder, and the log file is expected in its Log subfolder.
 * Records are made on the heap by MakeRecord. Those handed to a list or pane are never deleted
 * here. Records reach the pane by a direct call, by a WM_RUNNING_INFO message, or through
 * SendRunningInfo once the pane is set as the receiver.
 */
#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "controls/ColourContrast.h"
#include "controls/CtrlGroupParameter.h"
#include "support/FileBytes.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every record gets the same default time of day, 07:08:09.045, which is why every expected log
// line below starts with "07:08:09 045". The caller owns the returned record until it gives it to
// a list.
CRunningInfoRecord* MakeRecord(int type, const QString& source, const QString& content,
                               QTime time = QTime(7, 8, 9, 45))
{
    auto* record = new CRunningInfoRecord;
    // Only the time of day shows up in the texts checked here; the date part never appears in an
    // expected string.
    record->m_time = QDateTime(QDate(2024, 3, 5), time);
    record->m_nInfoType = type;
    record->m_strSource = source;
    record->m_strContent = content;
    return record;
}

// ------------------------------------------------------------- record texts

TEST(RunningInfoText, ColumnsAndTheLogLine)
{
    struct Case
    {
        int type;
        QTime time;
        const char* timeText;
        const char* typeName;
    };
    // The time column is hh:mm:ss, a space, then three-digit milliseconds, so 7 ms reads "007".
    // Types 0, 4 and -1 are outside the known three and give an empty type name.
    const Case cases[] = {
        {RUNNING_INFO_NORMAL, QTime(7, 8, 9, 45), "07:08:09 045", "Normal"},
        {RUNNING_INFO_WARNING, QTime(23, 59, 59, 999), "23:59:59 999", "Warning"},
        {RUNNING_INFO_ERROR, QTime(0, 0, 0, 0), "00:00:00 000", "Error"},
        {0, QTime(12, 0, 5, 7), "12:00:05 007", ""},
        {4, QTime(12, 0, 5, 7), "12:00:05 007", ""},
        {-1, QTime(12, 0, 5, 7), "12:00:05 007", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // This record is never added to a list, so the test owns it and the unique_ptr frees it.
        std::unique_ptr<CRunningInfoRecord> record(
            MakeRecord(c.type, QStringLiteral("CMainFrame::SaveImageFile"), QStringLiteral("a\tb"), c.time));
        EXPECT_EQ(GetRunningInfoText(*record, 0), QString::fromLatin1(c.timeText));
        EXPECT_EQ(GetRunningInfoText(*record, 1), QString::fromLatin1(c.typeName));
        EXPECT_EQ(GetRunningInfoText(*record, 2), QStringLiteral("CMainFrame::SaveImageFile"));
        EXPECT_EQ(GetRunningInfoText(*record, 3), QStringLiteral("a\tb"));
        // The log line joins the four columns with tabs. The content's own tab is kept, so this
        // line has five tab-separated fields.
        const QString line = QString::fromLatin1(c.timeText) + '\t' + QString::fromLatin1(c.typeName)
                             + QStringLiteral("\tCMainFrame::SaveImageFile\ta\tb");
        EXPECT_EQ(GetRunningInfoText(*record, -1), line);
        // Both columns outside 0..3 (-1 and 4) give the whole line.
        EXPECT_EQ(GetRunningInfoText(*record, 4), line);
    }
}

// -------------------------------------------------------------------- list

class RunningInfoList : public ::testing::Test
{
protected:
    // The list opens its log file as soon as it is constructed, so the folder must be valid before
    // any list exists.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // Shows the list and waits for it to be exposed, so column geometry and painting are real.
    // EXPECT is used instead of ASSERT because ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<CRunningInfoList> ShownList(int width = 700, int height = 200)
    {
        auto list = std::make_unique<CRunningInfoList>();
        list->resize(width, height);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return list;
    }

    TempProgramFolder m_root;
};

TEST_F(RunningInfoList, HasTheFourColumnsWithTheirWidthsAndAlignments)
{
    const auto list = ShownList();
    const char* titles[] = {"Time", "Info type", "Info source", "Content"};
    // Only the first three columns have fixed widths. Content's width depends on the list's width
    // and is tested separately.
    const int widths[] = {100, 80, 150};
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter};
    ASSERT_EQ(list->columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(list->headerItem()->text(column), QString::fromLatin1(titles[column]));
        // Only the horizontal bits are compared, because the header may also carry vertical
        // alignment flags.
        EXPECT_EQ(Qt::Alignment(list->headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask,
                  alignments[column]);
        if (column < 3) {
            EXPECT_EQ(list->columnWidth(column), widths[column]);
        }
    }
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
}

TEST_F(RunningInfoList, RowsShowTheirRecordsInColourAndReachTheLogAtOnce)
{
    const auto list = ShownList();
    const QString logPath = list->GetLogFile().GetPath();
    ASSERT_TRUE(list->GetLogFile().IsOpened());
    EXPECT_EQ(QDir(QFileInfo(logPath).path()).canonicalPath(),
              QDir(m_root.filePath(QStringLiteral("Log"))).canonicalPath());

    struct Case
    {
        int type;
        QString content;
        const char* typeName;
        QColor colour;  // invalid: the list's default
        QString line;   // the content as one line; empty: the content itself
    };
    const Case cases[] = {
        {RUNNING_INFO_NORMAL, QStringLiteral("Loaded 3 items"), "Normal", QColor(), QString()},
        {RUNNING_INFO_WARNING, QStringLiteral("line one\r\nline two\tafter a tab"), "Warning", QColor(127, 127, 0),
         QStringLiteral("line one line two\tafter a tab")},
        // A library error ends with a line feed and may break its lines.
        {RUNNING_INFO_ERROR, QStringLiteral("OpenCV(4.6.0) x.cpp:1: error: (-215)\n  in function 'f'\n"), "Error",
         QColor(255, 0, 0), QStringLiteral("OpenCV(4.6.0) x.cpp:1: error: (-215) in function 'f'")},
        {RUNNING_INFO_ERROR, QStringLiteral("无法保存 Größe ✓"), "Error", QColor(255, 0, 0), QString()},
        {0, QStringLiteral("type zero"), "", QColor(), QString()},
        {9, QStringLiteral("unknown type"), "", QColor(), QString()},
    };
    QByteArray expected;
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(row);
        CRunningInfoRecord* record = MakeRecord(c.type, QStringLiteral("CSource::Method"), c.content);
        // AddRunningInfo returns the new row's index, which is the row count before the call.
        EXPECT_EQ(list->AddRunningInfo(record), row);
        EXPECT_EQ(list->GetRecord(row), record);

        // The line is in the file when the call returns, one line per record:
        // tabs and text beyond ASCII unchanged, line breaks joined by a space.
        const QString oneLine = c.line.isEmpty() ? c.content : c.line;
        // expected gathers every line written so far. Comparing the whole file checks that earlier
        // lines stay unchanged and in order, and that each line ends with CR LF.
        expected += QStringLiteral("07:08:09 045\t%1\tCSource::Method\t").arg(QString::fromLatin1(c.typeName)).toUtf8()
                    + oneLine.toUtf8() + "\r\n";
        EXPECT_EQ(ReadBytes(logPath), expected);

        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0), QStringLiteral("07:08:09 045"));
        EXPECT_EQ(item->text(1), QString::fromLatin1(c.typeName));
        EXPECT_EQ(item->text(2), QStringLiteral("CSource::Method"));
        EXPECT_EQ(item->text(3), oneLine);
        // The whole text on hover.
        EXPECT_EQ(item->toolTip(3), c.content);
        EXPECT_EQ(item->toolTip(2), QStringLiteral("CSource::Method"));
        for (int column = 0; column < 4; ++column) {
            const QVariant foreground = item->data(column, Qt::ForegroundRole);
            if (c.colour.isValid()) {
                // The type's colour, made only as dark as the list's background needs to read.
                const QColor shown = foreground.value<QBrush>().color();
                // The hue must stay within 1 degree of the type's colour, and its contrast with
                // the Base colour must reach TextContrastRatio.
                EXPECT_NEAR(shown.hsvHue(), c.colour.hsvHue(), 1) << column;
                EXPECT_GE(ContrastRatio(shown, list->palette().color(QPalette::Base)), TextContrastRatio) << column;
            } else {
                // Normal and unknown types set no foreground at all, so they use the palette's
                // text colour.
                EXPECT_FALSE(foreground.isValid()) << column;
            }
        }
    }
    // Rows out of range, past the end or -1, give nullptr. A null record returns -1 and adds no
    // row, as the final row count confirms.
    EXPECT_EQ(list->GetRecord(int(std::size(cases))), nullptr);
    EXPECT_EQ(list->GetRecord(-1), nullptr);
    EXPECT_EQ(list->AddRunningInfo(nullptr), -1);
    EXPECT_EQ(list->topLevelItemCount(), int(std::size(cases)));
}

TEST_F(RunningInfoList, ContentTakesTheRestOfTheWidthButNeverLessThan300)
{
    const auto list = ShownList(900, 200);
    struct Case
    {
        int listWidth;
        int firstColumnWidth;  // as the user left it
    };
    // Cases mix wide lists, a wide first column, narrow lists and a very narrow first column. The
    // last one gives the largest remainder for Content.
    const Case cases[] = {{900, 100}, {1200, 100}, {1000, 250}, {400, 100}, {120, 100}, {1100, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listWidth);
        list->setColumnWidth(0, c.firstColumnWidth);
        list->resize(c.listWidth, 200);
        // Lets the resize be handled before the column widths are read.
        QApplication::processEvents();
        // Content gets the viewport width minus column 0 and the fixed 80 and 150. For example, a
        // viewport of 880 with column 0 at 100 leaves 550. A list 400 wide leaves less than 300,
        // so Content stays at 300.
        const int rest = list->viewport()->width() - c.firstColumnWidth - 80 - 150;
        EXPECT_EQ(list->columnWidth(3), std::max(rest, 300));
        // A narrow list scrolls sideways to reach the rest of the Content column.
        if (rest < 300) {
            EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
        }
    }
}

TEST_F(RunningInfoList, ALogFileThatCannotBeCreatedLeavesTheListWorking)
{
    // A plain file named Log takes the place of the folder, so the log file cannot be created
    // under it.
    ASSERT_TRUE(WriteBytes(m_root.filePath(QStringLiteral("Log")), "a file"));
    const auto list = ShownList();
    EXPECT_FALSE(list->GetLogFile().IsOpened());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->AddRunningInfo(MakeRecord(RUNNING_INFO_ERROR, QStringLiteral("s"), QStringLiteral("c"))), row);
    EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("Error"));
    // The blocking file is left exactly as it was written.
    EXPECT_EQ(ReadBytes(m_root.filePath(QStringLiteral("Log"))), QByteArray("a file"));
}

TEST_F(RunningInfoList, WarningsAndErrorsArePaintedInTheirColours)
{
    const auto list = ShownList(700, 200);
    list->AddRunningInfo(MakeRecord(RUNNING_INFO_NORMAL, QStringLiteral("CNormal::Run"), QStringLiteral("NNNNNNNN")));
    list->AddRunningInfo(MakeRecord(RUNNING_INFO_WARNING, QStringLiteral("CWarn::Run"), QStringLiteral("WWWWWWWW")));
    list->AddRunningInfo(MakeRecord(RUNNING_INFO_ERROR, QStringLiteral("CError::Run"), QStringLiteral("EEEEEEEE")));
    // Clearing the selection and the current item keeps highlight colours from covering the text
    // colours in the grab.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    QApplication::processEvents();
    const QImage image = list->viewport()->grab().toImage();

    // Counts the pixels of a row that look like text of the colour.
    const auto count = [&](int row, auto&& matches) {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= std::min(rect.right(), image.width() - 1); ++x)
                n += matches(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // Red means red exceeds both green and blue by more than 100. Olive matches the warning colour
    // (127, 127, 0): red and green are close, and both are well above blue.
    const auto red = [](const QColor& p) { return p.red() - std::max(p.green(), p.blue()) > 100; };
    const auto olive = [](const QColor& p) {
        return std::abs(p.red() - p.green()) < 30 && std::min(p.red(), p.green()) - p.blue() > 60;
    };
    // The normal row must show neither colour, not even in the type or source columns.
    EXPECT_EQ(count(0, red) + count(0, olive), 0);
    EXPECT_GT(count(1, olive), 20);
    EXPECT_EQ(count(1, red), 0);
    EXPECT_GT(count(2, red), 20);
    EXPECT_EQ(count(2, olive), 0);
}

// Underscores read as underscores: a name like image_data_file must not look
// like "image data file" under the row's grid line, in the application's
// font and in the tests' small one.
TEST_F(RunningInfoList, UnderscoresShowAboveTheRowsGridLine)
{
    // A fresh list is built for each point size, so nothing from the previous size carries over.
    for (const int points : {8, 10}) {
        SCOPED_TRACE(points);
        const auto list = ShownList(700, 200);
        QFont font = list->font();
        font.setPointSize(points);
        list->setFont(font);
        list->AddRunningInfo(MakeRecord(RUNNING_INFO_NORMAL, QStringLiteral("s"), QStringLiteral("image data file")));
        list->AddRunningInfo(MakeRecord(RUNNING_INFO_NORMAL, QStringLiteral("s"), QStringLiteral("image_data_file")));
        list->clearSelection();
        list->setCurrentItem(nullptr);
        QApplication::processEvents();
        const QImage image = list->viewport()->grab().toImage();
        const auto row = [&](int index) {
            return image.copy(list->visualItemRect(list->topLevelItem(index)).intersected(image.rect()));
        };
        ASSERT_EQ(row(0).size(), row(1).size());
        // The two contents differ only by spaces versus underscores. If the underscores were
        // clipped or hidden by the grid line, both row images would be identical.
        EXPECT_NE(row(0), row(1)) << "the underscores do not show";
        // Room for the text with its descent inside the row and its grid line.
        const QFontMetrics metrics(list->font());
        // The row must be at least the font height plus 3 pixels tall, which leaves room for the
        // descent and the grid line.
        EXPECT_GE(list->visualItemRect(list->topLevelItem(0)).height(), metrics.height() + 3);
    }
}

// -------------------------------------------------------------------- pane

class OutputWnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    TempProgramFolder m_root;
};

TEST_F(OutputWnd, HoldsTheListUnderItsTitle)
{
    COutputWnd pane;
    EXPECT_EQ(pane.windowTitle(), QStringLiteral("消息"));
    ASSERT_NE(pane.GetList(), nullptr);
    EXPECT_EQ(pane.widget(), pane.GetList());
    // The list is identified by control id 2.
    EXPECT_EQ(GetCtrlId(pane.GetList()), 2);
    EXPECT_TRUE(pane.GetList()->GetLogFile().IsOpened());

    // The list follows the pane's size.
    pane.resize(800, 240);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    const QSize listSize = pane.GetList()->size();
    pane.resize(500, 300);
    QApplication::processEvents();
    // The pane shrank by 300 and grew by 60, and the list changed by exactly the same amounts, so
    // it fills the pane at a fixed margin.
    EXPECT_EQ(pane.GetList()->width() - listSize.width(), -300);
    EXPECT_EQ(pane.GetList()->height() - listSize.height(), 60);
}

TEST_F(OutputWnd, ApplyListFontGivesTheListTheApplicationFont)
{
    const QFont saved = QApplication::font();
    COutputWnd pane;
    QFont other = saved;
    other.setPointSize(saved.pointSize() + 5);
    QApplication::setFont(other);
    // The list does not follow the application font by itself; only ApplyListFont copies it over.
    EXPECT_NE(pane.GetList()->font(), other);
    pane.ApplyListFont();
    EXPECT_EQ(pane.GetList()->font(), other);
    // Restores the application font, so later tests see the original.
    QApplication::setFont(saved);
}

TEST_F(OutputWnd, TakesRecordsSentAsRunningInfoMessages)
{
    COutputWnd pane;
    const QString logPath = pane.GetList()->GetLogFile().GetPath();

    EXPECT_EQ(pane.AddRunningInfo(MakeRecord(RUNNING_INFO_NORMAL, QStringLiteral("A"), QStringLiteral("direct"))), 0);
    CRunningInfoRecord* sent = MakeRecord(RUNNING_INFO_WARNING, QStringLiteral("B"), QStringLiteral("sent"));
    // The record's pointer travels in LPARAM. The handler returns 0, and the same pointer becomes
    // row 1.
    EXPECT_EQ(SendMessage(&pane, WM_RUNNING_INFO, 0, reinterpret_cast<LPARAM>(sent)), 0);
    EXPECT_EQ(pane.GetList()->GetRecord(1), sent);
    EXPECT_EQ(ReadBytes(logPath),
              QByteArray("07:08:09 045\tNormal\tA\tdirect\r\n07:08:09 045\tWarning\tB\tsent\r\n"));

    // Other messages are not records.
    EXPECT_EQ(SendMessage(&pane, WM_ADD_RESULT_GROUP, 0, 0), 0);
    EXPECT_EQ(pane.GetList()->topLevelItemCount(), 2);

    // The way every reporter sends, once the pane is the receiver.
    struct ReceiverGuard
    {
        ~ReceiverGuard() { SetRunningInfoReceiver(nullptr); }
    } guard;
    SetRunningInfoReceiver(&pane);
    // SendRunningInfo builds the record itself. The count is checked right after it returns, so
    // delivery must happen before the call returns.
    SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("CMainFrame::SaveImageFile"), QStringLiteral("failed"));
    ASSERT_EQ(pane.GetList()->topLevelItemCount(), 3);
    EXPECT_EQ(pane.GetList()->topLevelItem(2)->text(3), QStringLiteral("failed"));
    EXPECT_TRUE(ReadBytes(logPath).endsWith("\tError\tCMainFrame::SaveImageFile\tfailed\r\n"));
}

} // namespace
