#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QString>

class QNetworkRequest;
class QUrl;

// The per-run keys of the embedded room's class servers.  A server makes a key when it is
// made and registers it with its address ("http://127.0.0.1:<port>") once it listens; the
// program's own requests to that address carry the key in the header kHeader (sign(), the
// web views' request filter through keyFor()), and the server answers nothing else but an
// uploaded picture.  The key lives only in memory: it is never logged nor written out.
class ROOMCORE_EXPORT LocalClassAccess
{
public:
    static constexpr char kHeader[] = "X-Class-Key";

    // A fresh key: 32 bytes of the system's random source, hex-encoded.
    static QByteArray makeKey();
    // The requests to the server at `origin` carry `key` from now on; revoke() ends that.
    static void grant(const QUrl &origin, const QByteArray &key);
    static void revoke(const QUrl &origin);

    // The key for a request to `url`: the key of the server whose scheme, host and port
    // it names; empty for any other address.
    static QByteArray keyFor(const QUrl &url);
    // Adds the key to a request for one of the servers; leaves any other request alone.
    static void sign(QNetworkRequest *request);

    // Whether `sent` is `key`, compared in a time that does not tell how much matched.
    static bool sameKey(const QByteArray &sent, const QByteArray &key);
    // "scheme://host:port" of an address, the port written even when it is the default.
    static QString originOf(const QUrl &url);
};
