// The tool bar on its own: tool buttons as one group, menus opening on hover and closing
// after the pointer leaves, the pinned pen menu, undo's enabled state.

#include "Canvas/toolbar.h"

#include "Canvas/erasermenu.h"
#include "Canvas/penmenu.h"
#include "Canvas/tabmenu.h"
#include "Canvas/textmenu.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/usermanager.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Tests a ToolBar in a shown panel: which tool is checked, when the hover menus open and close,
// what the pen menu's pin changes and how undo is enabled. enter() and leave() send the events
// straight to a widget, so the real pointer plays no part, and QTest::qWait() then lets the hide
// delay run. The pin lives in LocalSetting, outside the panel, so initTestCase() saves it, init()
// clears it before a bar is built and cleanup() writes it back.
class TestToolBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkToolChecksOneButton_data();
    void checkToolChecksOneButton();
    void menuHidesAfterThePointerLeaves_data();
    void menuHidesAfterThePointerLeaves();
    void movingIntoTheMenuKeepsItOpen();
    void menuHidesWhenItsButtonWasDisabledMeanwhile_data();
    void menuHidesWhenItsButtonWasDisabledMeanwhile();
    void pinnedPenMenuStays();
    void pinSurvivesARestart();
    void colourChoiceClosesAnUnpinnedMenu();
    void undoFollowsCanUndo();

private:
    QPushButton *button(const QString &name) const { return m_bar->findChild<QPushButton *>(name); }
    // sendEvent() delivers at once, so whatever the handlers do directly is finished when this
    // returns. It does not take the event over, which is why one on the stack will do.
    static void enter(QWidget *w)
    {
        QEvent e(QEvent::Enter);
        QCoreApplication::sendEvent(w, &e);
    }
    static void leave(QWidget *w)
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }
    // Any name other than the three tested ones gives the tool box menu, so a mistyped owner does
    // not fail here.
    QWidget *menuOf(const QString &owner) const
    {
        if (owner == QLatin1String("radio_pen"))
            return m_bar->penMenu();
        if (owner == QLatin1String("radio_erase"))
            return m_bar->eraserMenu();
        if (owner == QLatin1String("radio_text"))
            return m_bar->textMenu();
        return m_bar->tabMenu();
    }
    // toggleThumbtack() only flips the pin, so the state is compared first. Asking for the state
    // it already has does nothing.
    void setPinned(bool pinned)
    {
        if (m_bar->penMenu()->isPinned() != pinned)
            m_bar->penMenu()->toggleThumbtack();
    }

    // Owns the bar and its menus; deleting it in cleanup() ends them all.
    std::unique_ptr<QWidget> m_panel;
    ToolBar *m_bar = nullptr;
    bool m_storedPin = false;
};

void TestToolBar::initTestCase()
{
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    // Has to be read before the first init(), which overwrites the setting.
    m_storedPin = LocalSetting::instance()->isPenMenuFixed();
}

void TestToolBar::init()
{
    // Comes before the ToolBar, because a new PenMenu takes its pin from this setting.
    LocalSetting::instance()->setPenMenuFixed(false);
    m_panel = std::make_unique<QWidget>();
    m_panel->resize(800, 500);
    m_bar = new ToolBar(m_panel.get());
    m_bar->setupMenus(m_panel.get(), 0);
    m_bar->move(100, 400);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void TestToolBar::cleanup()
{
    m_panel.reset();
    // Written back after every test function, so the setting is restored between tests as well as
    // at the end.
    LocalSetting::instance()->setPenMenuFixed(m_storedPin);
}

void TestToolBar::checkToolChecksOneButton_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("checked");
    QTest::newRow("select") << 0 << "radio_select";
    QTest::newRow("eraser") << 1 << "radio_erase";
    QTest::newRow("pen") << 2 << "radio_pen";
    QTest::newRow("text") << 7 << "radio_text";
    QTest::newRow("mouse") << 9 << "radio_mouse";
    // Type 3 has no button among the five, so the pen, checked from the start, stays checked and
    // no toggle is heard.
    QTest::newRow("line changes nothing") << 3 << "radio_pen";
}

void TestToolBar::checkToolChecksOneButton()
{
    QFETCH(int, type);
    QFETCH(QString, checked);
    // Made after the bar is built, so the pen being checked at the start is not counted.
    QSignalSpy penToggles(m_bar, &ToolBar::sigPenRadioToggled);
    m_bar->checkTool(type);
    for (const char *name :
         { "radio_mouse", "radio_select", "radio_pen", "radio_erase", "radio_text" })
        QCOMPARE(button(QLatin1String(name))->isChecked(), checked == QLatin1String(name));
    // The pen was checked: leaving it is heard as the pen's signal with false.
    if (checked != QLatin1String("radio_pen")) {
        QCOMPARE(penToggles.size(), 1);
        QCOMPARE(penToggles.first().first().toBool(), false);
    } else {
        QCOMPARE(penToggles.size(), 0);
    }
}

void TestToolBar::menuHidesAfterThePointerLeaves_data()
{
    QTest::addColumn<QString>("owner");
    QTest::newRow("pen") << "radio_pen";
    QTest::newRow("eraser") << "radio_erase";
}

void TestToolBar::menuHidesAfterThePointerLeaves()
{
    QFETCH(QString, owner);
    QWidget *menu = menuOf(owner);
    QVERIFY(!menu->isVisible());
    enter(button(owner));
    QVERIFY(menu->isVisible());
    // Opens upwards: its bottom touches the button's top.
    QCOMPARE(menu->geometry().bottom() + 1, button(owner)->mapTo(m_panel.get(), QPoint(0, 0)).y());
    QElapsedTimer clock;
    clock.start();
    leave(button(owner));
    QTest::qWait(50);
    // A wait of 50 ms can take much longer on a busy machine. From 95 ms on the menu may rightly
    // be hidden already, so the check is left out instead of failing by chance.
    if (clock.elapsed() < 95)
        QVERIFY(menu->isVisible());
    // At least 150 ms have now passed since the pointer left, and the menu must be gone.
    QTest::qWait(100);
    QVERIFY(!menu->isVisible());
}

void TestToolBar::movingIntoTheMenuKeepsItOpen()
{
    EraserMenu *menu = m_bar->eraserMenu();
    enter(button(QStringLiteral("radio_erase")));
    leave(button(QStringLiteral("radio_erase")));
    // The pointer reaches the menu before the hide delay ends (no event loop runs between:
    // a busy machine cannot let the delay run out first).
    enter(menu);
    // Far longer than the menu needs to hide after a leave, so being visible still means that
    // entering it stopped the pending hide.
    QTest::qWait(250);
    QVERIFY(menu->isVisible());
    leave(menu);
    QTest::qWait(250);
    QVERIFY(!menu->isVisible());
}

void TestToolBar::menuHidesWhenItsButtonWasDisabledMeanwhile_data()
{
    QTest::addColumn<QString>("owner");
    QTest::newRow("pen") << "radio_pen";
    QTest::newRow("eraser") << "radio_erase";
    QTest::newRow("text") << "radio_text";
    QTest::newRow("tool box") << "btn_tab";
}

void TestToolBar::menuHidesWhenItsButtonWasDisabledMeanwhile()
{
    QFETCH(QString, owner);
    QWidget *menu = menuOf(owner);
    QPushButton *anchor = button(owner);
    enter(anchor);
    QVERIFY(menu->isVisible());
    // The page on show takes no drawing any more while the menu is open.
    anchor->setEnabled(false);
    // The leave event still has to start the hide although the button is disabled by now;
    // otherwise the menu would stay open.
    leave(anchor);
    QTest::qWait(250);
    QVERIFY(!menu->isVisible());
    // Coming back over the disabled button opens nothing.
    enter(anchor);
    QVERIFY(!menu->isVisible());
}

void TestToolBar::pinnedPenMenuStays()
{
    setPinned(true);
    enter(button(QStringLiteral("radio_pen")));
    leave(button(QStringLiteral("radio_pen")));
    QTest::qWait(250);
    QVERIFY(m_bar->penMenu()->isVisible());
    // The pin only holds off the hide after the pointer leaves. An explicit call closes a pinned
    // menu too.
    m_bar->hidePenMenu();
    QVERIFY(!m_bar->penMenu()->isVisible());
}

void TestToolBar::pinSurvivesARestart()
{
    setPinned(true);
    QVERIFY(LocalSetting::instance()->isPenMenuFixed());
    // A second menu without a bar plays the part of the next start: the stored setting is all it
    // can learn the pin from.
    PenMenu again(nullptr, true);
    QVERIFY(again.isPinned());
    // Unpinning through this menu is stored at once, so the third menu already starts unpinned.
    again.toggleThumbtack();
    QVERIFY(!LocalSetting::instance()->isPenMenuFixed());
    PenMenu third(nullptr, true);
    QVERIFY(!third.isPinned());
}

void TestToolBar::colourChoiceClosesAnUnpinnedMenu()
{
    QSignalSpy colours(m_bar, &ToolBar::sigPenColorChange);
    enter(button(QStringLiteral("radio_pen")));
    m_bar->penMenu()->selectColor(5);
    QCOMPARE(colours.size(), 1);
    // The colour has its top bit set, so read as an int it is negative: 0xFFFAE232 becomes
    // -335310. Casting back to QRgb restores the same bits.
    QCOMPARE(QRgb(colours.first().first().toInt()), QRgb(0xFFFAE232));
    QVERIFY(!m_bar->penMenu()->isVisible());
    setPinned(true);
    // The first choice closed the menu, so it is opened again, now pinned, before the second
    // colour is chosen.
    enter(button(QStringLiteral("radio_pen")));
    m_bar->penMenu()->selectColor(6);
    QVERIFY(m_bar->penMenu()->isVisible());
}

void TestToolBar::undoFollowsCanUndo()
{
    QPushButton *undo = button(QStringLiteral("btn_undo"));
    // Goes to false first and then to true, so both changes are seen whatever state the button
    // started in.
    m_bar->onCanUndo(false);
    QVERIFY(!undo->isEnabled());
    m_bar->onCanUndo(true);
    QVERIFY(undo->isEnabled());
}

QTEST_MAIN(TestToolBar)
#include "tst_toolbar.moc"
