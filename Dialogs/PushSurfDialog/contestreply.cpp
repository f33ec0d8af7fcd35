/*
 * Turns the server's JSON into a checked ContestReply and builds from it the address of the
 * contest page.
 */
#include "Dialogs/PushSurfDialog/contestreply.h"

#include <QUrl>

bool ContestReply::parse(const QJsonObject &data, ContestReply *reply, QString *error)
{
    // Filled apart from the caller's object, so a failed parse leaves *reply untouched.
    ContestReply out;
    for (const char *key : { "contestId", "baseUrl" }) {
        const QJsonValue value = data.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isString()) {
            if (error)
                *error = QStringLiteral("\"%1\": not a string").arg(QLatin1String(key));
            return false;
        }
        (qstrcmp(key, "contestId") == 0 ? out.contestId : out.baseUrl) = value.toString();
    }
    if (!out.baseUrl.isEmpty()
        && (!QUrl(out.baseUrl, QUrl::StrictMode).isValid()
            || !(out.baseUrl.startsWith(QLatin1String("https://"))
                 || out.baseUrl.startsWith(QLatin1String("http://"))))) {
        if (error)
            *error = QStringLiteral("\"baseUrl\": not a web address");
        return false;
    }
    if (reply)
        *reply = out;
    return true;
}

QString ContestReply::contestAddress() const
{
    // The encoding keeps the id a single query value: "a&b" becomes "a%26b".
    return baseUrl + QStringLiteral("?contestId=")
        + QString::fromLatin1(QUrl::toPercentEncoding(contestId));
}
