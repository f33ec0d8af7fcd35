// What the soak benchmark makes of its minutes: each program's growth after the first
// minute, from its lowest figure from minute 1 on to the last and as a slope a minute, and
// the verdict, judged on the anonymous memory of both programs whatever their PSS does.
#include "soakminutes.h"

#include <QTest>
#include <QVector>

#include <algorithm>

namespace {

using Figures = QVector<double>; // MiB, one a minute from minute 0

qint64 kib(double mib)
{
    return qint64(mib * 1024.0);
}

// Memory of the given PSS and anonymous figures (MiB); the resident set does not matter.
ProcessMemory memory(double pssMiB, double anonMiB)
{
    ProcessMemory figures;
    figures.pssKiB = kib(pssMiB);
    figures.rssKiB = kib(pssMiB + 150.0);
    figures.anonKiB = kib(anonMiB);
    return figures;
}

// The same figure every minute.
Figures flat(double mib, int minutes)
{
    return Figures(minutes + 1, mib);
}

// From the first figure on, the step every minute.
Figures rising(double first, double step, int minutes)
{
    Figures figures;
    for (int minute = 0; minute <= minutes; ++minute)
        figures.append(first + step * minute);
    return figures;
}

// A student's PSS like the figures read in classes on a machine shared with other
// programs: tens of MiB up and down from minute to minute (here lower at minute 1 than at
// the end) while the program's own memory stays where it is.
const Figures kSharedMachinePss { 112.0, 129.5, 121.5, 147.7, 126.4, 145.6,
                                  131.2, 152.6, 126.0, 148.0, 150.1 };

} // namespace

class TestSoakMinutes : public QObject
{
    Q_OBJECT
private slots:
    void judgesTheAnonymousMemory_data();
    void judgesTheAnonymousMemory();
    void growsNothingBeforeTheSecondMinute();
};

void TestSoakMinutes::judgesTheAnonymousMemory_data()
{
    QTest::addColumn<Figures>("studentPss");
    QTest::addColumn<Figures>("studentAnon");
    QTest::addColumn<Figures>("teacherAnon");
    QTest::addColumn<double>("studentGrowthMiB");
    QTest::addColumn<double>("studentPerMinuteMiB");
    QTest::addColumn<bool>("goalMet");

    QTest::newRow("PSS moves with the machine, own memory flat")
        << kSharedMachinePss << flat(88.0, 10) << flat(140.0, 10) << 0.0 << 0.0 << true;
    QTest::newRow("the student leaks 3 MiB a minute, PSS flat")
        << flat(130.0, 10) << rising(88.0, 3.0, 10) << flat(140.0, 10) << 27.0 << 3.0 << false;
    QTest::newRow("the student leaks, PSS happens to fall")
        << rising(150.0, -2.0, 10) << rising(88.0, 1.0, 10) << flat(140.0, 10) << 9.0 << 1.0
        << false;
    QTest::newRow("start-up within the first minute is not counted")
        << flat(130.0, 4) << Figures { 40.0, 88.0, 88.0, 88.0, 88.0 } << flat(140.0, 4) << 0.0
        << 0.0 << true;
    QTest::newRow("the teacher grows: missed for the class")
        << flat(130.0, 4) << flat(88.0, 4) << rising(140.0, 1.0, 4) << 0.0 << 0.0 << false;
    QTest::newRow("just under the goal")
        << flat(130.0, 4) << Figures { 80.0, 88.0, 88.5, 89.0, 89.9 } << flat(140.0, 4) << 1.9
        << 0.62 << true;
    QTest::newRow("at the goal") << flat(130.0, 4) << Figures { 80.0, 88.0, 88.0, 88.0, 90.0 }
                                 << flat(140.0, 4) << 2.0 << 0.6 << false;
    QTest::newRow("a release after minute 1 does not hide the growth after it")
        << flat(130.0, 5) << Figures { 76.0, 88.0, 82.5, 83.5, 84.5, 85.5 } << flat(140.0, 5) << 3.0
        << -0.3 << false;
    QTest::newRow("a release after minute 1, flat after it")
        << flat(130.0, 5) << Figures { 76.0, 88.0, 82.5, 82.5, 82.5, 82.5 } << flat(140.0, 5) << 0.0
        << -1.1 << true;
    QTest::newRow("a peak in the middle that went away")
        << flat(130.0, 4) << Figures { 80.0, 88.0, 95.0, 88.0, 88.0 } << flat(140.0, 4) << 0.0
        << -0.7 << true;
}

void TestSoakMinutes::judgesTheAnonymousMemory()
{
    QFETCH(Figures, studentPss);
    QFETCH(Figures, studentAnon);
    QFETCH(Figures, teacherAnon);
    QFETCH(double, studentGrowthMiB);
    QFETCH(double, studentPerMinuteMiB);
    QFETCH(bool, goalMet);
    QCOMPARE(studentAnon.size(), studentPss.size());
    QCOMPARE(teacherAnon.size(), studentPss.size());

    SoakMinutes minutes;
    for (int minute = 0; minute < studentPss.size(); ++minute)
        minutes.append(memory(200.0, teacherAnon.at(minute)),
                       memory(studentPss.at(minute), studentAnon.at(minute)));

    QCOMPARE(minutes.minutes(), int(studentPss.size()) - 1);
    const SoakMinutes::Growth student
        = minutes.growth(SoakMinutes::Who::Student, SoakMinutes::Figure::Anonymous);
    QVERIFY2(qAbs(student.totalMiB - studentGrowthMiB) < 0.01,
             qPrintable(QString::number(student.totalMiB)));
    QVERIFY2(qAbs(student.perMinuteMiB - studentPerMinuteMiB) < 0.01,
             qPrintable(QString::number(student.perMinuteMiB)));
    // The PSS growth is told the same way, from its own lowest figure from minute 1 on.
    const SoakMinutes::Growth pss
        = minutes.growth(SoakMinutes::Who::Student, SoakMinutes::Figure::Pss);
    const double lowestPss = *std::min_element(studentPss.begin() + 1, studentPss.end());
    QVERIFY2(qAbs(pss.totalMiB - (studentPss.last() - lowestPss)) < 0.01,
             qPrintable(QString::number(pss.totalMiB)));
    QCOMPARE(minutes.goalMet(), goalMet);
}

void TestSoakMinutes::growsNothingBeforeTheSecondMinute()
{
    SoakMinutes minutes;
    minutes.append(memory(100.0, 50.0), memory(100.0, 50.0));
    minutes.append(memory(100.0, 90.0), memory(100.0, 90.0));
    QCOMPARE(minutes.minutes(), 1);
    const SoakMinutes::Growth growth
        = minutes.growth(SoakMinutes::Who::Student, SoakMinutes::Figure::Anonymous);
    QCOMPARE(growth.totalMiB, 0.0);
    QCOMPARE(growth.perMinuteMiB, 0.0);
    QVERIFY(minutes.goalMet());
}

QTEST_GUILESS_MAIN(TestSoakMinutes)
#include "tst_soakminutes.moc"
