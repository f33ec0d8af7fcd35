#pragma once

#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QSet>
#include <QString>

// Tells a message seen before from a new one by its sender, the sender's session and the
// number within it.  A transport that delivers at least once (and a member that finds
// stored state again on rejoining) hands some messages over twice; each is applied once.
// The sessions are the sender's to name, so only its latest few are remembered.
class ROOMCORE_EXPORT SyncRepeatFilter
{
public:
    // How far below the highest number of a session a late one is still told apart;
    // anything older is taken for a repeat.
    static constexpr qint64 kWindow = 4096;
    // Sessions remembered per sender (one per run of its program), the one heard from
    // longest ago leaving first: a message of a session forgotten counts as new.
    static constexpr int kMaxSessions = 16;

    // true the first time a (sender, session, seq) is offered; a message without a
    // session always passes.
    bool isNew(const QString &senderId, const QString &session, qint64 seq);
    void clear()
    {
        m_senders.clear();
        m_uses = 0;
    }

private:
    struct Run
    {
        qint64 highest = 0;
        QSet<qint64> recent; // numbers seen within the window below highest
        quint64 lastUse = 0;
    };
    using Runs = QHash<QString, Run>; // by session

    Run &runOf(Runs &runs, const QString &session);

    QHash<QString, Runs> m_senders;
    quint64 m_uses = 0;
};
