// The region copy of the screen capture with a window of this program that paints its own
// picture for it over live windows of other kinds, on a plain X server.

#include "Forms/ScreenShare/basicdesktopframe.h"
#include "Forms/ScreenShare/selfdrawnwindows.h"
#include "Forms/ScreenShare/x11regioncapture.h"
#include "capturetestsupport.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

const QRect kRegion(100, 100, 400, 300);
// Where the self-drawn window paints its mark, in its own coordinates.
const QRect kMark(50, 50, 40, 40);

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24
        && qAbs(a.blue() - b.blue()) < 24;
}

void setColour(QWidget *window, const QColor &colour)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
}

} // namespace

class TestX11RegionCapture : public QObject
{
    Q_OBJECT
private slots:
    void selfDrawnWindowShowsItsMarkOverTheLivePrograms_data();
    void selfDrawnWindowShowsItsMarkOverTheLivePrograms();
};

void TestX11RegionCapture::selfDrawnWindowShowsItsMarkOverTheLivePrograms_data()
{
    // A left-out window of this program over the region, or none (a window share away
    // from the share's bar).
    QTest::addColumn<QRect>("leftOut");
    QTest::newRow("nothing left out over the region") << QRect();
    QTest::newRow("a left-out window over the region") << QRect(420, 320, 60, 60);
}

void TestX11RegionCapture::selfDrawnWindowShowsItsMarkOverTheLivePrograms()
{
    QFETCH(QRect, leftOut);
    // Another program's window, and over it a window whose contents are a stale red.
    std::unique_ptr<QWidget> program(colourWindow(Qt::blue, kRegion));
    std::unique_ptr<QWidget> cover(colourWindow(Qt::red, kRegion));
    std::unique_ptr<QWidget> own;
    std::vector<WId> excluded;
    if (!leftOut.isNull()) {
        own.reset(colourWindow(Qt::gray, leftOut));
        excluded.push_back(own->winId());
    }
    const WId coverId = cover->winId();
    SelfDrawnWindows::set(coverId, [](QPainter *painter) { painter->fillRect(kMark, Qt::green); });

    X11RegionCapture capture;
    capture.begin(false);
    BasicDesktopFrame frame(kRegion.width(), kRegion.height());
    const auto picture = [&] {
        return capture.copy(kRegion, excluded, &frame) ? frameImage(&frame) : QImage();
    };
    // Kept off screen from the start of the capture, each window's contents are whole once
    // it has repainted what the cover hid.
    QImage seen;
    QTRY_VERIFY(near((seen = picture()).pixelColor(20, 20), Qt::blue));
    QCOMPARE(pixelsOf(seen, Qt::red), 0);
    QVERIFY(near(seen.pixelColor(kMark.center()), Qt::green));
    if (!leftOut.isNull()) {
        const QPoint under = leftOut.center() - kRegion.topLeft();
        QVERIFY(near(seen.pixelColor(under), Qt::blue));
    }

    // The program under the cover changes: the picture follows it and keeps the mark.
    setColour(program.get(), Qt::yellow);
    QTRY_VERIFY(near((seen = picture()).pixelColor(20, 20), Qt::yellow));
    QVERIFY(near(seen.pixelColor(kMark.center()), Qt::green));
    QCOMPARE(pixelsOf(seen, Qt::red), 0);

    // Without its painter the window is copied as the server keeps it.
    SelfDrawnWindows::remove(coverId);
    seen = picture();
    QVERIFY(near(seen.pixelColor(20, 20), Qt::red));
    capture.end();
}

QTEST_MAIN(TestX11RegionCapture)
#include "tst_x11regioncapture.moc"
