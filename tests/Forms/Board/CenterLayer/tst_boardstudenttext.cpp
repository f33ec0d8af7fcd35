// The student's text button at the board's left edge: its menu opens to the right on hover
// and closes after the pointer leaves; the size and colour chosen there reach the text the
// student types on the slide; a click shows the button chosen before the tool changes; a
// button not bound to a slide canvas still keeps the settings and its look.

#include "Forms/Board/CenterLayer/boardstudenttext.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/itoolbar.h"
#include "Canvas/shapetext.h"
#include "Canvas/studenttextmenu.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Both strings are compared with a label's whole style sheet, not searched for in it, so one more
// space or rule in the button's style would fail the comparisons.
const char kSelectedIcon[] = "border-image:url(:/board/res/default/board/ic_stu_text_o.png);";
const char kNormalIcon[] = "border-image:url(:/board/res/default/board/ic_stu_text.png);";

} // namespace

// Each test starts from a panel that init() has shown, holding the class deck's slide canvas and
// an unbound text button, with tool 3 in use. The tests drive the button and its menu with sent
// events and clicks, then read the outcome in three places: CanvasConfig, the slide scene and the
// icon's style sheet. CanvasConfig and the canvas controllers are shared by the whole process, so
// init() sets the values that the tests depend on.
class TestBoardStudentText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void looksLikeTheOtherStudentButtons();
    void menuOpensOnHoverAndHidesAfterLeaving();
    void choiceReachesTypedText_data();
    void choiceReachesTypedText();
    void attachingStartsAgainFromMiddleRed_data();
    void attachingStartsAgainFromMiddleRed();
    void clickShowsTheChoiceBeforeTheToolChanges_data();
    void clickShowsTheChoiceBeforeTheToolChanges();

private:
    // Delivers the event straight to the widget and returns once it is handled, so a test can
    // check the effect on the next line. The real pointer does not move.
    static void send(QWidget *w, QEvent::Type type)
    {
        QEvent e(type);
        QCoreApplication::sendEvent(w, &e);
    }
    // Looks the child up by object name inside the menu. The result is null when the menu has no
    // such child, so the names used in the tests must match the menu's own.
    QWidget *menuChild(const QString &name) const
    {
        return m_button->menu()->findChild<QWidget *>(name);
    }
    // Takes the first label in child order as the icon; looksLikeTheOtherStudentButtons() holds
    // that order in place, with the icon at 0 and the caption at 1.
    QString iconStyle() const { return m_button->findChildren<QLabel *>().first()->styleSheet(); }
    // This is the class deck's scene even in a test that binds the cloud deck, which has to fetch
    // its own scene.
    CanvasScene *slideScene() const { return m_view->canvasScene(); }

    // Owns the button as a child widget, so m_button is valid only from init() until cleanup()
    // resets the panel.
    std::unique_ptr<QWidget> m_panel;
    BoardStudentText *m_button = nullptr;
    CanvasView *m_view = nullptr;
};

void TestBoardStudentText::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(0);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
    // These start values differ from what binding sets (colour 0xFFFD5722, size 40, pen width 4),
    // so finding those later shows that the button wrote them.
    CanvasConfig::instance()->setTextColor(0xFF00DCDA);
    CanvasConfig::instance()->setTextSize(28);
    CanvasConfig::instance()->setPenWidth(9);

    m_panel = std::make_unique<QWidget>();
    m_panel->resize(700, 480);
    PPTCanvasController *slides = CanvasControllerFactory::instance()->pptController();
    // The view has to exist before the tool is set below, because slideScene() goes through
    // m_view.
    m_view = slides->canvasView(m_panel.get(), QStringLiteral("ppt"));
    m_view->setGeometry(100, 0, 600, 400);
    slides->loadPage(0, 17);
    slideScene()->setShapeType(3); // some other tool was in use
    m_button = new BoardStudentText(m_panel.get());
    // Makes the button a child of the panel before the panel is shown. A child added to a visible
    // parent stays hidden until it is shown itself.
    m_button->setParent(m_panel.get());
    m_button->move(10, 300);
    QVERIFY(ClassroomLayout::show(m_panel.get()));
    // The teacher lets the student draw.
    emit StudentBoardManager::instance()->onChangePenAuth(true, 7);
}

void TestBoardStudentText::cleanup()
{
    // Takes back the permission given in init() while the panel and button still exist. QtTest
    // calls cleanup() after a failed test too, so the permission does not leak into the next one.
    emit StudentBoardManager::instance()->onChangePenAuth(false, 7);
    m_panel.reset();
}

void TestBoardStudentText::looksLikeTheOtherStudentButtons()
{
    QCOMPARE(m_button->size(), QSize(54, 76));
    QVERIFY(m_button->findChild<QWidget *>(QStringLiteral("bg")));
    const QList<QLabel *> labels = m_button->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    // Half of the 42 x 54 picture in each direction.
    QCOMPARE(labels.at(0)->size(), QSize(21, 27));
    QCOMPARE(labels.at(0)->styleSheet(), QLatin1String(kNormalIcon));
    QCOMPARE(labels.at(1)->text(), QStringLiteral("Text"));
    QVERIFY(!m_button->controller()); // nothing to write on until a slide canvas is bound
}

void TestBoardStudentText::menuOpensOnHoverAndHidesAfterLeaving()
{
    StudentTextMenu *menu = m_button->menu();
    QVERIFY(!menu->isVisible());
    send(m_button, QEvent::Enter);
    // QRect::right() is left + width - 1. With the button at x 10 and 54 wide that is 63, so the
    // menu is expected at (64, 300).
    QVERIFY(menu->isVisible());
    // To the right of the button, tops aligned.
    QCOMPARE(menu->pos(), QPoint(m_button->geometry().right() + 1, m_button->y()));
    send(m_button, QEvent::Leave);
    // The pause must be shorter than the menu's hide delay and the later waits longer. Entering
    // the menu after 40 ms has to cancel the pending hide; if it did not, the menu would be gone
    // after the next 250 ms.
    QTest::qWait(40);
    send(menu, QEvent::Enter);
    QTest::qWait(250);
    QVERIFY(menu->isVisible());
    send(menu, QEvent::Leave);
    QTest::qWait(250);
    QVERIFY(!menu->isVisible());
}

void TestBoardStudentText::choiceReachesTypedText_data()
{
    // The size labels count from big to small: 1 is 60, 2 is 40 and 3 is 28.
    QTest::addColumn<QString>("sizeLabel");
    QTest::addColumn<int>("colourIndex");
    QTest::addColumn<int>("size");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("big green") << "radio_style_1" << 0 << 60 << QRgb(0xFF1EC864);
    // The student's menu has grey at 3 and yellow at 4.
    QTest::newRow("small grey") << "radio_style_3" << 3 << 28 << QRgb(0xFFA9A9A9);
    QTest::newRow("middle yellow") << "radio_style_2" << 4 << 40 << QRgb(0xFFFAE232);
}

void TestBoardStudentText::choiceReachesTypedText()
{
    QFETCH(QString, sizeLabel);
    QFETCH(int, colourIndex);
    QFETCH(int, size);
    QFETCH(QRgb, colour);
    m_button->attachController(false);
    QSignalSpy selected(m_button, &BoardStudentText::SigSelected);
    send(m_button, QEvent::Enter);
    QTest::mouseClick(menuChild(sizeLabel), Qt::LeftButton);
    QTest::mouseClick(menuChild(QStringLiteral("radio_color_%1").arg(colourIndex)), Qt::LeftButton);
    QCOMPARE(CanvasConfig::instance()->textColor(), colour);
    QCOMPARE(CanvasConfig::instance()->textSize(), size);
    QCOMPARE(CanvasConfig::instance()->penWidth(), 4);
    QCOMPARE(slideScene()->shapeType(), 7);
    // One signal for the size and one for the colour: each menu choice counts as choosing the
    // tool.
    QCOMPARE(selected.count(), 2);
    QCOMPARE(iconStyle(), QLatin1String(kSelectedIcon));
    QVERIFY(m_button->menu()->isVisible()); // the menu stays open for the next choice

    // The press goes through the native window, so Qt finds the widget under the point as it does
    // for a real mouse. The window handle exists because init() has shown the panel. The point is
    // mapped from the viewport to the window and lies above y 300, where the open menu begins.
    QWindow *window = m_panel->windowHandle();
    const QPoint at = window->mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(150, 120)));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClicks(m_view, QStringLiteral("abc"));
    const QList<QGraphicsItem *> items = slideScene()->shapeItems();
    // One click must make one text item, and typing must add to it rather than start others.
    QCOMPARE(items.size(), 1);
    auto *text = dynamic_cast<ShapeText *>(items.first());
    QVERIFY(text);
    QCOMPARE(text->defaultTextColor().rgba(), colour);
    QCOMPARE(text->textSize(), size);
}

void TestBoardStudentText::attachingStartsAgainFromMiddleRed_data()
{
    QTest::addColumn<bool>("cloud");
    QTest::newRow("class deck") << false;
    QTest::newRow("cloud deck") << true;
}

void TestBoardStudentText::attachingStartsAgainFromMiddleRed()
{
    QFETCH(bool, cloud);
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    PPTCanvasController *bound = cloud ? factory->cloudPPTController() : factory->pptController();
    // init() gave only the class deck a view, so the cloud deck needs one here before view() is
    // used.
    bound->canvasView(m_panel.get(), QStringLiteral("ppt"));
    CanvasScene *scene = bound->view()->canvasScene();
    scene->setShapeType(3);
    // Moves the menu away from the middle size and red first; otherwise the marks checked below
    // could simply be left from the start.
    QTest::mouseClick(menuChild(QStringLiteral("radio_style_1")), Qt::LeftButton);
    QTest::mouseClick(menuChild(QStringLiteral("radio_color_5")), Qt::LeftButton);
    // Created after the two menu clicks, so it counts only what binding emits.
    QSignalSpy selected(m_button, &BoardStudentText::SigSelected);

    m_button->attachController(cloud);

    QCOMPARE(m_button->controller(), static_cast<IToolbar *>(bound));
    // The menu marks the middle size and red again.
    QVERIFY(menuChild(QStringLiteral("radio_style_2"))
                ->styleSheet()
                .contains(QLatin1String("#F09035")));
    QVERIFY(menuChild(QStringLiteral("radio_color_2"))
                ->styleSheet()
                .contains(QLatin1String("red_select.png")));
    QCOMPARE(CanvasConfig::instance()->textColor(), QRgb(0xFFFD5722));
    QCOMPARE(CanvasConfig::instance()->penWidth(), 4);
    // The scene keeps its own colour and size beside CanvasConfig, so both are checked.
    QCOMPARE(scene->textColor().rgba(), QRgb(0xFFFD5722));
    QCOMPARE(scene->textSize(), 40);
    // Binding is not the student's choice: the tool and the look stay as they were.
    QCOMPARE(scene->shapeType(), 3);
    QCOMPARE(selected.count(), 0);
    QCOMPARE(iconStyle(), QLatin1String(kSelectedIcon)); // from the menu choices above
}

void TestBoardStudentText::clickShowsTheChoiceBeforeTheToolChanges_data()
{
    QTest::addColumn<bool>("bound");
    QTest::newRow("bound to the slides") << true;
    QTest::newRow("no slide canvas") << false;
}

void TestBoardStudentText::clickShowsTheChoiceBeforeTheToolChanges()
{
    QFETCH(bool, bound);
    if (bound)
        m_button->attachController(false);
    // The other buttons are reset on SigSelected; the text tool comes after that.
    QList<int> toolWhenSelected;
    QStringList lookWhenSelected;
    // The slot runs inside the click, at the moment of the signal, and so records the state
    // between the two steps. It holds references to local lists while the connection lasts until
    // the button is deleted, so the button must not emit SigSelected after this function returns.
    connect(m_button, &BoardStudentText::SigSelected, this, [&] {
        toolWhenSelected << slideScene()->shapeType();
        lookWhenSelected << iconStyle();
    });

    QTest::mouseClick(m_button, Qt::LeftButton);

    // A single entry of 3 means one signal, sent while the old tool was still set; a button that
    // changed the tool first would give 7 when bound.
    QCOMPARE(toolWhenSelected, QList<int> { 3 });
    QCOMPARE(lookWhenSelected, QStringList { QLatin1String(kSelectedIcon) });
    QCOMPARE(slideScene()->shapeType(), bound ? 7 : 3);

    // A menu choice without a slide canvas still sets what the next text will be.
    QTest::mouseClick(menuChild(QStringLiteral("radio_color_1")), Qt::LeftButton);
    QCOMPARE(CanvasConfig::instance()->textColor(), QRgb(0xFF00A2FF));
    QCOMPARE(CanvasConfig::instance()->penWidth(), 4);
    QCOMPARE(toolWhenSelected.size(), 2);
    m_button->resetStyle();
    QCOMPARE(iconStyle(), QLatin1String(kNormalIcon));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestBoardStudentText)
#include "tst_boardstudenttext.moc"
