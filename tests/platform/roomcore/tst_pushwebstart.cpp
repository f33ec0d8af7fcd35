// The pushed page's start ("startTime", seconds) as a member reads it from the teacher's
// "push": a whole number of seconds or none; anything else refuses the push, and a number
// is checked against its range before it is converted.
#include "roomcore/pushwebmanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kTeacher = QStringLiteral("t1");

} // namespace

class TstPushWebStart : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(kTeacher);
        UserManager::instance()->setTeacherId(kTeacher);
    }

    void startTimeIsReadWithinItsRange_data()
    {
        QTest::addColumn<QJsonValue>("startTime");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("seconds") << QJsonValue(1700000000.0) << true << qint64(1700000000);
        QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << true << qint64(0);
        QTest::newRow("zero") << QJsonValue(0) << true << qint64(0);
        QTest::newRow("negative") << QJsonValue(-5) << false << qint64(0);
        QTest::newRow("fractional") << QJsonValue(1.5) << false << qint64(0);
        QTest::newRow("text") << QJsonValue(QStringLiteral("1700000000")) << false << qint64(0);
        QTest::newRow("past any integer") << QJsonValue(3e27) << false << qint64(0);
        QTest::newRow("the largest double")
            << QJsonValue(1.7976931348623157e308) << false << qint64(0);
        QTest::newRow("far below zero") << QJsonValue(-1e300) << false << qint64(0);
    }

    // The teacher's client finds its own push as it enters again and is told of it with
    // its start.
    void startTimeIsReadWithinItsRange()
    {
        QFETCH(QJsonValue, startTime);
        QFETCH(bool, taken);
        QFETCH(qint64, seconds);
        QJsonObject push { { QStringLiteral("kind"), QStringLiteral("web") },
                           { QStringLiteral("url"), QStringLiteral("https://example.org/p") },
                           { QStringLiteral("title"), QStringLiteral("page") } };
        if (!startTime.isUndefined())
            push.insert(QStringLiteral("startTime"), startTime);
        PushWebManagerBase *manager = TeacherPushWebManager::instance();
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("pushweb"),
                                           QStringLiteral("push"), push);
        QCOMPARE(manager->hasPushedPage(), taken);
        QSignalSpy told(manager, &PushWebManagerBase::onInit);
        manager->syncInfo();
        QTest::qWait(0);
        QCOMPARE(told.size(), taken ? 1 : 0);
        if (taken)
            QCOMPARE(told.first().at(4).toLongLong(), seconds);
    }
};

QTEST_GUILESS_MAIN(TstPushWebStart)
#include "tst_pushwebstart.moc"
