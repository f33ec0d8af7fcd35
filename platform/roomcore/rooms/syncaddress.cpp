#include "syncaddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const int kMqttPort = 1883;
const int kMqttsPort = 8883;

} // namespace

QString SyncAddress::toString() const
{
    QString text
        = QStringLiteral("%1://%2:%3")
              .arg(isTls() ? QStringLiteral("mqtts") : QStringLiteral("mqtt"))
              .arg(host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']')
                                                   : host)
              .arg(port);
    if (!caFile.isEmpty())
        text += QStringLiteral("?cafile=") + caFile;
    return text;
}

bool SyncAddress::parse(const QString &text, SyncAddress *address, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fail(QStringLiteral("the sync address is empty"));
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return fail(QStringLiteral("the sync address is not a URL: ") + url.errorString());

    // Filled in locally and copied out at the end, so a failure leaves *address untouched. Both
    // pointers may be null; the call then only checks the text.
    SyncAddress parsed;
    // The scheme has to be settled first: the default port and the cafile check below depend on
    // isTls().
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mqtt"))
        parsed.scheme = Scheme::Mqtt;
    else if (scheme == QLatin1String("mqtts"))
        parsed.scheme = Scheme::Mqtts;
    else
        return fail(QStringLiteral("the sync address must start with mqtt:// or mqtts://"));
    if (!url.userInfo().isEmpty())
        return fail(QStringLiteral("the sync address must not carry credentials"));
    parsed.host = url.host();
    if (parsed.host.isEmpty())
        return fail(QStringLiteral("the sync address names no host"));
    // QUrl gives -1 for no port and refuses ports above 65535; 0 is no port either.
    parsed.port = url.port(parsed.isTls() ? kMqttsPort : kMqttPort);
    if (parsed.port <= 0)
        return fail(QStringLiteral("the sync address has no usable port"));
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return fail(QStringLiteral("the sync address must not have a path"));
    if (url.hasFragment())
        return fail(QStringLiteral("the sync address must not have a fragment"));

    const QUrlQuery query(url);
    // Values arrive decoded, so %20 in a path is a space here. If cafile is given twice, the last
    // one counts.
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (item.first != QLatin1String("cafile"))
            return fail(
                QStringLiteral("the sync address has an unknown option \"%1\"").arg(item.first));
        if (!parsed.isTls())
            return fail(QStringLiteral("a CA file needs mqtts://"));
        if (item.second.isEmpty())
            return fail(QStringLiteral("the CA file of the sync address is empty"));
        parsed.caFile = item.second;
    }
    if (address)
        *address = parsed;
    return true;
}
