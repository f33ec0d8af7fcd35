// The teacher's live results beyond the counting of tst_answersheetclass: the clock, a
// repeated submission, students coming and going, the stage buttons and the combinations.

#include "answersheetclass.h"

#include "app/Controls/dpiutil.h"
#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/stagemanager.h"
#include "roomcore/user.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace AnswerSheetClass;

namespace {

// Answers in the tests below are indexes into this list, so { 1 } means B.
const QVector<QString> kAbcd { "A", "B", "C", "D" };

// The label must exist under this object name, as the pointer is used without a check.
QString text(QWidget *root, const char *name)
{
    return root->findChild<QLabel *>(QLatin1String(name))->text();
}

QTableWidget *table(QWidget *root)
{
    return root->findChild<QTableWidget *>(QStringLiteral("detail_list"));
}

// Puts the first three columns of each row into one string, "number name=answer", such as "1
// Ada=B", so that a single comparison covers content and row order.
QStringList rows(QWidget *root)
{
    QStringList out;
    for (int row = 0; row < table(root)->rowCount(); ++row) {
        out << table(root)->item(row, 0)->text() + QLatin1Char(' ')
                + table(root)->item(row, 1)->text() + QLatin1Char('=')
                + table(root)->item(row, 2)->text();
    }
    return out;
}

// Each row has its own button with the same object name, so the search starts at that row's cell
// widget in column 3 and not at the dialog.
QPushButton *stageButton(QWidget *root, int row)
{
    return table(root)->cellWidget(row, 3)->findChild<QPushButton *>(QStringLiteral("hangup"));
}

// The leaving student is both the sender of the message and the user it names.
void memberLeaves(const QString &userId)
{
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("member"), QStringLiteral("leave"),
                                       { { "userId", userId } });
}

} // namespace

// The tests feed the dialog in two ways: directly, through insertStudentAnswer() and onAddUser(),
// and through room messages that RoomcoreTesting delivers as if a member had sent them. What comes
// out is read from labels, table rows, progress bars and recorded calls. The students s1 Ada, s2
// Bo and s3 Cy from enter() give the first three rows, in that order.
class TstAnswerSheetResultDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init() { enter(); }

    // Part seconds are dropped, so 5400 ms shows 00:05. Minutes do not wrap at the hour: 75
    // minutes and 3 seconds show as 75:03.
    void clockCountsFromTheSend_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seconds") << qint64(5400) << "00:05";
        QTest::newRow("minutes") << qint64(12 * 60000 + 9000) << "12:09";
        QTest::newRow("the hour") << qint64(3600000) << "60:00";
        QTest::newRow("past the hour") << qint64(75 * 60000 + 3000) << "75:03";
        QTest::newRow("two hours on") << qint64(125 * 60000) << "125:00";
    }

    void clockCountsFromTheSend()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, shown);
        // Connected before the sheet is sent, so that the signal cannot slip past.
        QSignalSpy sent(PushAnswerSheetManager::instance(),
                        &PushAnswerSheetManager::OnTeacherSendSheet);
        PushAnswerSheetManager::instance()->setAnswerSheet(kAbcd, { 1 }, 3);
        // wait() succeeds only for a signal that arrives while it waits, so this relies on the
        // send being confirmed later from the event loop. The dialog is built after that, when
        // there is a send for its clock to count from.
        QVERIFY(sent.wait());
        AnswerSheetResultDialog dialog(kAbcd, { 1 }, 3);
        QCOMPARE(text(&dialog, "time_lable"), QStringLiteral("00:00"));

        // Moves the server's time in one jump, so the row of two hours takes no longer than the
        // others. The dialog has to work out the elapsed time from that clock; counting its own
        // ticks would not reach 125:00.
        RoomcoreTesting::advanceServerTime(elapsedMs);

        // The clock ticks once a second: wait for it, well past a tick on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(text(&dialog, "time_lable"), shown, 10000);
    }

    // The number of right answers decides the layout: one hides the combinations, two or more show
    // them, and none hides the answer, rate and award columns too.
    void summaryAtTheStart_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QVector<qint64>>("right");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("rightLetters");
        QTest::addColumn<bool>("combinations");
        QTest::addColumn<bool>("rightColumns");
        QTest::newRow("single") << 3 << QVector<qint64> { 1 } << "/3person"
                                << "B" << false << true;
        QTest::newRow("multiple") << 30 << QVector<qint64> { 0, 3 } << "/30person"
                                  << "AD" << true << true;
        QTest::newRow("open") << 3 << QVector<qint64> {} << "/3person"
                              << "" << false << false;
        // A count of 0 is taken as 1, both in the total and as the maximum of the bars.
        QTest::newRow("nobody online counts as one") << 0 << QVector<qint64> { 1 } << "/1person"
                                                     << "B" << false << true;
    }

    void summaryAtTheStart()
    {
        QFETCH(int, number);
        QFETCH(QVector<qint64>, right);
        QFETCH(QString, total);
        QFETCH(QString, rightLetters);
        QFETCH(bool, combinations);
        QFETCH(bool, rightColumns);
        AnswerSheetResultDialog dialog(kAbcd, right, number);
        // isVisible() is true only when the parents are shown as well, so the checks below need
        // the dialog on screen.
        dialog.show();
        QCOMPARE(text(&dialog, "people_number"), QStringLiteral("0"));
        QCOMPARE(text(&dialog, "total_people_number"), total);
        QCOMPARE(text(&dialog, "answer_lable"), rightLetters);
        QCOMPARE(text(&dialog, "ratio_lable"), QStringLiteral("0person/0%"));
        QCOMPARE(dialog.findChild<QWidget *>("multiple_choice")->isVisible(), combinations);
        for (const char *column : { "answer", "right_rate", "award" })
            QCOMPARE(dialog.findChild<QWidget *>(column)->isVisible(), rightColumns);
        // Rows come from the students in the room and not from the number passed in: with 30 there
        // are still three.
        QCOMPARE(rows(&dialog),
                 (QStringList { "1 Ada=is doing", "2 Bo=is doing", "3 Cy=is doing" }));
        for (QProgressBar *bar :
             dialog.findChild<QWidget *>("options_content")->findChildren<QProgressBar *>()) {
            QCOMPARE(bar->value(), 0);
            // Bars are scaled to the number of students, so a full bar means that everybody chose
            // the option.
            QCOMPARE(bar->maximum(), number == 0 ? 1 : number);
        }
    }

    // The first submission counts. The second one, with C, changes neither the row nor the totals,
    // and one right answer out of three stays at 33%.
    void aRepeatedSubmissionIsIgnored()
    {
        AnswerSheetResultDialog dialog(kAbcd, { 1 }, 3);
        dialog.insertStudentAnswer("s1", "Ada", { 1 });
        dialog.insertStudentAnswer("s1", "Ada", { 2 });
        QCOMPARE(text(&dialog, "people_number"), QStringLiteral("1"));
        QCOMPARE(text(&dialog, "ratio_lable"), QStringLiteral("1person/33%"));
        QCOMPARE(rows(&dialog).first(), QStringLiteral("1 Ada=B"));
    }

    // Index 7 has no letter among four options and is left out of the row, while index 0 still
    // shows as A. The student counts as having answered.
    void anIndexBeyondTheOptionsIsSkipped()
    {
        AnswerSheetResultDialog dialog(kAbcd, { 0, 1 }, 3);
        dialog.insertStudentAnswer("s1", "Ada", { 7, 0 });
        QCOMPARE(rows(&dialog).first(), QStringLiteral("1 Ada=A"));
        QCOMPARE(text(&dialog, "people_number"), QStringLiteral("1"));
    }

    // Whether a row outlives its student depends on whether an answer came in. Remaining rows keep
    // their numbers, so after s1 leaves the list starts at 2.
    void studentsComeAndGo()
    {
        AnswerSheetResultDialog dialog(kAbcd, { 1 }, 3);
        dialog.insertStudentAnswer("s2", "Bo", { 1 });
        memberLeaves("s1"); // had not answered: the row goes
        memberLeaves("s2"); // had answered: the row stays
        QCOMPARE(rows(&dialog), (QStringList { "2 Bo=B", "3 Cy=is doing" }));

        // Back again: a fresh row at the end.
        RoomcoreTesting::receiveFromMember(
            "s1", "member", "join", { { "userId", "s1" }, { "nickname", "Ada" }, { "role", 0 } });
        // The new row takes its number from the row count, now three, so Cy and Ada both show 3.
        QCOMPARE(rows(&dialog), (QStringList { "2 Bo=B", "3 Cy=is doing", "3 Ada=is doing" }));

        // An answer from someone without a row adds one that shows it at once, under the
        // nickname the roster knows.
        dialog.insertStudentAnswer("s1", "spoofed", { 2 });
        // The answer lands in the row made by the join, which keeps its number 3 and the name Ada
        // although the call passed another name.
        QCOMPARE(rows(&dialog).last(), QStringLiteral("3 Ada=C"));
    }

    // A button's state shows in two places that must agree: the isUserStageUp property and the
    // picture in its style sheet. A click changes both at once, without waiting for an answer from
    // the stage.
    void stageButtons()
    {
        AnswerSheetResultDialog dialog(kAbcd, { 1 }, 3);
        dialog.show();
        // The same pointer is used through all the clicks, so the dialog must update the button in
        // place and not build a new one.
        QPushButton *ada = stageButton(&dialog, 0);
        QVERIFY(ada->isEnabled());
        QVERIFY(ada->styleSheet().contains("ic_stu_handup.png"));
        QCOMPARE(ada->property("isUserStageUp").toBool(), false);

        QTest::mouseClick(ada, Qt::LeftButton); // asks the seats to force the student on
        QCOMPARE(ada->property("isUserStageUp").toBool(), true);
        QVERIFY(ada->styleSheet().contains("ic_stu_handup_hover.png"));
        QCOMPARE(RoomcoreTesting::calls("StageManager", "userStageUp").size(), 1);
        QCOMPARE(
            RoomcoreTesting::calls("StageManager", "userStageUp").first().args.first().toString(),
            QStringLiteral("s1"));

        QTest::mouseClick(ada, Qt::LeftButton); // and off again
        QCOMPARE(ada->property("isUserStageUp").toBool(), false);
        QCOMPARE(RoomcoreTesting::calls("StageManager", "userStageDown").size(), 1);

        // The stage's own word moves the button too.
        RoomcoreTesting::receiveFromMember("t1", "stage", "up",
                                           { { "userId", "s2" }, { "w", 400 }, { "h", 300 } });
        // The message names s2, so the second row's button changes though nobody clicked it.
        QCOMPARE(stageButton(&dialog, 1)->property("isUserStageUp").toBool(), true);
    }

    void rowOfSomeoneNotInTheRoom_data()
    {
        QTest::addColumn<bool>("joinsBeforeAnswering");
        QTest::addColumn<bool>("enabledAfterAnswer");
        QTest::newRow("joins, then answers") << true << true;
        QTest::newRow("answers without joining") << false << false;
    }

    // A row made for an id the roster does not hold: the stage button shows the absent
    // look until that student's first answer arrives as a member.
    void rowOfSomeoneNotInTheRoom()
    {
        QFETCH(bool, joinsBeforeAnswering);
        QFETCH(bool, enabledAfterAnswer);
        // Four students are announced while the room holds three, which leaves space for the
        // stranger as row 4.
        AnswerSheetResultDialog dialog(kAbcd, { 1 }, 4);
        dialog.show();
        User stranger;
        stranger.userId = QStringLiteral("s7");
        stranger.nickname = QStringLiteral("Dee");
        // Called directly, so the dialog gets a user whom the roster does not know.
        dialog.onAddUser(stranger);
        QCOMPARE(rows(&dialog).last(), QStringLiteral("4 Dee=is doing"));
        QPushButton *button = stageButton(&dialog, 3);
        QVERIFY(!button->isEnabled());
        QVERIFY(button->styleSheet().contains("ic_stu_handup_hover.png"));
        // The absent look uses the same picture as a student on stage; the property and the
        // disabled state tell the two apart.
        QCOMPARE(button->property("isUserStageUp").toBool(), false);

        // Joining alone neither adds a second row for s7 nor enables the button. Only the answer
        // that follows does, and only if s7 is in the roster by then.
        if (joinsBeforeAnswering) {
            RoomcoreTesting::listInRoster("s7", "Dee");
            RoomcoreTesting::receiveFromMember(
                "s7", "member", "join",
                { { "userId", "s7" }, { "nickname", "Dee" }, { "role", 0 } });
            QCOMPARE(table(&dialog)->rowCount(), 4); // the row stays as it was
            QVERIFY(!button->isEnabled());
        }
        dialog.insertStudentAnswer("s7", "Dee", { 1 });

        QCOMPARE(rows(&dialog).last(), QStringLiteral("4 Dee=B"));
        QCOMPARE(button->isEnabled(), enabledAfterAnswer);
        QVERIFY(button->styleSheet().contains(enabledAfterAnswer ? "ic_stu_handup.png"
                                                                 : "ic_stu_handup_hover.png"));
        QCOMPARE(button->property("isUserStageUp").toBool(), false);
    }

    void awardButtonComesBackAfterAPause()
    {
        AnswerSheetResultDialog dialog(kAbcd, { 1 }, 3);
        dialog.show();
        // The award button is expected to be enabled once there is a right answer.
        dialog.insertStudentAnswer("s1", "Ada", { 1 });
        auto *award = dialog.findChild<QPushButton *>("award_button");
        QVERIFY(award->isEnabled());
        QElapsedTimer clock;
        // Started before the click, so the measured time can only be longer than the real pause
        // and the lower bound below holds on a slow machine.
        clock.start();

        QTest::mouseClick(award, Qt::LeftButton);

        QVERIFY(!award->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(award->isEnabled(), 15000);
        // Three seconds, less what a coarse timer may fire early (5 %).
        QVERIFY(clock.elapsed() >= 2850);
    }

    // The order of a student's choices does not matter: { 1, 0 } counts as AB. The six answers
    // give AB three times, A twice and C once, listed from most to least chosen.
    void combinationsShowTheMostChosen()
    {
        AnswerSheetResultDialog dialog(kAbcd, { 0, 1 }, 10);
        dialog.show();
        const QVector<QVector<qint64>> answers {
            { 0, 1 }, { 0, 1 }, { 0 }, { 1, 0 }, { 2 }, { 0 }
        };
        // Each answer needs its own id, because a second one under the same id would be ignored.
        for (int i = 0; i < answers.size(); ++i)
            dialog.insertStudentAnswer(QStringLiteral("x%1").arg(i), "x", answers.at(i));

        auto *view = dialog.findChild<QWidget *>("multiple_choice_widget");
        QVERIFY(view);
        QStringList shown;
        for (QLabel *label : view->findChildren<QLabel *>("selected_item"))
            shown << label->text();
        QStringList values;
        for (QProgressBar *bar : view->findChildren<QProgressBar *>("answer_item"))
            values << QString::number(bar->value());
        // The bars hold head counts and not percentages: 3 of 10 students is 3, not 30.
        QCOMPARE(shown, (QStringList { "AB", "A", "C" }));
        QCOMPARE(values, (QStringList { "3", "2", "1" }));
    }
};

QTEST_MAIN(TstAnswerSheetResultDialog)
#include "tst_answersheetresultdialog.moc"
