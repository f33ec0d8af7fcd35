#include "app/Util/firstpaint.h"

#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace {

// Notes the window's paints and the work in the order they come.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            steps << QStringLiteral("paint");
        return false;
    }
    QStringList steps;
};

class PaintSwallower : public QObject
{
public:
    explicit PaintSwallower(QWidget *window) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Paint; }
};

} // namespace

class TestFirstPaint : public QObject
{
    Q_OBJECT
private slots:
    void hiddenWindowRunsAtOnce();
    void shownWindowRunsAfterItsFirstPaint();
    void paintedWindowRunsAtOnce();
    void goneContextDropsTheWork();
    void unpaintedWindowRunsAfterThePatience();
    void panelShownLaterRunsAfterItsOwnPaint();
    void panelOfAHiddenWindowRunsAtOnce();
};

void TestFirstPaint::hiddenWindowRunsAtOnce()
{
    QWidget window;
    int runs = 0;
    runAfterFirstPaint(&window, &window, [&runs] { ++runs; });
    QCOMPARE(runs, 1);
}

void TestFirstPaint::shownWindowRunsAfterItsFirstPaint()
{
    QWidget window;
    window.resize(200, 100);
    PaintLog log(&window);
    window.show();
    QWidget *child = new QWidget(&window); // asked through a child: its window counts
    runAfterFirstPaint(child, &window, [&log] { log.steps << QStringLiteral("work"); });
    QVERIFY(log.steps.isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(log.steps.contains(QStringLiteral("work")));
    QCOMPARE(log.steps.first(), QStringLiteral("paint"));
    QTest::qWait(50);
    QCOMPARE(log.steps.count(QStringLiteral("work")), 1);
}

void TestFirstPaint::paintedWindowRunsAtOnce()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int runs = 0;
    runAfterFirstPaint(&window, &window, [&runs] { ++runs; });
    QCOMPARE(runs, 1);
}

void TestFirstPaint::goneContextDropsTheWork()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    auto *context = new QObject;
    int runs = 0;
    runAfterFirstPaint(&window, context, [&runs] { ++runs; });
    delete context;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    QCOMPARE(runs, 0);
}

// A window that is shown but never paints (its paints are swallowed here, as a window
// that is never exposed has none) still gets its work done.
void TestFirstPaint::unpaintedWindowRunsAfterThePatience()
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    int runs = 0;
    runAfterFirstPaint(&window, &window, [&runs] { ++runs; });
    PaintSwallower swallower(&window); // a filter installed later sees the events first
    QCOMPARE(runs, 0);
    QTest::qWait(kFirstPaintPatienceMs / 2);
    QCOMPARE(runs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, kFirstPaintPatienceMs * 2);
}

// A panel shown inside a window that is on the screen already: the window's first paint
// has gone, the work waits for the panel's.
void TestFirstPaint::panelShownLaterRunsAfterItsOwnPaint()
{
    QWidget window;
    window.resize(200, 100);
    auto *panel = new QWidget(&window);
    panel->resize(100, 50);
    panel->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintLog log(panel);
    runAfterNextPaint(panel, &window, [&log] { log.steps << QStringLiteral("work"); });
    QTest::qWait(50);
    QVERIFY(log.steps.isEmpty());
    panel->show();
    QTRY_VERIFY(log.steps.contains(QStringLiteral("work")));
    QCOMPARE(log.steps.first(), QStringLiteral("paint"));
    panel->update();
    QTest::qWait(50);
    QCOMPARE(log.steps.count(QStringLiteral("work")), 1);
}

void TestFirstPaint::panelOfAHiddenWindowRunsAtOnce()
{
    QWidget window;
    auto *panel = new QWidget(&window);
    int runs = 0;
    runAfterNextPaint(panel, &window, [&runs] { ++runs; });
    QCOMPARE(runs, 1);
}

QTEST_MAIN(TestFirstPaint)
#include "tst_firstpaint.moc"
