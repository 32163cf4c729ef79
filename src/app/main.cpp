#include "app/PixmorantApp.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Forms are laid out in fixed pixel rows sized for an 8-point dialog font.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);

    CPixmorantApp app;
    if (!app.InitInstance(QApplication::arguments()))
        return 0;
    return app.ExitInstance(QApplication::exec());
}
