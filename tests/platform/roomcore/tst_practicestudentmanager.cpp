// What the students' dot pens say on the practice topic reaches the teacher's practice
// pages as statuses and strokes of the student who sent them; the teacher's program and
// anything that is not a page's record are refused.  The teacher who comes later finds the
// pages and finished strokes the students left; the teacher asks the tutored student where
// its pages stand, and only that student's answer, read as a place on the pages, is heard.

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/practicerecordtext.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/practiceteachermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Plays the teacher's program while named members send it practice messages, and checks which ones
// PracticeStudentManager passes on as signals, in what form, and what it hands back on
// syncBoard(). Most cases are data rows in which a marker, an empty writer or -1, means the
// message must be refused. The offset tests also need PracticeTeacherManager, since the student it
// is tutoring decides who may answer. Received messages are handled at once, so signals are
// counted straight after delivery, whereas restored pages come later from the event loop.
QJsonObject stroke(const QString &dot, int id = 5, bool erased = false)
{
    std::vector<PointData> points { PointData(10, 20, 4), PointData(30, 40, 4) };
    points[1].state = PointData::End;
    CanvasPenProtocol record(false, id, QColor(1, 2, 3), points, CanvasProtocolBase::Pen);
    // The mark is what turns a record into an erase of the stroke with the same id.
    record.mark = erased;
    PracticeCanvasProtocolAlt page { dot, 1, 2 };
    // Going through toText gives the body the very format the parser reads; callers wrap it as
    // "record" or put it in a "records" list.
    return QJsonDocument::fromJson(PracticeRecordText::toText(record, page)).object();
}

// The body names no writer: the receiving side takes that from the member who sent it.
QJsonObject status(const QString &dot)
{
    return { { "dot", dot }, { "book", 1 }, { "pageNo", 2 } };
}

} // namespace

class TestPracticeStudentManager : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        // The role and both ids make this program the teacher t-1, so a message from t-1 in the
        // rows below counts as the teacher's own.
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t-1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
        RoomcoreTesting::listInRoster(QStringLiteral("s-1"), QStringLiteral("Ada"));
    }

    void aStatusNamesItsSender_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("writer"); // empty: refused
        const QJsonObject page { { "dot", "A.1" }, { "book", 1 }, { "pageNo", 2 } };
        QJsonObject claims = page;
        // The body claims to be from s-9, yet the row expects s-1: the sender decides the writer,
        // not the body.
        claims.insert(QStringLiteral("userId"), QStringLiteral("s-9"));
        QTest::newRow("a student's page") << "s-1" << page << "s-1";
        QTest::newRow("speaking for another") << "s-1" << claims << "s-1";
        QTest::newRow("the teacher") << "t-1" << page << "";
        // A page name such as ".." is refused outright, not cleaned up and passed on.
        QTest::newRow("page name climbs out")
            << "s-1" << QJsonObject { { "dot", ".." }, { "book", 1 }, { "pageNo", 2 } } << "";
        QTest::newRow("no book") << "s-1" << QJsonObject { { "dot", "A.1" }, { "pageNo", 2 } }
                                 << "";
        // Numbers past what an int holds are refused before they are converted.
        QTest::newRow("book past an int")
            << "s-1" << QJsonObject { { "dot", "A.1" }, { "book", 3e27 }, { "pageNo", 2 } } << "";
        QTest::newRow("page far below zero")
            << "s-1" << QJsonObject { { "dot", "A.1" }, { "book", 1 }, { "pageNo", -1e300 } } << "";
    }

    void aStatusNamesItsSender()
    {
        QFETCH(QString, sender);
        QFETCH(QJsonObject, body);
        QFETCH(QString, writer);
        QSignalSpy statuses(PracticeStudentManager::instance(),
                            &PracticeStudentManager::onUpdatePracticeStatus);
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("practice"),
                                           QStringLiteral("status"), body);
        // A refused status must give no signal at all, not one with an empty text.
        QCOMPARE(statuses.size(), writer.isEmpty() ? 0 : 1);
        // With nothing recorded, first() below would have no entry to read.
        if (writer.isEmpty())
            return;
        const StringArray texts = statuses.first().first().value<StringArray>();
        QCOMPARE(int(texts.size()), 1);
        QString userId;
        PracticeCanvasProtocolAlt page;
        // The writer is read back from the text in the signal, which is all the teacher's pages
        // are given.
        QVERIFY(PracticeRecordText::parseStatus(QByteArray::fromStdString(texts.front()), &page,
                                                &userId));
        QCOMPARE(userId, writer);
        QCOMPARE(page.dotAddress, QStringLiteral("A.1"));
    }

    void penRecordsPassOnlyWhole_data()
    {
        QTest::addColumn<QJsonValue>("records");
        QTest::addColumn<int>("passed"); // -1: no signal
        QTest::newRow("two strokes")
            << QJsonValue(QJsonArray { stroke("A.1"), stroke("A.2") }) << 2;
        // A bad record is left out by itself: "a/b" goes, A.1 stays, and the signal carries one
        // text.
        QTest::newRow("one of another page name")
            << QJsonValue(QJsonArray { stroke("A.1"), stroke("a/b") }) << 1;
        // When no entry is a record, the signal is withheld rather than sent with an empty list.
        QTest::newRow("no record") << QJsonValue(QJsonArray { 5, "x" }) << -1;
        QTest::newRow("not a list") << QJsonValue(stroke("A.1")) << -1;
        QJsonArray many;
        // Each of the 65 strokes is good by itself, so only their number can be the reason for
        // refusal, and the list is dropped whole instead of being cut short.
        for (int i = 0; i < 65; ++i)
            many.append(stroke("A.1"));
        QTest::newRow("too many") << QJsonValue(many) << -1;
    }

    void penRecordsPassOnlyWhole()
    {
        QFETCH(QJsonValue, records);
        QFETCH(int, passed);
        QSignalSpy pen(PracticeStudentManager::instance(), &PracticeStudentManager::onAddPenData);
        RoomcoreTesting::receiveFromMember(QStringLiteral("s-1"), QStringLiteral("practice"),
                                           QStringLiteral("pen"),
                                           QJsonObject { { "records", records } });
        QCOMPARE(pen.size(), passed < 0 ? 0 : 1);
        // Only a row that expects a signal may look into the first one.
        if (passed > 0)
            QCOMPARE(int(pen.first().first().value<StringArray>().size()), passed);
    }

    // Each row: what students left on the practice topic before the teacher came, and
    // what the teacher is handed on entering: the pages ("writer dot") and the strokes
    // ("writer dot id").
    void aTeacherComingLaterFindsThePages_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("strokes");
        QTest::newRow("a page and a stroke")
            << QStringList { "s-1 A.1" } << QStringList { "s-1 A.1 5" };
        // Both writers use page A.1 and stroke id 5, so the pages and strokes must be kept apart
        // by writer or one would replace the other.
        QTest::newRow("two writers, one page")
            << QStringList { "s-1 A.1", "s-2 A.1" } << QStringList { "s-1 A.1 5", "s-2 A.1 5" };
        // The page is still restored although its only stroke is gone: erasing a stroke does not
        // take back the status.
        QTest::newRow("a stroke erased") << QStringList { "s-1 A.1" } << QStringList {};
        QTest::newRow("nothing") << QStringList {} << QStringList {};
    }

    void aTeacherComingLaterFindsThePages()
    {
        QFETCH(QStringList, pages);
        QFETCH(QStringList, strokes);
        PracticeStudentManager *students = PracticeStudentManager::instance();
        QSignalSpy kept(students, &PracticeStudentManager::onUpdateCanvasData);
        // Each entry, such as "s-1 A.1", is split into writer and page and sends one status and
        // one stroke with the default id 5.
        for (const QString &page : pages) {
            const QStringList words = page.split(' ');
            RoomcoreTesting::receiveFromMember(words[0], "practice", "status", status(words[1]));
            RoomcoreTesting::receiveFromMember(words[0], "practice", "shape",
                                               { { "record", stroke(words[1]) } });
        }
        // Every finished stroke is also signalled live, once, as it arrives.
        QCOMPARE(kept.size(), pages.size());
        // The erase hangs on the row's name, so renaming that row means changing this line too. It
        // repeats page A.1 and id 5 with the mark set.
        if (QByteArray(QTest::currentDataTag()) == "a stroke erased")
            RoomcoreTesting::receiveFromMember("s-1", "practice", "shape",
                                               { { "record", stroke("A.1", 5, true) } });
        // Made after the live messages, so these spies see only what syncBoard() causes.
        QSignalSpy restoredPages(students, &PracticeStudentManager::onRestorePracticeStatus);
        QSignalSpy restoredStrokes(students, &PracticeStudentManager::onRestoreCanvasData);
        students->syncBoard();
        QCOMPARE(restoredPages.size(), 0); // from the event loop
        // In the empty row the expected count is 0 and the next check would pass at once; running
        // the event loop first gives a wrongly queued signal the chance to show up.
        QTest::qWait(0);
        QTRY_COMPARE(restoredPages.size(), pages.isEmpty() ? 0 : 1);
        // An empty set of strokes gives no signal, as the erased row shows: pages are restored
        // there and strokes are not.
        QCOMPARE(restoredStrokes.size(), strokes.isEmpty() ? 0 : 1);
        QStringList found;
        if (!pages.isEmpty()) {
            for (const std::string &text : restoredPages.first().first().value<StringArray>()) {
                PracticeCanvasProtocolAlt page;
                QString writer;
                QVERIFY(PracticeRecordText::parseStatus(QByteArray::fromStdString(text), &page,
                                                        &writer));
                found << writer + ' ' + page.dotAddress;
            }
        }
        // The comparison is ordered: the pages must come back as the row lists them.
        QCOMPARE(found, pages);
        found.clear();
        if (!strokes.isEmpty()) {
            for (const auto &entry : restoredStrokes.first().first().value<StringMap>()) {
                PracticeCanvasProtocolAlt page;
                const CanvasProtocolPtr record = PracticeRecordText::parse(entry.second, &page);
                QVERIFY(record);
                // The part of the key before the first '|' is the writer; the record itself
                // supplies only the page and the id.
                found << QString::fromStdString(entry.first).section('|', 0, 0) + ' '
                        + page.dotAddress + ' ' + QString::number(record->id);
            }
        }
        QCOMPARE(found, strokes);
    }

    // The teacher asks only while tutoring, and asks the student tutored.
    void theTeacherAsksTheTutoredStudent()
    {
        PracticeStudentManager *students = PracticeStudentManager::instance();
        students->requestOffset();
        // Without a tutored student the request is dropped silently, so nothing goes out.
        QCOMPARE(RoomcoreTesting::sentOfType("practice", "offsetRequest"), 0);
        PracticeTeacherManager::instance()->syncTutorControl("s-1");
        students->requestOffset();
        const auto sent = RoomcoreTesting::sentSyncMessages("practice");
        // Starting the tutoring sends a message of its own on this topic, so the request is looked
        // for at the end of the log.
        QCOMPARE(sent.last().type, QStringLiteral("offsetRequest"));
        QCOMPARE(sent.last().body.value("userId").toString(), QStringLiteral("s-1"));
    }

    // Each row: who answers, with what, and the place the teacher's pages are told (-1:
    // the answer is refused).
    void onlyTheTutoredStudentSaysWhereItStands_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QJsonValue>("offset");
        QTest::addColumn<double>("told");
        QTest::newRow("the tutored student") << "s-1" << QJsonValue(877.5) << 877.5;
        // A number written as text is accepted and converted: "1754" is told as 1754.
        QTest::newRow("as text") << "s-1" << QJsonValue("1754") << 1754.0;
        // Zero is a valid place, which is why the marker for refusal is a negative number and the
        // test compares with < 0.
        QTest::newRow("the top") << "s-1" << QJsonValue(0) << 0.0;
        QTest::newRow("another student") << "s-2" << QJsonValue(877.5) << -1.0;
        QTest::newRow("the teacher") << "t-1" << QJsonValue(877.5) << -1.0;
        QTest::newRow("above the pages") << "s-1" << QJsonValue(-3) << -1.0;
        // A finite number can still be refused: there is an upper bound as well as the one at
        // zero.
        QTest::newRow("far below the pages") << "s-1" << QJsonValue(1e12) << -1.0;
        // Qt's text conversion reads "nan" as a number, so a check that the conversion worked does
        // not catch it; "top" below fails the conversion itself.
        QTest::newRow("not a number") << "s-1" << QJsonValue("nan") << -1.0;
        QTest::newRow("words") << "s-1" << QJsonValue("top") << -1.0;
        QTest::newRow("missing") << "s-1" << QJsonValue() << -1.0;
    }

    void onlyTheTutoredStudentSaysWhereItStands()
    {
        QFETCH(QString, sender);
        QFETCH(QJsonValue, offset);
        QFETCH(double, told);
        // The tutoring runs in every row, so a refusal comes from the sender or the offset and not
        // from a lack of tutoring.
        PracticeTeacherManager::instance()->syncTutorControl("s-1");
        QSignalSpy answers(PracticeStudentManager::instance(),
                           &PracticeStudentManager::onUpdateOnCallResponse);
        QJsonObject body;
        // The "missing" row holds a null value, and for it the key is left out of the body
        // altogether.
        if (!offset.isUndefined() && !offset.isNull())
            body.insert("offset", offset);
        RoomcoreTesting::receiveFromMember(sender, "practice", "offset", body);
        QCOMPARE(answers.size(), told < 0 ? 0 : 1);
        if (told < 0)
            return;
        // The signal carries JSON text, and its offset is a number even when the student sent
        // text.
        const QJsonObject answer
            = QJsonDocument::fromJson(answers.first().first().toString().toUtf8()).object();
        QCOMPARE(answer.value("offset").toDouble(), told);
    }

    // Once the tutoring ends, no answer is heard.
    void noAnswerAfterTheTutoring()
    {
        PracticeTeacherManager::instance()->syncTutorControl("s-1");
        // s-1 was tutored a moment ago and 10 is a valid offset, so only the end of the tutoring
        // can silence this answer.
        PracticeTeacherManager::instance()->stopTutor();
        QSignalSpy answers(PracticeStudentManager::instance(),
                           &PracticeStudentManager::onUpdateOnCallResponse);
        RoomcoreTesting::receiveFromMember("s-1", "practice", "offset", { { "offset", 10 } });
        QCOMPARE(answers.size(), 0);
    }
};

// Supplies the application object whose event loop the restore test waits on.
QTEST_MAIN(TestPracticeStudentManager)
#include "tst_practicestudentmanager.moc"
