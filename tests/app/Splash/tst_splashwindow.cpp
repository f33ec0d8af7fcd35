/*
 * Checks the splash window without showing it: the sizes of its pixmap and animation under the
 * current dpi factor, its first message, and that the movie in its label is already running after
 * construction. The factor is set once in initTestCase() and must be there before a SplashWindow
 * is built, as the sizes are checked right after the constructor. The artwork is checked
 * separately by reading the GIF from the resources.
 */
#include "app/Controls/dpiutil.h"
#include "app/Splash/splashwindow.h"
#include "widgets/onlywidget.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QTest>

namespace {

// The label that plays the animation, the splash's one child label.
QLabel *animationLabel(SplashWindow &splash)
{
    return OnlyWidget::under<QLabel>(&splash);
}

} // namespace

class TestSplashWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sizesFollowTheDpiFactor();
    void animationRunsAndShowsTheDots();
    void isNotShownByItsConstructor();
};

void TestSplashWindow::initTestCase()
{
    DpiUtil::init();
    // An unset EXPECT_DPI_FACTOR converts to 0, so the comparison fails unless the run states its
    // factor.
    QCOMPARE(DpiUtil::factor(), qgetenv("EXPECT_DPI_FACTOR").toDouble());
}

void TestSplashWindow::sizesFollowTheDpiFactor()
{
    const double factor = DpiUtil::factor();
    SplashWindow splash;
    // The pixmap is 20 units higher than the square animation at its top. At factor 1.5 that gives
    // 300x330 with a 300x300 label.
    QCOMPARE(splash.pixmap().size(), QSize(int(200 * factor), int(220 * factor)));
    QLabel *label = animationLabel(splash);
    QVERIFY(label && label->movie());
    QCOMPARE(label->movie()->scaledSize(), QSize(int(200 * factor), int(200 * factor)));
    QCOMPARE(label->geometry(), QRect(0, 0, int(200 * factor), int(200 * factor)));
    QCOMPARE(splash.message(), QString("loading..."));
    QVERIFY(splash.pixmap().hasAlpha());
}

void TestSplashWindow::animationRunsAndShowsTheDots()
{
    SplashWindow splash;
    QLabel *label = animationLabel(splash);
    QVERIFY(label && label->movie());
    QMovie *movie = label->movie();
    QVERIFY(movie->isValid());
    QCOMPARE(movie->state(), QMovie::Running);
    QCOMPARE(movie->frameCount(), 8);

    // Frame 0: the top dot is the bright one, the one to its right is pale.
    QImageReader reader(":/public/res/default/public/splash.gif");
    // Read straight from the resource, not from the movie, so the frame keeps its own 200x200
    // pixels at any dpi factor and the fixed coordinates below stay valid.
    QImage frame = reader.read();
    QCOMPARE(frame.size(), QSize(200, 200));
    QCOMPARE(QColor(frame.pixel(100, 38)), QColor(64, 128, 255));
    QCOMPARE(QColor(frame.pixel(5, 5)), QColor(Qt::white));
    // From the image centre at (100, 100) the bright dot lies 62 pixels up; this point is 44 right
    // and 44 up, about the same distance an eighth of a turn clockwise.
    QVERIFY(QColor(frame.pixel(144, 56)) != QColor(64, 128, 255));
}

void TestSplashWindow::isNotShownByItsConstructor()
{
    SplashWindow splash;
    QVERIFY(!splash.isVisible());
    QVERIFY(splash.parent() == nullptr);
}

QTEST_MAIN(TestSplashWindow)
#include "tst_splashwindow.moc"
