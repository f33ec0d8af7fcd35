#pragma once

#include "roomcore/rtctypes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <utility>

class QNetworkReply;
class SeatingWidget;
class User;
class UserWidget;

// The seats of the class: one tile per member whose video is shown, in the seat row or
// on the board (stage), fed with every change of the member; it decides whom the engine
// hears and sees, and puts members on and off the stage and the seats.
class UserVideoManager : public QObject
{
    Q_OBJECT
public:
    using TileMap = QMap<QString, QPointer<UserWidget>>;

    static UserVideoManager *instance();
    // The session says whether the class is being left; automatic seating stops then.
    void setLeavingQuery(std::function<bool()> isLeaving) { m_isLeaving = std::move(isLeaving); }

    // Wires Roomcore's signals by role; called again, it replaces the earlier connections.
    void initConnections();
    // The board (parent of the stage tiles) and the main seat row; registering another
    // one forgets the tiles of the earlier one, which belong to it.
    void setBoard(QWidget *board);
    void setSeating(SeatingWidget *seating);
    // A flexible row takes every new row tile while it is set; null releases it.
    void setFlexSeating(SeatingWidget *seating);
    SeatingWidget *flexSeating() const;

    void addUserImpl(const User &user, bool flex);
    // kind 0 audio and video, 1 audio only, 2 video only.
    void updateUserSubscription(const QString &userId, int kind);
    void startSelfVideo(bool mainCamera);
    void stopSelfVideo(bool mainCamera);
    void refreshSelfVideoMirror();
    void showAuthStatus(bool show);
    void showPenAuth(bool show);
    // 0 in a preview class; else the member's last video state (0, or -1 for none).
    int getUserVideoState(const QString &userId) const;

    // The board's width over the page width (1240 units); it follows the board (the
    // stage tiles are rescaled when it changed) and stays as it was while the board has
    // no width.
    float boardZoom();
    void resizeStageUsers();
    // Asks Roomcore to put a member on stage at a board point; quality 1 high, 0 normal.
    void addStageUser(const QString &userId, QPoint at, int quality);

    // Checks the teacher id the server names against the own one (teacher only): another
    // id emits sigNoLongerTeacher.
    void checkTeacherId(const QString &teacherId);

    // The place of the member's tile among the seat tiles (in id order): 0 in a preview
    // class, -1 when the member has no seat.
    int getUserSeatIndex(const QString &userId) const;
    QList<UserWidget *> stageTiles() const;
    // Only the rotation tests read these: the rotation shows its interval after 15 s to
    // 2 minutes, too long for a test to wait.
    bool isAutoPolling() const { return m_pollingTimer.isActive(); }
    int pollingIntervalMs() const { return m_pollingTimer.interval(); }

public slots:
    void onAddUser(const User &user);
    void onRemoveUser(const QString &userId);
    void onRemoveUser(const QString &userId, bool removeByFocusmode);
    void refreshSubscriptions();
    void onFocusModeChanged(bool on);

    // members and streams
    void onMemberAdd(const User &user);
    void onMemberRemove(const QString &userId);
    void onStreamAdd(const QString &userId);
    void onUserVideoAdd(const QString &userId);
    void onStreamRemove(const QString &userId);
    void onUserVideoRemove(const QString &userId);
    void onAudioStreamAdd(const QString &userId);
    void onAudioStreamRemove(const QString &userId);
    void onUserVisibleChange(const QString &userId, bool visible);
    void onGroupStreamAdd(const QString &userId);
    void onGroupVideoEvent(const QString &userId, rtc::MediaState state);
    void removeSecondCameraTile();

    // device, presence, awards and authorisations
    void onForegroundChanged(const QString &userId, int status);
    void onMicrophoneChanged(const QString &userId, int status);
    void onCameraChanged(const QString &userId, int status);
    void onCameraMirrorChanged(const QString &userId, int isMirror);
    void onPencileChanged(const QString &userId, int status);
    void onAudioLevelChanged(const QString &userId, int level);
    void onHandupChanged(const QString &userId, bool handup);
    void onVideoStatusChanged(const QString &userId, rtc::MediaState state);
    void onCupChanged(const QString &userId, int cups);
    void onCupRestored(const QString &userId, int cups);
    void onUserAuthChanged(const QString &userId, bool add);
    void onPenAuthChanged(const QString &userId, bool add);
    void onAllUserCupChanged();
    void onUpdateShareMode();
    void onAudioDefaultDeviceChanged(const QString &deviceId, rtc::AudioDeviceType type);

    // stage, seats and rotation
    void onStageUpHighQuality(const QString &userId);
    void onStageUpNormalQuality(const QString &userId, QPoint p);
    void onAutoUpStage(const QString &userId);
    void onForceUpStage(const QString &userId);
    void onReciveStageUp(const QString &userId, const QRect &r, int stageMode);
    void onReciveStageDown(const QStringList &users);
    void onDragToBoardSuccess(const QString &userId);
    void onDragToSeatSuccess(const QString &userId);
    void onUserVideoPolling(bool isAuto);
    void setAutoPolling(bool enable, int index);
    void onMoveUser(const QString &userId, QPoint at);
    void onSendMoveUser(const QString &userId, const QRect &r);

    // Asks the class server for the student total and the teacher of the class.
    void updateClassInfo();

signals:
    void sigJoinedClassroom();
    // The class server told the number of students in the class (the class model has it).
    void sigStudentTotalNumber();
    void sigShowAuthStatus(bool show);
    void sigShowPenAuth(bool show);
    void sigForceStageFailed(const QStringList &userIds);
    // The server names another teacher for this class; the session manager answers
    // (it ignores it while leaving).
    void sigNoLongerTeacher();

private:
    UserVideoManager();

    void forEachTile(const QString &userId, const std::function<void(UserWidget *)> &apply);
    void deleteTileLater(UserWidget *tile);
    void refreshMixOutput();
    void onLocalDeviceState(int kind, int state);
    void onReciveNewUser(const QString &userId, const QRect &r);
    void onReciveMoveUser(const QString &userId, const QRect &r);
    void onUserDownStage(const QString &userId);
    void downStageFromTile(const QString &userId);
    void autoShowHandup(const QString &userId);
    void fillSeats();
    void seatNextStudents(const QVector<User> &students, int seats);
    void showPreviewCountdown();
    void clampToBoard(UserWidget *tile, QPoint &at) const;
    QRect toBoard(const QRect &pageRect) const;
    QRect stageLimits() const;
    void applyStageLimits(UserWidget *tile) const;
    void requestClassInfoSoon();
    // A member's pen button: -1 without a pen, else 1 while the member holds it, 0 not.
    static int penState(const User &member);
    void onClassInfoReply(QNetworkReply *reply, const QString &url);

    QPointer<QWidget> m_board;
    QPointer<SeatingWidget> m_seating;
    QPointer<SeatingWidget> m_flexSeating;
    TileMap m_usersMap;
    TileMap m_stageUsersMap;
    QList<QPointer<UserWidget>> m_stageUserList;
    TileMap m_flexUsersMap;
    QList<TileMap *> m_userList;
    QMap<QString, int> m_videoStatusMap;
    QTimer m_pollingTimer;
    QString m_teacherId;
    int m_pollingIndex = -1;
    float m_boardZoom = 1.0f;
    // Made on the first join it waits for; a burst of joins gives one request.
    QTimer *m_classInfoTimer = nullptr;
    QList<QMetaObject::Connection> m_connections;
    std::function<bool()> m_isLeaving;
};
