// Renders every page of the settings dialog to PNG files named after the DPI factor of the
// run: a teacher's general page, virtual background (a picture chosen) and hand-up
// options, and a student's general page.
// Usage: settings_screenshots <output folder>

#include "app/Controls/dpiutil.h"
#include "Dialogs/SettingDialog/devicesetting.h"
#include "Dialogs/SettingDialog/imagedelegate.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

void startRoom(int role)
{
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setRtcStateDelayMs(0);
    QFile::remove(LocalSetting::filePath());
    LocalSetting::instance()->resetState();
    UserManager::instance()->setUserId(role == 1 ? QStringLiteral("t1") : QStringLiteral("s1"));
    UserManager::instance()->setNickName(QStringLiteral("Ada"));
    UserManager::instance()->setRole(role);
    RtcEngineManager::instance()->initEngine(0);
}

void showTab(QWidget *dialog, const char *tab)
{
    dialog->findChild<QPushButton *>(QLatin1String(tab))->click();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    ScreenshotSetup::installApplicationStyle(app);
    ScreenshotSetup::installTranslations(app);
    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);

    startRoom(1);
    LocalSetting::instance()->setMattingIndex(6);
    {
        DeviceSetting dialog(nullptr);
        dialog.show();
        camera.shootShown(&dialog, QStringLiteral("DeviceSetting_teacher_general"));
        showTab(&dialog, "btn_matting");
        // The camera's picture, with the remembered background applied as a click would.
        QList<ImageDelegate *> items = dialog.findChildren<ImageDelegate *>();
        if (items.size() != 20) {
            camera.fail();
        } else {
            QTest::mouseClick(items[4], Qt::LeftButton);
            QTest::mouseClick(items[6], Qt::LeftButton);
        }
        QTest::qWait(400);
        camera.shootShown(&dialog, QStringLiteral("DeviceSetting_teacher_matting"));
        showTab(&dialog, "btn_other");
        camera.shootShown(&dialog, QStringLiteral("DeviceSetting_teacher_other"));
    }

    startRoom(0);
    {
        DeviceSetting dialog(nullptr);
        dialog.show();
        camera.shootShown(&dialog, QStringLiteral("DeviceSetting_student_general"));
    }
    return camera.ok() ? 0 : 1;
}
