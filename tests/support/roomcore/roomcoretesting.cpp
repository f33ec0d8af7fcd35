/*
 * Lets a test steer and observe Roomcore through its singletons. Many functions pass straight on
 * to RoomJournal, ServerTime, SyncChannel or RtcEngineManager. The state held here is the device
 * source and the engine settings, both function-local statics. Engine settings reach the program
 * through an engine maker, the room file and the camera picture through keys in a configuration
 * file. Call resetRoom before a test's own choices, since it overwrites them.
 */
#include "roomcoretesting.h"

#include "fixeddevicesource.h"

#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/rtccameraroad.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcpictureroad.h"
#include "roomcore/rtcvoiceroad.h"
#include "roomcore/rtcengineqv.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/servertime.h"
#include "roomcore/syncchannel.h"

#include "utilcore/pathutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace RoomcoreTesting {

namespace {

// Null until resetRoom or setDevices first makes a source; the reference lets both put a new one
// in place.
std::shared_ptr<FixedDeviceSource> &fixedDevices()
{
    static std::shared_ptr<FixedDeviceSource> devices;
    return devices;
}

// How the engines the tests make behave: whether they start, and how long they take to
// answer.
struct EngineSettings
{
    bool initFails = false;
    int stateDelayMs = RtcEngineManager::StateDelayMs;
};

// A change here has no effect on the engine maker by itself: installEngineMaker must run after it.
EngineSettings &engineSettings()
{
    static EngineSettings settings;
    return settings;
}

// Makes the engines as the program does, with the settings the test chose.
void installEngineMaker()
{
    // The maker keeps this copy, so engines made later do not see changes to the shared settings
    // until the maker is installed again.
    const EngineSettings settings = engineSettings();
    RtcEngineManager::instance()->setEngineMaker(
        [settings](int type, RtcEventListener *listener,
                   std::shared_ptr<const RtcDeviceSource> devices,
                   QObject *parent) -> RtcEngineBase * {
            // A null engine is how the maker reports the failed start.
            if (settings.initFails)
                return nullptr;
            if (type == rtc::RtcTypeQv)
                return new RtcEngineQv(listener, settings.stateDelayMs, std::move(devices), parent);
            return new LocalRtcEngine(listener, settings.stateDelayMs, std::move(devices), parent);
        });
}

// The test configuration of the application-data folder, where the program looks last.
QString testConfigPath()
{
    return QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini"));
}

} // namespace

void resetRoom()
{
    SyncChannel::instance()->setTransport(nullptr);
    RoomJournal::instance()->clearSentMessages();
    RoomManagerBase::resetAll();
    setLocalRoomFile(QString());
    setCameraPicture(RtcCameraPicture::Person);
    engineSettings() = EngineSettings();
    // A new source drops the device lists an earlier test has set.
    fixedDevices() = std::make_shared<FixedDeviceSource>();
    RtcEngineManager::instance()->setDeviceSource(fixedDevices());
    // The tests' own camera passes without the media plug-ins (the background alone).
    RtcEngineManager::instance()->cameraRoad()->setStagesMaker(nullptr);
    // So do the pictures received and the microphone.
    RtcEngineManager::instance()->pictureRoad()->setStagesMaker(nullptr);
    RtcEngineManager::instance()->voiceRoad()->setStagesMaker(nullptr);
    // Cleared after the steps above, so that nothing they may have journalled counts towards the
    // test.
    RoomJournal::instance()->clear();
    RoomJournal::instance()->clearEvents();
    RoomJournal::instance()->clearReports();
    setRecording(true);
}

void setRecording(bool on)
{
    RoomJournal::instance()->setRecording(on);
}

QVector<RoomJournal::Entry> calls(const QString &className, const QString &operation)
{
    return RoomJournal::instance()->entries(className, operation);
}

bool wasCalled(const QString &className, const QString &operation)
{
    return !calls(className, operation).isEmpty();
}

void clearJournal()
{
    RoomJournal::instance()->clear();
}

QVector<EventTracting::Event> events()
{
    return RoomJournal::instance()->events();
}

QStringList eventNames()
{
    return RoomJournal::instance()->eventNames();
}

void clearEvents()
{
    RoomJournal::instance()->clearEvents();
}

QVector<Stavelog::Report> reports()
{
    return RoomJournal::instance()->reports();
}

void clearReports()
{
    RoomJournal::instance()->clearReports();
}

void clearSentSyncMessages()
{
    RoomJournal::instance()->clearSentMessages();
}

void setServerTime(qint64 nowMs)
{
    ServerTime::instance()->setFixedTime(nowMs);
}

void advanceServerTime(qint64 ms)
{
    ServerTime::instance()->advance(ms);
}

void useRealServerTime()
{
    ServerTime::instance()->clearFixedTime();
}

// Replaces a member already listed under this id; the new entry goes to the end of the roster,
// with the fields not given here at their defaults.
void listInRoster(const QString &userId, const QString &nickname, int role)
{
    QVector<User> &roster = DataCenter::instance()->getClassroomModel()->roster;
    // Runs backwards because a removal shifts the later entries down: with matches at 1 and 2,
    // removing 2 first leaves 1 where it was.
    for (int i = roster.size() - 1; i >= 0; --i) {
        if (roster.at(i).userId == userId)
            roster.remove(i);
    }
    User user;
    user.userId = userId;
    user.nickname = nickname;
    user.role = role;
    roster.append(user);
}

// Hands the message to the channel's receiving side, stamped with ServerTime, so a time fixed by
// setServerTime shows in it too.
void receiveFromMember(const QString &senderId, const QString &topic, const QString &type,
                       const QJsonObject &body)
{
    SyncMessage message;
    message.senderId = senderId;
    message.topic = topic;
    message.type = type;
    message.timeMs = ServerTime::instance()->getNowTime();
    message.body = body;
    SyncChannel::instance()->receive(message);
}

QVector<SyncMessage> sentSyncMessages(const QString &topic)
{
    QVector<SyncMessage> sent;
    for (const SyncMessage &message : RoomJournal::instance()->sentMessages()) {
        // An empty topic selects the messages of every topic.
        if (topic.isEmpty() || message.topic == topic)
            sent.append(message);
    }
    return sent;
}

int sentOfType(const QString &topic, const QString &type)
{
    int count = 0;
    for (const SyncMessage &message : sentSyncMessages(topic))
        count += message.type == type ? 1 : 0;
    return count;
}

// Runs the event loop until three rounds in a row send no message, or 50 rounds have passed. If
// the first round sends one and the next three none, it ends after four. It does not wait for
// timers that are not yet due.
void settleSync()
{
    int quietRounds = 0;
    for (int round = 0; round < 50 && quietRounds < 3; ++round) {
        const int before = sentSyncMessages().size();
        QCoreApplication::processEvents();
        quietRounds = sentSyncMessages().size() == before ? quietRounds + 1 : 0;
    }
}

void setSyncTransport(std::unique_ptr<ISyncTransport> transport)
{
    SyncChannel::instance()->setTransport(std::move(transport));
}

void setLocalRoomFile(const QString &path)
{
    QSettings config(testConfigPath(), QSettings::IniFormat);
    // An empty path removes the key instead of storing an empty value; resetRoom relies on this.
    if (path.isEmpty())
        config.remove(QStringLiteral("room"));
    else
        config.setValue(QStringLiteral("room"), path);
    // Writes the file now, so that a reader opening it next finds the change.
    config.sync();
}

void setCameraPicture(RtcCameraPicture picture)
{
    QSettings config(testConfigPath(), QSettings::IniFormat);
    // Only the bars are stored; any other picture is expressed by the missing key.
    if (picture == RtcCameraPicture::ColourBars)
        config.setValue(QStringLiteral("camera"), QStringLiteral("bars"));
    else
        config.remove(QStringLiteral("camera"));
    config.sync();
}

void setRtcInitFails(bool fails)
{
    engineSettings().initFails = fails;
    installEngineMaker();
}

void setRtcStateDelayMs(int delayMs)
{
    // A negative delay counts as 0. The maker passes the delay to an engine's constructor, so this
    // call does not touch engines that already exist.
    engineSettings().stateDelayMs = qMax(0, delayMs);
    installEngineMaker();
}

// Emits the listener's own signal, so its receivers react without an engine having to fail.
void emitRtcError(int code, const QString &text)
{
    emit RtcEngineManager::instance()->listener()->sigRtcError(code, text);
}

void emitChannelState(const QString &channel, rtc::ConnectionState state)
{
    emit RtcEngineManager::instance()->listener()->sigChannelStateChange(channel, state);
}

void setDevices(RtcDeviceSource::Kind kind, const QVector<RtcDeviceInfo> &devices)
{
    // Makes a source when resetRoom has not run yet. Later calls change that same source, so the
    // lists of the other kinds stay as they were.
    if (!fixedDevices())
        fixedDevices() = std::make_shared<FixedDeviceSource>();
    fixedDevices()->setDevices(kind, devices);
    RtcEngineManager::instance()->setDeviceSource(fixedDevices());
}

QVector<RtcDeviceInfo> devices(RtcDeviceSource::Kind kind)
{
    // Before any source exists the answer is an empty list.
    return fixedDevices() ? fixedDevices()->devices(kind) : QVector<RtcDeviceInfo>();
}

} // namespace RoomcoreTesting
