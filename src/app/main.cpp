#include "controls/QtDialogService.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Imagiscopia"));
    // Forms are laid out in fixed pixel rows sized for an 8-point dialog font.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    InstallQtDialogService();
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Imagiscopia"));
    frame.resize(1280, 800);
    frame.show();
    return app.exec();
}
