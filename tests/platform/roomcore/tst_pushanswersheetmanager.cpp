// The answer sheet over the room: the teacher's sheet reaches every member, answers come
// back under the member the channel names, closing withdraws it, a member who enters
// later finds it, and bodies that are not well formed are refused.

#include "roomcore/answersheetwire.h"
#include "roomcore/awardmanager.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The sheet, answer and close messages share this topic; joins go under "member" instead. Counting
// the sent messages of this topic therefore leaves out whatever the room sends about membership.
const QString kTopic = QStringLiteral("answersheet");

// Builds the body by hand rather than through AnswerSheetWire, so a test can send what the writer
// would not. The right answers and the number are taken as QJsonValue for the same reason: a text
// or a null fits in as easily as a list.
QJsonObject sheetBody(const QString &sheetId, const QJsonArray &options, const QJsonValue &right,
                      const QJsonValue &number = 3)
{
    return { { "sheetId", sheetId },
             { "options", options },
             { "rightAnswers", right },
             { "number", number } };
}

// The raw counterpart for answers. A default QJsonValue as nickName puts a null under the key,
// while leaving the argument out signs the answer as Ada.
QJsonObject answerBody(const QString &sheetId, const QJsonValue &answers,
                       const QJsonValue &nickName = QStringLiteral("Ada"))
{
    return { { "sheetId", sheetId }, { "nickName", nickName }, { "answers", answers } };
}

// Four options, so the indices that fit are 0 to 3, and 4 is the first one beyond them.
const QJsonArray kAbcd { "A", "B", "C", "D" };

} // namespace

// Drives the answer sheet manager from both ends. What other members say is injected with
// receiveFromMember and has taken effect when that call returns, so its results are checked at
// once. What the local member does goes out to the room and takes effect only when it comes back
// through the event loop, so those tests wait on a signal spy first. The managers are singletons
// shared by all tests, which is why each test starts from a reset room.
class TstPushAnswerSheetManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and again before every data row. The local user
    // starts as the teacher: its id equals the teacher id, and its role is 1.
    void init()
    {
        // Has to come first: a sheet or answers left by the previous row would otherwise still be
        // there, and the identity, clock and roster below are set on the emptied room.
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setUserId(QStringLiteral("t1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t1"));
        UserManager::instance()->setRole(1);
        // A fixed clock lets a test compare the start time of a sheet exactly.
        RoomcoreTesting::setServerTime(1700000000000);
        RoomcoreTesting::listInRoster(QStringLiteral("t1"), QStringLiteral("Teacher Lin"), 1);
        // The roster ends here on purpose. Ids such as s9, s2, a1 and a2 are not listed, and the
        // tests use them for members the roster cannot name.
        RoomcoreTesting::listInRoster(QStringLiteral("s1"), QStringLiteral("Ada"));
    }

    void sheetReachesEveryMember()
    {
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        QSignalSpy sent(sheets, &PushAnswerSheetManager::OnTeacherSendSheet);

        // Right answers are zero-based positions in the option list, so { 0, 2 } marks A and C.
        // The 7 is the class size that liveMemberNumber gives back below.
        sheets->setAnswerSheet({ "A", "B", "C" }, { 0, 2 }, 7);

        QVERIFY(!sheets->hasSheet()); // nothing changes before the room answers
        QVERIFY(sent.wait());
        QCOMPARE(sent.first().at(0).value<QVector<QString>>(),
                 (QVector<QString> { "A", "B", "C" }));
        QCOMPARE(sent.first().at(1).value<QVector<qint64>>(), (QVector<qint64> { 0, 2 }));
        QCOMPARE(sheets->liveMemberNumber(), 7);
        QCOMPARE(sheets->startTime(), 1700000000000);
        // One call makes one message: the options, the right answers and the class size travel
        // together.
        QCOMPARE(RoomcoreTesting::sentSyncMessages(kTopic).size(), 1);
    }

    void answerBelongsToTheSenderTheChannelNames()
    {
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        QSignalSpy submitted(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet);
        // The sheet has to be running under the same id before the answer comes, since an answer
        // to no sheet or to another one is dropped.
        RoomcoreTesting::receiveFromMember("t1", kTopic, "sheet",
                                           sheetBody("x1", kAbcd, QJsonArray { 1 }));

        // The body claims another student; the channel says s1 sent it.
        QJsonObject body = answerBody("x1", QJsonArray { 1 });
        body.insert("userId", "s9");
        RoomcoreTesting::receiveFromMember("s1", kTopic, "answer", body);

        QCOMPARE(submitted.size(), 1);
        const auto answers = submitted.first().at(0).value<StudentAnswerType>();
        // Comparing the whole key list, not just looking up s1, also shows that no entry was made
        // for s9.
        QCOMPARE(answers.keys(), QStringList { "s1" });
        QCOMPARE(answers.value("s1").first, QStringLiteral("Ada"));
        QCOMPARE(answers.value("s1").second, QVector<qint64> { 1 });
        QCOMPARE(sheets->studentAnswers().keys(), QStringList { "s1" });
    }

    // The name shown depends on the sender's id alone. s1 is listed as Ada, so signing as "Teacher
    // Lin" or "Bo" changes nothing; s9 is not listed, so its own id is shown, even though it signs
    // with a name that the roster gives to someone else.
    void answerIsNamedByTheRoster_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("signedAs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a student signing as the teacher") << "s1"
                                                          << "Teacher Lin"
                                                          << "Ada";
        QTest::newRow("a student signing as another student") << "s1"
                                                              << "Bo"
                                                              << "Ada";
        QTest::newRow("a student the roster does not list") << "s9"
                                                            << "Ada"
                                                            << "s9";
    }

    // Looks at the name in two places, the signal and the stored answers, because one feeds a view
    // that is already open and the other a view that opens later.
    void answerIsNamedByTheRoster()
    {
        QFETCH(QString, sender);
        QFETCH(QString, signedAs);
        QFETCH(QString, shown);
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        QSignalSpy submitted(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet);
        RoomcoreTesting::receiveFromMember("t1", kTopic, "sheet",
                                           sheetBody("x1", kAbcd, QJsonArray { 1 }));
        RoomcoreTesting::receiveFromMember(sender, kTopic, "answer",
                                           answerBody("x1", QJsonArray { 1 }, signedAs));
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(submitted.first().at(0).value<StudentAnswerType>().value(sender).first, shown);
        // The teacher entering later finds the same name.
        QCOMPARE(sheets->studentAnswers().value(sender).first, shown);
    }

    // The deciding point is whether the sender is the room's teacher. t1 is refused with or
    // without a join, while a1 is counted although its join claims role 1.
    void onlyStudentsAnswer_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("joinedRole"); // -1: the room has not named the sender
        QTest::addColumn<bool>("counted");
        QTest::newRow("a student") << "s1" << 0 << true;
        QTest::newRow("a student the room has not named yet") << "s9" << -1 << true;
        QTest::newRow("the teacher") << "t1" << -1 << false;
        QTest::newRow("the teacher as a member") << "t1" << 1 << false;
        // Only the room names the teacher: what a member's own join says counts for nothing.
        QTest::newRow("a member saying the teacher's role") << "a1" << 1 << true;
        QTest::newRow("a member saying another role") << "a2" << 2 << true;
    }

    void onlyStudentsAnswer()
    {
        QFETCH(QString, sender);
        QFETCH(int, joinedRole);
        QFETCH(bool, counted);
        // Called for its effect alone, as the result is dropped, and ahead of the join, which the
        // member manager has to take in for the check below.
        MemberManagerBase::current();
        if (joinedRole >= 0) {
            RoomcoreTesting::receiveFromMember(
                sender, "member", "join",
                { { "userId", sender }, { "nickname", "Someone" }, { "role", joinedRole } });
            // Without this check a join that was itself dropped would go unnoticed, and the row
            // would test the same thing as one with no join.
            QVERIFY(MemberManagerBase::current()->hasUser(sender));
        }
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        RoomcoreTesting::receiveFromMember("t1", kTopic, "sheet",
                                           sheetBody("x1", kAbcd, QJsonArray { 1 }));
        QSignalSpy submitted(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet);

        // Must be registered before the answer is sent. Qt Test also fails the row if the
        // announced message never comes, so this checks the warning as well as silencing it. The
        // text has to match in full, for t1 "answersheet: answer from t1 refused: not a student",
        // so rewording the warning means changing it here too.
        if (!counted)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("answersheet: answer from %1 refused: "
                                                           "not a student")
                                                .arg(sender)));
        RoomcoreTesting::receiveFromMember(sender, kTopic, "answer",
                                           answerBody("x1", QJsonArray { 1 }));

        QCOMPARE(submitted.size(), counted ? 1 : 0);
        QCOMPARE(sheets->studentAnswers().contains(sender), counted);
    }

    // The local side of the rule that the sender decides: the id handed to setStudentAnswer is
    // "someone-else", yet the answer is stored under s2, the local user.
    void ownAnswerGoesOutUnderTheLocalMember()
    {
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        QSignalSpy submitted(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet);
        RoomcoreTesting::receiveFromMember("t1", kTopic, "sheet",
                                           sheetBody("x1", kAbcd, QJsonArray { 1 }));
        // The teacher id stays t1, so from here on the local user is a student answering the
        // teacher's running sheet.
        UserManager::instance()->setUserId(QStringLiteral("s2"));
        UserManager::instance()->setRole(0);

        sheets->setStudentAnswer(QStringLiteral("someone-else"), QStringLiteral("Bo"), { 3, 1 });

        QVERIFY(submitted.wait());
        const auto answers = submitted.first().at(0).value<StudentAnswerType>();
        QCOMPARE(answers.keys(), QStringList { "s2" });
        // The indices keep the order in which they were given; 3, 1 is not sorted into 1, 3.
        QCOMPARE(answers.value("s2").second, (QVector<qint64> { 3, 1 }));
    }

    // Covers both ways an answer can miss its sheet: the first arrives while no sheet is running,
    // the second names x1 while x2 is running.
    void answersToAnotherSheetOrNoneAreDropped()
    {
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        QSignalSpy submitted(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet);
        RoomcoreTesting::receiveFromMember("s1", kTopic, "answer",
                                           answerBody("x1", QJsonArray { 0 }));
        RoomcoreTesting::receiveFromMember("t1", kTopic, "sheet",
                                           sheetBody("x2", kAbcd, QJsonArray { 0 }));
        RoomcoreTesting::receiveFromMember("s1", kTopic, "answer",
                                           answerBody("x1", QJsonArray { 0 }));
        QCOMPARE(submitted.size(), 0);
        QVERIFY(sheets->studentAnswers().isEmpty());
    }

    void closingWithdrawsTheSheet()
    {
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        QSignalSpy removed(sheets, &PushAnswerSheetManager::OnTeacherRemoveAnswerSheet);
        QSignalSpy sent(sheets, &PushAnswerSheetManager::OnTeacherSendSheet);
        // An empty list of right answers is allowed: such a sheet is still sent out and runs.
        sheets->setAnswerSheet({ "A", "B" }, {}, 2);
        // The sheet must be back from the room before it is closed; until then there is nothing
        // running to withdraw.
        QVERIFY(sent.wait());

        sheets->clearInfo();

        QVERIFY(removed.wait());
        QVERIFY(!sheets->hasSheet());
        QCOMPARE(sheets->startTime(), 0);
        QSignalSpy init(sheets, &PushAnswerSheetManager::onInit);
        sheets->syncStatus();
        // syncStatus reports from the event loop, so a count taken right after the call would be
        // zero even with a sheet running. The pause gives a wrong report time to show up.
        QTest::qWait(50);
        QCOMPARE(init.size(), 0); // nothing left for whoever enters now
    }

    void enteringFindsTheRunningSheet()
    {
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        RoomcoreTesting::receiveFromMember("t1", kTopic, "sheet",
                                           sheetBody("x1", kAbcd, QJsonArray { 0, 3 }, 5));
        RoomcoreTesting::receiveFromMember("s1", kTopic, "answer",
                                           answerBody("x1", QJsonArray { 3, 0 }, "Ada"));
        RoomcoreTesting::receiveFromMember("s2", kTopic, "answer",
                                           answerBody("x1", QJsonArray { 1 }, "Bo"));
        // Created after the sheet and the answers have arrived, so what it records can only come
        // from the syncStatus call below.
        QSignalSpy init(sheets, &PushAnswerSheetManager::onInit);

        sheets->syncStatus();

        QCOMPARE(init.size(), 0); // from the event loop
        QVERIFY(init.wait());
        QCOMPARE(init.first().at(0).value<QVector<QString>>(),
                 (QVector<QString> { "A", "B", "C", "D" }));
        QCOMPARE(init.first().at(1).value<QVector<qint64>>(), (QVector<qint64> { 0, 3 }));
        const auto answers = init.first().at(2).value<StudentAnswerType>();
        // The order matters in this comparison: it expects keys() to give s1 before s2.
        QCOMPARE(answers.keys(), (QStringList { "s1", "s2" }));
        QCOMPARE(answers.value("s1").second, (QVector<qint64> { 3, 0 }));
        QCOMPARE(init.first().at(3).toInt(), 5);
    }

    // Each row breaks one rule of a sheet and leaves the rest in order. Options are consecutive
    // letters from A, with one too few and eleven too many. Right answers are whole numbers that
    // point at an option and strictly ascend, so both 1, 1 and 2, 1 fail.
    void badSheetsAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("no id") << sheetBody("", kAbcd, QJsonArray {});
        QTest::newRow("one option") << sheetBody("x", QJsonArray { "A" }, QJsonArray {});
        QTest::newRow("eleven options")
            << sheetBody("x", QJsonArray { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K" },
                         QJsonArray {});
        QTest::newRow("options not a list") << sheetBody("x", QJsonArray {}, QJsonArray {});
        QTest::newRow("a gap in the letters")
            << sheetBody("x", QJsonArray { "A", "C" }, QJsonArray {});
        QTest::newRow("right answer beyond the options") << sheetBody("x", kAbcd, QJsonArray { 4 });
        QTest::newRow("negative right answer") << sheetBody("x", kAbcd, QJsonArray { -1 });
        QTest::newRow("right answers repeated") << sheetBody("x", kAbcd, QJsonArray { 1, 1 });
        QTest::newRow("right answers descending") << sheetBody("x", kAbcd, QJsonArray { 2, 1 });
        QTest::newRow("right answer not whole") << sheetBody("x", kAbcd, QJsonArray { 1.5 });
        QTest::newRow("right answer a text") << sheetBody("x", kAbcd, QJsonArray { "1" });
        // 1e300 counts as a whole number, so a test for fractions alone lets it through. It has to
        // be caught by range before the conversion, because turning a double that does not fit
        // into an integer is undefined in C++.
        QTest::newRow("right answer past any integer")
            << sheetBody("x", kAbcd, QJsonArray { 1e300 });
        QTest::newRow("right answers missing") << sheetBody("x", kAbcd, QJsonValue());
        // Zero is a valid class size, as wellFormedBodiesAreRead shows; only values below it are
        // refused.
        QTest::newRow("negative class size") << sheetBody("x", kAbcd, QJsonArray {}, -2);
        QTest::newRow("class size a text") << sheetBody("x", kAbcd, QJsonArray {}, "3");
    }

    // Checks the body twice: first the reader alone, which must return false and give a reason,
    // then the way through the room, where the manager must neither announce the sheet nor keep
    // it.
    void badSheetsAreRefused()
    {
        QFETCH(QJsonObject, body);
        AnswerSheetWire::Sheet sheet;
        QString error;
        QVERIFY(!AnswerSheetWire::readSheet(body, &sheet, &error));
        QVERIFY(!error.isEmpty());

        QSignalSpy sent(PushAnswerSheetManager::instance(),
                        &PushAnswerSheetManager::OnTeacherSendSheet);
        RoomcoreTesting::receiveFromMember("t1", kTopic, "sheet", body);
        QCOMPARE(sent.size(), 0);
        QVERIFY(!PushAnswerSheetManager::instance()->hasSheet());
    }

    // The reader sees only the body, not the sheet it answers, so its limit on an index is a fixed
    // one: 10 is refused whatever the number of options.
    void badAnswersAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("no sheet id") << answerBody("", QJsonArray { 0 });
        QTest::newRow("answers not a list") << answerBody("x1", 0);
        QTest::newRow("index beyond ten") << answerBody("x1", QJsonArray { 10 });
        QTest::newRow("negative index") << answerBody("x1", QJsonArray { -1 });
        QTest::newRow("index not whole") << answerBody("x1", QJsonArray { 0.5 });
        QTest::newRow("index a text") << answerBody("x1", QJsonArray { "A" });
        QTest::newRow("index past any integer") << answerBody("x1", QJsonArray { 3e27 });
        QTest::newRow("index far below zero") << answerBody("x1", QJsonArray { -1e300 });
        // The nickname is required in the body even though the name shown is taken from the
        // roster.
        QTest::newRow("no nickname") << answerBody("x1", QJsonArray { 0 }, QJsonValue());
        QJsonArray flood;
        // Twenty-one zeros: each index is valid and repeats are allowed, so only the length of the
        // list can get this body refused.
        for (int i = 0; i < 21; ++i)
            flood.append(0);
        QTest::newRow("too many indices") << answerBody("x1", flood);
    }

    void badAnswersAreRefused()
    {
        QFETCH(QJsonObject, body);
        AnswerSheetWire::Answer answer;
        QString error;
        QVERIFY(!AnswerSheetWire::readAnswer(body, &answer, &error));
        QVERIFY(!error.isEmpty());

        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        // With x1 running and s1 a student, the rows that name x1 can fail only because of their
        // malformed part, not for want of a sheet.
        RoomcoreTesting::receiveFromMember("t1", kTopic, "sheet",
                                           sheetBody("x1", kAbcd, QJsonArray { 0 }));
        QSignalSpy submitted(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet);
        RoomcoreTesting::receiveFromMember("s1", kTopic, "answer", body);
        QCOMPARE(submitted.size(), 0);
        QVERIFY(sheets->studentAnswers().isEmpty());
    }

    void wellFormedBodiesAreRead()
    {
        // The lower edges of a good sheet: a class size of 0 passes, and the right answers 0 and 2
        // ascend with a gap between them.
        AnswerSheetWire::Sheet sheet { "x1", { "A", "B", "C" }, { 0, 2 }, 0 };
        AnswerSheetWire::Sheet read;
        QString error;
        // Writes with sheetBody and reads the result back, so the writer and the reader are held
        // to the same format. If the reader refuses, its reason is printed with the failure.
        QVERIFY2(AnswerSheetWire::readSheet(AnswerSheetWire::sheetBody(sheet), &read, &error),
                 qPrintable(error));
        QCOMPARE(read.options, sheet.options);
        QCOMPARE(read.rightAnswers, sheet.rightAnswers);
        QCOMPARE(read.number, 0);
        // Repeated indices are the client's to judge: they arrive as sent.
        AnswerSheetWire::Answer answer { "x1", "Ada", { 2, 2, 0 } };
        AnswerSheetWire::Answer readAnswer;
        QVERIFY(
            AnswerSheetWire::readAnswer(AnswerSheetWire::answerBody(answer), &readAnswer, &error));
        QCOMPARE(readAnswer.answers, (QVector<qint64> { 2, 2, 0 }));
    }

    // Cups take the same way as a sheet: addUserCup sends, and the total changes when the room's
    // answer comes back.
    void cupsReachTheRoom()
    {
        AwardManager *award = AwardManager::instance();
        QSignalSpy changed(award, &AwardManager::cupChanged);
        award->addUserCup(QStringLiteral("s1"), true);
        QVERIFY(changed.wait());
        award->addUserCup(QStringLiteral("s1"), true);
        // Counts both signals since the spy was made, the one already waited for included, so 2
        // means that the second award has arrived.
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("s1"));
        // The signal carries the member's new total, not the step: two awards of one cup each end
        // with 2.
        QCOMPARE(changed.last().at(1).toInt(), 2);
        QCOMPARE(award->getUserCup(QStringLiteral("s1")), 2);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The event loop it provides is what the
// spies' wait and qWait depend on.
QTEST_GUILESS_MAIN(TstPushAnswerSheetManager)
#include "tst_pushanswersheetmanager.moc"
