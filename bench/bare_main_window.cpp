// The reference of the start-up benchmark: the bare main window in a program
// that links Qt Widgets only. It prints "painted" once the window has been
// painted the first time, and ends.
#include "BareWindow.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    QMainWindow window;
    PaintWatch watch;
    window.installEventFilter(&watch);
    BuildBareWindow(window);
    window.show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}
