// The floor of bench_startup: a bare QApplication showing one QWidget, started and timed
// the same way as the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bench_startup_bare"));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
