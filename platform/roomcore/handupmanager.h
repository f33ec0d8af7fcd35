/*
 * Holds the ids of users with raised hands in one process-wide manager, whose private constructor
 * leaves instance() as the way to reach it.
 */
#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"
#include <QSet>

// Raised hands.
class ROOMCORE_EXPORT HandupManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static HandupManager *instance();

    bool isUserHandup(const QString &userId) const;
    void resetState() override { m_raised.clear(); }

signals:
    void handupChanged(const QString &userId, bool up);

private:
    explicit HandupManager();
    QSet<QString> m_raised;
};
