// The class server's interactive result is read in one place: what it fills, and the
// answers it refuses whole.

#include "Dialogs/InteractiveResultDialog/interactiveresult.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Turns a literal into the object that parse() takes. Text that is not valid JSON, or whose root
// is not an object, becomes an empty object without any error, so a typo in a row looks like an
// empty result.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// Qt Test pairs each _data slot with the slot of the same name and runs that once per row, so the
// two must be renamed together. Most cases go through parse(); accuracy() sets the fields directly
// and letters() calls a static method, so a fault in parsing does not spread to them.
class TstInteractiveResult : public QObject
{
    Q_OBJECT
private slots:
    void readsAWholeResult();
    void questionKind_data();
    void questionKind();
    void accuracy_data();
    void accuracy();
    void refusesBadInput_data();
    void refusesBadInput();
    void letters_data();
    void letters();
};

void TstInteractiveResult::readsAWholeResult()
{
    InteractiveResult result;
    QString error;
    // The second detail leaves out score and studentChoiceResult on purpose, to show that a
    // missing number is accepted where one of the wrong type is refused.
    QVERIFY(InteractiveResult::parse(
        object(R"({"finishPersonNum":3,"onlinePersonTotal":5,"accuracyPersonNum":1,
                   "questionType":0,"rightAnswer":2,
                   "questionDetailLists":[{"serialNumber":0,"userId":"s1","score":100,
                                           "studentChoiceResult":2},
                                          {"serialNumber":4,"userId":"s2"}],
                   "questionInfoList":[{"options":0,"personNum":1},{"options":2,"personNum":2}]})"),
        &result, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(!result.empty);
    QCOMPARE(result.finishPersonNum, 3);
    QCOMPARE(result.onlinePersonTotal, 5);
    QCOMPARE(result.accuracyPersonNum, 1);
    QVERIFY(result.isChoice);
    QCOMPARE(result.rightAnswer, 2);
    QCOMPARE(result.details.size(), 2);
    QCOMPARE(result.details.at(0).userId, QStringLiteral("s1"));
    QCOMPARE(result.details.at(0).score, 100);
    QCOMPARE(result.details.at(0).choice, 2);
    // Missing numbers read as 0.
    QCOMPARE(result.details.at(1).serialNumber, 4);
    QCOMPARE(result.details.at(1).score, 0);
    QCOMPARE(result.options.size(), 2);
    QCOMPARE(result.options.at(1).value, 2);
    QCOMPARE(result.options.at(1).personNum, 2);

    InteractiveResult empty;
    // An object with no members is a success marked as empty, not a refusal, so callers have to
    // look at the flag as well as the return value.
    QVERIFY(InteractiveResult::parse(QJsonObject(), &empty, &error));
    QVERIFY(empty.empty);
}

void TstInteractiveResult::questionKind_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("choice");
    QTest::newRow("0") << QByteArray(R"({"questionType":0})") << true;
    // An absent type counts as a choice question while an explicit null does not. The row carries
    // another field so that the object is not empty.
    QTest::newRow("absent") << QByteArray(R"({"finishPersonNum":1})") << true;
    QTest::newRow("null") << QByteArray(R"({"questionType":null})") << false;
    QTest::newRow("1") << QByteArray(R"({"questionType":1})") << false;
    QTest::newRow("-1") << QByteArray(R"({"questionType":-1})") << false;
}

void TstInteractiveResult::questionKind()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, choice);
    InteractiveResult result;
    // Passing nullptr shows that a caller who does not want the error text may leave it out.
    QVERIFY(InteractiveResult::parse(object(json.constData()), &result, nullptr));
    QCOMPARE(result.isChoice, choice);
}

void TstInteractiveResult::accuracy_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("percent");
    QTest::newRow("one of three") << 1 << 3 << 33;
    // 200 / 3 is 66.67, so 66 proves that the percentage is cut; rounding would give 67. The row
    // above, 33.3, could not tell the two apart.
    QTest::newRow("two of three") << 2 << 3 << 66;
    QTest::newRow("all") << 4 << 4 << 100;
    QTest::newRow("nobody finished") << 0 << 0 << 0;
    // A divisor of 0 has to give 0 even when the count above it is not 0.
    QTest::newRow("right without finished") << 2 << 0 << 0;
}

void TstInteractiveResult::accuracy()
{
    QFETCH(int, right);
    QFETCH(int, finished);
    QFETCH(int, percent);
    InteractiveResult result;
    result.accuracyPersonNum = right;
    result.finishPersonNum = finished;
    QCOMPARE(result.accuracyPercent(), percent);
}

void TstInteractiveResult::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("count as text") << QByteArray(R"({"finishPersonNum":"3"})") << "finishPersonNum";
    QTest::newRow("negative count")
        << QByteArray(R"({"onlinePersonTotal":-1})") << "onlinePersonTotal";
    QTest::newRow("fractional count")
        << QByteArray(R"({"accuracyPersonNum":1.5})") << "accuracyPersonNum";
    // 1e40 is a whole, positive number, so checks for fractions and signs let it through; only a
    // check against the range of int refuses it.
    QTest::newRow("huge count") << QByteArray(R"({"finishPersonNum":1e40})") << "finishPersonNum";
    QTest::newRow("type as text") << QByteArray(R"({"questionType":"0"})") << "questionType";
    QTest::newRow("details not a list")
        << QByteArray(R"({"questionDetailLists":{}})") << "questionDetailLists";
    // The bad entry has no field to blame, so the error names the list. In the next rows the entry
    // is an object and the error names the field inside it.
    QTest::newRow("detail not an object")
        << QByteArray(R"({"questionDetailLists":[1]})") << "questionDetailLists";
    QTest::newRow("user id a number")
        << QByteArray(R"({"questionDetailLists":[{"userId":7}]})") << "userId";
    QTest::newRow("score as text")
        << QByteArray(R"({"questionDetailLists":[{"userId":"s1","score":"100"}]})") << "score";
    QTest::newRow("option not an object")
        << QByteArray(R"({"questionInfoList":["A"]})") << "questionInfoList";
    QTest::newRow("option count negative")
        << QByteArray(R"({"questionInfoList":[{"options":0,"personNum":-2}]})") << "personNum";
}

void TstInteractiveResult::refusesBadInput()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, mentions);
    InteractiveResult result;
    // A marker value: it must still be there after the refusal, which shows that parse() does not
    // write this field before it knows that the whole input is good.
    result.finishPersonNum = 42;
    QString error;
    QVERIFY(!InteractiveResult::parse(object(json.constData()), &result, &error));
    // Only the field name is looked for, so the wording of the error may change as long as it says
    // which field was bad.
    QVERIFY2(error.contains(mentions), qPrintable(error));
    QCOMPARE(result.finishPersonNum, 42);
}

void TstInteractiveResult::letters_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("letter");
    QTest::newRow("0") << 0 << "A";
    QTest::newRow("3") << 3 << "D";
    // Values 0 to 3 map to A to D, so 4 is the first one past the end and -1 the first one before
    // the start; both give the dashes.
    QTest::newRow("4") << 4 << "--";
    QTest::newRow("7") << 7 << "--";
    QTest::newRow("-1") << -1 << "--";
}

void TstInteractiveResult::letters()
{
    QFETCH(int, value);
    QFETCH(QString, letter);
    QCOMPARE(InteractiveResult::optionLetter(value), letter);
}

// No widgets are used here, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstInteractiveResult)
#include "tst_interactiveresult.moc"
