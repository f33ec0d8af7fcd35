#pragma once

#include <QList>
#include <QPoint>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class SeatingWidget;
class User;

// Least form of the seat manager: the engine's subscriptions and the board zoom, no tiles.
class UserVideoManager : public QObject
{
    Q_OBJECT
public:
    static UserVideoManager *instance();

    // The widgets that host the on-stage tiles and the seat tiles (the main panel's).
    void setBoard(QWidget *board);
    void setSeating(SeatingWidget *seating);
    // Wires Roomcore's member and engine signals by role; called again, it replaces the
    // earlier connections.
    void initConnections();

    // The board's width divided by the page width (1240 units), as the board is now; 1
    // without a board.
    float boardZoom() const;

    // Checks the teacher id the server names against the own one (teacher only): another
    // id emits sigNoLongerTeacher.
    void checkTeacherId(const QString &teacherId);

    // Least form: the seat tiles' badges of the page on show (courseware authorisation, pen).
    void showAuthStatus(bool visible);
    void showPenAuth(bool visible);
    bool isAuthStatusShown() const { return m_authStatusShown; }
    bool isPenAuthShown() const { return m_penAuthShown; }
    // Least form: the stage tiles follow the board's width (no tiles here yet).
    void resizeStageUsers();

public slots:
    // A seat tile dropped on the board at p (board pixels): the member goes on stage there.
    void onStageUpNormalQuality(const QString &userId, const QPoint &p);
    // A stage tile dropped at a new top-left corner (board pixels).
    void onMoveUser(const QString &userId, const QPoint &at);
    void onDragToSeatSuccess(const QString &userId);
    void onForceUpStage(const QString &userId);
    void onStreamAdd(const QString &userId);
    void refreshSubscriptions();
    void startSelfVideo(bool mainCamera);
    void onFocusModeChanged(bool on);

signals:
    void sigJoinedClassroom();
    // The number of students in the class changed.
    void sigStudentTotalNumber();
    // The server names another teacher for this class; the session manager answers
    // (it ignores it while leaving).
    void sigNoLongerTeacher();

private:
    UserVideoManager();
    void onMemberAdd(const User &user);
    void onMemberRemove(const QString &userId);
    void onLocalDeviceState(int kind, int state);
    bool isHiddenByFocusMode(const QString &userId) const;

    QPointer<QWidget> m_board;
    QPointer<QWidget> m_seating;
    bool m_focusMode = false;
    bool m_authStatusShown = false;
    bool m_penAuthShown = false;
    QList<QMetaObject::Connection> m_connections;
};
