// Whose question-page answer a key is: a student sends only the hash of her key, and the
// teacher's program takes a key for a member only when that member sent its hash.

#include "roomcore/answerkeymanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TstAnswerKeyManager : public QObject
{
    Q_OBJECT
private slots:
    void init() { RoomcoreTesting::resetRoom(); }

    void aStudentSendsOnlyTheHashOfHerKey()
    {
        UserManager::instance()->setUserId(QStringLiteral("s1"));
        AnswerKeyManager *keys = AnswerKeyManager::instance();
        const QString key = keys->ownKey();
        QCOMPARE(key.size(), 32);
        QCOMPARE(keys->ownKey(), key);
        keys->publishOwnKey();
        const QVector<SyncMessage> sent = RoomcoreTesting::sentSyncMessages("interactive");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().type, QStringLiteral("answerKey"));
        QVERIFY(!QJsonDocument(sent.first().body).toJson().contains(key.toUtf8()));

        // What the teacher hears from her.
        RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("interactive"),
                                           QStringLiteral("answerKey"), sent.first().body);
        QVERIFY(keys->holds(QStringLiteral("s1"), key));
        QVERIFY(!keys->holds(QStringLiteral("s1"), key.left(31)));
        QVERIFY(!keys->holds(QStringLiteral("s1"), QString()));
        QVERIFY(!keys->holds(QStringLiteral("s2"), key));
    }

    void aKeyAnswersOnlyForItsSender()
    {
        AnswerKeyManager *keys = AnswerKeyManager::instance();
        const QString ada = QStringLiteral("ada-key");
        const QString ben = QStringLiteral("ben-key");
        RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("interactive"),
                                           QStringLiteral("answerKey"),
                                           AnswerKeyManager::body(ada));
        // Ben sends his own hash with Ada's id in the body: it stays his.
        QJsonObject claim = AnswerKeyManager::body(ben);
        claim.insert(QStringLiteral("userId"), QStringLiteral("s1"));
        RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), QStringLiteral("interactive"),
                                           QStringLiteral("answerKey"), claim);
        QVERIFY(keys->holds(QStringLiteral("s1"), ada));
        QVERIFY(!keys->holds(QStringLiteral("s1"), ben));
        QVERIFY(keys->holds(QStringLiteral("s2"), ben));
        // A new key of a member (its program ran again) replaces the old one.
        RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("interactive"),
                                           QStringLiteral("answerKey"),
                                           AnswerKeyManager::body(QStringLiteral("ada-again")));
        QVERIFY(!keys->holds(QStringLiteral("s1"), ada));
        QVERIFY(keys->holds(QStringLiteral("s1"), QStringLiteral("ada-again")));
    }

    void badHashesAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        const QString good = AnswerKeyManager::body(QStringLiteral("k")).value("hash").toString();
        QTest::newRow("none") << QJsonObject();
        QTest::newRow("a number") << QJsonObject { { "hash", 5 } };
        QTest::newRow("short") << QJsonObject { { "hash", good.left(63) } };
        QTest::newRow("upper case") << QJsonObject { { "hash", good.toUpper() } };
        QTest::newRow("not hexadecimal")
            << QJsonObject { { "hash", QString(64, QLatin1Char('g')) } };
        QTest::newRow("empty") << QJsonObject { { "hash", QString() } };
    }

    void badHashesAreRefused()
    {
        QFETCH(QJsonObject, body);
        QVERIFY(!AnswerKeyManager::readHash(body, nullptr, nullptr));
        RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("interactive"),
                                           QStringLiteral("answerKey"), body);
        // Nothing was taken: not even an empty key answers for the member.
        QVERIFY(!AnswerKeyManager::instance()->holds(QStringLiteral("s1"), QString()));
        QVERIFY(!AnswerKeyManager::instance()->holds(QStringLiteral("s1"), QStringLiteral("k")));
    }
};

QTEST_GUILESS_MAIN(TstAnswerKeyManager)
#include "tst_answerkeymanager.moc"
