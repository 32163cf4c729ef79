#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Imagiscopia"));
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Imagiscopia"));
    frame.resize(1280, 800);
    frame.show();
    return app.exec();
}
