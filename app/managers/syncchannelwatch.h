#pragma once

#include <QObject>
#include <QString>

// Follows the room's synchronisation channel for the session: records each change of its
// state as a usage event and a remote-log report, and tells the session what it means --
// joined, reconnecting or not, or an error that ends the class with a tip.
class SyncChannelWatch : public QObject
{
    Q_OBJECT
public:
    explicit SyncChannelWatch(QObject *parent = nullptr);

    // Connects to SyncManager; every signal of it is followed.
    void watch();
    // After leaving only the joining is followed.
    void stopWatchingErrors();
    // Follows nothing.
    void stop();

signals:
    void sigJoined();
    // The channel was lost (true) or is back (false).
    void sigReconnecting(bool reconnecting);
    // An error that ends the class; an empty tip means the window's default text.
    void sigFatalError(const QString &tip);

private:
    void onJoined();
    void onChannelActive();
    void onChannelInactive(int code);
    void onServerInactive(int code);
    void onChannelError(int code);
    void onServerError(int code);
};
