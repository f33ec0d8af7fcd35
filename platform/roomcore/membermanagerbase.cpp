/*
 * Keeps who belongs to the class, who is present and how their devices stand. syncMembers() loads
 * the roster and announces this user with a "join"; onSyncMessage() then turns the "join", "leave"
 * and "device" messages that arrive into changes of the maps and into signals. The getters return
 * copies from those maps. stopSync() announces the departure, and resetState() empties everything
 * without a signal.
 */
#include "membermanagerbase.h"

#include "datacenter.h"
#include "membermanager.h"
#include "rolepair.h"
#include "studentmembermanager.h"
#include "usermanager.h"

#include <QJsonObject>

#include <algorithm>

namespace {

// Online and state are left out, since the receiver of a "join" sets them itself.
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

// Works on its own copy, so the caller's list keeps its order; members with equal nicknames stay
// in the order they came in.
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

MemberManagerBase::MemberManagerBase()
    : RoomManagerBase(QStringLiteral("member"))
{ }

void MemberManagerBase::loadRoster()
{
    for (User user : DataCenter::instance()->getClassroomModel()->roster) {
        // A member already known is kept as it is: a "join" may have been handled before the
        // roster was loaded, and a second load must not turn those present offline.
        if (m_members.contains(user.userId))
            continue;
        // The room information lists who belongs to the class; who is here is announced.
        user.online = false;
        user.state = 0;
        m_members.insert(user.userId, user);
    }
}

void MemberManagerBase::syncMembers()
{
    journal("syncMembers");
    m_syncing = true;
    // The roster comes first, so that the copy taken below starts from this user's entry and keeps
    // its nickname when UserManager has none.
    loadRoster();
    UserManager *self = UserManager::instance();
    User me = m_members.value(self->userId());
    me.userId = self->userId();
    if (!self->nickName().isEmpty())
        me.nickname = self->nickName();
    me.role = self->role();
    QJsonObject body = userToJson(me);
    // Every sync announces both as 1, which replaces whatever device values the receivers held for
    // this user.
    body.insert(QStringLiteral("camera"), 1);
    body.insert(QStringLiteral("microphone"), 1);
    publish(QStringLiteral("join"), body);
}

void MemberManagerBase::stopSync()
{
    journal("stopSync");
    // Without a sync under way no "leave" goes out, so a second call does nothing.
    if (!m_syncing)
        return;
    m_syncing = false;
    publish(QStringLiteral("leave"),
            { { QStringLiteral("userId"), UserManager::instance()->userId() } });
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
    if (message.type == QLatin1String("join")) {
        // An id the roster lacks yields a default User, so a stranger who joins becomes a member
        // as well.
        User user = m_members.value(userId);
        const bool wasOnline = user.online;
        user.userId = userId;
        // A missing nickname or role keeps the known value, whereas platform, version and
        // supportPen fall back to empty or false.
        user.nickname = message.body.value(QStringLiteral("nickname")).toString(user.nickname);
        user.role = message.body.value(QStringLiteral("role")).toInt(user.role);
        user.platform = message.body.value(QStringLiteral("platform")).toString();
        user.version = message.body.value(QStringLiteral("version")).toString();
        user.supportPen = message.body.value(QStringLiteral("supportPen")).toBool();
        user.online = true;
        user.state = 1;
        m_members.insert(userId, user);
        Device device = m_devices.value(userId);
        device.camera = message.body.value(QStringLiteral("camera")).toInt(device.camera);
        device.microphone
            = message.body.value(QStringLiteral("microphone")).toInt(device.microphone);
        m_devices.insert(userId, device);
        // A repeated "join" refreshes the stored data but is not announced again; wasOnline was
        // read before the entry was overwritten for this reason.
        if (!wasOnline) {
            emit memberAdd(user);
            if (!user.isTeacher())
                emit sigStudentAdd(user);
        }
    } else if (message.type == QLatin1String("leave")) {
        // Someone unknown or already offline is ignored, so memberRemove comes once for each
        // departure.
        if (!m_members.contains(userId) || !m_members.value(userId).online)
            return;
        // The entry stays, marked offline, so that getSortedStudents() still lists the student.
        // The device values stay too, and fill in for fields that a later "join" leaves out.
        m_members[userId].online = false;
        m_members[userId].state = 0;
        m_videoUsers.remove(userId);
        m_audioUsers.remove(userId);
        emit memberRemove(userId);
    } else if (message.type == QLatin1String("device")) {
        Device &device = m_devices[userId];
        const QJsonObject &body = message.body;
        // Only the fields present are changed: publishDevice() sends one at a time, and a message
        // with just "camera" must not reset the microphone.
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

void MemberManagerBase::publishDevice(const QString &userId, const char *field, int state)
{
    // The field becomes the key in the body, so it must be spelled exactly as onSyncMessage()
    // reads it, or the receivers change nothing.
    publish(QStringLiteral("device"),
            { { QStringLiteral("userId"), userId }, { QLatin1String(field), state } });
}

User MemberManagerBase::getUser(const QString &userId) const
{
    User user = m_members.value(userId);
    // Fills in the id even for someone unknown, who otherwise comes back as a default User.
    user.userId = userId;
    return user;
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
    // Counts the very list that getSortedOnlineStudent() returns, so the two agree, at the price
    // of building and sorting it on each call.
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

QVector<User> MemberManagerBase::getSortedStudents() const
{
    QVector<User> students;
    // Offline students are included here, unlike in getSortedOnlineStudent().
    for (const User &user : m_members) {
        if (!user.isTeacher())
            students.append(user);
    }
    return sortedByNickname(students);
}

void MemberManagerBase::addVideoUser(const QString &userId)
{
    journal("addVideoUser", { userId });
    // The id is not checked against the members; a "leave" takes it out again, as
    // removeVideoUser() does.
    m_videoUsers.insert(userId);
}

void MemberManagerBase::removeVideoUser(const QString &userId)
{
    journal("removeVideoUser", { userId });
    m_videoUsers.remove(userId);
}

void MemberManagerBase::addAudioUser(const QString &userId)
{
    journal("addAudioUser", { userId });
    m_audioUsers.insert(userId);
}

void MemberManagerBase::removeAudioUser(const QString &userId)
{
    journal("removeAudioUser", { userId });
    m_audioUsers.remove(userId);
}

void MemberManagerBase::resetState()
{
    m_members.clear();
    m_devices.clear();
    m_videoUsers.clear();
    m_audioUsers.clear();
    // After this stopSync() sends no "leave", so it has to be called before the reset if the
    // others are to be told.
    m_syncing = false;
}
