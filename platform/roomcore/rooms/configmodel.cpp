/*
 * Supplies the built-in server address with which both address members start.
 */
#include "configmodel.h"

QString ConfigServerGroup::defaultRtcServerAddress()
{
    return QStringLiteral("rtc.tarvinclass.local:8002");
}
