// Renders the library's and the classroom's dialogs, toasts and controls, with their
// variants, to PNG files named after the DPI factor of the run ("ConfirmDialog_x1.25.png").
// The factor comes from the screen, as in the client (QT_FONT_DPI 96, 120, 144 give
// 1, 1.25 and 1.5); the application style sheet is installed as start-up does.
// Usage: dialog_screenshots <output folder>

#include "BaseWidgets/dcommonmessagebox.h"
#include "BaseWidgets/dpagenavigator.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "Dialogs/ExitDialog/exitappconfirmdialog.h"
#include "Dialogs/ExitDialog/exitdialog.h"
#include "Dialogs/ExitDialog/forceexittipdialog.h"
#include "Forms/ClassRoom/classroomoverwidget.h"
#include "Forms/ClassRoom/classroomrecordtiptoast.h"
#include "Dialogs/FocusModeDialog/focusmodedialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/qtoast.h"
#include "app/Controls/ttoast.h"

#include "roomcore/datacenter.h"
#include "roomcore/servertime.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

// Both boxes are stack objects without a parent. The camera gets a plain pointer, so each box has
// to outlive its own shoot call, and both are destroyed when the function returns.
void shootMessageBoxes(ScreenshotCamera &camera)
{
    // Three button texts are passed here, while the info box below passes one and leaves the next
    // two empty, so the pair covers a full and a minimal set of texts.
    DCommonMessageBox threeButtons(
        nullptr, QStringLiteral("提示"), QStringLiteral("课件尚未保存，确定要关闭吗？"),
        QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("保存"), QString(), false);
    camera.shoot(&threeButtons, QStringLiteral("DCommonMessageBox"));

    // The notice before the end of a class.
    DCommonMessageBox info(
        nullptr, QStringLiteral("系统通知"), QStringLiteral("距离下课还有5分钟，请注意把握时间"),
        QStringLiteral("确定"), QString(), QString(), QStringLiteral("info"), false, 150);
    camera.shoot(&info, QStringLiteral("DCommonMessageBox_info"));
}

// Covers ConfirmDialog along two arguments, the second button's text and the closing flag: both
// texts with true, both with false, then one text with true. The two white variants repeat the
// last two combinations on another background, and the application's own exit dialog follows with
// its default contents.
void shootConfirmDialogs(ScreenshotCamera &camera)
{
    ConfirmDialog confirm(nullptr, QStringLiteral("确定要离开教室吗？"), QStringLiteral("离开"),
                          QStringLiteral("取消"), true);
    camera.shoot(&confirm, QStringLiteral("ConfirmDialog"));

    ConfirmDialog noHeader(nullptr, QStringLiteral("确定要关闭云盘吗？上传将会中断"),
                           QStringLiteral("关闭"), QStringLiteral("取消"), false);
    camera.shoot(&noHeader, QStringLiteral("ConfirmDialog_no_header"));

    // An empty string takes the place of the second button's text, where the two dialogs above
    // name a cancel button.
    ConfirmDialog single(nullptr, QStringLiteral("链接无效，请重新输入"), QStringLiteral("知道了"),
                         QString(), true);
    camera.shoot(&single, QStringLiteral("ConfirmDialog_single"));

    // While the classroom reconnects.
    ConfirmDialog white(nullptr, QStringLiteral("网络重连中..."), QStringLiteral("退出教室"),
                        QStringLiteral("继续等待"), false);
    // The background is changed after construction and has to be set before the shot to appear in
    // it. The four values spell an opaque white, the same colour that Qt::white gives whiteSingle
    // below.
    white.setBackgroundColor(QColor(255, 255, 255, 255));
    camera.shoot(&white, QStringLiteral("ConfirmDialog_white"));

    ConfirmDialog whiteSingle(nullptr,
                              QStringLiteral("检测到设备配置较低，如需播放视频，请安装 DirectX"),
                              QStringLiteral("安装"), QString(), true);
    whiteSingle.setBackgroundColor(Qt::white);
    camera.shoot(&whiteSingle, QStringLiteral("ConfirmDialog_single_white"));

    ExitAppConfirmDialog exitConfirm;
    camera.shoot(&exitConfirm, QStringLiteral("ExitAppConfirmDialog"));
}

void shootFocusModeDialogs(ScreenshotCamera &camera)
{
    // The adjacent literals are joined into one message, and the \r\n inside it starts the last
    // sentence on a new line, so this picture also shows a message with a forced break.
    FocusModeDialog device(
        nullptr, QStringLiteral("专注模式"),
        QStringLiteral("设备性能不足，为了更流畅的上课体验，建议开启专注模式。此模式下将看不到其他"
                       "同学，但可以正常与老师互动。\r\n也可以在设置页自行切换专注模式。"),
        QStringLiteral("不再提示"), QStringLiteral("专注模式"), QStringLiteral("普通模式"), false);
    camera.shoot(&device, QStringLiteral("FocusModeDialog"));

    // Differs from the first dialog in its empty third text and its closing flag of true, which is
    // the combination that the picture's name describes.
    FocusModeDialog network(nullptr, QStringLiteral("专注模式"),
                            QStringLiteral("当前网络不稳定或电脑性能不足，建议切换到专注模式。"),
                            QStringLiteral("取消"), QStringLiteral("专注模式"), QString(), true);
    camera.shoot(&network, QStringLiteral("FocusModeDialog_two_buttons_close"));
}

// Each toast lives in a block of its own, so it is destroyed before the next one is made and
// cannot appear over it. The unique_ptr keeps ownership and lends the camera a raw pointer for the
// length of the call.
void shootToasts(ScreenshotCamera &camera)
{
    // Shared by the long variants of both toast classes, so that their wrapping can be compared on
    // the same words.
    const QString longText = QStringLiteral(
        "老师已开启全员禁言，在老师解除禁言之前你将无法发送聊天消息，也无法举手发言，"
        "请认真听讲，有问题可以在课后向老师提问，或者在答疑时间里留言给助教老师");
    {
        auto toast = std::make_unique<TToast>();
        toast->setText(QStringLiteral("老师已开启全员禁言"));
        camera.shoot(toast.get(), QStringLiteral("TToast"));
    }
    {
        auto toast = std::make_unique<TToast>();
        toast->setText(longText);
        camera.shoot(toast.get(), QStringLiteral("TToast_long"));
    }
    {
        auto toast = std::make_unique<TToast>();
        toast->setTextCompact(QStringLiteral("已复制"));
        camera.shoot(toast.get(), QStringLiteral("TToast_compact"));
    }
    {
        auto pill = std::make_unique<QToast>();
        pill->setText(QStringLiteral("网络状况不佳"), true);
        camera.shoot(pill.get(), QStringLiteral("QToast"));
    }
    {
        auto pill = std::make_unique<QToast>();
        pill->setText(QStringLiteral("摄像头已关闭"), false);
        camera.shoot(pill.get(), QStringLiteral("QToast_no_icon"));
    }
    {
        // The long text is passed twice over, which makes this message double the length of the
        // one in TToast_long.
        auto pill = std::make_unique<QToast>();
        // Smaller letters than the common toast's: more text before it wraps.
        pill->setText(longText + longText, true);
        camera.shoot(pill.get(), QStringLiteral("QToast_long"));
    }
}

void shootPageNavigator(ScreenshotCamera &camera)
{
    // The host lies on the stack and is the navigator's parent, so it deletes the navigator at the
    // end of the function. Its style sheet has no selector and therefore reaches the child widgets
    // as well.
    QWidget host;
    host.setStyleSheet(QStringLiteral("background: #FFFFFF;"));
    auto *navigator = new DPageNavigator(3, &host);
    // The maximum comes first, so that page 9 already lies within the 20 pages when it is chosen.
    navigator->setMaxPage(20);
    navigator->setCurrentPage(9, false);
    // No layout links the two widgets, so both get the same size by hand. The 560 x 40 is not
    // multiplied by the DPI factor.
    host.resize(560, 40);
    navigator->resize(560, 40);
    camera.shoot(&host, QStringLiteral("DPageNavigator"));
}

// The windows around the start and the end of a class, in the source texts and, where the
// program's translation is beside it, in Chinese as the user sees them.
void shootClassBoundaryWindows(ScreenshotCamera &camera, const QString &variant)
{
    {
        // The panel gets its size from the window's rectangle, as there is no layout to stretch
        // it. The window must therefore be resized before setGeometry reads the rectangle, here
        // 960 x 600.
        QWidget window;
        window.resize(960, 600);
        auto *panel = new ClassRoomOverWidget(&window);
        panel->setGeometry(window.rect());
        camera.shoot(&window, QStringLiteral("ClassRoomOverWidget") + variant);
    }
    {
        // The shared classroom model has to exist by now, since its start time is written straight
        // through the pointer. The start is set 15000 ticks of the server's clock ahead, before
        // the toast is made, so that the notice and the countdown refer to a class that is about
        // to begin.
        auto model = DataCenter::instance()->getClassroomModel();
        model->startTime = ServerTime::instance()->getNowTime() + 15000;
        auto toast = std::make_unique<ClassroomRecordTipToast>(nullptr);
        toast->showRecordTip();
        camera.shoot(toast.get(), QStringLiteral("ClassroomRecordTipToast_notice") + variant);
        toast->showCountdown();
        camera.shoot(toast.get(), QStringLiteral("ClassroomRecordTipToast_countdown") + variant);
    }
    {
        // The text is looked up when translate is called: without a matching translation it
        // returns the English source, and with the Chinese translator installed it returns the
        // Chinese text. Context and source string together form the key, so changing either one
        // here loses the translation.
        auto *notice = new ForceExitTipDialog(
            QCoreApplication::translate("ClassRoomWidget", "disconnected from the classroom"));
        camera.shoot(notice, QStringLiteral("ForceExitTipDialog") + variant);
        delete notice;
    }
    {
        auto *notice = new ForceExitTipDialog(
            QCoreApplication::translate("ClassroomManager", "account logged in elsewhere"));
        camera.shoot(notice, QStringLiteral("ForceExitTipDialog_elsewhere") + variant);
        delete notice;
    }
    {
        auto *notice = new ForceExitTipDialog(QCoreApplication::translate(
            "ClassroomManager", "you are no longer the teacher of this class"));
        camera.shoot(notice, QStringLiteral("ForceExitTipDialog_no_longer_teacher") + variant);
        delete notice;
    }
    {
        // A class whose scheduled end has passed: a teacher may end it.
        DataCenter::instance()->getClassroomModel()->endTime = 0;
        // Teacher and student dialogs see the same ended class and differ in the flag alone. The
        // end time of 0 stays in the shared model after this block.
        ExitDialog teacher(nullptr, true);
        camera.shoot(&teacher, QStringLiteral("ExitDialog_teacher") + variant);
        ExitDialog student(nullptr, false);
        camera.shoot(&student, QStringLiteral("ExitDialog_student") + variant);
    }
}

// Repeats the class boundary windows with the translator installed. The suffix "_zh" keeps these
// pictures from replacing those of the first pass, for example "ExitDialog_teacher_zh" beside
// "ExitDialog_teacher".
void shootClassBoundaryWindowsTranslated(ScreenshotCamera &camera)
{
    QTranslator translator;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    // A missing translation is reported but does not mark the camera as failed, so the program can
    // still exit with 0 after the first pass.
    if (!translator.load(QStringLiteral("TarvinClass_zh_CN"), folder)) {
        std::printf("no translation in %s\n", qPrintable(folder));
        return;
    }
    // Installed before any window of this pass is built, because texts fetched earlier would stay
    // in the source language. It is removed again before the local translator goes out of scope.
    QCoreApplication::installTranslator(&translator);
    shootClassBoundaryWindows(camera, QStringLiteral("_zh"));
    QCoreApplication::removeTranslator(&translator);
}

} // namespace

// The application object comes first because the DPI factor is read from the screen, and the style
// sheet is installed before the first widget is made. The exit code is 1 when there is no output
// folder or when the camera reports a failure, otherwise 0.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    ScreenshotSetup::installApplicationStyle(app);
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    // The temporary string and the bytes qPrintable makes from it live until the end of this
    // statement, which is long enough for printf.
    std::printf("DPI factor %s\n", qPrintable(QString::number(DpiUtil::factor())));

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);
    shootMessageBoxes(camera);
    shootConfirmDialogs(camera);
    shootFocusModeDialogs(camera);
    shootToasts(camera);
    shootPageNavigator(camera);
    shootClassBoundaryWindows(camera, QString());
    shootClassBoundaryWindowsTranslated(camera);
    return camera.ok() ? 0 : 1;
}
