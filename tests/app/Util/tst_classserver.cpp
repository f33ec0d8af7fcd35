// Class-server requests: the query values reach the server exactly as given, and every
// kind of answer is told apart.

#include "app/Util/classserverreply.h"
#include "app/Util/classserverurl.h"

#include <QTest>
#include <QUrlQuery>

// Runs classServerUrl() and ClassServerReply::parse() on tables of inputs. Both are called
// directly, so no server has to be listening.
class TstClassServer : public QObject
{
    Q_OBJECT
private slots:
    void queryValuesArriveUnchanged_data();
    void queryValuesArriveUnchanged();
    void noQueryLeavesThePath();
    void replies_data();
    void replies();
};

void TstClassServer::queryValuesArriveUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("plain") << "4001" << QByteArray("4001");
    QTest::newRow("address with its own query")
        << "https://a.b/p?x=1&y=2" << QByteArray("https%3A%2F%2Fa.b%2Fp%3Fx%3D1%26y%3D2");
    // A value is plain text, even where it looks encoded: the percent sign of its %20 becomes %25,
    // giving %2520, so the server gets the characters %20 back and not a space. The plus must
    // become %2B because many servers read a bare plus as a space.
    QTest::newRow("plus, space, percent, hash") << "a+b c%20#f" << QByteArray("a%2Bb%20c%2520%23f");
    QTest::newRow("not ascii") << "é" << QByteArray("%C3%A9");
    // An empty value still sends its name, so the query ends in "v=".
    QTest::newRow("empty") << "" << QByteArray("");
}

void TstClassServer::queryValuesArriveUnchanged()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, encoded);
    const QUrl url = classServerUrl(
        QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("/p/q"),
        { { QStringLiteral("first"), QStringLiteral("1") }, { QStringLiteral("v"), value } });
    QVERIFY(url.isValid());
    QCOMPARE(url.path(), QStringLiteral("/p/q"));
    // Comparing the whole encoded query also fixes the order of the pairs and shows that an &
    // inside a value does not start a new pair.
    QCOMPARE(url.query(QUrl::FullyEncoded).toLatin1(), QByteArray("first=1&v=") + encoded);
    // What a server reads back.
    const QUrlQuery read(url.query(QUrl::FullyEncoded));
    QCOMPARE(read.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded), value);
}

void TstClassServer::noQueryLeavesThePath()
{
    const QUrl url = classServerUrl(QStringLiteral("https://h"), QStringLiteral("/create"), {});
    // An empty list must not leave a trailing question mark.
    QCOMPARE(url.toString(QUrl::FullyEncoded), QStringLiteral("https://h/create"));
}

void TstClassServer::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("dataKeys");
    using S = ClassServerReply::Status;
    QTest::newRow("ok") << QByteArray(R"({"code":200,"data":{"a":1,"b":2}})") << int(S::Ok) << 200
                        << "a,b";
    QTest::newRow("ok without data") << QByteArray(R"({"code":200})") << int(S::Ok) << 200 << "";
    // Only the code decides about success; data of another type is read as an empty object.
    QTest::newRow("ok with data not an object")
        << QByteArray(R"({"code":200,"data":[1]})") << int(S::Ok) << 200 << "";
    QTest::newRow("refused") << QByteArray(R"({"code":500,"message":"busy"})") << int(S::Refused)
                             << 500 << "";
    QTest::newRow("not json") << QByteArray("<html>") << int(S::Unreadable) << 0 << "";
    QTest::newRow("empty") << QByteArray() << int(S::Unreadable) << 0 << "";
    QTest::newRow("an array") << QByteArray("[1,2]") << int(S::Unreadable) << 0 << "";
    // From here on the body is a JSON object, but its code is not a usable whole number, and that
    // makes the reply unreadable, not refused.
    QTest::newRow("code missing") << QByteArray(R"({"data":{}})") << int(S::Unreadable) << 0 << "";
    QTest::newRow("code as text") << QByteArray(R"({"code":"200"})") << int(S::Unreadable) << 0
                                  << "";
    // Cutting 200.5 down to 200 would turn a broken answer into a success.
    QTest::newRow("code not whole")
        << QByteArray(R"({"code":200.5})") << int(S::Unreadable) << 0 << "";
    // 1e300 is a whole number but far outside the range of int, so it must be rejected before any
    // conversion.
    QTest::newRow("code huge") << QByteArray(R"({"code":1e300})") << int(S::Unreadable) << 0 << "";
}

void TstClassServer::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, code);
    QFETCH(QString, dataKeys);
    const ClassServerReply reply = ClassServerReply::parse(body);
    QCOMPARE(int(reply.status), status);
    QCOMPARE(reply.ok(), status == int(ClassServerReply::Status::Ok));
    // The code is compared only for readable replies; the 0 in the unreadable rows is a filler,
    // not an expected value.
    if (status != int(ClassServerReply::Status::Unreadable))
        QCOMPARE(reply.code, code);
    // QJsonObject returns its keys sorted, so the joined text does not depend on their order in
    // the body.
    QCOMPARE(reply.data.keys().join(QLatin1Char(',')), dataKeys);
    // A reason is given exactly when the reply is not ok, and the raw body is kept in both cases.
    QCOMPARE(reply.reason().isEmpty(), reply.ok());
    QCOMPARE(reply.body, body);
}

QTEST_GUILESS_MAIN(TstClassServer)
#include "tst_classserver.moc"
