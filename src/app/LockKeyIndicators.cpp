#include "app/LockKeyIndicators.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

namespace {

// Room on each side of a pane's text.
constexpr int IndicatorPadding = 6;

void ShowIndicator(QLabel* pane, bool on, const QString& text)
{
    const QString shown = on ? text : QString();
    if (pane->text() != shown)
        pane->setText(shown);
}

}  // namespace

CLockKeyIndicators::CLockKeyIndicators(QStatusBar* bar) : QObject(bar)
{
    m_pCapsLock = AddPane(bar, QStringLiteral("CapsLockIndicator"), CapsLockIndicatorText);
    m_pNumLock = AddPane(bar, QStringLiteral("NumLockIndicator"), NumLockIndicatorText);
    m_pScrollLock = AddPane(bar, QStringLiteral("ScrollLockIndicator"), ScrollLockIndicatorText);
    m_timer.setInterval(PollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CLockKeyIndicators::Refresh);
    // The display's reader opens its own connection: not before the first
    // window is up.
    QTimer::singleShot(0, this, [this] {
        if (!m_bReaderMade)
            SetReader(MakeDisplayLockKeyStateReader());
    });
}

CLockKeyIndicators::~CLockKeyIndicators() = default;

QLabel* CLockKeyIndicators::AddPane(QStatusBar* bar, const QString& objectName, const QString& text)
{
    auto* pane = new QLabel(bar);
    pane->setObjectName(objectName);
    pane->setAlignment(Qt::AlignCenter);
    // As wide as its text, shown or not: the bar does not shift as keys change.
    pane->setMinimumWidth(QFontMetrics(pane->font()).horizontalAdvance(text) + 2 * IndicatorPadding);
    bar->addPermanentWidget(pane);
    return pane;
}

void CLockKeyIndicators::SetReader(std::unique_ptr<ILockKeyStateReader> reader)
{
    m_bReaderMade = true;
    m_reader = std::move(reader);
    if (m_reader)
        m_timer.start();
    else
        m_timer.stop();
    Refresh();
}

void CLockKeyIndicators::Refresh()
{
    SLockKeyStates states;
    if (!m_reader || !m_reader->ReadLockKeys(states))
        states = SLockKeyStates();
    ShowIndicator(m_pCapsLock, states.capsLock, CapsLockIndicatorText);
    ShowIndicator(m_pNumLock, states.numLock, NumLockIndicatorText);
    ShowIndicator(m_pScrollLock, states.scrollLock, ScrollLockIndicatorText);
}
