/*
 * Runs the start-up steps inside the test's own process and checks what each one leaves behind.
 * Most tests turn an option list into a parser, hand it to a publishing function and then read the
 * result from the process-wide DataCenter or UserManager. The others install translators, set an
 * environment variable, or put up the screen-share overlay through WindowsManager and look at its
 * widgets. These singletons outlive a test, so a row starts from what earlier rows and tests
 * published unless it overwrites or resets it.
 */
#include "app/clientcommandline.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"
#include "app/startup/startup.h"

#include "Forms/ScreenShare/screenlayer.h"
#include "Forms/Seat/floatseatingwindow.h"
#include "app/Controls/ttoolbutton.h"
#include "app/Controls/ttoast.h"
#include "app/managers/classroommanager.h"
#include "managers/RecordManager/recordmanager.h"

#include "paths/testpaths.h"
#include "session/classroommanagertesting.h"
#include "support/screenshare/shareoverlay.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <memory>

namespace {

// Takes the options alone, without a program name in front. The parse result is a temporary, so
// its parser is moved out of it. Callers dereference the returned pointer at once, and the parser
// dies at the end of that statement.
std::unique_ptr<cmdline::parser> parsed(const QStringList &args)
{
    return parseClientCommandLine(args).parser;
}

} // namespace

// Qt Test runs the slots in the order declared here. The recording tests at the end depend on it:
// one leaves the class recorded, and the next resets the session first.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void userInfo_data();
    void userInfo();
    void config();
    void classroom_data();
    void classroom();
    void modelDefaults();
    void translations();
    void qtWidgetsSpeakChinese();
    void remoteDebuggingOnlyForADebugStart_data();
    void remoteDebuggingOnlyForADebugStart();
    void screenShareUsesTheClassroomOverlay();
    void shareWarnsWhileTheClassIsNotRecorded_data();
    void shareWarnsWhileTheClassIsNotRecorded();
    void seatWindowRecordButtonStartsTheSessionRecording();
};

void TestStartup::userInfo_data()
{
    QTest::addColumn<QStringList>("args");
    // The model keeps the role as it was given, while UserManager gets it reduced to 0 or 1. Role
    // 2 is therefore 2 in the model and 1 in UserManager.
    QTest::addColumn<int>("modelRole");
    QTest::addColumn<int>("managerRole");
    QTest::addColumn<QString>("instanceId");
    QTest::addColumn<QString>("nickname");

    // Without a role option the role is 0. The cookies are in each row because the parser counts
    // their absence as an error.
    QTest::newRow("student by default")
        << QStringList { "-c", "x" } << 0 << 0 << "TarvinClassStudent"
        << "";
    QTest::newRow("teacher") << QStringList { "-c", "x", "-r", "1", "-n", "Ms Li" } << 1 << 1
                             << "TarvinClassTeacher"
                             << "Ms Li";
    QTest::newRow("role 2 is a teacher")
        << QStringList { "-c", "x", "--role", "2" } << 2 << 1 << "TarvinClassTeacher"
        << "";
    // A role below zero is not taken for a student: the model holds -1, UserManager 1.
    QTest::newRow("negative role is a teacher")
        << QStringList { "-c", "x", "--role=-1" } << -1 << 1 << "TarvinClassTeacher"
        << "";
    QTest::newRow("nickname is UTF-8")
        << QStringList { "-c", "x", "--nickname", "小明" } << 0 << 0 << "TarvinClassStudent"
        << "小明";
}

void TestStartup::userInfo()
{
    QFETCH(QStringList, args);
    QFETCH(int, modelRole);
    QFETCH(int, managerRole);
    QFETCH(QString, instanceId);
    QFETCH(QString, nickname);

    // The returned id is also the one in the name of the single-instance lock, so roles 1, 2 and
    // -1 compete for the same lock, while a student has another.
    const QString id = Startup::publishUserInfo(*parsed(args));
    QCOMPARE(id, instanceId);
    const auto model = DataCenter::instance()->getUserInfoModel();
    QCOMPARE(model->role, modelRole);
    QCOMPARE(model->nickname, nickname);
    QCOMPARE(UserManager::instance()->role(), managerRole);
    QCOMPARE(UserManager::instance()->nickName(), nickname);
}

void TestStartup::config()
{
    // Each value here differs from the default checked further down. The debug number ends up as a
    // plain yes or no, so 3 gives true.
    Startup::publishConfig(*parsed({ "-c", "sid=1; token=2", "-h", "class.example", "-e", "dev",
                                     "-p", "9000", "-v", "2", "-o", "soft", "-d", "3" }));
    const auto model = DataCenter::instance()->getConfigModel();
    QCOMPARE(model->host, QStringLiteral("class.example"));
    QCOMPARE(model->env, QStringLiteral("dev"));
    QCOMPARE(model->cookies, QStringLiteral("sid=1; token=2"));
    QCOMPARE(model->masterPort, 9000);
    QCOMPARE(model->devices, 2);
    QCOMPARE(model->opengl, QStringLiteral("soft"));
    QCOMPARE(model->debug, true);
    // Members start-up does not set keep their defaults.
    QCOMPARE(model->firstServerAddress, ConfigServerGroup::defaultRtcServerAddress());
    QCOMPARE(model->secondServerAddress, ConfigServerGroup::defaultRtcServerAddress());
    QVERIFY(model->firstServerAddress.endsWith(QStringLiteral(":8002")));

    // A second publish must not keep anything of the first: env goes from dev back to prod, debug
    // from true to false and the port from 9000 to 0.
    Startup::publishConfig(*parsed({ "-c", "x" }));
    const auto defaults = DataCenter::instance()->getConfigModel();
    QCOMPARE(defaults->env, QStringLiteral("prod"));
    QCOMPARE(defaults->debug, false);
    QCOMPARE(defaults->masterPort, 0);
}

void TestStartup::classroom_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<qint64>("liveId");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<qint64>("nextLiveTime");

    // This id is far above 2147483647, so it would come back changed if it passed through a 32-bit
    // integer on the way.
    QTest::newRow("live id") << QStringList { "-c", "x", "--id", "1234567890123" }
                             << qint64(1234567890123) << false << qint64(0);
    // An id that is not a number gives 0 and does not stop the publishing.
    QTest::newRow("non-number id")
        << QStringList { "-c", "x", "--id", "abc" } << qint64(0) << false << qint64(0);
    QTest::newRow("preview with next time")
        << QStringList { "-c", "x", "--preview", "1", "--nextLiveTime", "1700000000000" }
        << qint64(0) << true << qint64(1700000000000);
    // Only the value 1 of the two tried here switches the preview on. Without a preview the next
    // class time is dropped even though it was given, so 0 is expected.
    QTest::newRow("preview 2 is no preview")
        << QStringList { "-c", "x", "--preview", "2", "--nextLiveTime", "1700000000000" }
        << qint64(0) << false << qint64(0);
}

void TestStartup::classroom()
{
    QFETCH(QStringList, args);
    QFETCH(qint64, liveId);
    QFETCH(bool, preview);
    QFETCH(qint64, nextLiveTime);

    // The row before may have left preview true and 1700000000000 in the shared model, so
    // publishing has to write both values even when they are false and 0.
    Startup::publishClassroom(*parsed(args));
    const auto model = DataCenter::instance()->getClassroomModel();
    QCOMPARE(model->liveId, liveId);
    QCOMPARE(model->preview, preview);
    QCOMPARE(model->nextLiveTime, nextLiveTime);
}

void TestStartup::modelDefaults()
{
    // Built directly instead of being fetched from DataCenter, so nothing published by the tests
    // above can show up in the defaults.
    const ClassroomModel room;
    QCOMPARE(room.videoWidth, 320);
    QCOMPARE(room.videoHeight, 240);
    QCOMPARE(room.boardAspectWidth, 16);
    QCOMPARE(room.boardAspectHeight, 9);
    QCOMPARE(room.awardLimit, 30);
    QCOMPARE(room.scorePerTrophy, 10);
    QCOMPARE(room.scorePerTreasure, 5);
    QCOMPARE(room.weiqiRoute, QStringLiteral("#/weiqi/chessboard"));
    QCOMPARE(room.chessEditorRoute, QStringLiteral("#/chess/editor"));
    QCOMPARE(room.chessAnalysisRoute, QStringLiteral("#/chess/analysis"));
    QVERIFY(room.seatsBesideBoard);
    QVERIFY(room.treasureEffectPending);
    QVERIFY(!room.preview);

    const ConfigModel config;
    QCOMPARE(config.heartbeatIntervalSec, 60);
    QCOMPARE(config.reconnectIntervalSec, 10);
    QCOMPARE(config.reconnectRetries, 5);
    QCOMPARE(config.requestTimeoutSec, 90);
}

void TestStartup::translations()
{
    const QString folder = TestPaths::binaryDir() + QStringLiteral("/bin/translations");
    {
        // No UI language: only the widgets' translations.
        QTranslator client;
        // A QTranslator removes itself from the application when it is destroyed. The braces
        // around each case therefore end its translations before the next case begins.
        QTranslator widgets;
        // The return value speaks of the client's own translations only: it is false here although
        // the widgets' words are translated. A text without a translation comes back as its source
        // text.
        QVERIFY(!Startup::installTranslations(*QCoreApplication::instance(), client, widgets, {},
                                              folder));
        QCOMPARE(QCoreApplication::translate("DCommonMessageBox", "OK"), QStringLiteral("确定"));
        QCOMPARE(QCoreApplication::translate("ClassroomManager", "network timeout"),
                 QStringLiteral("network timeout"));
    }
    {
        // Any language loads Chinese.
        QTranslator client;
        QTranslator widgets;
        QVERIFY(Startup::installTranslations(*QCoreApplication::instance(), client, widgets,
                                             { QStringLiteral("en-US") }, folder));
        QCOMPARE(QCoreApplication::translate("ClassroomManager", "network timeout"),
                 QStringLiteral("网络超时"));
    }
    {
        // A missing folder installs nothing of the client's own and does not fail.
        QTranslator client;
        QTranslator widgets;
        QVERIFY(!Startup::installTranslations(*QCoreApplication::instance(), client, widgets,
                                              { QStringLiteral("de-DE") },
                                              QStringLiteral("/nonexistent/translations")));
    }
}

void TestStartup::qtWidgetsSpeakChinese()
{
    // The file dialog's words come from Qt's own translations (qttranslations5-l10n).
    QTranslator missing;
    // The failing case goes first. It shows that the words are still English, so the Chinese ones
    // below can only come from the second call.
    QVERIFY(!Startup::installQtTranslations(*QCoreApplication::instance(), missing,
                                            QStringLiteral("/nonexistent/translations")));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    QTranslator qt;
    QVERIFY(Startup::installQtTranslations(*QCoreApplication::instance(), qt));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

void TestStartup::remoteDebuggingOnlyForADebugStart_data()
{
    QTest::addColumn<QStringList>("args");
    // An unset variable reads as an empty array, so an empty port stands for no remote debugging.
    QTest::addColumn<QByteArray>("port");
    QTest::newRow("no debug option") << QStringList { "-c", "x" } << QByteArray();
    QTest::newRow("debug 0") << QStringList { "-c", "x", "-d", "0" } << QByteArray();
    QTest::newRow("debug 1") << QStringList { "-c", "x", "-d", "1" } << QByteArray("8898");
    QTest::newRow("debug 3") << QStringList { "-c", "x", "-d", "3" } << QByteArray("8898");
}

void TestStartup::remoteDebuggingOnlyForADebugStart()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, port);
    // Clears a value inherited from the caller's environment. It also protects the next row,
    // because a failed comparison returns before the unset at the end.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    Startup::publishConfig(*parsed(args));
    Startup::setUpRemoteDebugging(DataCenter::instance()->getConfigModel()->debug);
    QCOMPARE(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING"), port);
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
}

void TestStartup::screenShareUsesTheClassroomOverlay()
{
    RoomcoreTesting::setRecording(true);
    // Has to come before the share starts, so that the overlay WindowsManager shows is the
    // classroom's. The cast below checks that it is.
    Startup::installScreenLayer();
    WindowsManager *windows = WindowsManager::instance();
    windows->onShareScreen();
    QVERIFY(windows->screenLayer());
    QWidget *overlay = windows->screenLayer()->widget();
    QVERIFY(qobject_cast<ScreenLayer *>(overlay));
    QCOMPARE(overlay->objectName(), QStringLiteral("screenlayer"));
    QVERIFY(overlay->isVisible());

    windows->onStopShareScreen();
    // The overlay exists only for the length of the share. The widget pointer taken above is not
    // used after this point.
    QVERIFY(!windows->screenLayer());
}

void TestStartup::shareWarnsWhileTheClassIsNotRecorded_data()
{
    QTest::addColumn<bool>("classRecording");
    QTest::addColumn<bool>("composing");
    QTest::addColumn<bool>("warned");
    // The pictures may be composed before the class recording begins (a mirroring starts
    // them): what counts is the session's recording.  Rows in this order: a class, once
    // recorded, stays recorded.
    QTest::newRow("composing, class not recorded") << false << true << true;
    // The reverse of the row above: nothing is being composed, yet no warning is due because the
    // session is recording.
    QTest::newRow("class recorded, composition stopped") << true << false << false;
}

void TestStartup::shareWarnsWhileTheClassIsNotRecorded()
{
    QFETCH(bool, classRecording);
    QFETCH(bool, composing);
    QFETCH(bool, warned);
    // Looked up at run time, so the comparison works with or without a translator installed. The
    // source text is the lookup key and must match letter for letter.
    const QString warning = QCoreApplication::translate(
        "ScreenLayer", "student will not show your screen befort recording");
    // The session's recording is not ended in this test, which is why the unrecorded row has to
    // run first. Composition is set afterwards, so the row decides it whatever starting the class
    // recording did.
    if (classRecording)
        ClassroomManager::instance()->startRecord();
    if (composing)
        RecordManager::instance()->startLocalRecord();
    else
        RecordManager::instance()->stopRecord();
    // Confirms that the two states really differ as the row wants. If they moved together, the
    // result could not tell which of them the warning follows.
    QCOMPARE(ClassroomManager::instance()->isRecording(), classRecording);
    QCOMPARE(RecordManager::instance()->isRecording(), composing);

    Startup::installScreenLayer();
    WindowsManager *windows = WindowsManager::instance();
    windows->onShareScreen();
    auto *layer = qobject_cast<ScreenLayer *>(windows->screenLayer()->widget());
    QVERIFY(layer);
    layer->startShare();
    bool shown = false;
    // A toast is a top-level window, so it is found through the application and not among the
    // overlay's children. The search follows at once, without running the event loop.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *toast = qobject_cast<TToast *>(top);
        if (toast && toast->text() == warning)
            shown = true;
    }
    QCOMPARE(shown, warned);
    windows->onStopShareScreen();
    RecordManager::instance()->stopRecord();
    // A toast left from the first row would be counted in the second, which expects none. The list
    // is a snapshot, so deleting windows does not disturb the loop.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<TToast *>(top))
            delete top;
    }
}

void TestStartup::seatWindowRecordButtonStartsTheSessionRecording()
{
    // A room with the seats above the board; the class is not recorded yet.
    auto model = std::make_shared<ClassroomModel>();
    model->seatsBesideBoard = false;
    DataCenter::instance()->setClassroomModel(model);
    // The test before leaves the session recording, and the record button can only be tried on a
    // class that is not recorded yet.
    ClassroomManagerTesting::resetSession();
    ClassroomManager *session = ClassroomManager::instance();
    QVERIFY(!session->isRecording());
    Startup::installScreenLayer();
    WindowsManager *windows = WindowsManager::instance();
    windows->onShareScreen();
    auto *layer = qobject_cast<ScreenLayer *>(windows->screenLayer()->widget());
    QVERIFY(layer);
    FloatSeatingWindow *seats = ShareOverlay::seats(layer);
    QVERIFY(seats);
    // A click on a disabled button does nothing, so this is checked before clicking. The button is
    // looked up by its object name each time, and no pointer to it is kept across the click.
    QVERIFY(seats->findChild<TToolButton *>(QStringLiteral("btn_record"))->isEnabled());

    seats->findChild<TToolButton *>(QStringLiteral("btn_record"))->click();
    // The click is handled before the call returns, so the session's state and the disabled button
    // can be checked without waiting.
    QVERIFY(session->isRecording());
    QVERIFY(!seats->findChild<TToolButton *>(QStringLiteral("btn_record"))->isEnabled());
    windows->onStopShareScreen();
    // Ends any composing of pictures that the click set going. The session itself stays recorded.
    RecordManager::instance()->stopRecord();
}

// The overlay, toasts and buttons are widgets, so this test needs the full QApplication that this
// macro creates.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
