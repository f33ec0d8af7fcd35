// The teacher's setup of a sheet: options added and removed within 2 to 10, right answers
// marked, and what goes to the room when it is sent.

#include "answersheetclass.h"

#include "app/Controls/dpiutil.h"
#include "Dialogs/AnswerSheetDialog/answersheetdialog.h"
#include "roomcore/roomcoretesting.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace AnswerSheetClass;

// Every case drives a real dialog the way a teacher would: it clicks child widgets found by object
// name, then reads back the widgets, the finish signal and the calls RoomcoreTesting recorded. Qt
// Test runs init() before every data row, and the checks for exactly one recorded call count on
// each row starting with empty records. The dialogs are made with new because they delete
// themselves once sent or cancelled.
class TstAnswerSheetDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    void init() { enter(); }

    // All rows start from the four options A to D of a new dialog, so six '+' reach the upper
    // limit of ten and two '-' reach the lower limit of two.
    void setUpAndSend_data()
    {
        // steps: a letter clicks that option, '+' and '-' the buttons.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("options"); // the letters sent
        QTest::addColumn<QVector<qint64>>("right");
        QTest::addColumn<QString>("message"); // "" when the message row is hidden
        QTest::addColumn<bool>("increase");
        QTest::addColumn<bool>("decrease");

        // Compared word for word with the errorinfo label, so a new wording in the dialog has to
        // be repeated here.
        const QString noMore = QStringLiteral("no more options are currently supported!");
        const QString noLess = QStringLiteral("less options are not supported yet!");
        QTest::newRow("new dialog") << ""
                                    << "ABCD" << QVector<qint64> {} << "" << true << true;
        // D is clicked before B, yet the indexes are expected as 1, 3: they go out in option
        // order, not click order.
        QTest::newRow("two marks") << "DB"
                                   << "ABCD" << QVector<qint64> { 1, 3 } << "" << true << true;
        QTest::newRow("a mark taken back") << "BDB"
                                           << "ABCD" << QVector<qint64> { 3 } << "" << true << true;
        // '-' takes away the last option, here D. Its mark has to go too, or index 3 would be sent
        // with only A to C on the sheet.
        QTest::newRow("a removed option loses its mark")
            << "D-"
            << "ABC" << QVector<qint64> {} << "" << true << true;
        QTest::newRow("removed and added again comes back unmarked")
            << "D-+"
            << "ABCD" << QVector<qint64> {} << "" << true << true;
        // Six '+' turn 4 options into 10, J marks index 9, and the seventh '+' adds nothing and
        // leaves J's mark alone.
        QTest::newRow("ten, then one more refused")
            << "++++++J+"
            << "ABCDEFGHIJ" << QVector<qint64> { 9 } << noMore << false << true;
        // After a refused '+', one '-' must both hide the message and enable the increase button
        // again.
        QTest::newRow("back from ten") << "+++++++-"
                                       << "ABCDEFGHI" << QVector<qint64> {} << "" << true << true;
        // Two '-' leave A and B; the third must not go below them.
        QTest::newRow("two, then one fewer refused")
            << "---"
            << "AB" << QVector<qint64> {} << noLess << true << false;
        QTest::newRow("back from two") << "---+"
                                       << "ABC" << QVector<qint64> {} << "" << true << true;
    }

    void setUpAndSend()
    {
        QFETCH(QString, steps);
        QFETCH(QString, options);
        QFETCH(QVector<qint64>, right);
        QFETCH(QString, message);
        QFETCH(bool, increase);
        QFETCH(bool, decrease);

        // On the heap, since the dialog destroys itself after sending; a dialog on the stack would
        // be destroyed twice. The QPointer turns null when that happens.
        auto *dialog = new AnswerSheetDialog(nullptr);
        QPointer<AnswerSheetDialog> alive(dialog);
        dialog->show();
        for (QChar step : steps) {
            if (step == QLatin1Char('+'))
                click(dialog, "increase");
            else if (step == QLatin1Char('-'))
                click(dialog, "decrease");
            else
                click(dialog, QStringLiteral("option_%1").arg(step));
        }

        QString shown;
        // Buttons for all ten letters must exist even when fewer options are on offer: the unused
        // ones are hidden, not missing.
        for (char letter = 'A'; letter <= 'J'; ++letter) {
            if (!dialog->findChild<QPushButton *>(QStringLiteral("option_%1").arg(letter))
                     ->isHidden())
                shown += QLatin1Char(letter);
        }
        QCOMPARE(shown, options);
        auto *hint = dialog->findChild<QWidget *>("error_hint");
        QCOMPARE(hint->isHidden(), message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(dialog->findChild<QLabel *>("errorinfo")->text(), message);
        QCOMPARE(dialog->findChild<QPushButton *>("increase")->isEnabled(), increase);
        QCOMPARE(dialog->findChild<QPushButton *>("decrease")->isEnabled(), decrease);

        // The spy has to be connected before the click, or the signal would be missed.
        QSignalSpy finished(dialog, &AnswerSheetDialog::OnSetAnswerSheetFinish);
        click(dialog, "sendAnswer");

        QVector<QString> letters;
        for (QChar letter : options)
            letters << QString(letter);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).value<QVector<QString>>(), letters);
        QCOMPARE(finished.first().at(1).value<QVector<qint64>>(), right);
        // The three students the room holds after enter(); sentWithNoStudentOnline() gets 0 here
        // for an empty room.
        QCOMPARE(finished.first().at(2).toInt(), 3);
        const auto sent = RoomcoreTesting::calls("PushAnswerSheetManager", "setAnswerSheet");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().args.at(0).value<QVector<QString>>(), letters);
        QCOMPARE(sent.first().args.at(1).value<QVector<qint64>>(), right);
        QCOMPARE(sent.first().args.at(2).toInt(), 3);
        const auto reported = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
        QCOMPARE(reported.size(), 1);
        // The report carries the letters on offer joined into one string, such as "ABC" after one
        // removal; the right answers are not part of it.
        QCOMPARE(reported.first().args, (QVariantList { 17, QString(), options }));
        // Runs the event loop while waiting, which a deferred deletion needs.
        QTRY_VERIFY(!alive);
    }

    void cancelSendsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("title-bar close") << "rightTopClose";
    }

    // A is marked first so that there is a choice that could be sent by mistake. The counts are
    // read only after the dialog is gone, so anything sent while closing is caught too.
    void cancelSendsNothing()
    {
        QFETCH(QString, button);
        auto *dialog = new AnswerSheetDialog(nullptr);
        QPointer<AnswerSheetDialog> alive(dialog);
        QSignalSpy finished(dialog, &AnswerSheetDialog::OnSetAnswerSheetFinish);
        dialog->show();
        click(dialog, "option_A");
        click(dialog, button);
        QTRY_VERIFY(!alive);
        QCOMPARE(finished.size(), 0);
        QVERIFY(!RoomcoreTesting::wasCalled("PushAnswerSheetManager", "setAnswerSheet"));
    }

    // Clearing the room after init() has filled it leaves nobody online. The sheet still goes out
    // once, with a student count of 0.
    void sentWithNoStudentOnline()
    {
        RoomcoreTesting::resetRoom();
        auto *dialog = new AnswerSheetDialog(nullptr);
        QSignalSpy finished(dialog, &AnswerSheetDialog::OnSetAnswerSheetFinish);
        dialog->show();
        click(dialog, "sendAnswer");
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(2).toInt(), 0);
    }
};

QTEST_MAIN(TstAnswerSheetDialog)
#include "tst_answersheetdialog.moc"
