#pragma once

#include "managers/UserVideoManager/seatmodel.h"
#include "managers/UserVideoManager/seattiles.h"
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
// hears and sees, and puts members on and off the stage and the seats.  What it decides
// is kept in a SeatModel; the widgets are made by the SeatTiles builder it is given.
class UserVideoManager : public QObject
{
    Q_OBJECT
public:
    static UserVideoManager *instance();
    // The builder of the tile widgets (the classroom window gives Forms/Seat's); the
    // manager owns it.  Until one is given no tile is made.  Another builder forgets the
    // tiles and the rows of the earlier one: give it before the rows.
    void setTileBuilder(SeatTiles *tiles);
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

    void forEachTile(const QString &userId, TileUpdate what, int value = 0);
    void forEveryTile(TileUpdate what, int value);
    void connectTiles();
    // The areas that show the member's tile, in the order they were registered.
    QList<SeatArea> tileAreas(const QString &userId) const;
    SeatArea rowArea(bool flex) const { return flex ? SeatArea::FlexRow : SeatArea::Row; }
    // While a flexible row is registered every new row tile goes into it.
    bool hasFlexRow() const { return m_flexSeating != nullptr; }
    void onRowGone(SeatArea area);
    QSize boardSize() const;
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
    void placeStageTile(const QString &userId);
    void requestClassInfoSoon();
    // A member's pen button: -1 without a pen, else 1 while the member holds it, 0 not.
    static int penState(const User &member);
    void onClassInfoReply(QNetworkReply *reply, const QString &url);

    QPointer<QWidget> m_board;
    // The rows as registered (their widgets are the builder's business); a row that goes
    // away is forgotten through the builder's rowGone.
    SeatingWidget *m_seating = nullptr;
    SeatingWidget *m_flexSeating = nullptr;
    SeatModel m_model;
    SeatTiles *m_tiles = nullptr;
    QTimer m_pollingTimer;
    // Made on the first join it waits for; a burst of joins gives one request.
    QTimer *m_classInfoTimer = nullptr;
    QList<QMetaObject::Connection> m_connections;
    std::function<bool()> m_isLeaving;
};
