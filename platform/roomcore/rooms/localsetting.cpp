/*
 * Keeps device, class, sound and video preferences in one INI file behind a single shared object.
 * Getters pass through read(), which supplies a default for a missing key, and setters through
 * write(), which journals the change, stores it and syncs the file. Both use m_settings, which the
 * constructor creates by way of resetState(). A getter and its setter are tied together only by
 * spelling the same key, so a key has to be changed in both.
 */
#include "localsetting.h"

#include "utilcore/pathutil.h"

#include <QSettings>

namespace {

QString deviceKey(int kind)
{
    // The kind becomes part of the key, so kind 2 is kept under "device/passed2" and each kind has
    // an entry of its own.
    return QStringLiteral("device/passed%1").arg(kind);
}

QString classKey(const char *group, const QString &key)
{
    // The part before the slash is the INI section: group "recorded" with key "42" gives
    // "recorded/42". Different groups keep flags for the same class apart.
    return QLatin1String(group) + QLatin1Char('/') + key;
}

} // namespace

LocalSetting *LocalSetting::instance()
{
    // Built on the first call, so the file path is not worked out before someone asks for a
    // setting.
    static LocalSetting setting;
    return &setting;
}

LocalSetting::LocalSetting()
{
    // read() and write() use m_settings without a null check, so it has to exist before the
    // constructor returns.
    resetState();
}

LocalSetting::~LocalSetting() = default;

QString LocalSetting::filePath()
{
    // The name is appended without a separator, so the directory must already end in one.
    return PathUtil::getClassAppDataDir() + QStringLiteral("localsetting.ini");
}

void LocalSetting::resetState()
{
    // Reopens the file rather than clearing it: stored values survive a reset. The path is worked
    // out again here, so a changed data directory takes effect at this point.
    m_settings = std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
}

QVariant LocalSetting::read(const QString &key, const QVariant &fallback) const
{
    // The fallback is only returned, not stored, so a key that was never set stays absent from the
    // file. hasOpenglAnswer() depends on that.
    return m_settings->value(key, fallback);
}

void LocalSetting::write(const char *operation, const QString &key, const QVariant &value)
{
    journal(operation, key, value);
    m_settings->setValue(key, value);
    // Without this, QSettings would write the change at some later moment, and a crash before then
    // would lose it.
    m_settings->sync();
}

bool LocalSetting::isOpenglSupported() const
{
    return read(QStringLiteral("render/openglSupported"), true).toBool();
}
void LocalSetting::setOpenglSupported(bool supported)
{
    write("setOpenglSupported", QStringLiteral("render/openglSupported"), supported);
}
bool LocalSetting::hasOpenglAnswer() const
{
    // Tells a stored answer from the default: isOpenglSupported() returns true both when true was
    // stored and when nothing was.
    return m_settings->contains(QStringLiteral("render/openglSupported"));
}

QString LocalSetting::getLastCamera() const
{
    // An empty result means no camera has been remembered; the other device ids below work the
    // same way.
    return read(QStringLiteral("device/lastCamera"), QString()).toString();
}
void LocalSetting::setLastCamera(const QString &id)
{
    write("setLastCamera", QStringLiteral("device/lastCamera"), id);
}
QString LocalSetting::getLastMinorCamera() const
{
    return read(QStringLiteral("device/lastMinorCamera"), QString()).toString();
}
void LocalSetting::setLastMinorCamera(const QString &id)
{
    write("setLastMinorCamera", QStringLiteral("device/lastMinorCamera"), id);
}
QString LocalSetting::getLastMicrophone() const
{
    return read(QStringLiteral("device/lastMicrophone"), QString()).toString();
}
void LocalSetting::setLastMicrophone(const QString &id)
{
    write("setLastMicrophone", QStringLiteral("device/lastMicrophone"), id);
}
QString LocalSetting::getLastSpeaker() const
{
    return read(QStringLiteral("device/lastSpeaker"), QString()).toString();
}
void LocalSetting::setLastSpeaker(const QString &id)
{
    write("setLastSpeaker", QStringLiteral("device/lastSpeaker"), id);
}
bool LocalSetting::isDevicePassed(int kind) const
{
    return read(deviceKey(kind), false).toBool();
}
void LocalSetting::setDevicePassed(int kind, bool passed)
{
    write("setDevicePassed", deviceKey(kind), passed);
}
qint64 LocalSetting::getLastDeviceCheckTime() const
{
    // Read as 64 bits, matching the setter, because a time in milliseconds can exceed the int
    // limit of 2147483647. A result of 0 means no check was stored.
    return read(QStringLiteral("device/lastCheckTime"), 0).toLongLong();
}
void LocalSetting::setLastDeviceCheckTime(qint64 timeMs)
{
    write("setLastDeviceCheckTime", QStringLiteral("device/lastCheckTime"), timeMs);
}

bool LocalSetting::isFocusMode() const
{
    return read(QStringLiteral("class/focusMode"), false).toBool();
}
void LocalSetting::setFocusMode(bool on)
{
    write("setFocusMode", QStringLiteral("class/focusMode"), on);
}
bool LocalSetting::isForbidShowFocusTip() const
{
    return read(QStringLiteral("class/forbidShowFocusTip"), false).toBool();
}
void LocalSetting::setForbidShowFocusTip(bool forbid)
{
    write("setForbidShowFocusTip", QStringLiteral("class/forbidShowFocusTip"), forbid);
}

bool LocalSetting::isCurrentClassRecord(const QString &key) const
{
    return read(classKey("recorded", key), false).toBool();
}
void LocalSetting::setCurrentClassRecord(const QString &key)
{
    // Only true is ever written, so once set, the mark for this key stays in the file across
    // resets.
    write("setCurrentClassRecord", classKey("recorded", key), true);
}
bool LocalSetting::isShowedClassRecordTip(const QString &key) const
{
    return read(classKey("recordTipShown", key), false).toBool();
}
void LocalSetting::setShowedClassRecordTip(const QString &key)
{
    // Kept in a different group from the recorded mark, so showing the tip for a class does not
    // mark that class as recorded.
    write("setShowedClassRecordTip", classKey("recordTipShown", key), true);
}
bool LocalSetting::isShowClassStopBtn() const
{
    return read(QStringLiteral("class/showStopButton"), false).toBool();
}
void LocalSetting::setShowClassStopBtn(bool show)
{
    write("setShowClassStopBtn", QStringLiteral("class/showStopButton"), show);
}

bool LocalSetting::isMixoutputEnabled(qint64 liveId) const
{
    // The id is turned into decimal text, so live 7 is looked up as "mixOutput/7" and a live
    // without an entry reads as off.
    return read(classKey("mixOutput", QString::number(liveId)), false).toBool();
}
void LocalSetting::setMixoutputEnabled(qint64 liveId, bool enabled)
{
    write("setMixoutputEnabled", classKey("mixOutput", QString::number(liveId)), enabled);
}
bool LocalSetting::isEffectPlayed(qint64 liveId) const
{
    return read(classKey("effectPlayed", QString::number(liveId)), false).toBool();
}
void LocalSetting::setEffectPlayed(qint64 liveId, bool played)
{
    write("setEffectPlayed", classKey("effectPlayed", QString::number(liveId)), played);
}

bool LocalSetting::isHandupSound() const
{
    // The three hand-up options are on until a false is stored for them.
    return read(QStringLiteral("handup/sound"), true).toBool();
}
void LocalSetting::setHandupSound(bool on)
{
    write("setHandupSound", QStringLiteral("handup/sound"), on);
}
bool LocalSetting::isHandupTip() const
{
    return read(QStringLiteral("handup/tip"), true).toBool();
}
void LocalSetting::setHandupTip(bool on)
{
    write("setHandupTip", QStringLiteral("handup/tip"), on);
}
bool LocalSetting::isAutoShowHandup() const
{
    return read(QStringLiteral("handup/autoShow"), true).toBool();
}
void LocalSetting::setAutoShowHandup(bool on)
{
    write("setAutoShowHandup", QStringLiteral("handup/autoShow"), on);
}
bool LocalSetting::isPenMenuFixed() const
{
    return read(QStringLiteral("board/penMenuFixed"), false).toBool();
}
void LocalSetting::setPenMenuFixed(bool fixed)
{
    write("setPenMenuFixed", QStringLiteral("board/penMenuFixed"), fixed);
}
bool LocalSetting::isPlayAudioFileByRtc() const
{
    return read(QStringLiteral("audio/playFileByRtc"), false).toBool();
}
void LocalSetting::setPlayAudioFileByRtc(bool byRtc)
{
    write("setPlayAudioFileByRtc", QStringLiteral("audio/playFileByRtc"), byRtc);
}
bool LocalSetting::isMainCameraMirror() const
{
    return read(QStringLiteral("video/mainCameraMirror"), true).toBool();
}
void LocalSetting::setMainCameraMirror(bool mirror)
{
    write("setMainCameraMirror", QStringLiteral("video/mainCameraMirror"), mirror);
}
bool LocalSetting::isMinorCameraMirror() const
{
    // Off by default, unlike the main camera, whose picture is mirrored until the user turns that
    // off.
    return read(QStringLiteral("video/minorCameraMirror"), false).toBool();
}
void LocalSetting::setMinorCameraMirror(bool mirror)
{
    write("setMinorCameraMirror", QStringLiteral("video/minorCameraMirror"), mirror);
}
bool LocalSetting::isTarvinNcEnabled() const
{
    return read(QStringLiteral("audio/noiseCancellation"), true).toBool();
}
void LocalSetting::setTarvinNcEnabled(bool enabled)
{
    write("setTarvinNcEnabled", QStringLiteral("audio/noiseCancellation"), enabled);
}
bool LocalSetting::isGdiScreenShare() const
{
    return read(QStringLiteral("share/gdi"), false).toBool();
}
void LocalSetting::setGdiScreenShare(bool gdi)
{
    write("setGdiScreenShare", QStringLiteral("share/gdi"), gdi);
}
int LocalSetting::getMattingIndex() const
{
    // Clamped on reading as well as on writing, since the file can be edited outside the program:
    // a stored 25 comes back as 19 and -4 as 0.
    return qBound(0, read(QStringLiteral("video/mattingIndex"), 0).toInt(), 19);
}
void LocalSetting::setMattingIndex(int index)
{
    write("setMattingIndex", QStringLiteral("video/mattingIndex"), qBound(0, index, 19));
}
int LocalSetting::getAudioPlayerVolume() const
{
    // A missing entry gives 50, but text that is not a number converts to 0, so a damaged entry
    // reads as silent rather than as the default.
    return qBound(0, read(QStringLiteral("audio/playerVolume"), 50).toInt(), 100);
}
void LocalSetting::setAudioPlayerVolume(int volume)
{
    write("setAudioPlayerVolume", QStringLiteral("audio/playerVolume"), qBound(0, volume, 100));
}
bool LocalSetting::isAutomaticrotation() const
{
    return read(QStringLiteral("seats/autoRotation"), false).toBool();
}
void LocalSetting::setAutomaticrotation(bool on)
{
    write("setAutomaticrotation", QStringLiteral("seats/autoRotation"), on);
}
int LocalSetting::getMaticrotationInterval() const
{
    // Only the lower end is limited: -5 becomes 0, while a large value is returned as stored.
    return qMax(0, read(QStringLiteral("seats/rotationInterval"), 0).toInt());
}
void LocalSetting::setMaticrotationInterval(int index)
{
    write("setMaticrotationInterval", QStringLiteral("seats/rotationInterval"), qMax(0, index));
}
