#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The teacher's cursor on the board, as it travels ("cursor" messages of the board).
class ROOMCORE_EXPORT BoardCursor
{
public:
    QString name = QStringLiteral("cursor");
    bool visible = false;
    double x = 0.0;
    double y = 0.0;

    QJsonObject toJson() const;
    // Fields missing or of another kind keep the values of *this.
    BoardCursor readJson(const QJsonObject &json) const;
};

// The whiteboard pages.  Base of the teacher/student pair.
//
// The students' pens on the slides: the teacher hands a student the pen
// (TeacherBoardManager::setPPTAuthUser) together with a pen index, a number from 1 that no
// other student holds at the same time (the student's shapes are numbered with it, so two
// students never make the same shape id).  Every member learns it when the teacher's word
// comes back over the channel, and a member who joins later finds it; only the teacher's
// word counts.  The word that takes a pen back names it: the shapes the student drew with
// it before stay the student's for a member who finds them later.
class ROOMCORE_EXPORT BoardManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    static BoardManagerBase *current();

    // Whether the member holds the pen, as the teacher's word last came back.
    bool isUserPenAuthed(const QString &userId) const { return m_penAuth.contains(userId); }
    // The member's pen index; 0 when the member holds no pen.
    int penIndex(const QString &userId) const { return m_penAuth.value(userId); }
    // The pens the member may have drawn with in a record it sent at timeMs (server time):
    // the one it holds, and each one the teacher has taken back from it since.  Empty
    // when the teacher's words heard here give it none.
    QList<int> penIndexesAt(const QString &userId, qint64 timeMs) const;
    void resetState() override;

signals:
    // A word of the teacher on the member's pen (given or taken back) was applied.
    void sigPenWord(const QString &userId);
    void SigAddDrawUidToast(const QString &userId, int x, int y);
    void OnSigRestoreCanvas(int offset, int x, int y);

protected:
    explicit BoardManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    // A member's pen was given (with its index) or taken back.
    virtual void penAuthChanged(const QString &userId, bool authorised, int index);
    // Every word of the teacher on a pen that is accepted, whether it changes anything or
    // not (an echo, a saved word handed again on joining), before it is applied.
    virtual void penWordHeard(const SyncMessage &message, const QString &userId, bool authorised,
                              int index);
    // The members holding a pen, as the teacher's word last came back.
    QStringList penHolders() const { return m_penAuth.keys(); }
    // The pens taken back from the member so far, as the teacher's every word on a pen
    // carries them ("taken": [{"index", "until"}]): the word the channel keeps for a member
    // is its last, and each pen's shapes stay the member's.
    QJsonArray takenPens(const QString &userId) const;

    static const QString kCursorType;
    static const QString kPenAuthType;

private:
    struct TakenPen
    {
        int index = 0;
        qint64 untilMs = 0; // server time of the teacher's word that took it back
    };

    QMap<QString, int> m_penAuth; // user id -> pen index
    void rememberTakenPen(const QString &userId, int index, qint64 untilMs);

    QHash<QString, QVector<TakenPen>> m_takenPens; // user id -> pens taken back from it
};
