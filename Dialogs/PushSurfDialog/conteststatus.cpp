/*
 * Turns the state answer's JSON into a ContestStatus; on a refusal the caller's status stays
 * untouched, and both out-pointers may be null.
 */
#include "Dialogs/PushSurfDialog/conteststatus.h"

bool ContestStatus::parse(const QJsonObject &data, ContestStatus *status, QString *error)
{
    const QJsonValue over = data.value(QStringLiteral("over"));
    if (!over.isBool()) {
        if (error)
            *error = over.isUndefined() ? QStringLiteral("\"over\" is missing")
                                        : QStringLiteral("\"over\": not a boolean");
        return false;
    }
    if (status)
        status->over = over.toBool();
    return true;
}
