/*
 * Turns the JSON of one interactive-question result into typed values, or refuses it with a
 * reason. parse() reads through the helper class Fields, which checks the kind and range of a
 * field and remembers a fault instead of stopping. Faults inside list entries are handed up to the
 * root reader, so a single check at the end decides the outcome. The two small functions after it
 * turn parsed values into something a dialog can show.
 */
#include "Dialogs/InteractiveResultDialog/interactiveresult.h"

#include "roomcore/jsonnumber.h"

#include <QJsonArray>

#include <limits>

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

// Reads the fields of one JSON object; the first fault is kept.
class Fields
{
public:
    explicit Fields(const QJsonObject &object)
        : m_object(object)
    { }

    // A bad value is recorded and read as 0, so a caller can read on without testing, but must ask
    // ok() before using what it got. The default minimum of 0 suits counts; fields that may be
    // negative pass the lowest int.
    int number(const char *key, int minimum = 0)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return 0;
        int out = 0;
        QString why;
        if (!JsonNumber::toInt(value, minimum, kMaxInt, &out, &why)) {
            fail(QStringLiteral("\"%1\": %2").arg(QLatin1String(key), why));
            return 0;
        }
        return out;
    }

    QString text(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return QString();
        if (!value.isString()) {
            fail(QStringLiteral("\"%1\": not a string").arg(QLatin1String(key)));
            return QString();
        }
        return value.toString();
    }

    // Null counts as an empty list here, whereas text() refuses it as not a string.
    QJsonArray array(const char *key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return {};
        if (!value.isArray()) {
            fail(QStringLiteral("\"%1\": not an array").arg(QLatin1String(key)));
            return {};
        }
        return value.toArray();
    }

    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    QJsonObject m_object;
    QString m_error;
};

} // namespace

bool InteractiveResult::parse(const QJsonObject &data, InteractiveResult *result, QString *error)
{
    InteractiveResult out;
    out.empty = data.isEmpty();
    Fields root(data);
    out.finishPersonNum = root.number("finishPersonNum");
    out.onlinePersonTotal = root.number("onlinePersonTotal");
    out.accuracyPersonNum = root.number("accuracyPersonNum");
    out.rightAnswer = root.number("rightAnswer", std::numeric_limits<int>::min());
    // Null is tested apart because number() has no way to report it. An absent type comes back
    // from number() as 0, which makes isChoice true.
    const QJsonValue type = data.value(QStringLiteral("questionType"));
    if (type.isNull())
        out.isChoice = false;
    else
        out.isChoice = root.number("questionType", std::numeric_limits<int>::min()) == 0;

    for (const QJsonValue &entry : root.array("questionDetailLists")) {
        if (!entry.isObject()) {
            root.fail(QStringLiteral("\"questionDetailLists\": an entry is not an object"));
            break;
        }
        Fields fields(entry.toObject());
        Detail detail;
        detail.serialNumber = fields.number("serialNumber");
        detail.userId = fields.text("userId");
        detail.score = fields.number("score", std::numeric_limits<int>::min());
        detail.choice = fields.number("studentChoiceResult", std::numeric_limits<int>::min());
        // The entry has a reader of its own, so its fault must be copied to root or it would be
        // lost. The loop goes on, but root keeps the earliest fault.
        if (!fields.ok())
            root.fail(QStringLiteral("questionDetailLists: ") + fields.error());
        out.details.append(detail);
    }
    for (const QJsonValue &entry : root.array("questionInfoList")) {
        if (!entry.isObject()) {
            root.fail(QStringLiteral("\"questionInfoList\": an entry is not an object"));
            break;
        }
        Fields fields(entry.toObject());
        Option option;
        option.value = fields.number("options", std::numeric_limits<int>::min());
        option.personNum = fields.number("personNum");
        if (!fields.ok())
            root.fail(QStringLiteral("questionInfoList: ") + fields.error());
        out.options.append(option);
    }
    if (!root.ok()) {
        if (error)
            *error = root.error();
        return false;
    }
    // Everything was gathered in out until here, so a refusal cannot leave the caller's object
    // half filled.
    if (result)
        *result = out;
    return true;
}

QString InteractiveResult::optionLetter(int value)
{
    if (value < 0 || value > 3)
        return QStringLiteral("--");
    // Value 2 gives 'A' + 2, the letter C.
    return QString(QLatin1Char(char('A' + value)));
}

int InteractiveResult::accuracyPercent() const
{
    // Keeps the division away from 0. The cast drops the fraction: 2 right of 3 finished is 66.67
    // and gives 66.
    if (accuracyPersonNum == 0 || finishPersonNum == 0)
        return 0;
    return static_cast<int>(accuracyPersonNum * 100.0 / finishPersonNum);
}
