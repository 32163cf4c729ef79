/*
 * Tests the small controls of the parameter forms: a separator group that takes one 20-pixel row
 * and draws a line, an etched static separator, a slider that reports moves to an owner, a
 * coloured text that repaints without traces, an auto-scrolling list, and the read-only edit
 * helper. Most tests build the control on a plain or fake parent, show it and wait for exposure
 * where painting or input matters, then drive it by keys, mouse or direct calls. They check
 * geometry, grabbed pixels or callbacks recorded by small helper owners.
 */
#include "controls/SmallControls.h"

#include "calls/ParameterConfig.h"
#include "controls_fixture.h"
#include "support/WaitFor.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// ------------------------------------------------------------------ separator

TEST(SeparatorGroup, takes_a_20_pixel_row_with_the_line_10_below_its_top)
{
    FakeForm form;
    FakeGroupParent owner;
    CCtrlGroupParameterSeperator group(&form, &owner);
    EXPECT_EQ(group.GetControlCode(), 15);
    CParameterConfig config(QStringLiteral("Detector parameters"), 0x1, VARIANT_TYPE_INT, 0, 0, 0, 15, QString(), 1);
    group.SetConfig(QStringLiteral("PARAMETER_TITLE_TEXT=Shown?"));
    group.SetParameterConfig(&config);
    group.ApplyConfig();
    group.Show();
    form.show();

    for (int flags : {0, GROUP_LAYOUT_STANDARD, 0x10 | 0x300}) {
        const CLayoutRect used = group.Layout(CLayoutRect(15, 40, 415, 400), flags);
        EXPECT_EQ(used, CLayoutRect(15, 60, 415, 400)) << flags;
        EXPECT_EQ(group.GetLine()->geometry(), QRect(15, 50, 400, 3)) << flags;
    }
    // No caption even with a name and a title; nothing else is placed.
    EXPECT_EQ(group.GetCaption()->text(), QString());
    EXPECT_EQ(group.GetCaption()->geometry().size(), QSize(0, 0));
    EXPECT_EQ(group.GetSaveButton()->geometry().size(), QSize(0, 0));

    // The value starts at 5, so a NULL type afterwards proves that GetValue overwrote it.
    CVariantValue value(5);
    group.GetValue(value, 0);
    EXPECT_EQ(value.GetType(), VARIANT_TYPE_NULL);
    EXPECT_EQ(group.IsValid(), 1);
    // ChainTabOrder hands back its argument, null included, so the separator adds no tab stop to
    // the chain.
    QWidget previous;
    EXPECT_EQ(group.ChainTabOrder(&previous), &previous);
    EXPECT_EQ(group.ChainTabOrder(nullptr), nullptr);
    EXPECT_EQ(group.GetLine()->focusPolicy(), Qt::NoFocus);
}

TEST(SeparatorGroup, freeze_leaves_the_line_alone_and_hide_hides_it)
{
    FakeForm form;
    FakeGroupParent owner;
    CCtrlGroupParameterSeperator group(&form, &owner);
    form.show();
    // The line is kept out of the children list, and Freeze below leaves it enabled while it
    // disables the caption.
    for (QWidget* child : group.GetChildren())
        EXPECT_NE(child, group.GetLine());
    // Freeze takes only an address as its key; a local int gives one for the length of the test.
    const int key = 0;
    group.Freeze(&key);
    EXPECT_TRUE(group.GetLine()->isEnabled());
    EXPECT_FALSE(group.GetCaption()->isEnabled());
    group.Unfreeze();

    group.Hide();
    EXPECT_TRUE(group.GetLine()->isHidden());
    group.Show();
    EXPECT_FALSE(group.GetLine()->isHidden());
    // A cached separator is reused as it is.
    group.Reset();
    EXPECT_EQ(group.ApplyConfig(), 0);
    EXPECT_FALSE(group.GetLine()->isHidden());
}

TEST(StaticSeperator, paints_an_etched_line)
{
    QWidget parent;
    parent.resize(100, 20);
    CStaticSeperator line;
    ASSERT_TRUE(line.Create(&parent));
    EXPECT_EQ(GetCtrlId(&line), CTRL_ID_STATIC);
    line.setGeometry(0, 10, 40, 3);
    // The unpainted third row shows the background, red here.
    QPalette colours = line.palette();
    colours.setColor(QPalette::Window, Qt::red);
    line.setPalette(colours);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    const QImage picture = line.grab().toImage();
    ASSERT_EQ(picture.size(), QSize(40, 3));
    const QRgb grey = qRgb(0xC0, 0xC0, 0xC0);
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    // Row 0 is grey except its last pixel (x 39), which is white; row 1 is white; row 2 is the red
    // background. The 0xFFFFFF mask drops alpha so only RGB is compared.
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(picture.pixel(x, 0) & 0xFFFFFF, (x < 39 ? grey : white) & 0xFFFFFF) << x;
        EXPECT_EQ(picture.pixel(x, 1) & 0xFFFFFF, white & 0xFFFFFF) << x;
        EXPECT_EQ(picture.pixel(x, 2) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF) << x;
    }
}

// --------------------------------------------------------------------- slider

class RecordingSliderOwner : public ISliderScrollOwner
{
public:
    explicit RecordingSliderOwner(CSliderCtrlInGroup& slider) : m_slider(slider) {}
    // The position is read inside the callback, so each entry is the slider's value after that
    // move.
    void OnSliderScroll(int scrollCode) override
    {
        codes.push_back(scrollCode);
        positions.push_back(m_slider.GetPos());
    }
    std::vector<int> codes;
    std::vector<int> positions;

private:
    CSliderCtrlInGroup& m_slider;
};

TEST(SliderCtrlInGroup, hands_every_move_to_its_owner_with_the_new_position)
{
    QWidget parent;
    parent.resize(300, 40);
    CSliderCtrlInGroup slider(&parent);
    slider.setGeometry(10, 10, 200, 20);
    slider.setRange(0, 100);
    slider.setPageStep(10);
    RecordingSliderOwner owner(slider);
    slider.SetOwner(&owner);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    slider.setFocus();

    // With range 0..100 and page step 10: Right 0→1, PageUp 1→11, End →100, Left →99, Home →0.
    // These match the positions expected below, next to the scroll codes each key gives.
    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::keyClick(&slider, Qt::Key_PageUp);
    QTest::keyClick(&slider, Qt::Key_End);
    QTest::keyClick(&slider, Qt::Key_Left);
    QTest::keyClick(&slider, Qt::Key_Home);
    EXPECT_EQ(owner.codes, (std::vector<int>{SLIDER_SCROLL_LINE_DOWN, SLIDER_SCROLL_PAGE_DOWN, SLIDER_SCROLL_BOTTOM,
                                             SLIDER_SCROLL_LINE_UP, SLIDER_SCROLL_TOP}));
    EXPECT_EQ(owner.positions, (std::vector<int>{1, 11, 100, 99, 0}));

    // Dragging the thumb tracks, letting it go lands and ends the track.
    owner.codes.clear();
    owner.positions.clear();
    // After Home the thumb sits at value 0, at the left end, so a press at x 4 grabs it and starts
    // a drag.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(4, 10));
    ASSERT_TRUE(slider.isSliderDown());
    QTest::mouseMove(&slider, QPoint(60, 10));
    QTest::mouseMove(&slider, QPoint(100, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(100, 10));
    // A move can report several track codes, so only the first code and the last two are pinned.
    ASSERT_GE(owner.codes.size(), 3u);
    EXPECT_EQ(owner.codes.front(), SLIDER_SCROLL_THUMB_TRACK);
    EXPECT_EQ(owner.codes[owner.codes.size() - 2], SLIDER_SCROLL_THUMB_POSITION);
    EXPECT_EQ(owner.codes.back(), SLIDER_SCROLL_END_TRACK);
    // This is a loose bound on the value the drop point maps to, not an exact one. The last
    // position must also match the slider's own value.
    EXPECT_GT(owner.positions.back(), 30);
    EXPECT_EQ(owner.positions.back(), slider.value());

    // Without an owner the moves go nowhere.
    slider.SetOwner(nullptr);
    owner.codes.clear();
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_TRUE(owner.codes.empty());
}

// ----------------------------------------------------------------- colour text

// A background that shows any remains of a text.
class PatternedWindow : public QWidget
{
protected:
    // This is a 4×4 checkerboard. (x + y) / 4 % 2 alternates the colour, e.g. x 4, y 0 gives 1
    // (blue-grey) and x 4, y 4 gives 2, hence 0 (cream). Any stray text pixel breaks the pattern.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); y += 4)
            for (int x = 0; x < width(); x += 4)
                painter.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? QColor(200, 220, 240) : QColor(250, 240, 200));
    }
};

TEST(StaticColorText, a_new_text_leaves_no_remains_of_the_old_one)
{
    PatternedWindow window;
    window.resize(260, 40);
    CStaticColorText text(&window);
    text.setGeometry(10, 10, 240, 20);
    EXPECT_EQ(text.GetTextColor(), QColor(0, 0, 0));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // A long red text comes first. The short text that replaces it must wipe the long one's tail,
    // which the whole-window comparison with a fresh window catches.
    EXPECT_EQ(text.SetText(QStringLiteral("a much longer status text WWWW"), QColor(255, 0, 0)), 0);
    QApplication::processEvents();
    EXPECT_EQ(text.SetText(QStringLiteral("00:00:07"), QColor(0, 0, 192)), 0);
    QApplication::processEvents();
    EXPECT_EQ(text.GetText(), QStringLiteral("00:00:07"));
    EXPECT_EQ(text.text(), QStringLiteral("00:00:07"));
    EXPECT_EQ(text.GetTextColor(), QColor(0, 0, 192));

    // The same window showing only the new text.
    PatternedWindow reference;
    reference.resize(260, 40);
    CStaticColorText fresh(&reference);
    fresh.setGeometry(10, 10, 240, 20);
    fresh.SetText(QStringLiteral("00:00:07"), QColor(0, 0, 192));
    reference.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));

    const QImage shown = window.grab().toImage();
    EXPECT_EQ(shown, reference.grab().toImage());
    // The text is drawn in its colour over the pattern.
    int blue = 0;
    // Only the text colour (0, 0, 192) passes the test of blue > 150 and red < 80. Both pattern
    // colours have red of 200 or more.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 250; ++x)
            if (QColor(shown.pixel(x, y)).blue() > 150 && QColor(shown.pixel(x, y)).red() < 80)
                ++blue;
    EXPECT_GT(blue, 10);
}

// ---------------------------------------------------------- auto-scroll list

class AutoScrollList : public ::testing::Test
{
protected:
    // The list is shown and exposed first because the row rectangles and GetCountPerPage depend on
    // a laid-out viewport.
    void SetUp() override
    {
        list.setColumnCount(2);
        list.resize(300, 160);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    // Appends a two-column row at index topLevelItemCount and returns the index InsertItem
    // reports.
    int Insert(const QString& text) { return list.InsertItem(list.topLevelItemCount(), {text, QStringLiteral("x")}); }
    // The last row lies whole inside the viewport.
    bool LastRowShown()
    {
        // Pending scrolls are processed first. The whole row, not just a part, must lie in the
        // viewport.
        QApplication::processEvents();
        const QRect row = list.visualItemRect(list.topLevelItem(list.topLevelItemCount() - 1));
        return list.viewport()->rect().contains(row);
    }

    CMyAutoScrollListCtrl list;
};

TEST_F(AutoScrollList, follows_the_newest_row_until_the_user_scrolls_away)
{
    // An empty list has no last row to show, and EnsureLastItemVisible returns without effect.
    EXPECT_FALSE(list.IsLastItemVisible());
    list.EnsureLastItemVisible(); // an empty list: nothing

    EXPECT_EQ(Insert(QStringLiteral("row 0")), 0);
    const int perPage = list.GetCountPerPage();
    ASSERT_GE(perPage, 3);
    // The first rows do not scroll.
    for (int i = 1; i < perPage; ++i) {
        Insert(QStringLiteral("row %1").arg(i));
        EXPECT_EQ(list.GetTopIndex(), 0) << i;
    }
    // Once the page is full, each row added scrolls the list by one. For example, with perPage 5,
    // row 5 gives a top index of 5 + 1 - 5 = 1.
    for (int i = perPage; i < perPage + 12; ++i) {
        EXPECT_EQ(Insert(QStringLiteral("row %1").arg(i)), i);
        EXPECT_TRUE(list.IsLastItemVisible()) << i;
        EXPECT_EQ(list.GetTopIndex(), i + 1 - perPage) << i;
        EXPECT_TRUE(LastRowShown()) << i;
    }

    // The user goes back to the top; new rows leave the view there.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Home);
    // WaitFor polls until Home has brought the top index to 0. After that, rows added while the
    // last row is out of sight no longer scroll the list.
    ASSERT_TRUE(WaitFor([&] { return list.GetTopIndex() == 0; }));
    for (int i = 0; i < 4; ++i)
        Insert(QStringLiteral("late %1").arg(i));
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_FALSE(list.IsLastItemVisible());

    // Asked to, the list brings the last row to the bottom of the page.
    list.EnsureLastItemVisible();
    // The last row lands on the bottom of the page. For example, with 21 rows and perPage 5, the
    // top index becomes 16.
    EXPECT_EQ(list.GetTopIndex(), list.topLevelItemCount() - perPage);
    EXPECT_TRUE(LastRowShown());
}

TEST_F(AutoScrollList, insert_answers_the_row_index)
{
    // Index 5 in an empty list lands at 0 and -1 lands at the end (1). Index 0 goes in front,
    // giving c, a, b, which is why "b" is at index 2.
    EXPECT_EQ(list.InsertItem(5, {QStringLiteral("a")}), 0);
    EXPECT_EQ(list.InsertItem(-1, {QStringLiteral("b")}), 1);
    EXPECT_EQ(list.InsertItem(0, {QStringLiteral("c"), QStringLiteral("second column")}), 0);
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("second column"));
    EXPECT_EQ(list.topLevelItem(2)->text(0), QStringLiteral("b"));
}

} // namespace

TEST(EditReadOnly, a_read_only_edit_takes_the_window_colour_and_a_writable_one_inherits_again)
{
    QWidget parent;
    QPalette own = parent.palette();
    own.setColor(QPalette::Window, QColor(210, 200, 190));
    own.setColor(QPalette::Base, QColor(255, 255, 250));
    parent.setPalette(own);
    // The parent owns the edit through Qt's parent chain and deletes it with itself.
    auto* edit = new QLineEdit(&parent);

    // Read-only takes the parent's Window colour (210, 200, 190) as Base and leaves Text as
    // inherited.
    SetEditReadOnly(edit, true);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(210, 200, 190));
    EXPECT_EQ(edit->palette().color(QPalette::Text), own.color(QPalette::Text));

    SetEditReadOnly(edit, false);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 255, 250));
    // A later change of the parent's colours still reaches it.
    own.setColor(QPalette::Base, QColor(240, 250, 255));
    parent.setPalette(own);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(240, 250, 255));
}
