// Notices for the teacher on the "notify" topic and the teacher's acknowledgement.
#include "roomcore/teachernotifymanager.h"

#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/syncchannel.h"
#include "roomcore/usermanager.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kTopic = QStringLiteral("notify");

// The time travels as a JSON number. A double holds millisecond times of this size exactly, being
// far below 2^53, so teacherIsToldWhileSyncing() can compare it to the last digit.
QJsonObject notice(const QString &msgId, qint64 timeMs, const QString &text)
{
    return { { QStringLiteral("msgId"), msgId },
             { QStringLiteral("time"), double(timeMs) },
             { QStringLiteral("text"), text } };
}

const QString kStaff = QStringLiteral("staff-1");

// The default sender is one the room accepts, so a test that leaves it out can only be refused for
// its body, its rate or the manager's state.
void sendNotice(const QJsonObject &body, const QString &sender = kStaff)
{
    RoomcoreTesting::receiveFromMember(sender, kTopic, QStringLiteral("notice"), body);
}

} // namespace

// Notices are injected as frames from a member and observed through notifyRestored, whose
// arguments are the id, the time and the text. The manager tells nothing until syncInfo() has been
// called, so tests expecting a refusal call it first; otherwise they would pass without reaching
// the check they are about. Receipts go the other way: the manager sends one, and the notice
// counts as read once it has come back through the room.
class TstTeacherNotifyManager : public QObject
{
    Q_OBJECT
private slots:
    // Enters as the teacher, with one student in the roster and one member of staff, before each
    // test and each data row.
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
        // The student is listed so that the row refusing him shows that being known to the room is
        // not enough.
        RoomcoreTesting::listInRoster(QStringLiteral("s1"), QStringLiteral("Ben"));
        User staff;
        staff.userId = kStaff;
        staff.nickname = QStringLiteral("Ms Ho");
        // Assigned rather than appended, so the list holds this one entry whatever was there
        // before.
        DataCenter::instance()->getClassroomModel()->staff = { staff };
    }

    // The staff list belongs to the shared classroom model and not to this object, so it is
    // emptied after each test, along with any entry a test appended itself.
    void cleanup() { DataCenter::instance()->getClassroomModel()->staff.clear(); }

    // The list shows a notice's text alone: only the staff the room names may send one.
    void noticeOnlyFromTheRoomsStaff_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("told");
        QTest::newRow("the room's staff") << kStaff << true;
        QTest::newRow("a student of the roster") << "s1" << false;
        QTest::newRow("a member the room does not name") << "x9" << false;
        // Even the teacher's own id is refused, since it is not in the staff list.
        QTest::newRow("the teacher") << "t1" << false;
        QTest::newRow("no sender") << "" << false;
    }

    void noticeOnlyFromTheRoomsStaff()
    {
        QFETCH(QString, sender);
        QFETCH(bool, told);
        TeacherNotifyManager::instance()->syncInfo();
        QSignalSpy restored(TeacherNotifyManager::instance(),
                            &TeacherNotifyManager::notifyRestored);
        sendNotice(
            notice(QStringLiteral("m1"), 1700000000000, QStringLiteral("the class ends now")),
            sender);
        QCOMPARE(restored.size(), told ? 1 : 0);
    }

    // The limit is taken from the manager's constant, so the rows at and just over it follow when
    // it changes.
    void noticeLengthIsBounded_data()
    {
        QTest::addColumn<int>("chars");
        QTest::addColumn<bool>("told");
        QTest::newRow("at the limit") << TeacherNotifyManager::kMaxNoticeChars << true;
        QTest::newRow("one over") << TeacherNotifyManager::kMaxNoticeChars + 1 << false;
        QTest::newRow("200,000") << 200000 << false;
    }

    void noticeLengthIsBounded()
    {
        QFETCH(int, chars);
        QFETCH(bool, told);
        TeacherNotifyManager::instance()->syncInfo();
        QSignalSpy restored(TeacherNotifyManager::instance(),
                            &TeacherNotifyManager::notifyRestored);
        sendNotice(notice(QStringLiteral("m1"), 1700000000000, QString(chars, QLatin1Char('a'))));
        QCOMPARE(restored.size(), told ? 1 : 0);
    }

    // A burst of notices from one of the staff: the first few are told, the rest refused
    // (the rate fills again over seconds); another of the staff still gets through.
    void noticesHaveARateOfTheirOwn()
    {
        // The list keeps a copy, so second stays usable for its id further down.
        User second;
        second.userId = QStringLiteral("staff-2");
        DataCenter::instance()->getClassroomModel()->staff.append(second);
        TeacherNotifyManager::instance()->syncInfo();
        QSignalSpy restored(TeacherNotifyManager::instance(),
                            &TeacherNotifyManager::notifyRestored);
        // Each notice has an id of its own, so none can be held back as a repeat and only the rate
        // is left to refuse them. The exact count needs the loop to finish before the rate has
        // refilled by a whole notice.
        for (int i = 0; i < 1000; ++i)
            sendNotice(notice(QStringLiteral("m%1").arg(i), 1700000000000, QStringLiteral("t")));
        QCOMPARE(restored.size(), int(TeacherNotifyManager::kNoticeRate.burst));
        sendNotice(notice(QStringLiteral("other"), 1700000000000, QStringLiteral("t")),
                   second.userId);
        // One more than the burst: the second sender's budget was untouched by the first one's
        // flood.
        QCOMPARE(restored.size(), int(TeacherNotifyManager::kNoticeRate.burst) + 1);
    }

    // A notice the teacher has read, sent again and again (a sender retrying), takes
    // nothing from the rate: a new notice after it is still told.
    void aReadNoticeSentAgainLeavesTheRate()
    {
        TeacherNotifyManager *notify = TeacherNotifyManager::instance();
        notify->syncInfo();
        QSignalSpy restored(notify, &TeacherNotifyManager::notifyRestored);
        sendNotice(notice(QStringLiteral("read"), 1700000000000, QStringLiteral("t")));
        QCOMPARE(restored.size(), 1);
        notify->notifyReceiptAdd(QStringLiteral("read"));
        // The loop below must not start before the receipt is back, or the repeats could still be
        // handled as unread notices.
        bool echoed = false; // the receipt comes back through the room
        QObject watcher;
        SyncChannel::instance()->subscribe(kTopic, &watcher, [&echoed](const SyncMessage &m) {
            echoed = echoed || m.type == QLatin1String("receipt");
        });
        QTRY_VERIFY(echoed);
        // Three times the burst: if repeats of a read notice were charged, the budget would be
        // gone and the new notice below refused.
        for (int i = 0; i < 3 * int(TeacherNotifyManager::kNoticeRate.burst); ++i)
            sendNotice(notice(QStringLiteral("read"), 1700000000000, QStringLiteral("t")));
        sendNotice(notice(QStringLiteral("new"), 1700000000000, QStringLiteral("t")));
        // The first telling of "read" and the one of "new"; the repeats added none.
        QCOMPARE(restored.size(), 2);
        QCOMPARE(restored.last().first().toString(), QStringLiteral("new"));
    }

    void teacherIsToldWhileSyncing()
    {
        TeacherNotifyManager *notify = TeacherNotifyManager::instance();
        QSignalSpy restored(notify, &TeacherNotifyManager::notifyRestored);
        // The same id is used before and after syncInfo(): a notice that comes too early is not
        // told, and does not stop the same one from being told later.
        sendNotice(notice(QStringLiteral("m1"), 1700000000123, QStringLiteral("请注意课堂纪律")));
        QVERIFY(restored.isEmpty()); // not syncing yet

        notify->syncInfo();
        sendNotice(notice(QStringLiteral("m1"), 1700000000123, QStringLiteral("请注意课堂纪律")));
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.at(0).at(0).toString(), QStringLiteral("m1"));
        QCOMPARE(restored.at(0).at(1).toLongLong(), 1700000000123);
        QCOMPARE(restored.at(0).at(2).toString(), QStringLiteral("请注意课堂纪律"));

        notify->stopSync();
        sendNotice(notice(QStringLiteral("m2"), 1700000000123, QStringLiteral("later")));
        QCOMPARE(restored.size(), 1);
    }

    void studentIsNeverTold()
    {
        // Only the role changes; the user id is still the teacher's, so the role alone must keep
        // the manager silent.
        UserManager::instance()->setRole(0);
        TeacherNotifyManager::instance()->syncInfo();
        QSignalSpy restored(TeacherNotifyManager::instance(),
                            &TeacherNotifyManager::notifyRestored);
        sendNotice(notice(QStringLiteral("m1"), 1700000000000, QStringLiteral("text")));
        QVERIFY(restored.isEmpty());
    }

    void badNoticeIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        const QJsonObject good = notice(QStringLiteral("m1"), 1700000000000, QStringLiteral("t"));
        // Both helpers work on their own copy of a valid body and change a single field, so a
        // refusal can only be due to that field.
        auto without = [good](const char *key) {
            QJsonObject body = good;
            body.remove(QLatin1String(key));
            return body;
        };
        auto with = [good](const char *key, const QJsonValue &value) {
            QJsonObject body = good;
            body.insert(QLatin1String(key), value);
            return body;
        };
        QTest::newRow("no id") << without("msgId");
        // A null QString becomes an empty JSON string, so the key stays present, unlike in the row
        // above.
        QTest::newRow("empty id") << with("msgId", QString());
        QTest::newRow("id a number") << with("msgId", 7);
        QTest::newRow("no text") << without("text");
        QTest::newRow("text an object") << with("text", QJsonObject());
        QTest::newRow("no time") << without("time");
        // The right digits but the wrong JSON type: the number must not be read out of a text.
        QTest::newRow("time a text") << with("time", QStringLiteral("1700000000000"));
        QTest::newRow("time negative") << with("time", -1);
        QTest::newRow("time fractional") << with("time", 1.5);
        // A finite double, yet far beyond what a qint64 holds (about 9.2e18), so it has to be
        // refused before any conversion.
        QTest::newRow("time too large") << with("time", 1e300);
    }

    void badNoticeIsRefused()
    {
        QFETCH(QJsonObject, body);
        TeacherNotifyManager::instance()->syncInfo();
        QSignalSpy restored(TeacherNotifyManager::instance(),
                            &TeacherNotifyManager::notifyRestored);
        sendNotice(body);
        QVERIFY(restored.isEmpty());
    }

    void receiptTravelsAndTheNoticeIsNotToldAgain()
    {
        TeacherNotifyManager *notify = TeacherNotifyManager::instance();
        notify->syncInfo();
        QSignalSpy restored(notify, &TeacherNotifyManager::notifyRestored);

        notify->notifyReceiptAdd(QStringLiteral("m1"));
        // The call is checked twice, as recorded by the test support and as the message that
        // really went out on the topic.
        const auto calls = RoomcoreTesting::calls(QStringLiteral("TeacherNotifyManager"),
                                                  QStringLiteral("notifyReceiptAdd"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().args, (QVariantList { QStringLiteral("m1") }));
        const auto sent = RoomcoreTesting::sentSyncMessages(kTopic);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().type, QStringLiteral("receipt"));
        QCOMPARE(sent.first().body.value(QStringLiteral("msgId")).toString(), QStringLiteral("m1"));

        // The receipt comes back through the room (after the manager, which subscribed
        // first); from then on m1 is read.
        bool echoed = false;
        QObject watcher;
        SyncChannel::instance()->subscribe(kTopic, &watcher, [&echoed](const SyncMessage &m) {
            echoed = echoed || m.type == QLatin1String("receipt");
        });
        QTRY_VERIFY(echoed);
        // Drops whatever was counted so far, so the check below sees only the two notices sent
        // next.
        restored.clear();
        sendNotice(notice(QStringLiteral("m1"), 1700000000000, QStringLiteral("again")));
        // Shows that m1 stayed silent because it was read, not because the manager had stopped
        // telling.
        sendNotice(notice(QStringLiteral("m2"), 1700000000000, QStringLiteral("new")));
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first().at(0).toString(), QStringLiteral("m2"));
    }
};

// Creates a QCoreApplication without a GUI; the QTRY_VERIFY waits need its event loop for the
// receipt to come back.
QTEST_GUILESS_MAIN(TstTeacherNotifyManager)
#include "tst_teachernotifymanager.moc"
