#pragma once

#include <QByteArray>

// What the program tells the media framework before it starts.  GStreamer's KMS video sink
// ranks itself high once its package is installed, and a player then picks it: it takes
// the whole display or, without the rights to, shows nothing and holds the player up.  The
// program draws every video itself, so that sink is never wanted.
class MediaEnvironment
{
public:
    // The feature ranks to use for a GST_PLUGIN_FEATURE_RANK the user may have set: his own,
    // with the KMS sink ranked out unless he names it himself.
    static QByteArray featureRanks(const QByteArray &userRanks);
    // Sets them in this process's environment, before the first player is made.
    static void prepare();
};
