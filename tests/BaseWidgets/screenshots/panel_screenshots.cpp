// Renders the classroom's small panels (room information, network box and indicator,
// slide notes, video selection, reconnect notice) to PNG files named after the DPI factor
// of the run ("ClientInfo_x1.5.png"), on a checkered backdrop that shows translucency,
// in the source texts and ("_zh") with the Chinese translation when the build has made it.
// Usage: panel_screenshots <output folder>

#include "Dialogs/FenzInactiveDialog/fenzinactivedialog.h"
#include "Dialogs/VideoSelectDialog/videoselectdialog.h"
#include "Forms/ClassRoom/clientinfo.h"
#include "Dialogs/NetworkDialog/networkdialog.h"
#include "Forms/ClassRoom/networklabel.h"
#include "Dialogs/PPTNoteDialog/pptnotedialog.h"
#include "app/Controls/dpiutil.h"
#include "paths/testpaths.h"
#include "roomcore/datacenter.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

// Puts an invented lesson, a user and three videos into the shared singletons. It has to run
// before shootPanels, whose panels are built without any room data passed to them.
void fillRoom()
{
    auto classroom = std::make_shared<ClassroomModel>();
    classroom->classId = 20931;
    classroom->lessonId = 118204;
    classroom->courseId = 5521;
    // This number is above 2147483647, the largest signed 32-bit value, so it needs a 64-bit field
    // to be shown whole.
    classroom->liveId = 7300019283746LL;
    DataCenter::instance()->setClassroomModel(classroom);
    auto user = std::make_shared<UserInfoModel>();
    user->role = 1;
    user->nickname = QStringLiteral("T王老师");
    DataCenter::instance()->setUserInfoModel(user);

    // QMap iterates in ascending key order, so the keys 0 to 2 fix the order of the videos. The
    // third name is the longest, to show how a long title fits.
    QMap<int, VideoInfo> videos;
    videos.insert(0, VideoInfo { QStringLiteral("第一课 认识分数.mp4"), {}, {}, {} });
    videos.insert(1, VideoInfo { QStringLiteral("课堂练习讲解.mp4"), {}, {}, {} });
    videos.insert(
        2, VideoInfo { QStringLiteral("拓展阅读：古代的计数方法与算筹的故事.mp4"), {}, {}, {} });
    TeacherLocalVideoManager::instance()->setVideoMap(videos);
}

// Shoots every panel once per language. The variant is appended to each picture's name, so the
// second pass does not overwrite the first.
void shootPanels(ScreenshotCamera &camera, const QString &variant)
{
    {
        ClientInfo info;
        camera.shoot(&info, QStringLiteral("ClientInfo") + variant);
    }
    {
        // One dialog is shot three times. The untouched state has to come first, since it can no
        // longer be shown once setNetworkStatus has been called.
        NetworkDialog network;
        camera.shoot(&network, QStringLiteral("NetworkDialog") + variant);
        network.setNetworkStatus(168, 2);
        camera.shoot(&network, QStringLiteral("NetworkDialog_normal") + variant);
        network.setNetworkStatus(1350, 3);
        camera.shoot(&network, QStringLiteral("NetworkDialog_bad") + variant);
    }
    {
        // The indicator in each state, on the title bar's colour.
        QWidget bar;
        bar.setStyleSheet(QStringLiteral("background: #3B3366;"));
        auto *layout = new QHBoxLayout(&bar);
        // The bar owns its labels and layout and deletes them at the end of the block. Each name
        // completes a resource path, so "good" loads network_good.svg.
        for (const char *name : { "good", "normal", "bad", "disabled" }) {
            auto *label = new NetworkLabel(&bar);
            // The side follows the DPI factor and is cut to whole pixels: 20 at factor 1, 25 at
            // 1.25 and 30 at 1.5.
            label->setFixedSize(static_cast<int>(20 * DpiUtil::factor()),
                                static_cast<int>(20 * DpiUtil::factor()));
            label->setSvgImage(
                QStringLiteral(":/livetitlebar/res/default/livetitlebar/network_%1.svg")
                    .arg(QLatin1String(name)));
            layout->addWidget(label);
        }
        camera.shoot(&bar, QStringLiteral("NetworkLabel") + variant);
    }
    {
        auto *note = new PPTNoteDialog;
        note->setNote(QStringLiteral("先请同学们观察图中的蛋糕被分成了几份，每份是整个蛋糕的多少。"
                                     "\n提问：二分之一和四分之二哪个大？引导学生动手折纸验证。"),
                      QStringLiteral("三年级数学 分数的初步认识"));
        camera.shoot(note, QStringLiteral("PPTNoteDialog") + variant);
        // The same dialog is emptied after it held a note, so this picture would also reveal text
        // left over from the first one.
        note->setNote(QString(), QString());
        camera.shoot(note, QStringLiteral("PPTNoteDialog_default") + variant);
        delete note;
    }
    {
        auto *select = new VideoSelectDialog;
        // Called directly to fill the list before the shot; fillRoom has already stored the three
        // videos in the manager.
        select->onGetVideoList();
        camera.shoot(select, QStringLiteral("VideoSelectDialog") + variant);
        delete select;
    }
    {
        auto *inactive = new FenzInactiveDialog;
        camera.shoot(inactive, QStringLiteral("FenzInactiveDialog") + variant);
        delete inactive;
    }
}

} // namespace

// The source-text pass runs before the translator is installed, as its texts would otherwise come
// out in Chinese. The translator then stays installed until main ends, since no further pass needs
// the source texts.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    ScreenshotSetup::installApplicationStyle(app);
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    if (!folder)
        return 1;
    std::printf("DPI factor %s\n", qPrintable(QString::number(DpiUtil::factor())));
    fillRoom();
    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);
    // The source texts, then the words the user reads, as start-up loads them.
    shootPanels(camera, QString());
    QTranslator translator;
    // Without a translation in the build folder the second pass is skipped silently, and the exit
    // code depends on the first pass alone.
    if (translator.load(QStringLiteral("TarvinClass_zh_CN"),
                        TestPaths::binaryDir() + QStringLiteral("/bin/translations"))) {
        QCoreApplication::installTranslator(&translator);
        shootPanels(camera, QStringLiteral("_zh"));
    }
    return camera.ok() ? 0 : 1;
}
