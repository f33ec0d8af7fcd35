// The journeys' seat tiles in a drawn seat row: the engine's own pictures (its test
// pattern, of the other members with their names and of the own camera without, mirrored)
// scaled into tiles whose name strip and trophy lie over the lower rows, as the classroom
// window shows them.  Each tile is found once, named or not, and the names' widths tell
// a short name from a longer one.

#include "seattiles.h"

#include "roomcore/rtctestpattern.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

namespace {

const QColor kSeatRow(0x1e, 0x1a, 0x33);
const QSize kPicture(160, 90);

// Where the i-th tile of a column (the seat panel beside the board) or of a row (the seat
// row above it) lies: 8 px apart.
QPoint tileAt(int i, Qt::Orientation orientation)
{
    return orientation == Qt::Vertical ? QPoint(20, 10 + i * (kPicture.height() + 8))
                                       : QPoint(20 + i * (kPicture.width() + 8), 10);
}

// Tiles, one per name (empty: the own camera).
QImage seatRow(const QStringList &names, Qt::Orientation orientation = Qt::Vertical)
{
    const QPoint end = tileAt(names.size(), orientation);
    QImage row(orientation == Qt::Vertical ? 200 : end.x() + 20,
               orientation == Qt::Vertical ? end.y() + 10 : 20 + kPicture.height(),
               QImage::Format_RGB32);
    row.fill(kSeatRow);
    QPainter painter(&row);
    for (int i = 0; i < names.size(); ++i) {
        QImage picture = rtcTestPattern(names.at(i), quint64(7 * i)).scaled(kPicture);
        if (names.at(i).isEmpty())
            picture = picture.mirrored(true, false);
        const QPoint at = tileAt(i, orientation);
        painter.drawImage(at, picture);
        // The name strip and the trophy, dark and translucent over the lowest rows.
        painter.fillRect(QRect(at + QPoint(10, 64), QSize(60, 20)), QColor(0, 0, 0, 150));
        painter.fillRect(QRect(at + QPoint(80, 64), QSize(30, 20)), QColor(0, 0, 0, 150));
    }
    return row;
}

// A picture as it comes through the members' media: the small picture (320 x 180) of the
// pattern without a name, compressed with loss (JPEG at a low quality standing in for the
// video encoder's blocks and blurred edges), shown at the tile's size.
QImage throughTheMedia(quint64 frame)
{
    QImage sent = rtcTestPattern(QString(), frame, QSize(320, 180));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    sent.save(&buffer, "JPG", 20);
    return QImage::fromData(bytes, "JPG")
        .scaled(kPicture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// A tile without a picture: its background with the avatar (a light head and shoulders).
QImage withoutPicture()
{
    QImage tile(kPicture, QImage::Format_RGB32);
    tile.fill(QColor(0x3D, 0x34, 0x70));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE0, 0xDC, 0xF0));
    painter.drawEllipse(QPoint(80, 32), 14, 14);
    painter.drawRoundedRect(QRect(58, 50, 44, 30), 12, 12);
    return tile;
}

} // namespace

class TestSeatTiles : public QObject
{
    Q_OBJECT

private slots:
    void findsEveryTile_data();
    void findsEveryTile();
    void tellsShortNamesFromLongOnes();
    void aWideMovingBarKeepsTheTileWhole();
    void realPicturesAreToldByTheirDirection_data();
    void realPicturesAreToldByTheirDirection();
};

void TestSeatTiles::findsEveryTile_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("named");
    QTest::newRow("two members and the own camera")
        << QStringList { "Ada", "s-2003", "" } << Qt::Vertical << 2;
    QTest::newRow("the own camera first") << QStringList { "", "Teacher Lin" } << Qt::Vertical << 1;
    QTest::newRow("the own camera alone") << QStringList { "" } << Qt::Vertical << 0;
    QTest::newRow("no one") << QStringList() << Qt::Vertical << 0;
    // The teacher's seat row: the own camera's bars reach higher than the named tiles'
    // beside it, and all stand 8 px apart.
    QTest::newRow("a row: own camera, then two members")
        << QStringList { "", "Ada", "Chloe" } << Qt::Horizontal << 2;
    QTest::newRow("a row of two members") << QStringList { "Ada", "Chloe" } << Qt::Horizontal << 2;
}

void TestSeatTiles::findsEveryTile()
{
    QFETCH(QStringList, names);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, named);
    const QVector<SeatTile> tiles = SeatTiles::find(seatRow(names, orientation));
    QVERIFY2(tiles.size() == names.size(), qPrintable(SeatTiles::describe(tiles)));
    QCOMPARE(SeatTiles::namedCount(tiles), named);
    for (int i = 0; i < tiles.size(); ++i) {
        QCOMPARE(tiles.at(i).isNamed(), !names.at(i).isEmpty());
        QCOMPARE(tiles.at(i).isOthers(), !names.at(i).isEmpty());
        // The bars above the name strip, at the tile's place (the moving white bar may
        // stand at an edge).
        const QRect tile(tileAt(i, orientation), kPicture);
        const QRect found = tiles.at(i).picture;
        QVERIFY(tile.contains(found));
        QVERIFY(found.width() >= kPicture.width() * 3 / 4);
        QVERIFY(found.bottom() < tile.top() + 64);
    }
}

void TestSeatTiles::tellsShortNamesFromLongOnes()
{
    const QImage row = seatRow({ "Ada", "Teacher Lin" });
    const QVector<SeatTile> tiles = SeatTiles::find(row);
    QCOMPARE(tiles.size(), 2);
    const int shortName = SeatTiles::nameWidth(row, tiles.at(0));
    const int longName = SeatTiles::nameWidth(row, tiles.at(1));
    QVERIFY2(shortName > 0 && shortName < longName,
             qPrintable(QStringLiteral("%1 and %2 px").arg(shortName).arg(longName)));
}

// The pattern's moving white bar, wider than the finder bridges (a sixteenth of a wide
// picture), standing in the middle of the bars: the tile is still found whole, and named.
void TestSeatTiles::aWideMovingBarKeepsTheTileWhole()
{
    const QSize size(320, 180);
    const QImage picture = rtcTestPattern(QStringLiteral("Ada"), 32, size);
    QImage row(size.width() + 40, size.height() + 20, QImage::Format_RGB32);
    row.fill(kSeatRow);
    QPainter(&row).drawImage(QPoint(20, 10), picture);
    const QVector<SeatTile> tiles = SeatTiles::find(row);
    QVERIFY2(tiles.size() == 1 && tiles.first().isNamed(), qPrintable(SeatTiles::describe(tiles)));
    QVERIFY(tiles.first().picture.width() >= size.width() * 3 / 4);
}

// The teacher's seat row with real media: his own camera (mirrored), a student's picture
// as her program sent it, and a member who sends none.  The own tile and the other's are
// told apart by the way their bars run, at every place of the moving bar.
void TestSeatTiles::realPicturesAreToldByTheirDirection_data()
{
    QTest::addColumn<quint64>("frame");
    // The bar sweeps the picture once every 64 frames.
    for (quint64 frame = 0; frame < 64; frame += 3)
        QTest::newRow(qPrintable(QStringLiteral("frame %1").arg(frame))) << frame;
}

void TestSeatTiles::realPicturesAreToldByTheirDirection()
{
    QFETCH(quint64, frame);
    QImage row(3 * (kPicture.width() + 8) + 32, kPicture.height() + 20, QImage::Format_RGB32);
    row.fill(kSeatRow);
    QPainter painter(&row);
    const QImage own = rtcTestPattern(QString(), frame, kPicture).mirrored(true, false);
    const QVector<QImage> tiles { own, throughTheMedia(frame), withoutPicture() };
    for (int i = 0; i < tiles.size(); ++i) {
        const QPoint at = tileAt(i, Qt::Horizontal);
        painter.drawImage(at, tiles.at(i));
        painter.fillRect(QRect(at + QPoint(10, 64), QSize(60, 20)), QColor(0, 0, 0, 150));
    }
    painter.end();
    const QVector<SeatTile> found = SeatTiles::find(row);
    const QVector<QRect> blank = SeatTiles::withoutPicture(row);
    QVERIFY2(found.size() == 2 && blank.size() == 1, qPrintable(SeatTiles::describe(found, blank)));
    QVERIFY(!found.at(0).isOthers());
    QVERIFY(found.at(1).isOthers());
    QVERIFY(!found.at(1).isNamed());
    QCOMPARE(SeatTiles::othersCount(found), 1);
    QVERIFY(QRect(tileAt(1, Qt::Horizontal), kPicture).contains(found.at(1).picture));
    QVERIFY(QRect(tileAt(2, Qt::Horizontal), kPicture).contains(blank.first()));
}

QTEST_MAIN(TestSeatTiles)
#include "tst_seattiles.moc"
