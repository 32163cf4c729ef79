#pragma once
// Notes an Escape pressed anywhere in the application. A drag's own filter
// takes Escape to cancel the drag and keeps it from the windows; a watch
// installed after the drag has begun sees the key before that filter does.

#include <QObject>

class CEscapeWatch : public QObject
{
public:
    explicit CEscapeWatch(bool& escaped) : m_escaped(escaped) {}

    // Watches from now on (for a drag already running).
    void Install();
    // Watches from inside the drag about to start: a timer that fires in the
    // drag's own loop installs the watch.
    void InstallOnceTheDragRuns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool& m_escaped;
};
