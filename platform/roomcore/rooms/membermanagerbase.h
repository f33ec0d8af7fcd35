#pragma once

#include "roomcore/device.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include "roomcore/user.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

class QTimer;

// Who is in the class and what their devices do.  Members announce themselves on the
// "member" topic: syncMembers() sends this member's "join", stopSync() its "leave"; a
// member who leaves stays known (getUser still answers), marked offline.  Both are the
// member's presence, kept for whoever joins later.  Device states are kept per member and
// device.  Only the teacher may speak for another member.  Who a member is, its role and
// its name, is the roster's word (ClassRoster): a join that says otherwise is not believed,
// and a member the roster does not list is a student named by its id.
//
// A lost link is not a goodbye.  The server sends a member's last will, a "leave" marked
// "lost", when it loses the member's link: the program vanished, or only its link broke,
// or the server itself went away (it sends every member's will as it stops, and may hand
// old ones out again as stored state when it is back).  So a member whose link was lost
// is taken as gone only when it has not said "join" again within kLostGraceMs, counted
// while this member's own link is up (a member comes back once the server is back, which
// this member cannot see while its own link is down).  A member that rejoins after a
// broken link says "join" again, and so does a member that hears a "leave" about itself
// while it is in the class: that "leave" is stale (a will of its link or of an earlier
// program of the same member) and would otherwise stand as its presence for everyone.
// A member's own goodbye counts only when it comes from the program the member joined
// with last: an earlier program's can come back from the server's stored state.
class ROOMCORE_EXPORT MemberManagerBase : public RoomManagerBase
{
    Q_OBJECT
public:
    // MemberManager for the teacher, StudentMemberManager for a student.
    static MemberManagerBase *current();

    // How long a member whose link was lost may take to come back before it counts as gone.
    static constexpr int kLostGraceMs = 6000;

    void syncMembers();
    void stopSync();
    // Our "leave", once, while the link still carries it: the sync manager says it as it
    // leaves the channel, before the client stops its managers (stopSync then has nothing
    // more to say).
    void sayGoodbye();

    // An unknown id gives a User with only that id.
    User getUser(const QString &userId) const;
    Device getDevice(const QString &userId) const;
    // true when the room said that member's camera (or microphone) is off (-1); a device
    // the room has said nothing of counts as on.
    bool isDeviceOff(const QString &userId, bool camera) const;
    QMap<QString, User> getMembers() const { return m_members; }
    bool hasUser(const QString &userId) const { return m_members.contains(userId); }
    bool isUserOnline(const QString &userId) const;
    int getOnlineStudentCount() const;
    QVector<User> getSortedOnlineStudent() const;
    QVector<User> getSortedStudents() const;
    // Seated students, as the go-on manager keeps them.
    bool isUserGoOn(const QString &userId) const;
    QSet<QString> getGoOnStudents() const;
    int getGoOnStudentCount() const;
    // The online students who are seated, in the order of getSortedOnlineStudent.
    QVector<User> getSortedGoOnStudents() const;

    void addVideoUser(const QString &userId);
    void removeVideoUser(const QString &userId);
    bool hasVideoUser(const QString &userId) const { return m_videoUsers.contains(userId); }
    void addAudioUser(const QString &userId);
    void removeAudioUser(const QString &userId);
    bool hasAudioUser(const QString &userId) const { return m_audioUsers.contains(userId); }
    QSet<QString> getAudioUsers() const { return m_audioUsers; }

    // The engine has joined its channel: the members' devices are known from now on.
    void deviceStatusReady();

    // Makes this member's "leave" the message the server sends when the program
    // vanishes without leaving (set before the sync channel joins).
    static void setLeaveAsLastWill();

    void resetState() override;

signals:
    void initDeviceStatus();
    // The class's members as the room information lists them are known (offline until they
    // say "join"); emitted once syncMembers has read them.
    void membersLoaded();
    void memberAdd(const User &user);
    void memberRemove(const QString &userId);
    void sigStudentAdd(const User &user);
    void foregroundChanged(const QString &userId, int state);
    void micChanged(const QString &userId, int state);
    void cameraChanged(const QString &userId, int state);
    void cameraMirrorChanged(const QString &userId, int state);
    void pencileChanged(const QString &userId, int state);
    // The teacher switched this member's microphone to state (1 on, 0 off) and tells it so.
    void sigShowMicToast(int state);
    // The teacher switched this member's camera to state (1 on, 0 off) and tells it so.
    void sigShowCameraToast(int state);

protected:
    explicit MemberManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    // Sends a device change of one member to everyone.
    void publishDevice(const QString &userId, const char *field, int state);
    // Tells the student (only) that the teacher switched its microphone.
    void publishMicToast(const QString &userId, int state);
    // Tells the student (only) that the teacher switched its camera.
    void publishCameraToast(const QString &userId, int state);

private:
    void loadRoster();
    QJsonObject joinBody() const;
    // Says "join" again, once, from the event loop (while in the class).
    void joinAgain();
    // The joining member's id, role and name, as the roster lists them.
    void applyRoster(User *user, const SyncMessage &message) const;
    void onLeave(const QString &userId, const SyncMessage &message);
    void applyLeave(const QString &userId);
    void forgiveLostLink(const QString &userId);
    void onOwnLink(bool up);
    // The device a toast message speaks of, when it is about this member and switches
    // it on (1) or off (0); -1 otherwise.
    int toastState(const SyncMessage &message, const char *field) const;

    QMap<QString, User> m_members;
    QMap<QString, Device> m_devices;
    QSet<QString> m_saidDevices; // "userId/camera", "userId/microphone"
    QSet<QString> m_videoUsers;
    QSet<QString> m_audioUsers;
    bool m_syncing = false;
    bool m_joinAgainPending = false;
    QHash<QString, QString> m_joinSessions; // the session of each member's latest join
    // Members whose link was lost, each with the time it has to come back; the clocks run
    // while the own link is up.
    QHash<QString, QTimer *> m_lostLinks;
    bool m_ownLinkUp = true;
};
