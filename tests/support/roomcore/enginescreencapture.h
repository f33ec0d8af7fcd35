#pragma once

#include "roomcore/roomcoretesting.h"

#include <QRect>
#include <QVariant>
#include <qwindowdefs.h>

#include <vector>

// What the engine was last asked to capture of the screen, replayed from Roomcore's
// journal (so from the journal's last clearing on): whether it captures, a screen or a
// window, the rectangles and the windows it leaves out.
struct EngineScreenCapture
{
    bool running = false;
    bool isWindow = false;
    bool secondaryScreen = false; // the window lies on a screen other than the primary
    QRect screenRect;
    QRect windowRect;
    std::vector<WId> excludedWindows;

    static EngineScreenCapture fromJournal()
    {
        EngineScreenCapture capture;
        for (const RoomJournal::Entry &call :
             RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"))) {
            const QVariantList &args = call.args;
            if (call.operation == QLatin1String("startScreenCapture") && args.size() == 3) {
                capture.running = true;
                capture.isWindow = args.at(0).toBool();
                capture.secondaryScreen = false;
                capture.screenRect = args.at(1).toRect();
                capture.windowRect = args.at(2).toRect();
            } else if (call.operation == QLatin1String("stopScreenCapture")) {
                capture.running = false;
            } else if (call.operation == QLatin1String("setScreenCaptureExcludeWindows")
                       && args.size() == 1) {
                capture.excludedWindows.clear();
                for (const QVariant &window : args.at(0).toList())
                    capture.excludedWindows.push_back(WId(window.toULongLong()));
            } else if (call.operation == QLatin1String("updateScreenCaptureRegion")
                       && args.size() == 1) {
                capture.windowRect = args.at(0).toRect();
            } else if (call.operation == QLatin1String("switchScreenCaptureScreen")
                       && args.size() == 2) {
                capture.secondaryScreen = args.at(0).toBool();
                capture.windowRect = args.at(1).toRect();
            }
        }
        return capture;
    }
};
