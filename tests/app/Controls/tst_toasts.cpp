#include "app/Controls/dpiutil.h"
#include "app/Controls/qtoast.h"
#include "app/Controls/ttoast.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

class TstToasts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toastLooksAndText();
    void toastClosesItselfAfterItsDuration();
    void pillToastIconAndWidth();
    void pillToastHiddenCanShowAgain();
    void pillToastAutoHideCloses();
};

void TstToasts::initTestCase()
{
    DpiUtil::init();
}

void TstToasts::toastLooksAndText()
{
    TToast toast;
    QCOMPARE(toast.objectName(), QStringLiteral("TToast"));
    QVERIFY(toast.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(toast.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!toast.isVisible());
    toast.setText(QStringLiteral("Hand up received"));
    QCOMPARE(toast.text(), QStringLiteral("Hand up received"));

    // A dark rounded box: dark in the middle, nothing in the very corner.
    const QImage image = toast.grab().toImage();
    const QColor middle = image.pixelColor(image.width() / 2, 5);
    QCOMPARE(middle.red(), 37);
    QVERIFY(middle.alpha() > 200 && middle.alpha() < 255);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void TstToasts::toastClosesItselfAfterItsDuration()
{
    QPointer<TToast> toast = new TToast();
    toast->setText(QStringLiteral("bye"));
    toast->show();
    QVERIFY(toast->isVisible());
    toast->setDurationMs(50);
    QTest::qWait(10);
    QVERIFY(!toast.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 1000);
}

void TstToasts::pillToastIconAndWidth()
{
    QToast toast;
    QCOMPARE(toast.objectName(), QStringLiteral("QToast"));
    auto *message = toast.findChild<QLabel *>(QStringLiteral("lab_msg"));
    QVERIFY(message);
    toast.setText(QStringLiteral("Net"), true);
    const int shortWidth = toast.width();
    toast.setText(QStringLiteral("Network is poor"), true);
    QVERIFY(toast.width() > shortWidth);
    toast.showToast(false);
    QVERIFY(QTest::qWaitForWindowExposed(&toast));
    QCOMPARE(message->text(), QStringLiteral("Network is poor"));
    QCOMPARE(toast.width(), toast.sizeHint().width());
    QCOMPARE(toast.height(), 40);
    const int withIcon = toast.width();
    const QList<QLabel *> labels = toast.findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    QLabel *icon = labels.at(0) == message ? labels.at(1) : labels.at(0);
    QVERIFY(icon->isVisible());

    toast.setText(QStringLiteral("Network is poor"), false);
    QVERIFY(!icon->isVisible());
    QVERIFY(toast.width() < withIcon);
    // The pill sits centred in the toast.
    auto *background = toast.findChild<QWidget *>(QStringLiteral("bg"));
    QTRY_COMPARE(background->geometry().center().x(), toast.rect().center().x());
}

void TstToasts::pillToastHiddenCanShowAgain()
{
    QPointer<QToast> toast = new QToast();
    toast->setText(QStringLiteral("again"), false);
    toast->showToast(false);
    QVERIFY(toast->isVisible());
    toast->hideToast();
    QVERIFY(!toast.isNull());
    QVERIFY(!toast->isVisible());
    QTest::qWait(20);
    QVERIFY(!toast.isNull());
    toast->showToast(false);
    QVERIFY(toast->isVisible());
    delete toast;
}

void TstToasts::pillToastAutoHideCloses()
{
    QPointer<QToast> toast = new QToast();
    toast->setText(QStringLiteral("short"), false);
    toast->setDurationMs(50);
    toast->showToast();
    QVERIFY(toast->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 1000);
}

QTEST_MAIN(TstToasts)
#include "tst_toasts.moc"
