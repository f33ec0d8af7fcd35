// The floor of bench_startup: a bare QApplication showing one QWidget, started and timed
// the same way as the program.  Built twice: bench_startup_bare links Qt Widgets only;
// bench_startup_linked also links every library the program links (and so loads them and
// runs their static set-up before main), and shows what of the start is the libraries'.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral(STARTUP_FLOOR_TITLE));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
