#pragma once

#include "roomcore/roomcore_global.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// The voices received from the other members, mixed for the speaker: 16-bit mono samples
// at kRtcTestSampleRateHz.  Each member's samples wait in a queue of at most kQueueSamples
// (older ones go: a speaker that falls behind catches up instead of lagging) until the
// speaker takes the mix, or the voice road takes them member by member to place them
// around the listener.  Nothing is kept while the playout is closed (no speaker plays)
// or for a member not heard (its audio unsubscribed).  Any thread.
class ROOMCORE_EXPORT RtcVoicePlayout
{
public:
    static constexpr int kQueueSamples = 4800; // 300 ms

    struct MemberSamples
    {
        QString userId;
        std::vector<qint16> samples;
    };

    // Whether a speaker takes the mix; closing drops what waits.
    void setOpen(bool open);
    bool isOpen() const;
    // Members are heard unless told otherwise.
    void setHeard(const QString &userId, bool heard);
    void removeMember(const QString &userId);
    // Every member heard again and nothing waiting: a channel left takes its members'
    // subscriptions with it.
    void forgetMembers();
    // Every voice this playout keeps is also written into copy (another playout, mixed by
    // someone else: the class recording); null: none.
    void setCopy(std::shared_ptr<RtcVoicePlayout> copy);
    // Samples of a member's voice, in order.
    void write(const QString &userId, const qint16 *samples, int count);
    // The next count samples of the mix (silence where nothing waits); what it takes is gone.
    void mix(qint16 *out, int count);
    // The next count samples of each member heard since the playout opened (silence where
    // nothing waits, so a member keeps its place while it pauses); what it takes is gone.
    std::vector<MemberSamples> take(int count);

private:
    mutable std::mutex m_mutex;
    bool m_open = false;
    QSet<QString> m_unheard;
    QHash<QString, std::deque<qint16>> m_queues;
    std::shared_ptr<RtcVoicePlayout> m_copy;
};
