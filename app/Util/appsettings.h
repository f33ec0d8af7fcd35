#pragma once

#include <QString>

// Deployment values of the client.  Each has its default here, in one place; a deployment
// overrides it in the client's settings file (QSettings, INI format, organisation and
// application "TarvinClass": the user's file first, then the system-wide one), group
// "deploy".  Credentials among them are never logged.
namespace AppSettings {

// Product id of the client at the remote-log service.
inline constexpr char kRemoteLogProductId[] = "29";
// Key "deploy/remoteLogAppKey": the client's credential at the remote-log service.
inline constexpr char kRemoteLogAppKeyDefault[] = "7c41e9a0d35b4f8e92a6c0b1d4e87f23";
// Key "deploy/crashServerUrl": base address of the crash-report server.
inline constexpr char kCrashServerUrlDefault[] = "https://crash.tarvinclass.net";
// Path appended to the crash-report base address.
inline constexpr char kCrashUploadPath[] = "/crashfix/index.php/crashReport/uploadExternal";

// The value of "deploy/<key>", or the default when it is unset or empty.
QString value(const QString &key, const QString &defaultValue);

QString remoteLogAppKey();
QString crashServerUrl();

} // namespace AppSettings
