// The tests' private broker: a test must reach its own broker, never another test's that
// took the port meanwhile.
#include "classbroker.h"

#include <QTest>

class TstClassBroker : public QObject
{
    Q_OBJECT
private slots:
    void init() { SKIP_WITHOUT_MOSQUITTO(); }

    void portOfAnotherBrokerIsNotTakenForOwn()
    {
        ClassBroker first;
        QString error;
        QVERIFY2(first.start(&error), qPrintable(error));

        // The second broker cannot listen there; the first one answering is no success.
        ClassBroker second;
        QVERIFY(!second.startOn(first.port(), &error));
        QVERIFY2(error.contains(QString::number(first.port())), qPrintable(error));

        // The first one still serves its class.
        const QString teacher = ClassBroker::teacherId();
        QCOMPARE(first.signInAs(teacher, ClassBroker::credentialOf(teacher)), 0);
    }
};

QTEST_GUILESS_MAIN(TstClassBroker)
#include "tst_classbroker.moc"
