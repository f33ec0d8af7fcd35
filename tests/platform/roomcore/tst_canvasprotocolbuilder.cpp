// Canvas records as text: every kind read back equals what was written, and text that is
// not a record is refused with a logged reason.  No application object exists here: the
// records need none, so a headless member or a worker thread reads and writes every kind,
// pictures included.
#include "roomcore/canvasprotocolbuilder.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// make_shared cannot deduce a type from a bare braced list, so the rows name the vector through
// this call.
std::vector<PointData> points(std::initializer_list<PointData> list)
{
    return std::vector<PointData>(list);
}

// The three-argument constructor is not given a state, so it is set afterwards.
PointData point(double x, double y, double width, PointData::State state)
{
    PointData p(x, y, width);
    p.state = state;
    return p;
}

// Every field the records carry between members, as text, so that a difference shows.
QString describe(const CanvasProtocolBase &record)
{
    // Seventeen significant digits tell any two different doubles apart, so a coordinate that lost
    // its last bit on the way still shows. An invalid colour gets its own word, because QColor
    // would name it like opaque black.
    QString text = QStringLiteral("id=%1 type=%2 mark=%3 new=%4 color=%5 rect=%6,%7,%8,%9")
                       .arg(record.id)
                       .arg(record.type)
                       .arg(record.mark)
                       .arg(record.isNew)
                       .arg(record.color.isValid() ? record.color.name(QColor::HexArgb)
                                                   : QStringLiteral("none"))
                       .arg(record.rect.x(), 0, 'g', 17)
                       .arg(record.rect.y(), 0, 'g', 17)
                       .arg(record.rect.width(), 0, 'g', 17)
                       .arg(record.rect.height(), 0, 'g', 17);
    for (const PointData &p : record.points)
        text += QStringLiteral(" [%1 %2 %3 %4]")
                    .arg(p.x, 0, 'g', 17)
                    .arg(p.y, 0, 'g', 17)
                    .arg(p.width, 0, 'g', 17)
                    .arg(p.state);
    // The fields of one kind are added by the record's run-time type, so a text or picture that
    // came back as another kind also gives a different description.
    if (const auto *t = dynamic_cast<const CanvasTextProtocol *>(&record))
        text += QStringLiteral(" text=%1 size=%2 touched=%3")
                    .arg(t->text)
                    .arg(t->size)
                    .arg(t->touched);
    if (const auto *i = dynamic_cast<const CanvasImageProtocol *>(&record))
        text += QStringLiteral(" url=%1").arg(i->url);
    return text;
}

} // namespace

class TestCanvasProtocolBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Each _data function fills a table, and the slot of the same name runs once per row. The
    // accepted and the refused rows share their limits: a bound is met exactly in the first table
    // and overstepped in the second.
    void readBackEqualsWritten_data();
    void readBackEqualsWritten();
    void malformedTextIsRefused_data();
    void malformedTextIsRefused();
};

void TestCanvasProtocolBuilder::readBackEqualsWritten_data()
{
    QTest::addColumn<CanvasProtocolPtr>("record");
    // Page and resource are not fields of the record. They travel in the same text but are handed
    // over beside it, so they have columns of their own.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("resource");

    const QColor orange = QColor::fromRgba(0xFFFD5722);
    // The top byte is the alpha, here 0x80 or 128 of 255. A colour written without its alpha would
    // come back opaque and fail the row.
    const QColor halfBlue = QColor::fromRgba(0x800000FF);

    // This constructor takes a single point, with the width and the state given apart from it; the
    // other pen rows pass a whole list.
    QTest::newRow("live pen point") << CanvasProtocolPtr(std::make_shared<CanvasPenProtocol>(
        true, 205, orange, PointData(10.25, 20.5, 0), 8, PointData::Move, 0))
                                    << 2 << -1;
    // One third and two thirds have no finite decimal form, so this row fails if the text carries
    // too few digits to give the same double back. It also takes all three point states through
    // the text.
    auto stroke = std::make_shared<CanvasPenProtocol>(
        true, 305, halfBlue,
        points({ point(0.1, 0.2, 2.5, PointData::Begin),
                 point(1.0 / 3.0, 2.0 / 3.0, 7.999, PointData::Move),
                 point(1239.999, 1753.5, 4, PointData::End) }),
        0);
    // The constructors used here are not given isNew or mark, so the rows that cover those flags
    // set them by hand.
    stroke->isNew = true;
    QTest::newRow("whole stroke, exact doubles") << CanvasProtocolPtr(stroke) << 0 << 1207;
    // The last argument is the record's type: 0 for a freehand stroke, 3 for a line, 4 for an
    // ellipse and 5 for a rectangle. All four are pen records, told apart by that number alone.
    QTest::newRow("line") << CanvasProtocolPtr(std::make_shared<CanvasPenProtocol>(
        true, 400, orange, points({ PointData(1, 2, 2), PointData(300, 400, 2) }), 3))
                          << 1 << -1;
    QTest::newRow("ellipse") << CanvasProtocolPtr(std::make_shared<CanvasPenProtocol>(
        true, 500, orange, points({ PointData(-5, -6, 1), PointData(50, 60, 1) }), 4))
                             << 1 << -1;
    auto rectangle = std::make_shared<CanvasPenProtocol>(
        true, 600, orange, points({ PointData(5, 6, 8), PointData(7, 8, 8) }), 5);
    rectangle->mark = true;
    QTest::newRow("erased rectangle") << CanvasProtocolPtr(rectangle) << 3 << 9;
    // Characters outside ASCII, a line break, quotes and a backslash all need encoding or escaping
    // in JSON, and each must come back as it was.
    auto text = std::make_shared<CanvasTextProtocol>(707, QRectF(12.5, 30, 200.75, 48),
                                                     QStringLiteral("两行\n\"quoted\" \\ text"), 40,
                                                     orange, true);
    text->isNew = true;
    QTest::newRow("text") << CanvasProtocolPtr(text) << 0 << -1;
    // A size of 0 is the smallest accepted; -1 is refused in the other table.
    QTest::newRow("empty text") << CanvasProtocolPtr(std::make_shared<CanvasTextProtocol>(
        708, QRectF(0, 0, 10, 10), QString(), 0, halfBlue, false))
                                << 0 << -1;
    // The space and the query characters must come back as written, neither percent-encoded nor
    // cut.
    QTest::newRow("image") << CanvasProtocolPtr(std::make_shared<CanvasImageProtocol>(
        800, QStringLiteral("https://img.example/a b.png?x=1&y=2"), QRectF(100, 50, 320.5, 240)))
                           << 4 << 77;
    // Coordinates may reach 9920 either way, which is 8 times 1240, and a pen width may be
    // anything from 0 to 1240. The refused rows step just past this, with -9920.5 and 1241.
    auto edges
        = std::make_shared<CanvasPenProtocol>(true, 910, orange,
                                              points({ point(-9920, 9920, 1240, PointData::Begin),
                                                       point(9920, -9920, 0, PointData::End) }),
                                              4);
    QTest::newRow("shape at the edges of what a page holds") << CanvasProtocolPtr(edges) << 0 << -1;
    // The corner sits on the position limit, each side is 2480 (twice 1240) and the text size is
    // 1240, so every bound of a box is met at once. A side of 2481 is refused below.
    QTest::newRow("largest text") << CanvasProtocolPtr(std::make_shared<CanvasTextProtocol>(
        911, QRectF(-9920, 9920, 2480, 2480), QStringLiteral("big"), 1240, orange, false))
                                  << 0 << -1;
    // An empty point list is still a record, and -1 is the lowest page accepted; -2 is refused
    // below.
    QTest::newRow("pen without points") << CanvasProtocolPtr(
        std::make_shared<CanvasPenProtocol>(true, 900, orange, std::vector<PointData>(), 0))
                                        << -1 << -1;
}

void TestCanvasProtocolBuilder::readBackEqualsWritten()
{
    QFETCH(CanvasProtocolPtr, record);
    QFETCH(int, page);
    QFETCH(int, resource);
    IndexCanvasProtocolAlt where;
    where.pageIndex = page;
    where.resourceId = resource;

    const std::string text = CanvasProtocolBuilder::toString(*record, where);
    // A separate object from the one written, so the numbers compared below come out of the text.
    IndexCanvasProtocolAlt readPage;
    QString error;
    const CanvasProtocolPtr back
        = CanvasProtocolBuilder::parseCanvasProtocol(text, &readPage, &error);
    // A failed check leaves the function here, so the lines below can dereference the result; the
    // parser's reason becomes the failure message.
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(describe(*back), describe(*record));
    QCOMPARE(readPage.pageIndex, page);
    QCOMPARE(readPage.resourceId, resource);
    // The same kind of record comes back.
    QCOMPARE(dynamic_cast<CanvasTextProtocol *>(back.get()) != nullptr,
             dynamic_cast<CanvasTextProtocol *>(record.get()) != nullptr);
    QCOMPARE(dynamic_cast<CanvasImageProtocol *>(back.get()) != nullptr,
             dynamic_cast<CanvasImageProtocol *>(record.get()) != nullptr);
    // The description adds nothing of its own for a pen record, so this check is what notices one
    // that came back as a plain base record.
    QCOMPARE(dynamic_cast<CanvasPenProtocol *>(back.get()) != nullptr,
             dynamic_cast<CanvasPenProtocol *>(record.get()) != nullptr);
    // And it writes the same text again.
    QCOMPARE(CanvasProtocolBuilder::toString(*back, readPage), text);
}

void TestCanvasProtocolBuilder::malformedTextIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    // Only the beginning of the expected reason. The parser may add detail after it without
    // breaking a row.
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "not JSON";
    QTest::newRow("cut short") << QByteArray(R"({"id":1,"type":0,"points":[[1,2)") << "not JSON";
    // The length is given because the first byte is zero; without it the array would end there and
    // the row would only repeat the empty one.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << "not JSON";
    QTest::newRow("array") << QByteArray(R"([1,2,3])") << "not a JSON object";
    QTest::newRow("no id") << QByteArray(R"({"type":0})") << "id or type missing";
    QTest::newRow("no type") << QByteArray(R"({"id":1})") << "id or type missing";
    QTest::newRow("id is text") << QByteArray(R"({"id":"1","type":0})") << "id: not a number";
    QTest::newRow("id fraction") << QByteArray(R"({"id":1.5,"type":0})") << "id: not a whole";
    QTest::newRow("id negative") << QByteArray(R"({"id":-4,"type":0})") << "id: out of range";
    // 1e300 is a finite whole number, so only the range check can stop it, and it must do so
    // before any conversion to int, which would be undefined for such a value.
    QTest::newRow("id huge") << QByteArray(R"({"id":1e300,"type":0})") << "id: out of range";
    QTest::newRow("type 6") << QByteArray(R"({"id":1,"type":6})") << "type 6 is not a record";
    QTest::newRow("page below -1") << QByteArray(R"({"id":1,"type":0,"page":-2})") << "page:";
    QTest::newRow("colour name") << QByteArray(R"({"id":1,"type":0,"color":"red"})") << "color";
    QTest::newRow("colour garbage") << QByteArray(R"({"id":1,"type":0,"color":"#zz"})") << "color";
    QTest::newRow("colour number") << QByteArray(R"({"id":1,"type":0,"color":255})") << "color";
    QTest::newRow("points not a list")
        << QByteArray(R"({"id":1,"type":0,"points":{}})") << "points is not a list";
    QTest::newRow("point of three")
        << QByteArray(R"({"id":1,"type":0,"points":[[1,2,3]]})") << "point 0";
    // The first point is good and the second bad: the reason has to name index 1, counted from 0.
    QTest::newRow("point with text")
        << QByteArray(R"({"id":1,"type":0,"points":[[1,2,3,0],["a",2,3,0]]})") << "point 1";
    QTest::newRow("point state 3")
        << QByteArray(R"({"id":1,"type":0,"points":[[1,2,3,3]]})") << "point 0";
    QTest::newRow("rect of three") << QByteArray(R"({"id":1,"type":2,"rect":[1,2,3]})") << "rect";
    QTest::newRow("rect with null")
        << QByteArray(R"({"id":1,"type":2,"rect":[1,2,3,null]})") << "rect";
    // The flag must be a JSON boolean; a number is not read as true.
    QTest::newRow("mark is 1") << QByteArray(R"({"id":1,"type":0,"mark":1})") << "mark";
    QTest::newRow("text is a number") << QByteArray(R"({"id":1,"type":2,"text":5})") << "text is";
    QTest::newRow("size negative") << QByteArray(R"({"id":1,"type":2,"size":-1})") << "size:";
    // 1e999 does not fit a double, so the text already fails as JSON. 1e300, used further down,
    // does fit and is refused by the page bounds instead.
    QTest::newRow("number beyond a double")
        << QByteArray(R"({"id":1,"type":0,"points":[[1e999,2,3,0]]})") << "not JSON";
    QTest::newRow("NaN") << QByteArray(R"({"id":1,"type":0,"points":[[NaN,2,3,0]]})") << "not JSON";
    // The plus binds tighter than the stream operator, so the brackets are joined to the text
    // before the cell is filled. Nesting this deep must end in a refusal and not exhaust the
    // stack.
    QTest::newRow("nested ten thousand deep")
        << QByteArray(R"({"id":1,"type":0,"points":)") + QByteArray(10000, '[') << "not JSON";
    QTest::newRow("point far off the page")
        << QByteArray(R"({"id":1,"type":0,"points":[[1,2,3,0],[1e300,2,3,1]]})")
        << "point 1 is outside the page";
    QTest::newRow("point just off the page")
        << QByteArray(R"({"id":1,"type":0,"points":[[-9920.5,2,3,0]]})")
        << "point 0 is outside the page";
    QTest::newRow("pen wider than the page")
        << QByteArray(R"({"id":1,"type":0,"points":[[1,2,1241,0]]})")
        << "point 0 is outside the page";
    QTest::newRow("pen width negative") << QByteArray(R"({"id":1,"type":0,"points":[[1,2,-4,0]]})")
                                        << "point 0 is outside the page";
    QTest::newRow("image box of a billion units")
        << QByteArray(R"({"id":1,"type":1,"rect":[0,0,1e9,1e9],"url":"u"})")
        << "rect is outside the page";
    QTest::newRow("box wider than two pages")
        << QByteArray(R"({"id":1,"type":2,"rect":[0,0,2481,10]})") << "rect is outside the page";
    // The size is ordinary here, so this row shows that the position is checked on its own.
    QTest::newRow("box far off the page")
        << QByteArray(R"({"id":1,"type":2,"rect":[1e300,0,10,10]})") << "rect is outside the page";
    // QRectF allows negative sides, so nothing but the parser's own check refuses them.
    QTest::newRow("box of negative size")
        << QByteArray(R"({"id":1,"type":1,"rect":[100,100,-50,-50]})")
        << "rect is outside the page";
    // The largest 32-bit int converts without loss, which leaves the bound of 1240 as the only
    // thing that can refuse it.
    QTest::newRow("text size beyond the page")
        << QByteArray(R"({"id":1,"type":2,"size":2147483647})") << "size: out of range";
    QTest::newRow("url is a list") << QByteArray(R"({"id":1,"type":1,"url":[]})") << "url";
}

void TestCanvasProtocolBuilder::malformedTextIsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    // Has to be set before the call. It also proves the logging, since QtTest fails a test whose
    // expected message never arrives. The pattern is tied to the start but not to the end, and the
    // reason is escaped so that it is matched literally.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("^canvas record refused: ")
                                            + QRegularExpression::escape(reason)));
    IndexCanvasProtocolAlt page;
    // A value that no row contains, so a parser that wrote the page before refusing the record
    // would be noticed.
    page.pageIndex = 7;
    QString error;
    QVERIFY(!CanvasProtocolBuilder::parseCanvasProtocol(text, &page, &error));
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    QCOMPARE(page.pageIndex, 7); // untouched
}

QTEST_APPLESS_MAIN(TestCanvasProtocolBuilder)
#include "tst_canvasprotocolbuilder.moc"
