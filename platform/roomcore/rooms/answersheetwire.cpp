/*
 * Turns answer sheets and answers into JSON message bodies and reads such bodies back. The two
 * writers copy the fields as they stand and check nothing; the checks are all in the two readers,
 * which share readIndices for lists of option indices. A reader fills a local value and copies it
 * out after its last check, so a refused body leaves the caller's struct as it was and sets only
 * the reason. Both directions use the same key constants, so a key is changed for writer and
 * reader at once.
 */
#include "answersheetwire.h"

#include "roomcore/jsonnumber.h"

#include <QJsonArray>

namespace {

const QString kSheetId = QStringLiteral("sheetId");
const QString kOptions = QStringLiteral("options");
const QString kRight = QStringLiteral("rightAnswers");
const QString kNumber = QStringLiteral("number");
const QString kNickName = QStringLiteral("nickName");
const QString kAnswers = QStringLiteral("answers");

// Whole numbers only: a JSON number with a fraction, or out of range, is refused.
bool readIndices(const QJsonValue &value, int limit, QVector<qint64> *out, QString *error)
{
    if (!value.isArray()) {
        *error = QStringLiteral("indices are not a list");
        return false;
    }
    const QJsonArray array = value.toArray();
    // More entries than options can be chosen twice over is not a real answer.
    if (array.size() > 2 * AnswerSheetWire::kMaxOptions) {
        *error = QStringLiteral("%1 indices, too many").arg(array.size());
        return false;
    }
    // A failure further on leaves the entries read so far in the list. The callers pass a field of
    // a local value that they drop on failure, so a partly read list never gets out.
    out->clear();
    for (const QJsonValue &entry : array) {
        qint64 number = 0;
        // The limit is a count, so the highest index is one less: with 4 options 0 to 3 pass and 4
        // is refused.
        if (!JsonNumber::toInt64(entry, 0, qint64(limit) - 1, &number)) {
            *error = QStringLiteral("index %1 is not one of %2 options")
                         .arg(entry.isDouble() ? QString::number(entry.toDouble())
                                               : QStringLiteral("?"))
                         .arg(limit);
            return false;
        }
        out->append(number);
    }
    return true;
}

// JSON numbers are doubles, which hold indices of this size exactly.
QJsonArray toArray(const QVector<qint64> &indices)
{
    QJsonArray array;
    for (qint64 index : indices)
        array.append(static_cast<double>(index));
    return array;
}

} // namespace

QJsonObject AnswerSheetWire::sheetBody(const Sheet &sheet)
{
    QJsonArray options;
    for (const QString &option : sheet.options)
        options.append(option);
    return { { kSheetId, sheet.sheetId },
             { kOptions, options },
             { kRight, toArray(sheet.rightAnswers) },
             { kNumber, sheet.number } };
}

QJsonObject AnswerSheetWire::answerBody(const Answer &answer)
{
    return { { kSheetId, answer.sheetId },
             { kNickName, answer.nickName },
             { kAnswers, toArray(answer.answers) } };
}

bool AnswerSheetWire::readSheet(const QJsonObject &body, Sheet *sheet, QString *error)
{
    Sheet read;
    // A missing id, or one that is not text, reads as an empty string, so the one test below
    // covers all three cases.
    read.sheetId = body.value(kSheetId).toString();
    if (read.sheetId.isEmpty()) {
        *error = QStringLiteral("sheet without an id");
        return false;
    }
    const QJsonValue optionsValue = body.value(kOptions);
    const QJsonArray options = optionsValue.toArray();
    if (!optionsValue.isArray() || options.size() < kMinOptions || options.size() > kMaxOptions) {
        *error = QStringLiteral("a sheet has %1 to %2 options").arg(kMinOptions).arg(kMaxOptions);
        return false;
    }
    for (int i = 0; i < options.size(); ++i) {
        // The label follows from the position: 0 gives "A", 2 gives "C", and with kMaxOptions at
        // 10 the last possible one is "J".
        const QString expected(QChar(QLatin1Char('A').unicode() + i));
        if (options.at(i).toString() != expected) {
            *error = QStringLiteral("option %1 is not \"%2\"").arg(i).arg(expected);
            return false;
        }
        read.options.append(expected);
    }
    // The limit is this sheet's own number of options, which is why the options are read first.
    if (!readIndices(body.value(kRight), options.size(), &read.rightAnswers, error))
        return false;
    // Comparing neighbours is enough to prove the whole list: 0, 2 passes, while 2, 0 and 1, 1 are
    // refused. An empty list skips the loop, so a sheet without right answers is accepted.
    for (int i = 1; i < read.rightAnswers.size(); ++i) {
        if (read.rightAnswers.at(i) <= read.rightAnswers.at(i - 1)) {
            *error = QStringLiteral("right answers not ascending without repeats");
            return false;
        }
    }
    const QJsonValue number = body.value(kNumber);
    // The range is tested before the comparison with toInt, which gives 0 for a number with a
    // fraction: 30.5 is then compared with 0 and refused.
    if (!number.isDouble() || number.toDouble() < 0 || number.toDouble() > 100000
        || number.toDouble() != number.toInt()) {
        *error = QStringLiteral("the class size is not a count");
        return false;
    }
    read.number = number.toInt();
    *sheet = read;
    return true;
}

bool AnswerSheetWire::readAnswer(const QJsonObject &body, Answer *answer, QString *error)
{
    Answer read;
    read.sheetId = body.value(kSheetId).toString();
    if (read.sheetId.isEmpty()) {
        *error = QStringLiteral("answer without a sheet id");
        return false;
    }
    // The nickname has to be present as text, but it may be empty.
    if (!body.value(kNickName).isString()) {
        *error = QStringLiteral("answer without a nickname");
        return false;
    }
    read.nickName = body.value(kNickName).toString();
    // The answer does not carry the sheet's options, so the widest limit applies: index 9 passes
    // here even if the sheet has 4 options. Order and repeats are kept as they came.
    if (!readIndices(body.value(kAnswers), kMaxOptions, &read.answers, error))
        return false;
    *answer = read;
    return true;
}
