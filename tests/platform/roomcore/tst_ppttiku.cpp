// The question bank of the slides, and the teacher's cursor as the board carries it.
#include "roomcore/ppttiku.h"

#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

// Checks that PPTTiku keeps submitted slide data by class, deck and slide and answers queries
// through signals from the event loop, and that cursor changes made in TeacherBoardManager come
// out of StudentBoardManager. All of these are process-wide instances, so init() resets the room
// before each test or data row. Data gets in either by a direct call or as a message from member
// t-1, and the malformed messages are checked by what stays unchanged afterwards.
class TestPPTTiku : public QObject
{
    Q_OBJECT

private slots:
    // The spy on onGetAllCanvasData stores its map argument in a QVariant, which needs the type
    // registered before that spy is made.
    void initTestCase() { qRegisterMetaType<QMap<int, QString>>(); }
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    }
    void submittedSlideIsAnswered_data();
    void submittedSlideIsAnswered();
    void deckAnswerHoldsItsSlidesOnly();
    void submissionOfAnotherMemberIsKept();
    void badSubmissionIsDropped_data();
    void badSubmissionIsDropped();
    void cursorReachesTheStudent();
    void badCursorFieldsKeepTheCursor_data();
    void badCursorFieldsKeepTheCursor();
};

void TestPPTTiku::submittedSlideIsAnswered_data()
{
    QTest::addColumn<qint64>("liveId");
    QTest::addColumn<int>("deck");
    QTest::addColumn<int>("slide");
    QTest::addColumn<QString>("answer");
    const QString stored = QStringLiteral("[{\"id\":5}]");
    // The data is stored under 77, 17, 3. Each later row changes just one of the three, so each
    // part of the key is shown to count.
    QTest::newRow("the slide") << qint64(77) << 17 << 3 << stored;
    QTest::newRow("another slide") << qint64(77) << 17 << 4 << "[]";
    QTest::newRow("another deck") << qint64(77) << 18 << 3 << "[]";
    QTest::newRow("another class") << qint64(78) << 17 << 3 << "[]";
}

void TestPPTTiku::submittedSlideIsAnswered()
{
    QFETCH(qint64, liveId);
    QFETCH(int, deck);
    QFETCH(int, slide);
    QFETCH(QString, answer);
    PPTTiku *tiku = PPTTiku::instance();
    QSignalSpy answers(tiku, &PPTTiku::onGetCanvasData);
    tiku->submitBoardData(77, 17, 3, QStringLiteral("[{\"id\":5}]"));

    tiku->getBoardData(liveId, deck, slide);
    QVERIFY(answers.isEmpty()); // answered from the event loop
    QVERIFY(answers.wait());
    // The answer repeats the deck and slide asked for, and a slide with nothing stored gives "[]"
    // rather than no signal.
    QCOMPARE(answers.first(), (QVariantList { deck, slide, answer }));
}

void TestPPTTiku::deckAnswerHoldsItsSlidesOnly()
{
    PPTTiku *tiku = PPTTiku::instance();
    tiku->submitBoardData(77, 17, 3, QStringLiteral("[1]"));
    tiku->submitBoardData(77, 17, 5, QStringLiteral("[2]"));
    tiku->submitBoardData(77, 18, 3, QStringLiteral("[3]"));
    tiku->submitBoardData(77, 17, 3, QStringLiteral("[4]")); // replaces the first
    QSignalSpy deck(tiku, &PPTTiku::onGetAllCanvasData);
    QSignalSpy finished(tiku, &PPTTiku::onGetAllCanvasDataFinished);

    tiku->getAllBoardData(77, 17);

    // Waiting for the finishing signal means the deck's answer has already been recorded when it
    // is counted.
    QVERIFY(finished.wait());
    QCOMPARE(deck.size(), 1);
    QCOMPARE(deck.first().at(0).toInt(), 17);
    const auto slides = deck.first().at(1).value<QMap<int, QString>>();
    // Slide 3 holds "[4]", the later submission, and the "[3]" stored for slide 3 of deck 18 does
    // not leak in.
    QCOMPARE(slides, (QMap<int, QString> { { 3, "[4]" }, { 5, "[2]" } }));
}

void TestPPTTiku::submissionOfAnotherMemberIsKept()
{
    // The message carries the live id as text, while the query below uses the number 77; both must
    // lead to the same slide.
    RoomcoreTesting::receiveFromMember(
        QStringLiteral("t-1"), QStringLiteral("tiku"), QStringLiteral("slide"),
        { { "liveId", "77" }, { "resourceId", 17 }, { "pageIndex", 2 }, { "data", "[9]" } });
    QSignalSpy answers(PPTTiku::instance(), &PPTTiku::onGetCanvasData);
    PPTTiku::instance()->getBoardData(77, 17, 2);
    QVERIFY(answers.wait());
    QCOMPARE(answers.first().at(2).toString(), QStringLiteral("[9]"));
}

void TestPPTTiku::badSubmissionIsDropped_data()
{
    QTest::addColumn<QJsonObject>("body");
    // The same body is accepted in the test above, so the single change in each row is what gets
    // it dropped.
    const QJsonObject good {
        { "liveId", "77" }, { "resourceId", 17 }, { "pageIndex", 2 }, { "data", "[9]" }
    };
    QJsonObject body = good;
    // The value is right but the JSON type is not: a live id has to come as text.
    body.insert("liveId", 77);
    QTest::newRow("live id a number") << body;
    body = good;
    body.insert("liveId", "x77");
    QTest::newRow("live id not a number") << body;
    body = good;
    body.remove("resourceId");
    QTest::newRow("no deck") << body;
    body = good;
    // The reverse of the live id: the slide index must be a number, and "2" is not converted.
    body.insert("pageIndex", "2");
    QTest::newRow("slide as text") << body;
    body = good;
    body.insert("data", QJsonArray { 9 });
    QTest::newRow("data not text") << body;
}

void TestPPTTiku::badSubmissionIsDropped()
{
    QFETCH(QJsonObject, body);
    RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("tiku"),
                                       QStringLiteral("slide"), body);
    QSignalSpy answers(PPTTiku::instance(), &PPTTiku::onGetCanvasData);
    PPTTiku::instance()->getBoardData(77, 17, 2);
    QVERIFY(answers.wait());
    // The query asks for the very slide the good body names, so "[]" shows that nothing was stored
    // there.
    QCOMPARE(answers.first().at(2).toString(), QStringLiteral("[]"));
}

void TestPPTTiku::cursorReachesTheStudent()
{
    StudentBoardManager *student = StudentBoardManager::instance();
    QSignalSpy name(student, &StudentBoardManager::onChangeCursor);
    QSignalSpy pos(student, &StudentBoardManager::onChangeCursorPos);
    QSignalSpy shown(student, &StudentBoardManager::onChangeCursorShow);
    // Both managers run in this one process; the teacher's role lets the cursor messages go out,
    // and they are then heard by the student's manager.
    UserManager::instance()->setRole(1); // the teacher's own cursor comes back to it
    TeacherBoardManager *teacher = TeacherBoardManager::instance();
    teacher->setCursor("pencil");
    teacher->showCursor(true);
    teacher->setCursorPos(620.5, 300);
    teacher->setCursorPos(620.5, 300); // no move: nothing new for the student
    // Delivery is not immediate, so the test polls. The position was sent last, so the name and
    // visibility have been heard by then.
    QTRY_COMPARE(pos.size(), 1);
    QCOMPARE(name, (QList<QVariantList> { { QStringLiteral("pencil") } }));
    QCOMPARE(shown, (QList<QVariantList> { { true } }));
    QCOMPARE(pos.first(), (QVariantList { 620.5, 300.0 }));
    QCOMPARE(student->getCursor(), QStringLiteral("pencil"));

    // A student that syncs later is handed the cursor as it stands.
    QSignalSpy restored(student, &StudentBoardManager::onRestoreCursorStatus);
    student->syncBoard();
    QVERIFY(restored.wait());
    QCOMPARE(restored.first(), (QVariantList { true, QStringLiteral("pencil"), 620.5, 300.0 }));
}

void TestPPTTiku::badCursorFieldsKeepTheCursor_data()
{
    QTest::addColumn<QJsonObject>("body");
    // Each row has one fault. A position counts only as a pair of numbers, so x alone or a y in
    // text changes neither coordinate.
    QTest::newRow("name a number") << QJsonObject { { "name", 3 } };
    QTest::newRow("visible as text") << QJsonObject { { "visible", "true" } };
    QTest::newRow("x without y") << QJsonObject { { "x", 10 } };
    QTest::newRow("y as text") << QJsonObject { { "x", 10 }, { "y", "20" } };
}

void TestPPTTiku::badCursorFieldsKeepTheCursor()
{
    QFETCH(QJsonObject, body);
    StudentBoardManager *student = StudentBoardManager::instance();
    QSignalSpy name(student, &StudentBoardManager::onChangeCursor);
    QSignalSpy pos(student, &StudentBoardManager::onChangeCursorPos);
    QSignalSpy shown(student, &StudentBoardManager::onChangeCursorShow);
    RoomcoreTesting::receiveFromMember(QStringLiteral("t-1"), QStringLiteral("board"),
                                       QStringLiteral("cursor"), body);
    // The sum is zero only if none of the three signals fired.
    QCOMPARE(name.size() + pos.size() + shown.size(), 0);
    // These are the values after a reset: the name "cursor", hidden, at 0.
    QCOMPARE(student->getCursor(), QStringLiteral("cursor"));
    QCOMPARE(student->isCursorVisible(), false);
    QCOMPARE(student->cursorX(), 0.0);
}

QTEST_GUILESS_MAIN(TestPPTTiku)
#include "tst_ppttiku.moc"
