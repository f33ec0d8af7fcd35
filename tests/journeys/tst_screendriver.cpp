// The journeys' screen driver on a private X server, against windows of this program: it
// finds them by process and title, places and captures them, and its XTest input arrives
// as a user's would (typed text with the Shift key where needed, a press dragged along a
// path).

#include "screendriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVector>
#include <QWidget>

namespace {

// Notes where the mouse was pressed, moved while pressed, and released.
class MouseTrail : public QWidget
{
public:
    QVector<QPoint> presses;
    QVector<QPoint> moves;
    QVector<QPoint> releases;

protected:
    void mousePressEvent(QMouseEvent *event) override { presses << event->pos(); }
    void mouseMoveEvent(QMouseEvent *event) override { moves << event->pos(); }
    void mouseReleaseEvent(QMouseEvent *event) override { releases << event->pos(); }
};

TopWindow windowTitled(const ScreenDriver &screen, const QString &title)
{
    for (const TopWindow &window : screen.windowsOf(QCoreApplication::applicationPid())) {
        if (window.title == title)
            return window;
    }
    return TopWindow();
}

} // namespace

Q_DECLARE_METATYPE(ScreenDriver::Pace)

class TestScreenDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findsPlacesAndCapturesAWindow();
    void showsAPictureInAWindowOfItsOwn();
    void showsAWindowWithTheWindowsAboveIt();
    void typesText_data();
    void typesText();
    void dragsAlongThePath();

private:
    ScreenDriver m_screen;
};

void TestScreenDriver::initTestCase()
{
    QString error;
    QVERIFY2(m_screen.open(qEnvironmentVariable("DISPLAY"), &error), qPrintable(error));
}

void TestScreenDriver::findsPlacesAndCapturesAWindow()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("placed"));
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(QColor(200, 40, 90)));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TopWindow found;
    QTRY_VERIFY((found = windowTitled(m_screen, QStringLiteral("placed"))).isValid());
    QCOMPARE(found.id, window.winId());

    const QRect place(300, 200, 260, 140);
    m_screen.moveResize(found.id, place);
    QTRY_COMPARE(m_screen.window(found.id).geometry, place);
    QTRY_COMPARE(QColor(m_screen.capture(found.id).pixel(130, 70)), QColor(200, 40, 90));
    QCOMPARE(m_screen.capture(found.id).size(), place.size());
    QCOMPARE(m_screen.capture(found.id, QRect(10, 10, 20, 30)).size(), QSize(20, 30));
}

void TestScreenDriver::showsAPictureInAWindowOfItsOwn()
{
    // Four blocks and a line of single pixels: a row or column out of place shows.
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(QColor(250, 20, 20));
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 90; ++x) {
            if (x >= 45)
                picture.setPixel(x, y, y >= 30 ? qRgb(20, 20, 250) : qRgb(20, 200, 20));
            else if (y >= 30)
                picture.setPixel(x, y, qRgb(240, 220, 10));
        }
    }
    for (int x = 0; x < 90; x += 2)
        picture.setPixel(x, 0, qRgb(255, 255, 255));
    const QPoint place(140, 90);
    const unsigned long id = m_screen.showPicture(place, picture, QStringLiteral("Bild"));
    QVERIFY(id != 0);
    TopWindow found;
    QTRY_VERIFY((found = windowTitled(m_screen, QStringLiteral("Bild"))).isValid());
    QCOMPARE(found.id, id);
    QCOMPARE(found.geometry, QRect(place, picture.size()));
    // The server draws it; this test's own event loop is not needed for that.
    QCOMPARE(m_screen.capture(id), picture);
    m_screen.destroyWindow(id);
    QVERIFY(!m_screen.window(id).isValid());
}

void TestScreenDriver::showsAWindowWithTheWindowsAboveIt()
{
    QWidget below;
    below.setWindowTitle(QStringLiteral("below"));
    below.setAutoFillBackground(true);
    below.setPalette(QPalette(QColor(0, 0, 200)));
    below.resize(300, 200);
    below.show();
    QVERIFY(QTest::qWaitForWindowExposed(&below));
    // A translucent window, clear but for a red right half, over the middle of the other.
    QWidget above;
    above.setWindowTitle(QStringLiteral("above"));
    above.setWindowFlags(Qt::FramelessWindowHint);
    above.setAttribute(Qt::WA_TranslucentBackground);
    QWidget face(&above);
    face.setAutoFillBackground(true);
    face.setPalette(QPalette(QColor(255, 0, 0)));
    face.setGeometry(50, 0, 50, 60);
    above.resize(100, 60);
    above.show();
    QVERIFY(QTest::qWaitForWindowExposed(&above));
    TopWindow lower;
    TopWindow upper;
    QTRY_VERIFY((lower = windowTitled(m_screen, QStringLiteral("below"))).isValid());
    QTRY_VERIFY((upper = windowTitled(m_screen, QStringLiteral("above"))).isValid());
    m_screen.moveResize(lower.id, QRect(400, 300, 300, 200));
    m_screen.moveResize(upper.id, QRect(500, 350, 100, 60));
    m_screen.raise(upper.id);

    // The red half lies at (150, 50) to (199, 109) of the lower window, once both are
    // drawn at their new places.
    QImage seen;
    QTRY_VERIFY((seen = m_screen.captureWithWindowsAbove(lower.id)).size() == QSize(300, 200)
                && seen.pixelColor(20, 20) == QColor(0, 0, 200)
                && seen.pixelColor(170, 80) == QColor(255, 0, 0));
    QCOMPARE(seen.pixelColor(199, 109), QColor(255, 0, 0));
    QCOMPARE(seen.pixelColor(200, 80), QColor(0, 0, 200)); // beside it
    QCOMPARE(seen.pixelColor(170, 110), QColor(0, 0, 200)); // below it
    // Nothing lies above the upper window: it is its own capture.
    QCOMPARE(m_screen.captureWithWindowsAbove(upper.id).pixelColor(70, 30), QColor(255, 0, 0));
}

void TestScreenDriver::typesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ScreenDriver::Pace>("pace");
    QTest::newRow("lower case") << QStringLiteral("hello") << ScreenDriver::Pace::Hand;
    QTest::newRow("upper case and punctuation")
        << QStringLiteral("Hi, Ada! 1+1=2?") << ScreenDriver::Pace::Hand;
    QTest::newRow("symbols") << QStringLiteral("a_b~c|d\"e'f") << ScreenDriver::Pace::Hand;
    // Typed while this program does not read its queue: every key arrives, in order.
    QString paragraph;
    for (int i = 0; paragraph.size() < 400; ++i)
        paragraph += QStringLiteral("Word%1 of A_long, line! ").arg(i);
    QTest::newRow("a long text in a burst") << paragraph << ScreenDriver::Pace::Burst;
}

void TestScreenDriver::typesText()
{
    QFETCH(QString, text);
    QFETCH(ScreenDriver::Pace, pace);
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("typing"));
    edit.resize(300, 30);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    TopWindow window;
    QTRY_VERIFY((window = windowTitled(m_screen, QStringLiteral("typing"))).isValid());
    m_screen.focus(window.id); // no window manager gives it the keyboard
    QTRY_VERIFY(edit.hasFocus());
    m_screen.typeText(text, pace);
    QTRY_COMPARE(edit.text(), text);
}

void TestScreenDriver::dragsAlongThePath()
{
    MouseTrail trail;
    trail.setWindowTitle(QStringLiteral("trail"));
    trail.resize(300, 200);
    trail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&trail));
    TopWindow window;
    QTRY_VERIFY((window = windowTitled(m_screen, QStringLiteral("trail"))).isValid());
    const QPoint origin = window.geometry.topLeft();
    m_screen.drag({ origin + QPoint(20, 30), origin + QPoint(100, 60), origin + QPoint(180, 150) });
    QTRY_COMPARE(trail.releases.size(), 1);
    QCOMPARE(trail.presses, QVector<QPoint> { QPoint(20, 30) });
    QCOMPARE(trail.releases, QVector<QPoint> { QPoint(180, 150) });
    // This window's thread sleeps while the driver moves, so Qt merges the moves it finds
    // queued; a program of its own sees each.
    QVERIFY(!trail.moves.isEmpty());
    QCOMPARE(trail.moves.last(), QPoint(180, 150));
}

QTEST_MAIN(TestScreenDriver)
#include "tst_screendriver.moc"
