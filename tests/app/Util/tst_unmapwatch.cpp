// Waiting for hidden windows to leave the screen: the step follows the window system's
// notice of every window that was on the screen and was hidden, runs at once when there is
// none, and not at all once its context is gone.

#include "app/Util/unmapwatch.h"

#include <QExposeEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// Notes the window system's notice that a window left the screen.
class UnmapNotes : public QObject
{
public:
    // The log is borrowed and must outlive this object.
    explicit UnmapNotes(QStringList *log)
        : m_log(log)
    { }

protected:
    // Returns false so that the window still gets the event; the filter only listens.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An expose event with an empty region says that nothing of the window is visible any
        // more. The cast is valid only after the type check.
        if (event->type() == QEvent::Expose
            && static_cast<QExposeEvent *>(event)->region().isEmpty())
            m_log->append(QStringLiteral("unmapped ") + watched->objectName());
        return false;
    }

private:
    QStringList *m_log;
};

} // namespace

class TstUnmapWatch : public QObject
{
    Q_OBJECT
private slots:
    void stepFollowsTheNotices_data();
    void stepFollowsTheNotices();
    void stepIsDroppedWithItsContext();
};

void TstUnmapWatch::stepFollowsTheNotices_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("hideTheChild");
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<QStringList>("log");
    // Qt names the window behind a widget after the widget with "Window" added, so "first" appears
    // as "firstWindow". "hidden" comes first because the notices arrive later, through the event
    // loop.
    QTest::newRow("two windows hidden")
        << true << false << false
        << QStringList { "hidden", "unmapped firstWindow", "unmapped secondWindow", "step" };
    // A window that was never on the screen sends no notice; waiting for one would hold the step
    // back for good.
    QTest::newRow("windows never shown")
        << false << false << true << QStringList { "hidden", "step" };
    // A part of a window hidden leaves its window on the screen.
    QTest::newRow("a child hidden") << true << true << true << QStringList { "hidden", "step" };
}

void TstUnmapWatch::stepFollowsTheNotices()
{
    QFETCH(bool, shown);
    QFETCH(bool, hideTheChild);
    QFETCH(bool, atOnce);
    QFETCH(QStringList, log);
    QStringList happened;
    UnmapNotes notes(&happened);
    QWidget first;
    first.setObjectName(QStringLiteral("first"));
    QWidget second;
    second.setObjectName(QStringLiteral("second"));
    // Made before its parent is shown, so it appears together with it.
    auto *child = new QWidget(&first);
    for (QWidget *window : { &first, &second }) {
        window->resize(200, 100);
        if (shown) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            // The window handle exists only once the widget has been shown.
            window->windowHandle()->installEventFilter(&notes);
        }
    }
    QObject context;
    // The child is passed in place of its window. The first row still expects the notice of
    // firstWindow before the step, so the watch has to go from a widget to the window it lies in.
    UnmapWatch::hideThen(
        { child, &second },
        [&] {
            if (hideTheChild) {
                child->hide();
            } else {
                first.hide();
                second.hide();
            }
            happened << QStringLiteral("hidden");
        },
        &context, [&happened] { happened << QStringLiteral("step"); });
    // Checked before the event loop runs again, so a step already noted here was run inside
    // hideThen itself.
    QCOMPARE(happened.contains(QStringLiteral("step")), atOnce);
    QTRY_VERIFY(happened.contains(QStringLiteral("step")));
    QCOMPARE(happened, log);
}

void TstUnmapWatch::stepIsDroppedWithItsContext()
{
    QStringList happened;
    UnmapNotes notes(&happened);
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.windowHandle()->installEventFilter(&notes);
    auto context = std::make_unique<QObject>();
    UnmapWatch::hideThen(
        { &window }, [&window] { window.hide(); }, context.get(),
        [&happened] { happened << QStringLiteral("step"); });
    // The window is hidden by now but its notice is still to come, so the context goes while the
    // step is pending.
    context.reset();
    QTRY_VERIFY(happened.contains(QStringLiteral("unmapped windowWindow")));
    // Gives a step queued behind the notice the chance to run, so that its absence below means
    // something.
    QCoreApplication::processEvents();
    QCOMPARE(happened, QStringList { "unmapped windowWindow" });
}

QTEST_MAIN(TstUnmapWatch)
#include "tst_unmapwatch.moc"
