#pragma once
// The caps lock, num lock and scroll lock panes of the main frame's status
// bar. A pane shows its text while its key is on and nothing while it is off,
// or while the display server does not tell the keys' states (Wayland, the
// offscreen platform). The states come from a reader, polled on a timer.

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class QStatusBar;

// The panes' texts while their keys are on.
inline const QString CapsLockIndicatorText = QStringLiteral("CAP");
inline const QString NumLockIndicatorText = QStringLiteral("NUM");
inline const QString ScrollLockIndicatorText = QStringLiteral("SCRL");

struct SLockKeyStates
{
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// Where the keys' states come from.
class ILockKeyStateReader
{
public:
    virtual ~ILockKeyStateReader() = default;
    // False when the states cannot be told (now or any more).
    virtual bool ReadLockKeys(SLockKeyStates& states) = 0;
};

// The reader of the display server the application runs on: the X keyboard
// extension on X11; null where the server does not tell (any other platform).
std::unique_ptr<ILockKeyStateReader> MakeDisplayLockKeyStateReader();

class CLockKeyIndicators : public QObject
{
    Q_OBJECT
public:
    // Adds the three panes, in the order caps, num, scroll, at the right end
    // of the bar. The display's reader is made at the first poll, after
    // start-up.
    explicit CLockKeyIndicators(QStatusBar* bar);
    ~CLockKeyIndicators() override;

    // Replaces the reader (null: the states are not told) and shows its states.
    void SetReader(std::unique_ptr<ILockKeyStateReader> reader);
    // Reads the states and shows them.
    void Refresh();

    QLabel* GetCapsLockPane() const { return m_pCapsLock; }
    QLabel* GetNumLockPane() const { return m_pNumLock; }
    QLabel* GetScrollLockPane() const { return m_pScrollLock; }

    // How often the states are read: cheap, and often enough to follow a key.
    static constexpr int PollIntervalMs = 250;

private:
    QLabel* AddPane(QStatusBar* bar, const QString& objectName, const QString& text);

    QLabel* m_pCapsLock = nullptr;
    QLabel* m_pNumLock = nullptr;
    QLabel* m_pScrollLock = nullptr;
    std::unique_ptr<ILockKeyStateReader> m_reader;
    bool m_bReaderMade = false;
    QTimer m_timer;
};
