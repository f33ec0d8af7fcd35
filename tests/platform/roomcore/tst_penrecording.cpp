// A dot pen's recording is read whole or not at all: each sample a page, a place on it, a
// width and a state, in time order, strokes begun, continued on their page and ended.  The
// recording the headless member writes with reads.

#include "roomcore/penrecording.h"
#include "paths/testpaths.h"

#include <QFile>
#include <QTest>

namespace {

// Builds one line of a recording, newline included, with book 1, page 2 and width 3 fixed. The
// defaults give a valid place on page "A.1", so a test changes just the value it is about.
QByteArray sample(qint64 t, int state, const QByteArray &dot = "A.1", double x = 100,
                  double y = 200)
{
    return QStringLiteral(R"({"t":%1,"dot":"%2","book":1,"pageNo":2,"x":%3,"y":%4,)"
                          R"("width":3,"state":%5})")
               .arg(t)
               .arg(QString::fromLatin1(dot))
               .arg(x)
               .arg(y)
               .arg(state)
               .toUtf8()
        + '\n';
}

} // namespace

// Feeds parse() text made by sample(), where a line can be spoilt in one respect at a time, and
// then a recording from the source tree. A refusal is checked by its exact message, line number
// included, and by the caller's samples being left alone.
class TestPenRecording : public QObject
{
    Q_OBJECT

private slots:
    void aWholeRecordingReads()
    {
        // Two strokes with an empty line inside the first, which is skipped and gives no sample.
        // The second stroke is on another page, which is allowed between strokes, and begins and
        // ends at 500 ms, so equal times are in order.
        const QByteArray text = sample(0, 0) + sample(8, 1, "A.1", 110, 210) + "\n"
            + sample(16, 2, "A.1", 120, 220) + sample(500, 0, "A.2") + sample(500, 2, "A.2");
        QVector<PenRecording::Sample> samples;
        QString error;
        QVERIFY2(PenRecording::parse(text, &samples, &error), qPrintable(error));
        QCOMPARE(samples.size(), 5);
        QCOMPARE(samples[1].timeMs, 8);
        QCOMPARE(samples[1].page.dotAddress, QStringLiteral("A.1"));
        QCOMPARE(samples[1].page.bookId, 1);
        QCOMPARE(samples[1].page.pageId, 2);
        QCOMPARE(samples[1].point.x, 110.0);
        QCOMPARE(samples[1].point.y, 210.0);
        QCOMPARE(samples[1].point.width, 3.0);
        QCOMPARE(samples[1].point.state, PointData::Move);
        QCOMPARE(samples[3].page.dotAddress, QStringLiteral("A.2"));
        QCOMPARE(samples[4].point.state, PointData::End);
    }

    void aBadRecordingIsRefusedWhole_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray down = sample(0, 0);
        QTest::newRow("not JSON") << down + "{\"t\":"
                                  << "line 2: not a JSON object";
        QTest::newRow("time goes back")
            << sample(10, 0) + sample(9, 2) << "line 2: the time goes back";
        // 1e12 ms is more than 31 years.
        QTest::newRow("time past hours") << sample(1e12, 0) << "line 1: \"t\" is not a time in ms";
        QTest::newRow("page name climbs out")
            << sample(0, 0, "..") << "line 1: \"dot\" is not a plain page name";
        // The y value keeps its valid default, so x alone puts the point off the page.
        QTest::newRow("off the page")
            << sample(0, 0, "A.1", 1241) << "line 1: \"x\" and \"y\" are not a place on the page";
        QTest::newRow("above the page")
            << sample(0, 0, "A.1", 10, -1) << "line 1: \"x\" and \"y\" are not a place on the page";
        // Written out by hand because sample() puts a width in every line. The QByteArray is
        // needed to match the column, since QTest would store a bare literal as a QString.
        QTest::newRow("no width") << QByteArray(
            R"({"t":0,"dot":"A.1","book":1,"pageNo":2,"x":1,"y":1,"state":0})")
                                  << "line 1: \"width\" is not a line's width";
        QTest::newRow("state 3") << sample(0, 3) << "line 1: \"state\" is not 0, 1 or 2";
        QTest::newRow("moves before touching")
            << sample(0, 1) << "line 1: a point outside a stroke";
        QTest::newRow("touches twice")
            << down + sample(1, 0) << "line 2: a stroke begins inside another";
        // The stroke begins on "A.1" and its end is on "A.2"; within a stroke the page must stay
        // the same.
        QTest::newRow("stroke changes page")
            << down + sample(1, 2, "A.2") << "line 2: a stroke goes onto another page";
        QTest::newRow("ends inside a stroke")
            << down + sample(1, 1) << "line 3: the recording ends inside a stroke";
    }

    void aBadRecordingIsRefusedWhole()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        // Starts with one sample in it, so both clearing the vector and adding to it before the
        // refusal would change the size checked below.
        QVector<PenRecording::Sample> samples { PenRecording::Sample() };
        QString error;
        QVERIFY(!PenRecording::parse(text, &samples, &error));
        QCOMPARE(error, reason);
        QCOMPARE(samples.size(), 1); // untouched
    }

    void theMembersRecordingReads()
    {
        QFile file(TestPaths::sourceDir()
                   + QStringLiteral("/platform/roomcore/tools/pen/writing.jsonl"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVector<PenRecording::Sample> samples;
        QString error;
        QVERIFY2(PenRecording::parse(file.readAll(), &samples, &error), qPrintable(error));
        // Guards against a file with no samples in it, which would otherwise prove nothing.
        QVERIFY(!samples.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPenRecording)
#include "tst_penrecording.moc"
