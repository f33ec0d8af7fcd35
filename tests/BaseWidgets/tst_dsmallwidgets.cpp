/*
 * Checks four small widgets: a bubble that closes after a time or when it loses activation, a
 * popup that closes when it loses activation, a widget filled with one colour and a volume meter.
 * The closing tests hold the widget in a QPointer, open a second window to take the activation
 * away and wait for the pointer to turn null. The painting tests render the widget into an image
 * and read its middle pixel.
 */
#include "BaseWidgets/dbubblewidget.h"
#include "BaseWidgets/dcolorwidget.h"
#include "BaseWidgets/dfloatwidget.h"
#include "BaseWidgets/dvolumemeter.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// grab() renders a widget that is not on screen too, so the painting tests need no show().
QColor centrePixel(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TstDSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void bubbleClosesAfterTimeout();
    void bubbleWithTimeoutOutlivesDeactivation();
    void bubbleWithoutTimeoutClosesOnDeactivation();
    void floatWidgetClosesOnDeactivation();
    void colourWidgetPaintsOpaqueColour();
    void volumeMeterIsRed();
};

void TstDSmallWidgets::bubbleClosesAfterTimeout()
{
    // The second argument is the lifetime in milliseconds; the bubble deletes itself when it is
    // over.
    QPointer<DBubbleWidget> bubble = new DBubbleWidget(QStringLiteral("Saved"), 50);
    QCOMPARE(bubble->findChild<QLabel *>()->text(), QStringLiteral("Saved"));
    bubble->show();
    QVERIFY(bubble->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(bubble.isNull(), 2000);
}

void TstDSmallWidgets::bubbleWithTimeoutOutlivesDeactivation()
{
    // Long enough for the other window to become active while the bubble still lives.
    QPointer<DBubbleWidget> bubble = new DBubbleWidget(QStringLiteral("Saved"), 300);
    bubble->show();
    // The bubble must be active first, or there would be no deactivation for it to ignore.
    QVERIFY(QTest::qWaitForWindowActive(bubble));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!bubble.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(bubble.isNull(), 3000);
}

void TstDSmallWidgets::bubbleWithoutTimeoutClosesOnDeactivation()
{
    // A time of 0 means no timeout, so the bubble stays until it is deactivated.
    QPointer<DBubbleWidget> bubble = new DBubbleWidget(QStringLiteral("Hint"), 0);
    bubble->show();
    QVERIFY(QTest::qWaitForWindowActive(bubble));
    // Time in which a bubble that took 0 as "at once" would have closed.
    QTest::qWait(100);
    QVERIFY(!bubble.isNull());
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(bubble.isNull());
}

void TstDSmallWidgets::floatWidgetClosesOnDeactivation()
{
    QPointer<DFloatWidget> popup = new DFloatWidget();
    popup->resize(100, 60);
    popup->show();
    QVERIFY(QTest::qWaitForWindowActive(popup));
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(popup.isNull());
}

void TstDSmallWidgets::colourWidgetPaintsOpaqueColour()
{
    // The alpha byte of a 32-bit value is dropped.
    DColorWidget fromRgb(qRgba(10, 120, 200, 30));
    // The colour was given with alpha 30; the middle pixel must still be the plain 10, 120, 200.
    fromRgb.resize(20, 20);
    QCOMPARE(centrePixel(&fromRgb), QColor(10, 120, 200));

    DColorWidget fromColor(QColor(Qt::green));
    fromColor.resize(20, 20);
    QCOMPARE(centrePixel(&fromColor), QColor(Qt::green));
    fromColor.setColor(qRgb(1, 2, 3));
    QCOMPARE(centrePixel(&fromColor), QColor(1, 2, 3));
}

void TstDSmallWidgets::volumeMeterIsRed()
{
    DVolumeMeter meter;
    meter.resize(6, 30);
    // No volume was given to the meter, and its middle is pure red all the same.
    QCOMPARE(centrePixel(&meter), QColor(255, 0, 0));
}

QTEST_MAIN(TstDSmallWidgets)
#include "tst_dsmallwidgets.moc"
