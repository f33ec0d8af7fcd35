// How the start-up benchmark tells the classroom's pictures apart from rows read across
// its window: the full-window loading page (dark, a line of white text, a grey bar) is not
// the classroom; the board (a white page over most of the panel) is; the deck's first
// slide (a red frame round a white card) on the board is a slide, and a red button or a
// strip of small pictures is not.
#include "windowpicture.h"

#include <QTest>
#include <QVector>

namespace {

constexpr int kWidth = 1208;
constexpr int kRows = 32;
constexpr uint32_t kDark = 0x201E2E;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xDCDCDC;
constexpr uint32_t kTabStrip = 0xEEF0F2;
constexpr uint32_t kSlideRed = 0xD64541;
constexpr uint32_t kRecordRed = 0xE0393E;

// A block of the picture, in pixels across and in rows.
struct Block
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    uint32_t rgb = 0;
};

WindowPicture picture(const QVector<Block> &blocks, int width = kWidth, int rows = kRows)
{
    WindowPicture made;
    made.width = width;
    made.pixels.assign(size_t(width) * size_t(rows), kDark);
    for (const Block &block : blocks)
        for (int row = block.top; row < block.bottom && row < rows; ++row)
            for (int x = block.left; x < block.right && x < width; ++x)
                made.pixels[size_t(row) * size_t(width) + size_t(x)] = block.rgb;
    return made;
}

// The board of the classroom window: rows 9 to 31, two thirds of the width.
const Block kBoard { 33, 836, 9, 31, kWhite };

// The deck's first slide scaled onto the board: its frame, its white card inside.
QVector<Block> slideOnBoard()
{
    return { kBoard, { 33, 836, 9, 31, kSlideRed }, { 73, 796, 11, 29, kWhite } };
}

} // namespace

Q_DECLARE_METATYPE(Block)

class TestWindowPicture : public QObject
{
    Q_OBJECT
private slots:
    void tellsPicturesApart_data();
    void tellsPicturesApart();
    void shareCountsWithinTheTolerance();
};

void TestWindowPicture::tellsPicturesApart_data()
{
    QTest::addColumn<QVector<Block>>("blocks");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("board");
    QTest::addColumn<bool>("slide");

    QTest::newRow("nothing read") << QVector<Block>() << 0 << false << false;
    QTest::newRow("the window before its first paint, all dark")
        << QVector<Block>() << kWidth << false << false;
    QTest::newRow("loading page: text and bar")
        << QVector<Block> { { 463, 743, 14, 15, kWhite }, { 448, 759, 16, 17, kGrey } } << kWidth
        << false << false;
    QTest::newRow("loading page in a small window, its bar across")
        << QVector<Block> { { 40, 280, 15, 16, kGrey }, { 60, 260, 13, 14, kWhite } } << 320
        << false << false;
    QTest::newRow("the board drawn") << QVector<Block> { kBoard } << kWidth << true << false;
    QTest::newRow("the board's tab strip only, not its page")
        << QVector<Block> { { 33, 836, 9, 31, kTabStrip } } << kWidth << false << false;
    QTest::newRow("a board half drawn, its top rows")
        << QVector<Block> { { 33, 836, 9, 18, kWhite } } << kWidth << true << false;
    QTest::newRow("the board and the record button")
        << QVector<Block> { kBoard, { 952, 970, 0, 1, kRecordRed } } << kWidth << true << false;
    QTest::newRow("the first slide on the board") << slideOnBoard() << kWidth << true << true;
    QTest::newRow("the first slide inside the deck's page") << QVector<Block> {
        { 253, 894, 11, 31, kWhite }, { 580, 862, 14, 20, kSlideRed }, { 596, 848, 15, 19, kWhite }
    } << kWidth << true << true;
    QTest::newRow("a strip of small pictures of the slide")
        << QVector<Block> { kBoard, { 40, 44, 25, 30, kSlideRed }, { 200, 204, 25, 30, kSlideRed } }
        << kWidth << true << false;
}

void TestWindowPicture::tellsPicturesApart()
{
    QFETCH(QVector<Block>, blocks);
    QFETCH(int, width);
    QFETCH(bool, board);
    QFETCH(bool, slide);
    const WindowPicture shown = picture(blocks, width);
    QCOMPARE(showsBoard(shown), board);
    QCOMPARE(showsSlide(shown), slide);
}

void TestWindowPicture::shareCountsWithinTheTolerance()
{
    WindowPicture shown;
    shown.width = 4;
    shown.pixels = { 0xFFFFFF, 0xF7F7F7, 0xF6FFFF, 0x000000 };
    QCOMPARE(shown.shareNear(0xFFFFFF, 8), 0.5);
    QCOMPARE(shown.shareNear(0xFFFFFF, 9), 0.75);
    QCOMPARE(shown.shareNear(0x000000, 0), 0.25);
}

QTEST_GUILESS_MAIN(TestWindowPicture)
#include "tst_windowpicture.moc"
