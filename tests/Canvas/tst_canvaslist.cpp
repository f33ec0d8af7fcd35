// The practice list of canvases: sizes, paging, scrolling, which canvas an operation
// reaches and what the list emits.
#include "canvastestsupport.h"

#include "Canvas/canvaslist.h"
#include "Canvas/markbutton.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapetext.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <glog/logging.h>

#include <algorithm>
#include <memory>

using namespace CanvasTest;

namespace {

// Also the expected order in the stack: showList() adds each id at its own index. The list has to
// stay sorted, because readinessIsRelayedOnce() compares it with sorted ids. "c9" must stay out of
// it, as the tests use that id for an unknown canvas.
const QStringList ThreeIds = { QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2") };

// A list of canvases laid into a page, as the practice page hosts it; the size is that of
// the list's viewport, which the canvases fill beside the scroll bar.
struct ShownList
{
    // Owns the list through Qt's parent-child tree, so the list and its canvases go when this
    // struct does.
    std::unique_ptr<QWidget> page;
    // Not owned here and valid only as long as page lives. Null when the window was not exposed,
    // which is why the tests check it before anything else.
    CanvasList *list = nullptr;
};

// Shows an empty list first and adds the canvases afterwards, so they arrive in a list that
// already has its size. It returns without waiting for the layout to settle; callers poll
// laidOut() before they rely on positions. When the window is not exposed, the result is an empty
// ShownList.
ShownList showList(const QSize &size, const QStringList &ids)
{
    ShownList shown;
    shown.page = std::make_unique<QWidget>();
    shown.list = new CanvasList(shown.page.get());
    // The list is made wider by the scroll bar's width, so that the viewport is left with exactly
    // size.width() once the stack is taller than the list. Without this the heights derived from
    // the width would all be off.
    const int scrollBarWidth = shown.list->verticalScrollBar()->sizeHint().width();
    shown.list->setGeometry(0, 0, size.width() + scrollBarWidth, size.height());
    shown.page->resize(shown.list->size());
    shown.page->show();
    if (!QTest::qWaitForWindowExposed(shown.page.get()))
        return {};
    for (int i = 0; i < ids.size(); ++i)
        shown.list->addCanvas(ids.at(i), i);
    return shown;
}

// Laid out and settled: the scroll bar comes or goes a moment after the content has grown,
// and the canvases follow the width it leaves.
bool laidOut(CanvasList *list)
{
    // Meant for polling with QTRY_VERIFY. It compares the state the scroll bar should have with
    // the one it has, and the content's width with the viewport's, so the moment between growing
    // and re-laying counts as not settled. A list without canvases is never laid out by this
    // measure, since findChild() then returns null.
    const QWidget *content = list->widget();
    const bool needsScrollBar = content->height() > list->viewport()->height();
    // Laid out, a canvas has the fixed height of a paper page.
    const auto *canvas = list->widget()->findChild<CanvasView *>();
    return canvas && canvas->minimumHeight() > 0 && list->isAllReady()
        && content->width() == list->viewport()->width()
        && list->verticalScrollBar()->isVisible() == needsScrollBar;
}

// Counts strokes, texts and images; answer areas are not among the shape items. The id must be one
// that the list holds, because the canvas is used without a check.
int itemCount(CanvasList *list, const QString &canvasId)
{
    return list->canvas(canvasId)->canvasScene()->shapeItems().size();
}

// The mark type of the canvas's answer-area button; -1 without one.
int answerMark(CanvasList *list, const QString &canvasId)
{
    // Searches all scene items, because the buttons are not in shapeItems(). The first button
    // found decides, so the answer is only definite on a canvas with a single answer area.
    const QList<QGraphicsItem *> items = list->canvas(canvasId)->canvasScene()->items();
    for (QGraphicsItem *item : items) {
        if (auto *button = dynamic_cast<MarkButton *>(item))
            return button->markType();
    }
    return -1;
}

// A received stroke of a student, replayed as the controllers do.
void replayStroke(ICanvasControl *control, const QString &canvasId, int id)
{
    // The end repeats the point of the last move, so the stroke has two distinct points. The id is
    // given at the beginning only; the move and the end refer to the stroke by canvas. With an
    // unknown canvas id the whole sequence is expected to leave no trace.
    control->beginDrawPoint(canvasId, 0, 2, id, QPointF(100, 100), 4, false);
    control->moveDrawPoint(canvasId, 0, QPointF(200, 150), 4, false);
    control->endDrawPoint(canvasId, 0, 2, QPointF(200, 150), 4, false);
}

// The plain text of the canvas's text item with this id; empty without one.
QString textOf(CanvasList *list, const QString &canvasId, int id)
{
    // A failed cast gives null and ends the condition early, so shape is dereferenced only once it
    // is known to be a text.
    for (QGraphicsItem *item : list->canvas(canvasId)->canvasScene()->shapeItems()) {
        IShapeBase *shape = IShapeBase::fromItem(item);
        if (auto *text = dynamic_cast<ShapeText *>(shape); text && shape->id() == id)
            return text->toPlainText();
    }
    return {};
}

// The id is fixed at 6, so a second record from here speaks of the same text as the first. The
// change test depends on that: it adds "before" and then handles "after" under one id.
CanvasProtocolPtr textRecord(const QString &words, const QRectF &pageRect)
{
    return std::make_shared<CanvasTextProtocol>(6, pageRect, words, 40, QColor(Qt::blue), false);
}

// Empty when the canvas is laid out as a whole paper page at this width and its page fills
// it from top to foot, so that the pointer and the background meet the page where they are
// shown; otherwise what is wrong.
QString wholePageFault(CanvasView *view, int width)
{
    // The height is cut, not rounded: 930 wide gives 1315.5 and so 1315, 400 wide gives 565.8 and
    // so 565.
    const int canvasHeight = static_cast<int>(width * 1754.0 / 1240.0);
    if (view->size() != QSize(width, canvasHeight))
        return QStringLiteral("%1 is %2 x %3")
            .arg(view->objectName())
            .arg(view->width())
            .arg(view->height());
    // Maps the scene's page into viewport pixels. The foot gets a wider tolerance than the top
    // because cutting the height can already cost it almost a pixel. The fault comes back as text
    // so that a failing QCOMPARE against an empty string prints which canvas is wrong and by how
    // much.
    const QRectF shown = view->viewportTransform().mapRect(view->canvasScene()->sceneRect());
    if (qAbs(shown.top()) > 1 || qAbs(shown.bottom() - canvasHeight) > 1.5)
        return QStringLiteral("%1 shows its page from %2 to %3 of %4")
            .arg(view->objectName())
            .arg(shown.top())
            .arg(shown.bottom())
            .arg(canvasHeight);
    return {};
}

// Turns the current canvas into its id through the object name, with an empty string when there is
// none, so that rows can compare plain strings.
QString currentId(CanvasList *list)
{
    CanvasView *current = list->currentCanvas();
    return current ? current->objectName() : QString();
}

// Collects the texts of glog warnings while it is registered. glog keeps the bare pointer, so a
// sink has to be removed before it goes out of scope.
class WarningSink : public google::LogSink
{
public:
    using google::LogSink::send;
    // Overriding one overload of send() would hide the others, hence the using declaration above.
    // The message comes with its length and need not end in a null character, so the length is
    // passed on to fromUtf8().
    void send(google::LogSeverity severity, const char *, const char *, int,
              const google::LogMessageTime &, const char *message, size_t length) override
    {
        // An exact match on the severity: infos and errors are left out, so a test can compare the
        // whole list with the warnings it expects.
        if (severity == google::GLOG_WARNING)
            lines << QString::fromUtf8(message, static_cast<int>(length));
    }
    QStringList lines;
};

} // namespace

// Qt Test runs initTestCase() first and then the other slots, calling a test once for each row of
// the _data slot that bears its name. Each test builds its own list, so none needs the canvases of
// another. What they share is the process-wide state set up in initTestCase(), above all the base
// width.
class TestCanvasList : public QObject
{
    Q_OBJECT

private slots:
    // Must come before any list is shown: the first canvas laid out in the process fixes the base
    // width, and here that has to be the board.
    void initTestCase();
    void canvasesArePaperPages_data();
    void canvasesArePaperPages();
    void everyCanvasShowsItsWholePage_data();
    void everyCanvasShowsItsWholePage();
    void operationsReachTheNamedCanvas_data();
    void operationsReachTheNamedCanvas();
    void currentCanvasIsInTheMiddle_data();
    void currentCanvasIsInTheMiddle();
    void toolOperationsReachTheCurrentCanvas_data();
    void toolOperationsReachTheCurrentCanvas();
    void shapeTypeIsTheCurrentCanvasTool();
    void settersReachEveryCanvas();
    void scrollToPagePosition_data();
    void scrollToPagePosition();
    void canvasOffsetBringsPointToMiddle_data();
    void canvasOffsetBringsPointToMiddle();
    void insertingKeepsCanvasInView_data();
    void insertingKeepsCanvasInView();
    void readinessIsRelayedOnce();
    void clearingReportsAllClearOnce_data();
    void clearingReportsAllClearOnce();
    void drawnRecordsLeaveThroughTheList();
    void tutoringReportsPointerAndScroll_data();
    void tutoringReportsPointerAndScroll();
    void tutoringPointerEnteringSaysWhereFirst();
    void backImageGoesToItsCanvas();
    void repeatedIdAddsNothing();
    void contentStyleSheetOnlyWhileEmpty();
    void emptyListAnswersDefaults();

private:
    // Kept as a member so that the board exists beside the lists during all tests, not just while
    // initTestCase() runs.
    std::unique_ptr<CanvasView> m_board;
};

void TestCanvasList::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant and needs these types registered to do so.
    // Without it the tests could not read a ShapeType or a view back from a recorded signal.
    qRegisterMetaType<CanvasProtocolPtr>();
    qRegisterMetaType<ShapeType>();
    qRegisterMetaType<QGraphicsView *>();
    setUpRoom(1);
    // The classroom's board canvas is laid out first and fixes the process's base width.
    m_board = showCanvas(QStringLiteral("board"), QSize(930, 523));
    QVERIFY(m_board);
    // The later tests use widths such as 620 and 1240 as well, so their canvases are shown at a
    // scale other than 1. At 620 the scale is 620 / 930, two thirds, and a mix-up of scene and
    // pixel units shows up.
    QCOMPARE(CanvasConfig::instance()->baseWidth(), 930);
}

void TestCanvasList::canvasesArePaperPages_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("canvasHeight");
    QTest::addColumn<int>("spacing");
    // The spacing grows with the width, 8 for 1240: 620 gives 4 and 930 gives 6.
    QTest::newRow("1240 wide") << 1240 << 1754 << 8;
    QTest::newRow("620 wide") << 620 << 877 << 4;
    QTest::newRow("930 wide, truncated") << 930 << 1315 << 6;
}

void TestCanvasList::canvasesArePaperPages()
{
    QFETCH(int, width);
    QFETCH(int, canvasHeight);
    QFETCH(int, spacing);
    ShownList shown = showList(QSize(width, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));

    QCOMPARE(list->viewport()->width(), width);
    // Spacing lies between canvases only, neither above the first nor below the last. At 620 wide
    // the content is 3 * 877 + 2 * 4 = 2639 high.
    QCOMPARE(list->widget()->size(), QSize(width, 3 * canvasHeight + 2 * spacing));
    for (int i = 0; i < ThreeIds.size(); ++i) {
        CanvasView *view = list->canvas(ThreeIds.at(i));
        // Canvas i starts at i * (height + spacing), so at 620 wide the tops are 0, 881 and 1762.
        // These three numbers return as scroll values throughout the tests below.
        QCOMPARE(view->geometry(), QRect(0, i * (canvasHeight + spacing), width, canvasHeight));
        QVERIFY(view->isVisible());
        // The scene keeps the process's page width, shown at the canvas's scale.
        const CanvasScene *scene = view->canvasScene();
        // The two factors are doubles, and QCOMPARE compares doubles with a small tolerance, so a
        // scale such as two thirds does not fail on rounding.
        QCOMPARE(scene->sceneRect().width() * view->viewScale(), double(width));
    }
    // The scroll range covers the whole stack.
    QCOMPARE(list->verticalScrollBar()->maximum(),
             3 * canvasHeight + 2 * spacing - list->viewport()->height());
}

void TestCanvasList::everyCanvasShowsItsWholePage_data()
{
    // Canvases are added to a shown list 620 wide, then one more is added or the list is
    // resized; "width" is the viewport width in the end.
    QTest::addColumn<QString>("step");
    // Read by the "add" rows only; -1 elsewhere merely fills the column.
    QTest::addColumn<int>("insertAt");
    QTest::addColumn<int>("width");
    // "none" matches no branch of the test, so the row checks the state right after the first
    // layout.
    QTest::newRow("added together") << "none" << -1 << 620;
    QTest::newRow("inserted at the top") << "add" << 0 << 620;
    QTest::newRow("inserted in the middle") << "add" << 1 << 620;
    QTest::newRow("appended") << "add" << 3 << 620;
    QTest::newRow("resized narrower") << "resize" << -1 << 400;
    QTest::newRow("resized wider") << "resize" << -1 << 1240;
    // The canvases get no layout while the list is hidden, so their sizes must come right when it
    // is shown again.
    QTest::newRow("added while hidden") << "hidden" << -1 << 620;
}

void TestCanvasList::everyCanvasShowsItsWholePage()
{
    QFETCH(QString, step);
    QFETCH(int, insertAt);
    QFETCH(int, width);
    // The hidden row starts with an empty list, because showList() would otherwise add the
    // canvases while the list is visible.
    const bool hidden = step == QLatin1String("hidden");
    ShownList shown = showList(QSize(620, 600), hidden ? QStringList() : ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    const int scrollBarWidth = list->verticalScrollBar()->sizeHint().width();
    if (hidden) {
        list->hide();
        for (int i = 0; i < ThreeIds.size(); ++i)
            list->addCanvas(ThreeIds.at(i), i);
        list->show();
    }
    // Settling first makes sure that the insertion or the resize below meets canvases which
    // already have their sizes, rather than being merged into the first layout.
    QTRY_VERIFY(laidOut(list));
    QStringList ids = ThreeIds;
    if (step == QLatin1String("add")) {
        list->addCanvas(QStringLiteral("new"), insertAt);
        // The expected order is kept in step with the insertion, so the loop at the end can check
        // every canvas, old and new, by its index.
        ids.insert(insertAt, QStringLiteral("new"));
    } else if (step == QLatin1String("resize")) {
        // As in showList(), the scroll bar's width is added. All widths used here still give a
        // stack taller than 600, at 400 for example 3 * 565 pixels, so the scroll bar stays.
        list->resize(width + scrollBarWidth, 600);
    }
    QTRY_VERIFY(laidOut(list));
    // Polled separately because laidOut() only says that the content and the viewport agree, not
    // that they have reached the requested width.
    QTRY_COMPARE(list->viewport()->width(), width);

    for (const QString &id : qAsConst(ids)) {
        CanvasView *view = list->canvas(id);
        QCOMPARE(wholePageFault(view, width), QString());
        // The layout holds the canvases and nothing else before them, so a layout index is also
        // the place in the list.
        QCOMPARE(list->widget()->layout()->indexOf(view), ids.indexOf(id));
    }
}

void TestCanvasList::operationsReachTheNamedCanvas_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("target");
    // The canvas on which the operation should show, or empty when it should show on none.
    QTest::addColumn<QString>("changed");
    QTest::newRow("stroke on the middle") << "stroke"
                                          << "c1"
                                          << "c1";
    QTest::newRow("stroke on the last") << "stroke"
                                        << "c2"
                                        << "c2";
    QTest::newRow("stroke on an unknown canvas") << "stroke"
                                                 << "c9"
                                                 << "";
    QTest::newRow("erase on the first") << "erase"
                                        << "c0"
                                        << "c0";
    QTest::newRow("erase on an unknown canvas") << "erase"
                                                << "c9"
                                                << "";
    QTest::newRow("answer area on the last") << "answer area"
                                             << "c2"
                                             << "c2";
    QTest::newRow("answer area on an unknown canvas") << "answer area"
                                                      << "c9"
                                                      << "";
    QTest::newRow("score on the middle") << "score"
                                         << "c1"
                                         << "c1";
    QTest::newRow("score on an unknown canvas") << "score"
                                                << "c9"
                                                << "";
    QTest::newRow("received shape on the middle") << "shape"
                                                  << "c1"
                                                  << "c1";
    QTest::newRow("received shape on an unknown canvas") << "shape"
                                                         << "c9"
                                                         << "";
    QTest::newRow("changed text on the last") << "shape change"
                                              << "c2"
                                              << "c2";
    QTest::newRow("changed text on an unknown canvas") << "shape change"
                                                       << "c9"
                                                       << "";
}

void TestCanvasList::operationsReachTheNamedCanvas()
{
    QFETCH(QString, operation);
    QFETCH(QString, target);
    QFETCH(QString, changed);
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    // The list is its own control, so the spies below hear what the list emits and not what a
    // single canvas does.
    ICanvasControl *control = list->canvasControl();
    QCOMPARE(control, static_cast<ICanvasControl *>(list));
    // The list in view is not the target: routing goes by id, not by position.
    QCOMPARE(currentId(list), QStringLiteral("c0"));

    // Every canvas starts with one stroke (id 5) and one answer area (question 1, mark 0).
    for (const QString &id : ThreeIds) {
        // Same ids on all three canvases, so an operation that searched by shape id alone could
        // hit the wrong one and be noticed.
        replayStroke(control, id, 5);
        control->addAnswerArea(id, 1, 0, QRectF(100, 100, 600, 400));
        // And a text (id 6) where a text is changed.
        if (operation == QLatin1String("shape change"))
            control->addShape(id, 0,
                              textRecord(QStringLiteral("before"), QRectF(100, 700, 300, 80)));
    }
    // Created after the preparation, so it records only what the operation itself sends.
    QSignalSpy erased(control, &ICanvasControl::onEraseShape);

    // The added shapes carry id 105, which no canvas has yet, so a delivered one appears as a
    // second item next to stroke 5. The added answer area is question 2 for the same reason, while
    // the score goes to the existing question 1.
    if (operation == QLatin1String("stroke"))
        replayStroke(control, target, 105);
    else if (operation == QLatin1String("erase"))
        control->eraseShape(target, 5, true, false);
    else if (operation == QLatin1String("answer area"))
        control->addAnswerArea(target, 2, 0, QRectF(100, 600, 600, 400));
    else if (operation == QLatin1String("score"))
        control->setQuestionScore(target, 1, 2);
    else if (operation == QLatin1String("shape"))
        control->addShape(
            target, 0,
            std::make_shared<CanvasPenProtocol>(
                false, 105, QColor(Qt::blue),
                std::vector<PointData> { PointData(100, 100, 4), PointData(300, 200, 4) }, 3));
    else if (operation == QLatin1String("shape change"))
        control->handleShape(target, 0,
                             textRecord(QStringLiteral("after"), QRectF(500, 900, 300, 80)));

    // All canvases are checked, not just the target: each row has to prove both that the named
    // canvas changed and that the other two did not.
    for (const QString &id : ThreeIds) {
        const bool isChanged = id == changed;
        const QList<QGraphicsItem *> &items = list->canvas(id)->canvasScene()->shapeItems();
        // Every item of the scene, since the mark buttons are counted here and shapeItems() does
        // not include them.
        const QList<QGraphicsItem *> all = list->canvas(id)->canvasScene()->items();
        const auto markButtons = std::count_if(all.cbegin(), all.cend(), [](QGraphicsItem *item) {
            return dynamic_cast<MarkButton *>(item) != nullptr;
        });
        if (operation == QLatin1String("stroke") || operation == QLatin1String("shape")) {
            QCOMPARE(items.size(), isChanged ? 2 : 1);
        } else if (operation == QLatin1String("shape change")) {
            // Two items everywhere, stroke and text: the change replaces the text's content under
            // its id instead of adding another text, and for an unknown canvas nothing is added at
            // all.
            QCOMPARE(items.size(), 2);
            QCOMPARE(textOf(list, id, 6),
                     isChanged ? QStringLiteral("after") : QStringLiteral("before"));
        } else if (operation == QLatin1String("erase")) {
            QCOMPARE(items.size(), isChanged ? 0 : 1);
        } else if (operation == QLatin1String("answer area")) {
            // Each answer area brings one mark button, so the buttons stand for the areas.
            QCOMPARE(markButtons, isChanged ? 2 : 1);
        } else if (operation == QLatin1String("score")) {
            QCOMPARE(answerMark(list, id), isChanged ? 2 : 0);
        }
    }
    // An erase with notification leaves through the list with the canvas's id.
    if (operation == QLatin1String("erase") && !changed.isEmpty()) {
        QCOMPARE(erased.count(), 1);
        QCOMPARE(erased.first().at(0).toString(), changed);
    } else {
        // The other operations, and an erase on an unknown canvas, must not report an erased
        // shape.
        QCOMPARE(erased.count(), 0);
    }
}

void TestCanvasList::currentCanvasIsInTheMiddle_data()
{
    // 620 wide and 600 high: canvases of 877 with spacing 4, the middle 300 below the top.
    QTest::addColumn<int>("scrollValue");
    QTest::addColumn<QString>("current");
    QTest::newRow("top") << 0 << "c0";
    // The middle is at 580 + 300 = 880. The first canvas ends at 877 and the second begins at 881,
    // so a middle in the gap still belongs to the canvas above.
    QTest::newRow("middle still on the first") << 580 << "c0";
    // 581 + 300 = 881 is exactly the top of the second canvas, one pixel further than the row
    // above.
    QTest::newRow("middle reaches the second") << 581 << "c1";
    QTest::newRow("second at the top") << 881 << "c1";
    // 1462 + 300 = 1762, the top of the third canvas.
    QTest::newRow("middle reaches the third") << 1462 << "c2";
    // Far beyond the range: the scroll bar stops at its maximum of 2639 - 600 = 2039, which puts
    // the middle at 2339, inside the third canvas.
    QTest::newRow("bottom") << 100000 << "c2";
}

void TestCanvasList::currentCanvasIsInTheMiddle()
{
    QFETCH(int, scrollValue);
    QFETCH(QString, current);
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    QTRY_VERIFY(laidOut(shown.list));
    // There is no waiting after the scroll, so the current canvas has to be right as soon as
    // scrollTo() returns.
    shown.list->scrollTo(scrollValue);
    QCOMPARE(currentId(shown.list), current);
}

void TestCanvasList::toolOperationsReachTheCurrentCanvas_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("scrollValue");
    QTest::addColumn<QString>("current");
    QTest::newRow("clear the first") << "clear" << 0 << "c0";
    QTest::newRow("clear the second") << "clear" << 881 << "c1";
    QTest::newRow("image on the second") << "image" << 881 << "c1";
    QTest::newRow("image on the third") << "image" << 1762 << "c2";
    QTest::newRow("undo on the first") << "undo" << 0 << "c0";
    // The undo rows end with the second canvas because the test afterwards scrolls one canvas
    // further down and needs a neighbour there.
    QTest::newRow("undo on the second") << "undo" << 881 << "c1";
}

void TestCanvasList::toolOperationsReachTheCurrentCanvas()
{
    QFETCH(QString, operation);
    QFETCH(int, scrollValue);
    QFETCH(QString, current);
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    for (const QString &id : ThreeIds) {
        replayStroke(list, id, 5);
        // Erased by the teacher on every canvas: each has a step to undo.
        if (operation == QLatin1String("undo"))
            list->eraseShape(id, 5, true, true);
    }
    // Scrolling comes before the spies. A change of the current canvas announces its undo state as
    // well, and that signal would spoil the counts below.
    list->scrollTo(scrollValue);
    QSignalSpy added(list->canvasControl(), &ICanvasControl::onAddShape);
    QSignalSpy canUndo(list->canvasControl(), &ICanvasControl::sigCanUndo);

    if (operation == QLatin1String("clear")) {
        list->clearBoard(false);
    } else if (operation == QLatin1String("undo")) {
        QVERIFY(list->canUndo());
        list->undo();
    } else {
        // The directory and the picture in it exist only within this block; the checks below work
        // on the item in the scene, not on the file.
        QTemporaryDir dir;
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(image.save(path));
        list->addImage(path, QStringLiteral("https://example.invalid/picture.png"));
    }

    for (const QString &id : ThreeIds) {
        // One stroke per canvas is the starting point. Clearing leaves 0 on the current canvas and
        // an image makes it 2. For undo it is the reverse: the strokes were erased beforehand, so
        // only the current canvas is back at 1 and the others stay at 0.
        int expected = 1;
        if (operation == QLatin1String("undo"))
            expected = id == current ? 1 : 0;
        else if (id == current)
            expected = operation == QLatin1String("clear") ? 0 : 2;
        QCOMPARE(itemCount(list, id), expected);
    }
    if (operation != QLatin1String("clear")) {
        // The image, or the stroke brought back, is sent from its canvas.
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.first().at(0).toString(), current);
    }
    if (operation == QLatin1String("undo")) {
        // Nothing is left to undo on this canvas; the next one still has its step.
        QCOMPARE(canUndo.count(), 1);
        QCOMPARE(canUndo.last().at(0).toBool(), false);
        QVERIFY(!list->canUndo());
        // 881 is one canvas with its spacing, so this moves from the first to the second or from
        // the second to the third. Undo steps are kept per canvas, and the list must announce the
        // state of the one it arrives at.
        list->scrollTo(scrollValue + 881);
        QCOMPARE(canUndo.last().at(0).toBool(), true);
        QVERIFY(list->canUndo());
    }
}

void TestCanvasList::shapeTypeIsTheCurrentCanvasTool()
{
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    list->setShapeType(3);
    // Set on the canvas directly, past the list, so that the canvases differ and it can be seen
    // whose tool the list reports.
    list->canvas(QStringLiteral("c1"))->setShapeType(5);
    QCOMPARE(list->shapeType(), 3);
    list->scrollTo(881);
    QCOMPARE(list->shapeType(), 5);
}

void TestCanvasList::settersReachEveryCanvas()
{
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    QSignalSpy cursors(list->canvasControl(), &ICanvasControl::onSetCursor);

    // All six setters run before the cursor count is checked. Three signals for three canvases
    // therefore mean that the change of tool announces a cursor once per canvas and the colours,
    // widths and sizes announce none.
    list->setShapeType(7);
    list->setPenColor(Qt::blue);
    list->setPenWidth(4);
    list->setPenStyle(2);
    list->setTextColor(Qt::darkGreen);
    list->setTextSize(24);
    // Every canvas announces its cursor, through the list.
    QCOMPARE(cursors.count(), 3);
    QCOMPARE(cursors.last().at(0).value<ShapeType>(), ShapeType::Text);

    // Added after the setters: the list has to remember the tool, the colours, the pen width and
    // the text size and hand them to a canvas that did not exist when they were set.
    list->addCanvas(QStringLiteral("later"), 3);
    for (const QString &id : ThreeIds + QStringList { QStringLiteral("later") }) {
        const CanvasScene *scene = list->canvas(id)->canvasScene();
        // The cast is needed because shapeType() is not a const method; nothing is modified.
        QCOMPARE(const_cast<CanvasScene *>(scene)->shapeType(), 7);
        QCOMPARE(scene->scenePen().color(), QColor(Qt::blue));
        QCOMPARE(scene->penWidth(), 4);
        QCOMPARE(scene->textColor(), QColor(Qt::darkGreen));
        QCOMPARE(scene->textSize(), 24);
        // The pen style reaches the canvases there are; a later canvas starts without it.
        QCOMPARE(scene->penStyle(), id == QLatin1String("later") ? 0 : 2);
    }
}

void TestCanvasList::scrollToPagePosition_data()
{
    QTest::addColumn<double>("pageY");
    QTest::addColumn<int>("scrollValue");
    QTest::newRow("top") << 0.0 << 0;
    // A position counts 1754 units for the height of one canvas, so 877 units are 877 * 877 / 1754
    // = 438.5 pixels, cut to 438.
    QTest::newRow("half a page, truncated") << 877.0 << 438;
    // One page leads to 877, the foot of the first canvas, and not to 881, the top of the second.
    // The scale runs evenly down the whole stack and makes no allowance for the spacing.
    QTest::newRow("one page") << 1754.0 << 877;
    // 2000 units are 1000 pixels, which is 119 pixels below the second canvas's top at 881.
    QTest::newRow("into the second canvas") << 2000.0 << 1000;
}

void TestCanvasList::scrollToPagePosition()
{
    QFETCH(double, pageY);
    QFETCH(int, scrollValue);
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    QTRY_VERIFY(laidOut(shown.list));
    // The expected scroll values are worked out for this height; checking it first tells a wrong
    // layout from a wrong conversion.
    QCOMPARE(shown.list->canvas(ThreeIds.first())->height(), 877);
    shown.list->scrollToPagePosition(pageY);
    QCOMPARE(shown.list->verticalScrollBar()->value(), scrollValue);
}

void TestCanvasList::canvasOffsetBringsPointToMiddle_data()
{
    QTest::addColumn<QString>("canvasId");
    QTest::addColumn<double>("pageY");
    QTest::addColumn<double>("offset");
    // The offset is the canvas's top plus the point's pixels minus half the viewport, here 0 + 0 -
    // 300, raised to 0.
    QTest::newRow("top of the first, never negative") << "c0" << 0.0 << 0.0;
    QTest::newRow("foot of the first") << "c0" << 1754.0 << 577.0;
    // 881 + 438.5 - 300 = 1019.5. Unlike scrollToPagePosition(), the result keeps its fraction and
    // counts the spacing, because it starts from the canvas's real top.
    QTest::newRow("middle of the second") << "c1" << 877.0 << 1019.5;
    QTest::newRow("top of the third") << "c2" << 0.0 << 1462.0;
    // An unknown id gives the same 0 as the top of the list, so a caller cannot tell the two apart
    // by the result.
    QTest::newRow("unknown canvas") << "c9" << 877.0 << 0.0;
}

void TestCanvasList::canvasOffsetBringsPointToMiddle()
{
    QFETCH(QString, canvasId);
    QFETCH(double, pageY);
    QFETCH(double, offset);
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    QTRY_VERIFY(laidOut(shown.list));
    // Only the y of the point matters to the result; x is the same in all rows.
    QCOMPARE(shown.list->canvasOffset(canvasId, QPointF(300, pageY)), offset);
}

void TestCanvasList::insertingKeepsCanvasInView_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("scrollValue");
    // The list is scrolled to 881, the second canvas's top. A new canvas above pushes that one
    // down by 877 + 4, so the scroll value must grow by 881 to 1762 to keep it in place.
    QTest::newRow("above the one in view") << 0 << 1762;
    // Inserting at index 1 puts the new canvas before the one in view, so it counts as above.
    QTest::newRow("at the one in view") << 1 << 1762;
    QTest::newRow("below the one in view") << 2 << 881;
    QTest::newRow("past the end") << 99 << 881;
    QTest::newRow("negative index appends") << -1 << 881;
}

void TestCanvasList::insertingKeepsCanvasInView()
{
    QFETCH(int, index);
    QFETCH(int, scrollValue);
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    list->scrollTo(881);
    QCOMPARE(currentId(list), QStringLiteral("c1"));

    list->addCanvas(QStringLiteral("new"), index);
    QTRY_VERIFY(laidOut(list));
    // Waits for the height of four canvases, 3520 pixels, since laidOut() could still be
    // describing the three old ones.
    QTRY_COMPARE(list->widget()->height(), 4 * 877 + 3 * 4);
    QCOMPARE(list->verticalScrollBar()->value(), scrollValue);
    QCOMPARE(currentId(list), QStringLiteral("c1"));
    // Indexes 0 to 3 are taken as they are, 3 being the end of three canvases. Anything outside,
    // such as 99 or -1, appends.
    const int expectedIndex = index >= 0 && index <= 3 ? index : 3;
    QCOMPARE(list->widget()->layout()->indexOf(list->canvas(QStringLiteral("new"))), expectedIndex);
}

void TestCanvasList::readinessIsRelayedOnce()
{
    // Built by hand instead of with showList(), which shows the page before it adds canvases. Here
    // they have to be added first, so that readiness can be seen to wait for the window.
    auto page = std::make_unique<QWidget>();
    auto *list = new CanvasList(page.get());
    list->setGeometry(0, 0, 620, 600);
    page->resize(620, 600);
    QSignalSpy ready(list->canvasControl(), &ICanvasControl::onReady);
    for (int i = 0; i < ThreeIds.size(); ++i)
        list->addCanvas(ThreeIds.at(i), i);
    // Not shown: no canvas has a size yet.
    QCOMPARE(list->canvasCount(), 3);
    QVERIFY(!list->isAllReady());
    QVERIFY(!list->isReady(QStringLiteral("c0")));

    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTRY_VERIFY(list->isAllReady());
    // Polled on its own, as the relayed signals are counted and not just the final state.
    QTRY_COMPARE(ready.count(), 3);
    QStringList readyIds;
    for (const QList<QVariant> &arguments : qAsConst(ready))
        readyIds << arguments.at(0).toString();
    // The order in which canvases become ready is not part of the check. Three signals with three
    // different ids mean each canvas was relayed once.
    readyIds.sort();
    QCOMPARE(readyIds, ThreeIds);
    QVERIFY(list->isReady(QStringLiteral("c2")));
    QVERIFY(!list->isReady(QStringLiteral("c9")));

    // A canvas sized again is ready again, which the list keeps to itself.
    const QSignalSpy canvasReady(list->canvas(QStringLiteral("c1"))->canvasControl(),
                                 &ICanvasControl::onReady);
    // Sizing the canvas directly makes its own control emit onReady again, which the next line
    // confirms; the list's count must stay at 3.
    list->canvas(QStringLiteral("c1"))->setCanvasRect(QRect(0, 0, 620, 877));
    QCOMPARE(canvasReady.count(), 1);
    QCOMPARE(ready.count(), 3);
}

void TestCanvasList::clearingReportsAllClearOnce_data()
{
    QTest::addColumn<bool>("othersHaveItems");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("another canvas still drawn on")
        << true << QStringList { QStringLiteral("clear c1") };
    // The canvas's own signal is expected before the one for all, so the order of the two matters
    // as well as their number.
    QTest::newRow("last drawn canvas")
        << false << QStringList { QStringLiteral("clear c1"), QStringLiteral("clear all") };
}

void TestCanvasList::clearingReportsAllClearOnce()
{
    QFETCH(bool, othersHaveItems);
    QFETCH(QStringList, expected);
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    replayStroke(list, QStringLiteral("c1"), 5);
    // The first canvas is never drawn on, so it cannot hold back the all-clear signal; a stroke on
    // the third does.
    if (othersHaveItems)
        replayStroke(list, QStringLiteral("c2"), 5);
    // Both signals write into one list, because two separate spies would each count correctly but
    // could not show which came first.
    QStringList heard;
    QObject::connect(list->canvasControl(), &ICanvasControl::onClearBoard,
                     [&heard](const QString &id) { heard << QStringLiteral("clear ") + id; });
    QObject::connect(list->canvasControl(), &ICanvasControl::onClearAllBoard,
                     [&heard] { heard << QStringLiteral("clear all"); });

    // clearBoard() takes no id and acts on the canvas in the middle, so the second one has to be
    // brought there.
    list->scrollTo(881);
    list->clearBoard(true);
    QCOMPARE(heard, expected);
}

void TestCanvasList::drawnRecordsLeaveThroughTheList()
{
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    list->setShapeType(2);
    // Brings the second canvas into view, so the mouse events below land on a canvas that is
    // actually shown.
    list->scrollTo(881);
    QSignalSpy points(list->canvasControl(), &ICanvasControl::onAddDrawPoint);
    QSignalSpy shapes(list->canvasControl(), &ICanvasControl::onAddShape);

    // A graphics view receives its mouse events on the viewport, so they are sent there and not to
    // the canvas itself.
    drag(list->canvas(QStringLiteral("c1"))->viewport(), { { 100, 100 }, { 200, 150 } });

    // A lower bound, since the number of points depends on how the drag is split into events. The
    // finished stroke, in contrast, is reported exactly once.
    QVERIFY(points.count() >= 2);
    for (const QList<QVariant> &arguments : qAsConst(points))
        QCOMPARE(arguments.at(0).toString(), QStringLiteral("c1"));
    QCOMPARE(shapes.count(), 1);
    QCOMPARE(shapes.first().at(0).toString(), QStringLiteral("c1"));
    QCOMPARE(itemCount(list, QStringLiteral("c1")), 1);
    QCOMPARE(itemCount(list, QStringLiteral("c0")), 0);
}

void TestCanvasList::tutoringReportsPointerAndScroll_data()
{
    QTest::addColumn<bool>("tutoring");
    QTest::newRow("tutoring") << true;
    QTest::newRow("not tutoring") << false;
}

void TestCanvasList::tutoringReportsPointerAndScroll()
{
    QFETCH(bool, tutoring);
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    // Set before the spies and the scroll, because that one scroll is what has to be reported or
    // kept silent.
    list->setTutoring(tutoring);
    ICanvasControl *control = list->canvasControl();
    QSignalSpy pointer(control, &ICanvasControl::onSetCursorPos);
    QSignalSpy scroll(control, &ICanvasControl::onSetScrollOffset);
    QSignalSpy showCursor(control, &ICanvasControl::onShowCursor);

    list->scrollTo(881);
    // A release always reports the pointer: 124, 87 on the second canvas (620 x 877).
    QWidget *viewport = list->canvas(QStringLiteral("c1"))->viewport();
    press(viewport, QPoint(124, 87));
    release(viewport, QPoint(124, 87));
    // The pointer enters and leaves the list (the press may have entered it already).
    showCursor.clear();
    QEvent enter(QEvent::Enter);
    // The event goes straight to the list, so the test does not depend on where the real pointer
    // is. The cast picks the widget side of the list, which is a QObject through its control
    // interface too.
    QApplication::sendEvent(static_cast<QWidget *>(list), &enter);
    // The cursor shows with the first place reported after entering; the move ends where
    // the release was.
    moveTo(viewport, QPoint(130, 90), 25);
    moveTo(viewport, QPoint(124, 87), 25);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(static_cast<QWidget *>(list), &leave);

    // The same gestures without tutoring must send nothing at all, so the row ends here.
    if (!tutoring) {
        QCOMPARE(pointer.count(), 0);
        QCOMPARE(scroll.count(), 0);
        QCOMPARE(showCursor.count(), 0);
        return;
    }
    QCOMPARE(scroll.count(), 1);
    QCOMPARE(scroll.first().at(0).toDouble(), 1762.0); // 881 pixels, two 877-pixel halves
    // One signal for showing and one for hiding: the second move inside the list does not announce
    // the cursor again.
    QCOMPARE(showCursor.count(), 2);
    QCOMPARE(showCursor.at(0).at(0).toBool(), true);
    QCOMPARE(showCursor.at(1).at(0).toBool(), false);
    QVERIFY(pointer.count() >= 1);
    const QList<QVariant> last = pointer.last();
    // The position is given for the whole list, so no single view comes with it.
    QCOMPARE(last.at(0).value<QGraphicsView *>(), static_cast<QGraphicsView *>(nullptr));
    const QPointF point = last.at(1).toPointF();
    // 1240 units across 620 pixels: 124 * 2 = 248.
    QCOMPARE(point.x(), 248.0);
    // Down the list in the unit of the scroll offsets: 881 + 87 pixels, 1754 units per
    // 877-pixel canvas.  Scrolling that pixel to the top reports the same position.
    QVERIFY(qAbs(point.y() - 1936.0) < 1e-6);
    // 968 is below the maximum of 2039, so the scroll bar does not cut it and the two reports can
    // be compared directly.
    list->scrollTo(881 + 87);
    QCOMPARE(scroll.last().at(0).toDouble(), point.y());
}

// Coming onto the list, the cursor shows with the first place a canvas reports: shown on
// entering alone, the students saw it where the pointer last was.
void TestCanvasList::tutoringPointerEnteringSaysWhereFirst()
{
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    list->setTutoring(true);
    list->scrollTo(881);
    ICanvasControl *control = list->canvasControl();
    // Position and visibility are noted in one list, as the order between the two signals is what
    // is being tested.
    QStringList heard;
    QPointF reported;
    connect(control, &ICanvasControl::onSetCursorPos, control, [&](QGraphicsView *, QPointF point) {
        heard << QStringLiteral("position");
        reported = point;
    });
    connect(control, &ICanvasControl::onShowCursor, control, [&](bool shown) {
        heard << (shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
    });

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(static_cast<QWidget *>(list), &enter);
    // Entering alone must stay silent, since no place is known yet.
    QCOMPARE(heard, QStringList());
    moveTo(list->canvas(QStringLiteral("c1"))->viewport(), QPoint(130, 90), 25);

    QCOMPARE(heard, QStringList({ QStringLiteral("position"), QStringLiteral("shown") }));
    // 130, 90 on the second canvas (620 x 877) scrolled 881 pixels down: 1754 units a canvas.
    QCOMPARE(reported.x(), 260.0);
    QVERIFY(qAbs(reported.y() - 1942.0) < 1e-6);
}

void TestCanvasList::backImageGoesToItsCanvas()
{
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    WarningSink sink;
    // Registered just around the two calls. No check stands in between, because a failing QVERIFY
    // or QCOMPARE returns at once and would leave glog with a pointer to a sink that is gone.
    google::AddLogSink(&sink);
    QPixmap paper(620, 877);
    paper.fill(Qt::yellow);
    list->setBackImage(QStringLiteral("c1"), paper);
    list->setBackImage(QStringLiteral("c9"), paper);
    google::RemoveLogSink(&sink);

    // The image is kept at the size it was given, and the two other canvases stay without one.
    QCOMPARE(list->canvas(QStringLiteral("c1"))->canvasScene()->background().size(), paper.size());
    QVERIFY(list->canvas(QStringLiteral("c0"))->canvasScene()->background().isNull());
    QVERIFY(list->canvas(QStringLiteral("c2"))->canvasScene()->background().isNull());
    // Comparing the whole list proves that the known canvas caused no warning and the unknown one
    // caused exactly one.
    QCOMPARE(sink.lines, QStringList { QStringLiteral("no canvas view:c9") });
}

void TestCanvasList::repeatedIdAddsNothing()
{
    ShownList shown = showList(QSize(620, 600), ThreeIds);
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QTRY_VERIFY(laidOut(list));
    CanvasView *first = list->canvas(QStringLiteral("c1"));
    replayStroke(list, QStringLiteral("c1"), 5);
    // Index 0 differs from the canvas's place at 1, so a call that did insert something would show
    // in the layout's count. The unchanged pointer and the remaining stroke prove that the canvas
    // was not replaced either.
    list->addCanvas(QStringLiteral("c1"), 0);
    QCOMPARE(list->canvasCount(), 3);
    QCOMPARE(list->canvas(QStringLiteral("c1")), first);
    QCOMPARE(list->widget()->layout()->count(), 3);
    QCOMPARE(itemCount(list, QStringLiteral("c1")), 1);
}

void TestCanvasList::contentStyleSheetOnlyWhileEmpty()
{
    // Neither shown nor placed in a page, since a style sheet can be read back without any layout.
    CanvasList list;
    const QString paper = QStringLiteral("background:#f5f5f5;");
    list.setContentStyleSheet(paper);
    QCOMPARE(list.widget()->styleSheet(), paper);
    // The first canvas clears it, and later calls leave it alone.
    list.addCanvas(QStringLiteral("c0"), 0);
    QCOMPARE(list.widget()->styleSheet(), QString());
    list.setContentStyleSheet(paper);
    QCOMPARE(list.widget()->styleSheet(), QString());
}

void TestCanvasList::emptyListAnswersDefaults()
{
    // laidOut() is not polled here: it needs at least one canvas and would never become true.
    ShownList shown = showList(QSize(620, 600), {});
    QVERIFY(shown.list);
    CanvasList *list = shown.list;
    QCOMPARE(list->canvasCount(), 0);
    QVERIFY(!list->currentCanvas());
    QCOMPARE(list->shapeType(), 2);
    QVERIFY(!list->canUndo());
    // With no canvas there is none that is not ready, so the answer is yes. Code that waits for a
    // usable canvas has to check the count as well.
    QVERIFY(list->isAllReady());
    QCOMPARE(list->canvasOffset(QStringLiteral("c0"), QPointF(0, 100)), 0.0);
    // Operations on nothing change nothing and do not fail.
    list->undo();
    list->clearBoard(true);
    list->addImage(QStringLiteral("/nonexistent.png"), QString());
    // With no content to scroll, any position leaves the scroll bar at 0.
    list->scrollToPagePosition(500);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
}

// The canvases are widgets and need a QApplication, which the macro creates when Qt Widgets is
// part of the build. The moc file is included below because the class with Q_OBJECT is declared in
// a source file and not in a header.
QTEST_MAIN(TestCanvasList)
#include "tst_canvaslist.moc"
