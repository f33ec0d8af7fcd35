#pragma once

// Drives the real ClassroomManager in-process against the embedded local room: a fresh
// room and session per case, a process control that records exits and forced ends
// instead of performing them, short timers, and a forced-exit notice that is answered as
// soon as it shows.

#include "app/managers/classroommanager.h"
#include "app/managers/sessionprocess.h"
#include "Dialogs/SettingDialog/checkdevicestepdialog.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "Forms/ClassRoom/classroomwidget.h"
#include "paths/testpaths.h"
#include "session/classroommanagertesting.h"
#include "session/noticeanswerer.h"

#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/localrtcengine.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/servertime.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

class RecordingProcess : public SessionProcess
{
public:
    RecordingProcess(QVector<int> *exits, int *kills)
        : m_exits(exits)
        , m_kills(kills)
    { }
    void exit(int code) override { m_exits->append(code); }
    void killSelf() override { ++*m_kills; }

private:
    QVector<int> *m_exits;
    int *m_kills;
};

struct SessionOptions
{
    int role = 0;
    int devices = 0;
    int masterPort = 0;
    bool debug = false;
    bool preview = false;
    qint64 nextLiveTimeMs = 0;
    QJsonObject room; // merged over the local room description
};

class SessionFixture
{
public:
    QVector<int> exits;
    int kills = 0;
    NoticeAnswerer notices;

    // A fresh room and session; the device settings are those of a user who passed the
    // check a moment ago with the engine's current devices.
    void reset()
    {
        QFile::remove(LocalSetting::filePath());
        restart();
        passDevices();
    }

    // The next run of the program on the same machine: a fresh room and session, the
    // local settings as the last run left them.
    void restart()
    {
        ClassroomManagerTesting::resetSession();
        closeTopLevels();
        RoomcoreTesting::resetRoom();
        RoomcoreTesting::setRtcStateDelayMs(1);
        exits.clear();
        kills = 0;
        ClassroomManagerTesting::setProcess(std::make_unique<RecordingProcess>(&exits, &kills));
        ClassroomManagerTesting::setTimerScale(0.001);
        notices.setAnswerAfterMs(0);
    }

    static void passDevices()
    {
        LocalSetting *settings = LocalSetting::instance();
        settings->setLastCamera(RoomcoreTesting::devices(RtcDeviceSource::Camera).first().id);
        settings->setLastMicrophone(
            RoomcoreTesting::devices(RtcDeviceSource::Microphone).first().id);
        settings->setLastSpeaker(RoomcoreTesting::devices(RtcDeviceSource::Speaker).first().id);
        for (int kind : { 0, 1, 2 })
            settings->setDevicePassed(kind, true);
        settings->setLastDeviceCheckTime(ServerTime::instance()->getNowTime());
    }

    // Publishes the models as start-up does and points the room at the description.
    void configure(const SessionOptions &options)
    {
        UserManager::instance()->setRole(options.role);
        UserManager::instance()->setNickName(QStringLiteral("Ada"));
        auto config = DataCenter::instance()->getConfigModel();
        config->host = QStringLiteral("local");
        config->devices = options.devices;
        config->masterPort = options.masterPort;
        config->debug = options.debug;
        auto classroom = DataCenter::instance()->getClassroomModel();
        classroom->liveId = 10001;
        classroom->preview = options.preview;
        classroom->nextLiveTime = options.nextLiveTimeMs;
        ConfigManager::instance()->setMasterPort(options.masterPort);
        ConfigManager::instance()->setDebug(options.debug);
        // The embedded room serves its class material, as it does for the program (which
        // names the copy beside it): the description's deck package, slide pictures and
        // music are fetched from it.
        ConfigManager::instance()->setLocalMaterialFolder(
            TestPaths::sourceDir() + QStringLiteral("/resources/classmaterial"));
        writeRoom(options.room);
    }

    void writeRoom(const QJsonObject &overrides)
    {
        QFile base(TestPaths::sourceDir() + QStringLiteral("/resources/room/localroom.json"));
        QVERIFY(base.open(QIODevice::ReadOnly));
        QJsonObject room = QJsonDocument::fromJson(base.readAll()).object();
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            room.insert(it.key(), it.value());
        const QString path = m_dir.filePath(QStringLiteral("room.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(room).toJson());
        file.close();
        RoomcoreTesting::setLocalRoomFile(path);
    }

    // main's last steps: the room information is asked for, then the session starts.
    void start()
    {
        ConfigManager::instance()->init();
        ClassroomManager::instance()->start();
    }

    static ClassRoomWidget *window()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *room = qobject_cast<ClassRoomWidget *>(widget))
                return room;
        }
        return nullptr;
    }

    template<typename T>
    static T *topLevel()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<T *>(widget))
                return found;
        }
        return nullptr;
    }

    // Building the window with its main panel takes seconds on a loaded machine.
    // The classroom window is on show and usable: its loading page, which covers the class
    // while the deck's package comes (on a first run, with nothing on disk yet), is gone.
    static bool waitClassShown(int timeoutMs = 15000)
    {
        return QTest::qWaitFor(
            []() {
                ClassRoomWidget *room = window();
                if (!room || !room->isVisible())
                    return false;
                auto *loading = room->findChild<QWidget *>(QStringLiteral("area_loading"));
                return !loading || !loading->isVisible();
            },
            timeoutMs);
    }

    // The next confirmation that shows is accepted, as the user would.
    static void acceptNextConfirmation()
    {
        auto *poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll]() {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *confirm = qobject_cast<ConfirmDialog *>(widget);
                if (confirm && confirm->isVisible()) {
                    poll->stop();
                    poll->deleteLater();
                    confirm->findChild<QPushButton *>(QStringLiteral("m_ok"))->click();
                    return;
                }
            }
        });
        poll->start();
    }

    // The user leaves the device check for the class before it finished, and confirms.
    static void joinFromWizard(CheckDeviceStepDialog *wizard)
    {
        acceptNextConfirmation();
        wizard->on_btn_join_class_clicked();
    }

    // The user closes the device check before it finished and confirms, inside the
    // application's event loop; gives the code that loop ends with, 9 when the program
    // did not end at all.
    static int closeWizardInEventLoop(CheckDeviceStepDialog *wizard)
    {
        acceptNextConfirmation();
        QTimer::singleShot(0, wizard->findChild<QPushButton *>(QStringLiteral("btn_close")),
                           &QPushButton::click);
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(9); });
        safety.start(60000);
        return QApplication::exec();
    }

    static void closeTopLevels()
    {
        QVector<QPointer<QWidget>> widgets;
        for (QWidget *widget : QApplication::topLevelWidgets())
            widgets.append(widget);
        for (const QPointer<QWidget> &widget : widgets)
            delete widget.data();
        QApplication::setQuitOnLastWindowClosed(true);
    }

private:
    QTemporaryDir m_dir;
};
