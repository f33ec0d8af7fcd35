/*
 * Builds the topic strings that one member publishes and subscribes to, and splits an arriving
 * topic back into its kind, sender, topic and state key. forRoute() and parse() mirror each other,
 * so the order of levels must change in both, and in subscriptions(), together. The builders don't
 * check the names they join; the static checks are there for a caller to run first.
 */
#include "mqtttopics.h"

namespace {

const char kFrom[] = "from";
const char kTo[] = "to";
const char kTeacher[] = "teacher";
const char kPrivate[] = "private";
const char kJoined[] = "joined";
const char kSession[] = "session";

} // namespace

MqttTopics::MqttTopics(const QString &liveId, const QString &userId)
    : m_prefix(QStringLiteral("class/") + liveId)
    , m_userId(userId)
{ }

bool MqttTopics::isUsableName(const QString &name)
{
    // A slash in a name would add a level, and parse() would then read the part after it as a
    // state key.
    return isUsableKey(name) && !name.contains(QLatin1Char('/'));
}

bool MqttTopics::isUsableKey(const QString &key)
{
    if (key.isEmpty() || key.startsWith(QLatin1Char('/')) || key.endsWith(QLatin1Char('/'))
        || key.contains(QLatin1String("//")))
        return false;
    // MQTT allows the wildcards only in subscriptions, and a NUL would end the topic early where
    // it is passed on as a C string.
    for (const QChar c : key) {
        if (c == QLatin1Char('+') || c == QLatin1Char('#') || c.unicode() == 0)
            return false;
    }
    return true;
}

QByteArray MqttTopics::forRoute(const ISyncTransport::Route &route) const
{
    // A recipient outranks the rest of the route: teacherOnly and stateKey are not looked at here.
    if (!route.recipient.isEmpty())
        return (m_prefix + QLatin1Char('/') + QLatin1String(kTo) + QLatin1Char('/')
                + route.recipient + QLatin1Char('/') + m_userId + QLatin1Char('/') + route.topic)
            .toUtf8();
    QString topic = m_prefix + QLatin1Char('/')
        + QLatin1String(route.teacherOnly ? kTeacher : kFrom) + QLatin1Char('/') + m_userId
        + QLatin1Char('/') + route.topic;
    if (!route.stateKey.isEmpty())
        topic += QLatin1Char('/') + route.stateKey;
    return topic.toUtf8();
}

QByteArray MqttTopics::marker() const
{
    return (m_prefix + QLatin1Char('/') + QLatin1String(kPrivate) + QLatin1Char('/') + m_userId
            + QLatin1Char('/') + QLatin1String(kJoined))
        .toUtf8();
}

QByteArray MqttTopics::session() const
{
    return (m_prefix + QLatin1Char('/') + QLatin1String(kPrivate) + QLatin1Char('/') + m_userId
            + QLatin1Char('/') + QLatin1String(kSession))
        .toUtf8();
}

QList<QByteArray> MqttTopics::subscriptions() const
{
    // The "+" takes in this member's own id too, so its own stored frames come back to it on
    // joining.
    return { (m_prefix + QStringLiteral("/from/+/#")).toUtf8(),
             (m_prefix + QStringLiteral("/teacher/+/#")).toUtf8(),
             (m_prefix + QLatin1Char('/') + QLatin1String(kTo) + QLatin1Char('/') + m_userId
              + QStringLiteral("/#"))
                 .toUtf8(),
             marker(), session() };
}

MqttTopics::Parsed MqttTopics::parse(const QByteArray &topic) const
{
    Parsed parsed;
    const QString text = QString::fromUtf8(topic);
    // The slash is part of the comparison so that live id 12 does not match
    // "class/123/from/7/draw".
    if (!text.startsWith(m_prefix + QLatin1Char('/')))
        return parsed;
    const QStringList levels = text.mid(m_prefix.size() + 1).split(QLatin1Char('/'));
    if (levels.size() == 3 && levels.at(0) == QLatin1String(kPrivate) && levels.at(1) == m_userId) {
        if (levels.at(2) == QLatin1String(kJoined))
            parsed.kind = Kind::Marker;
        else if (levels.at(2) == QLatin1String(kSession))
            parsed.kind = Kind::Session;
        else
            return parsed;
        parsed.senderId = m_userId;
        return parsed;
    }
    // A "to" topic with any other number of levels falls through and ends as Foreign below.
    if (levels.size() == 4 && levels.at(0) == QLatin1String(kTo)) {
        // Only what is sent to this member, by a named member, on a named topic.
        if (levels.at(1) != m_userId || levels.at(2).isEmpty() || levels.at(3).isEmpty())
            return parsed;
        parsed.kind = Kind::Member;
        parsed.senderId = levels.at(2);
        parsed.topic = levels.at(3);
        return parsed;
    }
    if (levels.size() < 3 || levels.at(1).isEmpty() || levels.at(2).isEmpty())
        return parsed;
    if (levels.at(0) == QLatin1String(kFrom))
        parsed.kind = Kind::Member;
    else if (levels.at(0) == QLatin1String(kTeacher))
        parsed.kind = Kind::Teacher;
    else
        return parsed;
    parsed.senderId = levels.at(1);
    parsed.topic = levels.at(2);
    // A key may span levels: "from/7/draw/page/3" gives sender 7, topic "draw" and key "page/3".
    // With just three levels the key is empty.
    parsed.stateKey = levels.mid(3).join(QLatin1Char('/'));
    return parsed;
}
