/*
 * Converts a board status between its two numbers and the JSON body that carries them.
 */
#include "roomstatusprotocolparser.h"

#include "roomcore/jsonnumber.h"

RoomStatusProtocolParser::RoomStatusProtocolParser(int mode, int subMode)
    : m_mode(mode)
    , m_subMode(subMode)
{ }

bool RoomStatusProtocolParser::parse(const QJsonObject &body, RoomStatusProtocolParser *status,
                                     QString *reason)
{
    qint64 mode = 0;
    qint64 subMode = 0;
    QString why;
    // Both numbers go into locals first, so a good mode with a bad subMode leaves *status as it
    // was. reason is written only on failure and must not be null. The enums are not consulted:
    // mode 7 passes.
    if (!JsonNumber::toInt64(body.value(QStringLiteral("mode")), 0, 1000, &mode, &why)) {
        *reason = QStringLiteral("mode is ") + why;
        return false;
    }
    if (!JsonNumber::toInt64(body.value(QStringLiteral("subMode")), 0, 1000, &subMode, &why)) {
        *reason = QStringLiteral("subMode is ") + why;
        return false;
    }
    *status = RoomStatusProtocolParser(int(mode), int(subMode));
    return true;
}

QJsonObject RoomStatusProtocolParser::toJson() const
{
    return { { QStringLiteral("mode"), m_mode }, { QStringLiteral("subMode"), m_subMode } };
}
