#include "controls/EscapeWatch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

void CEscapeWatch::Install()
{
    QCoreApplication::instance()->installEventFilter(this);
}

void CEscapeWatch::InstallOnceTheDragRuns()
{
    // A zero timer is a posted event, which the drag's loop may not deliver.
    QTimer::singleShot(1, this, [this] { Install(); });
}

bool CEscapeWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_escaped = true;
    return QObject::eventFilter(watched, event);
}
