// The tool bar's choices reach the canvas of the board: pick a tool or colour on the bar,
// draw on the page, and the shape shows the choice.

#include "Forms/Board/board.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/erasermenu.h"
#include "Canvas/ishapebase.h"
#include "Canvas/penmenu.h"
#include "Canvas/shapetext.h"
#include "Canvas/tabmenu.h"
#include "Canvas/textmenu.h"
#include "Canvas/toolbar.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include "widgets/onlywidget.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QWindow>

#include <memory>

// Qt Test runs init() and cleanup() around each row of a test, so every row gets its own page, bar
// and board and can count shapes from an empty canvas. A typical test picks something in a menu
// found under the page, draws through the window with drawStroke(), then reads the result back
// from the scene. The room, the user and the canvas configuration are singletons that outlive the
// page, so init() has to set them again before it builds any widget.
class TestBoardToolbar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void penColourReachesTheStroke_data();
    void penColourReachesTheStroke();
    void penStyleAndThicknessReachTheShape_data();
    void penStyleAndThicknessReachTheShape();
    void eraserEntryArmsTheEraser();
    void clearEntryEmptiesThePageForEveryone();
    void toolButtonsSetTheShapeType_data();
    void toolButtonsSetTheShapeType();
    void undoFollowsTheCanvas();
    void textChoiceReachesTypedText_data();
    void textChoiceReachesTypedText();
    void videoButtonAsksWithTheVideoDialog();
    void rosterButtonOpensTheRoster();
    void quizContestNeedsQuizzes_data();
    void quizContestNeedsQuizzes();
    void boardEntriesOpenTheCoursewareDialog_data();
    void boardEntriesOpenTheCoursewareDialog();

private:
    // The tool bar's menus are children of the window it was given.
    template<typename Menu>
    Menu *toolMenu() const
    {
        return OnlyWidget::under<Menu>(m_page.get());
    }
    CanvasView *view() const { return m_board->controller()->view(); }
    // Gives null for a name the bar doesn't have. Callers use the result at once, so the names
    // must match the bar's object names exactly.
    QPushButton *button(const char *name) const
    {
        return m_toolBar->findChild<QPushButton *>(QLatin1String(name));
    }
    void drawStroke();
    // QVERIFY2 returns from this helper alone: a missing entry is recorded as a failure, but the
    // calling test carries on with its next line.
    void clickMenuEntry(QWidget *menu, const QString &name) const
    {
        QWidget *entry = menu->findChild<QWidget *>(name);
        QVERIFY2(entry, qPrintable(name));
        QTest::mouseClick(entry, Qt::LeftButton);
    }

    // The only owner among these members. The bar and the board are built on this page, and init()
    // points the two raw pointers at new ones before the next row.
    std::unique_ptr<QWidget> m_page;
    ToolBar *m_toolBar = nullptr;
    Board *m_board = nullptr;
};

void TestBoardToolbar::init()
{
    // The room is reset first, so that the role and model set below are what the bar and the board
    // find when they are constructed.
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
    // Style 0 makes the pen draw a free stroke. The setting lives in a singleton, so without this
    // line a style chosen by an earlier row would decide what drawStroke() draws.
    CanvasConfig::instance()->setPenStyle(0);

    m_page = std::make_unique<QWidget>();
    m_page->resize(640, 480);
    m_toolBar = new ToolBar(m_page.get());
    m_toolBar->setupMenus(m_page.get(), 0);
    m_board = new Board(m_page.get(), m_toolBar);
    // The board covers the page down to y = 400 and the bar starts at y = 410, so a drag on the
    // canvas can't land on the bar.
    m_board->setGeometry(0, 0, 640, 400);
    m_toolBar->move(20, 410);
    // Shown last, with everything in place: drawStroke() needs the page's native window. A failure
    // here makes Qt Test skip the test function.
    QVERIFY(ClassroomLayout::show(m_page.get()));
}

void TestBoardToolbar::cleanup()
{
    m_page.reset();
}

// Draws one diagonal drag. The events go to the window rather than to the canvas, so Qt itself
// picks the widget under the pointer, as it does for a real mouse.
void TestBoardToolbar::drawStroke()
{
    QWidget *canvas = view()->viewport();
    QWindow *window = m_page->windowHandle();
    // Takes a point of the canvas viewport through screen coordinates into the window's own,
    // wherever the board places its view.
    const auto at = [&](const QPoint &p) {
        return window->mapFromGlobal(canvas->mapToGlobal(p));
    };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(QPoint(60, 60)));
    // Six moves of (20, 12) each: the last is at (60 + 120, 60 + 72) = (180, 132), the point where
    // the button is released.
    for (int i = 1; i <= 6; ++i)
        QTest::mouseMove(window, at(QPoint(60 + 20 * i, 60 + 12 * i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(QPoint(180, 132)));
}

// The index is the number at the end of the colour entry's object name. The colours carry full
// alpha because rgba(), which they are compared with, includes it.
void TestBoardToolbar::penColourReachesTheStroke_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("white") << 0 << QRgb(0xFFFFFFFF);
    QTest::newRow("blue") << 3 << QRgb(0xFF00A2FF);
    QTest::newRow("green") << 7 << QRgb(0xFF1EC864);
    QTest::newRow("purple") << 11 << QRgb(0xFF9000B3);
}

void TestBoardToolbar::penColourReachesTheStroke()
{
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    // Starts from the select tool, so the checked pen button below proves that the colour click
    // armed the pen.
    button("radio_select")->click();
    QTest::mouseClick(
        toolMenu<PenMenu>()->findChild<QWidget *>(QStringLiteral("radio_color_%1").arg(index)),
        Qt::LeftButton);
    QVERIFY(button("radio_pen")->isChecked());
    drawStroke();
    const QList<QGraphicsItem *> items = view()->canvasScene()->shapeItems();
    // The page began empty, so one item means that the whole drag became a single shape.
    QCOMPARE(items.size(), 1);
    IShapeBase *stroke = IShapeBase::fromItem(items.first());
    QVERIFY(stroke);
    QCOMPARE(stroke->pen().color().rgba(), colour);
}

// In these rows the shape type is the style index plus 2, and the width is 1 doubled once per
// thickness index: style 3 gives type 5, thickness 3 gives width 8. The last two rows pair unequal
// indexes, so a mix-up of the two choices would show.
void TestBoardToolbar::penStyleAndThicknessReachTheShape_data()
{
    QTest::addColumn<int>("styleIndex");
    QTest::addColumn<int>("thicknessIndex");
    QTest::addColumn<int>("shapeType");
    QTest::addColumn<int>("width");
    QTest::newRow("free stroke, 1") << 0 << 0 << 2 << 1;
    QTest::newRow("line, 2") << 1 << 1 << 3 << 2;
    QTest::newRow("ellipse, 4") << 2 << 2 << 4 << 4;
    QTest::newRow("rectangle, 8") << 3 << 3 << 5 << 8;
    QTest::newRow("line, 8") << 1 << 3 << 3 << 8;
    QTest::newRow("rectangle, 1") << 3 << 0 << 5 << 1;
}

void TestBoardToolbar::penStyleAndThicknessReachTheShape()
{
    QFETCH(int, styleIndex);
    QFETCH(int, thicknessIndex);
    QFETCH(int, shapeType);
    QFETCH(int, width);
    // From another tool: the choices arm the pen themselves.
    button("radio_select")->click();
    PenMenu *menu = toolMenu<PenMenu>();
    clickMenuEntry(menu, QStringLiteral("radio_style_%1").arg(styleIndex));
    clickMenuEntry(menu, QStringLiteral("radio_thickness_%1").arg(thicknessIndex));
    QVERIFY(button("radio_pen")->isChecked());
    CanvasScene *scene = view()->canvasScene();
    // The scene must already hold the type before anything is drawn; the drawn shape's own type is
    // compared separately below.
    QCOMPARE(scene->shapeType(), shapeType);

    drawStroke();
    const QList<QGraphicsItem *> items = scene->shapeItems();
    QCOMPARE(items.size(), 1);
    IShapeBase *shape = IShapeBase::fromItem(items.first());
    QVERIFY(shape);
    QCOMPARE(int(shape->shapeType()), shapeType);
    // Widths are chosen in page units; the scene draws them at its own scale.
    QCOMPARE(qRound(scene->toPageLength(shape->pen().widthF())), width);
}

void TestBoardToolbar::eraserEntryArmsTheEraser()
{
    button("radio_select")->click();
    QVERIFY(button("radio_select")->isChecked());
    // Clears what the click on select may have recorded, so the count of 1 below belongs to the
    // menu entry alone.
    RoomcoreTesting::clearEvents();
    EraserMenu *menu = toolMenu<EraserMenu>();
    // Opened first, so that the last check shows the entry closing the menu and not a menu that
    // was never open.
    menu->show();
    clickMenuEntry(menu, QStringLiteral("erase_menu_erase_label"));
    QVERIFY(button("radio_erase")->isChecked());
    // The entry is not one of the bar's buttons, so this checks that the bar released the select
    // tool when the eraser was armed.
    for (const char *other : { "radio_mouse", "radio_select", "radio_pen", "radio_text" })
        QVERIFY2(!button(other)->isChecked(), other);
    QCOMPARE(view()->canvasScene()->shapeType(), 1);
    QCOMPARE(RoomcoreTesting::eventNames().count(QStringLiteral("LiveClickEraser")), 1);
    QVERIFY(!menu->isVisible());
}

void TestBoardToolbar::clearEntryEmptiesThePageForEveryone()
{
    button("radio_select")->click();
    button("radio_pen")->click();
    drawStroke();
    QCOMPARE(view()->canvasScene()->shapeItems().size(), 1);
    // Reads the journal afresh at each call: once before the menu is used, to show that drawing
    // sends no clear, and once after.
    const auto clears = [] {
        QVector<SyncMessage> found;
        for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages()) {
            if (message.type == QLatin1String("clear"))
                found.append(message);
        }
        return found;
    };
    QVERIFY(clears().isEmpty());

    EraserMenu *menu = toolMenu<EraserMenu>();
    menu->show();
    clickMenuEntry(menu, QStringLiteral("erase_menu_clear_label"));
    QVERIFY(view()->canvasScene()->shapeItems().isEmpty());
    QVERIFY(!menu->isVisible());
    // The others are told to clear the page on show, and only that one.
    const QVector<SyncMessage> sent = clears();
    // Compared before first() is called, which needs a non-empty list. The default of -1 keeps a
    // message without a page number from passing as page 0.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body.value(QStringLiteral("page")).toInt(-1), 0);
}

void TestBoardToolbar::toolButtonsSetTheShapeType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shapeType");
    QTest::newRow("mouse") << "radio_mouse" << 9;
    QTest::newRow("select") << "radio_select" << 0;
    QTest::newRow("eraser") << "radio_erase" << 1;
    QTest::newRow("text") << "radio_text" << 7;
}

void TestBoardToolbar::toolButtonsSetTheShapeType()
{
    QFETCH(QString, name);
    QFETCH(int, shapeType);
    // The whiteboard offers no mouse tool; the bar routes it alike where it is offered.
    button(name.toLatin1().constData())->setEnabled(true);
    // click() does nothing on a disabled button, so the enabling above is what lets the mouse row
    // run.
    button(name.toLatin1().constData())->click();
    QCOMPARE(view()->canvasScene()->shapeType(), shapeType);
    // Back to the pen: the pen draws the shape of the configured style.
    CanvasConfig::instance()->setPenStyle(2);
    button("radio_pen")->click();
    QCOMPARE(view()->canvasScene()->shapeType(), 4);
    // A failed comparison above returns before this line; init() sets the style to 0 again in any
    // case.
    CanvasConfig::instance()->setPenStyle(0);
}

// One stroke is one undo step: a single undo empties the page and leaves nothing more to take
// back, so the button goes disabled.
void TestBoardToolbar::undoFollowsTheCanvas()
{
    button("radio_select")->click();
    button("radio_pen")->click();
    QPushButton *undo = button("btn_undo");
    drawStroke();
    QVERIFY(undo->isEnabled());
    undo->click();
    QCOMPARE(view()->canvasScene()->shapeItems().size(), 0);
    QVERIFY(!undo->isEnabled());
}

// The text menu numbers its colours apart from the pen menu: the green at index 0 here is at index
// 7 there. In these rows a higher size index means smaller text: 0 is 60, 3 is 36 and 5 is 20.
void TestBoardToolbar::textChoiceReachesTypedText_data()
{
    QTest::addColumn<int>("colourIndex");
    QTest::addColumn<int>("sizeIndex");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("size");
    QTest::newRow("green, 60") << 0 << 0 << QRgb(0xFF1EC864) << 60;
    QTest::newRow("yellow, 20") << 3 << 5 << QRgb(0xFFFAE232) << 20;
    QTest::newRow("grey, 36") << 4 << 3 << QRgb(0xFFA9A9A9) << 36;
}

void TestBoardToolbar::textChoiceReachesTypedText()
{
    QFETCH(int, colourIndex);
    QFETCH(int, sizeIndex);
    QFETCH(QRgb, colour);
    QFETCH(int, size);
    // From another tool: the choice itself arms the text tool.
    button("radio_select")->click();
    TextMenu *menu = toolMenu<TextMenu>();
    // Searched under the text menu and not the whole page, because the pen menu names its entries
    // radio_color_N as well.
    QTest::mouseClick(menu->findChild<QWidget *>(QStringLiteral("radio_color_%1").arg(colourIndex)),
                      Qt::LeftButton);
    QVERIFY(button("radio_text")->isChecked());
    menu->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(sizeIndex);
    QCOMPARE(view()->canvasScene()->shapeType(), 7);

    QWidget *canvas = view()->viewport();
    QWindow *window = m_page->windowHandle();
    const QPoint at = window->mapFromGlobal(canvas->mapToGlobal(QPoint(100, 100)));
    // A press and release at the same point, without a drag, starts the text.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    // The keys go to the view, which passes them to its scene and so to the item that has the
    // focus.
    QTest::keyClicks(view(), QStringLiteral("hello"));
    const QList<QGraphicsItem *> items = view()->canvasScene()->shapeItems();
    QCOMPARE(items.size(), 1);
    auto *text = dynamic_cast<ShapeText *>(items.first());
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("hello"));
    QCOMPARE(text->defaultTextColor().rgba(), colour);
    QCOMPARE(text->textSize(), size);
}

void TestBoardToolbar::videoButtonAsksWithTheVideoDialog()
{
    QMap<int, VideoInfo> videos;
    for (int i = 0; i < 2; ++i) {
        VideoInfo info;
        info.name = QStringLiteral("lesson %1").arg(i);
        videos.insert(i, info);
    }
    TeacherLocalVideoManager::instance()->setVideoMap(videos);
    QString asked;
    // Queued before the event is sent, because the dialog runs its own event loop inside that
    // call. The timer fires in that loop, notes the name and closes the dialog; with no dialog
    // open, the name stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&asked] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            asked = dialog->objectName();
            dialog->reject();
        }
    });
    QWidget *video = button("btn_video");
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), video->mapToGlobal(QPoint(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The bar was built with no videos; the teacher's list arrived since.
    video->setEnabled(true);
    // sendEvent() returns once the release has been handled, after the dialog's loop has ended, so
    // the name can be compared straight away.
    QCoreApplication::sendEvent(video, &release);
    QCOMPARE(asked, QStringLiteral("VideoSelectDialog"));
}

void TestBoardToolbar::rosterButtonOpensTheRoster()
{
    button("btn_roster")->click();
    QWidget *roster = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("RosterDialog"))
            roster = w;
    }
    QVERIFY(roster);
    QVERIFY(roster->isVisible());
    // The same button closes the roster again. The dialog is hidden and not destroyed, so the test
    // can still read it and deletes it itself.
    button("btn_roster")->click();
    QVERIFY(!roster->isVisible());
    delete roster;
}

void TestBoardToolbar::quizContestNeedsQuizzes_data()
{
    QTest::addColumn<int>("quizzes");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no quiz") << 0 << false;
    QTest::newRow("two quizzes") << 2 << true;
}

void TestBoardToolbar::quizContestNeedsQuizzes()
{
    QFETCH(int, quizzes);
    QFETCH(bool, enabled);
    DataCenter::instance()->getClassroomModel()->quizList.resize(quizzes);
    // The bar from init() was built while the quiz list was still empty, so a second bar and board
    // are built on the same page after the list is resized.
    auto *bar = new ToolBar(m_page.get());
    bar->setupMenus(m_page.get(), 0);
    new Board(m_page.get(), bar);
    QCOMPARE(bar->tabMenu()->entry(TabQuizContest)->isEnabled(), enabled);
}

// The entry travels as an int and is cast back to TabType at the click. The chess row expects the
// puzzle address, which the test puts in secondChessUrl, and not the free one in chessUrl.
void TestBoardToolbar::boardEntriesOpenTheCoursewareDialog_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::newRow("Go board") << int(TabGoBoard) << QStringLiteral("https://go.example/#/board")
                              << QStringLiteral("weiqi title");
    QTest::newRow("chess board") << int(TabChessBoard)
                                 << QStringLiteral("https://chess.example/#/puzzle")
                                 << QStringLiteral("chess title");
}

void TestBoardToolbar::boardEntriesOpenTheCoursewareDialog()
{
    QFETCH(int, entry);
    QFETCH(QString, url);
    QFETCH(QString, title);
    auto model = DataCenter::instance()->getClassroomModel();
    // The room's three board pages: chess (free and puzzle) and Go.
    model->chessUrl = QStringLiteral("https://chess.example/#/free");
    model->secondChessUrl = QStringLiteral("https://chess.example/#/puzzle");
    model->weiqiUrl = QStringLiteral("https://go.example/#/board");
    QString asked;
    QString shownUrl;
    QString shownTitle;
    // The dialog runs modally: look at it from inside its own loop, then close it.
    QTimer watcher;
    // Fires every 10 ms and returns until a modal dialog is up, so it doesn't matter how soon the
    // dialog appears. The fields are read before reject(), while the dialog is still open. The
    // timer is declared after the strings it fills and so is destroyed before them.
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        asked = dialog->objectName();
        shownUrl = dialog->findChild<QLineEdit *>(QStringLiteral("url"))->text();
        shownTitle = dialog->findChild<QLineEdit *>(QStringLiteral("content"))->text();
        dialog->reject();
    });
    watcher.start(10);
    QTest::mouseClick(m_toolBar->tabMenu()->entry(TabType(entry)), Qt::LeftButton);
    // Keeps the event loop running until the name arrives, in case the dialog opens after the
    // click has returned. The address and title are filled in the same callback, so they need no
    // wait.
    QTRY_COMPARE(asked, QStringLiteral("SelectCoursewareDialog"));
    QCOMPARE(shownUrl, url);
    QCOMPARE(shownTitle, title);
}

QTEST_MAIN(TestBoardToolbar)
#include "tst_boardtoolbar.moc"
