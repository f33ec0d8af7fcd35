// The tool bar's text and tab menus and the buttons that open something beside the board:
// hover and hide timers, the text choices turned into settings and signals, the tab menu
// under the pointer, the local video, the picture upload, the roster and the interactive
// questions.

#include "Canvas/toolbar.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/erasermenu.h"
#include "Canvas/penmenu.h"
#include "Canvas/tabmenu.h"
#include "Canvas/textmenu.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/tcombobox.h"
#include "app/Controls/ttoast.h"

#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/usermanager.h"
#include "widgets/onlywidget.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Tests the tool bar's text and tool box menus, and the buttons for video, pictures, roster and
// interactive questions. init() sets the room, the role, the classroom model and two videos first,
// and only then calls buildBar(), because the bar reads such data when it is built; tests that
// change it build the bar again. Dialogs are replaced through factories or answered by a timer
// that fires inside their event loop. Results show up as signals, CanvasConfig values, toasts and
// the events and calls that RoomcoreTesting records.
class TestToolBarMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuHidesAfterThePointerLeaves_data();
    void menuHidesAfterThePointerLeaves();
    void movingIntoTheMenuKeepsItOpen_data();
    void movingIntoTheMenuKeepsItOpen();
    void textMenuStaysWhileItsSizeListIsOpen();
    void disabledButtonOpensNoMenu_data();
    void disabledButtonOpensNoMenu();
    void textColourBecomesSettingAndSignal_data();
    void textColourBecomesSettingAndSignal();
    void textSizeBecomesSettingAndSignal();
    void toolBoxButtonShowsToolEntries();
    void tabMenuOpensUnderThePointer();
    void tabChoiceHidesTheMenuAndIsPassedOn_data();
    void tabChoiceHidesTheMenuAndIsPassedOn();
    void videoButton_data();
    void videoButton();
    void videoRefusedWhilePushWebIsOpen();
    void noVideosDisablesTheButton();
    void pictureUploadUpToFiveMegabytes_data();
    void pictureUploadUpToFiveMegabytes();
    void rosterButtonToggles();
    void interactiveNeedsQuestions_data();
    void interactiveNeedsQuestions();
    void raiseMenusKeepsTheirOrder();

private:
    // The tool bar's menus are children of the window it was given.
    template<typename Menu>
    Menu *toolMenu() const
    {
        return OnlyWidget::under<Menu>(m_panel.get());
    }
    void buildBar();
    QPushButton *button(const QString &name) const { return m_bar->findChild<QPushButton *>(name); }
    // Both results are cast to QWidget * because the conditional operator needs one common type
    // for TextMenu and TabMenu.
    QWidget *menuOf(const QString &owner) const
    {
        return owner == QLatin1String("radio_text") ? static_cast<QWidget *>(toolMenu<TextMenu>())
                                                    : static_cast<QWidget *>(m_bar->tabMenu());
    }
    static void send(QWidget *w, QEvent::Type type)
    {
        QEvent e(type);
        QCoreApplication::sendEvent(w, &e);
    }
    // Sends a release without a press, straight to the widget, so it also reaches a button that is
    // disabled. The buttons still held are given as none, as they are after a real release.
    static void release(QWidget *w)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPoint(5, 5)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    static QStringList toastTexts();
    static void setVideos(int count);

    std::unique_ptr<QWidget> m_panel;
    // Must be null or valid whenever buildBar() runs, since that deletes it first.
    ToolBar *m_bar = nullptr;
};

void TestToolBarMenus::initTestCase()
{
    DpiUtil::init();
}

void TestToolBarMenus::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(1);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    // Two videos before the bar is built, so that its video button starts enabled.
    setVideos(2);
    m_panel = std::make_unique<QWidget>();
    m_panel->resize(900, 600);
    buildBar();
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void TestToolBarMenus::buildBar()
{
    // Does nothing on the first call, when the pointer is null. On a later call the old bar takes
    // itself out of the panel as it is deleted.
    delete m_bar;
    m_bar = new ToolBar(m_panel.get());
    m_bar->setupMenus(m_panel.get(), 0);
    m_bar->move(100, 500);
    // A child added to a panel that is already on show stays hidden until it is shown itself. This
    // matters when a test rebuilds the bar.
    m_bar->show();
}

void TestToolBarMenus::cleanup()
{
    m_panel.reset();
    // The panel has just deleted the bar. Without this the next init() would have buildBar()
    // delete it a second time.
    m_bar = nullptr;
    // Toasts and the push web window are not children of the panel, so they outlive it. Left
    // alone, an old toast would turn up in the next test's toastTexts(). The loop runs over a copy
    // of the list, so deleting inside it does not disturb it.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TToast *>(w) || w->objectName() == QLatin1String("PushWebDialog")
            || w->objectName() == QLatin1String("RosterDialog"))
            delete w;
    }
}

QStringList TestToolBarMenus::toastTexts()
{
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<TToast *>(w))
            texts.append(toast->text());
    }
    return texts;
}

void TestToolBarMenus::setVideos(int count)
{
    // The map replaces the whole stored list: a count of 2 gives "video 0" and "video 1" under the
    // keys 0 and 1, and a count of 0 empties it.
    QMap<int, VideoInfo> videos;
    for (int i = 0; i < count; ++i) {
        VideoInfo info;
        info.name = QStringLiteral("video %1").arg(i);
        videos.insert(i, info);
    }
    TeacherLocalVideoManager::instance()->setVideoMap(videos);
}

void TestToolBarMenus::menuHidesAfterThePointerLeaves_data()
{
    // Two further tests call this function for their rows, so an owner added here is tested for
    // staying open and for being disabled as well.
    QTest::addColumn<QString>("owner");
    QTest::newRow("text") << "radio_text";
    QTest::newRow("tool box") << "btn_tab";
}

void TestToolBarMenus::menuHidesAfterThePointerLeaves()
{
    QFETCH(QString, owner);
    QWidget *menu = menuOf(owner);
    QPushButton *anchor = button(owner);
    QVERIFY(!menu->isVisible());
    send(anchor, QEvent::Enter);
    QVERIFY(menu->isVisible());
    // Centred over the button, its bottom on the button's top.
    const QPoint buttonTop = anchor->mapTo(m_panel.get(), QPoint(anchor->width() / 2, 0));
    // QRect::bottom() is y + height - 1, so 1 is added to get the edge that touches the button.
    QCOMPARE(menu->geometry().bottom() + 1, buttonTop.y());
    QCOMPARE(menu->x() + menu->width() / 2, buttonTop.x());
    send(anchor, QEvent::Leave);
    QTest::qWait(250);
    QVERIFY(!menu->isVisible());
}

void TestToolBarMenus::movingIntoTheMenuKeepsItOpen_data()
{
    menuHidesAfterThePointerLeaves_data();
}

void TestToolBarMenus::movingIntoTheMenuKeepsItOpen()
{
    QFETCH(QString, owner);
    QWidget *menu = menuOf(owner);
    send(button(owner), QEvent::Enter);
    send(button(owner), QEvent::Leave);
    // Short enough for the hide still to be pending, so entering the menu now has to cancel it.
    QTest::qWait(40);
    send(menu, QEvent::Enter);
    // Had the hide not been cancelled, it would have come within this time.
    QTest::qWait(250);
    QVERIFY(menu->isVisible());
    send(menu, QEvent::Leave);
    QTest::qWait(250);
    QVERIFY(!menu->isVisible());
}

void TestToolBarMenus::textMenuStaysWhileItsSizeListIsOpen()
{
    TextMenu *menu = toolMenu<TextMenu>();
    send(button(QStringLiteral("radio_text")), QEvent::Enter);
    auto *sizes = menu->findChild<TComboBox *>(QStringLiteral("comboBox"));
    // Opened by a click on the size box.
    QCursor::setPos(sizes->mapToGlobal(sizes->rect().center()));
    sizes->showPopup();
    // The pointer goes down the list, out of the menu.
    send(menu, QEvent::Leave);
    // A leave normally hides the menu well within this time; the open list has to hold that back.
    QTest::qWait(250);
    QVERIFY(menu->isVisible());
    // The list closes over the menu: the menu stays until the pointer leaves it.
    QCursor::setPos(menu->mapToGlobal(menu->rect().center()));
    sizes->hidePopup();
    // Checks that closing the list over the menu does not start a hide of its own. The next leave
    // is then an ordinary one.
    QTest::qWait(250);
    QVERIFY(menu->isVisible());
    send(menu, QEvent::Leave);
    QTest::qWait(250);
    QVERIFY(!menu->isVisible());
}

void TestToolBarMenus::disabledButtonOpensNoMenu_data()
{
    menuHidesAfterThePointerLeaves_data();
}

void TestToolBarMenus::disabledButtonOpensNoMenu()
{
    QFETCH(QString, owner);
    // Disabled before the pointer comes, so the menu must never open. Other tests disable the
    // button while its menu is already open.
    button(owner)->setEnabled(false);
    send(button(owner), QEvent::Enter);
    QVERIFY(!menuOf(owner)->isVisible());
}

void TestToolBarMenus::textColourBecomesSettingAndSignal_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("colour");
    // The colours are 0xAARRGGBB with full alpha. Yellow at 3 and grey at 4 is the teacher's
    // order; the student's swatches have these two the other way round.
    QTest::newRow("green") << 0 << QRgb(0xFF1EC864);
    QTest::newRow("blue") << 1 << QRgb(0xFF00A2FF);
    QTest::newRow("red") << 2 << QRgb(0xFFFD5722);
    QTest::newRow("yellow at 3") << 3 << QRgb(0xFFFAE232);
    QTest::newRow("grey at 4") << 4 << QRgb(0xFFA9A9A9);
    QTest::newRow("white") << 5 << QRgb(0xFFFFFFFF);
}

void TestToolBarMenus::textColourBecomesSettingAndSignal()
{
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    // Black is in none of the rows, so finding the row's colour afterwards proves that the click
    // wrote it.
    CanvasConfig::instance()->setTextColor(0xFF000000);
    QSignalSpy colours(m_bar, &ToolBar::sigTextColorChange);
    send(button(QStringLiteral("radio_text")), QEvent::Enter);
    QTest::mouseClick(
        toolMenu<TextMenu>()->findChild<QWidget *>(QStringLiteral("radio_color_%1").arg(index)),
        Qt::LeftButton);
    QCOMPARE(colours.size(), 1);
    // Read as an int, an opaque colour is negative, 0xFF1EC864 being -14759836, and the cast turns
    // it back into the colour.
    QCOMPARE(QRgb(colours.first().first().toInt()), colour);
    QCOMPARE(CanvasConfig::instance()->textColor(), colour);
    QVERIFY(!toolMenu<TextMenu>()->isVisible());
}

void TestToolBarMenus::textSizeBecomesSettingAndSignal()
{
    QSignalSpy sizes(m_bar, &ToolBar::sigTextFontSizeChange);
    send(button(QStringLiteral("radio_text")), QEvent::Enter);
    auto *box = toolMenu<TextMenu>()->findChild<TComboBox *>(QStringLiteral("comboBox"));
    // Sets the index directly instead of clicking in the list; the change alone must lead to the
    // signal. Index 5 is the smallest size, 20.
    box->setCurrentIndex(5);
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(sizes.first().first().toInt(), 20);
    QCOMPARE(CanvasConfig::instance()->textSize(), 20);
    QVERIFY(!toolMenu<TextMenu>()->isVisible());
    // CanvasConfig is shared by all tests in the program, so the size goes back to 40 for those
    // that follow.
    CanvasConfig::instance()->setTextSize(40);
}

void TestToolBarMenus::toolBoxButtonShowsToolEntries()
{
    TabMenu *menu = m_bar->tabMenu();
    // Opens the menu with its board entries first, so that hovering the button has to swap them
    // for the tools while the menu is open.
    m_bar->showTabMenu();
    send(button(QStringLiteral("btn_tab")), QEvent::Enter);
    QVERIFY(menu->isVisible());
    QVERIFY(menu->entry(TabTimer)->isVisible());
    QVERIFY(!menu->entry(TabGoBoard)->isVisible());
    // The height follows the entries on show: 246 with the tools, 166 with the board entries.
    QCOMPARE(menu->size(), QSize(100, 246));
}

void TestToolBarMenus::tabMenuOpensUnderThePointer()
{
    TabMenu *menu = m_bar->tabMenu();
    const QPoint pointer = m_panel->mapToGlobal(QPoint(400, 100));
    // The menu is placed by the real pointer here, so the pointer is moved before showTabMenu() is
    // called.
    QCursor::setPos(pointer);
    m_bar->showTabMenu();
    QVERIFY(menu->isVisible());
    QVERIFY(menu->entry(TabGoBoard)->isVisible());
    QVERIFY(!menu->entry(TabTimer)->isVisible());
    QCOMPARE(menu->size(), QSize(100, 166));
    // The menu is 100 wide and centred on the pointer, so x is 400 - 50 = 350. Its top lies 5
    // pixels below the pointer, at 100 + 5 = 105.
    QCOMPARE(menu->pos(), QPoint(400 - 50, 105));
    // The menu was not opened from a button, so the pointer has to go in and out of the menu
    // itself to start the hide.
    send(menu, QEvent::Enter);
    send(menu, QEvent::Leave);
    QTest::qWait(250);
    QVERIFY(!menu->isVisible());
}

void TestToolBarMenus::tabChoiceHidesTheMenuAndIsPassedOn_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("pushQuizEvent");
    // The value is the number of the TabType sent with the signal. Only the web page entry is
    // expected to record the quiz event.
    QTest::newRow("push web page") << "tab_menu_web" << 0 << true;
    QTest::newRow("timer") << "tab_menu_timer" << 9 << false;
    QTest::newRow("random pick") << "select_student" << 12 << false;
}

void TestToolBarMenus::tabChoiceHidesTheMenuAndIsPassedOn()
{
    QFETCH(QString, entry);
    QFETCH(int, value);
    QFETCH(bool, pushQuizEvent);
    QSignalSpy tabs(m_bar, &ToolBar::sigTabClicked);
    send(button(QStringLiteral("btn_tab")), QEvent::Enter);
    // Cleared after the menu has opened, so only events caused by the click are looked at.
    RoomcoreTesting::clearEvents();
    QTest::mouseClick(m_bar->tabMenu()->findChild<QWidget *>(entry), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    QCOMPARE(tabs.size(), 1);
    QCOMPARE(int(tabs.first().first().value<TabType>()), value);
    QVERIFY(!m_bar->tabMenu()->isVisible());
    // Comparing with the flag tests both ways: the event must be there for the web page and must
    // be missing for the other two.
    QCOMPARE(RoomcoreTesting::eventNames().contains(QStringLiteral("LiveClickPushQuiz")),
             pushQuizEvent);
}

void TestToolBarMenus::videoButton_data()
{
    QTest::addColumn<int>("videos");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QStringList>("played");
    QTest::newRow("one video plays at once") << 1 << 0 << QStringList { "video 0" };
    QTest::newRow("two videos ask once") << 2 << 1 << QStringList { "video 1" };
    // The bar was built with two videos, so the button is still enabled after the list is emptied.
    // Only exactly one video is played without asking.
    QTest::newRow("list emptied later still asks") << 0 << 1 << QStringList { "video 1" };
}

void TestToolBarMenus::videoButton()
{
    QFETCH(int, videos);
    QFETCH(int, dialogs);
    QFETCH(QStringList, played);
    // Changes the list without building the bar again, so the row shows what the count does at the
    // moment of the release.
    setVideos(videos);
    int made = 0;
    QWidget *video = button(QStringLiteral("btn_video"));
    // The factory holds a reference to the local counter, so it may run only while this function
    // does. The bar that keeps it is deleted in cleanup().
    m_bar->setVideoDialogFactory(
        [&made, video](QWidget *parent,
                       std::function<void(const VideoInfo &)> chosen) -> QDialog * {
            ++made;
            auto *dialog = new QDialog(parent);
            dialog->setObjectName(QStringLiteral("VideoSelectDialog"));
            // A second release while the dialog is open does nothing; then the teacher
            // picks the second video and the dialog closes.
            QTimer::singleShot(0, dialog, [dialog, chosen, video] {
                // Runs while the first dialog is still open. If this release opened another
                // dialog, the counter would reach 2 and the rows that expect 1 would fail.
                release(video);
                VideoInfo info;
                info.name = QStringLiteral("video 1");
                // The choice is handed over before the dialog closes, and the test expects it to
                // arrive as a single signal.
                chosen(info);
                dialog->accept();
            });
            return dialog;
        });
    QSignalSpy chosen(m_bar, &ToolBar::sigVideoClicked);
    RoomcoreTesting::clearEvents();
    release(video);
    // Gives the zero timer time to run in case the dialog did not block the release.
    QTest::qWait(20);
    QCOMPARE(made, dialogs);
    QStringList got;
    for (const QList<QVariant> &args : chosen)
        got.append(args.first().value<VideoInfo>().name);
    QCOMPARE(got, played);
    // The event is recorded in every row, whether the video played at once or was asked for.
    QVERIFY(RoomcoreTesting::eventNames().contains(QStringLiteral("LiveVideo")));
}

void TestToolBarMenus::videoRefusedWhilePushWebIsOpen()
{
    auto *pushWeb = new QWidget;
    // The window counts as open by its object name, without being shown. cleanup() uses the same
    // name to delete it, as it has no parent.
    pushWeb->setObjectName(QStringLiteral("PushWebDialog"));
    // A single video would play at once, so the silence can only come from the open window.
    setVideos(1);
    QSignalSpy chosen(m_bar, &ToolBar::sigVideoClicked);
    release(button(QStringLiteral("btn_video")));
    QCOMPARE(chosen.size(), 0);
    QVERIFY(toastTexts().contains(QStringLiteral("please close push web")));
}

void TestToolBarMenus::noVideosDisablesTheButton()
{
    setVideos(0);
    // The video button is set up while the bar is built, so the empty list takes effect only on a
    // new bar.
    buildBar();
    QPushButton *video = button(QStringLiteral("btn_video"));
    QVERIFY(!video->isEnabled());
    QCOMPARE(video->toolTip(), QStringLiteral("no localvideo"));
    QSignalSpy chosen(m_bar, &ToolBar::sigVideoClicked);
    // Now there is a video that could play, so only the disabled button can be what stops the
    // signal.
    setVideos(1);
    release(video);
    QCOMPARE(chosen.size(), 0);
}

void TestToolBarMenus::pictureUploadUpToFiveMegabytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("small") << qint64(1000) << true;
    // 5 * 1024 * 1024 = 5242880 bytes. The limit itself is still allowed; one byte more is
    // refused.
    QTest::newRow("exactly 5 MB") << qint64(5242880) << true;
    QTest::newRow("one byte over") << qint64(5242881) << false;
}

void TestToolBarMenus::pictureUploadUpToFiveMegabytes()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, uploaded);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Gives the file its exact length without writing a picture, since only the size matters here.
    QVERIFY(file.resize(bytes));
    file.close();
    // Has to be queued before onSelectImage(), which does not return until the file dialog closes.
    // The timer fires inside the dialog's own event loop and answers it.
    QTimer::singleShot(0, this, [path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. As a virtual
        // function it still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept();
    });
    m_bar->onSelectImage(false);
    // Each row checks both sides: a file within the limit is uploaded without the toast, and one
    // over it brings the toast and no upload.
    QCOMPARE(RoomcoreTesting::wasCalled(QStringLiteral("Uploader"), QStringLiteral("uploadImage")),
             uploaded);
    QCOMPARE(toastTexts().contains(QStringLiteral("could not upload image large than 5M")),
             !uploaded);
}

void TestToolBarMenus::rosterButtonToggles()
{
    int made = 0;
    m_bar->setRosterDialogFactory([&made](QWidget *parent) {
        ++made;
        // Qt::Dialog makes it a window of its own although it has a parent, so the loop below
        // finds it among the top-level widgets.
        auto *roster = new QWidget(parent, Qt::Dialog);
        roster->setObjectName(QStringLiteral("RosterDialog"));
        roster->resize(200, 100);
        return roster;
    });
    RoomcoreTesting::clearEvents();
    QPushButton *roster = button(QStringLiteral("btn_roster"));
    // The first click makes and shows the roster, the second hides it and the third shows the same
    // window again. That is why the factory runs once for three clicks.
    const QList<bool> shownAfterClick = { true, false, true };
    for (bool shown : shownAfterClick) {
        roster->click();
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("RosterDialog"))
                window = w;
        }
        QVERIFY(window);
        QCOMPARE(window->isVisible(), shown);
    }
    QCOMPARE(made, 1);
    // Hiding the roster counts as a click too, so three events are expected, not two.
    QCOMPARE(RoomcoreTesting::eventNames().count(QStringLiteral("LiveClickRoster")), 3);
}

void TestToolBarMenus::interactiveNeedsQuestions_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << true;
}

void TestToolBarMenus::interactiveNeedsQuestions()
{
    QFETCH(int, questions);
    QFETCH(bool, enabled);
    // Fills the list with default questions, as only their number matters. The bar is then built
    // again to read it.
    DataCenter::instance()->getClassroomModel()->questionList.resize(questions);
    buildBar();
    QCOMPARE(button(QStringLiteral("btn_interactive"))->isEnabled(), enabled);
}

void TestToolBarMenus::raiseMenusKeepsTheirOrder()
{
    m_bar->raiseMenus();
    // For sibling widgets the order of children() is the stacking order: raise() moves a widget to
    // the end, so later means further up.
    const QObjectList stack = m_panel->children();
    const QList<QObject *> expected = { m_bar, toolMenu<PenMenu>(), toolMenu<EraserMenu>(),
                                        m_bar->tabMenu(), toolMenu<TextMenu>() };
    // Starting at -1 accepts a first widget at index 0. A widget missing from the panel also gives
    // -1 and fails the check.
    int last = -1;
    for (QObject *o : expected) {
        const int at = stack.indexOf(o);
        QVERIFY2(at > last, qPrintable(o->objectName()));
        last = at;
    }
    // The loop proves only the order among the five; this adds that nothing else lies above the
    // text menu.
    QCOMPARE(stack.last(), static_cast<QObject *>(toolMenu<TextMenu>()));
}

QTEST_MAIN(TestToolBarMenus)
#include "tst_toolbarmenus.moc"
