// Reading the class server's answer about the class: what counts as an answer, what as a
// refusal, and everything else that must leave the class as it was.

#include "managers/UserVideoManager/classinforeply.h"

#include <QTest>

// Checks how ClassInfoReply::parse sorts a reply body into Ok, Refused or Unreadable, using bytes
// alone with no server or room. The data functions list bodies, and the tests parse each one and
// compare the status and the fields. A reply is Ok with code 200 and a usable total, Refused in
// the case of another whole-number code, and Unreadable when the JSON or a field has the wrong
// shape.
class TstClassInfoReply : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void refusal();
    void badReplies_data();
    void badReplies();
};

void TstClassInfoReply::answers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("teacher");
    QTest::newRow("total and teacher")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":12,"teacherUserId":"t-7"}})")
        << 12 << "t-7";
    // Zero is a valid total; only numbers below it are rejected, as the -1 row among the bad
    // replies shows.
    QTest::newRow("no students yet")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":0,"teacherUserId":"t-7"}})") << 0
        << "t-7";
    // An empty, a missing and a null teacher all give an Ok reply with an empty id, so the total
    // is still usable when no teacher is known.
    QTest::newRow("empty teacher")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":3,"teacherUserId":""}})") << 3
        << "";
    QTest::newRow("teacher not named")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":3}})") << 3 << "";
    QTest::newRow("null teacher") << QByteArray(
        R"({"code":200,"data":{"studentsTotalNumber":3,"teacherUserId":null}})")
                                  << 3 << "";
    // Unknown fields are ignored, so additions on the server's side do not turn a good answer into
    // a bad one.
    QTest::newRow("extra fields") << QByteArray(
        R"({"code":200,"message":"ok","data":{"studentsTotalNumber":5,"teacherUserId":"t-7","x":[1]}})")
                                  << 5 << "t-7";
}

void TstClassInfoReply::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(int, total);
    QFETCH(QString, teacher);
    const ClassInfoReply reply = ClassInfoReply::parse(body);
    QCOMPARE(reply.status, ClassInfoReply::Status::Ok);
    QCOMPARE(reply.studentTotal, total);
    QCOMPARE(reply.teacherUserId, teacher);
}

void TstClassInfoReply::refusal()
{
    // The code inside the body decides, not an HTTP status. The total of 9 is there to show that a
    // refusal's data is not taken over: studentTotal stays 0.
    const ClassInfoReply reply = ClassInfoReply::parse(
        R"({"code":500,"message":"live not found","data":{"studentsTotalNumber":9}})");
    QCOMPARE(reply.status, ClassInfoReply::Status::Refused);
    QCOMPARE(reply.message, QStringLiteral("live not found"));
    QCOMPARE(reply.studentTotal, 0);
}

void TstClassInfoReply::badReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty body") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("<html>502 Bad Gateway</html>");
    QTest::newRow("cut short") << QByteArray(R"({"code":200,"data":{"studentsTot)");
    // The object inside would have a valid code, but the top level must itself be an object.
    QTest::newRow("an array") << QByteArray(R"([{"code":200}])");
    QTest::newRow("a number") << QByteArray("200");
    QTest::newRow("no code") << QByteArray(R"({"data":{"studentsTotalNumber":3}})");
    // Numbers must be JSON numbers: neither "200" as a code nor "3" as a total is converted from
    // text.
    QTest::newRow("code as text") << QByteArray(
        R"({"code":"200","data":{"studentsTotalNumber":3}})");
    // A fraction is not rounded or cut off; 200.5 must not pass as 200.
    QTest::newRow("code not whole")
        << QByteArray(R"({"code":200.5,"data":{"studentsTotalNumber":3}})");
    QTest::newRow("no data") << QByteArray(R"({"code":200})");
    QTest::newRow("data as text") << QByteArray(R"({"code":200,"data":"3"})");
    QTest::newRow("no total") << QByteArray(R"({"code":200,"data":{"teacherUserId":"t-7"}})");
    QTest::newRow("total as text")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":"3"}})");
    QTest::newRow("total negative")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":-1}})");
    QTest::newRow("total not whole")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":2.5}})");
    // 1e30 is a whole number, so a test for fractions alone would accept it; it lies far beyond
    // the range of an int.
    QTest::newRow("total too large")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":1e30}})");
    // A missing or null teacher is accepted, but one of another type makes the whole reply
    // unreadable, even with a good total.
    QTest::newRow("teacher as number")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":3,"teacherUserId":1001}})");
    QTest::newRow("teacher as object")
        << QByteArray(R"({"code":200,"data":{"studentsTotalNumber":3,"teacherUserId":{}}})");
}

void TstClassInfoReply::badReplies()
{
    QFETCH(QByteArray, body);
    const ClassInfoReply reply = ClassInfoReply::parse(body);
    QCOMPARE(reply.status, ClassInfoReply::Status::Unreadable);
    // Every bad body must give a reason; the wording is left open.
    QVERIFY(!reply.message.isEmpty()); // the reason goes to the log
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstClassInfoReply)
#include "tst_classinforeply.moc"
