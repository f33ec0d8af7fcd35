/*
 * Keeps the class's members, their presence and their device states from the messages on the
 * "member" topic. syncMembers loads the roster and says "join"; onSyncMessage then applies the
 * joins, leaves and device changes that come in, and signals tell the views. A "leave" takes
 * effect at once when it is a goodbye, but waits on a timer in m_lostLinks when the link was lost,
 * and a new "join" cancels that wait. m_syncing marks our own presence in the class and decides
 * whether a "leave" about ourselves is answered with another "join".
 */
#include "membermanagerbase.h"

#include "classroster.h"
#include "datacenter.h"
#include "goonmanagerbase.h"
#include "membermanager.h"
#include "rolepair.h"
#include "studentmembermanager.h"
#include "syncchannel.h"
#include "usermanager.h"

#include <QDebug>

#include <QJsonObject>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>

namespace {

QJsonObject userToJson(const User &user)
{
    QJsonObject object;
    object.insert(QStringLiteral("userId"), user.userId);
    object.insert(QStringLiteral("nickname"), user.nickname);
    object.insert(QStringLiteral("role"), user.role);
    object.insert(QStringLiteral("platform"), user.platform);
    object.insert(QStringLiteral("version"), user.version);
    object.insert(QStringLiteral("supportPen"), user.supportPen);
    return object;
}

// Sorts its own copy. Members with equal nicknames keep the order they came in, which for lists
// built from m_members is by user id, so they don't change places between calls.
QVector<User> sortedByNickname(QVector<User> users)
{
    std::stable_sort(users.begin(), users.end(), [](const User &a, const User &b) {
        return a.nickname.localeAwareCompare(b.nickname) < 0;
    });
    return users;
}

} // namespace

MemberManagerBase *MemberManagerBase::current()
{
    return rolePair<MemberManagerBase, MemberManager, StudentMemberManager>();
}

namespace {
const char kTopic[] = "member";
const char kJoin[] = "join";
const char kLeave[] = "leave";
const char kDevice[] = "device";
// The teacher tells a student that the teacher switched the student's microphone.
const char kMicToast[] = "micToast";
// And that the teacher switched the student's camera.
const char kCameraToast[] = "cameraToast";
// A "leave" the server sent because it lost the member's link (the last will).
const char kLost[] = "lost";
} // namespace

MemberManagerBase::MemberManagerBase()
    : RoomManagerBase(QLatin1String(kTopic))
{
    for (const char *type : { kJoin, kLeave, kDevice })
        setStateKind(QLatin1String(type));
    setTeacherOnly(QLatin1String(kMicToast));
    setTeacherOnly(QLatin1String(kCameraToast));
    SyncChannel *channel = SyncChannel::instance();
    // While the link was broken the server may have sent our last will.
    connect(channel, &SyncChannel::sigRejoined, this, [this]() {
        // Updates the link flag and restarts the waiting clocks before the new "join" is queued.
        onOwnLink(true);
        joinAgain();
    });
    connect(channel, &SyncChannel::sigJoined, this, [this]() { onOwnLink(true); });
    connect(channel, &SyncChannel::sigLost, this, [this]() { onOwnLink(false); });
}

void MemberManagerBase::setLeaveAsLastWill()
{
    const QString userId = UserManager::instance()->userId();
    // Uses the same key as our "join", the bare user id, so the will takes the place of that
    // presence. The "lost" mark is what makes receivers wait in onLeave instead of removing us at
    // once.
    SyncChannel::instance()->setLastWill(
        QLatin1String(kTopic), userId, QLatin1String(kLeave),
        { { QStringLiteral("userId"), userId }, { QLatin1String(kLost), true } });
}

void MemberManagerBase::loadRoster()
{
    // Copies each entry because it is changed before it is stored. Members already known are
    // skipped: one whose "join" came before the roster was read must not be set back to offline.
    for (User user : DataCenter::instance()->getClassroomModel()->roster) {
        if (m_members.contains(user.userId))
            continue;
        // The room information lists who belongs to the class; who is here is announced.
        const User listed = ClassRoster::member(user.userId);
        user.nickname = listed.nickname;
        user.role = listed.role;
        user.online = false;
        user.state = 0;
        m_members.insert(user.userId, user);
    }
}

QJsonObject MemberManagerBase::joinBody() const
{
    UserManager *self = UserManager::instance();
    User me = m_members.value(self->userId());
    me.userId = self->userId();
    // Receivers take the name and role from their roster (applyRoster), not from this body.
    if (!self->nickName().isEmpty())
        me.nickname = self->nickName();
    me.role = self->role();
    QJsonObject body = userToJson(me);
    // Each device on, unless the room has said otherwise of that device (e.g. the teacher
    // muted us before we came, or while our link was broken, or before this program of
    // ours started): a word about one device says nothing of the other.
    const Device device = m_devices.value(me.userId);
    const auto said = [this, &me](const char *field) {
        return m_saidDevices.contains(me.userId + QLatin1Char('/') + QLatin1String(field));
    };
    // For example, when the room said microphone 0 and nothing of the camera, the body carries
    // camera 1 and microphone 0.
    body.insert(QStringLiteral("camera"), said("camera") ? device.camera : 1);
    body.insert(QStringLiteral("microphone"), said("microphone") ? device.microphone : 1);
    return body;
}

void MemberManagerBase::syncMembers()
{
    journal("syncMembers");
    // Set before anything is sent, so that a stale "leave" about us is answered from now on. The
    // roster is loaded and announced before our own "join" goes out, so listeners have the list
    // before members start to come online.
    m_syncing = true;
    loadRoster();
    emit membersLoaded();
    publishState(UserManager::instance()->userId(), QLatin1String(kJoin), joinBody());
}

void MemberManagerBase::joinAgain()
{
    // Several reasons to rejoin can come together, such as a restored link and a stale "leave";
    // the pending flag turns them into one "join".
    if (!m_syncing || m_joinAgainPending)
        return;
    m_joinAgainPending = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_joinAgainPending = false;
            // Checked again because sayGoodbye may have run while this call was queued; a "join"
            // after our "leave" would show us as present though we have left.
            if (m_syncing)
                publishState(UserManager::instance()->userId(), QLatin1String(kJoin), joinBody());
        },
        Qt::QueuedConnection);
}

void MemberManagerBase::stopSync()
{
    journal("stopSync");
    sayGoodbye();
}

void MemberManagerBase::sayGoodbye()
{
    if (!m_syncing)
        return;
    // Cleared before publishing: if our own "leave" comes back to us while this is still true,
    // onLeave takes it for a stale one and joins again. It also makes a second call do nothing.
    m_syncing = false;
    const QString userId = UserManager::instance()->userId();
    // The key is the one our "join" used, so the goodbye replaces it as our presence.
    publishState(userId, QLatin1String(kLeave), { { QStringLiteral("userId"), userId } });
}

void MemberManagerBase::deviceStatusReady()
{
    emit initDeviceStatus();
}

void MemberManagerBase::onSyncMessage(const SyncMessage &message)
{
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    if (userId.isEmpty())
        return;
    // A member speaks for itself; only the teacher speaks for others.
    const QString teacherId = UserManager::instance()->teacherId();
    if (userId != message.senderId && !teacherId.isEmpty() && message.senderId != teacherId) {
        qWarning().noquote() << "member message" << message.type << "about" << userId << "from"
                             << message.senderId << "ignored: only the teacher may send it";
        return;
    }
    if (message.type == QLatin1String(kJoin)) {
        User user = m_members.value(userId);
        // Read before the user is marked online; it decides below whether this "join" is news.
        const bool wasOnline = user.online;
        applyRoster(&user, message);
        user.platform = message.body.value(QStringLiteral("platform")).toString();
        user.version = message.body.value(QStringLiteral("version")).toString();
        user.supportPen = message.body.value(QStringLiteral("supportPen")).toBool();
        user.online = true;
        user.state = 1;
        m_members.insert(userId, user);
        // Remembers which program of the member joined last; onLeave compares a goodbye with it.
        m_joinSessions.insert(userId, message.session);
        forgiveLostLink(userId);
        Device device = m_devices.value(userId);
        // A field that is missing or not a number keeps the value already known.
        device.camera = message.body.value(QStringLiteral("camera")).toInt(device.camera);
        device.microphone
            = message.body.value(QStringLiteral("microphone")).toInt(device.microphone);
        m_devices.insert(userId, device);
        for (const char *field : { "camera", "microphone" }) {
            if (message.body.contains(QLatin1String(field)))
                m_saidDevices.insert(userId + QLatin1Char('/') + QLatin1String(field));
        }
        // A repeated "join" refreshes the stored data but is not announced. A member that loses
        // its link and is back after 3000 ms was never marked offline, so views see neither
        // memberRemove nor memberAdd.
        if (!wasOnline) {
            qInfo().noquote() << "member" << userId << "is online";
            emit memberAdd(user);
            if (!user.isTeacher())
                emit sigStudentAdd(user);
        }
    } else if (message.type == QLatin1String(kLeave)) {
        onLeave(userId, message);
    } else if (message.type == QLatin1String(kMicToast)) {
        const int said = toastState(message, "microphone");
        if (said >= 0)
            emit sigShowMicToast(said);
    } else if (message.type == QLatin1String(kCameraToast)) {
        const int said = toastState(message, "camera");
        if (said >= 0)
            emit sigShowCameraToast(said);
    } else if (message.type == QLatin1String(kDevice)) {
        // Creates the entry when there is none, so a device state that comes before the member's
        // "join" is kept.
        Device &device = m_devices[userId];
        const QJsonObject &body = message.body;
        // Only these two are marked as said, since joinBody and isDeviceOff ask about no other
        // device.
        for (const char *field : { "camera", "microphone" }) {
            if (body.contains(QLatin1String(field)))
                m_saidDevices.insert(userId + QLatin1Char('/') + QLatin1String(field));
        }
        // publishDevice sends one field per message, so only the fields present may be changed;
        // reading a missing one would set that device to 0.
        if (body.contains(QStringLiteral("camera"))) {
            device.camera = body.value(QStringLiteral("camera")).toInt();
            emit cameraChanged(userId, device.camera);
        }
        if (body.contains(QStringLiteral("microphone"))) {
            device.microphone = body.value(QStringLiteral("microphone")).toInt();
            emit micChanged(userId, device.microphone);
        }
        if (body.contains(QStringLiteral("privateMicrophone")))
            device.privateMicrophone = body.value(QStringLiteral("privateMicrophone")).toInt();
        if (body.contains(QStringLiteral("foreground"))) {
            device.foreground = body.value(QStringLiteral("foreground")).toInt();
            emit foregroundChanged(userId, device.foreground);
        }
    }
}

void MemberManagerBase::applyRoster(User *user, const SyncMessage &message) const
{
    // Who the member is comes from the room information; a join only says it is here.
    const User listed
        = ClassRoster::member(message.body.value(QStringLiteral("userId")).toString());
    const QJsonValue saidRole = message.body.value(QStringLiteral("role"));
    // The claim is only logged; the role stored below is the roster's.
    if (saidRole.isDouble() && MemberRole::isTeacher(saidRole.toInt()) && !listed.isTeacher()) {
        qWarning().noquote() << "member" << listed.userId
                             << "joined saying it is the teacher; the roster says it is a student";
    }
    user->userId = listed.userId;
    user->nickname = listed.nickname;
    user->role = listed.role;
}

// The order of the checks matters: a "leave" about ourselves comes first, then members already
// offline are dropped, and only then is a goodbye told apart from a lost link.
void MemberManagerBase::onLeave(const QString &userId, const SyncMessage &message)
{
    if (m_syncing && userId == UserManager::instance()->userId()) {
        // We are here: a will of our own link, or of an earlier program of ours.
        qInfo().noquote() << "member" << userId << "heard a leave about itself; joins again";
        joinAgain();
        return;
    }
    // Keeps memberRemove to one per stay, however often a "leave" is repeated.
    if (!m_members.contains(userId) || !m_members.value(userId).online)
        return;
    if (!message.body.value(QLatin1String(kLost)).toBool()) {
        // A goodbye counts from the program the member is in the class with; one of an
        // earlier program comes back from the server's stored state after an outage.
        const QString joined = m_joinSessions.value(userId);
        // If the member joined with session B, a goodbye from session A is ignored. When either
        // session is empty there is nothing to compare and the goodbye counts.
        if (!message.session.isEmpty() && !joined.isEmpty() && message.session != joined) {
            qInfo().noquote() << "member" << userId
                              << "goodbye of an earlier program ignored: it is in the class";
            return;
        }
        applyLeave(userId);
        return;
    }
    // The clock already set is left alone, so a repeated will doesn't lengthen the wait.
    if (m_lostLinks.contains(userId))
        return; // the same news again
    qInfo().noquote() << "member" << userId << "lost its link; gone unless back within"
                      << kLostGraceMs << "ms";
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kLostGraceMs);
    connect(timer, &QTimer::timeout, this, [this, userId]() { applyLeave(userId); });
    m_lostLinks.insert(userId, timer);
    // While our own link is down the timer is stored without running; onOwnLink(true) starts it.
    if (m_ownLinkUp)
        timer->start();
}

void MemberManagerBase::forgiveLostLink(const QString &userId)
{
    QTimer *timer = m_lostLinks.take(userId);
    if (!timer)
        return;
    qInfo().noquote() << "member" << userId << "is back";
    timer->deleteLater();
}

// Reached from a goodbye and from the end of the wait. A goodbye that comes during the wait also
// ends it here.
void MemberManagerBase::applyLeave(const QString &userId)
{
    // deleteLater rather than delete, because this may be running inside that timer's own timeout
    // signal.
    if (QTimer *timer = m_lostLinks.take(userId))
        timer->deleteLater();
    if (!m_members.contains(userId) || !m_members.value(userId).online)
        return;
    // The member stays in m_members and its devices in m_devices; only its presence and its video
    // and audio entries go. All of it is done before memberRemove, so a slot that asks
    // isUserOnline gets false.
    m_members[userId].online = false;
    m_members[userId].state = 0;
    m_videoUsers.remove(userId);
    m_audioUsers.remove(userId);
    qInfo().noquote() << "member" << userId << "is offline";
    emit memberRemove(userId);
}

void MemberManagerBase::onOwnLink(bool up)
{
    // onLeave also reads this flag, to decide whether a new clock starts at once.
    m_ownLinkUp = up;
    // Each member whose link was lost gets its whole time again once ours is back.
    for (QTimer *timer : qAsConst(m_lostLinks)) {
        if (up)
            timer->start();
        else
            timer->stop();
    }
}

void MemberManagerBase::publishMicToast(const QString &userId, int state)
{
    publish(QLatin1String(kMicToast),
            { { QStringLiteral("userId"), userId }, { QStringLiteral("microphone"), state } });
}

void MemberManagerBase::publishCameraToast(const QString &userId, int state)
{
    publish(QLatin1String(kCameraToast),
            { { QStringLiteral("userId"), userId }, { QStringLiteral("camera"), state } });
}

int MemberManagerBase::toastState(const SyncMessage &message, const char *field) const
{
    // Only on or off is news to the student: the teacher asking a failed device again (-1)
    // switched nothing.
    const QJsonValue state = message.body.value(QLatin1String(field));
    // A missing or non-numeric state becomes -1 and shows no toast. Microphone 0 addressed to this
    // member gives 0; the same message addressed to another member gives -1.
    const int said = state.isDouble() ? state.toInt() : -1;
    const QString userId = message.body.value(QStringLiteral("userId")).toString();
    if (userId != UserManager::instance()->userId() || (said != 0 && said != 1))
        return -1;
    return said;
}

void MemberManagerBase::publishDevice(const QString &userId, const char *field, int state)
{
    // The key names the member and the device, such as "u1/camera", so a new camera state replaces
    // the old camera state and leaves the microphone's alone.
    publishState(userId + QLatin1Char('/') + QLatin1String(field), QLatin1String(kDevice),
                 { { QStringLiteral("userId"), userId }, { QLatin1String(field), state } });
}

User MemberManagerBase::getUser(const QString &userId) const
{
    User user = m_members.value(userId);
    user.userId = userId;
    return user;
}

bool MemberManagerBase::isDeviceOff(const QString &userId, bool camera) const
{
    const QString field = camera ? QStringLiteral("camera") : QStringLiteral("microphone");
    // Without this check, the value of a device never spoken of would be taken as the room's word.
    if (!m_saidDevices.contains(userId + QLatin1Char('/') + field))
        return false;
    const Device device = m_devices.value(userId);
    // Only -1 counts here; a device set to 0 gives false.
    return (camera ? device.camera : device.microphone) == -1;
}

Device MemberManagerBase::getDevice(const QString &userId) const
{
    return m_devices.value(userId);
}

bool MemberManagerBase::isUserOnline(const QString &userId) const
{
    return m_members.value(userId).online;
}

int MemberManagerBase::getOnlineStudentCount() const
{
    return getSortedOnlineStudent().size();
}

QVector<User> MemberManagerBase::getSortedOnlineStudent() const
{
    QVector<User> students;
    for (const User &user : m_members) {
        if (!user.isTeacher() && user.online)
            students.append(user);
    }
    return sortedByNickname(students);
}

bool MemberManagerBase::isUserGoOn(const QString &userId) const
{
    return GoOnManagerBase::current()->isUserGoOn(userId);
}

QSet<QString> MemberManagerBase::getGoOnStudents() const
{
    return GoOnManagerBase::current()->getGoOnStudents();
}

int MemberManagerBase::getGoOnStudentCount() const
{
    return GoOnManagerBase::current()->getGoOnStudents().size();
}

QVector<User> MemberManagerBase::getSortedGoOnStudents() const
{
    QVector<User> seated;
    // Filtering the sorted list keeps its order. A student who is seated but offline is left out,
    // so the result can be shorter than getGoOnStudentCount, which counts the go-on manager's
    // whole set.
    for (const User &student : getSortedOnlineStudent()) {
        if (isUserGoOn(student.userId))
            seated.append(student);
    }
    return seated;
}

// Includes students who are offline or have not joined yet, as loadRoster stores them too.
QVector<User> MemberManagerBase::getSortedStudents() const
{
    QVector<User> students;
    for (const User &user : m_members) {
        if (!user.isTeacher())
            students.append(user);
    }
    return sortedByNickname(students);
}

void MemberManagerBase::addVideoUser(const QString &userId)
{
    journal("addVideoUser", userId);
    m_videoUsers.insert(userId);
}

void MemberManagerBase::removeVideoUser(const QString &userId)
{
    journal("removeVideoUser", userId);
    m_videoUsers.remove(userId);
}

void MemberManagerBase::addAudioUser(const QString &userId)
{
    journal("addAudioUser", userId);
    m_audioUsers.insert(userId);
}

void MemberManagerBase::removeAudioUser(const QString &userId)
{
    journal("removeAudioUser", userId);
    m_audioUsers.remove(userId);
}

// Sends nothing, and once m_syncing is cleared sayGoodbye does nothing either, so a goodbye has to
// be said before this. A "join" still queued by joinAgain then goes unsent unless syncMembers has
// run again by that time.
void MemberManagerBase::resetState()
{
    m_members.clear();
    m_devices.clear();
    m_saidDevices.clear();
    m_videoUsers.clear();
    m_audioUsers.clear();
    m_syncing = false;
    m_joinAgainPending = false;
    m_joinSessions.clear();
    // The table holds plain pointers, so the timers are deleted before it is cleared. This also
    // stops them: a wait begun in one class can't mark a member offline in the next.
    qDeleteAll(m_lostLinks);
    m_lostLinks.clear();
    m_ownLinkUp = true;
}
