// Renders the device-check wizard to PNG files named after the DPI factor of the run: the
// start page, the speaker, microphone and camera steps, and both result pages.
// Usage: checkdevice_screenshots <output folder>

#include "app/Controls/dpiutil.h"
#include "app/Util/systeminfo.h"
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "support/devicecheck/devicechecktesting.h"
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
#include <QStackedWidget>
#include <QTest>

namespace {

QStackedWidget *steps(QWidget *wizard)
{
    return wizard->findChild<QStackedWidget *>(QStringLiteral("stack_devices"));
}

// Long enough for a loaded machine under the sanitizers; a step that comes sooner ends
// the wait at once.
constexpr int kStepWaitMs = 60000;

bool waitForStep(QWidget *wizard, int kind)
{
    return QTest::qWaitFor([&] { return steps(wizard)->currentIndex() == kind; }, kStepWaitMs);
}

// false when the page on show has no such button (an earlier step did not come).
bool answer(QWidget *wizard, bool yes)
{
    QWidget *page = steps(wizard)->currentWidget();
    auto *button = page->findChild<QPushButton *>(yes ? QStringLiteral("btn_yes")
                                                      : QStringLiteral("btn_no"));
    if (!button)
        return false;
    button->click();
    return true;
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

    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setRtcStateDelayMs(0);
    QFile::remove(LocalSetting::filePath());
    LocalSetting::instance()->resetState();
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    UserManager::instance()->setNickName(QStringLiteral("Ada"));
    UserManager::instance()->setRole(1);
    RtcEngineManager::instance()->initEngine(0);
    totalMemoryGb = 4.0f;

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);
    DeviceCheckTimings timings;
    timings.answerMs = 50;
    timings.microphoneTestMs = 1500;
    timings.microphoneSettleMs = 200;

    auto *wizard = new CheckDeviceStepDialog(nullptr, true);
    DeviceCheckTesting::setTimings(*wizard, timings);
    wizard->show();
    camera.shootShown(wizard, QStringLiteral("CheckDeviceStepDialog_start"));
    wizard->findChild<QPushButton *>(QStringLiteral("btn_start_check"))->click();
    camera.shootShown(wizard, QStringLiteral("CheckDeviceStepDialog_speaker"));
    if (!answer(wizard, true) || !waitForStep(wizard, 1))
        camera.fail();
    QTest::qWait(700);
    camera.shootShown(wizard, QStringLiteral("CheckDeviceStepDialog_microphone"));
    if (!waitForStep(wizard, 2))
        camera.fail();
    QTest::qWait(300);
    camera.shootShown(wizard, QStringLiteral("CheckDeviceStepDialog_camera"));
    if (!answer(wizard, false)
        || !QTest::qWaitFor([&] { return wizard->currentStep() == 2; }, kStepWaitMs))
        camera.fail();
    camera.shootShown(wizard, QStringLiteral("CheckDeviceStepDialog_failed"));
    wizard->findChild<QPushButton *>(QStringLiteral("btn_recheck"))->click();
    if (!answer(wizard, true) || !waitForStep(wizard, 2))
        camera.fail();
    QTest::qWait(100);
    if (!answer(wizard, true)
        || !QTest::qWaitFor([&] { return wizard->currentStep() == 2; }, kStepWaitMs))
        camera.fail();
    camera.shootShown(wizard, QStringLiteral("CheckDeviceStepDialog_success"));
    // Leaving without a reject: the program would end otherwise.
    wizard->hide();
    delete wizard;
    return camera.ok() ? 0 : 1;
}
