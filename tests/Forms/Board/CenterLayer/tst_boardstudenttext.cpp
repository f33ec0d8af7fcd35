// The student's floating text button: its menu opens on hover and closes after the
// pointer leaves, and the size and colour chosen there reach the text the student types
// on the board.

#include "Forms/Board/CenterLayer/boardstudenttext.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/shapetext.h"
#include "Canvas/studenttextmenu.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

#include <memory>

class TestBoardStudentText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuOpensOnHoverAndHidesAfterLeaving();
    void choiceReachesTypedText_data();
    void choiceReachesTypedText();
    void attachingStartsAgainFromMiddleRed();

private:
    static void send(QWidget *w, QEvent::Type type)
    {
        QEvent e(type);
        QCoreApplication::sendEvent(w, &e);
    }
    QWidget *menuChild(const QString &name) const
    {
        return m_button->menu()->findChild<QWidget *>(name);
    }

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
    CanvasConfig::instance()->setLayoutReady(true);
    CanvasConfig::instance()->setTextColor(0xFFFD5722);
    CanvasConfig::instance()->setTextSize(40);

    m_panel = std::make_unique<QWidget>();
    m_panel->resize(700, 480);
    CanvasController *board = CanvasControllerFactory::instance()->boardController();
    m_view = board->canvasView(m_panel.get(), QStringLiteral("board"));
    m_view->setGeometry(100, 0, 600, 400);
    board->loadPage(0);
    m_button = new BoardStudentText(m_panel.get());
    m_button->setGeometry(10, 300, 48, 48);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    // The teacher lets the student draw.
    emit StudentBoardManager::instance()->onChangePenAuth(true, 7);
}

void TestBoardStudentText::cleanup()
{
    emit StudentBoardManager::instance()->onChangePenAuth(false, 7);
    m_panel.reset();
}

void TestBoardStudentText::menuOpensOnHoverAndHidesAfterLeaving()
{
    StudentTextMenu *menu = m_button->menu();
    QVERIFY(!menu->isVisible());
    send(m_button, QEvent::Enter);
    QVERIFY(menu->isVisible());
    // Beside the button.
    QCOMPARE(menu->x(), m_button->geometry().right() + 1);
    send(m_button, QEvent::Leave);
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
    send(m_button, QEvent::Enter);
    QTest::mouseClick(menuChild(sizeLabel), Qt::LeftButton);
    QTest::mouseClick(menuChild(QStringLiteral("radio_color_%1").arg(colourIndex)), Qt::LeftButton);
    QCOMPARE(CanvasConfig::instance()->textColor(), colour);
    QCOMPARE(CanvasConfig::instance()->textSize(), size);
    QCOMPARE(CanvasConfig::instance()->penWidth(), 4);
    QCOMPARE(m_view->canvasScene()->shapeType(), 7);

    QWindow *window = m_panel->windowHandle();
    const QPoint at = window->mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(150, 120)));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClicks(m_view, QStringLiteral("abc"));
    const QList<QGraphicsItem *> items = m_view->canvasScene()->shapeItems();
    QCOMPARE(items.size(), 1);
    auto *text = dynamic_cast<ShapeText *>(items.first());
    QVERIFY(text);
    QCOMPARE(text->defaultTextColor().rgba(), colour);
    QCOMPARE(text->textSize(), size);
}

void TestBoardStudentText::attachingStartsAgainFromMiddleRed()
{
    QTest::mouseClick(menuChild(QStringLiteral("radio_style_1")), Qt::LeftButton);
    QTest::mouseClick(menuChild(QStringLiteral("radio_color_5")), Qt::LeftButton);
    m_button->setChecked(true);
    m_button->attachController(false);
    QVERIFY(!m_button->isChecked());
    QCOMPARE(m_button->menu()->markedFontSize(), 40);
    QCOMPARE(m_button->menu()->markedColor(), 2);
    QCOMPARE(CanvasConfig::instance()->textColor(), QRgb(0xFFFD5722));
    QCOMPARE(CanvasConfig::instance()->textSize(), 40);
    QCOMPARE(m_button->controller(),
             static_cast<CanvasController *>(CanvasControllerFactory::instance()->pptController()));
    m_button->attachController(true);
    QCOMPARE(
        m_button->controller(),
        static_cast<CanvasController *>(CanvasControllerFactory::instance()->cloudPPTController()));
}

QTEST_MAIN(TestBoardStudentText)
#include "tst_boardstudenttext.moc"
