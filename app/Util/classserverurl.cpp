#include "app/Util/classserverurl.h"

#include "roomcore/configmanager.h"

#include <QUrlQuery>

QUrl classServerUrl(const QString &path, const QList<QPair<QString, QString>> &query)
{
    return classServerUrl(ConfigManager::instance()->getBaseServerUrl(), path, query);
}

QUrl classServerUrl(const QString &base, const QString &path,
                    const QList<QPair<QString, QString>> &query)
{
    QUrl url(base + path, QUrl::TolerantMode);
    if (query.isEmpty())
        return url;
    // QUrlQuery leaves "+" and existing "%xx" as they stand; encoding each value first
    // makes the query carry the value itself.
    QUrlQuery items;
    for (const auto &item : query) {
        items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(item.first)),
                           QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
    }
    url.setQuery(items);
    return url;
}
