#pragma once

#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QSet>
#include <QString>

// Tells a message seen before from a new one by its sender, the sender's session and the
// number within it.  A transport that delivers at least once (and a member that finds
// stored state again on rejoining) hands some messages over twice; each is applied once.
class ROOMCORE_EXPORT SyncRepeatFilter
{
public:
    // How far below the highest number of a session a late one is still told apart;
    // anything older is taken for a repeat.
    static constexpr qint64 kWindow = 4096;

    // true the first time a (sender, session, seq) is offered; a message without a
    // session always passes.
    bool isNew(const QString &senderId, const QString &session, qint64 seq);
    void clear() { m_runs.clear(); }

private:
    struct Run
    {
        qint64 highest = 0;
        QSet<qint64> recent; // numbers seen within the window below highest
    };
    QHash<QString, Run> m_runs;
};
