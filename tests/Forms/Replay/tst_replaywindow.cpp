// The replay page on a real web engine: the interactive pages of the class laid over the
// video at the moments they were open (first segment wins, begin inside and end outside,
// a page loaded once per entry), the tabs that slide a page out and back, the student's
// camera beside the video except while the class shared a screen, the control bar that
// hides 2 s after the pointer last moved over the page, and the device-check flag the
// page holds while it lives.  The window around it: dragged by its title bar only when
// not maximised, and a lost network told over it.

#include "Dialogs/SettingDialog/camerapreview.h"
#include "Forms/Replay/replaymainwidget.h"
#include "Forms/Replay/replayvideowidget.h"
#include "Forms/Replay/replaywidget.h"
#include "BaseWidgets/dwebengineview.h"
#include "http/localhttpserver.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"
#include "roomcore/zrnetworkmanager.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"

#include <QApplication>
#include <QHoverEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Interactive = ClassroomModel::ReplayInteractiveSegment;
using Share = ClassroomModel::ReplayScreenShareSegment;
using Positions = QVector<qint64>;

constexpr int kWaitMs = 20000;
// The control bar's delay.
constexpr int kHideMs = 2000;

template<typename T>
T *child(QObject *parent, const char *name = nullptr)
{
    T *found = name ? parent->findChild<T *>(QLatin1String(name)) : parent->findChild<T *>();
    if (!found)
        qFatal("no child %s", name ? name : "of that type");
    return found;
}

} // namespace

Q_DECLARE_METATYPE(ClassroomModel::ReplayInteractiveSegment)
Q_DECLARE_METATYPE(ClassroomModel::ReplayScreenShareSegment)

class TstReplayWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void switchesByPosition_data();
    void switchesByPosition();
    void loadsAPageOnlyWhenEntered();
    void tabsSlideThePageOutAndBack();
    void segmentEndingWhileSlidingLeavesNoTab();
    void controlBarHidesAfterThePointerRests();
    void pageOverTheVideoInItsBox();
    void deviceCheckFlagLastsAsLongAsThePage();
    void normalWindowIsCentred();
    void titleBarDragsTheNormalWindow_data();
    void titleBarDragsTheNormalWindow();
    void lostNetworkIsToldOverTheWindow();

private:
    // The page for a member of the role, on the class model's replay fields.
    std::unique_ptr<ReplayMainWidget> makePage(int role, const QVector<Interactive> &pages,
                                               const QVector<Share> &shares);
    // What the viewer sees of the page: "<page> <tabs> <camera>", e.g. "p1:narrow hide
    // camera", "out:p1 show camera" (slid out) or "none - -".
    QString seen(ReplayMainWidget *page) const;
    QString pageUrl(const QString &name) const { return m_server.url("/" + name); }

    LocalHttpServer m_server;
};

void TstReplayWindow::initTestCase()
{
    QVERIFY(m_server.start());
    for (const char *name : { "p1", "p2", "p3" })
        m_server.serve(QStringLiteral("/%1").arg(name),
                       QByteArrayLiteral("<html><body>") + name + "</body></html>", 200,
                       "text/html");
}

void TstReplayWindow::init()
{
    RoomcoreTesting::resetRoom();
}

std::unique_ptr<ReplayMainWidget>
TstReplayWindow::makePage(int role, const QVector<Interactive> &pages, const QVector<Share> &shares)
{
    UserManager::instance()->setRole(role);
    RtcEngineManager::instance()->initEngine(0);
    auto model = DataCenter::instance()->getClassroomModel();
    model->classTitle = QStringLiteral("Fractions, lesson 3");
    // Nothing answers there: the player logs its error and the page goes on.
    model->replayVideoUrl = QStringLiteral("http://127.0.0.1:1/replay.avi");
    model->replayInteractiveSegments = pages;
    model->replayScreenShareSegments = shares;
    for (Interactive &page : model->replayInteractiveSegments) {
        if (!page.url.isEmpty())
            page.url = pageUrl(page.url);
    }
    auto page = std::make_unique<ReplayMainWidget>();
    page->resize(1280, 720);
    page->show();
    return page;
}

QString TstReplayWindow::seen(ReplayMainWidget *page) const
{
    page->layout()->activate();
    auto *view = child<DWebEngineView>(page);
    QString shown = QStringLiteral("none");
    if (!view->isHidden()) {
        const QString url = view->url().toString();
        shown = url.startsWith(m_server.url(QString())) ? view->url().path().mid(1)
                                                        : QStringLiteral("empty");
        shown += view->width() == page->videoWidget()->width() ? QStringLiteral(":full")
                                                               : QStringLiteral(":narrow");
    } else if (!view->url().isEmpty() && view->url() != QUrl(QStringLiteral("about:blank"))) {
        shown = QStringLiteral("out:") + view->url().path().mid(1); // slid out, or left running
    }
    QStringList tabs;
    if (!child<QPushButton>(page, "btnHideInteractive")->isHidden())
        tabs << QStringLiteral("hide");
    if (!child<QPushButton>(page, "btnShowInteractive")->isHidden())
        tabs << QStringLiteral("show");
    // No other button of the page's own shows over the video (the web view's reload).
    for (QPushButton *button :
         page->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!button->isHidden() && !button->objectName().endsWith(QLatin1String("Interactive")))
            tabs << button->objectName();
    }
    const bool camera = !child<CameraPreview>(page)->isHidden();
    return QStringLiteral("%1 %2 %3")
        .arg(shown, tabs.isEmpty() ? QStringLiteral("-") : tabs.join(QLatin1Char('+')),
             camera ? QStringLiteral("camera") : QStringLiteral("-"));
}

void TstReplayWindow::switchesByPosition_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVector<Interactive>>("pages");
    QTest::addColumn<QVector<Share>>("shares");
    QTest::addColumn<Positions>("positions");
    QTest::addColumn<QStringList>("expected");

    const QVector<Interactive> one { { "p1", 1000, 5000, 1 } };
    QTest::newRow("begin inside, end outside")
        << 0 << one << QVector<Share> {} << Positions { 999, 1000, 4999, 5000 }
        << QStringList { "none - camera", "p1:narrow hide camera", "p1:narrow hide camera",
                         "none - camera" };
    QTest::newRow("a page over the whole video")
        << 0 << QVector<Interactive> { { "p1", 0, 5000, 0 } } << QVector<Share> {}
        << Positions { 0 } << QStringList { "p1:full hide camera" };
    QTest::newRow("overlapping pages: the first listed wins, then the next straight away")
        << 0 << QVector<Interactive> { { "p1", 1000, 5000, 1 }, { "p2", 3000, 8000, 0 } }
        << QVector<Share> {} << Positions { 3500, 5000, 8000 }
        << QStringList { "p1:narrow hide camera", "p2:full hide camera", "none - camera" };
    QTest::newRow("the same page again changes nothing, not even its width")
        << 0 << QVector<Interactive> { { "p1", 1000, 5000, 1 }, { "p1", 5000, 9000, 0 } }
        << QVector<Share> {} << Positions { 1000, 6000 }
        << QStringList { "p1:narrow hide camera", "p1:narrow hide camera" };
    QTest::newRow("a page without address shows an empty page")
        << 0 << QVector<Interactive> { { "", 1000, 5000, 0 } } << QVector<Share> {}
        << Positions { 2000, 6000 } << QStringList { "empty:full hide camera", "none - camera" };
    QTest::newRow("the camera steps aside while a screen was shared")
        << 0 << QVector<Interactive> {}
        << QVector<Share> { { 2000, 4000 }, { 4000, 6000 }, { 8000, 9000 } }
        << Positions { 1999, 2000, 4500, 6000, 8500, 9000 }
        << QStringList { "none - camera", "none - -", "none - -",
                         "none - camera", "none - -", "none - camera" };
    QTest::newRow("a page during a shared screen")
        << 0 << QVector<Interactive> { { "p3", 1000, 3000, 1 } }
        << QVector<Share> { { 2000, 4000 } } << Positions { 1500, 2500, 3500 }
        << QStringList { "p3:narrow hide camera", "p3:narrow hide -", "none - -" };
    QTest::newRow("the teacher sees the video only")
        << 1 << one << QVector<Share> { { 0, 9000 } } << Positions { 0, 2000, 9500 }
        << QStringList { "none - -", "none - -", "none - -" };
}

void TstReplayWindow::switchesByPosition()
{
    QFETCH(int, role);
    QFETCH(QVector<Interactive>, pages);
    QFETCH(QVector<Share>, shares);
    QFETCH(Positions, positions);
    QFETCH(QStringList, expected);

    auto page = makePage(role, pages, shares);
    for (int i = 0; i < positions.size(); ++i) {
        page->onVideoPosition(positions.at(i));
        // The web view takes its new address from the engine a moment later.
        const QString at = QString::number(positions.at(i)) + QStringLiteral(": ");
        QTRY_COMPARE_WITH_TIMEOUT(at + seen(page.get()), at + expected.at(i), kWaitMs);
    }
}

void TstReplayWindow::loadsAPageOnlyWhenEntered()
{
    auto page = makePage(
        0, { { "p1", 1000, 5000, 1 }, { "p1", 5000, 9000, 0 }, { "p2", 9000, 12000, 0 } }, {});
    auto *view = child<DWebEngineView>(page.get());
    QSignalSpy finished(view, &DWebEngineView::loadFinished);
    const int p1Before = m_server.requests("/p1");
    const int p2Before = m_server.requests("/p2");
    page->onVideoPosition(1000);
    QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 1, kWaitMs);
    QCOMPARE(m_server.requests("/p1"), p1Before + 1);
    // Playing on through the page and into the next segment of the same page, as the
    // player reports its positions.
    for (qint64 position = 1500; position < 9000; position += 500) {
        page->onVideoPosition(position);
        QTest::qWait(100);
    }
    page->onVideoPosition(9000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests("/p2"), p2Before + 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= 2, kWaitMs);
    QCOMPARE(m_server.requests("/p1"), p1Before + 1);
}

void TstReplayWindow::tabsSlideThePageOutAndBack()
{
    auto page = makePage(0, { { "p1", 1000, 5000, 1 } }, {});
    page->onVideoPosition(1000);
    auto *view = child<DWebEngineView>(page.get());
    page->layout()->activate();
    const QRect shown = view->geometry();
    QTRY_COMPARE_WITH_TIMEOUT(seen(page.get()), QStringLiteral("p1:narrow hide camera"), kWaitMs);

    child<QPushButton>(page.get(), "btnHideInteractive")->click();
    QVERIFY(child<QPushButton>(page.get(), "btnHideInteractive")->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(view->isHidden(), kWaitMs);
    QCOMPARE(seen(page.get()), QStringLiteral("out:p1 show camera"));
    QCOMPARE(view->geometry(), shown);

    // Playing on within the page does not bring it back.
    page->onVideoPosition(2000);
    QCOMPARE(seen(page.get()), QStringLiteral("out:p1 show camera"));

    child<QPushButton>(page.get(), "btnShowInteractive")->click();
    QVERIFY(!view->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!child<QPushButton>(page.get(), "btnHideInteractive")->isHidden(),
                             kWaitMs);
    QCOMPARE(view->geometry(), shown);
    QCOMPARE(seen(page.get()), QStringLiteral("p1:narrow hide camera"));
}

void TstReplayWindow::segmentEndingWhileSlidingLeavesNoTab()
{
    auto page = makePage(0, { { "p1", 1000, 5000, 1 } }, {});
    page->onVideoPosition(1000);
    child<QPushButton>(page.get(), "btnHideInteractive")->click();
    page->onVideoPosition(5000); // the segment ends while the page slides out
    QTRY_VERIFY_WITH_TIMEOUT(page->findChildren<QPropertyAnimation *>().isEmpty(), kWaitMs);
    QCOMPARE(seen(page.get()), QStringLiteral("none - camera"));

    // The same while it slides back in.
    page->onVideoPosition(1000);
    child<QPushButton>(page.get(), "btnHideInteractive")->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->findChildren<QPropertyAnimation *>().isEmpty(), kWaitMs);
    child<QPushButton>(page.get(), "btnShowInteractive")->click();
    page->onVideoPosition(5000);
    QTRY_VERIFY_WITH_TIMEOUT(page->findChildren<QPropertyAnimation *>().isEmpty(), kWaitMs);
    QCOMPARE(seen(page.get()).section(QLatin1Char(' '), 1), QStringLiteral("- camera"));
}

void TstReplayWindow::controlBarHidesAfterThePointerRests()
{
    auto page = makePage(0, {}, {});
    auto *bar = child<QWidget>(page.get(), "PlayBackDialog");
    QVERIFY(!bar->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), kWaitMs);

    // The pointer moves over the page: the bar comes back, and goes again.
    QHoverEvent move(QEvent::HoverMove, QPointF(100, 100), QPointF(90, 100));
    QApplication::sendEvent(page.get(), &move);
    QVERIFY(!bar->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), kWaitMs);

    // The pointer rests on the bar: it stays.
    QApplication::sendEvent(page.get(), &move);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);
    QTest::qWait(kHideMs + 800);
    QVERIFY(!bar->isHidden());
    // Moves seen by the page while the pointer is on the bar change nothing.
    QApplication::sendEvent(page.get(), &move);
    QTest::qWait(kHideMs + 800);
    QVERIFY(!bar->isHidden());

    // It leaves the bar: the bar hides again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), kWaitMs);
}

void TstReplayWindow::pageOverTheVideoInItsBox()
{
    // 1440 x 810 is 16:9: the box is the whole page, the design scale 3/4.
    auto page = makePage(0, { { "p1", 0, 5000, 1 } }, {});
    page->resize(1440, 810);
    page->onVideoPosition(0);
    page->layout()->activate();
    QCOMPARE(page->videoWidget()->geometry(), QRect(0, 0, 1440, 810));
    QCOMPARE(child<DWebEngineView>(page.get())->geometry(), QRect(0, 0, 1080, 810));
    QCOMPARE(child<CameraPreview>(page.get())->geometry(), QRect(1110, 247, 300, 225));
    // The bar at the form's size, centred 10 pixels above the bottom.
    auto *bar = child<QWidget>(page.get(), "PlayBackDialog");
    QCOMPARE(bar->geometry(), QRect(310, 768, 820, 32));
    // The hide tab at the page's right edge, at its unscaled size.
    QCOMPARE(child<QPushButton>(page.get(), "btnHideInteractive")->geometry(),
             QRect(1080 - 72, (810 - 64) / 2, 72, 64));

    // Stacking, bottom to top: video, camera, page, tabs, bar.
    const QObjectList order = page->children();
    const auto at = [&order](QObject *object) {
        return order.indexOf(object);
    };
    QVERIFY(at(page->videoWidget()) < at(child<CameraPreview>(page.get())));
    QVERIFY(at(child<CameraPreview>(page.get())) < at(child<DWebEngineView>(page.get())));
    QVERIFY(at(child<DWebEngineView>(page.get()))
            < at(child<QPushButton>(page.get(), "btnHideInteractive")));
    QVERIFY(at(child<QPushButton>(page.get(), "btnShowInteractive")) < at(bar));
}

void TstReplayWindow::deviceCheckFlagLastsAsLongAsThePage()
{
    {
        auto page = makePage(0, {}, {});
        QVERIFY(RoomStatusManager::instance()->isCheckingDevice());
    }
    QVERIFY(!RoomStatusManager::instance()->isCheckingDevice());

    // The window closed by its close button, then destroyed as the session does.
    auto window = std::make_unique<ReplayWidget>(nullptr);
    QVERIFY(RoomStatusManager::instance()->isCheckingDevice());
    QSignalSpy rejected(window.get(), &QDialog::rejected);
    child<QPushButton>(window.get(), "btn_close")->click();
    QCOMPARE(rejected.size(), 1);
    QVERIFY(!window->isVisible());
    window.reset();
    QVERIFY(!RoomStatusManager::instance()->isCheckingDevice());
}

void TstReplayWindow::normalWindowIsCentred()
{
    UserManager::instance()->setRole(0);
    ReplayWidget window(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    child<QPushButton>(&window, "btn_max")->click();
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    QTRY_VERIFY((window.geometry().center() - centre).manhattanLength() <= 2);
}

void TstReplayWindow::titleBarDragsTheNormalWindow_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("pressY"); // in 96-dpi pixels from the window's top
    QTest::addColumn<bool>("drags");
    QTest::newRow("title bar") << false << 20 << true;
    QTest::newRow("just below the title bar") << false << 33 << false;
    QTest::newRow("maximised") << true << 20 << false;
}

void TstReplayWindow::titleBarDragsTheNormalWindow()
{
    QFETCH(bool, maximised);
    QFETCH(int, pressY);
    QFETCH(bool, drags);
    UserManager::instance()->setRole(0);
    ReplayWidget window(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!maximised)
        child<QPushButton>(&window, "btn_max")->click(); // shown maximised: back to normal
    QTest::qWait(200); // the window system places the window back
    const QPoint before = window.pos();
    qDebug() << before << window.mapToGlobal(QPoint()) << window.geometry()
             << window.frameGeometry();
    const QPoint press(200, int(pressY * DpiUtil::factor()));
    const QPoint pressGlobal = window.mapToGlobal(press);
    const QPoint step(40, 25);
    QMouseEvent down(QEvent::MouseButtonPress, press, pressGlobal, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &down);
    QMouseEvent move(QEvent::MouseMove, press + step, pressGlobal + step, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, press + step, pressGlobal + step, Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &up);
    QCOMPARE(window.pos(), drags ? before + step : before);

    // A move after the release drags no more.
    QMouseEvent later(QEvent::MouseMove, press + step * 2, pressGlobal + step * 2, Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &later);
    QCOMPARE(window.pos(), drags ? before + step : before);
}

void TstReplayWindow::lostNetworkIsToldOverTheWindow()
{
    UserManager::instance()->setRole(0);
    ReplayWidget window(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    emit ZRNetworkManager::instance()->sigNetworkDisconnected();
    TToast *toast = nullptr;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<TToast *>(widget))
            toast = found;
    }
    QVERIFY(toast);
    QCOMPARE(toast->text(),
             QStringLiteral("the network is abnormal,please check the network connection"));
    QVERIFY(toast->isVisible());
    const QRect over(toast->mapToGlobal(QPoint(0, 0)), toast->size());
    QVERIFY(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).contains(over.center()));
    delete toast;
}

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    DpiUtil::init();
    TstReplayWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replaywindow.moc"
