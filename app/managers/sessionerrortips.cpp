/*
 * Maps numeric error codes to translated texts, one function for each source of codes. rtcErrorTip
 * has a text for every code, while the other two return an empty string for codes they do not
 * list. The translation context "ClassroomManager" must match the entries in the translation
 * files, or Qt shows the source text.
 */
#include "app/managers/sessionerrortips.h"

#include <QCoreApplication>

QString rtcErrorTip(int code)
{
    switch (code) {
    case -106:
        return QCoreApplication::translate("ClassroomManager", "microphone device is abnormal");
    case -105:
        return QCoreApplication::translate("ClassroomManager", "no entry");
    case -104:
        return QCoreApplication::translate("ClassroomManager", "Authentication failed");
    case -103:
        return QCoreApplication::translate("ClassroomManager", "service exception");
    case -102:
        return QCoreApplication::translate("ClassroomManager", "network exception");
    case -101:
        return QCoreApplication::translate("ClassroomManager", "account logged in elsewhere");
    // Any unlisted code, such as -107, gets this general text.
    default:
        return QCoreApplication::translate("ClassroomManager", "disconnected from the classroom");
    }
}

QString syncChannelErrorTip(int code)
{
    if (code == -614)
        return QCoreApplication::translate("ClassroomManager", "network exception");
    if (code == -617)
        return QCoreApplication::translate("ClassroomManager", "account logged in elsewhere");
    // Code -614 shares its wording with -102 of rtcErrorTip; other codes such as -615 end here.
    return QString();
}

QString syncServerErrorTip(int code)
{
    if (code == -1004)
        return QCoreApplication::translate("ClassroomManager", "Authentication failed");
    if (code == -1005)
        return QCoreApplication::translate("ClassroomManager", "account logged in elsewhere");
    return QString();
}
