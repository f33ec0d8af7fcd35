#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// Membership of the room's sync channel.  The engine joins it once the class room is
// entered; the client starts every manager's synchronisation on joinedFenzChannel.
// When the room names a broker ("sync" address of the room description) the channel
// goes through it, the member signing in with its user id and the session cookies;
// joinedFenzChannel then comes once the broker has handed over the class's state.  A
// broken link gives fenzChannelInactive (with libmosquitto's reason) and, once joined
// again, fenzChannelActive; a refused sign-in fenzServerError(-1004), a broker whose
// certificate does not check out fenzChannelError(-614), another program signed in as the
// same member fenzChannelError(-617).  Without a broker the members are
// all in this process and the channel is joined at once.
// The state signals are public, so whoever plays the server may emit them directly.
class ROOMCORE_EXPORT SyncManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static SyncManager *instance();

    void joinChannel(const QString &channel);
    void leaveChannel();
    bool isJoined() const { return m_joined; }
    QString channel() const { return m_channel; }

    void resetState() override;

signals:
    void joinedFenzChannel();
    void fenzChannelActive();
    void fenzChannelInactive(int code);
    void fenzServerInactive(int code);
    void fenzChannelError(int code); // -614 network, -617 logged in elsewhere
    void fenzServerError(int code); // -1004 authentication, -1005 logged in elsewhere

private:
    SyncManager();

    bool m_joined = false;
    QString m_channel;
};
