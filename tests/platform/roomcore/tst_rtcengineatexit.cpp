// The engine's threads (the synthetic cameras) draw with Qt, whose thread pool ends with
// the application: an engine still running after the application is gone crashed the
// program now and then as it ended.  The engine must end with the application, even where
// nobody released it.  A program of its own, for the application's end is the test.
#include "roomcore/rtcenginemanager.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    {
        QGuiApplication app(argc, argv);
        if (!RtcEngineManager::instance()->initEngine(0)) {
            std::fprintf(stderr, "FAIL: the engine did not start\n");
            return 1;
        }
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
        app.exec();
    }
    if (RtcEngineManager::instance()->engine()) {
        std::fprintf(stderr, "FAIL: the engine outlived the application\n");
        return 1;
    }
    std::printf("PASS: the engine ended with the application\n");
    return 0;
}
