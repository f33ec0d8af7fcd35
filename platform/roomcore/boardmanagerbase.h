#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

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
// word counts.
class ROOMCORE_EXPORT BoardManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    static BoardManagerBase *current();

    // Whether the member holds the pen, as the teacher's word last came back.
    bool isUserPenAuthed(const QString &userId) const { return m_penAuth.contains(userId); }
    // The member's pen index; 0 when the member holds no pen.
    int penIndex(const QString &userId) const { return m_penAuth.value(userId); }
    void resetState() override;

signals:
    void SigAddDrawUidToast(const QString &userId, int x, int y);
    void OnSigRestoreCanvas(int offset, int x, int y);

protected:
    explicit BoardManagerBase();
    void onSyncMessage(const SyncMessage &message) override;
    // A member's pen was given (with its index) or taken back.
    virtual void penAuthChanged(const QString &userId, bool authorised, int index);

    static const QString kCursorType;
    static const QString kPenAuthType;

private:
    QMap<QString, int> m_penAuth; // user id -> pen index
};
