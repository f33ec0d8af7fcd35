// The web courseware's page state between the members: the teacher's values (and those
// of a student the teacher lets work the courseware) reach the others for the page the
// class shows, a repeated or foreign word changes nothing, the state is handed over whole,
// and a member's own change is not handed back to its page.

#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentcoursewaremanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/usermanager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kTeacher = QStringLiteral("t-1");
const QString kStudent = QStringLiteral("s-1");
const QString kOther = QStringLiteral("s-2");
const QString kPage = QStringLiteral("http://127.0.0.1:8080/classmaterial/web/go/index.html");
// This page is not put on show by the tests here; values sent for it stand for words about a page
// the class is not looking at.
const QString kOtherPage = QStringLiteral("http://127.0.0.1:8080/classmaterial/web/chess/a.html");

// One message heard, written "sender type page key [value]": type "web" names the page
// (key and value unused), "auth" lets the key's member work the courseware, "data" sets a
// value, "gone" removes one, "number" sends a number for a value.
void hear(const QString &line)
{
    // The line is split at single spaces, so a key or value cannot itself hold one. part.value()
    // gives an empty string for a missing word, which lets short lines such as "t-1 web this" be
    // read without an index check.
    const QStringList part = line.split(QLatin1Char(' '));
    const QString sender = part.value(0);
    const QString type = part.value(1);
    // Only the word "other" picks the second page; "this" is plain filler and falls through to
    // kPage, also in "auth" lines, where the page goes unused.
    const QString page = part.value(2) == QLatin1String("other") ? kOtherPage : kPage;
    const QString key = part.value(3);
    const QString value = part.value(4);
    const QString topic = QStringLiteral("courseware");
    if (type == QLatin1String("web")) {
        RoomcoreTesting::receiveFromMember(sender, topic, type,
                                           { { "url", page }, { "title", "Go" } });
    } else if (type == QLatin1String("auth")) {
        RoomcoreTesting::receiveFromMember(sender, topic, type,
                                           { { "userId", key }, { "add", true } });
    } else if (type == QLatin1String("data")) {
        RoomcoreTesting::receiveFromMember(
            sender, topic, type, { { "page", page }, { "key", key }, { "value", value } });
    } else if (type == QLatin1String("gone")) {
        // A removal travels as the same "data" message as a change, told apart by "removed" being
        // true and by having no value.
        RoomcoreTesting::receiveFromMember(
            sender, topic, QStringLiteral("data"),
            { { "page", page }, { "key", key }, { "removed", true } });
    } else if (type == QLatin1String("number")) {
        // The 7 goes out as a number where the "data" branch sends a string, so the receiver meets
        // a value of the wrong type under an otherwise valid page and key.
        RoomcoreTesting::receiveFromMember(sender, topic, QStringLiteral("data"),
                                           { { "page", page }, { "key", key }, { "value", 7 } });
    }
}

// Asks the room for its whole state through syncData(true) and returns the text carried by the
// first onInitData. When no signal comes within two seconds it returns "(none)", so a missing
// answer cannot pass for the empty state "{}".
QString initialState(CoursewareManagerBase *room)
{
    QSignalSpy init(room, &CoursewareManagerBase::onInitData);
    room->syncData(true);
    // QSignalSpy::wait() counts only signals that arrive while it waits. The answer therefore has
    // to come through the event loop after syncData() has returned; one emitted inside the call
    // would end here as "(none)".
    if (!init.wait(2000))
        return QStringLiteral("(none)");
    return init.first().first().toString();
}

} // namespace

class TstCoursewareData : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Qt Test runs init() before each test function and each data row. The managers are shared
        // instances that outlive a row, so the room is reset first and the teacher's id is set
        // afterwards, where the reset cannot undo it.
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(kTeacher);
    }

    void studentHearsThePageValues_data()
    {
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QStringList>("told"); // "key=value" changed, "-key" removed
        QTest::addColumn<QString>("state"); // what syncData hands over afterwards

        // Shared by the rows in which the teacher puts kPage on show; its place in the list
        // decides whether values come before or after the page.
        const QString web = QStringLiteral("t-1 web this");
        QTest::newRow("a teacher's value") << QStringList { web, "t-1 data this 2,3 1" }
                                           << QStringList { "2,3=1" } << R"({"2,3":"1"})";
        QTest::newRow("the same value twice is told once")
            << QStringList { web, "t-1 data this 2,3 1", "t-1 data this 2,3 1" }
            << QStringList { "2,3=1" } << R"({"2,3":"1"})";
        QTest::newRow("a value changed")
            << QStringList { web, "t-1 data this 2,3 1", "t-1 data this 2,3 2" }
            << QStringList { "2,3=1", "2,3=2" } << R"({"2,3":"2"})";
        // Both steps are told in order, first "turn=2" and then "-turn", and the state ends as an
        // empty object without a leftover key.
        QTest::newRow("a value taken back")
            << QStringList { web, "t-1 data this turn 2", "t-1 gone this turn" }
            << QStringList { "turn=2", "-turn" } << "{}";
        QTest::newRow("taking back a value never set")
            << QStringList { web, "t-1 gone this turn" } << QStringList {} << "{}";
        QTest::newRow("another page's value")
            << QStringList { web, "t-1 data other 2,3 1" } << QStringList {} << "{}";
        QTest::newRow("a student not let work the courseware")
            << QStringList { web, "s-2 data this 2,3 1" } << QStringList {} << "{}";
        // In "t-1 auth this s-2" the sender is the teacher and the fourth word is the member being
        // let in. The same kind of message from s-2 that the row above expects to be ignored now
        // counts.
        QTest::newRow("a student the teacher lets work it")
            << QStringList { web, "t-1 auth this s-2", "s-2 data this 2,3 2" }
            << QStringList { "2,3=2" } << R"({"2,3":"2"})";
        QTest::newRow("a value that is no text")
            << QStringList { web, "t-1 number this 2,3" } << QStringList {} << "{}";
        // The value arrives while no page is shown, so no update is signalled, not even when the
        // page comes. It is found only in the state handed over afterwards.
        QTest::newRow("values heard before the page are kept for it")
            << QStringList { "t-1 data this 4,4 2", web } << QStringList {} << R"({"4,4":"2"})";
        // The expected state is "{}" and not "(none)": syncData() must answer even without a page,
        // and the value heard for kPage must not show up in it.
        QTest::newRow("no page shown")
            << QStringList { "t-1 data this 4,4 2" } << QStringList {} << "{}";
    }

    void studentHearsThePageValues()
    {
        QFETCH(QStringList, heard);
        QFETCH(QStringList, told);
        QFETCH(QString, state);
        // Role 0 goes with the student manager here and role 1 with the teacher manager further
        // down; role and user id are set before the instance is fetched.
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(kStudent);
        CoursewareManagerBase *room = StudentCoursewareManager::instance();
        QStringList seen;
        // Both lambdas write to the local list, so changes and removals land in one sequence and
        // their order relative to each other is checked too.
        connect(room, &CoursewareManagerBase::onUpdateData, this,
                [&](const QString &key, const QString &value) { seen << key + "=" + value; });
        connect(room, &CoursewareManagerBase::onRemoveData, this,
                [&](const QString &key) { seen << "-" + key; });
        for (const QString &line : heard)
            hear(line);
        // The comparison follows the last hear() with no wait between, so the signals have to be
        // emitted while the message is being received.
        QCOMPARE(seen, told);
        QCOMPARE(initialState(room), state);
        // The room and this test object both outlive the function, while the lambdas hold a
        // reference to the local list. Without the disconnect, the next row's signals would write
        // to a list that no longer exists.
        disconnect(room, nullptr, this, nullptr);
    }

    void teachersOwnChangesGoOutOnce()
    {
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(kTeacher);
        TeacherCoursewareManager *room = TeacherCoursewareManager::instance();
        room->updateData(QStringLiteral("2,3"), QStringLiteral("1")); // no page yet
        QCOMPARE(RoomcoreTesting::sentOfType(QStringLiteral("courseware"), QStringLiteral("data")),
                 0);

        room->setUrl(kPage, QStringLiteral("Go"));
        // The page change is settled before the spies are made, so whatever showing the page
        // causes is not counted among the updates and removals.
        RoomcoreTesting::settleSync();
        QSignalSpy updates(room, &CoursewareManagerBase::onUpdateData);
        QSignalSpy removals(room, &CoursewareManagerBase::onRemoveData);
        room->updateData(QStringLiteral("2,3"), QStringLiteral("1"));
        room->updateData(QStringLiteral("turn"), QStringLiteral("2"));
        room->removeData(QStringLiteral("turn"));
        RoomcoreTesting::settleSync();

        const QVector<SyncMessage> sent
            = RoomcoreTesting::sentSyncMessages(QStringLiteral("courseware"));
        QStringList words;
        // The topic also carries other message types, such as the one for the shown page, so only
        // "data" messages are turned into words.
        for (const SyncMessage &message : sent) {
            if (message.type != QLatin1String("data"))
                continue;
            QCOMPARE(message.body.value("page").toString(), kPage);
            words << message.body.value("key").toString() + "="
                    + (message.body.value("removed").toBool()
                           ? QStringLiteral("(removed)")
                           : message.body.value("value").toString());
        }
        // Comparing the whole list checks number and order together: three calls give three
        // messages, and the removal of "turn" follows its setting.
        QCOMPARE(words, (QStringList { "2,3=1", "turn=2", "turn=(removed)" }));
        // The echoes are the page's own changes: nothing goes back to it.
        QCOMPARE(updates.size(), 0);
        QCOMPARE(removals.size(), 0);
        QCOMPARE(initialState(room), QStringLiteral(R"({"2,3":"1"})"));
    }

    void theEndOfThePageDropsItsValues()
    {
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(kStudent);
        CoursewareManagerBase *room = StudentCoursewareManager::instance();
        hear(QStringLiteral("t-1 web this"));
        hear(QStringLiteral("t-1 data this 2,3 1"));
        // The message ends the page without a body. The same address is then shown again, which
        // proves that the value was dropped and not just hidden while no page was on show.
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("courseware"),
                                           QStringLiteral("webEnd"));
        hear(QStringLiteral("t-1 web this"));
        QCOMPARE(initialState(room), QStringLiteral("{}"));
    }
};

QTEST_GUILESS_MAIN(TstCoursewareData)
#include "tst_coursewaredata.moc"
