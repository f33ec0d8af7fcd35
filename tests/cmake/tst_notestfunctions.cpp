// A QtTest class whose functions are not slots, as a moc that missed them would leave it:
// QtTest runs only initTestCase() and cleanupTestCase() and the program ends with 0.
// tarvin_add_test() fails such a run (CMakeLists.txt beside this file).
#include <QObject>
#include <QTest>

class TstNoTestFunctions : public QObject
{
    Q_OBJECT

    void addsUp() { QCOMPARE(1 + 1, 2); }
};

QTEST_GUILESS_MAIN(TstNoTestFunctions)
#include "tst_notestfunctions.moc"
