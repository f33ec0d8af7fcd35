#include "app/Controls/dpiutil.h"
#include "app/Splash/splashwindow.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTest>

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
    QCOMPARE(DpiUtil::factor(), qgetenv("EXPECT_DPI_FACTOR").toDouble());
}

void TestSplashWindow::sizesFollowTheDpiFactor()
{
    const double factor = DpiUtil::factor();
    SplashWindow splash;
    QCOMPARE(splash.pixmap().size(), QSize(int(200 * factor), int(220 * factor)));
    QCOMPARE(splash.movie()->scaledSize(), QSize(int(200 * factor), int(200 * factor)));
    QCOMPARE(splash.animationLabel()->geometry(),
             QRect(0, 0, int(200 * factor), int(200 * factor)));
    QCOMPARE(splash.message(), QString("loading..."));
    QVERIFY(splash.pixmap().hasAlpha());
}

void TestSplashWindow::animationRunsAndShowsTheDots()
{
    SplashWindow splash;
    QVERIFY(splash.movie()->isValid());
    QCOMPARE(splash.movie()->state(), QMovie::Running);
    QCOMPARE(splash.movie()->frameCount(), 8);

    // Frame 0: the top dot is the bright one, the one to its right is pale.
    QImageReader reader(":/public/res/default/public/splash.gif");
    QImage frame = reader.read();
    QCOMPARE(frame.size(), QSize(200, 200));
    QCOMPARE(QColor(frame.pixel(100, 38)), QColor(64, 128, 255));
    QCOMPARE(QColor(frame.pixel(5, 5)), QColor(Qt::white));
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
