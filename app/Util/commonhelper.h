#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QVector>

class DWebEngineView;

// Compact JSON text (no spaces or line breaks) of an object, as UTF-8 decoded text.
QString jsonToString(const QJsonObject &object);
// The same text as jsonToString of QJsonObject::fromVariantMap(object), except that
// integers (int, qint64 and their unsigned kinds, in nested maps and lists too) are
// written exactly: a QJsonValue holds a double, which rounds integers above 2^53.
QString jsonToStringExact(const QVariantMap &object);
// A web page's message to a bridge as a JSON object: an object (or a map) as it is, a
// text as the object its JSON holds.  Anything else (a number, a list, text that holds no
// object, nothing) gives false and an empty object.
bool pageMessageObject(const QVariant &message, QJsonObject *object);

// Folder of the program file, native separators, no trailing separator.
QString getAppPath();

// Deletes the entries of a folder modified more than five calendar days ago (six days or
// more); folders go with their content.  A symbolic link is removed itself, never followed.
// Failures are ignored; a missing folder lists nothing.
void removeOldEntries(const QString &folder);
// Prunes the client log folder, then the first entry named "Fenz" in it, recursively, and
// the remote log's report file "stavelog.jsonl" in it (pruneReportFile).
void cleanClientLogs(const QString &folder);
// Drops the lines of a report file (JSON lines with "time" in milliseconds since the
// epoch) that are from more than five calendar days before `now`, by the same rule as
// removeOldEntries.  Lines without a readable time are kept.  The file is rewritten only
// when a line goes.
void pruneReportFile(const QString &path, const QDateTime &now);
// In the first sub-folder of the RTC log folder, removes every entry whose suffix contains
// "zip" or "qvlog", whatever its age.  Later sub-folders are left alone.
void cleanRtcLogs(const QString &folder);

// The local folders of the downloaded web-page packages; empty when not available.
struct LocalPageFolders
{
    QString chess;
    QString quiz;
    QString code;
    QString contest;
};

// One rewriting rule: addresses starting with `prefix` have a local copy when one of the
// fragments (tried in ascending text order) occurs in them after the start.
struct WebModuleRule
{
    enum class Folder { Chess, Quiz, Code, Contest };
    QString prefix;
    QMap<QString, QString> pages; // fragment -> local page path
    Folder folder = Folder::Chess;
};

// The rules, in the order they are tried; built once.
const QVector<WebModuleRule> &webModuleRules();

// The file URL of the local copy of a known web page, or the address unchanged.  Reads the
// package folders of the current classroom model.
QString toLocalWebModuleUrl(const QString &address);
QString toLocalWebModuleUrl(const QString &address, const LocalPageFolders &folders);

// Whether the address is one a web page may be opened at: http or https with a host, and
// nothing else (no file:, javascript:, data: ...).
bool isWebAddress(const QString &address);

// Adds the web-channel script to the web views' profile, injected into the main world of
// every page when its document is ready (DWebEngineView::addScriptToEveryPage).
void installWebChannelScript(DWebEngineView *view);
