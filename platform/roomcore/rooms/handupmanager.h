#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

#include <set>

// Raised hands.  A student raises or lowers its own hand with doHandup; the hand changes
// when the message comes back over the sync channel, on every member including the
// sender, as handupChanged.  A raised hand is the student's state for whoever joins later.
class ROOMCORE_EXPORT HandupManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static HandupManager *instance();

    void doHandup(bool up);

    bool isUserHandup(const QString &userId) const;
    // The hands up now, in the order they went up, each with how often that student has
    // raised a hand in this class.
    QVector<QPair<QString, int>> handUpUsers() const;
    int userHandUpNum(const QString &userId) const { return m_raiseCounts.value(userId); }

    void resetState() override;

signals:
    void handupChanged(const QString &userId, bool up);
    // The students whose hand-up count (userHandUpNum) changed.
    void sigHandupNumChanged(const std::set<QString> &userIds);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    explicit HandupManager();

    QVector<QString> m_raised; // oldest first
    QHash<QString, int> m_raiseCounts;
};
