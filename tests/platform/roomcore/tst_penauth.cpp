// The students' pens on the slides: the teacher gives and takes back the pen, each student
// holding one gets a pen index no other holds, the student hears only its own pen, a
// student's own word does not count, and the limit refuses one pen too many.

#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

const QString kTeacher = QStringLiteral("t-1");

} // namespace

class TstPenAuth : public QObject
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

    void penGivenAndTakenBack_data()
    {
        QTest::addColumn<QStringList>("steps"); // "+id" gives the pen, "-id" takes it back
        QTest::addColumn<QStringList>("holders");
        QTest::addColumn<QList<int>>("indexes"); // of the holders, in order
        QTest::newRow("one pen") << QStringList { "+s1" } << QStringList { "s1" }
                                 << QList<int> { 1 };
        QTest::newRow("two students, two indexes")
            << QStringList { "+s1", "+s2" } << QStringList { "s1", "s2" } << QList<int> { 1, 2 };
        QTest::newRow("a freed index is given again")
            << QStringList { "+s1", "+s2", "-s1", "+s3" } << QStringList { "s2", "s3" }
            << QList<int> { 2, 1 };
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
        for (const QString &step : steps)
            board->setPPTAuthUser(step.mid(1), step.startsWith('+'));
        QTRY_VERIFY(std::all_of(holders.cbegin(), holders.cend(),
                                [board](const QString &id) { return board->isUserPenAuthed(id); }));
        QTest::qWait(50); // the words of the last steps come back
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
        QCOMPARE(changes.takeFirst(), (QVariantList { QStringLiteral("s1"), true }));
        board->setPPTAuthUser(QStringLiteral("s1"), false);
        QVERIFY(changes.wait());
        QCOMPARE(changes.takeFirst(), (QVariantList { QStringLiteral("s1"), false }));
    }

    void clearTakesBackEveryPen_data()
    {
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
        QTRY_VERIFY(board->isUserPenAuthed(QStringLiteral("s2")));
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
        for (int i = 1; i <= TeacherBoardManager::kPenAuthLimit; ++i) {
            QVERIFY(!board->isOutOfAuthLimite());
            board->setPPTAuthUser(QStringLiteral("s%1").arg(i), true);
        }
        QVERIFY(board->isOutOfAuthLimite());
        const QString extra = QStringLiteral("s%1").arg(TeacherBoardManager::kPenAuthLimit + 1);
        board->setPPTAuthUser(extra, true);
        QCOMPARE(outOfLimit.count(), 1);
        QTest::qWait(50);
        QVERIFY(!board->isUserPenAuthed(extra));
        // A pen taken back makes room again.
        board->setPPTAuthUser(QStringLiteral("s1"), false);
        QVERIFY(!board->isOutOfAuthLimite());
        board->setPPTAuthUser(extra, true);
        QTRY_VERIFY(board->isUserPenAuthed(extra));
        QCOMPARE(board->penIndex(extra), 1);
    }

    void studentHearsOnlyItsOwnPen()
    {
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
        QCOMPARE(mine.count(), 0);
        QVERIFY(board->isUserPenAuthed(QStringLiteral("s1")));
        teacherSays("s2", true, 2);
        QCOMPARE(mine.count(), 1);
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
        QTest::newRow("a student gives itself the pen")
            << QStringLiteral("s2")
            << QJsonObject { { "userId", "s2" }, { "authorised", true }, { "index", 1 } };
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
        UserManager::instance()->setUserId(QStringLiteral("s2"));
        StudentBoardManager *board = StudentBoardManager::instance();
        QSignalSpy mine(board, &StudentBoardManager::onChangePenAuth);
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("board"),
                                           QStringLiteral("penauth"), body);
        QCOMPARE(mine.count(), 0);
        QVERIFY(!board->isPenAuthorised());
        QVERIFY(!board->isUserPenAuthed(QStringLiteral("s2")));
    }
};

QTEST_MAIN(TstPenAuth)
#include "tst_penauth.moc"
