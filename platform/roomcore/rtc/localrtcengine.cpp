/*
 * Runs the local user's side of a class: joining and leaving, device choice, mute and camera
 * state, members' pictures and voices, mixed music and the recording. joinChannel must come before
 * enterClassRoom, which builds m_media when member media is enabled; leaveChannel and the
 * destructor take it down again. Most news reaches the listener through later(), and steps that
 * depend on a channel, group or member look at the state again when they run. Sound meets in
 * shared objects (the voice feed outwards, the playout inwards), and updateVoiceDevices fits the
 * capture and the speaker output to m_media, the chosen ids and the speaker mute. Pictures go into
 * processors, filled by a camera capture, the feeder, the members' media or the recording frames.
 */
#include "localrtcengine.h"

#include "roomcore/configmanager.h"
#include "roomcore/delivertask.h"
#include "roomcore/localsetting.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomobserver.h"
#include "roomcore/roomstatusmanager.h"
#include "rtcaudiomixer.h"
#include "rtccameracapture.h"
#include "rtceventlistener.h"
#include "rtcmediamesh.h"
#include "rtcmediamodule.h"
#include "rtcmembermedia.h"
#include "rtcclassrecorder.h"
#include "rtcrecorderbackend.h"
#include "rtcrecordingsound.h"
#include "rtcrecordertap.h"
#include "rtcmicrophonecapture.h"
#include "rtcmicrophonetest.h"
#include "rtcmusicfeed.h"
#include "rtcpicturepool.h"
#include "rtcspeakeroutput.h"
#include "rtcvoicefeed.h"
#include "rtcvoicemeter.h"
#include "rtcvoiceplayout.h"
#include "rtcvoiceroad.h"
#include "rtcspeakertest.h"
#include "rtcvideofeeder.h"
#include "rtcvideoprocessor.h"
#include "roomcore/stagemanager.h"
#include "roomcore/syncmanager.h"
#include "roomcore/usermanager.h"

#include <QDateTime>
#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <cstring>

namespace {

// An empty list gives an empty id, which the select methods then fail to find, so they report
// state -1 instead of choosing something.
QString firstId(const QVector<RtcDeviceInfo> &list)
{
    return list.isEmpty() ? QString() : list.first().id;
}

} // namespace

// A negative delay counts as 0. Even then a step passed to later() runs from the event loop, not
// inside the call that asked for it.
LocalRtcEngine::LocalRtcEngine(RtcEventListener *listener, int stateDelayMs,
                               std::shared_ptr<const RtcDeviceSource> devices, QObject *parent)
    : RtcEngineBase(parent)
    , m_listener(listener)
    , m_devices(std::move(devices))
    , m_stateDelayMs(qMax(0, stateDelayMs))
    , m_feeder(std::make_unique<RtcVideoFeeder>())
    , m_musicFeed(std::make_shared<RtcMusicFeed>())
    , m_voiceFeed(std::make_shared<RtcVoiceFeed>())
    , m_playout(std::make_shared<RtcVoicePlayout>())
    , m_shareStream(std::make_shared<RtcVideoProcessor>())
{
    // The mixer made later in audioMixer() works on this same music feed, so its music can join
    // the voice without the voice feed knowing the mixer.
    m_voiceFeed->setMusic(m_musicFeed);
    m_voiceMeter = new RtcVoiceMeter(m_voiceFeed, this);
    // The mute is looked up for each level as it arrives. The meter itself goes on running while
    // muted, and only the number told to the listener becomes 0.
    connect(m_voiceMeter, &RtcVoiceMeter::level, this, [this](int level) {
        if (m_listener)
            emit m_listener->sigRealAudioLevelChanged(UserManager::instance()->userId(),
                                                      m_audioMuted ? 0 : level);
    });
    // Picks the starting devices. The parameter is taken by value, so passing m_devices here and
    // moving it back into the member is sound.
    setDeviceSource(m_devices);
}

namespace {

// The size of the pictures the class window composes for the recording.
const QSize kRecordingPictureSize(1920, 1080);

} // namespace

// m_entered is the state wanted and isRunning() the state there is; when they agree nothing
// happens, so this may be called after any change. Entering starts the meter, leaving stops it.
void LocalRtcEngine::updateOwnLevel()
{
    if (m_entered == m_voiceMeter->isRunning())
        return;
    if (m_entered) {
        m_voiceMeter->start();
        return;
    }
    // No level follows once the meter has stopped, so a last 0 is sent; otherwise the listener
    // would be left with the level of the last word spoken.
    m_voiceMeter->stop();
    if (m_listener)
        emit m_listener->sigRealAudioLevelChanged(UserManager::instance()->userId(), 0);
}

// The order matters: the sources of pictures and sound are cut first, then the objects that take
// them go.
LocalRtcEngine::~LocalRtcEngine()
{
    // This connection has the deliver task as its context, not the engine, so it would outlive the
    // engine if it were not cut here.
    disconnect(m_recordStream);
    if (m_recorderTap)
        m_recorderTap->close();
    // A recording still running is finished, not cut short: the recorder waits for its file.
    delete m_recorder;
    m_recorder = nullptr;
    m_playout->setCopy(nullptr);
    disconnect(m_shareMode);
    m_media.reset();
    // With m_media gone this deletes the microphone capture and the speaker output, before the
    // feed and the playout they were given are released by the engine.
    updateVoiceDevices();
    // The video thread ends before the processors it feeds.
    m_feeder.reset();
}

// The device of a kind the engine starts with: the one chosen last when it is still there,
// else the first (the system's default).  A machine on which none was ever chosen keeps
// the one the engine starts with as its last; one that went away stays the last, so that
// the change shows.
QString LocalRtcEngine::startDevice(RtcDeviceSource::Kind kind, const QString &last,
                                    void (LocalSetting::*remember)(const QString &))
{
    // With devices "a" and "b": last "b" gives "b"; last "c" gives "a" and the setting stays "c";
    // no last gives "a" and stores "a". With no device at all the result is empty and nothing is
    // stored.
    const QVector<RtcDeviceInfo> list = devices(kind);
    if (!last.isEmpty() && hasId(list, last))
        return last;
    const QString first = firstId(list);
    if (last.isEmpty() && !first.isEmpty())
        (LocalSetting::instance()->*remember)(first);
    return first;
}

// Only notes the wish. The media object is built from it at the next enterClassRoom, and one that
// already exists keeps the configuration it was made with.
void LocalRtcEngine::enableMemberMedia(const RtcMediaPeer::Config &config)
{
    m_mediaEnabled = true;
    m_mediaConfig = config;
}

// Sets the chosen ids only: a capture or output already running is not restarted here. A null
// source lists no devices, so all ids become empty.
void LocalRtcEngine::setDeviceSource(std::shared_ptr<const RtcDeviceSource> devices)
{
    m_devices = std::move(devices);
    LocalSetting *settings = LocalSetting::instance();
    m_microphone = startDevice(RtcDeviceSource::Microphone, settings->getLastMicrophone(),
                               &LocalSetting::setLastMicrophone);
    m_speaker = startDevice(RtcDeviceSource::Speaker, settings->getLastSpeaker(),
                            &LocalSetting::setLastSpeaker);
    m_mainCamera = startDevice(RtcDeviceSource::Camera, settings->getLastCamera(),
                               &LocalSetting::setLastCamera);
    // The second camera has no starting choice. Clearing it also keeps an id from the former
    // source from blocking the same id as main camera in selectCamera.
    m_minorCamera.clear();
}

void LocalRtcEngine::setCameraPicture(RtcCameraPicture picture)
{
    m_feeder->setPicture(picture);
}

// Asks the source anew on each call, so a device plugged in or pulled out shows at the next look.
// Without a source there are no devices.
QVector<RtcDeviceInfo> LocalRtcEngine::devices(RtcDeviceSource::Kind kind) const
{
    return m_devices ? m_devices->devices(kind) : QVector<RtcDeviceInfo>();
}

// The states sent from this engine are -1 for a device that is not there, 0 for muted or off, and
// 1 for working.
void LocalRtcEngine::emitDeviceState(RtcDeviceSource::Kind kind, int state)
{
    if (m_listener)
        emit m_listener->sigLocalDeviceStateChanged(kind, state);
}

RtcEventListener *LocalRtcEngine::listener() const
{
    return m_listener.data();
}

// The engine is the timer's context object, so a step still waiting when the engine is destroyed
// is dropped. That is what lets the steps capture this.
void LocalRtcEngine::later(std::function<void()> step)
{
    QTimer::singleShot(m_stateDelayMs, this, std::move(step));
}

// Fails for an empty name only. Joining while already joined simply replaces the channel.
bool LocalRtcEngine::joinChannel(const QString &channel)
{
    record("joinChannel", channel);
    if (channel.isEmpty())
        return false;
    m_channel = channel;
    m_joined = true;
    m_leaving = false;
    // If "a" is joined and then "b" before the delay is over, the step for "a" finds m_channel to
    // be "b" and stays silent; the same holds after a leave.
    later([this, channel]() {
        if (!m_joined || m_channel != channel)
            return;
        if (m_listener)
            emit m_listener->sigChannelStateChange(channel, rtc::ConnectionStateConnecting);
        MemberManagerBase::current()->deviceStatusReady();
    });
    return true;
}

// Needs a successful joinChannel first. The media is set up at once, while the connected state,
// the members and the sync channel follow after the delay.
bool LocalRtcEngine::enterClassRoom(const QString &channel)
{
    record("enterClassRoom", channel);
    if (channel.isEmpty() || !m_joined)
        return false;
    m_entered = true;
    // Ready before the members are followed: a member's offer may come first.
    if (m_mediaEnabled && !m_media) {
        // The voice feed goes into a copy, so m_mediaConfig stays as enableMemberMedia received it
        // and serves the next class too.
        RtcMediaPeer::Config config = m_mediaConfig;
        config.voice = m_voiceFeed;
        m_media = std::make_unique<RtcMemberMedia>(UserManager::instance()->userId(), config,
                                                   m_listener);
        // Camera, mute state and playout are all given before any member is added, so that the
        // first connection already starts with them. updateVoiceDevices comes after m_media is
        // set, since without it the devices would be deleted instead of made.
        m_media->setLocalVideo(getMainCameraProcessor());
        m_media->setAudioMuted(m_audioMuted);
        m_media->mesh()->setPlayout(m_playout);
        updateVoiceDevices();
        // A member on the stage is shown large: its big picture comes; a member in a seat
        // tile sends its small one.
        RtcMediaMesh *mesh = m_media->mesh();
        // The mesh is the context object here and below, so both connections end with it and the
        // captured pointer is not used afterwards.
        connect(StageManager::instance(), &StageManager::stageUp, mesh,
                [mesh](const QString &userId) {
                    mesh->setRemoteStream(userId, RtcMediaPeer::Stream::Big);
                });
        connect(StageManager::instance(), &StageManager::stageDown, mesh,
                [mesh](const QStringList &userIds) {
                    for (const QString &userId : userIds)
                        mesh->setRemoteStream(userId, RtcMediaPeer::Stream::Small);
                });
        disconnect(m_shareMode);
        m_shareMode = connect(RoomStatusManager::instance(), &RoomStatusManager::onStatusChanged,
                              this, &LocalRtcEngine::updateShareSending);
        // A new media object sends no share yet. Without this reset a value of true left from the
        // last class would equal the current mode, and updateShareSending would return before
        // handing over the stream.
        m_sendingShare = false;
        updateShareSending();
    }
    // A leave within the delay clears m_entered, and then nothing of this happens: no connected
    // state, no following of members, no sync channel.
    later([this, channel]() {
        if (!m_entered)
            return;
        if (m_listener) {
            emit m_listener->sigChannelStateChange(channel, rtc::ConnectionStateConnected);
            emit m_listener->sigNetworkStatus(rtc::NetworkStateGood, 0);
        }
        followMembers();
        updateOwnLevel();
        SyncManager::instance()->joinChannel(channel);
    });
    return true;
}

// Old connections go first, so entering twice does not handle each member twice. The signals are
// connected before the present members are walked; a member reported by both ways is caught by
// m_memberStreams.
void LocalRtcEngine::followMembers()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_memberConnections))
        disconnect(connection);
    m_memberConnections.clear();
    MemberManagerBase *members = MemberManagerBase::current();
    m_memberConnections << connect(members, &MemberManagerBase::memberAdd, this,
                                   [this](const User &user) { onMemberPresent(user.userId); });
    m_memberConnections << connect(members, &MemberManagerBase::memberRemove, this,
                                   &LocalRtcEngine::onMemberGone);
    // Works on a copy of the map, so a change in the member list during the loop does not disturb
    // it.
    const QMap<QString, User> present = members->getMembers();
    for (const User &user : present) {
        if (user.online)
            onMemberPresent(user.userId);
    }
}

// Lets through other users only, and each once while present: the own id, an empty id and a known
// member are ignored, as is everything before entering the class.
void LocalRtcEngine::onMemberPresent(const QString &userId)
{
    if (!m_entered || userId.isEmpty() || userId == UserManager::instance()->userId()
        || m_memberStreams.contains(userId))
        return;
    m_memberStreams.insert(userId);
    // The share processor and the picture size are set before addMember, so the member's
    // connection begins with the right ones. Someone already on the stage gets no stageUp signal
    // now, hence the question to the stage manager.
    if (m_media) {
        // The member's shared screen shows as its video, subscribed or not; its camera goes
        // on to its tile meanwhile.
        m_media->setRemoteShare(userId, getUserVideoProcessor(userId));
        m_media->mesh()->setRemoteStream(userId,
                                         StageManager::instance()->isUserStageUp(userId)
                                             ? RtcMediaPeer::Stream::Big
                                             : RtcMediaPeer::Stream::Small);
        m_media->addMember(userId);
    }
    // A member who goes again within the delay is no longer in the set, so the video is not
    // announced.
    later([this, userId]() {
        if (m_entered && m_memberStreams.contains(userId) && m_listener)
            emit m_listener->sigRealVideoAdd(userId);
    });
}

// Undoes onMemberPresent. A member not in the set was never followed or has been dealt with, so a
// second report does nothing.
void LocalRtcEngine::onMemberGone(const QString &userId)
{
    if (!m_memberStreams.remove(userId))
        return;
    if (m_media)
        m_media->removeMember(userId);
    // Without m_media the picture comes from the feeder (see subscribeVideo), which would go on
    // drawing for a member who has left.
    m_feeder->stop(getRemoteVideoProcessor(userId));
    // A member back within the delay is in the set again, so no removal is sent that would take
    // the new video away.
    later([this, userId]() {
        if (m_entered && !m_memberStreams.contains(userId) && m_listener)
            emit m_listener->sigRealVideoRemove(userId);
    });
}

// Compares wanted with current and acts on a change only, so the frequent status signal costs
// little. The share stream gets its frames from the recording callback in startLocalRecord; here
// it is only attached to or taken from the media.
void LocalRtcEngine::updateShareSending()
{
    if (!m_media)
        return;
    const bool sharing
        = RoomManagerBase::isTeacherRole() && RoomStatusManager::instance()->isScreenShareMode();
    if (sharing == m_sendingShare)
        return;
    m_sendingShare = sharing;
    qInfo().noquote() << (sharing ? "media: the shared screen goes to the class"
                                  : "media: the shared screen no longer goes to the class");
    m_media->setLocalShare(sharing ? m_shareStream : nullptr);
}

void LocalRtcEngine::onChannelConnected()
{
    record("onChannelConnected");
}

// The flag holds until it is set again or joinChannel clears it; leaveChannel does not touch it.
void LocalRtcEngine::setLeaving(bool leaving)
{
    record("setLeaving", leaving);
    m_leaving = leaving;
}

// Does nothing when not joined, so a second leave sends no second disconnected state.
void LocalRtcEngine::leaveChannel()
{
    record("leaveChannel");
    if (!m_joined)
        return;
    // Kept because m_channel is cleared below, while the delayed signal must still name the
    // channel left.
    const QString channel = m_channel;
    m_joined = false;
    // Must be false before updateOwnLevel, which reads it to decide that the meter stops.
    m_entered = false;
    updateOwnLevel();
    m_channel.clear();
    for (const QMetaObject::Connection &connection : qAsConst(m_memberConnections))
        disconnect(connection);
    m_memberConnections.clear();
    // The feeds are stopped while the set still says whose they are.
    for (const QString &userId : qAsConst(m_memberStreams))
        m_feeder->stop(getRemoteVideoProcessor(userId));
    m_memberStreams.clear();
    // The next class hears every member until told otherwise.
    m_playout->forgetMembers();
    disconnect(m_shareMode);
    m_media.reset();
    // After the reset of m_media this closes the microphone and the speaker, so neither stays in
    // use outside a class.
    updateVoiceDevices();
    SyncManager::instance()->leaveChannel();
    later([this, channel]() {
        if (m_listener)
            emit m_listener->sigChannelStateChange(channel, rtc::ConnectionStateDisconnected);
    });
}

// The states come one delay apart: with a delay of 200 ms, connecting after 200 and connected
// after 400. Each step checks that the group is still this one, so leaving in between ends the
// sequence.
void LocalRtcEngine::joinGroupChannel(const QString &userId)
{
    record("joinGroupChannel", userId);
    if (userId.isEmpty())
        return;
    m_group = userId;
    // Until startGroupMedia is called, levels of the microphone test are not passed on.
    m_groupMedia = false;
    later([this, userId]() {
        if (m_group != userId || !m_listener)
            return;
        emit m_listener->sigGroupStateChanged(userId, rtc::ConnectionStateConnecting);
        later([this, userId]() {
            if (m_group == userId && m_listener)
                emit m_listener->sigGroupStateChanged(userId, rtc::ConnectionStateConnected);
        });
    });
}

void LocalRtcEngine::startGroupMedia()
{
    record("startGroupMedia");
    if (!m_group.isEmpty())
        m_groupMedia = true;
}

// The id is copied before it is cleared, for the delayed signal. The microphone test stops as
// well, since its level has no group to go to any more.
void LocalRtcEngine::leaveGroupChannel(bool keepMedia)
{
    record("leaveGroupChannel", keepMedia);
    if (m_group.isEmpty())
        return;
    const QString group = m_group;
    m_group.clear();
    m_groupMedia = false;
    if (m_microphoneTest)
        m_microphoneTest->stop();
    later([this, group]() {
        if (m_listener)
            emit m_listener->sigGroupStateChanged(group, rtc::ConnectionStateDisconnected);
    });
}

// The speaker is read when the test starts; choosing another one later does not move a test
// already playing.
void LocalRtcEngine::startSpeakerTest(const QString &filePath, float volume)
{
    record("startSpeakerTest", filePath, volume);
    if (!m_speakerTest)
        m_speakerTest = new RtcSpeakerTest(this);
    m_speakerTest->start(m_speaker, filePath, volume);
}

void LocalRtcEngine::stopDeviceTest()
{
    record("stopDeviceTest");
    if (m_speakerTest)
        m_speakerTest->stop();
    if (m_microphoneTest)
        m_microphoneTest->stop();
}

void LocalRtcEngine::startMicrophoneTest()
{
    record("startMicrophoneTest");
    // Made once and kept, so the level is connected once however often the test is started.
    if (!m_microphoneTest) {
        m_microphoneTest = new RtcMicrophoneTest(this);
        connect(m_microphoneTest, &RtcMicrophoneTest::sigLevel, this, [this](int level) {
            // The level reaches the listener over the group channel only; a muted
            // microphone is heard as silence.
            if (m_groupMedia && m_listener)
                emit m_listener->sigGroupAudioLevelChanged(m_group, m_audioMuted ? 0 : level);
        });
    }
    // No microphone: nothing to measure, no level comes.
    if (nameOf(devices(RtcDeviceSource::Microphone), m_microphone).isEmpty()) {
        // A test may still be running from before the microphone went away, so it is stopped and
        // not just left unstarted.
        m_microphoneTest->stop();
        return;
    }
    m_microphoneTest->start(m_microphone);
}

void LocalRtcEngine::stopMicrophoneTest()
{
    record("stopMicrophoneTest");
    if (m_microphoneTest)
        m_microphoneTest->stop();
}

bool LocalRtcEngine::isSpeakerTestPlaying() const
{
    return m_speakerTest && m_speakerTest->isPlaying();
}

bool LocalRtcEngine::isMicrophoneTestRunning() const
{
    return m_microphoneTest && m_microphoneTest->isRunning();
}

bool LocalRtcEngine::hasId(const QVector<RtcDeviceInfo> &list, const QString &id)
{
    for (const RtcDeviceInfo &device : list) {
        if (device.id == id)
            return true;
    }
    return false;
}

// An empty result stands for "not listed", and callers test just that. A device must therefore
// have a name to count as present.
QString LocalRtcEngine::nameOf(const QVector<RtcDeviceInfo> &list, const QString &id)
{
    for (const RtcDeviceInfo &device : list) {
        if (device.id == id)
            return device.name;
    }
    return QString();
}

// Changed means that the id is no longer among the devices, not that another one was chosen. With
// no devices it is true for every id.
bool LocalRtcEngine::isDeviceCameraChanged(const QString &lastId) const
{
    return !hasId(devices(RtcDeviceSource::Camera), lastId);
}

bool LocalRtcEngine::isDeviceMicrophoneChanged(const QString &lastId) const
{
    return !hasId(devices(RtcDeviceSource::Microphone), lastId);
}

bool LocalRtcEngine::isDeviceSpeakerChanged(const QString &lastId) const
{
    return !hasId(devices(RtcDeviceSource::Speaker), lastId);
}

// The first device in the list is taken for the default. An empty list has none, so the answer is
// false.
bool LocalRtcEngine::isDeviceMicrophoneDefaulted(const QString &lastId) const
{
    const QVector<RtcDeviceInfo> list = devices(RtcDeviceSource::Microphone);
    return !list.isEmpty() && list.first().id == lastId;
}

bool LocalRtcEngine::isDeviceSpeakerDefaulted(const QString &lastId) const
{
    const QVector<RtcDeviceInfo> list = devices(RtcDeviceSource::Speaker);
    return !list.isEmpty() && list.first().id == lastId;
}

QVector<RtcDeviceInfo> LocalRtcEngine::cameraList() const
{
    return devices(RtcDeviceSource::Camera);
}

QVector<RtcDeviceInfo> LocalRtcEngine::microphoneList() const
{
    return devices(RtcDeviceSource::Microphone);
}

QVector<RtcDeviceInfo> LocalRtcEngine::speakerList() const
{
    return devices(RtcDeviceSource::Speaker);
}

bool LocalRtcEngine::selectMicrophone(const QString &id)
{
    record("selectMicrophone", id);
    const QString name = nameOf(devices(RtcDeviceSource::Microphone), id);
    if (name.isEmpty()) {
        // Gone since it was listed (unplugged): the microphone does not work.
        emitDeviceState(RtcDeviceSource::Microphone, -1);
        return false;
    }
    // The id must be stored before updateVoiceDevices, which reads it from the member. Outside a
    // class it is only stored, and the capture opens with it on entering.
    m_microphone = id;
    LocalSetting::instance()->setLastMicrophone(id);
    updateVoiceDevices();
    // Choosing a microphone does not unmute it: while muted the state sent is 0.
    emitDeviceState(RtcDeviceSource::Microphone, m_audioMuted ? 0 : 1);
    return true;
}

bool LocalRtcEngine::selectSpeaker(const QString &id)
{
    record("selectSpeaker", id);
    const QString name = nameOf(devices(RtcDeviceSource::Speaker), id);
    if (name.isEmpty()) {
        emitDeviceState(RtcDeviceSource::Speaker, -1);
        return false;
    }
    // While the speaker is muted the output stays stopped, and the new id is used once
    // muteSpeaker(false) starts it again.
    m_speaker = id;
    LocalSetting::instance()->setLastSpeaker(id);
    updateVoiceDevices();
    emitDeviceState(RtcDeviceSource::Speaker, m_speakerMuted ? 0 : 1);
    return true;
}

// States are told for the main camera only; the second camera succeeds or fails by the return
// value alone.
bool LocalRtcEngine::selectCamera(const QString &id, bool main)
{
    record("selectCamera", id, main);
    const QString name = nameOf(devices(RtcDeviceSource::Camera), id);
    if (name.isEmpty()) {
        if (main)
            emitDeviceState(RtcDeviceSource::Camera, -1);
        return false;
    }
    // One camera cannot feed both streams.
    if ((main && id == m_minorCamera) || (!main && id == m_mainCamera))
        return false;
    // With main "a" and second "b", choosing "b" as main ended above with false and no state sent,
    // and "a" stays the main camera.
    if (!main) {
        m_minorCamera = id;
        LocalSetting::instance()->setLastMinorCamera(id);
        return true;
    }
    m_mainCamera = id;
    LocalSetting::instance()->setLastCamera(id);
    // Choosing a camera switches it on.
    captureMainCamera(true);
    // The switch signal marks the step from off to on and is left out when the camera was on
    // already; the device state is sent for every choice.
    if (!m_cameraOpen) {
        m_cameraOpen = true;
        emit sigCameraSwitched(true);
    }
    emitDeviceState(RtcDeviceSource::Camera, 1);
    return true;
}

// With no microphone the id is empty, and selectMicrophone reports -1.
void LocalRtcEngine::setDefaultMicrophone()
{
    record("setDefaultMicrophone");
    selectMicrophone(firstId(devices(RtcDeviceSource::Microphone)));
}

void LocalRtcEngine::setDefaultSpeaker()
{
    record("setDefaultSpeaker");
    selectSpeaker(firstId(devices(RtcDeviceSource::Speaker)));
}

// The capture keeps running while muted. The mute is applied where the voice is used: in the
// recording's sound, in the media and in the levels told to the listener. A repeated call with the
// same value sends nothing.
void LocalRtcEngine::muteLocalAudio(bool mute)
{
    record("muteLocalAudio", mute);
    if (m_audioMuted == mute)
        return;
    m_audioMuted = mute;
    if (m_recordingSound)
        m_recordingSound->setMuted(mute);
    if (m_media)
        m_media->setAudioMuted(mute);
    emit sigMicrophoneMuted(mute);
    emitDeviceState(RtcDeviceSource::Microphone, mute ? 0 : 1);
}

void LocalRtcEngine::muteSpeaker(bool mute)
{
    record("muteSpeaker", mute);
    if (m_speakerMuted == mute)
        return;
    // Set before updateVoiceDevices, which reads it to stop or start the output.
    m_speakerMuted = mute;
    updateVoiceDevices();
    emitDeviceState(RtcDeviceSource::Speaker, mute ? 0 : 1);
}

// True means the camera is on, also when it was on before; only a real change sends signals.
bool LocalRtcEngine::openCamera()
{
    record("openCamera");
    if (nameOf(devices(RtcDeviceSource::Camera), m_mainCamera).isEmpty()) {
        // No camera, or the chosen one is gone.
        emitDeviceState(RtcDeviceSource::Camera, -1);
        return false;
    }
    // Switching the camera on makes it the last camera, as choosing one does: switching it
    // off forgot it, and the settings and the next start take the last camera for the one
    // in use.
    LocalSetting::instance()->setLastCamera(m_mainCamera);
    captureMainCamera(true);
    if (!m_cameraOpen) {
        m_cameraOpen = true;
        emit sigCameraSwitched(true);
        emitDeviceState(RtcDeviceSource::Camera, 1);
    }
    return true;
}

// Two flags are at work: m_mainCameraClosed says whether pictures may flow, m_cameraOpen what
// listeners were told. getMainCameraProcessor can start a capture while m_cameraOpen is still
// false, so the capture is stopped whatever that flag says.
void LocalRtcEngine::closeCamera()
{
    record("closeCamera");
    // Closed also where it was never said open: no picture of the member leaves.
    captureMainCamera(false);
    if (m_cameraOpen) {
        m_cameraOpen = false;
        emit sigCameraSwitched(false);
        emitDeviceState(RtcDeviceSource::Camera, 0);
    }
}

bool LocalRtcEngine::enableLocalCamera(bool enable)
{
    record("enableLocalCamera", enable);
    if (enable)
        return openCamera();
    closeCamera();
    return true;
}

// This method and those down to disableNoiseSuppression only note the call through record(); no
// state of the engine changes.
void LocalRtcEngine::enableJoinFeatureA(bool enable)
{
    record("enableJoinFeatureA", enable);
}

void LocalRtcEngine::enableJoinFeatureB(bool enable)
{
    record("enableJoinFeatureB", enable);
}

void LocalRtcEngine::setSecondaryUserId(const QString &userId)
{
    record("setSecondaryUserId", userId);
}

void LocalRtcEngine::setSpeakerSwitch(bool on)
{
    record("setSpeakerSwitch", on);
}

void LocalRtcEngine::enableMixOutput(bool enable)
{
    record("enableMixOutput", enable);
}

void LocalRtcEngine::enableNoiseCancellation()
{
    record("enableNoiseCancellation");
}

void LocalRtcEngine::disableNoiseCancellation()
{
    record("disableNoiseCancellation");
}

void LocalRtcEngine::enableNoiseSuppression()
{
    record("enableNoiseSuppression");
}

void LocalRtcEngine::disableNoiseSuppression()
{
    record("disableNoiseSuppression");
}

// Works with or without m_media, as the playout keeps the choice by user id. It lasts until
// leaveChannel makes the playout forget its members.
void LocalRtcEngine::subscribeAudio(const QString &userId, bool subscribe)
{
    record("subscribeAudio", userId, subscribe);
    if (!userId.isEmpty())
        m_playout->setHeard(userId, subscribe);
}

void LocalRtcEngine::subscribeVideo(const QString &userId, bool subscribe)
{
    record("subscribeVideo", userId, subscribe);
    if (userId.isEmpty())
        return;
    std::shared_ptr<RtcVideoProcessor> processor = getRemoteVideoProcessor(userId);
    // Only a member known and offline counts as gone. One not in the list yet is taken as sending,
    // so subscribing before the member appears still works.
    MemberManagerBase *members = MemberManagerBase::current();
    // A member who has left sends nothing.
    const bool sends = subscribe && !(members->hasUser(userId) && !members->isUserOnline(userId));
    // With media a null processor ends the subscription. Without it the feeder stands in and draws
    // a picture with the member's name.
    if (m_media) {
        m_media->setRemoteVideo(userId, sends ? processor : nullptr);
        return;
    }
    if (!sends) {
        m_feeder->stop(processor);
        return;
    }
    // A member without a nickname is shown by the id, so the picture is never without a label.
    const QString name = members->getUser(userId).nickname;
    m_feeder->feed(processor, name.isEmpty() ? userId : name);
}

std::shared_ptr<RtcVideoProcessor> LocalRtcEngine::getMainCameraProcessor()
{
    // Must be asked before the base class call, which makes the processor. So the capture starts
    // once, with the first request, and later requests just return the same processor.
    const bool made = !m_mainProcessor;
    std::shared_ptr<RtcVideoProcessor> processor = RtcEngineBase::getMainCameraProcessor();
    if (made && !m_mainCameraClosed)
        startMainCapture();
    return processor;
}

// The flag has the opposite sense of the parameter, so "not equal" means already so: capture true
// with closed false returns, capture false with closed false goes on and closes.
void LocalRtcEngine::captureMainCamera(bool capture)
{
    if (capture != m_mainCameraClosed)
        return;
    m_mainCameraClosed = !capture;
    // A processor not made yet starts capturing as it is made, if open by then.
    if (!m_mainProcessor)
        return;
    if (capture) {
        startMainCapture();
        return;
    }
    // Either may be the current source, depending on what startMainCapture found, so both are
    // stopped.
    if (m_capture)
        m_capture->stopCapture();
    m_feeder->stop(m_mainProcessor);
}

// Needs m_mainProcessor to exist. An id that is no real camera for the capture gets the feeder's
// picture instead.
void LocalRtcEngine::startMainCapture()
{
    if (RtcCameraCapture::hasCamera(m_mainCamera)) {
        if (!m_capture)
            m_capture = new RtcCameraCapture(this);
        m_capture->start(m_mainCamera, m_mainProcessor);
    } else {
        // No text in the own picture: the tile shows it mirrored, under its own name.
        m_feeder->feed(m_mainProcessor, QString());
    }
}

// The pattern runs only while the second video is enabled and not held. Enabling during a hold
// leaves it stopped, and holdMinorPattern(false) starts it later.
void LocalRtcEngine::enableMinorVideo(bool enable)
{
    record("enableMinorVideo", enable);
    RtcEngineBase::enableMinorVideo(enable);
    std::shared_ptr<RtcVideoProcessor> processor = getMinorCameraProcessor();
    if (enable && !m_minorPatternHeld)
        m_feeder->feed(processor, QString());
    else
        m_feeder->stop(processor);
}

// The other half of the rule in enableMinorVideo: releasing the hold brings the pattern back only
// if the video is still enabled.
void LocalRtcEngine::holdMinorPattern(bool hold)
{
    if (hold == m_minorPatternHeld)
        return;
    m_minorPatternHeld = hold;
    std::shared_ptr<RtcVideoProcessor> processor = getMinorCameraProcessor();
    if (!hold && isMinorVideoEnabled())
        m_feeder->feed(processor, QString());
    else
        m_feeder->stop(processor);
}

void LocalRtcEngine::prepareMirrorVideo()
{
    // The mirrored picture comes on the second camera's stream; nothing more to ready here.
    record("prepareMirrorVideo");
}

// A live connection means a recording is running, and a second start is ignored.
void LocalRtcEngine::startLocalRecord()
{
    record("startLocalRecord");
    if (m_recordStream)
        return;
    // Resolved here, on the calling (main) thread; the frames arrive on the delivering
    // thread, which only hands them to the processor (safe from any thread).
    const std::shared_ptr<RtcVideoProcessor> stream
        = getUserVideoProcessor(UserManager::instance()->userId());
    // With the members' media, the stream is also what a shared screen sends.
    const std::shared_ptr<RtcVideoProcessor> share = m_mediaEnabled ? m_shareStream : nullptr;
    // Without a file the tap is null, but the pictures still go to the own stream and the share.
    // startRecordingFile has to run first, as it makes the m_recorder the tap is given.
    m_recorderTap = startRecordingFile() ? std::make_shared<RtcRecorderTap>(m_recorder) : nullptr;
    std::shared_ptr<RtcRecorderTap> recorder = m_recorderTap;
    DeliverTask *task = DeliverTask::instance();
    auto pictures = std::make_shared<RtcPicturePool>();
    // The direct connection runs this on the thread that delivers. The lambda therefore captures
    // shared objects of its own and not the engine, whose members belong to another thread.
    m_recordStream = connect(
        task, &DeliverTask::sigFrameDelivered, task,
        [stream, share, pictures, recorder](rtc::FenzChannelType channel) {
            if (channel != rtc::FenzChannelRecord)
                return;
            const auto frame = DeliverTask::instance()->latestFrame(rtc::FenzChannelRecord);
            if (!frame)
                return;
            // The task keeps the frame unchanged; the processor gets a picture of its own.
            QImage copy = pictures->take(QSize(frame->width, frame->height), QImage::Format_ARGB32);
            // The picture has 4 bytes per pixel, so 1920 by 1080 needs 8,294,400 bytes. A frame of
            // any other length is skipped, since the copy below would run past the end of one of
            // the buffers or leave part of the picture unfilled.
            if (copy.isNull() || size_t(copy.sizeInBytes()) != frame->data.size())
                return;
            std::memcpy(copy.bits(), frame->data.data(), frame->data.size());
            if (share)
                share->deliverFrame(copy);
            if (recorder)
                recorder->addPicture(copy);
            // The own stream comes last because the picture is moved into it; the share and the
            // recorder need it before that.
            stream->deliverFrame(std::move(copy));
        },
        Qt::DirectConnection);
}

void LocalRtcEngine::stopLocalRecord()
{
    record("stopLocalRecord");
    disconnect(m_recordStream);
    // An empty handle is what lets startLocalRecord begin again.
    m_recordStream = {};
    // A callback just running may hold its own reference to the tap, so dropping ours is not
    // enough: it is closed first, before the recorder is told to stop.
    if (m_recorderTap)
        m_recorderTap->close();
    m_recorderTap.reset();
    if (m_recorder)
        m_recorder->stop();
    m_playout->setCopy(nullptr);
}

bool LocalRtcEngine::isRecordingFileBusy() const
{
    return m_recorder && m_recorder->isBusy();
}

// True at once when no file is being written. False means the time ran out, and the recorder is
// still busy.
bool LocalRtcEngine::finishRecordingFile(int timeoutMs)
{
    if (!m_recorder || !m_recorder->isBusy())
        return true;
    if (!m_recorder->waitFinished(timeoutMs))
        return false;
    // The recorder's word on its file waits in the queue; only it is delivered now.
    QCoreApplication::sendPostedEvents(m_recorder, QEvent::MetaCall);
    return true;
}

// The file of the recording, named after the class and the time it starts; false when it
// cannot be written (sigRecordFileFailed has said why).
bool LocalRtcEngine::startRecordingFile()
{
    if (!m_recorder) {
        m_recorder = new RtcClassRecorder(
            [](const QString &path, QSize size) {
                return RtcMediaModule::shared().makeRecorder(path, size);
            },
            this);
        connect(m_recorder, &RtcClassRecorder::sigSaved, this, &RtcEngineBase::sigRecordSaved);
        // A failure in the middle of a recording ends the copying of voices too, since nothing
        // takes them any more.
        connect(m_recorder, &RtcClassRecorder::sigFailed, this,
                [this](const QString &folder, const QString &reason) {
                    m_playout->setCopy(nullptr);
                    emit sigRecordFileFailed(folder, reason);
                });
    }
    // The file before may still be being written after stopLocalRecord; then this recording goes
    // without one.
    if (m_recorder->isBusy())
        return false;
    // A new sound for each recording, so nothing is left over from the last. It takes the mute as
    // it is now, and muteLocalAudio passes on later changes. The playout puts a copy of the
    // members' voices into it.
    m_recordingSound = std::make_shared<RtcRecordingSound>(m_voiceFeed);
    m_recordingSound->setMuted(m_audioMuted);
    m_playout->setCopy(m_recordingSound->voices());
    const auto room = ConfigManager::instance()->getRoomInfo();
    const QString name
        = RtcClassRecorder::fileNameFor(room ? room->liveId : 0, QDateTime::currentDateTime());
    // The recorder's callback holds a reference of its own, so the sound lives as long as the
    // callback does, even when m_recordingSound is replaced.
    std::shared_ptr<RtcRecordingSound> sound = m_recordingSound;
    if (m_recorder->start(RtcClassRecorder::defaultFolder(), name, kRecordingPictureSize,
                          [sound](qint16 *out, int count) { sound->read(out, count); }))
        return true;
    // No file was started, so the playout must not go on copying voices for it.
    m_playout->setCopy(nullptr);
    return false;
}

void LocalRtcEngine::playEffectFile(const QString &filePath, int loopCount, int pitch,
                                    double volume)
{
    // No audio device behind this engine: the call is recorded, nothing sounds.
    record("playEffectFile", filePath, loopCount, pitch, volume);
}

void LocalRtcEngine::stopEffectFile()
{
    record("stopEffectFile");
}

// Read when updateVoiceDevices makes the capture and the output, so it has to be set before the
// class is entered; devices already made keep the one they got.
void LocalRtcEngine::setVoiceRoad(std::shared_ptr<RtcVoiceRoad> road)
{
    m_voiceRoad = std::move(road);
}

// Brings both devices in line with the present state and is called after every change to it.
// Without m_media both are deleted, which frees the hardware between classes.
void LocalRtcEngine::updateVoiceDevices()
{
    if (!m_media) {
        delete m_microphoneCapture;
        m_microphoneCapture = nullptr;
        delete m_speakerOutput;
        m_speakerOutput = nullptr;
        return;
    }
    if (!m_microphoneCapture)
        m_microphoneCapture = new RtcMicrophoneCapture(m_voiceFeed, m_voiceRoad, this);
    if (!m_speakerOutput) {
        m_speakerOutput = new RtcSpeakerOutput(m_playout, this);
        // Done once, as the output is made; a later muting and unmuting reuses the same output.
        if (m_mediaConfig.spatialAudio)
            m_speakerOutput->placeVoices(m_voiceRoad);
    }
    // Reached on every update, so the capture is also told to start with the id it has, for
    // example when only the speaker was muted.
    m_microphoneCapture->start(m_microphone);
    if (m_speakerMuted)
        m_speakerOutput->stop();
    else
        m_speakerOutput->start(m_speaker);
}

// Makes the mixer on first use. Starting and setting the volume come through here; stop, pause and
// position look at m_mixer instead, so that they do not make a mixer just to have nothing to do.
RtcAudioMixer *LocalRtcEngine::audioMixer()
{
    if (!m_mixer) {
        m_mixer = new RtcAudioMixer(m_musicFeed, this);
        // The engine reports from its own threads: the client hears of it from the event loop.
        connect(
            m_mixer, &RtcAudioMixer::positionReported, this,
            [this](quint64 positionMs) {
                if (m_listener)
                    emit m_listener->sigAudioMixingTimestampUpdate(positionMs);
            },
            Qt::QueuedConnection);
        connect(
            m_mixer, &RtcAudioMixer::stateChanged, this,
            [this](int state, int errorCode) {
                if (m_listener)
                    emit m_listener->sigAudioMixingStateChanged(state, errorCode);
            },
            Qt::QueuedConnection);
    }
    return m_mixer;
}

bool LocalRtcEngine::startAudioMixing(const QString &filePath, int playoutEnabled,
                                      int playoutVolume, int publishEnabled, int publishVolume,
                                      int loopCount)
{
    record("startAudioMixing", filePath, playoutEnabled, playoutVolume, publishEnabled,
           publishVolume, loopCount);
    // The local copy is what sounds here; what goes into the class is not heard locally.
    const QString speaker = playoutEnabled && !m_speakerMuted ? m_speaker : QString();
    // An empty speaker means no local sound. With playoutEnabled 1, the speaker muted,
    // publishEnabled 1 and publishVolume 50, the speaker is empty and 50 goes to the class; with
    // publishEnabled 0 kNotSent is passed instead of a volume.
    return audioMixer()->start(filePath, loopCount, playoutVolume, speaker,
                               publishEnabled ? publishVolume : RtcAudioMixer::kNotSent);
}

void LocalRtcEngine::stopAudioMixing()
{
    record("stopAudioMixing");
    if (m_mixer)
        m_mixer->stop();
}

void LocalRtcEngine::pauseAudioMixing(bool paused)
{
    record("pauseAudioMixing", paused);
    if (m_mixer)
        m_mixer->pause(paused);
}

void LocalRtcEngine::setAudioMixingVolume(int volume)
{
    record("setAudioMixingVolume", volume);
    audioMixer()->setVolume(volume);
}

void LocalRtcEngine::setAudioMixingPosition(qint64 positionMs)
{
    record("setAudioMixingPosition", positionMs);
    if (m_mixer)
        m_mixer->setPosition(positionMs);
}

// The duration is written in every case, 0 without a mixer. The result tells whether it belongs to
// music now in use: after a stop it is false, whatever the mixer still gives as duration.
bool LocalRtcEngine::getAudioMixingDuration(qint64 &durationMs) const
{
    durationMs = m_mixer ? m_mixer->durationMs() : 0;
    return m_mixer && m_mixer->state() != RtcAudioMixer::Stopped;
}
