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
    void resetState() override;

    // While set, the client shows no cup effect (all cups are being given at once).
    bool suppressCupEffect = false;

signals:
    void cupChanged(const QString &userId, int cups);
    void cupRestored(const QString &userId, int cups);
    void allUserCupChanged();

private:
    explicit AwardManager();
    QHash<QString, int> m_cups;
};
