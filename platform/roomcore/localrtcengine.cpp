/*
 * Plays the part of an audio and video engine without touching hardware or network: it keeps flags
 * and chosen device ids, and reports state changes through RtcEventListener and its own signals. A
 * class is reached by joinChannel and then enterClassRoom, and leaveChannel undoes both; their
 * reports go out after m_stateDelayMs, and the join and enter steps first check that they still
 * apply. The operations write to RoomJournal before they check their arguments, so a refused call
 * is journalled too. The device lists are shared by the engines of the whole process, while the
 * chosen ids belong to one engine.
 */
#include "localrtcengine.h"

#include "localsetting.h"
#include "membermanagerbase.h"
#include "roomjournal.h"
#include "rtceventlistener.h"
#include "syncmanager.h"

#include <QTimer>

namespace {

// The first entry of a list counts as the default device (see firstId), so the order matters.
QVector<RtcDeviceInfo> defaultDevices(LocalRtcEngine::DeviceKind kind)
{
    switch (kind) {
    case LocalRtcEngine::Speaker:
        return { { QStringLiteral("Built-in Speakers"), QStringLiteral("spk-0"), {}, {} },
                 { QStringLiteral("USB Headset"), QStringLiteral("spk-1"), {}, {} } };
    case LocalRtcEngine::Microphone:
        return { { QStringLiteral("Built-in Microphone"), QStringLiteral("mic-0"), {}, {} },
                 { QStringLiteral("USB Headset Microphone"), QStringLiteral("mic-1"), {}, {} } };
    case LocalRtcEngine::Camera:
        return { { QStringLiteral("Integrated Camera"), QStringLiteral("cam-0"), {}, {} },
                 { QStringLiteral("USB Camera"), QStringLiteral("cam-1"), {}, {} } };
    }
    return {};
}

// Returns a reference to the one shared list, so an assignment to the result changes it for the
// whole process.
QVector<RtcDeviceInfo> &deviceSet(LocalRtcEngine::DeviceKind kind)
{
    // The kind is used as the index below, so this order has to match the enum's values.
    static QVector<RtcDeviceInfo> sets[3]
        = { defaultDevices(LocalRtcEngine::Speaker), defaultDevices(LocalRtcEngine::Microphone),
            defaultDevices(LocalRtcEngine::Camera) };
    return sets[kind];
}

QString firstId(const QVector<RtcDeviceInfo> &list)
{
    return list.isEmpty() ? QString() : list.first().id;
}

} // namespace

// A negative delay becomes 0. The first device of each list is chosen from the start, without a
// journal entry or a change to LocalSetting; with an empty list the id stays empty.
LocalRtcEngine::LocalRtcEngine(RtcEventListener *listener, int stateDelayMs, QObject *parent)
    : RtcEngineBase(parent)
    , m_listener(listener)
    , m_stateDelayMs(qMax(0, stateDelayMs))
    , m_microphone(firstId(deviceSet(Microphone)))
    , m_speaker(firstId(deviceSet(Speaker)))
    , m_mainCamera(firstId(deviceSet(Camera)))
{ }

// Ids already chosen in an engine stay as they are, even when the new list lacks them.
void LocalRtcEngine::setDevices(DeviceKind kind, const QVector<RtcDeviceInfo> &devices)
{
    deviceSet(kind) = devices;
}

QVector<RtcDeviceInfo> LocalRtcEngine::devices(DeviceKind kind)
{
    return deviceSet(kind);
}

void LocalRtcEngine::resetDevices()
{
    for (DeviceKind kind : { Speaker, Microphone, Camera })
        deviceSet(kind) = defaultDevices(kind);
}

void LocalRtcEngine::record(const char *operation, const QVariantList &args) const
{
    RoomJournal::instance()->record(QStringLiteral("RtcEngineBase"), QString::fromLatin1(operation),
                                    args);
}

// Even with a delay of 0 the step runs from the event loop, after the caller has returned. The
// engine is the timer's context, so a step still waiting when the engine is destroyed is dropped.
void LocalRtcEngine::later(std::function<void()> step)
{
    QTimer::singleShot(m_stateDelayMs, this, std::move(step));
}

bool LocalRtcEngine::joinChannel(const QString &channel)
{
    record("joinChannel", { channel });
    if (channel.isEmpty())
        return false;
    m_channel = channel;
    m_joined = true;
    m_leaving = false;
    // The channel may have been left or replaced during the delay. After join "a", leave, join
    // "b", the step for "a" finds m_channel "b" and reports nothing.
    later([this, channel]() {
        if (!m_joined || m_channel != channel)
            return;
        if (m_listener)
            emit m_listener->sigChannelStateChange(channel, rtc::ConnectionStateConnecting);
        // Runs without a listener too: the member manager does not depend on one.
        MemberManagerBase::current()->deviceStatusReady();
    });
    return true;
}

// Needs an earlier joinChannel: without it the call is journalled and refused.
bool LocalRtcEngine::enterClassRoom(const QString &channel)
{
    record("enterClassRoom", { channel });
    if (channel.isEmpty() || !m_joined)
        return false;
    m_entered = true;
    later([this, channel]() {
        if (!m_entered)
            return;
        if (m_listener) {
            emit m_listener->sigChannelStateChange(channel, rtc::ConnectionStateConnected);
            emit m_listener->sigNetworkStatus(rtc::NetworkStateGood, 0);
        }
        // Comes after the connected report, so the listener hears of the connection before the
        // sync channel is joined.
        SyncManager::instance()->joinChannel(channel);
    });
    return true;
}

void LocalRtcEngine::onChannelConnected()
{
    record("onChannelConnected");
}

void LocalRtcEngine::setLeaving(bool leaving)
{
    record("setLeaving", { leaving });
    m_leaving = leaving;
}

// The sync channel is left at once, and only the disconnected report waits for the delay. A second
// call in a row is journalled and does nothing more.
void LocalRtcEngine::leaveChannel()
{
    record("leaveChannel");
    if (!m_joined)
        return;
    // Copied before m_channel is cleared, as the delayed report still has to name the channel.
    const QString channel = m_channel;
    // With both flags down, join and enter steps still waiting find nothing to report.
    m_joined = false;
    m_entered = false;
    m_channel.clear();
    SyncManager::instance()->leaveChannel();
    later([this, channel]() {
        if (m_listener)
            emit m_listener->sigChannelStateChange(channel, rtc::ConnectionStateDisconnected);
    });
}

bool LocalRtcEngine::hasName(const QVector<RtcDeviceInfo> &list, const QString &name)
{
    for (const RtcDeviceInfo &device : list) {
        if (device.name == name)
            return true;
    }
    return false;
}

// An empty result means an unknown id; the select methods rely on this to refuse it.
QString LocalRtcEngine::nameOf(const QVector<RtcDeviceInfo> &list, const QString &id)
{
    for (const RtcDeviceInfo &device : list) {
        if (device.id == id)
            return device.name;
    }
    return QString();
}

// True when no camera in the list now has that name. With the default list "USB Camera" gives
// false, and a name not listed gives true. The microphone and speaker checks work the same way.
bool LocalRtcEngine::isDeviceCameraChanged(const QString &lastName) const
{
    return !hasName(deviceSet(Camera), lastName);
}

bool LocalRtcEngine::isDeviceMicrophoneChanged(const QString &lastName) const
{
    return !hasName(deviceSet(Microphone), lastName);
}

bool LocalRtcEngine::isDeviceSpeakerChanged(const QString &lastName) const
{
    return !hasName(deviceSet(Speaker), lastName);
}

// True when the name is that of the first microphone, the one setDefaultMicrophone would choose;
// an empty list gives false.
bool LocalRtcEngine::isDeviceMicrophoneDefaulted(const QString &lastName) const
{
    const QVector<RtcDeviceInfo> &list = deviceSet(Microphone);
    return !list.isEmpty() && list.first().name == lastName;
}

bool LocalRtcEngine::isDeviceSpeakerDefaulted(const QString &lastName) const
{
    const QVector<RtcDeviceInfo> &list = deviceSet(Speaker);
    return !list.isEmpty() && list.first().name == lastName;
}

QVector<RtcDeviceInfo> LocalRtcEngine::cameraList() const
{
    return deviceSet(Camera);
}

QVector<RtcDeviceInfo> LocalRtcEngine::microphoneList() const
{
    return deviceSet(Microphone);
}

QVector<RtcDeviceInfo> LocalRtcEngine::speakerList() const
{
    return deviceSet(Speaker);
}

// An id not in the list is refused and the earlier choice stays.
bool LocalRtcEngine::selectMicrophone(const QString &id)
{
    record("selectMicrophone", { id });
    const QString name = nameOf(deviceSet(Microphone), id);
    if (name.isEmpty())
        return false;
    m_microphone = id;
    // The setting keeps the name, not the id, and the isDevice checks above compare names as well.
    LocalSetting::instance()->setLastMicrophone(name);
    return true;
}

bool LocalRtcEngine::selectSpeaker(const QString &id)
{
    record("selectSpeaker", { id });
    const QString name = nameOf(deviceSet(Speaker), id);
    if (name.isEmpty())
        return false;
    m_speaker = id;
    LocalSetting::instance()->setLastSpeaker(name);
    return true;
}

// Chooses the main or the minor camera, each with its own setting. With the default devices the
// main camera starts as cam-0, so selecting cam-0 as minor is refused and cam-1 is taken.
bool LocalRtcEngine::selectCamera(const QString &id, bool main)
{
    record("selectCamera", { id, main });
    const QString name = nameOf(deviceSet(Camera), id);
    if (name.isEmpty())
        return false;
    // One camera cannot feed both streams.
    if ((main && id == m_minorCamera) || (!main && id == m_mainCamera))
        return false;
    if (main) {
        m_mainCamera = id;
        LocalSetting::instance()->setLastCamera(name);
    } else {
        m_minorCamera = id;
        LocalSetting::instance()->setLastMinorCamera(name);
    }
    return true;
}

// Goes through selectMicrophone, so the journal gets two entries and the setting is updated. With
// an empty list the id is empty, the selection is refused and the earlier choice stays.
void LocalRtcEngine::setDefaultMicrophone()
{
    record("setDefaultMicrophone");
    selectMicrophone(firstId(deviceSet(Microphone)));
}

void LocalRtcEngine::setDefaultSpeaker()
{
    record("setDefaultSpeaker");
    selectSpeaker(firstId(deviceSet(Speaker)));
}

void LocalRtcEngine::muteLocalAudio(bool mute)
{
    record("muteLocalAudio", { mute });
    // The signal tells of a change only; repeating the current value is journalled but not
    // signalled.
    if (m_audioMuted == mute)
        return;
    m_audioMuted = mute;
    emit sigMicrophoneMuted(mute);
}

void LocalRtcEngine::muteSpeaker(bool mute)
{
    record("muteSpeaker", { mute });
    m_speakerMuted = mute;
}

// Fails only when no main camera is chosen. Opening an open camera succeeds without a second
// signal.
bool LocalRtcEngine::openCamera()
{
    record("openCamera");
    if (m_mainCamera.isEmpty())
        return false;
    if (!m_cameraOpen) {
        m_cameraOpen = true;
        emit sigCameraSwitched(true);
    }
    return true;
}

void LocalRtcEngine::closeCamera()
{
    record("closeCamera");
    if (m_cameraOpen) {
        m_cameraOpen = false;
        emit sigCameraSwitched(false);
    }
}

// Calls the public methods, so their journal entry follows this one. Disabling succeeds even when
// the camera was already closed.
bool LocalRtcEngine::enableLocalCamera(bool enable)
{
    record("enableLocalCamera", { enable });
    if (enable)
        return openCamera();
    closeCamera();
    return true;
}

// From here down the calls change nothing in the engine: the journal entry is their whole effect.
void LocalRtcEngine::enableJoinFeatureA(bool enable)
{
    record("enableJoinFeatureA", { enable });
}

void LocalRtcEngine::enableJoinFeatureB(bool enable)
{
    record("enableJoinFeatureB", { enable });
}

void LocalRtcEngine::setSecondaryUserId(const QString &userId)
{
    record("setSecondaryUserId", { userId });
}

void LocalRtcEngine::setSpeakerSwitch(bool on)
{
    record("setSpeakerSwitch", { on });
}

void LocalRtcEngine::enableMixOutput(bool enable)
{
    record("enableMixOutput", { enable });
}

void LocalRtcEngine::subscribeAudio(const QString &userId, bool subscribe)
{
    record("subscribeAudio", { userId, subscribe });
}

void LocalRtcEngine::subscribeVideo(const QString &userId, bool subscribe)
{
    record("subscribeVideo", { userId, subscribe });
}
