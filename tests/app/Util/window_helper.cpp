// Shows windows of another process for the window-list test: a normal window filled with
// red ("Listed Window"), a tool window and a dialog owned by the first.  Prints "ready"
// once they are mapped and waits until its standard input closes.
#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget listed;
    listed.setWindowTitle(QStringLiteral("Listed Window"));
    listed.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::red);
    listed.setPalette(palette);
    listed.setGeometry(50, 50, 240, 160);
    listed.show();

    QWidget tool(nullptr, Qt::Tool);
    tool.setWindowTitle(QStringLiteral("Tool Window"));
    tool.setGeometry(400, 50, 120, 80);
    tool.show();

    QDialog owned(&listed);
    owned.setWindowTitle(QStringLiteral("Owned Dialog"));
    owned.setGeometry(400, 300, 120, 80);
    owned.show();

    for (QWidget *w : { &listed, &tool, static_cast<QWidget *>(&owned) }) {
        if (!QTest::qWaitForWindowExposed(w, 10000))
            return 1;
    }
    QTest::qWait(200);
    std::printf("ready\n");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof(buffer)) <= 0)
            app.quit();
    });
    return app.exec();
}
