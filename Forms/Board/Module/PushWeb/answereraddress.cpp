/*
 * Builds a member's own answering address from a page address by rewriting its query, or returns
 * the address unchanged when the page, the member or the key does not qualify.
 */
#include "Forms/Board/Module/PushWeb/answereraddress.h"

#include <QUrlQuery>

QUrl AnswererAddress::forMember(const QUrl &page, const QString &userId, const QString &answerKey)
{
    QUrlQuery query(page);
    const bool question = !query.queryItemValue(QStringLiteral("interactId")).isEmpty()
        && query.queryItemValue(QStringLiteral("isLive")) == QLatin1String("true");
    const bool contest = !query.queryItemValue(QStringLiteral("contestId")).isEmpty();
    if (userId.isEmpty() || answerKey.isEmpty() || !(question || contest)
        || query.hasQueryItem(QStringLiteral("showUserAns"))
        || query.hasQueryItem(QStringLiteral("role")))
        return page;
    // Old values are removed first, since adding an item does not replace one of the same name.
    query.removeAllQueryItems(QStringLiteral("userId"));
    query.removeAllQueryItems(QStringLiteral("answerKey"));
    // The id is percent-encoded so that a separator in it stays part of the value: "a&b" goes in
    // as "a%26b".
    query.addQueryItem(QStringLiteral("userId"),
                       QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    query.addQueryItem(QStringLiteral("answerKey"), answerKey);
    QUrl url(page);
    url.setQuery(query);
    return url;
}
