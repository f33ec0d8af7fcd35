#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The teacher's word on his embedded class server ("classserver"/"access"): the server's
// origin and the key the class's members carry to it.  Every body that arrives is read here
// and nowhere else; a body that is not well formed is refused with the reason.
class ROOMCORE_EXPORT ClassAccessWire
{
public:
    struct Access
    {
        QString origin; // "http://127.0.0.1:<port>", the port 1..65535
        QByteArray key; // 64 lower-case hexadecimal digits
    };

    static QJsonObject accessBody(const Access &access);
    static bool readAccess(const QJsonObject &body, Access *access, QString *error);
};
