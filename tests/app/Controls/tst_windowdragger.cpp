#include "app/Controls/windowdragger.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

void send(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A press at `from`, a move by `by` with the button held, a release.
void drag(QWidget *target, const QPoint &from, const QPoint &by)
{
    send(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(target, QEvent::MouseMove, from + by, Qt::LeftButton);
    send(target, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

} // namespace

class TstWindowDragger : public QObject
{
    Q_OBJECT
private slots:
    void dragsOnlyFromItsGrip_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("moves");
        QTest::newRow("in the strip") << QPoint(50, 10) << true;
        QTest::newRow("on the strip's edge") << QPoint(50, 29) << true;
        QTest::newRow("below the strip") << QPoint(50, 30) << false;
    }

    void dragsOnlyFromItsGrip()
    {
        QFETCH(QPoint, press);
        QFETCH(bool, moves);
        QWidget window;
        window.setGeometry(100, 100, 200, 120);
        auto *dragger = new WindowDragger(&window, [](const QPoint &pos) { return pos.y() < 30; });
        QSignalSpy moved(dragger, &WindowDragger::moved);
        const QPoint start = window.pos();

        drag(&window, press, QPoint(40, 25));

        QCOMPARE(window.pos(), moves ? start + QPoint(40, 25) : start);
        QCOMPARE(moved.count(), moves ? 1 : 0);
        // The release ended the drag: a move with the button held, without a press, drags
        // nothing.
        const QPoint after = window.pos();
        send(&window, QEvent::MouseMove, press + QPoint(60, 60), Qt::LeftButton);
        QCOMPARE(window.pos(), after);
    }

    // A child that does not take the press hands it to its window, which moves.
    void aPressOnAChildThatIgnoresItDrags()
    {
        QWidget window;
        window.setGeometry(100, 100, 200, 120);
        auto *label = new QWidget(&window);
        label->setGeometry(0, 0, 200, 30);
        new WindowDragger(&window);
        const QPoint start = window.pos();

        send(label, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        send(&window, QEvent::MouseMove, QPoint(15, 5), Qt::LeftButton);

        QCOMPARE(window.pos(), start + QPoint(10, 0));
    }

    // A move without the button held (the release was lost to another window) ends the
    // drag instead of dragging the window along.
    void aMoveWithoutTheButtonDoesNotDrag()
    {
        QWidget window;
        window.setGeometry(100, 100, 200, 120);
        new WindowDragger(&window);
        const QPoint start = window.pos();

        send(&window, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        send(&window, QEvent::MouseMove, QPoint(25, 5), Qt::NoButton);

        QCOMPARE(window.pos(), start);
    }
};

QTEST_MAIN(TstWindowDragger)
#include "tst_windowdragger.moc"
