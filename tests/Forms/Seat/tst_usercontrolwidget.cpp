// The pen button over a student's tile: a click gives the student the pen on the slides or
// takes it back; a member without a pen, and a new pen beyond the limit, change nothing.

#include "Forms/Seat/usercontrolwidget.h"

#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QPushButton>
#include <QTest>

class TstUserControlWidget : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t-1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    }

    void penButtonGivesAndTakesThePen_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("full"); // every pen is given to others
        QTest::addColumn<int>("after");
        QTest::addColumn<QVariantList>("sent"); // setPPTAuthUser's arguments; empty: none
        QTest::newRow("gives the pen")
            << 0 << false << 1 << QVariantList { QStringLiteral("s-1"), true };
        QTest::newRow("takes the pen back")
            << 1 << false << 0 << QVariantList { QStringLiteral("s-1"), false };
        QTest::newRow("takes it back with every pen given")
            << 1 << true << 0 << QVariantList { QStringLiteral("s-1"), false };
        QTest::newRow("no pen to give") << -1 << false << -1 << QVariantList();
        QTest::newRow("no pen left") << 0 << true << 0 << QVariantList();
    }

    void penButtonGivesAndTakesThePen()
    {
        QFETCH(int, state);
        QFETCH(bool, full);
        QFETCH(int, after);
        QFETCH(QVariantList, sent);
        if (full) {
            for (int i = 1; i <= TeacherBoardManager::kPenAuthLimit; ++i)
                TeacherBoardManager::instance()->setPPTAuthUser(QStringLiteral("o-%1").arg(i),
                                                                true);
        }
        RoomcoreTesting::clearJournal();
        UserControlWidget control;
        control.setUserId(QStringLiteral("s-1"));
        control.setPenState(state);
        control.setPenVisible(true);
        control.show();
        auto *pen = control.findChild<QPushButton *>(QStringLiteral("kPenButton"));
        QVERIFY(pen->isVisible());
        QTest::mouseClick(pen, Qt::LeftButton);
        QCOMPARE(control.penState(), after);
        QCOMPARE(pen->isChecked(), after == 1);
        const auto calls = RoomcoreTesting::calls(QStringLiteral("TeacherBoardManager"),
                                                  QStringLiteral("setPPTAuthUser"));
        if (sent.isEmpty()) {
            QVERIFY(calls.isEmpty());
        } else {
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls.first().args, sent);
        }
    }

    void penButtonShowsOnlyWithTheSlides()
    {
        UserControlWidget control;
        control.show();
        auto *pen = control.findChild<QPushButton *>(QStringLiteral("kPenButton"));
        QVERIFY(!pen->isVisible());
        control.setPenVisible(true);
        QVERIFY(pen->isVisible());
        control.setPenVisible(false);
        QVERIFY(!pen->isVisible());
    }
};

QTEST_MAIN(TstUserControlWidget)
#include "tst_usercontrolwidget.moc"
