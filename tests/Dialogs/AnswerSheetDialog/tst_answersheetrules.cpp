// The rules both sides of an answer sheet share: judging an answer, the option count a
// panel shows, the clock's text and which combinations the results list.

#include "Dialogs/AnswerSheetDialog/answersheetrules.h"

#include <QTest>

using Combinations = QVector<QPair<QString, int>>;
using Counts = QMap<QString, int>;
// QTest::addColumn and QFETCH need the type known to Qt's meta-type system. The alias also keeps
// the comma of QPair<QString, int> out of the macro's argument.
Q_DECLARE_METATYPE(Combinations)

class TstAnswerSheetRules : public QObject
{
    Q_OBJECT
private slots:
    // Both lists are compared as sets: order and repeats do not matter, but every right index must
    // be there and no other.
    void judging_data()
    {
        QTest::addColumn<QVector<qint64>>("answers");
        QTest::addColumn<QVector<qint64>>("right");
        QTest::addColumn<bool>("isRight");
        QTest::newRow("single, right") << QVector<qint64> { 1 } << QVector<qint64> { 1 } << true;
        QTest::newRow("single, wrong") << QVector<qint64> { 2 } << QVector<qint64> { 1 } << false;
        QTest::newRow("multiple in another order")
            << QVector<qint64> { 2, 0 } << QVector<qint64> { 0, 2 } << true;
        QTest::newRow("multiple, one short")
            << QVector<qint64> { 0 } << QVector<qint64> { 0, 1 } << false;
        QTest::newRow("multiple, one too many")
            << QVector<qint64> { 0, 1, 2 } << QVector<qint64> { 0, 1 } << false;
        // Both lists have two entries and each answer is a right one, so comparing sizes and
        // membership alone would wrongly accept this.
        QTest::newRow("duplicate is not the missing one")
            << QVector<qint64> { 0, 0 } << QVector<qint64> { 0, 1 } << false;
        QTest::newRow("duplicates of the right ones")
            << QVector<qint64> { 1, 3, 3, 1 } << QVector<qint64> { 1, 3 } << true;
        QTest::newRow("duplicate of a single answer")
            << QVector<qint64> { 2, 2 } << QVector<qint64> { 2 } << true;
        // With no right answers defined, no answer is judged right; false does not mean a mistake
        // here.
        QTest::newRow("open question, an answer")
            << QVector<qint64> { 0 } << QVector<qint64> {} << false;
        QTest::newRow("nothing chosen") << QVector<qint64> {} << QVector<qint64> { 0 } << false;
    }

    void judging()
    {
        QFETCH(QVector<qint64>, answers);
        QFETCH(QVector<qint64>, right);
        QFETCH(bool, isRight);
        QCOMPARE(AnswerSheetRules::isRightAnswer(answers, right), isRight);
    }

    // Any count is brought into the range 2 to 10, the same limits the teacher's dialog keeps.
    void optionsShown_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << 0 << 2;
        QTest::newRow("one") << 1 << 2;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("seven") << 7 << 7;
        QTest::newRow("ten") << 10 << 10;
        QTest::newRow("eleven") << 11 << 10;
        QTest::newRow("hundreds") << 300 << 10;
    }

    void optionsShown()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        QCOMPARE(AnswerSheetRules::clampOptionCount(count), shown);
    }

    // Minutes are never turned into hours: 4503 s is 75 * 60 + 3 and shows 75:03, and 10801 s
    // shows 180:01. Both parts have at least two digits.
    void clock_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start") << qint64(0) << "00:00";
        QTest::newRow("seconds") << qint64(7) << "00:07";
        QTest::newRow("minutes") << qint64(125) << "02:05";
        QTest::newRow("last second of the hour") << qint64(3599) << "59:59";
        QTest::newRow("an hour") << qint64(3600) << "60:00";
        QTest::newRow("past the hour") << qint64(4503) << "75:03";
        QTest::newRow("hours on") << qint64(3 * 3600 + 1) << "180:01";
        // A negative time, when the local clock is behind the sender's, shows as zero and not with
        // a minus sign.
        QTest::newRow("clock behind the sender") << qint64(-4) << "00:00";
    }

    void clock()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, shown);
        QCOMPARE(AnswerSheetRules::formatElapsed(seconds), shown);
    }

    // The result is sorted by count, highest first, and stops at the third distinct count.
    void combinations_data()
    {
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<Combinations>("kept");
        QTest::newRow("none") << Counts {} << Combinations {};
        // The counts are 4, 3, 2, 2, 1. ABC and B share the third one, and only ABC stays because
        // QMap sorts it before B; C is dropped. AB comes before A although its key sorts later.
        QTest::newRow("the third count gives only its first in key order")
            << Counts { { "AB", 4 }, { "A", 3 }, { "ABC", 2 }, { "B", 2 }, { "C", 1 } }
            << Combinations { { "AB", 4 }, { "A", 3 }, { "ABC", 2 } };
        // A and B share the top count 5 and both stay, C follows with 3, and of D and E with 2
        // only D is kept, so four entries come out.
        QTest::newRow("ties at the top all stay")
            << Counts { { "A", 5 }, { "B", 5 }, { "C", 3 }, { "D", 2 }, { "E", 2 }, { "F", 1 } }
            << Combinations { { "A", 5 }, { "B", 5 }, { "C", 3 }, { "D", 2 } };
        QTest::newRow("two counts")
            << Counts { { "AC", 1 }, { "A", 2 } } << Combinations { { "A", 2 }, { "AC", 1 } };
    }

    void combinations()
    {
        QFETCH(Counts, counts);
        QFETCH(Combinations, kept);
        QCOMPARE(AnswerSheetRules::keptCombinations(counts), kept);
    }
};

// The rules need no widgets, so this runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TstAnswerSheetRules)
#include "tst_answersheetrules.moc"
