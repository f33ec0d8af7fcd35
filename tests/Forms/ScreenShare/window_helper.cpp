// Shows plain coloured windows of another process for the screen-share tests.
// Arguments: one "title:colour:x,y,w,h" per window.  Prints "ready" once every window
// is mapped; then reads commands from its standard input, one a line:
//   hide <title>     hides that window
//   move x y <title> moves it
// and ends when its input closes.
#include <QApplication>
#include <QMap>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

// Each argument becomes one top-level window, and the title is the key by which later commands
// find it, so the titles must differ. The exit code is 2 for a malformed argument, 1 when a window
// is not exposed within 10 seconds, and otherwise the event loop's own.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMap<QString, QWidget *> windows;
    for (int i = 1; i < argc; ++i) {
        // A title cannot hold a colon, since exactly three parts are accepted:
        // "A:blue:10,20,300,200" gives a 300 by 200 window at (10, 20).
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(QLatin1Char(':'));
        if (parts.size() != 3)
            return 2;
        const QStringList box = parts.at(2).split(QLatin1Char(','));
        if (box.size() != 4)
            return 2;
        auto *window = new QWidget;
        window->setWindowTitle(parts.at(0));
        window->setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(parts.at(1)));
        window->setPalette(palette);
        window->setGeometry(box.at(0).toInt(), box.at(1).toInt(), box.at(2).toInt(),
                            box.at(3).toInt());
        window->show();
        windows.insert(parts.at(0), window);
    }
    for (QWidget *window : qAsConst(windows)) {
        if (!QTest::qWaitForWindowExposed(window, 10000))
            return 1;
    }
    QTest::qWait(200);
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks, so without the flush the waiting test would not see
    // the line.
    std::fflush(stdout);

    // Keeps the bytes of an unfinished line between reads, as one read may end inside a command or
    // bring several.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        // Zero is the end of the input and a negative count a failed read; both end the program.
        if (count <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, int(count));
        int end = -1;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(end));
            pending.remove(0, end + 1);
            // The title comes last and is joined again, so it may hold spaces: "move 40 60 My
            // window" leaves "My window" after the two numbers.
            QStringList words = line.split(QLatin1Char(' '));
            const QString verb = words.takeFirst();
            if (verb == QLatin1String("hide")) {
                if (QWidget *window = windows.value(words.join(QLatin1Char(' '))))
                    window->hide();
            } else if (verb == QLatin1String("move") && words.size() >= 3) {
                const int x = words.takeFirst().toInt();
                const int y = words.takeFirst().toInt();
                if (QWidget *window = windows.value(words.join(QLatin1Char(' '))))
                    window->move(x, y);
            }
            // Every complete line gets one answer, even with an unknown verb or title, so "done"
            // means read and not that a window changed.
            std::printf("done\n");
            std::fflush(stdout);
        }
    });
    const int code = app.exec();
    // The windows have no parent to delete them, and they must go while the application object
    // still exists.
    qDeleteAll(windows);
    return code;
}
