#include "Forms/ClassRoom/classroomwidget.h"

#include "app/Util/systeminfo.h"
#include "app/Controls/dpiutil.h"
#include "classroomfixture.h"
#include "modalanswerer.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "stavelog/stavelog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace ClassroomFixture;

namespace {

// A poor spell: three bad grades in a row from the in-house engine.
void poorNetwork()
{
    for (int i = 0; i < 3; ++i)
        emit RtcEngineManager::instance()->listener()->sigNetworkStatus(rtc::NetworkState(3), 450);
}

// "event: button_name / page_name" of every focus-mode report.
QStringList focusReports()
{
    QStringList found;
    for (const Stavelog::Report &report : RoomcoreTesting::reports()) {
        if (!report.event.endsWith(QStringLiteral("专注模式")))
            continue;
        const QJsonObject json = QJsonDocument::fromJson(report.json.toUtf8()).object();
        found << report.event + QStringLiteral(": ")
                + json.value(QStringLiteral("button_name")).toString() + QStringLiteral(" / ")
                + json.value(QStringLiteral("page_name")).toString();
    }
    return found;
}

} // namespace

// The focus-mode offer to a student: on a computer with little memory once per process,
// and whenever the device monitor warns about the network, until the student cancels.
class TstClassRoomFocusMode : public QObject
{
    Q_OBJECT

private slots:
    // Pixel sizes scale with the DPI of the run, as in the program.
    void initTestCase() { DpiUtil::init(); }
    // The memory offer is made once per process: each row runs in a program of its own.
    void memoryOffer_data();
    void memoryOffer();
    void networkOffer_data();
    void networkOffer();
    void noOfferOverTheExitNotice();
};

void TstClassRoomFocusMode::memoryOffer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("notRemind");
    QTest::addColumn<bool>("focusMode");
    QTest::addColumn<QString>("reported");
    // "not remind" holds for later starts of the program.
    QTest::newRow("not remind") << "m_cancel" << true << false
                                << "设备弹窗专注模式: 不再提示 / 设备弹窗";
    QTest::newRow("normal mode") << "m_normal" << false << false
                                 << "设备弹窗专注模式: 普通模式 / 设备弹窗";
    QTest::newRow("focus mode") << "m_focus" << false << true
                                << "设备弹窗专注模式: 开启专注模式 / 设备弹窗";
}

void TstClassRoomFocusMode::memoryOffer()
{
    QFETCH(QString, answer);
    QFETCH(bool, notRemind);
    QFETCH(bool, focusMode);
    QFETCH(QString, reported);
    QPointer<ClassRoomWidget> window = shownWindow(0);
    LocalSetting::instance()->setForbidShowFocusTip(false);
    RoomcoreTesting::clearReports();
    ModalAnswerer answerer;
    QString message;
    bool normalModeOffered = false;
    answerer.whileShown(QStringLiteral("FocusModeDialog"), [&] {
        QWidget *dialog = topLevel("FocusModeDialog");
        message = child<QLabel>(dialog, "m_content")->text();
        normalModeOffered = child(dialog, "m_normal")->isVisible();
    });
    answerer.answer(QStringLiteral("FocusModeDialog"), answer);
    // An offer too many is answered too, so that it fails the test instead of waiting.
    answerer.answer(QStringLiteral("FocusModeDialog"), QStringLiteral("m_cancel"));

    totalMemoryGb = 4.1f;
    window->startDeviceMonitor();
    QTest::qWait(100);
    QCOMPARE(answerer.seen(), QStringList());

    totalMemoryGb = 4.0f;
    window->startDeviceMonitor();
    QCOMPARE(answerer.seen(), QStringList { "FocusModeDialog" });
    QVERIFY(message.startsWith(QStringLiteral("The performance of the device is insufficient.")));
    QVERIFY(message.contains(QStringLiteral("\r\nYou can also set")));
    QVERIFY(normalModeOffered);
    QCOMPARE(LocalSetting::instance()->isForbidShowFocusTip(), notRemind);
    QCOMPARE(LocalSetting::instance()->isFocusMode(), focusMode);
    QCOMPARE(focusReports(), QStringList { reported });
    delete window.data();

    // A later window of the same process is not offered it again, even when allowed.
    window = shownWindow(0);
    LocalSetting::instance()->setForbidShowFocusTip(false);
    window->startDeviceMonitor();
    QTest::qWait(100);
    QCOMPARE(answerer.seen(), QStringList { "FocusModeDialog" });
    delete window.data();
}

void TstClassRoomFocusMode::networkOffer_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("focusMode");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("offers");
    QTest::addColumn<QStringList>("reports");

    const QString focus = QStringLiteral("网络弹窗专注模式: 开启专注模式 / 网络弹窗");
    const QString cancel = QStringLiteral("网络弹窗专注模式: 取消 / 网络弹窗");
    // A second poor spell at once falls in the monitor's quiet period.
    QTest::newRow("focus mode chosen, quiet period")
        << 0 << QStringList { "m_focus" } << true << "poor spell" << 1 << QStringList { focus };
    QTest::newRow("focus mode chosen, switched off in the settings")
        << 0 << QStringList { "m_focus", "m_cancel" } << true << "settings, poor spell" << 2
        << QStringList { focus, cancel };
    // Cancelled: this window offers it no more.
    QTest::newRow("cancelled") << 0 << QStringList { "m_cancel" } << false << "settings, poor spell"
                               << 1 << QStringList { cancel };
    QTest::newRow("teacher") << 1 << QStringList() << false << "settings, poor spell" << 0
                             << QStringList();
}

void TstClassRoomFocusMode::networkOffer()
{
    QFETCH(int, role);
    QFETCH(QStringList, answers);
    QFETCH(bool, focusMode);
    QFETCH(QString, then);
    QFETCH(int, offers);
    QFETCH(QStringList, reports);
    QPointer<ClassRoomWidget> window = shownWindow(role);
    RoomcoreTesting::clearReports();
    ModalAnswerer answerer;
    QString message;
    bool normalModeOffered = true;
    answerer.whileShown(QStringLiteral("FocusModeDialog"), [&] {
        QWidget *dialog = topLevel("FocusModeDialog");
        message = child<QLabel>(dialog, "m_content")->text();
        normalModeOffered = child(dialog, "m_normal")->isVisible();
    });
    for (const QString &answer : answers)
        answerer.answer(QStringLiteral("FocusModeDialog"), answer);
    // An offer too many is answered too, so that it fails the test instead of waiting.
    answerer.answer(QStringLiteral("FocusModeDialog"), QStringLiteral("m_cancel"));
    window->startDeviceMonitor();
    QCOMPARE(answerer.seen(), QStringList());

    poorNetwork();

    QCOMPARE(answerer.seen().size(), role == 0 ? 1 : 0);
    if (role == 0) {
        QVERIFY(message.startsWith(QStringLiteral("Currently your network is unstable")));
        QVERIFY(!normalModeOffered);
    }
    QCOMPARE(LocalSetting::instance()->isFocusMode(), focusMode);
    // The mark in the title bar's left panel (shown once the classroom opens).
    QCOMPARE(child(window, "focus_mode")->isVisibleTo(child(window, "leftPanel")), focusMode);

    if (then.startsWith(QLatin1String("settings"))) {
        // The student switches focus mode on and off in the device settings: on stops the
        // watch, off starts it afresh unless the offers were cancelled.
        LocalSetting::instance()->setFocusMode(true);
        window->startDeviceMonitor();
        LocalSetting::instance()->setFocusMode(false);
        window->setFocusModeButtonVisible(false);
        window->startDeviceMonitor();
    }
    poorNetwork();
    QTest::qWait(100);

    QCOMPARE(answerer.seen().size(), offers);
    QCOMPARE(focusReports(), reports);
    delete window.data();
}

// A class that ends with an error: the memory offer (the window's first second was not
// over yet) and a poor network come while the exit notice is up.  Neither may put an offer
// in front of it: closing the notice must leave the class at once.
void TstClassRoomFocusMode::noOfferOverTheExitNotice()
{
    QPointer<ClassRoomWidget> window = shownWindow(0);
    LocalSetting::instance()->setForbidShowFocusTip(false);
    const float memory = totalMemoryGb;
    totalMemoryGb = 16.0f;
    window->startDeviceMonitor(); // the network is watched from here on
    totalMemoryGb = 4.0f;
    ModalAnswerer answerer;
    // Offers that show all the same are answered, so that they fail the test instead of
    // waiting.
    answerer.answer(QStringLiteral("FocusModeDialog"), QStringLiteral("m_cancel"));
    answerer.answer(QStringLiteral("FocusModeDialog"), QStringLiteral("m_cancel"));
    // Not in the answerer's own turn: an offer waits for its answer there.
    answerer.whileShown(QStringLiteral("ForceExitTipDialog"), [&] {
        QTimer::singleShot(0, window.data(), [&] {
            window->startDeviceMonitor();
            poorNetwork();
        });
        QTimer::singleShot(100, window.data(), [] {
            child<QAbstractButton>(topLevel("ForceExitTipDialog"), "btn_close")->click();
        });
    });
    bool left = false;
    connect(window.data(), &ClassRoomWidget::sigLeaveClassroom, this, [&] { left = true; });
    window->showErrorTipAndExit(QStringLiteral("network exception"));
    totalMemoryGb = memory;
    QVERIFY(left);
    QCOMPARE(answerer.seen(), QStringList { "ForceExitTipDialog" });
    delete window.data();
}

QTEST_MAIN(TstClassRoomFocusMode)
#include "tst_classroomfocusmode.moc"
