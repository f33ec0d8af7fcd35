/*
 * Cuts the JSON question out of a class page and checks it step by step, from the page's size to
 * the option texts to the answer's index. The first check that fails gives its reason through
 * fail() and ends the read. The caller's question is written once all checks have passed, so a
 * faulty page leaves it untouched.
 */
#include "localquestionpage.h"

#include "roomcore/jsonnumber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char kOpening[] = "<script type=\"application/json\" id=\"question\">";
const char kClosing[] = "</script>";

// Returns false so that a caller can store the reason and leave in one statement; why may be null.
bool fail(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

bool LocalQuestionPage::read(const QByteArray &page, Question *question, QString *why)
{
    if (page.size() > kMaxPageBytes)
        return fail(why, QStringLiteral("the page is larger than %1 bytes").arg(kMaxPageBytes));
    const int opening = page.indexOf(kOpening);
    if (opening < 0)
        return fail(why, QStringLiteral("the page holds no question"));
    const int start = opening + int(qstrlen(kOpening));
    // The JSON ends at the first closing tag, so a question whose own text holds that tag is cut
    // short there and fails to parse.
    const int end = page.indexOf(kClosing, start);
    if (end < 0)
        return fail(why, QStringLiteral("the question is not closed"));
    if (page.indexOf(kOpening, end) >= 0)
        return fail(why, QStringLiteral("the page holds more than one question"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(page.mid(start, end - start), &error);
    if (!document.isObject())
        return fail(why, QStringLiteral("the question is not a JSON object"));
    const QJsonObject object = document.object();
    const QJsonValue options = object.value(QStringLiteral("options"));
    const QJsonArray list = options.toArray();
    if (!options.isArray() || list.isEmpty() || list.size() > kMaxOptions)
        return fail(why, QStringLiteral("\"options\" is not 1 to %1 texts").arg(kMaxOptions));
    for (const QJsonValue &option : list) {
        if (!option.isString())
            return fail(why, QStringLiteral("\"options\" is not 1 to %1 texts").arg(kMaxOptions));
    }
    Question read;
    read.options = list.size();
    QString reason;
    // The answer counts from 0: with 3 options it must be 0, 1 or 2, and 3 is refused as out of
    // range.
    if (!JsonNumber::toInt(object.value(QStringLiteral("answer")), 0, read.options - 1,
                           &read.answer, &reason))
        return fail(why, QStringLiteral("\"answer\" is not an option: %1").arg(reason));
    if (question)
        *question = read;
    return true;
}
