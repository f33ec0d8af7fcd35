/*
 * Exercises the two toast widgets, TToast and QToast, through their public calls, their child
 * widgets found by object name and the pixels of grabbed images. Sizes are written in 96-dpi
 * pixels and multiplied by the factor that DpiUtil works out once in initTestCase(), so the same
 * checks hold at each dpi the program is run with. Lifetime is part of what is tested: a toast
 * whose time is up deletes itself, which the tests see through a QPointer turning null. Toasts
 * that live on the stack or in a scoped pointer are therefore shown without auto-hide or have
 * WA_DeleteOnClose switched off where a close could reach them.
 */
#include "app/Controls/dpiutil.h"
#include "app/Controls/qtoast.h"
#include "app/Controls/ttoast.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Sizes of the toasts in 96-dpi pixels.
constexpr int kToastMaximumWidth = 1000;
// Height of a pill that holds one line. Wrapped text has to make the pill higher than this, and
// going back to short text has to restore exactly this height.
constexpr int kPillHeight = 40;

// Converts a 96-dpi size to the current dpi and drops the fraction, so the toasts must round down
// too for the exact comparisons to hold. At 144 dpi the factor is 1.5, which makes 40 into 60 and
// 1000 into 1500.
int scaled(int value)
{
    return static_cast<int>(value * DpiUtil::factor());
}

// Long enough for one line of either toast at any factor to overflow the widest toast.
QString longText()
{
    QString text;
    // Twelve sentences of 53 characters each, 635 characters after the last space is trimmed. The
    // text has no line break, so more than one line can come only from wrapping.
    for (int i = 0; i < 12; ++i) {
        text += QStringLiteral("The teacher has muted the chat for everyone for now. ");
    }
    return text.trimmed();
}

// Finds the label with the message in either toast. The pill also has an icon label, so the name
// is tried first; a plain search by type could return the icon. Returns null if the toast has no
// label at all.
QLabel *messageLabel(QWidget *toast)
{
    if (auto *named = toast->findChild<QLabel *>(QStringLiteral("lab_msg"))) {
        return named;
    }
    return toast->findChild<QLabel *>();
}

} // namespace

// Run at 96 and at 144 dpi.
class TstToasts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before the other slots, and a slot ending in _data fills
    // the table for the slot of the same name, which then runs once per row.
    void initTestCase();
    void toastLooksAndText();
    void toastsHaveNoOutline();
    void toastClosesItselfAfterItsDuration();
    void toastsKeepTheirTime();
    void longTextWrapsWithinTheWidestToast_data();
    void longTextWrapsWithinTheWidestToast();
    void pillToastBackToOneLine();
    void pillToastIconAndWidth();
    void pillToastHiddenCanShowAgain();
    void pillToastAutoHideCloses();
};

void TstToasts::initTestCase()
{
    DpiUtil::init();
    // An unset QT_FONT_DPI reads as 0, and the comparison below then expects a factor of 0, so the
    // variable has to be given for each run: 96 stands for factor 1.0, 144 for 1.5.
    const double dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    QCOMPARE(DpiUtil::factor(), dpi / 96.0);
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
    // Sampled close to the top edge in the middle column, away from the rounded corners. The alpha
    // has to stay strictly between 200 and 255: dark, yet still slightly see-through.
    const QColor middle = image.pixelColor(image.width() / 2, 5);
    QCOMPARE(middle.red(), 37);
    QVERIFY(middle.alpha() > 200 && middle.alpha() < 255);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void TstToasts::toastsHaveNoOutline()
{
    // The box reaches its own edges in its fill colour, with no darker ring.
    TToast toast;
    toast.setText(QStringLiteral("Hand up received"));
    const QImage box = toast.grab().toImage();
    // Reference colour from inside the box. The four samples compared with it sit at the middle of
    // each side, because the rounded corners are transparent and could not match.
    const QColor fill = box.pixelColor(box.width() / 2, box.height() / 4);
    QCOMPARE(box.pixelColor(0, box.height() / 2), fill);
    QCOMPARE(box.pixelColor(box.width() - 1, box.height() / 2), fill);
    QCOMPARE(box.pixelColor(box.width() / 2, 0), fill);
    QCOMPARE(box.pixelColor(box.width() / 2, box.height() - 1), fill);

    QToast pill;
    pill.setText(QStringLiteral("Network is poor"), false);
    // Without auto-hide the pill cannot time out while the test waits for its window and grabs it.
    pill.showToast(false);
    QVERIFY(QTest::qWaitForWindowExposed(&pill));
    auto *background = pill.findChild<QWidget *>(QStringLiteral("bg"));
    const QImage image = pill.grab().toImage();
    // geometry() is relative to the parent widget, so these numbers serve as image coordinates as
    // long as the bar is a direct child of the pill and the grab has one image pixel per widget
    // pixel.
    const QRect bar = background->geometry();
    const QColor pillFill = image.pixelColor(bar.center().x(), bar.top() + 2);
    QCOMPARE(image.pixelColor(bar.left(), bar.center().y()), pillFill);
    QCOMPARE(image.pixelColor(bar.center().x(), bar.top()), pillFill);
}

void TstToasts::toastClosesItselfAfterItsDuration()
{
    // The toast has no owner here: it must delete itself, and the QPointer turns null when that
    // happens.
    QPointer<TToast> toast = new TToast();
    toast->setText(QStringLiteral("bye"));
    toast->show();
    QVERIFY(toast->isVisible());
    // Set after show(), so a new duration must also take effect on a toast that is already up.
    // With the default of 2 s the toast would outlast the 1000 ms limit below.
    toast->setDurationMs(50);
    QTest::qWait(10);
    QVERIFY(!toast.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 1000);
}

void TstToasts::toastsKeepTheirTime()
{
    // Their own 2 s, not shortened: a common toast and an auto-hidden pill are still up
    // well into it and gone after it; a pill shown without auto-hide outlives it.
    QPointer<TToast> toast = new TToast();
    toast->setText(QStringLiteral("two seconds"));
    QPointer<QToast> pill = new QToast();
    pill->setText(QStringLiteral("two seconds"), false);
    QToast staying;
    // This one lives on the stack, so a close must not try to delete it.
    staying.setAttribute(Qt::WA_DeleteOnClose, false);
    staying.setText(QStringLiteral("until hidden"), true);
    toast->show();
    pill->showToast();
    staying.showToast(false);

    // Looks 500 ms before the default time is up, at 1500 ms for the 2 s default. The margin keeps
    // a slow machine from finding the toasts already gone.
    QTest::qWait(TToast::kDefaultDurationMs - 500);
    QVERIFY(!toast.isNull() && toast->isVisible());
    QVERIFY(!pill.isNull() && pill->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(pill.isNull(), 2000);
    // Checked last on purpose: by now both timed toasts have gone, so a pill that wrongly timed
    // itself would have vanished as well.
    QVERIFY(staying.isVisible());
}

void TstToasts::longTextWrapsWithinTheWidestToast_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("common toast") << "common";
    QTest::newRow("compact toast") << "compact";
    QTest::newRow("pill with icon") << "pill icon";
    QTest::newRow("pill without icon") << "pill";
}

void TstToasts::longTextWrapsWithinTheWidestToast()
{
    QFETCH(QString, kind);
    const QString text = longText();
    QWidget *toast = nullptr;
    int oneLineHeight = 0;
    if (kind == QLatin1String("common") || kind == QLatin1String("compact")) {
        auto *common = new TToast();
        if (kind == QLatin1String("common")) {
            common->setText(QStringLiteral("one line"));
            // The height is read before the toast is shown, so setText() has to resize the toast
            // at once. The same object then takes the long text, which makes the two heights
            // comparable.
            oneLineHeight = common->height();
            common->setText(text);
        } else {
            common->setTextCompact(QStringLiteral("one line"));
            oneLineHeight = common->height();
            common->setTextCompact(text);
        }
        toast = common;
    } else {
        auto *pill = new QToast();
        // The scoped pointer below owns the pill, and deletion on close as well would free it
        // twice.
        pill->setAttribute(Qt::WA_DeleteOnClose, false);
        pill->setText(text, kind == QLatin1String("pill icon"));
        oneLineHeight = scaled(kPillHeight);
        toast = pill;
    }
    // A failing QVERIFY or QCOMPARE returns from the function at once; the scoped pointer frees
    // the toast on those paths too.
    QScopedPointer<QWidget> owner(toast);
    // Shows the widget directly instead of through showToast(), so the pill is not asked to hide
    // itself while it is being measured.
    toast->QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(toast));

    QCOMPARE(toast->width(), scaled(kToastMaximumWidth));
    QVERIFY2(toast->height() > oneLineHeight,
             qPrintable(QStringLiteral("%1 <= %2").arg(toast->height()).arg(oneLineHeight)));

    // Every line is inside the label and the label inside the toast.
    QLabel *label = messageLabel(toast);
    QCOMPARE(label->text(), text);
    QVERIFY(label->wordWrap());
    // heightForWidth() tells how high the wrapped text is at the width the label really got. A
    // lower label would cut off the last lines although the toast itself looks high enough.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
             qPrintable(QStringLiteral("label %1 high, text needs %2")
                            .arg(label->height())
                            .arg(label->heightForWidth(label->width()))));
    // The label may sit inside a nested widget, so its corner is mapped to toast coordinates
    // before the rectangles are compared.
    const QRect shown(label->mapTo(toast, QPoint(0, 0)), label->size());
    QVERIFY2(toast->rect().contains(shown),
             qPrintable(QStringLiteral("label at %1,%2 %3x%4 in %5x%6")
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(toast->width())
                            .arg(toast->height())));
}

void TstToasts::pillToastBackToOneLine()
{
    // The network toast is one toast shown with one text after another.
    QToast toast;
    toast.setAttribute(Qt::WA_DeleteOnClose, false);
    // The long text comes first so that word wrap, the full width and the extra height are all in
    // place and must be undone by the short text.
    toast.setText(longText(), true);
    QVERIFY(toast.height() > scaled(kPillHeight));
    toast.setText(QStringLiteral("Network is poor"), true);
    toast.showToast(false);
    QVERIFY(QTest::qWaitForWindowExposed(&toast));
    QCOMPARE(toast.height(), scaled(kPillHeight));
    QLabel *label = messageLabel(&toast);
    QVERIFY(!label->wordWrap());
    QCOMPARE(label->height(), scaled(kPillHeight));
    QVERIFY(toast.width() < scaled(kToastMaximumWidth));
    QCOMPARE(toast.width(), toast.sizeHint().width());
}

void TstToasts::pillToastIconAndWidth()
{
    QToast toast;
    QCOMPARE(toast.objectName(), QStringLiteral("QToast"));
    auto *message = toast.findChild<QLabel *>(QStringLiteral("lab_msg"));
    QVERIFY(message);
    toast.setText(QStringLiteral("Net"), true);
    // Measured before the pill is shown: setText() alone must already fit the width to the text.
    const int shortWidth = toast.width();
    toast.setText(QStringLiteral("Network is poor"), true);
    QVERIFY(toast.width() > shortWidth);
    toast.showToast(false);
    QVERIFY(QTest::qWaitForWindowExposed(&toast));
    QCOMPARE(message->text(), QStringLiteral("Network is poor"));
    QCOMPARE(toast.width(), toast.sizeHint().width());
    QCOMPARE(toast.height(), scaled(kPillHeight));
    const int withIcon = toast.width();
    const QList<QLabel *> labels = toast.findChildren<QLabel *>();
    // Exactly two labels are expected, the message and the icon, so whichever is not the message
    // is the icon.
    QCOMPARE(labels.size(), 2);
    QLabel *icon = labels.at(0) == message ? labels.at(1) : labels.at(0);
    QVERIFY(icon->isVisible());

    toast.setText(QStringLiteral("Network is poor"), false);
    // A child counts as visible only while its window is. The pill is still on screen here, so a
    // false result really means that setText() hid the icon.
    QVERIFY(!icon->isVisible());
    QVERIFY(toast.width() < withIcon);
    // The pill sits centred in the toast.
    auto *background = toast.findChild<QWidget *>(QStringLiteral("bg"));
    // Retried rather than compared once, because the layout may place the bar only after pending
    // events have been handled.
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
    // A deletion requested with deleteLater() happens only when events are processed. The short
    // wait gives it that chance, so the next check would catch a hide that closes the toast.
    QTest::qWait(20);
    QVERIFY(!toast.isNull());
    toast->showToast(false);
    QVERIFY(toast->isVisible());
    // Neither hiding nor showing without auto-hide frees the toast, so the test has to.
    delete toast;
}

void TstToasts::pillToastAutoHideCloses()
{
    QPointer<QToast> toast = new QToast();
    toast->setText(QStringLiteral("short"), false);
    // Here the duration is set before the toast is shown, and showToast() without an argument asks
    // for auto-hide. The pill must then close and delete itself, well before its default time.
    toast->setDurationMs(50);
    toast->showToast();
    QVERIFY(toast->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 1000);
}

QTEST_MAIN(TstToasts)
#include "tst_toasts.moc"
