#include "Forms/ScreenShare/desktopcapturerwin.h"
#include "Forms/ScreenShare/x11windows.h"

#include "capturetestsupport.h"
#include "roomcore/localsetting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

// Runs on an X server with two screens: 1280x800 (primary) and 1024x768.
class TestDesktopCapturerWin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void screenCaptureHasTheScreensSizeAndPixels_data();
    void screenCaptureHasTheScreensSizeAndPixels();
    void screenResizeMovesTheTarget();
    void excludedWindowIsLeftOut();
    void plainCopyKeepsExcludedWindows();
    void shapedWindowShowsOnlyItsShapeWhileComposing();
    void captureFollowsTheScreen_data();
    void captureFollowsTheScreen();
    void onlyTheFirstTenWindowsAreLeftOut();
    void windowTargetFollowsTheWindow();
    void sharedWindowGoesUnderWindowsThatStayOnTop();
    void hiddenWindowEndsTheCaptureOnce();
    void tinyWindowGivesNoPictureAndNoError();

private:
    QWidget *window(const QColor &colour, const QRect &geometry,
                    Qt::WindowFlags flags = Qt::X11BypassWindowManagerHint)
    {
        m_windows.emplace_back(colourWindow(colour, geometry, flags));
        return m_windows.back().get();
    }

    DesktopCapturerWin *m_capturer = DesktopCapturerWin::instance();
    std::unique_ptr<RecordingListener> m_listener;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

void TestDesktopCapturerWin::init()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    LocalSetting::instance()->setGdiScreenShare(false);
    m_listener.reset(new RecordingListener);
    m_capturer->start(m_listener.get());
}

void TestDesktopCapturerWin::cleanup()
{
    m_capturer->stop();
    // A list without a live window: nothing left out in the next test.
    m_capturer->setExcludeWindows({ WId(0) });
    m_windows.clear();
    m_listener.reset();
}

void TestDesktopCapturerWin::screenCaptureHasTheScreensSizeAndPixels_data()
{
    QTest::addColumn<int>("screenIndex");
    QTest::newRow("primary") << 0;
    QTest::newRow("secondary") << 1;
}

void TestDesktopCapturerWin::screenCaptureHasTheScreensSizeAndPixels()
{
    QFETCH(int, screenIndex);
    QScreen *screen = QGuiApplication::screens().at(screenIndex);
    window(Qt::red, QRect(200, 150, 160, 120));

    m_capturer->selectTarget(true, 0, screen);
    QCOMPARE(m_listener->targets, QVector<QRect>({ screen->availableGeometry() }));
    const QSize expected = screen->geometry().size() - QSize(10, 10);
    QImage picture;
    QTRY_VERIFY((picture = frameImage(m_capturer->capture())).size() == expected
                && picture.pixelColor(200 + 80 - 5, 150 + 60 - 5) == QColor(Qt::red));
    // The window's edges sit where it is on the screen, less the frame's 5 pixels.
    QCOMPARE(picture.pixelColor(195, 145), QColor(Qt::red));
    QVERIFY(picture.pixelColor(194, 144) != QColor(Qt::red));
    QVERIFY(m_listener->errors.isEmpty());
}

void TestDesktopCapturerWin::screenResizeMovesTheTarget()
{
    // This X server cannot change a resolution: the screen announces one as a real change
    // would, and the capture takes the screen's area again.
    QScreen *screen = QGuiApplication::screens().at(1);
    m_capturer->selectTarget(true, 0, screen);
    QCOMPARE(m_listener->targets.size(), 1);
    emit screen->geometryChanged(screen->geometry());
    QCOMPARE(m_listener->targets.size(), 2);
    emit screen->availableGeometryChanged(screen->availableGeometry());
    QCOMPARE(m_listener->targets.size(), 3);
    QCOMPARE(m_listener->targets.last(), screen->availableGeometry());
    QVERIFY(m_listener->errors.isEmpty());
}

void TestDesktopCapturerWin::excludedWindowIsLeftOut()
{
    QWidget *red = window(Qt::red, QRect(200, 150, 300, 200));
    QWidget *green = window(Qt::green, QRect(300, 250, 300, 200));
    Q_UNUSED(red)
    m_capturer->selectTarget(true, 0, nullptr);
    QImage picture;
    QTRY_VERIFY(pixelsOf(picture = frameImage(m_capturer->capture()), Qt::green) > 0);

    m_capturer->setExcludeWindows({ green->winId() });
    QTRY_COMPARE(pixelsOf(picture = frameImage(m_capturer->capture()), Qt::green), 0);
    // What the green window covered shows through: the red window under it.
    QCOMPARE(picture.pixelColor(400 - 5, 300 - 5), QColor(Qt::red));
    QCOMPARE(pixelsOf(picture, Qt::red), 300 * 200);
}

void TestDesktopCapturerWin::plainCopyKeepsExcludedWindows()
{
    QWidget *green = window(Qt::green, QRect(300, 250, 300, 200));
    LocalSetting::instance()->setGdiScreenShare(true);
    m_capturer->selectTarget(true, 0, nullptr);
    m_capturer->setExcludeWindows({ green->winId() });
    QTRY_COMPARE(pixelsOf(frameImage(m_capturer->capture()), Qt::green), 300 * 200);
}

void TestDesktopCapturerWin::shapedWindowShowsOnlyItsShapeWhileComposing()
{
    // A window cut to a square in its middle stands over a red one; a left-out window
    // elsewhere on the screen has the picture composed from the windows' contents.
    QWidget *red = window(Qt::red, QRect(200, 150, 300, 200));
    QWidget *green = window(Qt::green, QRect(150, 100, 400, 300));
    green->setMask(QRegion(150, 100, 100, 100));
    QWidget *blue = window(Qt::blue, QRect(800, 500, 100, 100));
    m_capturer->selectTarget(true, 0, nullptr);
    m_capturer->setExcludeWindows({ blue->winId() });
    QImage picture;
    QTRY_COMPARE(pixelsOf(picture = frameImage(m_capturer->capture()), Qt::green), 100 * 100);
    QCOMPARE(pixelsOf(picture, Qt::blue), 0);
    QCOMPARE(pixelsOf(picture, Qt::red), 300 * 200 - 100 * 100);

    // What lies around the square changes after the capture began: the picture follows.
    QPalette yellow = red->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    red->setPalette(yellow);
    QTRY_COMPARE(pixelsOf(picture = frameImage(m_capturer->capture()), Qt::yellow),
                 300 * 200 - 100 * 100);
    QCOMPARE(pixelsOf(picture, Qt::red), 0);
    QCOMPARE(pixelsOf(picture, Qt::green), 100 * 100);
    QCOMPARE(picture.pixelColor(300 - 5 + 50, 200 - 5 + 50), QColor(Qt::green));
}

void TestDesktopCapturerWin::captureFollowsTheScreen_data()
{
    QTest::addColumn<bool>("leaveOut");
    QTest::addColumn<bool>("plainOnly");
    QTest::newRow("a window left out over the screen") << true << false;
    QTest::newRow("nothing left out") << false << false;
    QTest::newRow("plain copies") << true << true;
}

// What the screen shows now, capture after capture: a window that repaints in another
// colour, one that comes up, one that goes.
void TestDesktopCapturerWin::captureFollowsTheScreen()
{
    QFETCH(bool, leaveOut);
    QFETCH(bool, plainOnly);
    QWidget *changing = window(Qt::red, QRect(200, 150, 300, 200));
    QWidget *bar = window(Qt::blue, QRect(700, 150, 100, 40));
    LocalSetting::instance()->setGdiScreenShare(plainOnly);
    m_capturer->selectTarget(true, 0, nullptr);
    if (leaveOut)
        m_capturer->setExcludeWindows({ bar->winId() });
    QTRY_COMPARE(pixelsOf(frameImage(m_capturer->capture()), Qt::red), 300 * 200);

    QPalette palette = changing->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    changing->setPalette(palette);
    changing->repaint();
    QTRY_COMPARE(pixelsOf(frameImage(m_capturer->capture()), Qt::yellow), 300 * 200);

    QWidget *added = window(Qt::magenta, QRect(900, 400, 120, 80));
    QTRY_COMPARE(pixelsOf(frameImage(m_capturer->capture()), Qt::magenta), 120 * 80);
    added->hide();
    QTRY_COMPARE(pixelsOf(frameImage(m_capturer->capture()), Qt::magenta), 0);
    QVERIFY(m_listener->errors.isEmpty());
}

void TestDesktopCapturerWin::onlyTheFirstTenWindowsAreLeftOut()
{
    std::vector<WId> excluded;
    QVector<QColor> colours;
    for (int i = 0; i < 11; ++i) {
        const QColor colour = QColor::fromHsv(i * 30, 255, 200);
        colours.append(colour);
        excluded.push_back(window(colour, QRect(20 + i * 60, 400, 50, 50))->winId());
    }
    m_capturer->selectTarget(true, 0, nullptr);
    m_capturer->setExcludeWindows(excluded);
    QImage picture;
    QTRY_COMPARE(pixelsOf(picture = frameImage(m_capturer->capture()), colours.last()), 50 * 50);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(pixelsOf(picture, colours.at(i)), 0);

    // An empty list keeps the windows left out.
    m_capturer->setExcludeWindows({});
    QCOMPARE(pixelsOf(frameImage(m_capturer->capture()), colours.first()), 0);
}

void TestDesktopCapturerWin::windowTargetFollowsTheWindow()
{
    QWidget *blue = window(Qt::blue, QRect(100, 120, 320, 240));
    window(Qt::red, QRect(0, 0, 90, 90));
    m_capturer->selectTarget(false, blue->winId(), nullptr);
    QCOMPARE(m_listener->targets, QVector<QRect>({ QRect(100, 120, 320, 240) }));
    QImage picture;
    QTRY_VERIFY((picture = frameImage(m_capturer->capture())).size() == QSize(310, 230)
                && pixelsOf(picture, Qt::blue) == 310 * 230);

    blue->move(400, 300);
    QTRY_VERIFY(m_listener->targets.contains(QRect(400, 300, 320, 240)));
    QTRY_COMPARE(pixelsOf(frameImage(m_capturer->capture()), Qt::blue), 310 * 230);
}

void TestDesktopCapturerWin::sharedWindowGoesUnderWindowsThatStayOnTop()
{
    // No window manager runs: the shared window, lowest at first, comes over the ordinary
    // window and stays under the one that stays on top (as the share's overlay does).
    QWidget *blue = window(Qt::blue, QRect(150, 150, 300, 250), Qt::Window);
    window(Qt::green, QRect(300, 100, 300, 200), Qt::Window);
    window(Qt::red, QRect(100, 250, 200, 150), Qt::Window | Qt::WindowStaysOnTopHint);
    const auto shownAt = [](const QPoint &place) {
        return QColor(QGuiApplication::primaryScreen()
                          ->grabWindow(0, place.x(), place.y(), 1, 1)
                          .toImage()
                          .pixel(0, 0));
    };
    const QPoint underGreen(400, 200);
    const QPoint underRed(200, 300);
    QTRY_COMPARE(shownAt(underGreen), QColor(Qt::green));
    QTRY_COMPARE(shownAt(underRed), QColor(Qt::red));

    m_capturer->selectTarget(false, blue->winId(), nullptr);
    QTRY_COMPARE(shownAt(underGreen), QColor(Qt::blue));
    QCOMPARE(shownAt(underRed), QColor(Qt::red));
}

void TestDesktopCapturerWin::hiddenWindowEndsTheCaptureOnce()
{
    QWidget *blue = window(Qt::blue, QRect(100, 120, 320, 240));
    m_capturer->selectTarget(false, blue->winId(), nullptr);
    QTRY_VERIFY(m_capturer->capture() != nullptr);

    blue->hide();
    QTRY_VERIFY(m_capturer->capture() == nullptr);
    // Heard from the event loop, not from inside the capture call.
    QVERIFY(m_listener->errors.isEmpty());
    QTRY_COMPARE(m_listener->errors, QVector<int>({ 1 }));
    blue->show();
    QTRY_VERIFY(X11Windows::isShown(blue->winId()));
    // Null for a shown window: the capturer has ended and reports nothing more; whatever
    // it queued is delivered now.
    QVERIFY(m_capturer->capture() == nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(m_listener->errors, QVector<int>({ 1 }));
}

void TestDesktopCapturerWin::tinyWindowGivesNoPictureAndNoError()
{
    QWidget *tiny = window(Qt::blue, QRect(100, 120, 8, 6));
    m_capturer->selectTarget(false, tiny->winId(), nullptr);
    QVERIFY(m_capturer->capture() == nullptr);
    // An error would be queued by the capture itself: deliver what is queued.
    QCoreApplication::processEvents();
    QVERIFY(m_listener->errors.isEmpty());
    QVERIFY(m_capturer->capture() == nullptr);
    QCoreApplication::processEvents();
    QVERIFY(m_listener->errors.isEmpty());
}

QTEST_MAIN(TestDesktopCapturerWin)
#include "tst_desktopcapturerwin.moc"
