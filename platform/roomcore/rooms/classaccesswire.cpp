#include "classaccesswire.h"

#include <QRegularExpression>

namespace {

const char kOrigin[] = "origin";
const char kKey[] = "key";
// The embedded room's servers listen on 127.0.0.1 alone; the port as written, no leading 0.
const QRegularExpression &originPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^http://127\\.0\\.0\\.1:([1-9][0-9]{0,4})$"));
    return pattern;
}

const QRegularExpression &keyPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern;
}

bool refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

QJsonObject ClassAccessWire::accessBody(const Access &access)
{
    return { { QLatin1String(kOrigin), access.origin },
             { QLatin1String(kKey), QString::fromLatin1(access.key) } };
}

bool ClassAccessWire::readAccess(const QJsonObject &body, Access *access, QString *error)
{
    const QJsonValue origin = body.value(QLatin1String(kOrigin));
    const QJsonValue key = body.value(QLatin1String(kKey));
    if (!origin.isString())
        return refuse(error, QStringLiteral("\"origin\" is not a text"));
    const QRegularExpressionMatch match = originPattern().match(origin.toString());
    if (!match.hasMatch() || match.captured(1).toInt() > 65535)
        return refuse(error, QStringLiteral("\"origin\" is not http://127.0.0.1:<port>"));
    if (!key.isString())
        return refuse(error, QStringLiteral("\"key\" is not a text"));
    if (!keyPattern().match(key.toString()).hasMatch())
        return refuse(error, QStringLiteral("\"key\" is not 64 hexadecimal digits"));
    access->origin = origin.toString();
    access->key = key.toString().toLatin1();
    return true;
}
