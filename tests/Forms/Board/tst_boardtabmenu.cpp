// The teacher's tools from the board: each entry of the tab menu (and the tool bar's
// interactive button) opens its dialog, turns to its page or starts its mode, or, while a
// tool it would clash with is open, says so in a toast and changes nothing.  Dialogs come
// from the event loop after the click, once, over the classroom window.

#include "Forms/Board/board.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/tabmenu.h"
#include "Canvas/toolbar.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/pagewidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "managers/RecordManager/recordmanager.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/stagemanager.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include "widgets/toasts.h"
#include "recording/recordmanagertesting.h"
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");
const QString kSecondCamera = QStringLiteral("1daa55f0-96db-2375-f01f-d96e11fb8959");
// The tool bar's interactive button stands in the table beside the menu's entries.
constexpr int kInteractiveButton = -1;

// The named top-level windows that show, toasts left out, each as often as it shows.
QStringList shownWindows()
{
    QStringList names;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (widget->isVisible() && !qobject_cast<TToast *>(widget)
            && !widget->objectName().isEmpty())
            names << widget->objectName();
    }
    names.sort();
    return names;
}

// Lets what the click posted to the event loop run: a 0 ms shot posted now runs after them.
void runPosted()
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
}

QStringList clickedButtons()
{
    QStringList names;
    for (const auto &report : RoomcoreTesting::reports()) {
        if (report.event == QLatin1String("click_button"))
            names << report.json;
    }
    return names;
}

} // namespace

class TestBoardTabMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entryActs_data();
    void entryActs();
    void mirroringFollowsTheIpad();
    void playingVideoIsShownNotReloaded();
    void pushWebRestoreTakesOnlyAWholePage_data();
    void pushWebRestoreTakesOnlyAWholePage();

private:
    // Puts the class in the state the row names: a window, a tab or a stage member.
    void arrange(const QString &with);
    void click(int entry);
    BoardTabWidget *tabs() const { return m_board->findChild<PageWidget *>()->tabWidget(); }

    std::unique_ptr<QWidget> m_classroom;
    ToolBar *m_toolBar = nullptr;
    Board *m_board = nullptr;
    std::vector<std::unique_ptr<QWidget>> m_others;
};

void TestBoardTabMenu::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    CanvasConfig::instance()->setLayoutReady(true);
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(kTeacher);
    UserManager::instance()->setTeacherId(kTeacher);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    model->seatsBesideBoard = true;
    model->pptInfo.resourceId = 7;
    model->quizList.resize(1);
    model->questionList.resize(1);
    model->cloudDiskEnabled = true;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();

    m_classroom = std::make_unique<QWidget>();
    m_classroom->setObjectName(WindowName::ClassRoomWidget);
    m_classroom->resize(900, 520);
    m_toolBar = new ToolBar(m_classroom.get());
    m_toolBar->setupMenus(m_classroom.get(), 0);
    m_board = new Board(m_classroom.get(), m_toolBar);
    m_board->setGeometry(0, 0, 900, 440);
    m_toolBar->move(20, 450);
    QVERIFY(ClassroomLayout::show(m_classroom.get()));
    RoomcoreTesting::clearJournal();
    RoomcoreTesting::clearEvents();
    RoomcoreTesting::clearReports();
}

void TestBoardTabMenu::cleanup()
{
    m_others.clear();
    m_classroom.reset();
    // The background-music player has no parent; the toasts go by themselves.
    delete WindowsManager::findWidget(WindowName::AudioPlayerDialog);
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (qobject_cast<TToast *>(widget))
            delete widget;
    }
    RecordManager::instance()->setRecordSource(RecordManager::Board);
}

void TestBoardTabMenu::arrange(const QString &with)
{
    if (with.isEmpty())
        return;
    if (with == QLatin1String("second camera")) {
        StageManager::instance()->userStageUp(kSecondCamera, QRect(0, 0, 320, 180), 0);
        QTRY_VERIFY(StageManager::instance()->isUserStageUp(kSecondCamera));
    } else if (with.startsWith(QLatin1String("tab "))) {
        const int id = with.mid(4).toInt();
        tabs()->addPage(id, new QWidget, with);
        tabs()->setCurrentTab(id);
    } else if (with == QLatin1String("mirroring shown")) {
        m_board->findChild<PageWidget *>()->openAirplayTab(true);
    } else if (with.startsWith(QLatin1String("music"))) {
        click(TabAudio);
        QWidget *player = WindowsManager::findWidget(WindowName::AudioPlayerDialog);
        QVERIFY(player && player->isVisible());
        if (with == QLatin1String("music minimized"))
            player->showMinimized();
        else if (with == QLatin1String("music hidden"))
            player->hide();
    } else {
        // A tool's window of that name stands open.
        auto window = std::make_unique<QWidget>();
        window->setObjectName(with);
        window->show();
        m_others.push_back(std::move(window));
    }
    RoomcoreTesting::clearEvents();
    RoomcoreTesting::clearReports();
}

void TestBoardTabMenu::click(int entry)
{
    QWidget *target = entry == kInteractiveButton
        ? m_toolBar->findChild<QPushButton *>(QStringLiteral("btn_interactive"))
        : m_toolBar->tabMenu()->entry(TabType(entry));
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
}

void TestBoardTabMenu::entryActs_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("with");
    // "window NAME" opens that window from the event loop; "tab ID" turns the board to
    // that page; "event NAME" tracks that usage event; "toast TEXT" refuses; "nothing".
    QTest::addColumn<QString>("outcome");
    // The button of the click report, when the tool reports one.
    QTest::addColumn<QString>("report");

    const QString none;
    QTest::newRow("push web page") << int(TabPushWeb) << none << "window PushWebDialog" << none;
    QTest::newRow("push web page, interactive results open")
        << int(TabPushWeb) << "InteractiveResultDialog"
        << "toast please close interact" << none;
    QTest::newRow("push web page, contest open") << int(TabPushWeb) << "PushSurfDialog"
                                                 << "toast please close push surf" << none;
    // The menu passes the push-web entry on while the page's dialog is open (it brings
    // the dialog back), and holds every other entry but the share back.
    QTest::newRow("push web page, its dialog open") << int(TabPushWeb) << "PushWebDialog"
                                                    << "nothing" << none;
    QTest::newRow("quiz contest, pushed page open") << int(TabQuizContest) << "PushWebDialog"
                                                    << "toast please close push web" << none;
    QTest::newRow("slides") << int(TabCourseware) << none << "tab 11" << none;
    QTest::newRow("quiz contest") << int(TabQuizContest) << none << "window PushSurfDialog"
                                  << "vadi入口";
    QTest::newRow("quiz contest, interactive results open")
        << int(TabQuizContest) << "InteractiveResultDialog"
        << "toast please close interact"
        << "vadi入口";
    QTest::newRow("Go board") << int(TabGoBoard) << none << "window SelectCoursewareDialog" << none;
    QTest::newRow("chess board, a board open") << int(TabChessBoard) << "tab 12"
                                               << "toast please close weiqi" << none;
    QTest::newRow("PDF") << int(TabPdf) << none << "event LiveClickPdf" << none;
    QTest::newRow("PDF, a document open") << int(TabPdf) << "tab 14"
                                          << "nothing" << none;
    QTest::newRow("chat") << int(TabChat) << none << "nothing" << none;
    QTest::newRow("answer sheet") << int(TabAnswerSheet) << none << "window AnswerSheetDialog"
                                  << none;
    QTest::newRow("answer sheet, results open")
        << int(TabAnswerSheet) << "AnswerSheetResultDialog"
        << "toast please close AnswerSheetResultDialog" << none;
    QTest::newRow("background music")
        << int(TabAudio) << none << "window AudioPlayerDialog" << none;
    QTest::newRow("background music, minimized") << int(TabAudio) << "music minimized"
                                                 << "window AudioPlayerDialog" << none;
    QTest::newRow("iPad mirroring") << int(TabIpadMirror) << none << "tab 16"
                                    << "投屏分享按钮";
    QTest::newRow("iPad mirroring, its page shown") << int(TabIpadMirror) << "mirroring shown"
                                                    << "toast ipad share page has created"
                                                    << "投屏分享按钮";
    QTest::newRow("iPad mirroring, second camera on stage") << int(TabIpadMirror) << "second camera"
                                                            << "toast please close minor camera"
                                                            << "投屏分享按钮";
    QTest::newRow("random pick") << int(TabRandomPick) << none << "window RandomSelectWidget"
                                 << "随机选人工具入口";
    QTest::newRow("random pick, music playing") << int(TabRandomPick) << "music shown"
                                                << "toast please close AudioPlayerDialog" << none;
    QTest::newRow("random pick, music hidden") << int(TabRandomPick) << "music hidden"
                                               << "window RandomSelectWidget"
                                               << "随机选人工具入口";
    QTest::newRow("cloud disk") << int(TabCloudDisk) << none << "window CloudDiskDialog" << none;
    QTest::newRow("interactive questions") << kInteractiveButton << none << "tab 13" << none;
    QTest::newRow("interactive questions, contest open") << kInteractiveButton << "PushSurfDialog"
                                                         << "toast please close push surf" << none;
    QTest::newRow("interactive questions, pushed page open")
        << kInteractiveButton << "PushWebDialog"
        << "toast please close push web" << none;
}

void TestBoardTabMenu::entryActs()
{
    QFETCH(int, entry);
    QFETCH(QString, with);
    QFETCH(QString, outcome);
    QFETCH(QString, report);
    arrange(with);
    if (QTest::currentTestFailed())
        return;
    const int tabBefore = tabs()->currentTabId();
    const QStringList windowsBefore = shownWindows();
    const QString kind = outcome.section(QLatin1Char(' '), 0, 0);
    const QString what = outcome.section(QLatin1Char(' '), 1);

    // A window is looked at as it shows; a modal one is closed again, as the user would.
    int shown = 0;
    QTimer watcher;
    QPointer<QWidget> seen;
    connect(&watcher, &QTimer::timeout, this, [&] {
        QWidget *window = WindowsManager::findWidget(what);
        if (!window || !window->isVisible() || window->isMinimized() || window == seen)
            return;
        seen = window;
        ++shown;
        QCOMPARE(window->parentWidget(), m_classroom.get());
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    if (kind == QLatin1String("window") && what != WindowName::AudioPlayerDialog)
        watcher.start(10);

    click(entry);
    if (QTest::currentTestFailed())
        return;

    if (kind == QLatin1String("window") && what == WindowName::AudioPlayerDialog) {
        // The player comes at once, restored when it was minimized.  (Looked at before the
        // event loop runs: with no window manager on the test's X server, the server's
        // word would minimize it again.)
        QWidget *player = WindowsManager::findWidget(what);
        QVERIFY(player && player->isVisible());
        QVERIFY(!player->isMinimized());
        QVERIFY(!player->parentWidget());
    } else if (kind == QLatin1String("window")) {
        QVERIFY2(!WindowsManager::findWidget(what), "made within the click");
        QTRY_COMPARE(shown, 1);
        QCOMPARE(tabs()->currentTabId(), tabBefore);
    } else if (kind == QLatin1String("tab")) {
        QTRY_COMPARE(tabs()->currentTabId(), what.toInt());
    } else if (kind == QLatin1String("event")) {
        QTRY_VERIFY(RoomcoreTesting::eventNames().contains(what));
    } else {
        // Nothing else changes, also once what the click posted has run.
        runPosted();
        if (kind == QLatin1String("toast"))
            QVERIFY(Toasts::shown(what));
        QCOMPARE(tabs()->currentTabId(), tabBefore);
        QCOMPARE(shownWindows(), windowsBefore);
        // (The tool bar tells the push-web entry's use, whatever the board does.)
        QStringList events = RoomcoreTesting::eventNames();
        events.removeAll(QStringLiteral("LiveClickPushQuiz"));
        QVERIFY2(events.isEmpty(), qPrintable(events.join(QLatin1Char(' '))));
    }
    const QStringList clicks = clickedButtons();
    if (report.isEmpty()) {
        QVERIFY2(clicks.isEmpty(), qPrintable(clicks.join(QLatin1Char(' '))));
    } else {
        QCOMPARE(clicks.size(), 1);
        QVERIFY2(clicks.first().contains(report), qPrintable(clicks.first()));
    }
}

void TestBoardTabMenu::mirroringFollowsTheIpad()
{
    click(TabIpadMirror);
    QCOMPARE(tabs()->currentTabId(), int(PageWidget::kAirplay));
    QVERIFY(RoomStatusManager::instance()->isAirplayMode());
    QVERIFY(!RoomStatusManager::instance()->isScreenShareMode());

    // An iPad connects: the class is shown its screen, and the recording takes it.
    auto *page = m_board->findChild<IpadAirplayModule *>();
    QVERIFY(page);
    emit page->sigStartAirplay();
    QTRY_VERIFY(RoomStatusManager::instance()->isScreenShareMode());
    QCOMPARE(RecordManagerTesting::source(), RecordManager::Mirroring);

    // The iPad leaves: back to the board for everyone.
    emit page->sigStopAirplay();
    QTRY_VERIFY(!RoomStatusManager::instance()->isScreenShareMode());
    QCOMPARE(RecordManagerTesting::source(), RecordManager::Board);
}

void TestBoardTabMenu::playingVideoIsShownNotReloaded()
{
    VideoInfo video;
    video.name = QStringLiteral("Rivers");
    video.remoteUrl = QStringLiteral("https://videos.example/rivers.mp4");
    emit m_toolBar->sigVideoClicked(video);
    QTRY_COMPARE(tabs()->currentTabId(), int(PageWidget::kLocalVideo));
    QCOMPARE(TeacherLocalVideoManager::instance()->getVideoUrl(), video.remoteUrl);
    QCOMPARE(RoomcoreTesting::calls(QStringLiteral("TeacherLocalVideoManager"),
                                    QStringLiteral("setVideoUrl"))
                 .size(),
             1);

    // The teacher turns to the whiteboard and chooses the same video again.
    tabs()->setCurrentTab(PageWidget::kWhiteboard);
    emit m_toolBar->sigVideoClicked(video);
    QVERIFY(Toasts::shown(QStringLiteral("video has opened")));
    QCOMPARE(tabs()->currentTabId(), int(PageWidget::kLocalVideo));
    runPosted();
    QCOMPARE(RoomcoreTesting::calls(QStringLiteral("TeacherLocalVideoManager"),
                                    QStringLiteral("setVideoUrl"))
                 .size(),
             1);

    // Closed, the same video opens afresh.
    m_board->findChild<PageWidget *>()->closeTab(PageWidget::kLocalVideo);
    QVERIFY(TeacherLocalVideoManager::instance()->getVideoUrl().isEmpty());
    emit m_toolBar->sigVideoClicked(video);
    QTRY_COMPARE(tabs()->currentTabId(), int(PageWidget::kLocalVideo));
    QCOMPARE(RoomcoreTesting::calls(QStringLiteral("TeacherLocalVideoManager"),
                                    QStringLiteral("setVideoUrl"))
                 .size(),
             2);
}

void TestBoardTabMenu::pushWebRestoreTakesOnlyAWholePage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("restored");
    QTest::newRow("whole page") << int(PushWebProtocol::FullPanel) << true;
    QTest::newRow("over the board") << int(PushWebProtocol::OverBoard) << false;
}

void TestBoardTabMenu::pushWebRestoreTakesOnlyAWholePage()
{
    QFETCH(int, type);
    QFETCH(bool, restored);
    // The teacher comes back to a class with a page pushed.
    emit TeacherPushWebManager::instance()->onInit(PushWebProtocol::Type(type),
                                                   QStringLiteral("https://pages.example/lesson"),
                                                   QStringLiteral("Lesson"), {}, 1000, false);
    runPosted();
    QWidget *dialog = WindowsManager::findWidget(WindowName::PushWebDialog);
    QCOMPARE(dialog != nullptr && dialog->isVisible(), restored);
}

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestBoardTabMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boardtabmenu.moc"
