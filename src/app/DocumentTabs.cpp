#include "app/DocumentTabs.h"

#include "app/ChildFrame.h"
#include "controls/ColourContrast.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolButton>

#include <set>

namespace {

constexpr QRgb TabPalette[CDocumentTabs::PaletteSize] = {
    0xFF9DB8E8,  // blue
    0xFFF5D77E,  // gold
    0xFFB5D59B,  // green
    0xFFEFA3A3,  // rose
    0xFFC2B0E6,  // lavender
    0xFF97CFC4,  // teal
    0xFFF4BE8C,  // apricot
    0xFFE2AECB,  // pink
};

QColor TabInk(const QColor& fill)
{
    return ContrastRatio(Qt::black, fill) >= ContrastRatio(Qt::white, fill) ? QColor(Qt::black) : QColor(Qt::white);
}

// The tabs' own shape: rounded on the side away from the documents, the
// current one in its full colour and standing out, the others paler.
class CDocumentTabStyle final : public QProxyStyle
{
public:
    explicit CDocumentTabStyle(CDocumentTabs& tabs)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_tabs(tabs)
    {
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || (element != CE_TabBarTabShape && element != CE_TabBarTabLabel))
            return QProxyStyle::drawControl(element, option, painter, widget);
        const QColor colour = Fill(*tab);
        if (element == CE_TabBarTabLabel) {
            QStyleOptionTab label(*tab);
            const QColor ink = TabInk(colour);
            label.palette.setColor(QPalette::WindowText, ink);
            label.palette.setColor(QPalette::ButtonText, ink);
            return QProxyStyle::drawControl(element, &label, painter, widget);
        }
        DrawShape(*tab, colour, painter);
    }

private:
    QColor Fill(const QStyleOptionTab& tab) const
    {
        QColor colour = m_tabs.GetTabColour(tab.tabIndex);
        if (!colour.isValid())
            colour = tab.palette.color(QPalette::Button);
        if (tab.state & State_Selected)
            return colour;
        // Halfway to the window: the current tab is the one in full colour.
        const QColor window = tab.palette.color(QPalette::Window);
        return QColor::fromRgbF((colour.redF() * 3 + window.redF() * 2) / 5, (colour.greenF() * 3 + window.greenF() * 2) / 5,
                                (colour.blueF() * 3 + window.blueF() * 2) / 5);
    }

    static void DrawShape(const QStyleOptionTab& tab, const QColor& fill, QPainter* painter)
    {
        const bool selected = tab.state & State_Selected;
        QRectF r = QRectF(tab.rect).adjusted(0.5, 0.5, -0.5, 0.5);
        // Turned so that the rounded side is up, whichever edge the row is on.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QTransform turn;
        switch (tab.shape) {
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth:
            turn.translate(r.center().x(), r.center().y()).rotate(180).translate(-r.center().x(), -r.center().y());
            break;
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest:
        case QTabBar::RoundedEast:
        case QTabBar::TriangularEast: {
            const bool west = tab.shape == QTabBar::RoundedWest || tab.shape == QTabBar::TriangularWest;
            turn.translate(r.center().x(), r.center().y()).rotate(west ? -90 : 90);
            r = QRectF(-r.height() / 2, -r.width() / 2, r.height(), r.width());
            break;
        }
        default:
            break;
        }
        painter->setTransform(turn, true);
        if (!selected)
            r.adjust(0, 2, 0, 0);
        // A slanted leading edge, a rounded trailing one.
        const qreal slant = std::min<qreal>(r.height() * 0.5, 8);
        QPainterPath path;
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left() + slant, r.top() + 2);
        path.quadTo(r.left() + slant + 1, r.top(), r.left() + slant + 4, r.top());
        path.lineTo(r.right() - 4, r.top());
        path.quadTo(r.right(), r.top(), r.right(), r.top() + 4);
        path.lineTo(r.right(), r.bottom());
        painter->setPen(QPen(fill.darker(selected ? 165 : 135), 1));
        painter->setBrush(fill);
        painter->drawPath(path);
        painter->restore();
    }

    CDocumentTabs& m_tabs;
};

// The cross of the active tab, in the ink of the tab's colour.
class CTabCloseButton final : public QAbstractButton
{
public:
    CTabCloseButton(CDocumentTabs& tabs, QWidget* parent) : QAbstractButton(parent), m_tabs(tabs)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setToolTip(QObject::tr("Close"));
        resize(sizeHint());
    }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        auto* bar = qobject_cast<QTabBar*>(parentWidget());
        const QColor fill = bar ? m_tabs.GetTabColour(bar->currentIndex()) : palette().color(QPalette::Button);
        const QColor ink = TabInk(fill.isValid() ? fill : palette().color(QPalette::Button));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            QColor hover = ink;
            hover.setAlphaF(isDown() ? 0.3 : 0.18);
            p.setPen(Qt::NoPen);
            p.setBrush(hover);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 2, 2);
        }
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        const QRectF cross = QRectF(rect()).adjusted(5, 5, -5, -5);
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    }

private:
    CDocumentTabs& m_tabs;
};

constexpr int MenuButtonWidth = 20;

}  // namespace

QColor CDocumentTabs::PaletteColour(int index)
{
    return QColor::fromRgba(TabPalette[((index % PaletteSize) + PaletteSize) % PaletteSize]);
}

CDocumentTabs::CDocumentTabs(QMdiArea* area) : QObject(area), m_pArea(area)
{
    // The area makes its own close buttons on every tab; the row keeps one.
    area->setTabsClosable(false);
    m_pTabBar = area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!m_pTabBar)
        return;
    auto* style = new CDocumentTabStyle(*this);
    style->setParent(m_pTabBar);
    m_pTabBar->setStyle(style);
    m_pTabBar->setDrawBase(true);
    m_pTabBar->setElideMode(Qt::ElideMiddle);
    // Each tab as wide as its title, not the row shared out.
    m_pTabBar->setExpanding(false);
    m_pTabBar->installEventFilter(this);
    connect(m_pTabBar, &QTabBar::currentChanged, this, [this] { UpdateCloseButton(); });
    // The area removes a closed window's tab with the row's signals blocked:
    // the next activation, or the row's next paint, moves the button on.
    connect(area, &QMdiArea::subWindowActivated, this, [this] { UpdateCloseButton(); });

    m_pMenu = new QMenu(area);
    connect(m_pMenu, &QMenu::aboutToShow, this, &CDocumentTabs::FillDocumentMenu);
    m_pMenuButton = new QToolButton(area);
    m_pMenuButton->setObjectName(QStringLiteral("DocumentMenuButton"));
    m_pMenuButton->setArrowType(Qt::DownArrow);
    m_pMenuButton->setAutoRaise(true);
    m_pMenuButton->setFocusPolicy(Qt::NoFocus);
    m_pMenuButton->setToolTip(tr("Open documents"));
    m_pMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_pMenuButton->setMenu(m_pMenu);
    m_pMenuButton->hide();
    PlaceMenuButton();
}

// The area deletes its tab row before this object: nothing to undo there.
CDocumentTabs::~CDocumentTabs() = default;

QMdiSubWindow* CDocumentTabs::GetTabWindow(int index) const
{
    // The area keeps its windows in the tabs' order (a moved tab moves its window).
    return m_pArea->subWindowList(QMdiArea::CreationOrder).value(index);
}

const void* CDocumentTabs::DocumentOf(QMdiSubWindow* window) const
{
    if (auto* child = qobject_cast<CChildFrame*>(window); child && child->GetDocument())
        return child->GetDocument();
    return window;
}

void CDocumentTabs::ForgetClosedDocuments()
{
    std::set<const void*> open;
    for (QMdiSubWindow* window : m_pArea->subWindowList())
        open.insert(DocumentOf(window));
    for (auto it = m_colours.begin(); it != m_colours.end();)
        it = open.count(it->first) ? std::next(it) : m_colours.erase(it);
}

void CDocumentTabs::ForgetDocument(const IImageDocument* document)
{
    m_colours.erase(static_cast<const void*>(document));
}

QColor CDocumentTabs::GetTabColour(int index)
{
    QMdiSubWindow* window = GetTabWindow(index);
    if (!window)
        return QColor();
    const void* document = DocumentOf(window);
    auto found = m_colours.find(document);
    if (found == m_colours.end()) {
        // A document closed since the last new one gives its entry up first,
        // so that a new document at its address takes the next colour.
        ForgetClosedDocuments();
        found = m_colours.emplace(document, m_nNextColour).first;
        m_nNextColour = (m_nNextColour + 1) % PaletteSize;
    }
    return PaletteColour(found->second);
}

QWidget* CDocumentTabs::GetCloseButton(int index) const
{
    if (!m_pTabBar)
        return nullptr;
    const auto side = static_cast<QTabBar::ButtonPosition>(
        m_pTabBar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, m_pTabBar));
    return m_pTabBar->tabButton(index, side);
}

bool CDocumentTabs::NeedsCloseButtonUpdate() const
{
    for (int i = 0; i < m_pTabBar->count(); ++i)
        if ((GetCloseButton(i) != nullptr) != (i == m_pTabBar->currentIndex()))
            return true;
    return false;
}

void CDocumentTabs::UpdateCloseButton()
{
    const auto side = static_cast<QTabBar::ButtonPosition>(
        m_pTabBar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, m_pTabBar));
    const int current = m_pTabBar->currentIndex();
    for (int i = 0; i < m_pTabBar->count(); ++i) {
        QWidget* button = m_pTabBar->tabButton(i, side);
        if (i != current && button) {
            m_pTabBar->setTabButton(i, side, nullptr);
            button->deleteLater();
        } else if (i == current && !button) {
            auto* close = new CTabCloseButton(*this, m_pTabBar);
            connect(close, &QAbstractButton::clicked, this, [this, close, side] {
                for (int tab = 0; tab < m_pTabBar->count(); ++tab) {
                    if (m_pTabBar->tabButton(tab, side) == close) {
                        if (QMdiSubWindow* window = GetTabWindow(tab))
                            window->close();
                        return;
                    }
                }
            });
            m_pTabBar->setTabButton(i, side, close);
        }
    }
    PlaceMenuButton();
}

bool CDocumentTabs::eventFilter(QObject* watched, QEvent* event)
{
    // While the tab bar is being destroyed it is a QWidget no more a QTabBar:
    // qobject_cast says so, and nothing of it may be used then.
    const auto* bar = qobject_cast<QTabBar*>(watched);
    if (bar && bar == m_pTabBar.data()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            PlaceMenuButton();
            break;
        case QEvent::Paint:
            if (!m_bUpdateQueued && NeedsCloseButtonUpdate()) {
                m_bUpdateQueued = true;
                QMetaObject::invokeMethod(this, [this] {
                    m_bUpdateQueued = false;
                    if (m_pTabBar)
                        UpdateCloseButton();
                }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CDocumentTabs::PlaceMenuButton()
{
    if (!m_pTabBar || !m_pMenuButton || m_bPlacing)
        return;
    m_bPlacing = true;
    const bool shown = m_pTabBar->isVisibleTo(m_pArea) && m_pTabBar->count() > 0 && m_pTabBar->height() > 0;
    if (shown) {
        // The area gives the row its whole width; the button takes the end of it.
        QRect row = m_pTabBar->geometry();
        const int end = m_pArea->width() - MenuButtonWidth;
        if (row.right() >= end) {
            row.setRight(end - 1);
            m_pTabBar->setGeometry(row);
        }
        m_pMenuButton->setGeometry(end, row.top(), MenuButtonWidth, row.height());
        m_pMenuButton->raise();
    }
    m_pMenuButton->setVisible(shown);
    m_bPlacing = false;
}

void CDocumentTabs::FillDocumentMenu()
{
    m_pMenu->clear();
    QMdiSubWindow* active = m_pArea->currentSubWindow();
    const QList<QMdiSubWindow*> windows = m_pArea->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < windows.size(); ++i) {
        QPointer<QMdiSubWindow> window = windows[i];
        const QString title = m_pTabBar && i < m_pTabBar->count() ? m_pTabBar->tabText(i) : window->windowTitle();
        QAction* action = m_pMenu->addAction(window->windowIcon(), title);
        action->setCheckable(true);
        action->setChecked(window == active);
        connect(action, &QAction::triggered, m_pArea, [area = m_pArea, window] {
            if (window)
                area->setActiveSubWindow(window);
        });
    }
}
