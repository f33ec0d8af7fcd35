#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QMap>
#include <QRect>
#include <QStringList>

#include <set>

// Who is on the stage (shown on the board) and where.  userStageUp/userStageDown only
// ask: the stage changes when the message comes back over the sync channel, on every
// member including the sender, as stageUp/stageDown.
class ROOMCORE_EXPORT StageManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static StageManager *instance();

    void syncInfo();
    void stopSync();

    void userStageUp(const QString &userId, const QRect &pageRect, int quality);
    void userStageDown(const QString &userId);
    void allUserStageDown();

    bool isUserStageUp(const QString &userId) const { return m_stage.contains(userId); }
    int isUserHighQualityStageUp(const QString &userId) const;
    bool hasUserStageUp() const { return !m_stage.isEmpty(); }
    // Replaces rect and returns true when the member is on the stage.
    bool getUserRect(const QString &userId, QRect &rect) const;
    QStringList stageUsers() const { return m_stage.keys(); }
    // How often the member went on the stage in this class.
    int userStageNum(const QString &userId) const { return m_stageCounts.value(userId); }

    void resetState() override;

signals:
    void sigStageInit();
    void stageUp(const QString &userId, const QRect &pageRect, int quality);
    void stageDown(const QStringList &userIds);
    // The members on the stage now, after one went up or down (userStageNum may have grown).
    void sigStageNumChanged(const std::set<QString> &userIds);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    StageManager();
    void takeDown(const QStringList &userIds);

    struct Place
    {
        QRect rect;
        int quality = 0;
    };
    QMap<QString, Place> m_stage;
    QMap<QString, int> m_stageCounts;
};
