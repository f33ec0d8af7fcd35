// The tab menu on its own: which entries each subset shows, the screen-share menu's one
// entry, and the entries refused while a pushed web page is open.

#include "Canvas/tabmenu.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"

#include "roomcore/datacenter.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Builds tab menus against a classroom model the test controls, then checks which labels show, the
// menu's size, and what a click sends through sigTabClicked. Each test and data row gets a new
// model and a new shown panel from init; the model is filled in before the menu is asked for a
// subset. Toasts and the push-web window are top-level widgets outside the panel, so cleanup finds
// and deletes them separately. Labels are compared as ordered lists, so the order of entries
// counts as well as their presence.
class TestTabMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void subsetShowsItsEntries_data();
    void subsetShowsItsEntries();
    void boardTabsOfferTheClassDocuments_data();
    void boardTabsOfferTheClassDocuments();
    void shareModeKeepsItsOneEntry();
    void entryReportsItsValue_data();
    void entryReportsItsValue();
    void openPushWebRefusesOtherEntries_data();
    void openPushWebRefusesOtherEntries();

private:
    // Lists the labels that would be seen if the menu were shown, in child order, so it also works
    // on a menu still hidden.
    static QStringList shownLabels(const TabMenu &menu);
    static void click(QWidget *entry)
    {
        // A point near the corner, inside the entry itself, wherever the menu places it.
        QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
    // Texts of all toasts now alive, shown or not; cleanup keeps those of earlier tests out.
    static QStringList toastTexts();

    // Parent of most menus. Those made with new are deleted along with it; those on the stack go
    // first and detach themselves.
    std::unique_ptr<QWidget> m_panel;
};

void TestTabMenu::initTestCase()
{
    DpiUtil::init();
}

void TestTabMenu::init()
{
    // A new model each time, so a cloud disk flag or documents set by one row do not reach the
    // next.
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    m_panel = std::make_unique<QWidget>();
    m_panel->resize(400, 500);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void TestTabMenu::cleanup()
{
    m_panel.reset();
    // topLevelWidgets returns a list of its own, so deleting while walking it is fine. A
    // PushWebDialog left behind would make later menus refuse their entries.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TToast *>(w) || w->objectName() == QLatin1String("PushWebDialog"))
            delete w;
    }
}

QStringList TestTabMenu::shownLabels(const TabMenu &menu)
{
    QStringList shown;
    for (QLabel *label : menu.findChildren<QLabel *>()) {
        // isVisibleTo asks about the label relative to the menu; plain isVisible would be false
        // for every label until the menu is on screen.
        if (label->isVisibleTo(&menu))
            shown.append(label->text());
    }
    return shown;
}

QStringList TestTabMenu::toastTexts()
{
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<TToast *>(w))
            texts.append(toast->text());
    }
    return texts;
}

void TestTabMenu::subsetShowsItsEntries_data()
{
    // Steps applied in turn, separated by commas. "none" matches no step and leaves the menu as
    // constructed.
    QTest::addColumn<QString>("subset");
    QTest::addColumn<bool>("cloudDisk");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QSize>("size");
    // Without a subset call the cloud disk entry shows although the flag is off; the flag counts
    // only once the board tabs are asked for.
    QTest::newRow("first opening")
        << "none" << false
        << QStringList { "屏幕分享", "投屏分享", "课件云盘", "围棋棋盘", "国象棋盘", "竞答驰骋",
                         "随机选人", "推送网页", "播放音频", "计时器",   "答题卡" }
        << QSize(100, 366);
    // Once a subset is chosen, the height is 40 for each shown entry plus 6: six entries give 6 *
    // 40 + 6 = 246.
    QTest::newRow("tool box") << "tools" << false
                              << QStringList { "竞答驰骋", "随机选人", "推送网页",
                                               "播放音频", "计时器",   "答题卡" }
                              << QSize(100, 246);
    QTest::newRow("tool box, cloud disk on")
        << "tools" << true
        << QStringList { "竞答驰骋", "随机选人", "推送网页", "播放音频", "计时器", "答题卡" }
        << QSize(100, 246);
    QTest::newRow("board tabs without cloud disk")
        << "tabs" << false << QStringList { "屏幕分享", "投屏分享", "围棋棋盘", "国象棋盘" }
        << QSize(100, 166);
    // The flag adds one entry in the middle, before the two game boards, and 40 to the height: 166
    // becomes 206.
    QTest::newRow("board tabs with cloud disk")
        << "tabs" << true
        << QStringList { "屏幕分享", "投屏分享", "课件云盘", "围棋棋盘", "国象棋盘" }
        << QSize(100, 206);
    // A later subset replaces the earlier one, entries and height both; nothing of the board tabs
    // may remain.
    QTest::newRow("tool box after board tabs")
        << "tabs,tools" << true
        << QStringList { "竞答驰骋", "随机选人", "推送网页", "播放音频", "计时器", "答题卡" }
        << QSize(100, 246);
    QTest::newRow("board tabs after tool box")
        << "tools,tabs" << false << QStringList { "屏幕分享", "投屏分享", "围棋棋盘", "国象棋盘" }
        << QSize(100, 166);
}

void TestTabMenu::subsetShowsItsEntries()
{
    QFETCH(QString, subset);
    QFETCH(bool, cloudDisk);
    QFETCH(QStringList, shown);
    QFETCH(QSize, size);
    // Set before the menu is built, so the flag is in place whenever the menu reads it.
    DataCenter::instance()->getClassroomModel()->cloudDiskEnabled = cloudDisk;
    TabMenu menu(m_panel.get(), false);
    for (const QString &step : subset.split(QLatin1Char(','))) {
        if (step == QLatin1String("tools"))
            menu.showToolEntries();
        else if (step == QLatin1String("tabs"))
            menu.showTabEntries();
    }
    QCOMPARE(shownLabels(menu), shown);
    QCOMPARE(menu.size(), size);
    // On the screen, the entries made with the menu and never shown on their own show too.
    menu.show();
    QTRY_VERIFY(menu.isVisible());
    // This time isVisible is used, which also needs the menu and the panel to be shown; init has
    // shown the panel.
    QStringList onScreen;
    for (QLabel *label : menu.findChildren<QLabel *>()) {
        if (label->isVisible())
            onScreen.append(label->text());
    }
    QCOMPARE(onScreen, shown);
}

void TestTabMenu::boardTabsOfferTheClassDocuments_data()
{
    QTest::addColumn<QString>("subset");
    QTest::addColumn<bool>("cloudDisk");
    QTest::addColumn<int>("documents");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QSize>("size");
    QTest::newRow("no document") << "tabs" << false << 0
                                 << QStringList { "屏幕分享", "投屏分享", "围棋棋盘", "国象棋盘" }
                                 << QSize(100, 166);
    // A document adds a "PDF" entry at the end, and 40 to the height.
    QTest::newRow("one document") << "tabs" << false << 1
                                  << QStringList { "屏幕分享", "投屏分享", "围棋棋盘", "国象棋盘",
                                                   "PDF" }
                                  << QSize(100, 206);
    // Two documents still give a single PDF entry: six entries, 6 * 40 + 6 = 246.
    QTest::newRow("documents and cloud disk")
        << "tabs" << true << 2
        << QStringList { "屏幕分享", "投屏分享", "课件云盘", "围棋棋盘", "国象棋盘", "PDF" }
        << QSize(100, 246);
    // The PDF entry belongs to the board tabs and must go when the tool box takes over.
    QTest::newRow("tool box after board tabs")
        << "tabs,tools" << false << 1
        << QStringList { "竞答驰骋", "随机选人", "推送网页", "播放音频", "计时器", "答题卡" }
        << QSize(100, 246);
}

void TestTabMenu::boardTabsOfferTheClassDocuments()
{
    QFETCH(QString, subset);
    QFETCH(bool, cloudDisk);
    QFETCH(int, documents);
    QFETCH(QStringList, shown);
    QFETCH(QSize, size);
    auto model = DataCenter::instance()->getClassroomModel();
    model->cloudDiskEnabled = cloudDisk;
    model->documents.clear();
    for (int i = 0; i < documents; ++i)
        model->documents.append(
            { QStringLiteral("Worksheet"), QStringLiteral("https://h/w.pdf"), 2 });
    TabMenu menu(m_panel.get(), false);
    for (const QString &step : subset.split(QLatin1Char(','))) {
        if (step == QLatin1String("tools"))
            menu.showToolEntries();
        else if (step == QLatin1String("tabs"))
            menu.showTabEntries();
    }
    // Cleared ahead of the comparisons, because a failing QCOMPARE returns at once. The menu must
    // keep the PDF entry it has already put up.
    model->documents.clear();
    QCOMPARE(shownLabels(menu), shown);
    QCOMPARE(menu.size(), size);
}

void TestTabMenu::shareModeKeepsItsOneEntry()
{
    // No parent, so this menu is a window of its own, and it lives on the stack.
    TabMenu menu(nullptr, true);
    QCOMPARE(shownLabels(menu), QStringList { "新的分享" });
    QCOMPARE(menu.size(), QSize(100, 126));
    // Neither subset call may change a share menu; labels and size are compared again afterwards.
    menu.showToolEntries();
    menu.showTabEntries();
    QCOMPARE(shownLabels(menu), QStringList { "新的分享" });
    QCOMPARE(menu.size(), QSize(100, 126));
    QSignalSpy clicks(&menu, &TabMenu::sigTabClicked);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The entry has its own object name here, unlike "tab_menu_share" in the ordinary menu, yet is
    // looked up by and reports the same TabScreenShare.
    QCOMPARE(menu.entry(TabScreenShare)->objectName(), QStringLiteral("tab_menu_share_new"));
    click(menu.entry(TabScreenShare));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().first().value<TabType>(), TabScreenShare);
}

void TestTabMenu::entryReportsItsValue_data()
{
    QTest::addColumn<QString>("entry");
    // The TabType as a plain number, so renumbering the enum fails here even if the menu itself
    // still agrees with it.
    QTest::addColumn<int>("value");
    QTest::newRow("push web page") << "tab_menu_web" << 0;
    QTest::newRow("quiz contest") << "tab_menu_surf" << 2;
    QTest::newRow("go") << "tab_menu_weiqi" << 3;
    QTest::newRow("chess") << "tab_menu_chess" << 4;
    QTest::newRow("screen share") << "tab_menu_share" << 6;
    QTest::newRow("answer sheet") << "tab_menu_answer_sheet" << 8;
    QTest::newRow("timer") << "tab_menu_timer" << 9;
    QTest::newRow("audio") << "tab_menu_audio" << 10;
    QTest::newRow("ipad") << "tab_menu_ipad" << 11;
    QTest::newRow("random pick") << "select_student" << 12;
    QTest::newRow("cloud disk") << "tab_menu_cloud_ppt" << 13;
}

void TestTabMenu::entryReportsItsValue()
{
    QFETCH(QString, entry);
    QFETCH(int, value);
    // Owned by the panel, so cleanup deletes it. No subset is chosen, which leaves every entry of
    // the table on show to be clicked.
    auto *menu = new TabMenu(m_panel.get(), false);
    menu->show();
    QSignalSpy clicks(menu, &TabMenu::sigTabClicked);
    click(menu->findChild<QWidget *>(entry));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(int(clicks.first().first().value<TabType>()), value);
    // The way back: looking the value up must give the very entry that was clicked.
    QCOMPARE(menu->entry(TabType(value))->objectName(), entry);
}

void TestTabMenu::openPushWebRefusesOtherEntries_data()
{
    QTest::addColumn<QString>("entry");
    // Values expected from sigTabClicked, in order; an empty list means the click must send
    // nothing.
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<bool>("toast");
    QTest::newRow("timer is refused") << "tab_menu_timer" << QList<int> {} << true;
    QTest::newRow("go board is refused") << "tab_menu_weiqi" << QList<int> {} << true;
    // Value 0 is the push-web entry itself, so it is reported and no toast appears.
    QTest::newRow("push web page brings it back") << "tab_menu_web" << QList<int> { 0 } << false;
    QTest::newRow("screen share goes on") << "tab_menu_share" << QList<int> { 6 } << false;
}

void TestTabMenu::openPushWebRefusesOtherEntries()
{
    QFETCH(QString, entry);
    QFETCH(QList<int>, reported);
    QFETCH(bool, toast);
    // Has no parent and is never shown by the test, so if it is visible at the end the menu has
    // shown it. It is recognised by its object name, by which cleanup deletes it too.
    auto *pushWeb = new QWidget;
    pushWeb->setObjectName(QStringLiteral("PushWebDialog"));
    auto *menu = new TabMenu(m_panel.get(), false);
    menu->show();
    QSignalSpy clicks(menu, &TabMenu::sigTabClicked);
    click(menu->findChild<QWidget *>(entry));
    // Collects every signal and not just the first, so a click reported twice fails as well.
    QList<int> got;
    for (const QList<QVariant> &args : clicks)
        got.append(int(args.first().value<TabType>()));
    QCOMPARE(got, reported);
    // Every entry but the share brings the push-web window back.
    QCOMPARE(pushWeb->isVisible(), entry != QLatin1String("tab_menu_share"));
    QCOMPARE(toastTexts().contains(QStringLiteral("please close push web")), toast);
}

QTEST_MAIN(TestTabMenu)
#include "tst_tabmenu.moc"
