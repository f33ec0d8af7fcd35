// Grading marks of practice answer areas and the teacher's pointer on a student's board.
#include "canvastestsupport.h"

#include "Canvas/canvascursor.h"
#include "Canvas/canvasresource.h"
#include "Canvas/markbutton.h"
#include "Canvas/markimage.h"
#include "widgets/onlyitem.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>

using namespace CanvasTest;

namespace {

// Finds the check box by object name anywhere below the button's embedded widget. The result is
// null when no such name exists, and callers use it unchecked, so the names here must match the
// widget's own.
QCheckBox *box(MarkButton &button, const char *name)
{
    return button.widget()->findChild<QCheckBox *>(QLatin1String(name));
}

} // namespace

// Qt Test runs initTestCase once before the others, and each slot ending in _data supplies the
// rows for the test of the same name.
class TestMarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clickEmitsScore_data();
    void clickEmitsScore();
    void setMarkType_data();
    void setMarkType();
    void stampShowsMark();
    void sceneForwardsScoreAndSetsMarks();
    void cursorHotSpotStaysOnPoint_data();
    void cursorHotSpotStaysOnPoint();
};

void TestMarks::initTestCase()
{
    // QSignalSpy can store the score argument only when its type is known to the meta-type system,
    // so this must come before the first spy.
    qRegisterMetaType<ScoreProtocol::Score>();
    setUpRoom(1);
}

void TestMarks::clickEmitsScore_data()
{
    QTest::addColumn<int>("startMark");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<int>("checkedBoxes");
    QTest::newRow("check tutor") << 0 << "btn_tutor" << 1 << 1;
    // Clicking the box that is already checked takes the mark back: the start mark is 2, the score
    // sent is 0 and no box stays checked.
    QTest::newRow("uncheck the checked box") << 2 << "btn_remind" << 0 << 0;
    // The other box stays checked until the scene sets the received score.
    QTest::newRow("second box while one is checked") << 1 << "btn_self" << 3 << 2;
}

void TestMarks::clickEmitsScore()
{
    QFETCH(int, startMark);
    QFETCH(QString, clicked);
    QFETCH(int, emitted);
    QFETCH(int, checkedBoxes);
    MarkButton button;
    button.setObjectName(QStringLiteral("dot-page-9"));
    button.setId(42);
    // Set before the spy exists, so the spy can count only what the click sends.
    button.setMarkType(startMark);
    QSignalSpy scores(&button, &MarkButton::onScoreQuestion);
    box(button, qPrintable(clicked))->click();
    QCOMPARE(scores.count(), 1);
    QCOMPARE(scores.first().at(0).toString(), QStringLiteral("dot-page-9"));
    QCOMPARE(scores.first().at(1).toInt(), 42);
    QCOMPARE(int(scores.first().at(2).value<ScoreProtocol::Score>()), emitted);
    int checked = 0;
    for (const char *name : { "btn_tutor", "btn_remind", "btn_self" })
        checked += box(button, name)->isChecked() ? 1 : 0;
    QCOMPARE(checked, checkedBoxes);
    // The click reports a score but leaves the stored mark alone: in the last row 3 is sent while
    // markType() is still 1.
    QCOMPARE(button.markType(), startMark);
    // A click closes the pop-up.
    QCOMPARE(button.widget()->height(), 28);
}

void TestMarks::setMarkType_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("checkedBox");
    QTest::newRow("none") << 0 << "mark text"
                          << "";
    QTest::newRow("tutor") << 1 << "tutor"
                           << "btn_tutor";
    QTest::newRow("remind") << 2 << "tip"
                            << "btn_remind";
    QTest::newRow("self") << 3 << "self"
                          << "btn_self";
}

void TestMarks::setMarkType()
{
    QFETCH(int, mark);
    QFETCH(QString, label);
    QFETCH(QString, checkedBox);
    MarkButton button;
    // Starts from another mark, so that the next call must also clear the earlier check and label.
    button.setMarkType(3);
    button.setMarkType(mark);
    QCOMPARE(button.widget()->findChild<QLabel *>(QStringLiteral("lbl_name"))->text(), label);
    for (const char *name : { "btn_tutor", "btn_remind", "btn_self" })
        QCOMPARE(box(button, name)->isChecked(), checkedBox == QLatin1String(name));
    // An unknown mark only changes the stored type.
    button.setMarkType(4);
    QCOMPARE(button.markType(), 4);
    QCOMPARE(button.widget()->findChild<QLabel *>(QStringLiteral("lbl_name"))->text(), label);
}

void TestMarks::stampShowsMark()
{
    MarkImage stamp;
    QVERIFY(stamp.pixmap().isNull());
    stamp.setMarkType(2);
    QCOMPARE(stamp.pixmap().size(), QSize(118, 118));
    const QImage remind = stamp.pixmap().toImage();
    // Unlike the button, which stores an unknown mark, the stamp ignores it and keeps both its
    // picture and mark 2.
    stamp.setMarkType(4);
    QCOMPARE(stamp.pixmap().toImage(), remind);
    QCOMPARE(stamp.markType(), 2);
    stamp.setMarkType(3);
    QVERIFY(stamp.pixmap().toImage() != remind);
    stamp.setMarkType(0);
    QVERIFY(stamp.pixmap().isNull());
}

void TestMarks::sceneForwardsScoreAndSetsMarks()
{
    CanvasScene scene;
    scene.setCanvasId(QStringLiteral("dot-page"));
    scene.setSceneSize(1240, 1754);
    scene.addAnswerArea(QString(), 3, 1, QRectF(100, 100, 600, 400));
    MarkButton *button = nullptr;
    MarkImage *stamp = nullptr;
    // dynamic_cast gives null for items of other types, so the first button and the first stamp
    // are kept whatever order the scene lists them in.
    for (QGraphicsItem *item : scene.items()) {
        if (!button)
            button = dynamic_cast<MarkButton *>(item);
        if (!stamp)
            stamp = dynamic_cast<MarkImage *>(item);
    }
    QVERIFY(button && stamp);
    // The stamp sits in the area's bottom right corner: the area ends at (700, 500), so a stamp
    // 118 wide and high starts at (582, 382).
    QCOMPARE(stamp->pos(), QPointF(700 - 118, 500 - 118));
    QCOMPARE(stamp->markType(), 1);
    QSignalSpy scores(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onScoreQuestion);
    box(*button, "btn_self")->click();
    QCOMPARE(scores.count(), 1);
    // The scene reports its own canvas id, then the 3 given to addAnswerArea, then the mark of
    // btn_self, also 3.
    QCOMPARE(scores.first(), QList<QVariant>({ QStringLiteral("dot-page"), 3, 3 }));
    // The click left both boxes checked. Setting the score is what brings button and stamp to 3
    // and unchecks btn_tutor.
    scene.setQuestionScore(QString(), 3, 3);
    QCOMPARE(button->markType(), 3);
    QCOMPARE(stamp->markType(), 3);
    QVERIFY(!box(*button, "btn_tutor")->isChecked());
}

void TestMarks::cursorHotSpotStaysOnPoint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("spot");
    // Spots are in pixels before the dpi factor and do not grow with the zoom, hence the same spot
    // in both pencil rows.
    QTest::newRow("pencil at zoom 1") << "pencil" << 1.0 << QPoint(0, 20);
    QTest::newRow("pencil at zoom 2") << "pencil" << 2.0 << QPoint(0, 20);
    QTest::newRow("eraser at zoom 0.5") << "eraser" << 0.5 << QPoint(5, 20);
    QTest::newRow("arrow") << "cursor" << 1.5 << QPoint(0, 0);
}

void TestMarks::cursorHotSpotStaysOnPoint()
{
    QFETCH(QString, name);
    QFETCH(double, zoom);
    QFETCH(QPoint, spot);
    CanvasScene scene;
    scene.setSceneSize(800, 600);
    QGraphicsView view(&scene);
    view.setTransform(QTransform::fromScale(zoom, zoom));
    CanvasCursor *cursor = OnlyItem::in<CanvasCursor>(&scene);
    cursor->setCursorName(name);
    cursor->setCursorPos(300, 200);
    const double f = CanvasResource::instance()->dpiFactor();
    QCOMPARE(cursor->pixmap().size(), QSize(int(20 * f), int(20 * f)));
    // On screen the pixmap's top-left lies the hot spot's pixels away from the point.
    const QPointF onScreenPoint = view.transform().map(QPointF(300, 200));
    const QPointF onScreenTopLeft = view.transform().map(cursor->pos());
    // With a dpi factor of 1, the pencil at zoom 2 has its point at (600, 400) on screen and its
    // top-left at (600, 380), so pos() is (300, 190) in the scene. The tolerance absorbs
    // floating-point rounding.
    QVERIFY(qAbs(onScreenPoint.x() - onScreenTopLeft.x() - spot.x() * f) < 0.01);
    QVERIFY(qAbs(onScreenPoint.y() - onScreenTopLeft.y() - spot.y() * f) < 0.01);
    // An unknown name keeps pixmap and position.
    const QPointF before = cursor->pos();
    cursor->setCursorName(QStringLiteral("laser"));
    // After the unknown name even a new position is ignored, so the cursor stays where the pencil,
    // eraser or arrow was placed.
    cursor->setCursorPos(10, 10);
    QCOMPARE(cursor->pos(), before);
}

QTEST_MAIN(TestMarks)
#include "tst_marks.moc"
