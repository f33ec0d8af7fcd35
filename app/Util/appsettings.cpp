/*
 * Looks up deployment values in the client's INI settings and falls back to a built-in default.
 * The named getters go through value(), which opens the settings anew on each call.
 */
#include "app/Util/appsettings.h"

#include <QSettings>

namespace AppSettings {

QString value(const QString &key, const QString &defaultValue)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("TarvinClass"),
                       QStringLiteral("TarvinClass"));
    const QString text = settings.value(QStringLiteral("deploy/") + key).toString();
    // An entry that is present but empty counts as unset, so it cannot blank out a default.
    return text.isEmpty() ? defaultValue : text;
}

QString remoteLogAppKey()
{
    return value(QStringLiteral("remoteLogAppKey"), QLatin1String(kRemoteLogAppKeyDefault));
}

QString crashServerUrl()
{
    return value(QStringLiteral("crashServerUrl"), QLatin1String(kCrashServerUrlDefault));
}

} // namespace AppSettings
