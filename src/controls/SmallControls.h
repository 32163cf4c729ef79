#pragma once
// Small windows the control groups and dialogs reuse: the separator row and its
// etched line, the video group's position slider, a transparent coloured text
// and a report list that follows its last row; and the look of a read-only edit.

#include "controls/CtrlGroupParameter.h"

#include <QColor>
#include <QLabel>
#include <QPen>
#include <QPointer>
#include <QSlider>
#include <QStringList>
#include <QTreeWidget>

class QLineEdit;
class QPainter;

// Makes the edit read-only or writable. A read-only edit takes the window's
// colour behind its text, so it does not look like a field to type in; a
// writable one inherits its colours again.
void SetEditReadOnly(QLineEdit* edit, bool readOnly);

// ------------------------------------------------------------------ separator

// An etched horizontal line: a grey row over a white one.
class CStaticSeperator : public QWidget
{
    Q_OBJECT
public:
    CStaticSeperator();

    // Makes the line a child of `parent`, visible, with an empty rectangle.
    bool Create(QWidget* parent);
    // Paints the line at the top of `rect`: row one grey but its last pixel
    // white, row two white; a third row is left alone.
    void DrawItem(QPainter& painter, const QRect& rect);

    const QPen& GetGreyPen() const { return m_penGrey; }
    const QPen& GetWhitePen() const { return m_penWhite; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPen m_penGrey;
    QPen m_penWhite;
};

// A parameter row (control code 15) that shows only a line and carries no value.
class CCtrlGroupParameterSeperator : public ICtrlGroupParameter
{
public:
    CCtrlGroupParameterSeperator(QWidget* parent, ICtrlGroupParent* owner);
    ~CCtrlGroupParameterSeperator() override;

    int Hide() override;
    int Show() override;
    // A 20-pixel row with the 3-pixel line 10 below its top, over the full width.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    int Reset() override;
    // Nothing joins the tab order: answers `previous`.
    QWidget* ChainTabOrder(QWidget* previous) override;
    // Nothing, not even the caption.
    int ApplyConfig() override;
    int IsValid() override;
    int SetFocus() override;
    // An empty value.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    int SetReadOnly() override;

    CStaticSeperator* GetLine() const { return m_pLine; }

private:
    // Not in the child list: freezing leaves it alone.
    QPointer<CStaticSeperator> m_pLine;
};

// --------------------------------------------------------------------- slider

// What the position slider reports to: the video group's slider handler.
class ISliderScrollOwner
{
public:
    virtual ~ISliderScrollOwner() = default;
    // One scroll notification with its trackbar code (SLIDER_SCROLL_...).
    virtual void OnSliderScroll(int scrollCode) = 0;
};

// The trackbar scroll codes the slider reports.
enum ESliderScrollCode : int {
    SLIDER_SCROLL_LINE_UP = 0,
    SLIDER_SCROLL_LINE_DOWN = 1,
    SLIDER_SCROLL_PAGE_UP = 2,
    SLIDER_SCROLL_PAGE_DOWN = 3,
    SLIDER_SCROLL_THUMB_POSITION = 4,
    SLIDER_SCROLL_THUMB_TRACK = 5,
    SLIDER_SCROLL_TOP = 6,
    SLIDER_SCROLL_BOTTOM = 7,
    SLIDER_SCROLL_END_TRACK = 8,
};

// The video group's horizontal position slider. Its moves go to the owner as
// trackbar scroll codes and to no one else.
class CSliderCtrlInGroup : public QSlider
{
    Q_OBJECT
public:
    explicit CSliderCtrlInGroup(QWidget* parent = nullptr);

    void SetOwner(ISliderScrollOwner* owner) { m_pOwner = owner; }
    ISliderScrollOwner* GetOwner() const { return m_pOwner; }
    // The thumb's position, already moved when the owner is told.
    int GetPos() const { return sliderPosition(); }

    // Passes the scroll code to the owner.
    void OnHScroll(int scrollCode);

private:
    void OnActionTriggered(int action);
    void OnReleased();

    ISliderScrollOwner* m_pOwner = nullptr;
};

// ----------------------------------------------------------------- colour text

// A static text in a chosen colour with a transparent background.
class CStaticColorText : public QLabel
{
    Q_OBJECT
public:
    explicit CStaticColorText(QWidget* parent = nullptr);

    // Repaints the parent under the old text, then shows the text in the colour;
    // an invalid colour is the palette's window text, which follows the look.
    int SetText(const QString& text, const QColor& colour);

    const QString& GetText() const { return m_strText; }
    // The colour the text is drawn in.
    QColor GetTextColor() const;

private:
    void ApplyTextColor();

    // Invalid while the text follows the palette.
    QColor m_crText;
    QString m_strText;
};

// ---------------------------------------------------------- auto-scroll list

// A report list that keeps its last row in view while rows are inserted, as
// long as the last row was in view before; a list the user scrolled away from
// its end stays where it is.
class CMyAutoScrollListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CMyAutoScrollListCtrl(QWidget* parent = nullptr);

    // Inserts a row with one text per column at `index` (the end when out of
    // range) and answers the row's index.
    int InsertItem(int index, const QStringList& columnTexts);
    bool IsLastItemVisible();
    // Scrolls so that the last row becomes the bottom row of the page.
    void EnsureLastItemVisible();

    // The first row in view (0 for an empty list).
    int GetTopIndex();
    // The number of rows that fit the page whole.
    int GetCountPerPage();

private:
    int RowHeight();
};
