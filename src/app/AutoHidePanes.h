#pragma once
// Panes that pin away to the frame's edge. Each pane gets a title bar with a
// pin button; pinned away, the pane leaves the dock (its place kept) and a
// tab with its icon and title on a slim bar along the edge it docked on.
// Clicking the tab, or resting the pointer on it, slides the pane out over the
// documents; it slides back a moment after the pointer leaves it (unless it
// holds the focus, a menu or dialog of it is open, or a drag from it is under
// way) or at once when another window takes the focus. Its own pin button
// docks it again where it was.
//
// The bars surround the document area: the frame's central widget is the
// host this object makes around it.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QDockWidget;
class QMainWindow;
class QPropertyAnimation;
class QWidget;

class CAutoHidePanes : public QObject
{
    Q_OBJECT
public:
    // Delays of the pointer: resting on a tab before the pane slides out,
    // away from a slid-out pane before it slides back.
    static constexpr int ShowDelay = 350;
    static constexpr int HideDelay = 600;
    static constexpr int SlideDuration = 140;

    CAutoHidePanes(QMainWindow* frame, QWidget* documents);
    ~CAutoHidePanes() override;

    // The documents with the four edge bars round them.
    QWidget* GetCentralWidget() const { return m_pHost; }

    // Gives a docked pane its title bar with the pin button. `busy` tells that
    // the pane must stay out whatever the pointer does (a drag from it).
    void AddPane(QDockWidget* pane, std::function<bool()> busy = {});

    // Pins the pane away (true) or docks it again (false). False when the pane
    // is not one of these or cannot be pinned away (floating, not docked).
    bool SetAutoHide(QDockWidget* pane, bool autoHide);
    bool IsAutoHidden(const QDockWidget* pane) const;
    // Slides a pinned-away pane out (the one out before slides back at once).
    void SlideOut(QDockWidget* pane, bool animated = true);
    void SlideIn(bool animated = true);
    QDockWidget* GetSlidOutPane() const;

    // The parts a person uses: the edge tab and the slid-out frame of a
    // pinned-away pane, the pin buttons of the docked and the slid-out pane,
    // the bar of an edge (Qt::DockWidgetArea).
    QAbstractButton* GetEdgeTab(const QDockWidget* pane) const;
    QWidget* GetFlyout(const QDockWidget* pane) const;
    QAbstractButton* GetPinButton(const QDockWidget* pane) const;
    QAbstractButton* GetFlyoutPinButton(const QDockWidget* pane) const;
    QWidget* GetEdgeBar(int area) const;

    // The pinned-away panes (object name and slid-out size), for the profile.
    QStringList SaveState() const;
    // Docks every pane, then pins away those of the list that are docked.
    void RestoreState(const QStringList& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SPane;
    class CEdgeBar;

    SPane* Find(const QObject* pane) const;
    SPane* FindByPart(const QObject* part) const;
    CEdgeBar* Bar(int area) const;
    QRect FlyoutRect(const SPane& pane) const;
    QPoint HiddenPosition(const SPane& pane) const;
    bool PointerOver(const QWidget* widget) const;
    bool KeepsOut(const SPane& pane) const;
    void OnHideTimer();
    void OnFocusChanged(QWidget* old, QWidget* now);

    QMainWindow* m_pFrame;
    QWidget* m_pHost = nullptr;
    QWidget* m_pDocumentsHost = nullptr;
    std::vector<CEdgeBar*> m_bars;  // left, right, top, bottom
    std::vector<std::unique_ptr<SPane>> m_panes;
    SPane* m_pSlidOut = nullptr;
    SPane* m_pShowing = nullptr;  // under the pointer, waiting for the show timer
    QTimer m_showTimer;
    QTimer m_hideTimer;
    QPointer<QPropertyAnimation> m_animation;
    bool m_bChanging = false;
};
