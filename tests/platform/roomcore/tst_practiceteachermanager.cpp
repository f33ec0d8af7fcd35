// The teacher's side of the practice pages over the room: the teacher's records, cursor,
// scroll, scores and tutoring go out on the practice topic from the teacher's program
// alone; the teacher's program that comes back finds its kept records (erased and cleared
// ones gone) and hears the records of its other runs, never its own echo; what anyone but
// the teacher sends as the teacher's is refused.

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/practicerecordtext.h"
#include "roomcore/practiceteachermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/vouchedtransport.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

const QString kTopic = QStringLiteral("practice");
const QString kTeacher = QStringLiteral("t-1");
const QString kStudent = QStringLiteral("s-1");
const PracticeCanvasProtocolAlt kPage { QStringLiteral("A.12.3"), 12, 3 };

CanvasProtocolPtr stroke(int id, bool erased = false)
{
    std::vector<PointData> points { PointData(10, 20, 4), PointData(30, 40, 4) };
    points[1].state = PointData::End;
    auto record = std::make_shared<CanvasPenProtocol>(false, id, QColor(1, 2, 3), points,
                                                      CanvasProtocolBase::Pen);
    record->mark = erased;
    return record;
}

QJsonObject strokeBody(int id, bool erased = false)
{
    return PracticeRecordText::recordBody(*stroke(id, erased), kPage);
}

void beTeacher()
{
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
}

using Call = std::function<void(PracticeTeacherManager *)>;

} // namespace

Q_DECLARE_METATYPE(Call)

class TestPracticeTeacherManager : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(kTeacher);
        RoomcoreTesting::listInRoster(kStudent, QStringLiteral("Ada"));
    }

    // Each row: what the teacher's program does, and the messages it sends for it
    // ("type body" after the calls that come before it in the row are sent).
    void theTeachersCallsReachTheClass_data()
    {
        QTest::addColumn<Call>("before");
        QTest::addColumn<Call>("call");
        QTest::addColumn<QStringList>("sent");
        const Call nothing = [](PracticeTeacherManager *) {
        };
        const Call tutor = [](PracticeTeacherManager *m) {
            m->syncTutorControl(kStudent);
        };
        const Call drawn = [](PracticeTeacherManager *m) {
            m->addShape(stroke(7), &kPage);
        };
        QTest::newRow("live points") << nothing << Call([](PracticeTeacherManager *m) {
            m->addDrawPoint(stroke(7), &kPage);
        }) << QStringList { "teacherPen A.12.3 7" };
        QTest::newRow("a finished record")
            << nothing << drawn << QStringList { "teacherShape A.12.3 7" };
        QTest::newRow("an erased record") << drawn << Call([](PracticeTeacherManager *m) {
            m->eraseShape(stroke(7, true), &kPage);
        }) << QStringList { "teacherShape A.12.3 7 erased" };
        QTest::newRow("a record of no page")
            << nothing << Call([](PracticeTeacherManager *m) { m->addShape(stroke(7), nullptr); })
            << QStringList {};
        QTest::newRow("the cursor's tool")
            << nothing << Call([](PracticeTeacherManager *m) { m->setCursor("pencil"); })
            << QStringList { "cursor pencil hidden 0,0" };
        QTest::newRow("the cursor shown and moved") << Call([](PracticeTeacherManager *m) {
            m->setCursor("eraser");
        }) << Call([](PracticeTeacherManager *m) {
            m->showCursor(true);
            m->setCursorPos(300, 2000);
        }) << QStringList { "cursor eraser shown 0,0", "cursor eraser shown 300,2000" };
        QTest::newRow("the scroll")
            << nothing << Call([](PracticeTeacherManager *m) { m->setScrollOffset(877.5); })
            << QStringList { "scroll 877.5" };
        QTest::newRow("a score") << nothing << Call([](PracticeTeacherManager *m) {
            m->scoreQuestion("A.12.3", 9, 2);
        }) << QStringList { "score A.12.3 9 2" };
        QTest::newRow("tutoring a student") << nothing << tutor << QStringList { "tutor s-1" };
        QTest::newRow("tutoring no one")
            << nothing << Call([](PracticeTeacherManager *m) { m->syncTutorControl(QString()); })
            << QStringList {};
        QTest::newRow("the tutoring ends")
            << tutor << Call([](PracticeTeacherManager *m) { m->stopTutor(); })
            << QStringList { "tutorEnd" };
        QTest::newRow("ending no tutoring")
            << nothing << Call([](PracticeTeacherManager *m) { m->stopTutor(); }) << QStringList {};
        QTest::newRow("records taken back")
            << drawn << Call([](PracticeTeacherManager *m) { m->clearBoard(); })
            << QStringList { "teacherClear" };
        QTest::newRow("nothing to take back")
            << nothing << Call([](PracticeTeacherManager *m) { m->clearBoard(); })
            << QStringList {};
    }

    void theTeachersCallsReachTheClass()
    {
        QFETCH(Call, before);
        QFETCH(Call, call);
        QFETCH(QStringList, sent);
        beTeacher();
        PracticeTeacherManager *teacher = PracticeTeacherManager::instance();
        before(teacher);
        RoomcoreTesting::clearSentSyncMessages();
        call(teacher);
        QStringList said;
        for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(kTopic))
            said << describe(message);
        QCOMPARE(said, sent);
    }

    // A student's program sends none of the teacher's words.
    void aStudentsProgramSendsNothing()
    {
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(kStudent);
        PracticeTeacherManager *teacher = PracticeTeacherManager::instance();
        teacher->addDrawPoint(stroke(7), &kPage);
        teacher->addShape(stroke(7), &kPage);
        teacher->setCursor("pencil");
        teacher->setScrollOffset(10);
        teacher->scoreQuestion(kPage.dotAddress, 9, 1);
        teacher->syncTutorControl(kStudent);
        teacher->stopTutor();
        teacher->clearBoard();
        QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 0);
    }

    // Each row: the teacher's records as an earlier run of the teacher's program left
    // them (id, or -id for an erase, 0 for a clear), and the ids handed back on entering.
    void theTeacherComingBackFindsItsRecords_data()
    {
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<QList<int>>("restored");
        QTest::newRow("two records") << QList<int> { 7, 8 } << QList<int> { 7, 8 };
        QTest::newRow("one erased") << QList<int> { 7, 8, -7 } << QList<int> { 8 };
        QTest::newRow("taken back") << QList<int> { 7, 8, 0 } << QList<int> {};
        QTest::newRow("drawn after taken back") << QList<int> { 7, 0, 9 } << QList<int> { 9 };
    }

    void theTeacherComingBackFindsItsRecords()
    {
        QFETCH(QList<int>, kept);
        QFETCH(QList<int>, restored);
        beTeacher();
        PracticeTeacherManager *teacher = PracticeTeacherManager::instance();
        QSignalSpy live(teacher, &PracticeTeacherManager::onAddPenData);
        QSignalSpy handed(teacher, &PracticeTeacherManager::onRestoreCanvasData);
        for (int id : kept) {
            if (id == 0)
                RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "teacherClear");
            else
                RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "teacherShape",
                                                   strokeBody(qAbs(id), id < 0));
        }
        // As they come: a finished record to be kept, an erase to be done.
        QCOMPARE(handed.size(),
                 int(std::count_if(kept.begin(), kept.end(), [](int id) { return id > 0; })));
        QCOMPARE(live.size(),
                 int(std::count_if(kept.begin(), kept.end(), [](int id) { return id < 0; })));
        handed.clear();
        teacher->syncBoard();
        QCOMPARE(handed.size(), 0); // from the event loop
        if (restored.isEmpty()) {
            QVERIFY(!handed.wait(100));
            return;
        }
        QVERIFY(handed.wait());
        QList<int> ids;
        for (const auto &entry : handed.first().first().value<StringMap>()) {
            PracticeCanvasProtocolAlt page;
            const CanvasProtocolPtr record = PracticeRecordText::parse(entry.second, &page);
            QVERIFY(record);
            QCOMPARE(page.dotAddress, kPage.dotAddress);
            ids << record->id;
        }
        QCOMPARE(ids, restored);
    }

    // The teacher's program hears its own records come back and hands none of them on:
    // its pages have them.
    void theOwnEchoIsNotHandedBack()
    {
        beTeacher();
        PracticeTeacherManager *teacher = PracticeTeacherManager::instance();
        QSignalSpy live(teacher, &PracticeTeacherManager::onAddPenData);
        QSignalSpy handed(teacher, &PracticeTeacherManager::onRestoreCanvasData);
        teacher->addDrawPoint(stroke(7), &kPage);
        teacher->addShape(stroke(7), &kPage);
        teacher->eraseShape(stroke(8, true), &kPage);
        RoomcoreTesting::settleSync();
        QCOMPARE(live.size(), 0);
        QCOMPARE(handed.size(), 0);
        // A live point of another run of the teacher's program is drawn.
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, "teacherPen", strokeBody(9));
        QCOMPARE(live.size(), 1);
    }

    // Through a broker that vouches for the sender: the teacher's words come only the
    // teacher's way from the teacher; a student's are dropped, also when it speaks
    // straight to the manager; a record that is not a page's is refused.
    void onlyTheTeacherIsHeard_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("teacherWay");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("heard");
        QTest::newRow("the teacher") << kTeacher << true << strokeBody(7) << true;
        QTest::newRow("a student") << kStudent << false << strokeBody(7) << false;
        QTest::newRow("a student the teacher's way") << kStudent << true << strokeBody(7) << false;
        QJsonObject climbing = strokeBody(7);
        QJsonObject record = climbing.value("record").toObject();
        record.insert("dot", "../x");
        climbing.insert("record", record);
        QTest::newRow("a page name that climbs out") << kTeacher << true << climbing << false;
        QTest::newRow("no record") << kTeacher << true << QJsonObject { { "record", 5 } } << false;
    }

    void onlyTheTeacherIsHeard()
    {
        QFETCH(QString, sender);
        QFETCH(bool, teacherWay);
        QFETCH(QJsonObject, body);
        QFETCH(bool, heard);
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(QStringLiteral("s-2"));
        PracticeTeacherManager *teacher = PracticeTeacherManager::instance();
        QSignalSpy live(teacher, &PracticeTeacherManager::onAddPenData);
        auto transport = std::make_unique<VouchedTransport>();
        VouchedTransport *net = transport.get();
        RoomcoreTesting::setSyncTransport(std::move(transport));
        net->arrive(sender, kTopic, QStringLiteral("teacherPen"), body, teacherWay);
        QCOMPARE(live.size(), heard ? 1 : 0);
        // Past the channel: the manager asks the roster itself.
        RoomcoreTesting::setSyncTransport(nullptr);
        live.clear();
        RoomcoreTesting::receiveFromMember(sender, kTopic, QStringLiteral("teacherPen"), body);
        QCOMPARE(live.size(), heard ? 1 : 0);
    }

    // Each row: what a student's program hears on the practice topic ("sender kind [userId]",
    // the teacher being t-1), and the student the room status says is tutored after it.
    void everyMemberFollowsTheTutoring_data()
    {
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QString>("tutored");
        QTest::newRow("the teacher tutors") << QStringList { "t-1 tutor s-1" } << "s-1";
        QTest::newRow("another student next")
            << QStringList { "t-1 tutor s-1", "t-1 tutor s-3" } << "s-3";
        QTest::newRow("the tutoring ends") << QStringList { "t-1 tutor s-1", "t-1 tutorEnd" } << "";
        QTest::newRow("a student says it") << QStringList { "s-2 tutor s-1" } << "";
        QTest::newRow("a student ends it")
            << QStringList { "t-1 tutor s-1", "s-2 tutorEnd" } << "s-1";
        QTest::newRow("no one named") << QStringList { "t-1 tutor" } << "";
        QTest::newRow("no one named after someone")
            << QStringList { "t-1 tutor s-1", "t-1 tutor" } << "s-1";
    }

    void everyMemberFollowsTheTutoring()
    {
        QFETCH(QStringList, heard);
        QFETCH(QString, tutored);
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(QStringLiteral("s-2"));
        for (const QString &line : heard) {
            const QStringList words = line.split(QLatin1Char(' '));
            QJsonObject body;
            if (words.size() > 2)
                body.insert(QStringLiteral("userId"), words.at(2));
            RoomcoreTesting::receiveFromMember(words.at(0), kTopic, words.at(1), body);
        }
        const RoomStatusManager *status = RoomStatusManager::instance();
        QCOMPARE(status->isTutoring(), !tutored.isEmpty());
        QVERIFY(status->isTutorStudent(tutored));
        QCOMPARE(PracticeTeacherManager::instance()->tutorStudent(), tutored);
        // A student's program ends no tutoring.
        PracticeTeacherManager::instance()->stopTutor();
        QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 0);
        QCOMPARE(status->isTutoring(), !tutored.isEmpty());
    }

    // Through the loopback: the teacher's program says it tutors as it asks, and its own
    // words coming back keep it so until the tutoring ends.
    void theTeachersProgramFollowsItsTutoring()
    {
        beTeacher();
        PracticeTeacherManager *teacher = PracticeTeacherManager::instance();
        const RoomStatusManager *status = RoomStatusManager::instance();
        QSignalSpy changed(teacher, &PracticeTeacherManager::onTutorChanged);
        teacher->syncTutorControl(kStudent);
        QVERIFY(status->isTutorStudent(kStudent));
        RoomcoreTesting::settleSync();
        QVERIFY(status->isTutoring());
        QVERIFY(status->isTutorStudent(kStudent));
        QVERIFY(!status->isTutorStudent(QStringLiteral("s-3")));
        teacher->stopTutor();
        QVERIFY(!status->isTutoring());
        RoomcoreTesting::settleSync();
        QVERIFY(!status->isTutoring());
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toString(), kStudent);
        QCOMPARE(changed.at(1).at(0).toString(), QString());
    }

    // The teacher's program that comes back finds the tutoring its earlier run left running,
    // and can end it for the class.
    void theTeacherComingBackEndsTheTutoringItLeft()
    {
        beTeacher();
        RoomcoreTesting::receiveFromMember(kTeacher, kTopic, QStringLiteral("tutor"),
                                           { { QStringLiteral("userId"), kStudent } });
        QVERIFY(RoomStatusManager::instance()->isTutorStudent(kStudent));
        RoomcoreTesting::clearSentSyncMessages();
        PracticeTeacherManager::instance()->stopTutor();
        QCOMPARE(RoomcoreTesting::sentOfType(kTopic, QStringLiteral("tutorEnd")), 1);
        RoomcoreTesting::settleSync();
        QVERIFY(!RoomStatusManager::instance()->isTutoring());
    }

private:
    static QString describe(const SyncMessage &message)
    {
        const QJsonObject &body = message.body;
        QStringList words { message.type };
        if (body.contains("record")) {
            PracticeCanvasProtocolAlt page;
            const CanvasProtocolPtr record
                = PracticeRecordText::parseRecordBody(body, &page, nullptr);
            if (!record)
                return message.type + QStringLiteral(" unreadable");
            words << page.dotAddress << QString::number(record->id);
            if (record->mark)
                words << QStringLiteral("erased");
        } else if (message.type == QLatin1String("cursor")) {
            words << body.value("name").toString()
                  << (body.value("shown").toBool() ? QStringLiteral("shown")
                                                   : QStringLiteral("hidden"))
                  << QStringLiteral("%1,%2")
                         .arg(body.value("x").toDouble())
                         .arg(body.value("y").toDouble());
        } else if (message.type == QLatin1String("scroll")) {
            words << QString::number(body.value("offset").toDouble());
        } else if (message.type == QLatin1String("score")) {
            words << body.value("dot").toString()
                  << QString::number(body.value("questionId").toInt())
                  << QString::number(body.value("score").toInt());
        } else if (message.type == QLatin1String("tutor")) {
            words << body.value("userId").toString();
        }
        return words.join(QLatin1Char(' '));
    }
};

QTEST_MAIN(TestPracticeTeacherManager)
#include "tst_practiceteachermanager.moc"
