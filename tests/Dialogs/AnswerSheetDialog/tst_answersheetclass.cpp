// One class with an answer sheet, end to end over the loopback room: the teacher sets the
// sheet up and sends it, two students' panels show it and answer (or a student's client
// sends what it likes), the teacher's results count, award and close the sheet for all.

#include "answersheetclass.h"

#include "app/Controls/dpiutil.h"
#include "Dialogs/AnswerSheetDialog/answersheetdialog.h"
#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"
#include "roomcore/awardmanager.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/roomcoretesting.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace AnswerSheetClass;

namespace {

// What the board's centre layer does for each role, wired by hand here.
struct Classroom
{
    // Null until a sheet is sent and again once the dialog has deleted itself on closing, which is
    // why users of it test it and the destructor may delete it at any time.
    QPointer<AnswerSheetResultDialog> results;
    StudentAnserSheetWidget panel1;
    StudentAnserSheetWidget panel2;

    Classroom()
    {
        PushAnswerSheetManager *sheets = PushAnswerSheetManager::instance();
        for (StudentAnserSheetWidget *panel : { &panel1, &panel2 }) {
            panel->hide();
            // The panel is the context object, so the connection ends with it. The manager is a
            // singleton that outlives each Classroom, and a later row would otherwise call into a
            // destroyed panel.
            QObject::connect(
                sheets, &PushAnswerSheetManager::OnTeacherSendSheet, panel,
                [panel](const QVector<QString> &options, const QVector<qint64> &right) {
                    // The content is set before the panel is shown, so it never appears with an
                    // empty sheet.
                    panel->setAnswerSheet(options, right);
                    panel->show();
                });
            QObject::connect(sheets, &PushAnswerSheetManager::OnTeacherRemoveAnswerSheet, panel,
                             &QWidget::hide);
        }
        // The lambda uses this, so it is tied to panel1, a member that dies with the Classroom.
        // Answers that arrive while no results dialog is open are dropped.
        QObject::connect(sheets, &PushAnswerSheetManager::OnStudentSubmitSheet, &panel1,
                         [this](const StudentAnswerType &answers) {
                             if (!results)
                                 return;
                             // Passes on every entry of the map it was given, keyed by student,
                             // with both halves of the stored pair.
                             for (auto it = answers.cbegin(); it != answers.cend(); ++it)
                                 results->insertStudentAnswer(it.key(), it->first, it->second);
                         });
    }
    ~Classroom() { delete results; }

    // The teacher's tool: the setup dialog, and the results when it is sent.
    void sendSheet(const QString &marks, QVector<QString> *options, QVector<qint64> *right)
    {
        auto *dialog = new AnswerSheetDialog(nullptr);
        // Writes through the caller's pointers, so options and right must stay alive until the
        // dialog has sent.
        QObject::connect(dialog, &AnswerSheetDialog::OnSetAnswerSheetFinish,
                         [this, options, right](const QVector<QString> &o, const QVector<qint64> &r,
                                                int number) {
                             *options = o;
                             *right = r;
                             results = new AnswerSheetResultDialog(o, r, number, nullptr);
                             results->show();
                         });
        // Becomes null when the dialog is deleted; the raw pointer could not tell.
        QPointer<AnswerSheetDialog> alive(dialog);
        dialog->show();
        for (QChar letter : marks)
            click(dialog, QStringLiteral("option_%1").arg(letter));
        click(dialog, QStringLiteral("sendAnswer"));
        QTRY_VERIFY(!alive); // sending closes and deletes it
    }
};

// Clicks in the order given, so "CA" picks C before A, and then submits. Callers skip it for a
// student who does not answer, because an empty string would still press the submit button.
void answerOnPanel(StudentAnserSheetWidget *panel, const QString &letters)
{
    for (QChar letter : letters)
        click(panel, QStringLiteral("option_%1").arg(letter));
    click(panel, QStringLiteral("pushButton"));
}

// A missing label gives a text naming it, so the comparison fails with a readable message instead
// of crashing on null.
QString text(QWidget *root, const char *name)
{
    auto *label = root->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// One value for each option, in the order the bars are found, which the tests expect to be A to D.
QVector<int> optionBars(QWidget *results)
{
    QVector<int> values;
    auto *options = results->findChild<QWidget *>(QStringLiteral("options_content"));
    for (QProgressBar *bar : options->findChildren<QProgressBar *>(QStringLiteral("answer_item")))
        values << bar->value();
    return values;
}

// Joins the name and answer cells of each row, as in "Ada=AC", so one list comparison covers who
// is listed, in what order and with which answer.
QStringList answerColumn(QWidget *results)
{
    auto *table = results->findChild<QTableWidget *>(QStringLiteral("detail_list"));
    QStringList column;
    for (int row = 0; row < table->rowCount(); ++row)
        column << table->item(row, 1)->text() + QLatin1Char('=') + table->item(row, 2)->text();
    return column;
}

// Turns "3,1,3" into 3, 1, 3 without sorting or removing repeats, since the duplicates are what
// the raw rows test.
QVector<qint64> indices(const QString &text)
{
    QVector<qint64> out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.toLongLong();
    return out;
}

} // namespace

class TstAnswerSheetClass : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    // Resets the room before every data row, so cups and answers from one row do not reach the
    // next.
    void init() { enter(); }

    void aSheetRunsThroughTheClass_data()
    {
        QTest::addColumn<QString>("marks"); // the teacher's right answers among A to D
        QTest::addColumn<QString>("panel1"); // what s1 clicks on the panel ("": no answer)
        QTest::addColumn<QString>("panel2"); // the same for s2
        QTest::addColumn<QString>("raw2"); // or what s2's client sends ("0,0")
        QTest::addColumn<bool>("result1"); // what s1's panel reports
        QTest::addColumn<QString>("answered");
        // Right answers over all three students online, not over those who answered, with the
        // percentage cut down: 1 of 3 gives 33% and 2 of 3 gives 66%.
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QVector<int>>("bars"); // students per option A to D
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("cups"); // who has a cup after the award

        // What the table shows for a student who has not answered; Cy never does.
        const QString doing = QStringLiteral("is doing");
        QTest::newRow("single choice")
            << "B"
            << "B"
            << "C"
            << "" << true << "2"
            << "1person/33%" << QVector<int> { 0, 1, 1, 0 }
            << QStringList { "Ada=B", "Bo=C", "Cy=" + doing } << QStringList { "s1" };
        // Ada clicks C before A yet is right and listed as "AC", so click order does not matter. A
        // is picked by both students and C by Ada alone, hence the bars 2, 0, 1, 0.
        QTest::newRow("multiple choice")
            << "AC"
            << "CA"
            << "A"
            << "" << true << "2"
            << "1person/33%" << QVector<int> { 2, 0, 1, 0 }
            << QStringList { "Ada=AC", "Bo=A", "Cy=" + doing } << QStringList { "s1" };
        // An answer must match the right set exactly: "A" lacks one and "ABC" has one too many, so
        // neither counts.
        QTest::newRow("multiple choice, one short")
            << "AC"
            << "A"
            << "ABC"
            << "" << false << "2"
            << "0person/0%" << QVector<int> { 2, 1, 1, 0 }
            << QStringList { "Ada=A", "Bo=ABC", "Cy=" + doing } << QStringList {};
        // 0,0 is as long as the right answer 0,1 and holds only right indices, so comparing
        // lengths and membership would accept it. It must shrink to A: wrong, and counted once in
        // A's bar.
        QTest::newRow("duplicates are one choice: (0,0) is not (0,1)")
            << "AB"
            << "AB"
            << ""
            << "0,0" << true << "2"
            << "1person/33%" << QVector<int> { 2, 1, 0, 0 }
            << QStringList { "Ada=AB", "Bo=A", "Cy=" + doing } << QStringList { "s1" };
        // 3,1,3 shrinks to 1,3, which is exactly BD, so Bo is right although he sent three
        // indices. Each of his options adds one to its bar, giving 2 for B and 2 for D.
        QTest::newRow("duplicates of a right answer count once")
            << "BD"
            << "DB"
            << ""
            << "3,1,3" << true << "2"
            << "2person/66%" << QVector<int> { 0, 2, 0, 2 }
            << QStringList { "Ada=BD", "Bo=BD", "Cy=" + doing } << QStringList { "s1", "s2" };
        // Without marks no answer can be right, so Ada's panel reports false and the ratio stays
        // at 0, while the bars still count the choices.
        QTest::newRow("no right answer: an open question")
            << ""
            << "A"
            << "BC"
            << "" << false << "2"
            << "0person/0%" << QVector<int> { 1, 1, 1, 0 }
            << QStringList { "Ada=A", "Bo=BC", "Cy=" + doing } << QStringList {};
        QTest::newRow("nobody answered: everyone gets a cup")
            << "A"
            << ""
            << ""
            << "" << false << "0"
            << "0person/0%" << QVector<int> { 0, 0, 0, 0 }
            << QStringList { "Ada=" + doing, "Bo=" + doing, "Cy=" + doing }
            << QStringList { "s1", "s2", "s3" };
    }

    void aSheetRunsThroughTheClass()
    {
        QFETCH(QString, marks);
        QFETCH(QString, panel1);
        QFETCH(QString, panel2);
        QFETCH(QString, raw2);
        QFETCH(bool, result1);
        QFETCH(QString, answered);
        QFETCH(QString, ratio);
        QFETCH(QVector<int>, bars);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, cups);

        Classroom room;
        QVector<QString> options;
        QVector<qint64> right;
        room.sendSheet(marks, &options, &right);

        // Sent: four options, the marks as indices, and both panels show the sheet.
        QCOMPARE(options, (QVector<QString> { "A", "B", "C", "D" }));
        QVector<qint64> expectedRight;
        // Turns a letter into its option index, A to 0 and C to 2; the sort below makes the order
        // of the marks irrelevant.
        for (QChar mark : marks)
            expectedRight << mark.unicode() - 'A';
        std::sort(expectedRight.begin(), expectedRight.end());
        QCOMPARE(right, expectedRight);
        QTRY_VERIFY(!room.panel1.isHidden() && !room.panel2.isHidden());
        // The panel has a button beyond the four options, so the unused one must be hidden and not
        // just left blank.
        QVERIFY(!room.panel1.findChild<QPushButton *>("option_D")->isHidden());
        QVERIFY(room.panel1.findChild<QPushButton *>("option_E")->isHidden());
        QCOMPARE(text(room.results, "total_people_number"), QStringLiteral("/3person"));

        // Created before any click, so it cannot miss the report. It watches panel1 only.
        QSignalSpy reported(&room.panel1, &StudentAnserSheetWidget::onAnswerResults);
        if (!panel1.isEmpty())
            asStudent("s1", "Ada", [&] { answerOnPanel(&room.panel1, panel1); });
        if (!panel2.isEmpty())
            asStudent("s2", "Bo", [&] { answerOnPanel(&room.panel2, panel2); });
        // Rows with a raw answer leave panel2 empty, so Bo answers by one way or the other, not
        // both.
        if (!raw2.isEmpty())
            receiveAnswer("s2", "Bo", indices(raw2));

        // Compared without waiting: the panel must report, and hide itself, within the click that
        // submits, and exactly once.
        QCOMPARE(reported.size(), panel1.isEmpty() ? 0 : 1);
        if (!panel1.isEmpty()) {
            QCOMPARE(reported.first().at(0).toBool(), result1);
            QVERIFY(room.panel1.isHidden());
        }
        // Answers reach the results by way of the room, so this waits for the head count. Once it
        // is right, the ratio, bars and rows are compared at once and must have been updated along
        // with it.
        QTRY_COMPARE(text(room.results, "people_number"), answered);
        QCOMPARE(text(room.results, "ratio_lable"), ratio);
        QCOMPARE(optionBars(room.results), bars);
        QCOMPARE(answerColumn(room.results), rows);

        // The award reaches the room: cups for the right answers (or for all before any).
        auto *award = room.results->findChild<QPushButton *>("award_button");
        if (marks.isEmpty()) {
            QVERIFY(award->parentWidget()->isHidden()); // nothing to award in an open question
        } else {
            QTest::mouseClick(award, Qt::LeftButton);
            // The button locks with the first click, so one sheet cannot be awarded twice.
            QVERIFY(!award->isEnabled());
            for (const QString student : { "s1", "s2", "s3" }) {
                // Cups come back through the room, so each count gets up to ten seconds; students
                // not listed in cups must have 0.
                QTRY_COMPARE_WITH_TIMEOUT(AwardManager::instance()->getUserCup(student),
                                          cups.contains(student) ? 1 : 0, 10000);
            }
        }

        // Closing ends the sheet for everyone: the students' panels go, the room forgets it.
        QPointer<AnswerSheetResultDialog> results = room.results;
        click(results, "close_question");
        QTRY_VERIFY(!results);
        // The dialog's own deletion does not prove that the room has dropped the sheet, so the two
        // are waited for separately.
        QTRY_VERIFY(!PushAnswerSheetManager::instance()->hasSheet());
        QVERIFY(room.panel1.isHidden());
        QVERIFY(room.panel2.isHidden());
        // Looks at the latest recorded teacher action only, so those recorded by earlier steps do
        // not matter.
        const auto closed = RoomcoreTesting::calls("ActionTracting", "sendTeacherAction");
        QCOMPARE(closed.last().args, (QVariantList { 18, QString(), QStringLiteral("ABCD") }));
    }
};

QTEST_MAIN(TstAnswerSheetClass)
#include "tst_answersheetclass.moc"
