// The key to the teacher's embedded class server over the room: a member's program takes the
// teacher's word and its requests to his server carry the key, only the teacher is heard, a
// program keeps its own server's run key, and bodies that are not well formed are refused.

#include "roomcore/classaccessmanager.h"
#include "roomcore/classaccesswire.h"
#include "roomcore/localclassaccess.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "roomcore/vouchedtransport.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

const QString kTopic = QStringLiteral("classserver");
const QString kAccess = QStringLiteral("access");
const QString kTeacher = QStringLiteral("t1");
const QString kOrigin = QStringLiteral("http://127.0.0.1:4242");
const QByteArray kKey = QByteArray(32, 'a') + QByteArray(32, '7');

QJsonObject accessBody(const QJsonValue &origin, const QJsonValue &key)
{
    return { { "origin", origin }, { "key", key } };
}

QByteArray keyAt(const QString &address)
{
    return LocalClassAccess::keyFor(QUrl(address));
}

} // namespace

class TstClassAccess : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(kTeacher);
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        UserManager::instance()->setRole(0);
    }

    // A member's requests to the teacher's server carry his key, to that origin only; a
    // server started again (another port) replaces it; leaving the room drops it.
    void aMemberCarriesTheTeachersKey()
    {
        ClassAccessManager *access = ClassAccessManager::instance();
        QSignalSpy granted(access, &ClassAccessManager::accessGranted);
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, kAccess,
                                           accessBody(kOrigin, QString::fromLatin1(kKey)));
        QCOMPARE(granted.size(), 1);
        QCOMPARE(access->teacherOrigin(), kOrigin);
        QCOMPARE(keyAt(kOrigin + QStringLiteral("/classmaterial/video/clip.mp4")), kKey);
        QCOMPARE(keyAt(QStringLiteral("http://127.0.0.1:4243/classmaterial/")), QByteArray());
        QCOMPARE(keyAt(QStringLiteral("http://evil.example:4242/")), QByteArray());

        const QString again = QStringLiteral("http://127.0.0.1:4300");
        const QByteArray newKey(64, 'b');
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, kAccess,
                                           accessBody(again, QString::fromLatin1(newKey)));
        QCOMPARE(granted.size(), 2);
        QCOMPARE(keyAt(again + QStringLiteral("/h5/question/answer")), newKey);
        QCOMPARE(keyAt(kOrigin), QByteArray());

        RoomcoreTesting::resetRoom();
        QCOMPARE(keyAt(again), QByteArray());
        QCOMPARE(access->teacherOrigin(), QString());
    }

    // The teacher's own program hands the key out and keeps its run key for its own server,
    // as does a member whose own server would be named.
    void theTeacherSharesHisServer()
    {
        UserManager::instance()->setUserId(kTeacher);
        UserManager::instance()->setRole(1);
        ClassAccessManager::instance()->shareAccess(kOrigin, kKey);
        const auto sent = RoomcoreTesting::sentSyncMessages(kTopic);
        QCOMPARE(sent.size(), 1);
        ClassAccessWire::Access read;
        QString error;
        QVERIFY2(ClassAccessWire::readAccess(sent.first().body, &read, &error), qPrintable(error));
        QCOMPARE(read.origin, kOrigin);
        QCOMPARE(read.key, kKey);

        // A student's program hands out nothing.
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        UserManager::instance()->setRole(0);
        ClassAccessManager::instance()->shareAccess(kOrigin, kKey);
        QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 1);
    }

    // Through a broker that vouches for the sender: a student's or a stranger's word on the
    // teacher's server (to send the members' requests elsewhere, or with a key of his own)
    // is refused; the teacher's, sent his way, is taken.
    void onlyTheTeacherIsHeard()
    {
        auto transport = std::make_unique<VouchedTransport>();
        VouchedTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        ClassAccessManager *access = ClassAccessManager::instance();
        QSignalSpy granted(access, &ClassAccessManager::accessGranted);
        net->arrive(kTeacher, kTopic, kAccess, accessBody(kOrigin, QString::fromLatin1(kKey)),
                    true);
        QCOMPARE(granted.size(), 1);
        for (const QString &sender : { QStringLiteral("s2"), QStringLiteral("a-3001") }) {
            net->arrive(sender, kTopic, kAccess,
                        accessBody(kOrigin, QString::fromLatin1(QByteArray(64, 'c'))));
            net->arrive(sender, kTopic, kAccess,
                        accessBody(QStringLiteral("http://127.0.0.1:5000"),
                                   QString::fromLatin1(QByteArray(64, 'c'))));
        }
        QCOMPARE(granted.size(), 1);
        QCOMPARE(keyAt(kOrigin), kKey);
        QCOMPARE(keyAt(QStringLiteral("http://127.0.0.1:5000")), QByteArray());
    }

    void badBodiesAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        const QString key = QString::fromLatin1(kKey);
        QTest::newRow("no origin") << QJsonObject { { "key", key } };
        QTest::newRow("no key") << QJsonObject { { "origin", kOrigin } };
        QTest::newRow("origin a number") << accessBody(4242, key);
        QTest::newRow("origin another host") << accessBody("http://evil.example:4242", key);
        QTest::newRow("origin a name for us") << accessBody("http://localhost:4242", key);
        QTest::newRow("origin over https") << accessBody("https://127.0.0.1:4242", key);
        QTest::newRow("origin without a port") << accessBody("http://127.0.0.1", key);
        QTest::newRow("origin at port 0") << accessBody("http://127.0.0.1:0", key);
        QTest::newRow("origin beyond the ports") << accessBody("http://127.0.0.1:65536", key);
        QTest::newRow("origin's port with a 0 ahead") << accessBody("http://127.0.0.1:04242", key);
        QTest::newRow("origin with a path") << accessBody(kOrigin + "/classmaterial/", key);
        QTest::newRow("origin with a user") << accessBody("http://u@127.0.0.1:4242", key);
        QTest::newRow("origin then a line") << accessBody(kOrigin + "\nhttp://evil.example", key);
        QTest::newRow("key too short") << accessBody(kOrigin, key.left(63));
        QTest::newRow("key too long") << accessBody(kOrigin, key + "a");
        QTest::newRow("key in capitals") << accessBody(kOrigin, key.toUpper());
        QTest::newRow("key not hexadecimal") << accessBody(kOrigin, key.left(63) + "g");
        QTest::newRow("key a number") << accessBody(kOrigin, 12345);
        QTest::newRow("key with a header's end") << accessBody(kOrigin, key.left(60) + "\r\nX:");
    }

    void badBodiesAreRefused()
    {
        QFETCH(QJsonObject, body);
        ClassAccessWire::Access access;
        QString error;
        QVERIFY(!ClassAccessWire::readAccess(body, &access, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains(QString::fromLatin1(kKey.left(16))), qPrintable(error));

        QSignalSpy granted(ClassAccessManager::instance(), &ClassAccessManager::accessGranted);
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, kAccess, body);
        QCOMPARE(granted.size(), 0);
        QCOMPARE(keyAt(kOrigin), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TstClassAccess)
#include "tst_classaccess.moc"
