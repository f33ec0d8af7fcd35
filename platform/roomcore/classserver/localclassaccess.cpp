/*
 * Holds the keys of the local class servers by origin and puts them on requests that go there.
 * grant() and revoke() change one table shared by the whole process, keyFor() looks in it, and
 * sign() sets the header when a key is found. A mutex guards each access, and the table's keys are
 * formed by originOf() alone, so writing and lookup agree.
 */
#include "localclassaccess.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>

namespace {

struct Keys
{
    QMutex mutex; // downloads and requests may be signed off the main thread
    QHash<QString, QByteArray> byOrigin;
};

Keys &keys()
{
    static Keys registry;
    return registry;
}

} // namespace

constexpr char LocalClassAccess::kHeader[];

QByteArray LocalClassAccess::makeKey()
{
    // The 32 bytes are filled as eight 32-bit words and become 64 hex characters.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return bytes.toHex();
}

QString LocalClassAccess::originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // With the port filled in, an http address without one and the same address with port 80 give
    // the same origin.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
        + QString::number(url.port(defaultPort));
}

void LocalClassAccess::grant(const QUrl &origin, const QByteArray &key)
{
    Keys &registry = keys();
    QMutexLocker lock(&registry.mutex);
    registry.byOrigin.insert(originOf(origin), key);
}

void LocalClassAccess::revoke(const QUrl &origin)
{
    Keys &registry = keys();
    QMutexLocker lock(&registry.mutex);
    registry.byOrigin.remove(originOf(origin));
}

QByteArray LocalClassAccess::keyFor(const QUrl &url)
{
    // An address carrying a user name or password gets no key, even when its host and port match.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return QByteArray();
    Keys &registry = keys();
    QMutexLocker lock(&registry.mutex);
    return registry.byOrigin.value(originOf(url));
}

void LocalClassAccess::sign(QNetworkRequest *request)
{
    const QByteArray key = keyFor(request->url());
    if (!key.isEmpty())
        request->setRawHeader(kHeader, key);
}

bool LocalClassAccess::sameKey(const QByteArray &sent, const QByteArray &key)
{
    // An empty key matches nothing, not even an empty header.
    if (key.isEmpty() || sent.size() != key.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(sent.at(i) ^ key.at(i));
    return difference == 0;
}
