// A student's program writing with a recorded dot pen says what a pen link says: the page
// the pen is on before its points, the points as they come with their states, and each
// stroke whole once the pen lifts.  What it sends reaches a teacher's program as that
// student's pages and strokes, in the recording's places.  A teacher's program writes
// nothing.

#include "roomcore/penrecording.h"
#include "roomcore/penreplay.h"
#include "roomcore/practicerecordtext.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Replays a fixed recording through PenReplay as a student and checks the practice messages it
// sends, then feeds those same messages to the manager in the teacher's role and checks its
// signals. The room, the user and the log of sent messages are shared by the whole process, so
// init() resets them before each test, and a test picks its role before it starts a replay or
// sends anything. The last two tests also call PracticeStudentManager directly, to check that it
// refuses a teacher and splits a large batch.
PenRecording::Sample at(qint64 t, const QString &dot, double x, double y, PointData::State state)
{
    PenRecording::Sample sample;
    sample.timeMs = t;
    // Any dot name but "A.1" becomes page 2; the teacher's test reads that 2 back as pageId for
    // A.2.
    sample.page = { dot, 1, dot == QLatin1String("A.1") ? 1 : 2 };
    sample.point = PointData(x, y, 3);
    // The constructor is given no state, so it is set afterwards; the state strings checked below
    // depend on it.
    sample.point.state = state;
    return sample;
}

// Two strokes on page A.1, one on A.2.
QVector<PenRecording::Sample> recording()
{
    // The samples carry no stroke ids and no page-change event: the replay has to derive both from
    // Begin, End and the page of each sample. The jump from 1 to 60 ms lies inside the first
    // stroke, so its points may be sent in more than one part.
    return { at(0, "A.1", 10, 10, PointData::Begin),   at(1, "A.1", 20, 10, PointData::Move),
             at(60, "A.1", 30, 10, PointData::Move),   at(61, "A.1", 40, 10, PointData::End),
             at(70, "A.1", 50, 50, PointData::Begin),  at(71, "A.1", 60, 60, PointData::End),
             at(120, "A.2", 70, 70, PointData::Begin), at(121, "A.2", 80, 80, PointData::End) };
}

// Role 0 is the student's side in these tests and role 1 the teacher's. Call it before start() or
// a send, because a program in the teacher's role is refused there.
void becomeStudent(const QString &userId)
{
    UserManager::instance()->setRole(0);
    UserManager::instance()->setUserId(userId);
}

} // namespace

class TestPenReplay : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The reset comes before the ids and the roster are filled in, and keeps messages of an
        // earlier test out of the counts.
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
        RoomcoreTesting::listInRoster(QStringLiteral("t-1"), QStringLiteral("Lin"), 1);
        RoomcoreTesting::listInRoster(QStringLiteral("s-1"), QStringLiteral("Ada"));
    }

    void theStudentsPenSaysPagesPointsAndStrokes()
    {
        becomeStudent(QStringLiteral("s-1"));
        PenReplay replay;
        // The spy is attached before start(), so the signal cannot be missed.
        QSignalSpy finished(&replay, &PenReplay::finished);
        QVERIFY(replay.start(recording()));
        // The recording spans 121 ms; 5000 is only the upper limit of the wait.
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), true);

        // The pages and whole strokes, in order, and the live points of each stroke with
        // their states (in one part or several, as the pen's points fall into ticks), all
        // before the stroke comes whole.
        QStringList said;
        // States are appended per stroke id across messages, so a stroke sent as 01 and then 12
        // still reads 0112.
        QMap<int, QString> states;
        QMap<int, QVector<QPointF>> strokes;
        for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages("practice")) {
            PracticeCanvasProtocolAlt page;
            if (message.type == QLatin1String("status")) {
                QVERIFY(PracticeRecordText::readPage(message.body, &page));
                said << "status " + page.dotAddress;
            } else if (message.type == QLatin1String("pen")) {
                for (const QJsonValue &value : message.body.value("records").toArray()) {
                    const CanvasProtocolPtr record = PracticeRecordText::parse(
                        QJsonDocument(value.toObject()).toJson(), &page);
                    QVERIFY(record);
                    // Only the shape branch fills strokes, so finding the id here means the whole
                    // stroke went out before one of its live points.
                    QVERIFY2(!strokes.contains(record->id), "points after the whole stroke");
                    // The last thing said must belong to the same page: for stroke 2 that is
                    // "shape A.1 1", for stroke 3 it is "status A.2".
                    QVERIFY(said.last() == "status " + page.dotAddress
                            || said.last().startsWith("shape " + page.dotAddress));
                    for (const PointData &point : record->points)
                        states[record->id] += QString::number(point.state);
                }
            } else if (message.type == QLatin1String("shape")) {
                QByteArray text;
                const CanvasProtocolPtr record
                    = PracticeRecordText::parseRecordBody(message.body, &page, &text);
                QVERIFY(record);
                said << QStringLiteral("shape %1 %2").arg(page.dotAddress).arg(record->id);
                for (const PointData &point : record->points)
                    strokes[record->id] << QPointF(point.x, point.y);
            }
        }
        // A page is announced when it changes, not per stroke: stroke 2 stays on A.1 and gets no
        // second status.
        QCOMPARE(said,
                 (QStringList { "status A.1", "shape A.1 1", "shape A.1 2", "status A.2",
                                "shape A.2 3" }));
        // 0 is Begin, 1 is Move and 2 is End, so the first stroke's Begin, Move, Move, End gives
        // 0112.
        QCOMPARE(states, (QMap<int, QString> { { 1, "0112" }, { 2, "02" }, { 3, "02" } }));
        QCOMPARE(strokes.value(1),
                 (QVector<QPointF> { { 10, 10 }, { 20, 10 }, { 30, 10 }, { 40, 10 } }));
        QCOMPARE(strokes.value(3), (QVector<QPointF> { { 70, 70 }, { 80, 80 } }));
    }

    // What the student's pen said, heard by the teacher's program.
    void theTeacherHearsTheStudentsWriting()
    {
        becomeStudent(QStringLiteral("s-1"));
        PenReplay replay;
        QSignalSpy finished(&replay, &PenReplay::finished);
        QVERIFY(replay.start(recording()));
        QVERIFY(finished.wait(5000));
        // Taken as a copy before the reset below, which starts the room afresh for the teacher.
        const QVector<SyncMessage> sent = RoomcoreTesting::sentSyncMessages("practice");

        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t-1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
        RoomcoreTesting::listInRoster(QStringLiteral("s-1"), QStringLiteral("Ada"));
        PracticeStudentManager *students = PracticeStudentManager::instance();
        QSignalSpy pages(students, &PracticeStudentManager::onUpdatePracticeStatus);
        QSignalSpy points(students, &PracticeStudentManager::onAddPenData);
        QSignalSpy kept(students, &PracticeStudentManager::onUpdateCanvasData);
        for (const SyncMessage &message : sent)
            RoomcoreTesting::receiveFromMember("s-1", "practice", message.type, message.body);
        // Two pages and three strokes have fixed counts. The number of live messages depends on
        // the ticks, so below their points are added up instead: 4 + 2 + 2 = 8.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(kept.size(), 3);
        int pointsHeard = 0;
        for (const QList<QVariant> &heard : points) {
            for (const std::string &text : heard.first().value<StringArray>()) {
                PracticeCanvasProtocolAlt recordPage;
                const CanvasProtocolPtr record = PracticeRecordText::parse(text, &recordPage);
                QVERIFY(record);
                pointsHeard += int(record->points.size());
            }
        }
        QCOMPARE(pointsHeard, recording().size());
        QString writer;
        PracticeCanvasProtocolAlt page;
        // The writer read from the text must be the member the message was delivered from.
        QVERIFY(PracticeRecordText::parseStatus(
            QByteArray::fromStdString(pages.last().first().value<StringArray>().front()), &page,
            &writer));
        QCOMPARE(writer, QStringLiteral("s-1"));
        QCOMPARE(page.dotAddress, QStringLiteral("A.2"));
        QCOMPARE(page.pageId, 2);
    }

    void aTeachersProgramWritesNothing()
    {
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t-1"));
        PenReplay replay;
        QVERIFY(!replay.start(recording()));
        PracticeStudentManager *students = PracticeStudentManager::instance();
        // The manager is asked directly as well, so the refusal does not rest on the replay alone.
        QVERIFY(!students->penOnPage({ "A.1", 1, 1 }));
        QVERIFY(!students->sendStroke(CanvasPenProtocol(false, 1, Qt::black,
                                                        std::vector<PointData> { { 1, 1, 3 } },
                                                        CanvasProtocolBase::Pen),
                                      { "A.1", 1, 1 }));
        QCOMPARE(RoomcoreTesting::sentSyncMessages("practice").size(), 0);
    }

    // A tick's points of more strokes than one message carries go in several.
    void manyStrokesInOneTickGoInSeveralMessages()
    {
        becomeStudent(QStringLiteral("s-1"));
        QVector<PracticeStudentManager::PenPiece> pieces;
        // One more than the limit is the smallest batch that needs a second message.
        for (int id = 1; id <= PracticeStudentManager::kMaxPenRecords + 1; ++id) {
            pieces.append({ std::make_shared<CanvasPenProtocol>(
                                false, id, Qt::black, std::vector<PointData> { { 1, 1, 3 } },
                                CanvasProtocolBase::Pen),
                            PracticeCanvasProtocolAlt { "A.1", 1, 1 } });
        }
        QVERIFY(PracticeStudentManager::instance()->sendPenPoints(pieces));
        const QVector<SyncMessage> sent = RoomcoreTesting::sentSyncMessages("practice");
        QCOMPARE(sent.size(), 2);
        // The first message is filled to the limit and the remainder, one stroke, goes in the
        // next.
        QCOMPARE(sent[0].body.value("records").toArray().size(),
                 PracticeStudentManager::kMaxPenRecords);
        QCOMPARE(sent[1].body.value("records").toArray().size(), 1);
    }
};

// No window is needed, but the application object is: its event loop drives the waits above.
QTEST_GUILESS_MAIN(TestPenReplay)
#include "tst_penreplay.moc"
