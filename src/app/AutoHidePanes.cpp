/*
 * Lets a main window's dock panes be pinned away to bars on the window's edges and slid out over
 * the document area. CAutoHidePanes builds a host widget: a grid with four edge bars around a
 * documents host, and that host also parents the flyouts so that it clips them. AddPane gives each
 * pane its own title bar, whose pin calls SetAutoHide. Pinning hides the pane, moves its content
 * widget into a flyout and places a tab on the bar for the pane's dock area. Hovering a tab starts
 * the show timer and clicking it slides the flyout out at once. Leaving the tab or flyout starts
 * the hide timer, and focus moving elsewhere slides it straight back in, unless the pane is kept
 * out. Only one pane is slid out at a time (m_pSlidOut), and SaveState and RestoreState record the
 * pinned panes by object name together with their flyout sizes.
 */
#include "app/AutoHidePanes.h"

#include "app/AppIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDockWidget>
#include <QDrag>
#include <QEvent>
#include <QGridLayout>
#include <QMainWindow>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyle>
#include <QStyleOptionDockWidget>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int TitleButtonSize = 16;
// The edge tabs are two pixels thinner than their bar, so the bar's one-pixel margins surround
// them.
constexpr int BarThickness = 24;
constexpr int DefaultFlyoutSize = 240;

// The pin on a 10 x 10 grid: upright while the pane is docked, lying down
// while it is pinned away.
QIcon PinIcon(bool docked)
{
    return LookInkIcon(
        [docked](QPainter& p, const QColor& ink) {
            p.setPen(QPen(ink, 1.1, Qt::SolidLine, Qt::SquareCap));
            p.setBrush(Qt::NoBrush);
            if (docked) {
                p.drawRect(QRectF(3.5, 1, 3, 4.5));
                p.drawLine(QPointF(2, 5.5), QPointF(8, 5.5));
                p.drawLine(QPointF(5, 5.5), QPointF(5, 9.5));
            } else {
                p.drawRect(QRectF(4.5, 3.5, 4.5, 3));
                p.drawLine(QPointF(4.5, 2), QPointF(4.5, 8));
                p.drawLine(QPointF(0.5, 5), QPointF(4.5, 5));
            }
        },
        10, QColor());
}

// The buttons take no focus, so clicking one leaves the keyboard focus with the pane's content.
QToolButton* TitleButton(QWidget* parent, const QIcon& icon, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icon);
    button->setIconSize(QSize(10, 10));
    button->setFixedSize(TitleButtonSize, TitleButtonSize);
    button->setToolTip(tip);
    return button;
}

// Tabs on the left and right bars are stacked top to bottom and their text is written rotated.
bool IsVerticalEdge(int area)
{
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

}  // namespace

// The parts are named outside the anonymous namespace: the pane records of
// CAutoHidePanes hold them.
namespace AutoHideParts {

// The title bar of a pane, docked or slid out: its title, then the pin
// button, and for the docked pane the float and close buttons its features
// allow. Presses it does not take go to the pane, which moves and floats by
// its title bar.
class CPaneTitleBar final : public QWidget
{
public:
    // A slid-out title bar holds only the pin, which docks the pane again. A docked one also gets
    // float and close buttons. The pin icon stands upright only on the docked bar.
    CPaneTitleBar(QDockWidget* pane, bool slidOut, QWidget* parent) : QWidget(parent), m_pane(pane)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(4, 2, 3, 2);
        layout->setSpacing(1);
        layout->addStretch(1);
        m_pin = TitleButton(this, PinIcon(!slidOut), slidOut ? tr("Dock") : tr("Auto Hide"));
        m_pin->setObjectName(QStringLiteral("PinButton"));
        layout->addWidget(m_pin);
        if (!slidOut) {
            m_float = TitleButton(this, QIcon(), tr("Float"));
            m_close = TitleButton(this, QIcon(), tr("Close"));
            TakeStyleIcons();
            layout->addWidget(m_float);
            layout->addWidget(m_close);
            // The float button toggles the pane between floating and docked.
            connect(m_float, &QToolButton::clicked, pane, [pane] { pane->setFloating(!pane->isFloating()); });
            connect(m_close, &QToolButton::clicked, pane, &QDockWidget::close);
            connect(pane, &QDockWidget::featuresChanged, this, [this] { UpdateButtons(); });
            connect(pane, &QDockWidget::topLevelChanged, this, [this] { UpdateButtons(); });
            UpdateButtons();
        }
        // The title is painted in paintEvent rather than held by a label, so a title change needs
        // a repaint.
        connect(pane, &QWidget::windowTitleChanged, this, qOverload<>(&QWidget::update));
    }

    QToolButton* GetPin() const { return m_pin; }

    QSize sizeHint() const override
    {
        // Tall enough for a line of text with 3 pixels above and below, and never shorter than a
        // button plus 4 pixels.
        return {TitleButtonSize * 4, std::max(fontMetrics().height() + 6, TitleButtonSize + 4)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override
    {
        // A new look brings its own pane buttons.
        if (event->type() == QEvent::StyleChange)
            TakeStyleIcons();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor window = palette().color(QPalette::Window);
        // Set a little apart from the window colour: lighter in a dark look, darker in a light
        // one.
        painter.fillRect(rect(), window.lightness() < 128 ? window.lighter(125) : window.darker(106));
        int right = width();
        // The title ends before the leftmost visible button. For example, with a 200-pixel bar
        // where only the pin shows at x = 150, the text runs from x = 6 and is 140 pixels wide.
        for (const QToolButton* button : {m_pin, m_float, m_close})
            if (button && button->isVisible())
                right = std::min(right, button->x());
        const QRect text(6, 0, std::max(0, right - 10), height());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(m_pane->windowTitle(), Qt::ElideRight, text.width()));
    }

private:
    void TakeStyleIcons()
    {
        if (m_float)
            m_float->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton, nullptr, this));
        if (m_close)
            m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    }
    // Only the docked title bar calls this, because on a slid-out bar the float and close buttons
    // are null.
    void UpdateButtons()
    {
        const QDockWidget::DockWidgetFeatures features = m_pane->features();
        m_float->setVisible(features.testFlag(QDockWidget::DockWidgetFloatable));
        m_close->setVisible(features.testFlag(QDockWidget::DockWidgetClosable));
        // A floating pane has no edge to pin to.
        m_pin->setVisible(!m_pane->isFloating());
    }

    QDockWidget* m_pane;
    QToolButton* m_pin = nullptr;
    QToolButton* m_float = nullptr;
    QToolButton* m_close = nullptr;
};

// The tab a pinned-away pane leaves on its edge: icon and title, written
// downwards on the side edges.
class CEdgeTab final : public QAbstractButton
{
public:
    CEdgeTab(QDockWidget* pane, int area, QWidget* parent) : QAbstractButton(parent), m_pane(pane), m_area(area)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setObjectName(QStringLiteral("EdgeTab"));
        setText(pane->windowTitle());
        setIcon(pane->windowIcon());
        setToolTip(pane->windowTitle());
        connect(pane, &QWidget::windowTitleChanged, this, [this](const QString& title) {
            setText(title);
            setToolTip(title);
            updateGeometry();
        });
    }

    QSize sizeHint() const override
    {
        // Margin, icon, gap, text and end margin. For example, a title 60 pixels wide gives 6 + 16
        // + 5 + 60 + 10 = 97 pixels along the bar.
        const int length = 6 + 16 + 5 + fontMetrics().horizontalAdvance(text()) + 10;
        const int thickness = BarThickness - 2;
        return IsVerticalEdge(m_area) ? QSize(thickness, length) : QSize(length, thickness);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool vertical = IsVerticalEdge(m_area);
        const QColor window = palette().color(QPalette::Window);
        QColor fill = window.lightness() < 128 ? window.lighter(135) : window.lighter(104);
        // While it is hovered or pressed, the tab takes a lightened highlight; in a dark look the
        // highlight stays at full strength.
        if (underMouse() || isDown())
            fill = palette().color(QPalette::Highlight).lighter(window.lightness() < 128 ? 100 : 160);
        QRect r = rect().adjusted(0, 0, -1, -1);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(fill);
        painter.drawRect(r);
        if (vertical) {
            // Written downwards: turned a quarter to the right.
            painter.translate(width(), 0);
            painter.rotate(90);
            // After the quarter turn, the tab's height is the drawing's width and its width is the
            // drawing's height.
            r = QRect(0, 0, height() - 1, width() - 1);
        }
        // The 16-pixel icon is centred across the tab's thickness, one pixel lower than exact
        // centre.
        const QRect iconRect(r.left() + 6, r.top() + (r.height() - 16) / 2 + 1, 16, 16);
        icon().paint(&painter, iconRect);
        // The dark looks' highlight is strong: its own text colour reads on it.
        const bool hot = underMouse() || isDown();
        painter.setPen(palette().color(hot && window.lightness() < 128 ? QPalette::HighlightedText
                                                                       : QPalette::WindowText));
        painter.drawText(QRect(iconRect.right() + 5, r.top(), r.width() - iconRect.right() - 5, r.height() + 1),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QDockWidget* m_pane;
    int m_area;
};

// The frame a pane slides out in: its title bar over its content.
class CFlyout final : public QFrame
{
public:
    CFlyout(QDockWidget* pane, QWidget* parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("AutoHideFlyout"));
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        setAutoFillBackground(true);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(1, 1, 1, 1);
        m_layout->setSpacing(0);
        m_title = new CPaneTitleBar(pane, true, this);
        m_layout->addWidget(m_title);
        // The flyout starts hidden; SlideOut sizes, places and shows it.
        hide();
    }
    // The content fills the space under the title bar; a null content is ignored.
    void SetContent(QWidget* content)
    {
        if (content) {
            m_layout->addWidget(content, 1);
            content->show();
        }
    }
    QToolButton* GetPin() const { return m_title->GetPin(); }

private:
    QVBoxLayout* m_layout;
    CPaneTitleBar* m_title;
};

}  // namespace AutoHideParts

// One bar of edge tabs, shown while it holds any.
class CAutoHidePanes::CEdgeBar final : public QWidget
{
public:
    CEdgeBar(int area, QWidget* parent) : QWidget(parent), m_area(area)
    {
        setObjectName(QStringLiteral("AutoHideBar"));
        m_layout = new QBoxLayout(IsVerticalEdge(area) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(1, 1, 1, 1);
        m_layout->setSpacing(2);
        // The trailing stretch stays last, so tabs pack from the start of the bar.
        m_layout->addStretch(1);
        if (IsVerticalEdge(area))
            setFixedWidth(BarThickness);
        else
            setFixedHeight(BarThickness);
        hide();
    }
    int Area() const { return m_area; }
    void Add(QWidget* tab)
    {
        // Inserted just before the stretch, so each new tab goes after the earlier ones.
        m_layout->insertWidget(m_layout->count() - 1, tab);
        show();
    }
    void Remove(QWidget* tab)
    {
        m_layout->removeWidget(tab);
        // The stretch counts as one item, so the bar hides once its last tab has gone.
        setVisible(m_layout->count() > 1);
    }

private:
    int m_area;
    QBoxLayout* m_layout;
};

// Kept for each pane that has been added. content and size are filled when the pane is pinned, and
// tab and flyout exist only while autoHidden is true.
struct CAutoHidePanes::SPane
{
    QPointer<QDockWidget> pane;
    std::function<bool()> busy;
    AutoHideParts::CPaneTitleBar* titleBar = nullptr;
    bool autoHidden = false;
    int area = Qt::NoDockWidgetArea;
    QSize size;
    QPointer<QWidget> content;
    AutoHideParts::CEdgeTab* tab = nullptr;
    AutoHideParts::CFlyout* flyout = nullptr;
};

// The grid places the top bar (index 2) across row 0, the left bar (index 0), the documents host
// and the right bar (index 1) in row 1, and the bottom bar (index 3) across row 2. Row 1 and
// column 1 take all extra space.
CAutoHidePanes::CAutoHidePanes(QMainWindow* frame, QWidget* documents) : QObject(frame), m_pFrame(frame)
{
    m_pHost = new QWidget(frame);
    m_pHost->setObjectName(QStringLiteral("DocumentHost"));
    auto* grid = new QGridLayout(m_pHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The flyouts slide inside this widget, over the documents and clipped by it.
    m_pDocumentsHost = new QWidget(m_pHost);
    auto* inner = new QVBoxLayout(m_pDocumentsHost);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(documents);
    m_pDocumentsHost->installEventFilter(this);
    for (int area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea})
        m_bars.push_back(new CEdgeBar(area, m_pHost));
    grid->addWidget(m_bars[2], 0, 0, 1, 3);
    grid->addWidget(m_bars[0], 1, 0);
    grid->addWidget(m_pDocumentsHost, 1, 1);
    grid->addWidget(m_bars[1], 1, 2);
    grid->addWidget(m_bars[3], 2, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(ShowDelay);
    // The pane is shown only if, when the delay runs out, it is still pinned away and the pointer
    // is still on its tab.
    connect(&m_showTimer, &QTimer::timeout, this, [this] {
        if (m_pShowing && m_pShowing->autoHidden && PointerOver(m_pShowing->tab))
            SlideOut(m_pShowing->pane);
    });
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(HideDelay);
    connect(&m_hideTimer, &QTimer::timeout, this, &CAutoHidePanes::OnHideTimer);
    // Focus changes are watched across the whole application, so a click anywhere outside a
    // slid-out flyout can send it back.
    connect(qApp, &QApplication::focusChanged, this, &CAutoHidePanes::OnFocusChanged);
}

CAutoHidePanes::~CAutoHidePanes()
{
    m_showTimer.stop();
    m_hideTimer.stop();
    if (m_animation)
        m_animation->stop();
    // The panes own their contents (the tree pane deletes its tree itself):
    // a pinned-away content goes home before the flyouts can go.
    for (const auto& entry : m_panes)
        if (entry->autoHidden && entry->pane && entry->content)
            entry->pane->setWidget(entry->content);
}

CAutoHidePanes::CEdgeBar* CAutoHidePanes::Bar(int area) const
{
    for (CEdgeBar* bar : m_bars)
        if (bar->Area() == area)
            return bar;
    return nullptr;
}

QWidget* CAutoHidePanes::GetEdgeBar(int area) const
{
    return Bar(area);
}

CAutoHidePanes::SPane* CAutoHidePanes::Find(const QObject* pane) const
{
    for (const auto& entry : m_panes)
        if (entry->pane == pane)
            return entry.get();
    return nullptr;
}

CAutoHidePanes::SPane* CAutoHidePanes::FindByPart(const QObject* part) const
{
    for (const auto& entry : m_panes)
        if (entry->pane == part || (entry->tab && entry->tab == part) || (entry->flyout && entry->flyout == part))
            return entry.get();
    return nullptr;
}

// A null pane or one already added is ignored. The title bar is a child of the pane and replaces
// its standard title bar.
void CAutoHidePanes::AddPane(QDockWidget* pane, std::function<bool()> busy)
{
    if (!pane || Find(pane))
        return;
    auto entry = std::make_unique<SPane>();
    entry->pane = pane;
    entry->busy = std::move(busy);
    entry->titleBar = new AutoHideParts::CPaneTitleBar(pane, false, pane);
    pane->setTitleBarWidget(entry->titleBar);
    connect(entry->titleBar->GetPin(), &QToolButton::clicked, this, [this, pane] { SetAutoHide(pane, true); });
    pane->installEventFilter(this);
    m_panes.push_back(std::move(entry));
}

bool CAutoHidePanes::IsAutoHidden(const QDockWidget* pane) const
{
    const SPane* entry = Find(pane);
    return entry && entry->autoHidden;
}

QDockWidget* CAutoHidePanes::GetSlidOutPane() const
{
    return m_pSlidOut ? m_pSlidOut->pane : nullptr;
}

QAbstractButton* CAutoHidePanes::GetEdgeTab(const QDockWidget* pane) const
{
    const SPane* entry = Find(pane);
    return entry ? entry->tab : nullptr;
}

QWidget* CAutoHidePanes::GetFlyout(const QDockWidget* pane) const
{
    const SPane* entry = Find(pane);
    return entry ? entry->flyout : nullptr;
}

QAbstractButton* CAutoHidePanes::GetPinButton(const QDockWidget* pane) const
{
    const SPane* entry = Find(pane);
    return entry ? entry->titleBar->GetPin() : nullptr;
}

QAbstractButton* CAutoHidePanes::GetFlyoutPinButton(const QDockWidget* pane) const
{
    const SPane* entry = Find(pane);
    return entry && entry->flyout ? entry->flyout->GetPin() : nullptr;
}

// Returns true when the pane already has the asked state or reaches it, and false for an unknown
// pane, or, when pinning, a floating, undocked or empty one. m_bChanging stops the event filter
// from treating the pane's own hide and show here as a request to dock.
bool CAutoHidePanes::SetAutoHide(QDockWidget* pane, bool autoHide)
{
    SPane* entry = Find(pane);
    if (!entry)
        return false;
    if (entry->autoHidden == autoHide)
        return true;
    m_bChanging = true;
    if (autoHide) {
        const Qt::DockWidgetArea area = m_pFrame->dockWidgetArea(pane);
        if (pane->isFloating() || area == Qt::NoDockWidgetArea || !pane->widget()) {
            m_bChanging = false;
            return false;
        }
        entry->area = area;
        // The size is read only from a visible pane; anything under 80 x 60, including an empty
        // size, falls back to 240 x 240.
        if (pane->isVisible())
            entry->size = pane->size();
        if (entry->size.width() < 80 || entry->size.height() < 60)
            entry->size = QSize(DefaultFlyoutSize, DefaultFlyoutSize);
        pane->hide();
        // The content widget is moved into the flyout; the pane gets it back when it docks again
        // or when this object is destroyed.
        entry->content = pane->widget();
        entry->flyout = new AutoHideParts::CFlyout(pane, m_pDocumentsHost);
        entry->flyout->installEventFilter(this);
        entry->flyout->SetContent(entry->content);
        connect(entry->flyout->GetPin(), &QToolButton::clicked, this, [this, pane] { SetAutoHide(pane, false); });
        entry->tab = new AutoHideParts::CEdgeTab(pane, area, Bar(area));
        entry->tab->installEventFilter(this);
        connect(entry->tab, &QAbstractButton::clicked, this, [this, pane] { SlideOut(pane); });
        Bar(area)->Add(entry->tab);
        entry->autoHidden = true;
    } else {
        // Slid in without animation, so the flyout is hidden before the content leaves it.
        if (m_pSlidOut == entry)
            SlideIn(false);
        if (m_pShowing == entry)
            m_pShowing = nullptr;
        if (entry->content)
            pane->setWidget(entry->content);
        if (m_animation)
            m_animation->stop();
        // Later: the flyout's own pin button is what asked for this.
        Bar(entry->area)->Remove(entry->tab);
        entry->tab->hide();
        entry->tab->deleteLater();
        entry->tab = nullptr;
        entry->flyout->hide();
        entry->flyout->deleteLater();
        entry->flyout = nullptr;
        entry->autoHidden = false;
        // A hidden pane keeps its place in the dock: it comes back there.
        pane->show();
        pane->raise();
    }
    m_bChanging = false;
    return true;
}

// For example, with a documents host of 800 x 600 and a saved size of 240 x 300 on the left edge,
// the result is (0, 0, 240, 600). Width and height are capped at the host size less 24, but never
// below 40.
QRect CAutoHidePanes::FlyoutRect(const SPane& pane) const
{
    const QRect area = m_pDocumentsHost->rect();
    const int width = std::min(pane.size.width(), std::max(area.width() - 24, 40));
    const int height = std::min(pane.size.height(), std::max(area.height() - 24, 40));
    switch (pane.area) {
    case Qt::RightDockWidgetArea:
        return QRect(area.right() + 1 - width, area.top(), width, area.height());
    case Qt::TopDockWidgetArea:
        return QRect(area.left(), area.top(), area.width(), height);
    case Qt::BottomDockWidgetArea:
        return QRect(area.left(), area.bottom() + 1 - height, area.width(), height);
    default:
        return QRect(area.left(), area.top(), width, area.height());
    }
}

// Placed just outside the matching side of the documents host, where the host clips it; for the
// left edge this is x equal to minus the width.
QPoint CAutoHidePanes::HiddenPosition(const SPane& pane) const
{
    const QRect out = FlyoutRect(pane);
    switch (pane.area) {
    case Qt::RightDockWidgetArea:
        return {m_pDocumentsHost->width(), out.top()};
    case Qt::TopDockWidgetArea:
        return {out.left(), -out.height()};
    case Qt::BottomDockWidgetArea:
        return {out.left(), m_pDocumentsHost->height()};
    default:
        return {-out.width(), out.top()};
    }
}

// Does nothing for a pane that is not pinned away, or one already out with no slide running.
// Another pane that is out is snapped back in first.
void CAutoHidePanes::SlideOut(QDockWidget* pane, bool animated)
{
    SPane* entry = Find(pane);
    if (!entry || !entry->autoHidden)
        return;
    m_showTimer.stop();
    m_hideTimer.stop();
    if (m_pSlidOut == entry && !m_animation)
        return;
    if (m_pSlidOut && m_pSlidOut != entry)
        SlideIn(false);
    if (m_animation)
        m_animation->stop();
    m_pSlidOut = entry;
    AutoHideParts::CFlyout* flyout = entry->flyout;
    const QRect out = FlyoutRect(*entry);
    flyout->resize(out.size());
    // Only a hidden flyout starts from outside the edge, so one caught sliding in turns back from
    // where it is.
    if (!flyout->isVisible())
        flyout->move(animated ? HiddenPosition(*entry) : out.topLeft());
    flyout->raise();
    flyout->show();
    // An animation is started only if the flyout is not already in place; otherwise it is simply
    // moved there.
    if (animated && flyout->pos() != out.topLeft()) {
        auto* animation = new QPropertyAnimation(flyout, "pos", this);
        animation->setDuration(SlideDuration);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setEndValue(out.topLeft());
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        flyout->move(out.topLeft());
    }
    // Out by a click, the pointer may never enter it: it goes back as from a leave.
    if (!PointerOver(flyout) && !PointerOver(entry->tab))
        m_hideTimer.start();
}

// m_pSlidOut is cleared before the slide starts. The finished handler then hides the flyout only
// if the same pane has not been slid out again in the meantime.
void CAutoHidePanes::SlideIn(bool animated)
{
    m_hideTimer.stop();
    SPane* entry = m_pSlidOut;
    if (!entry)
        return;
    m_pSlidOut = nullptr;
    if (m_animation)
        m_animation->stop();
    AutoHideParts::CFlyout* flyout = entry->flyout;
    // The keyboard goes back to the documents rather than to a hidden pane.
    QWidget* focus = QApplication::focusWidget();
    if (focus && flyout->isAncestorOf(focus))
        m_pDocumentsHost->setFocus();
    // Without animation, or when the flyout is already hidden, it is hidden straight away.
    if (!animated || !flyout->isVisible()) {
        flyout->hide();
        return;
    }
    auto* animation = new QPropertyAnimation(flyout, "pos", this);
    animation->setDuration(SlideDuration);
    animation->setEasingCurve(QEasingCurve::InCubic);
    animation->setEndValue(HiddenPosition(*entry));
    connect(animation, &QPropertyAnimation::finished, flyout, [this, entry] {
        if (m_pSlidOut != entry)
            entry->flyout->hide();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool CAutoHidePanes::PointerOver(const QWidget* widget) const
{
    if (!widget || !widget->isVisible())
        return false;
    // The global cursor position is checked instead of tracking enter and leave events, so a timer
    // firing at any moment sees where the pointer really is.
    return widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

// True while the pane must stay out: its busy callback says so, a drag started from it is still
// running, a popup or modal window is active, or it holds the keyboard focus.
bool CAutoHidePanes::KeepsOut(const SPane& pane) const
{
    if (pane.busy && pane.busy())
        return true;
    // A drag from the pane (its QDrag lives under the widget it started from).
    if (pane.flyout->findChild<QDrag*>())
        return true;
    // Its context menu or one of its dialogs.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return true;
    QWidget* focus = QApplication::focusWidget();
    return focus && pane.flyout->isAncestorOf(focus);
}

// If the pointer is over the flyout or its tab, this does nothing. If the pane is kept out, the
// timer restarts, so the check repeats every HideDelay until the pane may slide in.
void CAutoHidePanes::OnHideTimer()
{
    SPane* entry = m_pSlidOut;
    if (!entry || PointerOver(entry->flyout) || PointerOver(entry->tab))
        return;
    if (KeepsOut(*entry)) {
        m_hideTimer.start();
        return;
    }
    SlideIn(true);
}

// Focus moving into the flyout keeps it out, and so do popups, modal windows, a busy pane and a
// running drag. Unlike the hide timer, it does not check the pointer or the focus the flyout held.
void CAutoHidePanes::OnFocusChanged(QWidget*, QWidget* now)
{
    SPane* entry = m_pSlidOut;
    if (!entry || (now && entry->flyout->isAncestorOf(now)))
        return;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    if ((entry->busy && entry->busy()) || entry->flyout->findChild<QDrag*>())
        return;
    SlideIn(true);
}

// Every branch returns false, so the watched widgets still get all their events.
bool CAutoHidePanes::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_pDocumentsHost) {
        // The slid-out flyout follows a resize of the documents host, except while a slide is
        // animating it.
        if (type == QEvent::Resize && m_pSlidOut && !m_animation)
            m_pSlidOut->flyout->setGeometry(FlyoutRect(*m_pSlidOut));
        return false;
    }
    SPane* entry = FindByPart(watched);
    if (!entry)
        return false;
    if (watched == entry->pane) {
        // Shown by other means (the panes menu, a restored layout) while
        // pinned away: it docks again.
        if (type == QEvent::Show && entry->autoHidden && !m_bChanging)
            QTimer::singleShot(0, this, [this, pane = QPointer<QDockWidget>(entry->pane)] {
                if (pane && pane->isVisible() && IsAutoHidden(pane)) {
                    m_bChanging = true;
                    pane->hide();
                    m_bChanging = false;
                    SetAutoHide(pane, false);
                }
            });
        return false;
    }
    if (watched == entry->tab) {
        // Entering the tab of a pane that is not out schedules it to be shown; entering the tab of
        // the pane that is out cancels its hide.
        if (type == QEvent::Enter && m_pSlidOut != entry) {
            m_pShowing = entry;
            m_showTimer.start();
        } else if (type == QEvent::Enter) {
            m_hideTimer.stop();
        } else if (type == QEvent::Leave) {
            m_showTimer.stop();
            if (m_pSlidOut == entry)
                m_hideTimer.start();
        }
        return false;
    }
    // Enter and leave on a flyout matter only for the pane that is slid out.
    if (watched == entry->flyout && m_pSlidOut == entry) {
        if (type == QEvent::Enter)
            m_hideTimer.stop();
        else if (type == QEvent::Leave)
            m_hideTimer.start();
    }
    return false;
}

// Each pinned pane is saved as "objectName,width,height", for example "tree,240,300".
QStringList CAutoHidePanes::SaveState() const
{
    QStringList state;
    for (const auto& entry : m_panes)
        if (entry->autoHidden)
            state << QStringLiteral("%1,%2,%3")
                         .arg(entry->pane->objectName())
                         .arg(entry->size.width())
                         .arg(entry->size.height());
    return state;
}

void CAutoHidePanes::RestoreState(const QStringList& state)
{
    // Every pane is docked first, so the record alone decides which panes end up pinned.
    for (const auto& entry : m_panes)
        SetAutoHide(entry->pane, false);
    for (const QString& record : state) {
        const QStringList fields = record.split(u',');
        SPane* entry = nullptr;
        // Panes are matched by object name, and if several share a name, the last one wins.
        // Records with unknown names are skipped.
        for (const auto& candidate : m_panes)
            if (!fields.isEmpty() && candidate->pane->objectName() == fields.front())
                entry = candidate.get();
        if (!entry)
            continue;
        // Saved pinned away, so hidden in the frame's own layout: the size it
        // slid out with comes from the record.
        if (fields.size() == 3)
            entry->size = QSize(fields[1].toInt(), fields[2].toInt());
        SetAutoHide(entry->pane, true);
    }
}
