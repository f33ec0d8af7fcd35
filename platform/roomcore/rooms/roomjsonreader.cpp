#include "roomjsonreader.h"

#include "downloadmanager.h"
#include "roomcore/jsonnumber.h"

#include <QJsonValue>

RoomJsonReader::RoomJsonReader(const QJsonObject &object, const QString &serverBase)
    : m_object(object)
    , m_serverBase(serverBase)
{ }

void RoomJsonReader::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
}

qint64 RoomJsonReader::integer(const char *key, qint64 fallback, qint64 minimum, qint64 maximum)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    qint64 number = 0;
    QString reason;
    if (!JsonNumber::toInt64(value, minimum, maximum, &number, &reason)) {
        fail(QStringLiteral("\"%1\" is not an integer in range: %2")
                 .arg(QLatin1String(key), reason));
        return fallback;
    }
    return number;
}

QString RoomJsonReader::text(const char *key)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString()) {
        fail(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
        return QString();
    }
    return value.toString();
}

bool RoomJsonReader::flag(const char *key, bool fallback)
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isBool()) {
        fail(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
        return fallback;
    }
    return value.toBool();
}

QString RoomJsonReader::address(const char *key)
{
    const QString given = text(key).trimmed();
    QString resolved;
    QString reason;
    if (!resolve(given, m_serverBase, &resolved, &reason)) {
        fail(QStringLiteral("\"%1\" %2").arg(QLatin1String(key), reason));
        return QString();
    }
    return resolved;
}

QString RoomJsonReader::fileName(const char *key)
{
    const QString name = text(key);
    if (!name.isEmpty() && !download::isSafeName(name)) {
        fail(QStringLiteral("\"%1\" is not a plain file name").arg(QLatin1String(key)));
        return QString();
    }
    return name;
}

bool RoomJsonReader::has(const char *key) const
{
    return m_object.contains(QLatin1String(key));
}

bool RoomJsonReader::resolve(const QString &address, const QString &serverBase, QString *resolved,
                             QString *reason)
{
    if (!address.startsWith(QLatin1Char('/'))) {
        *resolved = address;
        return true;
    }
    // "//host/..." would name another host than the class server's.
    if (address.startsWith(QLatin1String("//"))) {
        *reason = QStringLiteral("names no path on the class server");
        return false;
    }
    QString base = serverBase.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    *resolved = base.isEmpty() ? address : base + address;
    return true;
}
