// What a member sends to one other member alone, on a real broker: the access list lets a
// member write below another's inbox only as itself.
#include "brokertestcase.h"
#include "classbroker.h"

#include <QTest>

#include <memory>

class TestBrokerMediaRoute : public BrokerTestCase
{
    Q_OBJECT
public:
    TestBrokerMediaRoute()
        : BrokerTestCase(ClassBroker::Link::Plain, BrokerFor::AllFunctions)
    { }

private slots:
    void writtenOnlyAsOneself_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("answer");
        // Taken: 0, or 16 when nobody reads that inbox now (MQTT 5's "no matching
        // subscribers"); refused: 135, not authorized.
        const int accepted = 0;
        const int notAuthorized = 135;
        QTest::newRow("a student to the teacher") << "s-2001"
                                                  << "to/t-1001/s-2001/media" << accepted;
        QTest::newRow("the teacher to a student") << "t-1001"
                                                  << "to/s-2001/t-1001/media" << accepted;
        QTest::newRow("a student to a student") << "s-2002"
                                                << "to/s-2001/s-2002/media" << accepted;
        QTest::newRow("a student as another student") << "s-2002"
                                                      << "to/t-1001/s-2001/media" << notAuthorized;
        QTest::newRow("a student as the teacher") << "s-2002"
                                                  << "to/s-2001/t-1001/media" << notAuthorized;
        QTest::newRow("the teacher as a student") << "t-1001"
                                                  << "to/s-2002/s-2001/media" << notAuthorized;
        QTest::newRow("below the inbox itself") << "s-2002"
                                                << "to/s-2001/media" << notAuthorized;
    }

    void writtenOnlyAsOneself()
    {
        QFETCH(QString, writer);
        QFETCH(QString, topic);
        QFETCH(int, answer);
        const QByteArray path = QByteArray("class/") + ClassBroker::liveId() + '/' + topic.toUtf8();
        const int said = m_broker->publishAs(writer, path, QByteArray("{}"));
        QCOMPARE(said == 16 ? 0 : said, answer);
    }
};

QTEST_GUILESS_MAIN(TestBrokerMediaRoute)
#include "tst_brokermediaroute.moc"
