// Renders the share source picker to PNG files named after the DPI factor of the run,
// over two screens and a few windows of another program.
// Usage: picker_screenshots <output folder>

#include "Dialogs/ScreenSelectDialog/screenselectdialog.h"
#include "Dialogs/ScreenSelectDialog/screenselectitem.h"
#include "app/Controls/dpiutil.h"
#include "paths/testpaths.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QGridLayout>
#include <QProcess>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    ScreenshotSetup::installApplicationStyle(app);

    QProcess helper;
    helper.start(TestPaths::builtPath("SHARE_WINDOW_HELPER_PATH"),
                 { "Lesson notes:#3C7DD9:40,40,420,300", "Whiteboard app:#F2F2F2:500,60,360,260",
                   "Video player:#202020:80,380,480,270", "Calculator tool:#6FB36F:620,400,200,300",
                   "Reading list:#D98C3C:300,200,400,200" });
    if (!helper.waitForStarted(10000))
        return 1;
    QByteArray output;
    for (int i = 0; i < 200 && !output.contains("ready"); ++i) {
        helper.waitForReadyRead(100);
        output += helper.readAllStandardOutput();
    }

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);
    {
        ScreenSelectDialog picker;
        camera.shoot(&picker, QStringLiteral("ScreenSelectDialog"));
        // A window chosen: its item is highlighted, the first screen's not.
        auto *windows = picker.findChild<QGridLayout *>(QStringLiteral("win_gridlayout"));
        auto *second = windows && windows->count() > 1
            ? qobject_cast<ScreenSelectItem *>(windows->itemAt(1)->widget())
            : nullptr;
        if (second)
            picker.setCurrentWindow(false, second->windowInfo().window, nullptr);
        camera.shoot(&picker, QStringLiteral("ScreenSelectDialog_window"));
    }
    helper.closeWriteChannel();
    helper.waitForFinished(10000);
    return camera.ok() ? 0 : 1;
}
