// A pen stroke too long for one sync message goes out in parts that every receiver joins
// into the whole stroke again; parts that do not belong together are refused, and what a
// member may leave waiting is bounded.
#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/canvasrecordparts.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/syncchannel.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

const QString kTeacher = QStringLiteral("t-1");

// A stroke of `count` points with values of varied length, as a hand draws them.
CanvasPenProtocol stroke(int id, int count)
{
    std::vector<PointData> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(100 + (i % 900) * 1.37, 80 + (i / 900) * 3.1, 4);
    CanvasPenProtocol record(true, id, Qt::blue, points, CanvasProtocolBase::Pen);
    record.isNew = true;
    return record;
}

IndexCanvasProtocolAlt pageTwo()
{
    IndexCanvasProtocolAlt page;
    page.pageIndex = 2;
    page.resourceId = 17;
    return page;
}

} // namespace

class TestCanvasRecordParts : public QObject
{
    Q_OBJECT

private slots:
    void splitRecordJoinsIntoTheWhole_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<int>("fewestParts");
        QTest::newRow("fits one message") << 50 << 64 * 1024 << false << 1;
        QTest::newRow("two parts") << 3000 << 40 * 1024 << false << 2;
        QTest::newRow("many parts") << 20000 << 40 * 1024 << false << 10;
        QTest::newRow("many parts, last first") << 20000 << 40 * 1024 << true << 10;
    }

    void splitRecordJoinsIntoTheWhole()
    {
        QFETCH(int, points);
        QFETCH(int, maxBytes);
        QFETCH(bool, reversed);
        QFETCH(int, fewestParts);
        const CanvasPenProtocol record = stroke(7, points);
        const QByteArray whole = CanvasProtocolBuilder::toText(record, pageTwo());

        QVector<QByteArray> parts = CanvasRecordParts::split(record, pageTwo(), maxBytes);
        QVERIFY(parts.size() >= fewestParts);
        QVERIFY(parts.size() <= CanvasRecordParts::kMaxParts);
        for (const QByteArray &part : qAsConst(parts))
            QVERIFY(part.size() <= maxBytes);
        if (parts.size() == 1) {
            QCOMPARE(parts.first(), whole);
            return;
        }
        QVector<int> order(parts.size());
        std::iota(order.begin(), order.end(), 0);
        if (reversed)
            std::reverse(order.begin(), order.end());
        CanvasRecordParts receiver;
        QByteArray joined;
        QString error;
        CanvasProtocolPtr joinedRecord;
        IndexCanvasProtocolAlt joinedPage;
        for (int n = 0; n < order.size(); ++n) {
            const bool complete
                = receiver.take(kTeacher, QStringLiteral("s/1"), order.at(n), parts.size(),
                                parts.at(order.at(n)), &joined, &error, &joinedRecord, &joinedPage);
            QCOMPARE(complete, n == order.size() - 1);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QCOMPARE(joined, whole);
        // The record as joined is the one sent, on its page.
        QVERIFY(joinedRecord);
        QCOMPARE(CanvasProtocolBuilder::toText(*joinedRecord, joinedPage), whole);
    }

    void recordThatCannotBeCutIsNotSplit_data()
    {
        QTest::addColumn<bool>("text");
        QTest::newRow("a text has no points to share out") << true;
        QTest::newRow("more parts than a record may have") << false;
    }

    void recordThatCannotBeCutIsNotSplit()
    {
        QFETCH(bool, text);
        const int maxBytes = 4 * 1024;
        std::unique_ptr<CanvasProtocolBase> record;
        if (text)
            record = std::make_unique<CanvasTextProtocol>(3, QRectF(0, 0, 100, 30),
                                                          QString(maxBytes, QLatin1Char('a')), 20,
                                                          Qt::black, false);
        else
            record = std::make_unique<CanvasPenProtocol>(stroke(3, 20000));
        QVERIFY(CanvasRecordParts::split(*record, pageTwo(), maxBytes).isEmpty());
    }

    void partsThatDoNotBelongAreRefused_data()
    {
        QTest::addColumn<int>("secondIndex");
        QTest::addColumn<int>("secondCount");
        QTest::addColumn<int>("secondId");
        QTest::addColumn<int>("secondPage");
        QTest::addColumn<QString>("why");
        QTest::newRow("count of one") << 1 << 1 << 7 << 2 << "2 to";
        QTest::newRow("count over the most")
            << 1 << CanvasRecordParts::kMaxParts + 1 << 7 << 2 << "2 to";
        QTest::newRow("index past the count") << 2 << 2 << 7 << 2 << "2 to";
        QTest::newRow("negative index") << -1 << 2 << 7 << 2 << "2 to";
        QTest::newRow("another count than the first") << 1 << 3 << 7 << 2 << "the others";
        QTest::newRow("part of another record") << 1 << 2 << 8 << 2 << "another record";
        QTest::newRow("part of another page") << 1 << 2 << 7 << 3 << "another record";
    }

    void partsThatDoNotBelongAreRefused()
    {
        QFETCH(int, secondIndex);
        QFETCH(int, secondCount);
        QFETCH(int, secondId);
        QFETCH(int, secondPage);
        QFETCH(QString, why);
        IndexCanvasProtocolAlt otherPage = pageTwo();
        otherPage.pageIndex = secondPage;
        const QByteArray first = CanvasProtocolBuilder::toText(stroke(7, 10), pageTwo());
        const QByteArray second = CanvasProtocolBuilder::toText(stroke(secondId, 10), otherPage);
        CanvasRecordParts receiver;
        QByteArray joined;
        QString error;
        QVERIFY(!receiver.take(kTeacher, QStringLiteral("s/1"), 0, 2, first, &joined, &error));
        QVERIFY(error.isEmpty());
        QVERIFY(!receiver.take(kTeacher, QStringLiteral("s/1"), secondIndex, secondCount, second,
                               &joined, &error));
        QVERIFY2(error.contains(why), qPrintable(error));
        QVERIFY(joined.isEmpty());
    }

    // A member that sends first parts and never the rest cannot make a receiver keep more
    // than the bound: its oldest sendings go, another member's stay.
    void waitingPartsAreBounded()
    {
        const QByteArray part(256 * 1024, 'x'); // never read before the last part comes
        const QByteArray last = CanvasProtocolBuilder::toText(stroke(7, 10), pageTwo());
        CanvasRecordParts receiver;
        QByteArray joined;
        QString error;
        QVERIFY(!receiver.take(QStringLiteral("s-9"), QStringLiteral("other"), 0, 2, last, &joined,
                               &error));
        const int sendings = 2 * CanvasRecordParts::kMaxPendingBytes / part.size();
        for (int i = 0; i < sendings; ++i)
            QVERIFY(!receiver.take(kTeacher, QString::number(i), 0, 2, part, &joined, &error));
        // The first sending was forgotten: its last part starts a new wait.
        QVERIFY(!receiver.take(kTeacher, QStringLiteral("0"), 1, 2, last, &joined, &error));
        QVERIFY(error.isEmpty());
        // The other member's sending was kept and completes.
        QVERIFY(receiver.take(QStringLiteral("s-9"), QStringLiteral("other"), 1, 2, last, &joined,
                              &error));
    }

    // A member that keeps starting sendings it never completes (as many first parts as a
    // flood brings) keeps only its latest ones waiting; they still complete, and so does
    // another member's sending that was waiting all along.
    void unfinishedSendingsAreBoundedInNumber()
    {
        const QByteArray part = CanvasProtocolBuilder::toText(stroke(7, 10), pageTwo());
        CanvasRecordParts receiver;
        QByteArray joined;
        QString error;
        QVERIFY(!receiver.take(QStringLiteral("s-9"), QStringLiteral("other"), 0, 2, part, &joined,
                               &error));
        const int sendings = 20000;
        for (int i = 0; i < sendings; ++i)
            QVERIFY(!receiver.take(kTeacher, QString::number(i), 0, 2, part, &joined, &error));
        QVERIFY(error.isEmpty());
        const int oldestKept = sendings - CanvasRecordParts::kMaxPendingSendings;
        // The one before the oldest kept was forgotten: its last part starts a new wait,
        // which makes the oldest kept one go in turn.
        QVERIFY(
            !receiver.take(kTeacher, QString::number(oldestKept - 1), 1, 2, part, &joined, &error));
        QVERIFY(error.isEmpty());
        QVERIFY(
            receiver.take(kTeacher, QString::number(oldestKept + 1), 1, 2, part, &joined, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!receiver.take(kTeacher, QString::number(oldestKept), 1, 2, part, &joined, &error));
        QVERIFY(receiver.take(QStringLiteral("s-9"), QStringLiteral("other"), 1, 2, part, &joined,
                              &error));
    }

    // Through the board manager: the teacher's long stroke leaves as several messages,
    // each of which fits, and reaches a student as the one whole stroke.
    void longStrokeReachesAStudentWhole()
    {
        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(1);
        UserManager::instance()->setUserId(kTeacher);
        UserManager::instance()->setTeacherId(kTeacher);
        const auto record = std::make_shared<CanvasPenProtocol>(stroke(100, 40000));
        IndexCanvasProtocolAlt page = pageTwo();
        TeacherBoardManager::instance()->addShape(record, &page);
        const QVector<SyncMessage> sent
            = RoomcoreTesting::sentSyncMessages(QStringLiteral("board"));
        QVERIFY(sent.size() > 1);
        for (const SyncMessage &message : sent)
            QVERIFY(message.toBytes().size() <= SyncChannel::kMaxFrameBytes);

        RoomcoreTesting::resetRoom();
        UserManager::instance()->setRole(0);
        UserManager::instance()->setUserId(QStringLiteral("s-1"));
        UserManager::instance()->setTeacherId(kTeacher);
        QSignalSpy shapes(StudentBoardManager::instance(), &ICanvasManager::onAddShapeData);
        for (int i = sent.size() - 1; i >= 0; --i) // any order
            RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("board"), sent.at(i).type,
                                               sent.at(i).body);
        QCOMPARE(shapes.size(), 1);
        const StringMap records = shapes.first().first().value<StringMap>();
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(records.begin()->second),
                 CanvasProtocolBuilder::toText(*record, page));
    }
};

QTEST_GUILESS_MAIN(TestCanvasRecordParts)
#include "tst_canvasrecordparts.moc"
