// The reconnect notice.

#include "Dialogs/FenzInactiveDialog/fenzinactivedialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tcirclewidget.h"

#include <QLabel>
#include <QTest>

#include <cmath>

// The cases build their own dialog and find its children by object name, so renaming "label" or
// "icon" in the dialog makes findChild return null here. initTestCase runs once before both cases
// and sets up DpiUtil, whose factor the height check multiplies by.
class TestFenzInactiveDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiUtil::init(); }
    void showsTheNotice();
    void spinnerTurns();
};

void TestFenzInactiveDialog::showsTheNotice()
{
    FenzInactiveDialog dialog;
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(label->text(), QStringLiteral("网络状态不佳，正在重连..."));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("塔文佐普"));
    QCOMPARE(dialog.objectName(), QStringLiteral("FenzInactiveDialog"));
    QVERIFY(dialog.isModal());
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const double s = DpiUtil::factor();
    // The expected height is cut, not rounded: a factor of 1.25 gives 102.5 and so 102.
    QCOMPARE(dialog.height(), int(82 * s));
    // The text is never cut: the box is as wide as its contents ask.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(label->width() >= label->sizeHint().width());
    QCOMPARE(dialog.findChild<TCircleWidget *>(QStringLiteral("icon"))->svgImage(),
             QStringLiteral(":/common/res/default/common/loading_toast.svg"));
}

void TestFenzInactiveDialog::spinnerTurns()
{
    FenzInactiveDialog dialog;
    auto *icon = dialog.findChild<TCircleWidget *>(QStringLiteral("icon"));
    const int before = icon->angle();
    // The macro runs the event loop while it waits, which lets timers fire. The dialog is not
    // shown here, so the icon has to turn without being visible.
    QTRY_VERIFY_WITH_TIMEOUT(icon->angle() != before, 1000);
}

QTEST_MAIN(TestFenzInactiveDialog)
#include "tst_fenzinactivedialog.moc"
