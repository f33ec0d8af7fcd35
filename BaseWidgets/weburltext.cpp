/*
 * Masks every answerKey value in a URL's query for logging: "?id=5&answerKey=abc" becomes
 * "?id=5&answerKey=-". Other query items keep their order and values.
 */
#include "BaseWidgets/weburltext.h"

#include <QUrlQuery>

QString WebUrlText::forLog(const QUrl &url)
{
    static const QString kHidden = QStringLiteral("answerKey");
    QUrlQuery query(url);
    if (!query.hasQueryItem(kHidden))
        return url.toString();
    QUrlQuery shown;
    for (const auto &item : query.queryItems(QUrl::FullyEncoded))
        shown.addQueryItem(item.first, item.first == kHidden ? QStringLiteral("-") : item.second);
    QUrl masked(url);
    masked.setQuery(shown);
    return masked.toString();
}
