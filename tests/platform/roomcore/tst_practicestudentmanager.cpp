// What the students' dot pens say on the practice topic reaches the teacher's practice
// pages as statuses and strokes of the student who sent them; the teacher's program and
// anything that is not a page's record are refused.

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/practicerecordtext.h"
#include "roomcore/practicestudentmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject stroke(const QString &dot)
{
    std::vector<PointData> points { PointData(10, 20, 4), PointData(30, 40, 4) };
    points[1].state = PointData::End;
    CanvasPenProtocol record(false, 5, QColor(1, 2, 3), points, CanvasProtocolBase::Pen);
    PracticeCanvasProtocolAlt page { dot, 1, 2 };
    return QJsonDocument::fromJson(PracticeRecordText::toText(record, page)).object();
}

} // namespace

class TestPracticeStudentManager : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(QStringLiteral("t-1"));
        UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
        RoomcoreTesting::listInRoster(QStringLiteral("s-1"), QStringLiteral("Ada"));
    }

    void aStatusNamesItsSender_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("writer"); // empty: refused
        const QJsonObject page { { "dot", "A.1" }, { "book", 1 }, { "pageNo", 2 } };
        QJsonObject claims = page;
        claims.insert(QStringLiteral("userId"), QStringLiteral("s-9"));
        QTest::newRow("a student's page") << "s-1" << page << "s-1";
        QTest::newRow("speaking for another") << "s-1" << claims << "s-1";
        QTest::newRow("the teacher") << "t-1" << page << "";
        QTest::newRow("page name climbs out")
            << "s-1" << QJsonObject { { "dot", ".." }, { "book", 1 }, { "pageNo", 2 } } << "";
        QTest::newRow("no book") << "s-1" << QJsonObject { { "dot", "A.1" }, { "pageNo", 2 } }
                                 << "";
    }

    void aStatusNamesItsSender()
    {
        QFETCH(QString, sender);
        QFETCH(QJsonObject, body);
        QFETCH(QString, writer);
        QSignalSpy statuses(PracticeStudentManager::instance(),
                            &PracticeStudentManager::onUpdatePracticeStatus);
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("practice"),
                                           QStringLiteral("status"), body);
        QCOMPARE(statuses.size(), writer.isEmpty() ? 0 : 1);
        if (writer.isEmpty())
            return;
        const StringArray texts = statuses.first().first().value<StringArray>();
        QCOMPARE(int(texts.size()), 1);
        QString userId;
        PracticeCanvasProtocolAlt page;
        QVERIFY(PracticeRecordText::parseStatus(QByteArray::fromStdString(texts.front()), &page,
                                                &userId));
        QCOMPARE(userId, writer);
        QCOMPARE(page.dotAddress, QStringLiteral("A.1"));
    }

    void penRecordsPassOnlyWhole_data()
    {
        QTest::addColumn<QJsonValue>("records");
        QTest::addColumn<int>("passed"); // -1: no signal
        QTest::newRow("two strokes")
            << QJsonValue(QJsonArray { stroke("A.1"), stroke("A.2") }) << 2;
        QTest::newRow("one of another page name")
            << QJsonValue(QJsonArray { stroke("A.1"), stroke("a/b") }) << 1;
        QTest::newRow("no record") << QJsonValue(QJsonArray { 5, "x" }) << -1;
        QTest::newRow("not a list") << QJsonValue(stroke("A.1")) << -1;
        QJsonArray many;
        for (int i = 0; i < 65; ++i)
            many.append(stroke("A.1"));
        QTest::newRow("too many") << QJsonValue(many) << -1;
    }

    void penRecordsPassOnlyWhole()
    {
        QFETCH(QJsonValue, records);
        QFETCH(int, passed);
        QSignalSpy pen(PracticeStudentManager::instance(), &PracticeStudentManager::onAddPenData);
        RoomcoreTesting::receiveFromMember(QStringLiteral("s-1"), QStringLiteral("practice"),
                                           QStringLiteral("pen"),
                                           QJsonObject { { "records", records } });
        QCOMPARE(pen.size(), passed < 0 ? 0 : 1);
        if (passed > 0)
            QCOMPARE(int(pen.first().first().value<StringArray>().size()), passed);
    }
};

QTEST_MAIN(TestPracticeStudentManager)
#include "tst_practicestudentmanager.moc"
