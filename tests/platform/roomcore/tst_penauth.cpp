// The students' pens on the slides: the teacher gives and takes back the pen, each student
// holding one gets a pen index no other holds, the student hears only its own pen, a
// student's own word does not count, and the limit refuses one pen too many.

#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// Serves as both the local user's id and the teacher's id in init(), and as the sender of the
// words the tests make up.
const QString kTeacher = QStringLiteral("t-1");

// A pen word of the teacher's earlier run, as the channel hands it again on joining.
void savedWord(const QString &userId, bool authorised, int index)
{
    // The word is fed in as a received message and does not go through setPPTAuthUser(), so the
    // board has to learn the pen and its index from the message alone.
    RoomcoreTesting::receiveFromMember(
        kTeacher, QStringLiteral("board"), QStringLiteral("penauth"),
        { { "userId", userId }, { "authorised", authorised }, { "index", index } });
}

} // namespace

// A pen counts in two stages. setPPTAuthUser() reserves or frees an index and room under the limit
// at once, while isUserPenAuthed() changes only when the word has come back through the channel.
// Hence the tests check limits without waiting and poll for holders. Words made up with
// receiveFromMember() take effect before that call returns.
class TstPenAuth : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        // Each test starts as the teacher; those about a student change the role and the id
        // themselves before asking for the student's board.
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(kTeacher);
        UserManager::instance()->setTeacherId(kTeacher);
    }

    void penGivenAndTakenBack_data()
    {
        QTest::addColumn<QStringList>("steps"); // "+id" gives the pen, "-id" takes it back
        QTest::addColumn<QStringList>("holders");
        // Runs parallel to "holders": entry i is the index that holder i must have at the end.
        QTest::addColumn<QList<int>>("indexes"); // of the holders, in order
        QTest::newRow("one pen") << QStringList { "+s1" } << QStringList { "s1" }
                                 << QList<int> { 1 };
        QTest::newRow("two students, two indexes")
            << QStringList { "+s1", "+s2" } << QStringList { "s1", "s2" } << QList<int> { 1, 2 };
        // s1 gets 1 and s2 gets 2; taking back s1's pen frees 1, and s3 gets that rather than 3.
        QTest::newRow("a freed index is given again")
            << QStringList { "+s1", "+s2", "-s1", "+s3" } << QStringList { "s2", "s3" }
            << QList<int> { 2, 1 };
        // Giving the pen again must not use up an index: s1 stays at 1 and does not move to 3.
        QTest::newRow("a pen given twice keeps its index")
            << QStringList { "+s1", "+s2", "+s1" } << QStringList { "s1", "s2" }
            << QList<int> { 1, 2 };
        QTest::newRow("taking back a pen nobody holds")
            << QStringList { "-s1" } << QStringList() << QList<int>();
    }

    void penGivenAndTakenBack()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, holders);
        QFETCH(QList<int>, indexes);
        TeacherBoardManager *board = TeacherBoardManager::instance();
        // There is no waiting between the steps, so an index must be reserved when the pen is
        // given. If it were reserved only when the word came back, s1 and s2 could both get 1.
        for (const QString &step : steps)
            board->setPPTAuthUser(step.mid(1), step.startsWith('+'));
        // With no holders all_of() is true at once, so for that row only the fixed wait below
        // gives a wrong word time to arrive.
        QTRY_VERIFY(std::all_of(holders.cbegin(), holders.cend(),
                                [board](const QString &id) { return board->isUserPenAuthed(id); }));
        QTest::qWait(50); // the words of the last steps come back
        // All three ids are checked, not just the holders, so a pen that should have been taken
        // back or never given is noticed too.
        for (const QString &id : QStringList { "s1", "s2", "s3" })
            QCOMPARE(board->isUserPenAuthed(id), holders.contains(id));
        for (int i = 0; i < holders.size(); ++i)
            QCOMPARE(board->penIndex(holders.at(i)), indexes.at(i));
    }

    void teacherHearsEachChange()
    {
        TeacherBoardManager *board = TeacherBoardManager::instance();
        QSignalSpy changes(board, &TeacherBoardManager::sigPenAuthChanged);
        board->setPPTAuthUser(QStringLiteral("s1"), true);
        QVERIFY(changes.wait());
        // takeFirst() empties the spy, so the next check sees only the next change. The outer
        // parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(changes.takeFirst(), (QVariantList { QStringLiteral("s1"), true }));
        board->setPPTAuthUser(QStringLiteral("s1"), false);
        QVERIFY(changes.wait());
        QCOMPARE(changes.takeFirst(), (QVariantList { QStringLiteral("s1"), false }));
    }

    // Every word names the pens taken back from the student so far: the channel keeps only
    // the last word on her pen, and a member who joins later finds her shapes of each.
    void wordsCarryThePensTakenBack()
    {
        TeacherBoardManager *board = TeacherBoardManager::instance();
        const QString student = QStringLiteral("s1");
        // Walks through everything sent on the board's channel and keeps the last "penauth" body.
        // The result is an empty object if no such word was sent.
        const auto lastWord = [&] {
            QJsonObject word;
            for (const SyncMessage &message :
                 RoomcoreTesting::sentSyncMessages(QStringLiteral("board")))
                if (message.type == QLatin1String("penauth"))
                    word = message.body;
            return word;
        };
        board->setPPTAuthUser(student, true);
        QTRY_VERIFY(board->isUserPenAuthed(student));
        board->setPPTAuthUser(student, false);
        QTRY_VERIFY(!board->isUserPenAuthed(student));
        // The word that takes a pen back still names the index it had, not 0.
        QCOMPARE(lastWord().value(QStringLiteral("index")).toInt(), 1); // the pen taken back
        // Heard back: her shapes sent before the word were drawn with pen 1.
        QTRY_COMPARE(board->penIndexesAt(student, 0), QList<int> { 1 });
        // s2 is served first and gets the freed index 1, which forces s1 onto a new index when she
        // is given the pen again.
        board->setPPTAuthUser(QStringLiteral("s2"), true);
        board->setPPTAuthUser(student, true); // another index now: 2 is taken
        QTRY_COMPARE(board->penIndex(student), 2);
        // The word giving s1 pen 2 must still list pen 1 as taken back. Whoever sees only this
        // last word could not otherwise tell that her earlier shapes carry index 1.
        const QJsonArray taken = lastWord().value(QStringLiteral("taken")).toArray();
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.first().toObject().value(QStringLiteral("index")).toInt(), 1);
    }

    void clearTakesBackEveryPen_data()
    {
        // Chooses between the two ways of clearing, which must have the same effect on pens given
        // in this run.
        QTest::addColumn<bool>("entering");
        QTest::newRow("clearPPTAuth") << false;
        QTest::newRow("initPPTAuth") << true;
    }

    void clearTakesBackEveryPen()
    {
        QFETCH(bool, entering);
        TeacherBoardManager *board = TeacherBoardManager::instance();
        board->setPPTAuthUser(QStringLiteral("s1"), true);
        board->setPPTAuthUser(QStringLiteral("s2"), true);
        // s2's pen was given last, so once it has been heard s1's is expected to have been heard
        // as well.
        QTRY_VERIFY(board->isUserPenAuthed(QStringLiteral("s2")));
        // Connected after both pens were given, so the two changes counted below are the two pens
        // taken back.
        QSignalSpy changes(board, &TeacherBoardManager::sigPenAuthChanged);
        if (entering)
            board->initPPTAuth();
        else
            board->clearPPTAuth();
        QTRY_COMPARE(changes.count(), 2);
        QVERIFY(!board->isUserPenAuthed(QStringLiteral("s1")));
        QVERIFY(!board->isUserPenAuthed(QStringLiteral("s2")));
        QVERIFY(!board->isOutOfAuthLimite());
    }

    void limitRefusesOnePenTooMany()
    {
        TeacherBoardManager *board = TeacherBoardManager::instance();
        QSignalSpy outOfLimit(board, &TeacherBoardManager::SigPenAuthOutOfLimit);
        // The limit is asked before each pen without letting the event loop run, so pens whose
        // words are still on their way must already be counted. Only after the last pen allowed
        // may the board report that it is full.
        for (int i = 1; i <= TeacherBoardManager::kPenAuthLimit; ++i) {
            QVERIFY(!board->isOutOfAuthLimite());
            board->setPPTAuthUser(QStringLiteral("s%1").arg(i), true);
        }
        QVERIFY(board->isOutOfAuthLimite());
        const QString extra = QStringLiteral("s%1").arg(TeacherBoardManager::kPenAuthLimit + 1);
        board->setPPTAuthUser(extra, true);
        // The refusal is signalled inside the call, so no wait is needed before counting.
        QCOMPARE(outOfLimit.count(), 1);
        // Gives a word sent by mistake time to come back, so the check below cannot pass merely by
        // being early.
        QTest::qWait(50);
        QVERIFY(!board->isUserPenAuthed(extra));
        // A pen taken back makes room again.
        board->setPPTAuthUser(QStringLiteral("s1"), false);
        // The room is free as soon as the pen is taken back, before the word returns.
        QVERIFY(!board->isOutOfAuthLimite());
        board->setPPTAuthUser(extra, true);
        QTRY_VERIFY(board->isUserPenAuthed(extra));
        // All the other indexes are held, so the extra student can only get 1, which s1 gave up.
        QCOMPARE(board->penIndex(extra), 1);
    }

    // The teacher joins again: the channel hands the pens of the earlier run back.
    void savedPensCountOnRejoin_data()
    {
        QTest::addColumn<bool>("entering");
        QTest::newRow("clearPPTAuth") << false;
        QTest::newRow("initPPTAuth") << true;
    }

    void savedPensCountOnRejoin()
    {
        QFETCH(bool, entering);
        TeacherBoardManager *board = TeacherBoardManager::instance();
        const int limit = TeacherBoardManager::kPenAuthLimit;
        // The saved words fill every place, student i holding index i, without one call to
        // setPPTAuthUser().
        for (int i = 1; i <= limit; ++i)
            savedWord(QStringLiteral("s%1").arg(i), true, i);
        // There is no wait: the word has been taken in by the time receiveFromMember() returns.
        QVERIFY(board->isUserPenAuthed(QStringLiteral("s1")));
        QVERIFY(board->isOutOfAuthLimite());
        QSignalSpy outOfLimit(board, &TeacherBoardManager::SigPenAuthOutOfLimit);
        const QString extra = QStringLiteral("s%1").arg(limit + 1);
        board->setPPTAuthUser(extra, true);
        // Pens known only from saved words count towards the limit just like pens given in this
        // run.
        QCOMPARE(outOfLimit.count(), 1);

        // A freed index is the one given again, never one a saved pen holds.
        board->setPPTAuthUser(QStringLiteral("s3"), false);
        board->setPPTAuthUser(extra, true);
        QTRY_VERIFY(board->isUserPenAuthed(extra));
        QTRY_VERIFY(!board->isUserPenAuthed(QStringLiteral("s3")));
        // s3 held index 3 and every other index is in use, so any other result would clash with a
        // saved pen.
        QCOMPARE(board->penIndex(extra), 3);

        QSignalSpy changes(board, &TeacherBoardManager::sigPenAuthChanged);
        if (entering)
            board->initPPTAuth();
        else
            board->clearPPTAuth();
        QVERIFY(!board->isOutOfAuthLimite());
        // s3 lost its pen and the extra student gained one, so there are again as many holders as
        // the limit, and each one's loss is signalled once.
        QTRY_COMPARE(changes.count(), limit);
        // Goes one past the limit to include the extra student. s3, whose pen was taken back
        // earlier, must still be without one.
        for (int i = 1; i <= limit + 1; ++i)
            QVERIFY(!board->isUserPenAuthed(QStringLiteral("s%1").arg(i)));
    }

    void savedPenClashingWithANewOneGetsAnotherIndex_data()
    {
        QTest::addColumn<int>("givenBefore"); // pens given in this run before the saved word
        QTest::addColumn<int>("index"); // the saved pen's index afterwards; 0: taken back
        // n1 already holds index 1 when the saved word claims it too, so the saved pen moves to 2.
        QTest::newRow("index taken") << 1 << 2;
        // Every place is taken, so the saved pen cannot move and is withdrawn. The cast gives the
        // value exactly the column's type, which QTest requires.
        QTest::newRow("no room left") << int(TeacherBoardManager::kPenAuthLimit) << 0;
    }

    void savedPenClashingWithANewOneGetsAnotherIndex()
    {
        QFETCH(int, givenBefore);
        QFETCH(int, index);
        TeacherBoardManager *board = TeacherBoardManager::instance();
        for (int i = 1; i <= givenBefore; ++i)
            board->setPPTAuthUser(QStringLiteral("n%1").arg(i), true);
        // Waits for the last pen given in this run, so the saved word meets pens that have already
        // been heard.
        QTRY_VERIFY(board->isUserPenAuthed(QStringLiteral("n%1").arg(givenBefore)));
        savedWord(QStringLiteral("old"), true, 1);
        QTRY_COMPARE(board->penIndex(QStringLiteral("old")), index);
        // The pen given in this run keeps its index in both rows; it is the saved one that gives
        // way.
        QCOMPARE(board->penIndex(QStringLiteral("n1")), 1);
        // One pen before plus the moved one makes two, below the limit. With all places taken
        // before, the saved pen adds nothing and the board stays full.
        QCOMPARE(board->isOutOfAuthLimite(),
                 givenBefore + (index ? 1 : 0) >= TeacherBoardManager::kPenAuthLimit);
    }

    void studentHearsOnlyItsOwnPen()
    {
        // Turns the local user into student s2 before the student's board is first used in the
        // test.
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(QStringLiteral("s2"));
        StudentBoardManager *board = StudentBoardManager::instance();
        QSignalSpy mine(board, &StudentBoardManager::onChangePenAuth);
        const auto teacherSays = [](const char *userId, bool authorised, int index) {
            RoomcoreTesting::receiveFromMember(
                kTeacher, QStringLiteral("board"), QStringLiteral("penauth"),
                { { "userId", userId }, { "authorised", authorised }, { "index", index } });
        };
        teacherSays("s1", true, 1);
        // Another student's pen sends no signal here, yet the board still records who holds it, as
        // the next check shows.
        QCOMPARE(mine.count(), 0);
        QVERIFY(board->isUserPenAuthed(QStringLiteral("s1")));
        teacherSays("s2", true, 2);
        QCOMPARE(mine.count(), 1);
        // The signal carries whether the pen is held and its index: 2 when given, and 0 in the
        // word that takes it back.
        QCOMPARE(mine.takeFirst(), (QVariantList { true, 2 }));
        QVERIFY(board->isPenAuthorised());
        teacherSays("s2", false, 0);
        QCOMPARE(mine.takeFirst(), (QVariantList { false, 0 }));
        QVERIFY(!board->isPenAuthorised());
    }

    void badOrForeignWordIsRefused_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QJsonObject>("body");
        // The body is complete and correct, so it is refused only because its sender is not the
        // teacher.
        QTest::newRow("a student gives itself the pen")
            << QStringLiteral("s2")
            << QJsonObject { { "userId", "s2" }, { "authorised", true }, { "index", 1 } };
        // These last two rows come from the teacher but lack a field: first the student meant,
        // then the index of the pen being given.
        QTest::newRow("no member")
            << kTeacher << QJsonObject { { "authorised", true }, { "index", 1 } };
        QTest::newRow("no pen index")
            << kTeacher << QJsonObject { { "userId", "s2" }, { "authorised", true } };
    }

    void badOrForeignWordIsRefused()
    {
        QFETCH(QString, sender);
        QFETCH(QJsonObject, body);
        UserManager::instance()->setRole(0);
        // The local user is the very student named in the bodies, so a word wrongly accepted for
        // s2 would show both in the signal and in the board's state.
        UserManager::instance()->setUserId(QStringLiteral("s2"));
        StudentBoardManager *board = StudentBoardManager::instance();
        QSignalSpy mine(board, &StudentBoardManager::onChangePenAuth);
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("board"),
                                           QStringLiteral("penauth"), body);
        // Received words take effect within the call, so a count of 0 here means refused and not
        // merely late.
        QCOMPARE(mine.count(), 0);
        QVERIFY(!board->isPenAuthorised());
        QVERIFY(!board->isUserPenAuthed(QStringLiteral("s2")));
    }
};

QTEST_MAIN(TstPenAuth)
#include "tst_penauth.moc"
