// Renders the background-music player to PNG files named after the DPI factor of the run:
// idle with three pieces of class music, and playing the second one.
// Usage: audioplayer_screenshots <output folder>

#include "Dialogs/AudioPlayerDialog/audioplayerdialog.h"
#include "app/Controls/dpiutil.h"
#include "audio/testwav.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Writes three generated WAV files into a temporary folder, lists them in the shared classroom
// model and drives one player dialog through its states: idle, playing the second piece, and
// adding a file. Room, settings file and engine are reset first, and the music list is filled
// before the dialog is built. A wait that runs out calls camera.fail() and the run goes on, so
// later pictures are still attempted and the exit code reports the failure at the end.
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
    RtcEngineManager::instance()->initEngine(0);

    QTemporaryDir sounds;
    const QStringList names = { QStringLiteral("晨读背景音乐"), QStringLiteral("Classroom Waltz"),
                                QStringLiteral("Quiet study time - piano and rain, long edition "
                                               "for the whole lesson") };
    auto model = DataCenter::instance()->getClassroomModel();
    for (int i = 0; i < names.size(); ++i) {
        // The files are music0.wav to music2.wav. They last as long as sounds does, because
        // QTemporaryDir removes its folder when it is destroyed at the end of main.
        const QString path = sounds.filePath(QStringLiteral("music%1.wav").arg(i));
        TestWav::write(path, TestWav::pcmWav(185000, 10));
        ClassroomModel::MusicItem item;
        item.name = names[i];
        item.localPath = path;
        model->musicList.append(item);
    }

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Checkered);
    AudioPlayerDialog dialog;
    dialog.show();
    camera.shootShown(&dialog, QStringLiteral("AudioPlayerDialog_idle"));

    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    QSignalSpy stamps(RtcEngineManager::instance()->listener(),
                      &RtcEventListener::sigAudioMixingTimestampUpdate);
    // Row 1 is the second piece, as rows count from 0. Emitting the view's own signal does the
    // work of a double click without needing a mouse position.
    emit list->doubleClicked(list->model()->index(1, 0));
    // wait() counts only a signal that arrives while it waits, and it returns at the first one, so
    // the minute is an upper limit.
    if (!stamps.wait(60000))
        camera.fail();
    // Some way into the piece, as a user would see it after a while.
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(75500);
    RtcEngineManager::instance()->engine()->pauseAudioMixing(true);
    QCoreApplication::processEvents();
    // Sent again because the events handled just before may include a timestamp from the running
    // engine; the last position the dialog gets before the picture is then the fixed one.
    emit RtcEngineManager::instance()->listener()->sigAudioMixingTimestampUpdate(75500);
    camera.shootShown(&dialog, QStringLiteral("AudioPlayerDialog_playing"));

    // "+": the file dialog to add a piece, in the program's language.
    QTimer::singleShot(0, &dialog, [&camera] {
        // Runs inside the event loop of the modal dialog that the click below opens. The timer has
        // to be queued before that click, since click() does not return while the dialog is open.
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 5000)) {
            camera.fail();
            return;
        }
        QWidget *files = QApplication::activeModalWidget();
        camera.shootShown(files, QStringLiteral("AudioPlayerDialog_add_file"));
        // Ends the modal loop, so that click() returns and main can finish.
        files->close();
    });
    dialog.findChild<QPushButton *>(QStringLiteral("btn_open"))->click();
    dialog.hide();
    return camera.ok() ? 0 : 1;
}
