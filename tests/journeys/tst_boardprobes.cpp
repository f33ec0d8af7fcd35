// The journeys' reading of a classroom window's board on drawn pictures: the whiteboard
// is found by its white area (also with a drawing on it and a white tab above it), page
// points are judged within 2 pixels; the slide page is found by the deck's page colour,
// and a slide's title by its letters alone, not by the grey text below it.

#include "slidedeck.h"
#include "whiteboardarea.h"

#include <QPainter>
#include <QTest>

namespace {

const QSize kWindow(1220, 730);
const QColor kWindowDark(30, 26, 48);
const QRect kBoard(4, 99, 1002, 563);
const QColor kOrange = QColor::fromRgba(0xFFFD5722);

const QColor kDeckPage(0x1D, 0x23, 0x33);
const QColor kSlide(0xFD, 0xFC, 0xF7);
const QColor kTitle(0x3F, 0x39, 0x6E);

QImage window()
{
    QImage image(kWindow, QImage::Format_RGB32);
    image.fill(kWindowDark);
    return image;
}

// A stroke of 4 px across the board through the page points, as the pen draws it.
void drawStroke(QImage *image, const WhiteboardArea &board, const QVector<QPointF> &points)
{
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kOrange, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int i = 0; i + 1 < points.size(); ++i)
        painter.drawLine(board.pixelOf(points.at(i)), board.pixelOf(points.at(i + 1)));
}

} // namespace

class TestBoardProbes : public QObject
{
    Q_OBJECT

private slots:
    void findsTheWhiteboard_data();
    void findsTheWhiteboard();
    void judgesPagePointsWithinTwoPixels_data();
    void judgesPagePointsWithinTwoPixels();
    void pageUnitsScaleWithTheBoard();
    void findsTheSlidePageAndItsTitle();
};

void TestBoardProbes::findsTheWhiteboard_data()
{
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<bool>("tabAbove");
    QTest::addColumn<bool>("board");
    QTest::newRow("empty board") << false << false << true;
    QTest::newRow("a stroke and a rectangle on it") << true << false << true;
    QTest::newRow("the selected tab above it") << false << true << true;
    QTest::newRow("no board") << false << false << false;
}

void TestBoardProbes::findsTheWhiteboard()
{
    QFETCH(bool, drawing);
    QFETCH(bool, tabAbove);
    QFETCH(bool, board);
    QImage image = window();
    QPainter painter(&image);
    if (board)
        painter.fillRect(kBoard, Qt::white);
    // The selected tab is white too, with a dark edge between it and the board (here
    // above the column along which the board's top is looked for).
    if (tabAbove)
        painter.fillRect(QRect(760, 70, 140, 27), Qt::white);
    painter.end();
    const WhiteboardArea expected(kBoard);
    if (drawing) {
        drawStroke(&image, expected, { { 150, 300 }, { 250, 260 }, { 350, 320 }, { 450, 280 } });
        QPainter rectangle(&image);
        rectangle.setPen(QPen(kOrange, 4));
        rectangle.drawRect(expected.rectOf(QRectF(QPointF(550, 260), QPointF(800, 420))));
    }

    const WhiteboardArea found = WhiteboardArea::find(image);
    QCOMPARE(found.isValid(), board);
    if (board)
        QCOMPARE(found.area(), kBoard);
}

void TestBoardProbes::judgesPagePointsWithinTwoPixels_data()
{
    QTest::addColumn<QPointF>("drawnAt"); // page units
    QTest::addColumn<QPointF>("lookedAt");
    QTest::addColumn<bool>("shown");
    const double pixel = 1240.0 / kBoard.width();
    QTest::newRow("on the point") << QPointF(400, 300) << QPointF(400, 300) << true;
    QTest::newRow("2 pixels off") << QPointF(400, 300) << QPointF(400 + 2 * pixel, 300) << true;
    QTest::newRow("5 pixels off") << QPointF(400, 300) << QPointF(400, 300 + 5 * pixel) << false;
}

void TestBoardProbes::judgesPagePointsWithinTwoPixels()
{
    QFETCH(QPointF, drawnAt);
    QFETCH(QPointF, lookedAt);
    QFETCH(bool, shown);
    QImage image = window();
    QPainter(&image).fillRect(kBoard, Qt::white);
    const WhiteboardArea board(kBoard);
    // Dots of one pixel where the page points are drawn.
    const QVector<QPointF> points { QPointF(100, 100), lookedAt };
    image.setPixelColor(board.pointOf(points.first()), kOrange);
    image.setPixelColor(board.pointOf(drawnAt), kOrange);
    const std::optional<QPointF> missing = board.missingPoint(image, points, kOrange);
    QCOMPARE(missing.has_value(), !shown);
    if (missing)
        QCOMPARE(*missing, lookedAt);
}

void TestBoardProbes::pageUnitsScaleWithTheBoard()
{
    // The same page point lands at its place on boards of two sizes.
    const WhiteboardArea wide(QRect(4, 118, 1052, 593));
    const WhiteboardArea narrow(kBoard);
    const QPointF corner(800, 420);
    QCOMPARE(wide.pageOf(wide.pixelOf(corner)), corner);
    QCOMPARE(narrow.pageOf(narrow.pixelOf(corner)), corner);
    QCOMPARE(wide.pixelOf(QPointF(1240, 0)).x(), 4.0 + 1052);
    QVERIFY(qAbs(wide.pixelOf(corner).x() - narrow.pixelOf(corner).x()) > 2 * 2);
}

void TestBoardProbes::findsTheSlidePageAndItsTitle()
{
    QImage image = window();
    const QRect page(4, 99, 1002, 563);
    const QRect slide = SlideDeck::slideOf(page);
    const QRect title(slide.left() + 60, slide.top() + 40, 120, 30);
    QPainter painter(&image);
    painter.fillRect(page, kDeckPage);
    painter.fillRect(slide, kSlide);
    painter.fillRect(title, kTitle);
    // The first line of text below the title, grey (#333), with its soft edges: the
    // lightest of them come within 40 of the title's colour in every channel.
    const QRect line(slide.left() + 80, title.bottom() + 12, 300, 20);
    painter.fillRect(line.adjusted(-2, -2, 2, 2), QColor(0x5b, 0x5b, 0x5a));
    painter.fillRect(line, QColor(0x33, 0x33, 0x33));
    painter.end();

    QCOMPARE(SlideDeck::pageOf(image), page);
    QVERIFY(SlideDeck::titleOf(page).contains(line.topLeft()));
    QCOMPARE(SlideDeck::titleLetters(image, page), title);
    // No deck: the whiteboard.
    QImage board = window();
    QPainter(&board).fillRect(kBoard, Qt::white);
    QVERIFY(SlideDeck::pageOf(board).isNull());
}

QTEST_GUILESS_MAIN(TestBoardProbes)
#include "tst_boardprobes.moc"
