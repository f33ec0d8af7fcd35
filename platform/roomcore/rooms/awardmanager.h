#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include <QHash>

// Cups and treasures given to the students.
class ROOMCORE_EXPORT AwardManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static AwardManager *instance();

    void syncInfo();
    void stopSync();
    int getUserCup(const QString &userId) const;
    // The teacher gives one cup to a student (effect: the student's client shows the cup
    // effect), or one to every online student.  Each student's total is the teacher's
    // word, kept for whoever joins later.
    void addUserCup(const QString &userId, bool effect);
    void addAllUserCup();
    void resetState() override;

    // While set, the client shows no cup effect (all cups are being given at once).
    bool suppressCupEffect = false;

signals:
    void cupChanged(const QString &userId, int cups);
    void cupRestored(const QString &userId, int cups);
    void allUserCupChanged();

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    explicit AwardManager();
    void publishCups(const QString &userId, int cups, bool effect);
    QHash<QString, int> m_cups;
};
