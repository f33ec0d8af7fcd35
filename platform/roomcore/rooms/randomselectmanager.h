#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QString>

#include <vector>

// The random student picker.  The teacher opens it (sync_notify), picks (sync_start: one
// of the students online now, chosen here) and closes it (sync_stop); each goes to every
// member, and the students' clients follow through selectSig: 0 the picker is open, 1 a
// pick has started (the reels spin, then stop on the chosen student), 2 it is closed, 3 a
// pick that was over before this member heard of it (a member who joins later): show the
// chosen student at once.  The open picker and its latest pick are the teacher's state for
// whoever joins later; only the teacher sends them.
class ROOMCORE_EXPORT RandomSelectManager : public RoomManagerBase
{
    Q_OBJECT
public:
    enum Signal { Opened = 0, Started = 1, Closed = 2, Shown = 3 };
    // How long the reels spin; a pick heard later than this after it was sent is shown at
    // once.
    static constexpr int kSpinMs = 2000;

    static RandomSelectManager *instance();

    void syncInfo();

    // The display names of the students who may be picked, in the members' order.
    std::vector<QString> getStudentList() const;

    void sync_notify();
    // Chooses a student and starts the pick for everyone; false when nobody can be picked
    // (no student online, or not the teacher).
    bool sync_start();
    void sync_stop();

    // The student of the latest pick; empty before one and after the picker closed.
    QString getSelectedUserId() const { return m_selectedId; }
    QString getSelectedUserName() const { return m_selectedName; }

    void resetState() override;

signals:
    void selectSig(int state);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    explicit RandomSelectManager();
    void onPick(const SyncMessage &message);

    QString m_selectedId;
    QString m_selectedName;
};
