#pragma once
// The bare Qt main window the start-up benchmark compares the workbench with,
// and the watch that notes a window's first paint.

#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

// A main window with a menu, a toolbar and a status bar, sized as the workbench's.
inline void BuildBareWindow(QMainWindow& window)
{
    window.setWindowTitle(QStringLiteral("Imagiscopia"));
    window.menuBar()->addMenu(QStringLiteral("File(&F)"));
    window.addToolBar(QStringLiteral("Standard"));
    window.statusBar();
    window.resize(1280, 800);
}

class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};
