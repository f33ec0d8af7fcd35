// The region screenshot tool: selections are normalised, resized by their handles and
// edges and moved inside the desktop; the bar sits beside the selection; finishing hands
// over the selected part and ending without a result hands over nothing.

#include "Forms/ScreenShot/controlwidget.h"
#include "Forms/ScreenShot/screenwidget.h"
#include "app/Controls/dpiutil.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sends a press, a single move and a release, all in the widget's own coordinates. The move is
// built by hand so that it names the left button as held and no button as changed, which is how Qt
// reports a move during a drag.
void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

// One such click cancels a selection and the next one ends the tool, as endingWithoutAResult()
// checks.
void rightClick(QWidget *widget, const QPoint &at)
{
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, at);
}

// A click on a button of the bar beside the selection, found by its name.
void clickBarButton(ScreenWidget *tool, const QString &name)
{
    // A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test runs on to its own checks.
    QVERIFY(tool->findChild<ControlWidget *>() && tool->findChild<ControlWidget *>()->isVisible());
    auto *button = tool->findChild<ControlWidget *>()->findChild<QPushButton *>(name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Each test builds its own ScreenWidget, so no selection carries over from one to the next. Tests
// that finish or end the tool create it with new and watch it through a QPointer, because it
// deletes itself once closed; a tool on the stack is used only where nothing closes it.
class TstScreenWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }

    // The three drags join different corners of the same rectangle, so one expected result serves
    // all rows.
    void selectionIsNormalised_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("down right") << QPoint(100, 80) << QPoint(300, 200);
        QTest::newRow("up left") << QPoint(300, 200) << QPoint(100, 80);
        QTest::newRow("up right") << QPoint(100, 200) << QPoint(300, 80);
    }

    void selectionIsNormalised()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        ScreenWidget tool;
        drag(&tool, from, to);
        // The size is the distance between the two points, 300 - 100 by 200 - 80. The last column
        // and row inside are therefore 299 and 199, which the handle points in the other tests
        // rely on.
        QCOMPARE(tool.selection(), QRect(QPoint(100, 80), QSize(200, 120)));
        QVERIFY(tool.findChild<ControlWidget *>());
        QVERIFY(tool.findChild<ControlWidget *>()->isVisible());
    }

    void clickWithoutDragSelectsNothing()
    {
        ScreenWidget tool;
        QTest::mouseClick(&tool, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        // The bar is created with the first selection, so here there is none at all; after a
        // cancelled selection it still exists but is hidden.
        QVERIFY(!tool.findChild<ControlWidget *>());
    }

    void hitAreas_data()
    {
        QTest::addColumn<QPoint>("point");
        // The areas travel as int, which spares registering the enum as a metatype for the data
        // table.
        QTest::addColumn<int>("area");
        // Selection (100, 80) to (300, 200).
        QTest::newRow("top right handle") << QPoint(299, 81) << int(ScreenWidget::TopRight);
        QTest::newRow("top left handle") << QPoint(101, 81) << int(ScreenWidget::TopLeft);
        QTest::newRow("bottom left handle") << QPoint(101, 199) << int(ScreenWidget::BottomLeft);
        QTest::newRow("bottom right handle") << QPoint(299, 199) << int(ScreenWidget::BottomRight);
        // An edge also answers just outside the selection: x 301 is past the right side at 300,
        // and y 79 is above the top at 80. The handle points above lie inside the rectangle, at
        // (101, 81) for example, so a handle must win over Inside.
        QTest::newRow("left edge") << QPoint(100, 140) << int(ScreenWidget::LeftEdge);
        QTest::newRow("right edge") << QPoint(301, 140) << int(ScreenWidget::RightEdge);
        QTest::newRow("top edge") << QPoint(200, 79) << int(ScreenWidget::TopEdge);
        QTest::newRow("bottom edge") << QPoint(200, 200) << int(ScreenWidget::BottomEdge);
        QTest::newRow("inside") << QPoint(200, 140) << int(ScreenWidget::Inside);
        QTest::newRow("outside") << QPoint(20, 20) << int(ScreenWidget::Outside);
    }

    void hitAreas()
    {
        QFETCH(QPoint, point);
        QFETCH(int, area);
        ScreenWidget tool;
        drag(&tool, QPoint(100, 80), QPoint(300, 200));
        QCOMPARE(tool.hitTest(point), area);
    }

    void resizeAndMove()
    {
        ScreenWidget tool;
        drag(&tool, QPoint(100, 80), QPoint(300, 200));
        drag(&tool, QPoint(299, 199), QPoint(349, 229)); // bottom-right corner
        // The handle is grabbed one pixel inside the corner, and what counts is the movement and
        // not the end point: 50 right and 30 down turn 200 by 120 into 250 by 150.
        QCOMPARE(tool.selection(), QRect(100, 80, 250, 150));
        drag(&tool, QPoint(100, 150), QPoint(400, 150)); // left edge past the right one
        // The left edge moves 300 to the right, from 100 to 400, and passes the right one at 350.
        // The two change places, giving x 350 and width 50, while top and height stay.
        QCOMPARE(tool.selection(), QRect(350, 80, 50, 150));
    }

    void moveStopsAtTheDesktopEdge()
    {
        ScreenWidget tool;
        const QSize desktop = tool.size();
        drag(&tool, QPoint(100, 80), QPoint(300, 200));
        drag(&tool, QPoint(200, 140), QPoint(-500, -500));
        // Unbounded, the move by (-700, -640) would put the corner at (-600, -560). It stops at
        // (0, 0) and the size must not shrink.
        QCOMPARE(tool.selection(), QRect(0, 0, 200, 120));
        // The selection now starts at (0, 0), so its middle, where the drag must begin to move it,
        // is (100, 60).
        drag(&tool, QPoint(100, 60), QPoint(100 + 5000, 60 + 5000));
        QCOMPARE(tool.selection(), QRect(desktop.width() - 200, desktop.height() - 120, 200, 120));
    }

    void barBesideTheSelection()
    {
        ScreenWidget tool;
        const int height = tool.height();
        drag(&tool, QPoint(100, 80), QPoint(300, 200));
        ControlWidget *bar = tool.findChild<ControlWidget *>();
        // The bar's right side lines up with the selection's at 300, and its top is 8 below the
        // bottom at 200. The tool's origin is added because the selection is in the tool's own
        // coordinates.
        QCOMPARE(bar->geometry().topLeft(), tool.origin() + QPoint(300 - bar->width(), 208));
        drag(&tool, QPoint(200, 140), QPoint(200, height)); // moved to the bottom
        const QRect moved = tool.selection();
        // The selection stops at the bottom of the desktop, which leaves no room below it, so the
        // bar goes above with the same gap of 8.
        QCOMPARE(bar->geometry().y(), tool.origin().y() + moved.top() - 8 - bar->height());
    }

    void barInsideAFullHeightSelection()
    {
        ScreenWidget tool;
        const int height = tool.height();
        drag(&tool, QPoint(100, 0), QPoint(300, height));
        // With no room below or above, the bar falls back to the top of the tool, over the
        // selection itself.
        QCOMPARE(tool.findChild<ControlWidget *>()->geometry().y(), tool.origin().y());
    }

    void finishHandsOverTheSelection_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("return") << "return";
        QTest::newRow("finish button") << "button";
    }

    void finishHandsOverTheSelection()
    {
        QFETCH(QString, how);
        QPointer<ScreenWidget> tool = new ScreenWidget;
        tool->show();
        QSignalSpy snap(tool.data(), &ScreenWidget::sigSnapPixmap);
        QSignalSpy exit(tool.data(), &ScreenWidget::sigExit);
        drag(tool, QPoint(10, 20), QPoint(110, 70));
        if (how == QLatin1String("return"))
            QTest::keyClick(tool, Qt::Key_Return);
        else
            clickBarButton(tool, QStringLiteral("finishBtn"));
        // Finishing emits both signals, while ending without a result emits sigExit alone, so a
        // receiver can tell a result only by sigSnapPixmap.
        QCOMPARE(snap.size(), 1);
        QCOMPARE(snap.first().at(0).value<QPixmap>().size(), QSize(100, 50));
        QCOMPARE(exit.size(), 1);
        QTRY_VERIFY(tool.isNull()); // deleted once closed
    }

    void returnBeforeASelectionDoesNothing()
    {
        ScreenWidget tool;
        QSignalSpy exit(&tool, &ScreenWidget::sigExit);
        QTest::keyClick(&tool, Qt::Key_Return);
        QCOMPARE(exit.size(), 0);
    }

    // Both confirming keys are tried, and one row adds a click without a drag, which must not
    // bring the old selection back.
    void cancelledSelectionStaysGone_data()
    {
        QTest::addColumn<bool>("clickFirst");
        QTest::addColumn<int>("key");
        QTest::newRow("return") << false << int(Qt::Key_Return);
        QTest::newRow("enter") << false << int(Qt::Key_Enter);
        QTest::newRow("plain click, then return") << true << int(Qt::Key_Return);
    }

    void cancelledSelectionStaysGone()
    {
        QFETCH(bool, clickFirst);
        QFETCH(int, key);
        QPointer<ScreenWidget> tool = new ScreenWidget;
        tool->show();
        QSignalSpy snap(tool.data(), &ScreenWidget::sigSnapPixmap);
        QSignalSpy exit(tool.data(), &ScreenWidget::sigExit);
        drag(tool, QPoint(10, 20), QPoint(110, 70));
        rightClick(tool, QPoint(50, 50)); // the selection is cancelled
        if (clickFirst) {
            QTest::mouseClick(tool, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
            QVERIFY(!tool->findChild<ControlWidget *>()->isVisible());
        }
        // With nothing selected the key is ignored: no picture, no exit, and the tool stays open
        // for another try.
        QTest::keyClick(tool, Qt::Key(key));
        QCOMPARE(snap.size(), 0);
        QCOMPARE(exit.size(), 0);
        QVERIFY(tool);
        // A new selection is what is handed over.
        drag(tool, QPoint(200, 100), QPoint(260, 140));
        QTest::keyClick(tool, Qt::Key(key));
        QCOMPARE(snap.size(), 1);
        // 260 - 200 by 140 - 100 is 60 by 40; the cancelled selection would have given 100 by 50.
        QCOMPARE(snap.first().at(0).value<QPixmap>().size(), QSize(60, 40));
        QTRY_VERIFY(tool.isNull());
    }

    void endingWithoutAResult_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("second right click") << "right";
        QTest::newRow("exit button") << "button";
    }

    void endingWithoutAResult()
    {
        QFETCH(QString, how);
        QPointer<ScreenWidget> tool = new ScreenWidget;
        QSignalSpy snap(tool.data(), &ScreenWidget::sigSnapPixmap);
        QSignalSpy exit(tool.data(), &ScreenWidget::sigExit);
        drag(tool, QPoint(10, 20), QPoint(110, 70));
        if (how == QLatin1String("escape")) {
            QTest::keyClick(tool, Qt::Key_Escape);
        } else if (how == QLatin1String("right")) {
            // The first right click only drops the selection and hides the bar; it takes the
            // second, with nothing selected, to end the tool.
            rightClick(tool, QPoint(50, 50));
            QCOMPARE(exit.size(), 0); // back to waiting
            QVERIFY(!tool->findChild<ControlWidget *>()->isVisible());
            rightClick(tool, QPoint(50, 50));
        } else {
            clickBarButton(tool, QStringLiteral("cancelBtn"));
        }
        QCOMPARE(exit.size(), 1);
        QCOMPARE(snap.size(), 0);
        // The deletion arrives through the event loop, so it is waited for and not checked at
        // once.
        QTRY_VERIFY(tool.isNull());
    }
};

// Supplies main() and runs the private slots, each one once per row of its _data slot where it has
// one.
QTEST_MAIN(TstScreenWidget)
#include "tst_screenwidget.moc"
