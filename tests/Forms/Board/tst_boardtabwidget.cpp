// The board's tab bar: tabs by page id, their order, faces, selection and removal.

#include "Forms/Board/CenterLayer/boardtabwidget.h"

#include "Forms/Board/board.h"
#include "Forms/Board/pagewidget.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <memory>

// Checks a board tab bar from outside: pages are added, chosen, renamed and removed by page id,
// and the results are read back from the Qt tab bar, the emitted signals and the drawn pixels. Qt
// Test calls init() and cleanup() around each test function and each data row, so every run has
// its own host window and board. Most tests build a separate bar with emptyTabs(). The two about
// the row's colours and the add button use the board's own bar, because they need it laid out and
// shown.
class TestBoardTabWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabsGoInTheirPlace_data();
    void tabsGoInTheirPlace();
    void closeButtonsFollowThePageKind_data();
    void closeButtonsFollowThePageKind();
    void selectingTheCurrentTabAgainAnnouncesIt();
    void switchingAnnouncesTheNewId();
    void theFirstTabIsAnnouncedUnderItsId_data();
    void theFirstTabIsAnnouncedUnderItsId();
    void removingTakesOnlyThatTab();
    void longTitlesAreElidedWithTheFullTextAsTooltip();
    void renamingAMissingTabChangesNothing();
    void onlyTheTeacherHasAnAddButton_data();
    void onlyTheTeacherHasAnAddButton();
    void onlyTheShownTabIsWhiteInTheRow_data();
    void onlyTheShownTabIsWhiteInTheRow();
    void theAddButtonStandsPastANewTabAtOnce();

private:
    // A fresh tab bar with no tabs.
    BoardTabWidget *emptyTabs();
    // Owns the whole widget tree of a run; the board is deleted through it as its child.
    std::unique_ptr<QWidget> m_host;
    // Borrowed from m_host, so it dangles after cleanup() until the next init() sets it again.
    Board *m_board = nullptr;
};

void TestBoardTabWidget::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    // The role has to be set before a tab bar is built, because the add button depends on it. The
    // board's own bar is built as a teacher's.
    UserManager::instance()->setRole(1);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    m_host = std::make_unique<QWidget>();
    m_board = new Board(m_host.get(), nullptr);
    m_board->resize(900, 500);
}

void TestBoardTabWidget::cleanup()
{
    m_host.reset();
}

BoardTabWidget *TestBoardTabWidget::emptyTabs()
{
    // This bar stands beside the one the page widget's tabWidget() returns, so it starts without
    // the board's tabs.
    return new BoardTabWidget(m_board->findChild<PageWidget *>());
}

void TestBoardTabWidget::tabsGoInTheirPlace_data()
{
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<QList<int>>("shown");
    // Adding 10 and 12 gives 10, 12; then 11 goes in front of both, giving 11, 10, 12.
    QTest::newRow("slides go first") << QList<int> { 10, 12, 11 } << QList<int> { 11, 10, 12 };
    QTest::newRow("whiteboard after slides goes last")
        << QList<int> { 11, 10 } << QList<int> { 11, 10 };
    QTest::newRow("a present id is not added twice")
        << QList<int> { 10, 15, 10, 15 } << QList<int> { 10, 15 };
    // Together with the other rows this tests both sides of the limits: 9 is refused and 10 taken,
    // 17 taken and 18 refused, 99 refused and 100 taken.
    QTest::newRow("ids that are no page are refused")
        << QList<int> { 9, 10, 18, 99, 0 } << QList<int> { 10 };
    QTest::newRow("the practice pages") << QList<int> { 10, 17 } << QList<int> { 10, 17 };
    QTest::newRow("cloud files, one tab each")
        << QList<int> { 100, 101, 250 } << QList<int> { 100, 101, 250 };
}

void TestBoardTabWidget::tabsGoInTheirPlace()
{
    QFETCH(QList<int>, added);
    QFETCH(QList<int>, shown);
    BoardTabWidget *tabs = emptyTabs();
    // A refused page stays the tab bar's child and goes with the board.
    for (int id : added)
        tabs->addPage(id, new QWidget(tabs), QStringLiteral("page %1").arg(id));
    QList<int> ids;
    // The page id is kept as the tab's data, so walking the indexes gives the ids in the order
    // shown. A tab without data would read as 0, which no row expects.
    for (int i = 0; i < tabs->count(); ++i)
        ids << tabs->tabBar()->tabData(i).toInt();
    QCOMPARE(ids, shown);
    for (int id : shown)
        QVERIFY(tabs->hasTab(id));
}

void TestBoardTabWidget::closeButtonsFollowThePageKind_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("closable");
    QTest::newRow("whiteboard") << 10 << false;
    QTest::newRow("slides") << 11 << false;
    QTest::newRow("web courseware") << 12 << true;
    QTest::newRow("interactive") << 13 << true;
    QTest::newRow("local video") << 15 << true;
    QTest::newRow("ipad") << 16 << true;
    QTest::newRow("cloud 100") << 100 << true;
    QTest::newRow("cloud 101") << 101 << true;
}

void TestBoardTabWidget::closeButtonsFollowThePageKind()
{
    QFETCH(int, id);
    QFETCH(bool, closable);
    BoardTabWidget *tabs = emptyTabs();
    // Closing is switched on for the whole bar, so a missing button on 10 or 11 comes from the
    // page kind and not from this setting.
    tabs->setTabsClosable(true);
    tabs->addPage(id, new QWidget, QStringLiteral("page"));
    QCOMPARE(tabs->tabBar()->tabButton(tabs->indexOfTab(id), QTabBar::RightSide) != nullptr,
             closable);
    // The left side holds the tab's face with its title, which a tab needs whether or not it can
    // be closed.
    QVERIFY(tabs->tabBar()->tabButton(tabs->indexOfTab(id), QTabBar::LeftSide));
}

void TestBoardTabWidget::selectingTheCurrentTabAgainAnnouncesIt()
{
    BoardTabWidget *tabs = emptyTabs();
    // 0 stands for no current tab; it cannot be mistaken for a page, as addPage refuses that id.
    QCOMPARE(tabs->currentTabId(), 0);
    tabs->addPage(10, new QWidget, QStringLiteral("board"));
    // The spy starts after addPage because the first tab announces itself; started earlier, it
    // would count two signals.
    QSignalSpy changed(tabs, &BoardTabWidget::onChangeTabPage);
    // Qt's tab bar signals a change only when the index changes, so choosing the same tab again
    // needs an announcement of its own.
    tabs->setCurrentTab(10);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 10);
    tabs->setCurrentTab(12); // no such tab
    QCOMPARE(changed.count(), 1);
}

void TestBoardTabWidget::switchingAnnouncesTheNewId()
{
    BoardTabWidget *tabs = emptyTabs();
    tabs->addPage(10, new QWidget, QStringLiteral("board"));
    tabs->addPage(101, new QWidget, QStringLiteral("deck"));
    QSignalSpy changed(tabs, &BoardTabWidget::onChangeTabPage);
    tabs->setCurrentTab(101);
    QCOMPARE(changed.count(), 1);
    // The signal carries the page id 101, not the tab's index 1.
    QCOMPARE(changed.first().first().toInt(), 101);
    QCOMPARE(tabs->currentTabId(), 101);
}

void TestBoardTabWidget::theFirstTabIsAnnouncedUnderItsId_data()
{
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<QList<int>>("announced");
    QTest::newRow("whiteboard") << QList<int> { 10 } << QList<int> { 10 };
    QTest::newRow("cloud deck") << QList<int> { 101 } << QList<int> { 101 };
    // Slides go in front of the shown tab: what is shown does not change.
    QTest::newRow("slides before the whiteboard") << QList<int> { 10, 11 } << QList<int> { 10 };
    QTest::newRow("a second tab is not shown") << QList<int> { 12, 15 } << QList<int> { 12 };
}

void TestBoardTabWidget::theFirstTabIsAnnouncedUnderItsId()
{
    QFETCH(QList<int>, added);
    QFETCH(QList<int>, announced);
    BoardTabWidget *tabs = emptyTabs();
    // Here the spy must exist before the first addPage, since the announcement comes from within
    // that call. The id must therefore be attached to the tab by then, or the signal would carry a
    // wrong one.
    QSignalSpy changed(tabs, &BoardTabWidget::onChangeTabPage);
    for (int id : added)
        tabs->addPage(id, new QWidget, QStringLiteral("page"));
    QList<int> ids;
    for (const QList<QVariant> &signal : qAsConst(changed))
        ids << signal.first().toInt();
    QCOMPARE(ids, announced);
    // last() needs a non-empty list, so each row must announce at least one id.
    QCOMPARE(tabs->currentTabId(), announced.last());
}

void TestBoardTabWidget::removingTakesOnlyThatTab()
{
    BoardTabWidget *tabs = emptyTabs();
    for (int id : { 10, 12, 15 })
        tabs->addPage(id, new QWidget, QStringLiteral("page"));
    // Taking the middle tab moves 15 from index 2 to 1, and it must still be found by its id.
    tabs->removePage(12);
    tabs->removePage(13); // absent: nothing
    QVERIFY(!tabs->hasTab(12));
    QVERIFY(tabs->hasTab(10));
    QVERIFY(tabs->hasTab(15));
    QCOMPARE(tabs->count(), 2);
}

void TestBoardTabWidget::longTitlesAreElidedWithTheFullTextAsTooltip()
{
    BoardTabWidget *tabs = emptyTabs();
    // The title holds markup on purpose, to test the escaping in the tooltip.
    const QString title
        = QStringLiteral("A very long courseware title <b>that</b> never fits in a tab");
    tabs->addPage(12, new QWidget, title);
    auto *label = tabs->tabBar()
                      ->tabButton(tabs->indexOfTab(12), QTabBar::LeftSide)
                      ->findChild<QLabel *>(QStringLiteral("tabTitle"));
    QVERIFY(label);
    // U+2026 is the ellipsis that marks a shortened title.
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= 135);
    // The tooltip is rich text, so the title is escaped and its <b> is shown as typed;
    // white-space:pre keeps it on one line.
    QCOMPARE(label->toolTip(),
             QStringLiteral("<p style='white-space:pre'>") + title.toHtmlEscaped());
    // The full title is kept apart from the label, whose text is shortened.
    QCOMPARE(tabs->tabTitle(12), title);
}

void TestBoardTabWidget::renamingAMissingTabChangesNothing()
{
    BoardTabWidget *tabs = emptyTabs();
    tabs->addPage(15, new QWidget, QStringLiteral("local video"));
    tabs->renameTab(12, QStringLiteral("other"));
    QCOMPARE(tabs->tabTitle(15), QStringLiteral("local video"));
    tabs->renameTab(15, QStringLiteral("play video"));
    QCOMPARE(tabs->tabTitle(15), QStringLiteral("play video"));
}

void TestBoardTabWidget::onlyTheTeacherHasAnAddButton_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("button");
    QTest::newRow("teacher") << 1 << true;
    QTest::newRow("student") << 0 << false;
}

void TestBoardTabWidget::onlyTheTeacherHasAnAddButton()
{
    QFETCH(int, role);
    QFETCH(bool, button);
    // init() built the board as a teacher's, so the student row passes only if a new bar takes the
    // role current at its making.
    UserManager::instance()->setRole(role);
    BoardTabWidget *tabs = emptyTabs();
    auto *add = tabs->findChild<QPushButton *>(QStringLiteral("btn_add"));
    QCOMPARE(add != nullptr, button);
    // The student's row ends here, as there is no button to click.
    if (!add)
        return;
    QSignalSpy asked(tabs, &BoardTabWidget::sigAddNewTab);
    add->click();
    QCOMPARE(asked.count(), 1);
}

void TestBoardTabWidget::onlyTheShownTabIsWhiteInTheRow_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("other");
    QTest::newRow("slides shown") << 11 << 10;
    QTest::newRow("whiteboard shown") << 10 << 11;
}

void TestBoardTabWidget::onlyTheShownTabIsWhiteInTheRow()
{
    QFETCH(int, shown);
    QFETCH(int, other);
    // The teacher's board as the class shows it: the whiteboard, then the deck before it.
    BoardTabWidget *tabs = m_board->findChild<PageWidget *>()->tabWidget();
    tabs->addPage(11, new QWidget, QStringLiteral("courseware"));
    tabs->setCurrentTab(shown);
    m_host->resize(900, 500);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QTabBar *bar = tabs->tabBar();
    auto *add = tabs->findChild<QPushButton *>(QStringLiteral("btn_add"));
    // The colour at a point of the row: in a tab (its empty right end), or past the add
    // button, where no tab is.
    const auto colourAt = [this](QWidget *widget, const QPoint &point) {
        // The whole board is drawn into an image and the point is mapped to board coordinates, so
        // the colour is what shows there after overlapping widgets are painted.
        return m_board->grab().toImage().pixelColor(widget->mapTo(m_board, point));
    };
    const auto inTab = [&](int id) {
        const QRect tab = bar->tabRect(tabs->indexOfTab(id));
        // Six pixels in from the right edge keeps clear of the title's letters.
        return colourAt(bar, QPoint(tab.right() - 6, tab.center().y()));
    };
    // With 0 the point lies at the middle height of the row; with 3 it lies three pixels under the
    // bar's bottom edge.
    const auto pastTheTabs = [&](int below) {
        return colourAt(
            tabs,
            QPoint(add->geometry().right() + 40,
                   below ? bar->geometry().bottom() + below : bar->geometry().center().y()));
    };
    QTRY_VERIFY(add->x() >= bar->width()); // the row is laid out
    QCOMPARE(inTab(shown), QColor(Qt::white));
    QVERIFY(inTab(other) != QColor(Qt::white));
    // The bare row must match the unselected tab, so the shown tab alone stands out.
    QCOMPARE(pastTheTabs(0), inTab(other));
    // Under the row the page begins.
    QCOMPARE(pastTheTabs(3), QColor(Qt::white));
}

// A tab added while the program is busy (a deck loading) is drawn at once: the add button
// moves past it then, not a timer's tick later, or a click meant for the button lands on
// the new tab.
void TestBoardTabWidget::theAddButtonStandsPastANewTabAtOnce()
{
    BoardTabWidget *tabs = m_board->findChild<PageWidget *>()->tabWidget();
    m_host->resize(900, 500);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QTabBar *bar = tabs->tabBar();
    auto *add = tabs->findChild<QPushButton *>(QStringLiteral("btn_add"));
    // Waits until the row has settled with the tabs it already has, so that what follows measures
    // the new tab alone.
    QTRY_VERIFY(add->x() >= bar->sizeHint().width());
    tabs->addPage(11, new QWidget, QStringLiteral("courseware"));
    // Plain compares, not QTRY ones: those would run the event loop and let a delayed layout pass
    // the test.
    QCOMPARE(bar->width(), bar->sizeHint().width());
    QCOMPARE(add->x(), bar->width());
}

QTEST_MAIN(TestBoardTabWidget)
#include "tst_boardtabwidget.moc"
