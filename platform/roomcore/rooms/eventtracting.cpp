/*
 * Packs the arguments of each public call into an Event and passes it to keep, which logs it and
 * then hands it to RoomObserver.
 */
#include "eventtracting.h"

#include "roomobserver.h"

#include <QDebug>

namespace {

void keep(const EventTracting::Event &event)
{
    // Only name and value reach the log line. The fields go to the observer alone, so a Custom
    // event, whose value is empty, logs just its name.
    qInfo().noquote() << "event" << event.name << event.value;
    RoomObserver::notifyTracked(event);
}

} // namespace

void EventTracting::sendClientcommonEvent(const QString &name, const QString &value)
{
    keep(Event { Kind::ClientCommon, name, value, {} });
}

void EventTracting::sendCustomEvent(const QString &name, const QMap<QString, QVariant> &fields)
{
    keep(Event { Kind::Custom, name, QString(), fields });
}

void EventTracting::sendEvent(const QString &name, int deviceStatus, const QString &userId,
                              int stageStatus, int rosterStatus, const QString &text)
{
    QMap<QString, QVariant> fields;
    fields.insert(QStringLiteral("deviceStatus"), deviceStatus);
    fields.insert(QStringLiteral("userId"), userId);
    fields.insert(QStringLiteral("stageStatus"), stageStatus);
    fields.insert(QStringLiteral("rosterStatus"), rosterStatus);
    keep(Event { Kind::Member, name, text, fields });
}
